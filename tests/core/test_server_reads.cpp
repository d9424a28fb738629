// The server connection reads whole answers through libpq on the driver's
// own connection: every value must come out exactly as Qt's driver gives
// it (type, Null, content), and every bound value must reach the server as
// the driver sends it, so nothing above the data layer can tell.
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtTest>
#include <cmath>

#include "ServerCluster.h"
#include "data/ServerConnection.h"

using namespace hv;

namespace {

// The same statement through the driver's own query on that connection.
QList<QVariant> driverRow(detail::ServerConnection& c, const QString& sql,
                          const QVariantList& params) {
    QSqlQuery q(c.driver()->createResult());
    q.setForwardOnly(true);
    bool ran = false;
    if (params.isEmpty()) {
        ran = q.exec(sql);
    } else {
        ran = q.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        ran = ran && q.exec();
    }
    if (!ran || !q.next())
        qWarning() << q.lastError().text();
    QList<QVariant> out;
    for (int i = 0; i < q.record().count(); ++i)
        out << q.value(i);
    q.finish();
    return out;
}

QList<QVariant> layerRow(detail::ServerConnection& c, const QString& sql,
                         const QVariantList& params) {
    QList<QVariant> out;
    c.runReading(sql, params, [&](const detail::ServerRow& row) {
        for (int i = 0; i < row.count(); ++i)
            out << row.value(i);
    });
    return out;
}

void compareRows(const QList<QVariant>& ours, const QList<QVariant>& driver) {
    QCOMPARE(ours.size(), driver.size());
    for (int i = 0; i < ours.size(); ++i) {
        const QVariant& a = ours[i];
        const QVariant& b = driver[i];
        const QString at = QStringLiteral("column %1").arg(i);
        QVERIFY2(a.metaType() == b.metaType(),
                 qPrintable(at + u' ' + a.metaType().name() + u'/' + b.metaType().name()));
        QVERIFY2(a.isNull() == b.isNull(), qPrintable(at));
        if (a.typeId() == QMetaType::Double && std::isnan(b.toDouble()))
            QVERIFY2(std::isnan(a.toDouble()), qPrintable(at));
        else
            QVERIFY2(a == b, qPrintable(at + u' ' + a.toString() + u'/' + b.toString()));
    }
}

}  // namespace

class TestServerReads : public QObject {
    Q_OBJECT

private slots:
    void valuesReadAsTheDriverReadsThem() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("reads"));
        detail::ServerConnection c(uri, 10000, true);
        const QString sql = QStringLiteral(
            "SELECT 7::smallint, 70000::int, 9007199254740993::bigint, -5::bigint, 1.25::float8, "
            "2.5::numeric, 'NaN'::float8, true, false, 'Zoë ''q'' ? ß'::text, ''::text, "
            "NULL::bigint, NULL::text, NULL::boolean, NULL::float8, NULL::bytea, "
            "'\\x00ff41'::bytea, ''::bytea, DATE '2026-12-16', TIME '14:30:05', "
            "TIMESTAMP '2026-12-16 14:30:05', 42::oid, 'x'::varchar(3), 'y'::char(2)");
        compareRows(layerRow(c, sql, {}), driverRow(c, sql, {}));
        // The record a row handler of run() gets: names and values.
        QSqlRecord record;
        c.run(QStringLiteral("SELECT 1::bigint AS \"One\", NULL::text AS \"Two\""), {},
              [&](const QSqlRecord& r) { record = r; });
        QCOMPARE(record.fieldName(0), QStringLiteral("One"));
        QCOMPARE(record.value(1).metaType(), QMetaType(QMetaType::QString));
        QVERIFY(record.isNull(1));
    }

    // Each kind of value bound, and read back as the server took it: the
    // texts never spliced into the statement, an empty text not Null, bytes
    // with zeros whole. A date takes the driver's own path.
    void boundValuesReachTheServerAsTheDriverSendsThem() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("binds"));
        detail::ServerConnection c(uri, 10000, true);
        const QString sql = QStringLiteral(
            "SELECT ?::text, ?::text IS NULL, ?::text IS NULL, ?::bigint, ?::int, "
            "?::float8, ?::float8, ?::boolean, ?::bytea, ?::bytea, ?::text, ?::bigint IS NULL");
        const QVariantList values{QStringLiteral("it's a '?' $1 Zoë\\"),
                                  QString(),
                                  QStringLiteral(""),
                                  qlonglong(-9007199254740993),
                                  70000,
                                  0.1,
                                  1e300,
                                  true,
                                  QByteArray("\0\xff'\\", 4),
                                  QByteArray(""),
                                  QStringLiteral("'); DROP TABLE x; --"),
                                  QVariant()};
        const QList<QVariant> ours = layerRow(c, sql, values);
        compareRows(ours, driverRow(c, sql, values));
        QCOMPARE(ours.value(0).toString(), values[0].toString());
        QCOMPARE(ours.value(1).toBool(), true);
        QCOMPARE(ours.value(2).toBool(), false);
        QCOMPARE(ours.value(8).toByteArray(), values[8].toByteArray());
        const QString dateSql = QStringLiteral("SELECT ?::date, ?::text");
        const QVariantList dated{QDate(2026, 12, 16), QStringLiteral("a")};
        compareRows(layerRow(c, dateSql, dated), driverRow(c, dateSql, dated));
    }

    // A failed statement inside a transaction keeps the transaction going,
    // with the server's number for it; the rest commits.
    void aRefusedStatementInATransactionGivesItsNumber() {
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("refused"));
        detail::ServerConnection c(uri, 10000, true);
        c.run(QStringLiteral("CREATE TABLE t (k bigint PRIMARY KEY)"));
        int refused = 0;
        c.write([&] {
            c.run(QStringLiteral("INSERT INTO t VALUES (?)"), {1});
            try {
                c.run(QStringLiteral("INSERT INTO t VALUES (?)"), {1});
            } catch (const Error& e) {
                refused = e.number();
            }
            c.run(QStringLiteral("INSERT INTO t VALUES (?)"), {2});
        });
        QCOMPARE(refused, int(err::DuplicateValue));
        QCOMPARE(c.run(QStringLiteral("SELECT count(*) FROM t")).returned.toLongLong(), 2);
    }
};

QTEST_GUILESS_MAIN(TestServerReads)
#include "test_server_reads.moc"
