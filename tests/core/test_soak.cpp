// Four workstations (processes) on one call database with a person's mix of
// work: new calls, updates with their knowledge-base copies, escalations with
// mailbox rows, mail polls, list edits and searches. Nothing confirmed may be
// missing, and no write may fail, a lock wait past the engine's timeout
// (3260) included. HV_SOAK_MS sets how long each workstation works (default 20 s).
#include <QProcess>
#include <QTest>

#include "CallDatabases.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "calls/CallForm.h"
#include "data/Database.h"

using namespace hv;

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void fourWorkstationsLoseNothing() {
        test::TestEnv env;
        const QString calls = env.path(QStringLiteral("calls.mdb"));
        const QString kb = env.path(QStringLiteral("kb.mdb"));
        {
            Database c = test::createCallDatabase(*env.ctx, calls, false);
            test::createCallDatabase(*env.ctx, kb, true);
            test::addCallLists(c);
        }
        bool ok = false;
        int ms = qEnvironmentVariableIntValue("HV_SOAK_MS", &ok);
        if (!ok || ms <= 0)
            ms = 20000;

        std::vector<std::unique_ptr<QProcess>> stations;
        for (int i = 0; i < 4; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(hv::test::dbpeerProgram(),
                     {QStringLiteral("soak"), calls, kb, QStringLiteral("w%1").arg(i),
                      QString::number(ms), QString::number(1000 + i)});
            stations.push_back(std::move(p));
        }
        QStringList lines;
        for (auto& p : stations) {
            QVERIFY(p->waitForFinished(ms + 120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
            lines += QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }

        Database c = Database::open(calls);
        Database k = Database::open(kb);
        QCOMPARE(c.integrityProblem(), QString());
        QCOMPARE(k.integrityProblem(), QString());
        QHash<QString, QString> lastUpdate;  // call number: last confirmed solution
        int writes = 0;
        for (const QString& line : lines) {
            const QStringList w = line.split(u' ');
            const QString word = w.value(0);
            QVERIFY2(word != u"error", qPrintable(line));
            const auto count = [&](const QString& table, const QString& where,
                                   const QVariantList& params) {
                return c.count(table, {where, params});
            };
            if (word == u"call") {
                QCOMPARE(count(kCallTable, QStringLiteral("RecordID = ? AND Caller = ?"),
                               {w[1].toLongLong(), w[2]}),
                         1);
            } else if (word == u"kb") {
                QCOMPARE(k.count(kKnowledgeBaseTable,
                                 {QStringLiteral("RecordID = ?"), {w[1].toLongLong()}}),
                         1);
            } else if (word == u"update") {
                lastUpdate[w[1]] = w[2];
            } else if (word == u"mail") {
                QCOMPARE(count(QStringLiteral("Mail"),
                               QStringLiteral("RecordID = ? AND EscalationNotes = ?"),
                               {w[1].toLongLong(), QLatin1Char(' ') + w[2]}),
                         1);
            } else if (word == u"nature") {
                QCOMPARE(
                    count(QStringLiteral("NatureLevel1"), QStringLiteral("Nature = ?"), {w[1]}), 1);
            } else if (word == u"renamed") {
                QCOMPARE(count(QStringLiteral("NatureLevel2"), QStringLiteral("Nature2 = ?"),
                               {w[1].chopped(1) + QLatin1Char('c')}),
                         1);
            } else if (word == u"deleted") {
                QCOMPARE(
                    count(QStringLiteral("NatureLevel2"), QStringLiteral("Nature2 = ?"), {w[1]}),
                    0);
            } else if (word == u"longest") {
                qInfo("longest operation of a workstation: %s ms", qPrintable(w[1]));
                continue;
            }
            ++writes;
        }
        for (auto it = lastUpdate.cbegin(); it != lastUpdate.cend(); ++it)
            QCOMPARE(
                c.first({kCallTable, {QStringLiteral("RecordID = ?"), {it.key().toLongLong()}}})
                    .value("Solution")
                    .toString(),
                it.value());
        qInfo("%d confirmed writes checked", writes);
        QVERIFY(writes > 0);
    }
};

QTEST_GUILESS_MAIN(SoakTest)
#include "test_soak.moc"
