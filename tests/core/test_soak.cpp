// Workstations (processes) on one call database with a person's mix of work:
// new calls, updates with their knowledge-base copies, escalations with
// mailbox rows, mail polls, list edits and searches. Nothing confirmed may be
// missing, and no write may fail, a lock wait past the engine's timeout
// (3260) included. Four workstations share a file; with
// HV_TEST_ENGINE=server ten share a server database, and a server that
// crashes and restarts under them loses no confirmed write. HV_SOAK_MS sets
// how long each workstation works (default 20 s on a file, 8 s on the
// server; 60000 for the long run).
#include <QProcess>
#include <QTest>

#include "CallDatabases.h"
#include "ServerCluster.h"
#include "TestEnv.h"
#include "TestPrograms.h"
#include "calls/CallForm.h"
#include "data/Database.h"

using namespace hv;

namespace {

int soakMs(int fallback) {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("HV_SOAK_MS", &ok);
    return ok && ms > 0 ? ms : fallback;
}

// "w3-17" -> 17: a workstation's writes are numbered in the order it made them.
int writeNumber(const QString& label) {
    return label.section(u'-', -1).toInt();
}

struct Station {
    QString tag;
    QStringList lines;
};

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

    // Starts the workstations' processes; each works for ms.
    static std::vector<std::unique_ptr<QProcess>> start(const QString& calls, const QString& kb,
                                                        int count, int ms) {
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(hv::test::dbpeerProgram(),
                     {QStringLiteral("soak"), calls, kb, QStringLiteral("w%1").arg(i),
                      QString::number(ms), QString::number(1000 + i)});
            stations.push_back(std::move(p));
        }
        return stations;
    }

    static QList<Station> finish(std::vector<std::unique_ptr<QProcess>>& processes, int ms) {
        QList<Station> out;
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess& p = *processes[i];
            [&] {
                QVERIFY(p.waitForFinished(ms + 120000));
                QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                         p.readAllStandardError().constData());
            }();
            out.append(
                {QStringLiteral("w%1").arg(i),
                 QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)});
        }
        return out;
    }

    // Every confirmed write is there. A write whose commit was cut off
    // (crashed) may be there too, so a call holds the last solution confirmed
    // for it or a later one of the same workstation; without a crash exactly
    // the last. Counts the writes checked in writes.
    static void checkConfirmed(const QList<Station>& stations, const QString& calls,
                               const QString& kb, bool crashed, int& writes) {
        Database c = Database::open(calls);
        Database k = Database::open(kb);
        [&] {
            QCOMPARE(c.integrityProblem(), QString());
            QCOMPARE(k.integrityProblem(), QString());
        }();
        QHash<QString, QString> lastUpdate;  // call number: last confirmed solution
        writes = 0;
        const auto count = [&](const QString& table, const QString& where,
                               const QVariantList& params) {
            return c.count(table, {where, params});
        };
        for (const Station& s : stations) {
            for (const QString& line : s.lines) {
                const QStringList w = line.split(u' ');
                const QString word = w.value(0);
                if (word == u"error" || word == u"longest")
                    continue;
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
                        count(QStringLiteral("NatureLevel1"), QStringLiteral("Nature = ?"), {w[1]}),
                        1);
                } else if (word == u"renamed") {
                    QCOMPARE(count(QStringLiteral("NatureLevel2"), QStringLiteral("Nature2 = ?"),
                                   {w[1].chopped(1) + QLatin1Char('c')}),
                             1);
                } else if (word == u"deleted") {
                    QCOMPARE(count(QStringLiteral("NatureLevel2"), QStringLiteral("Nature2 = ?"),
                                   {w[1]}),
                             0);
                }
                if (QTest::currentTestFailed())
                    return;
                ++writes;
            }
        }
        for (auto it = lastUpdate.cbegin(); it != lastUpdate.cend(); ++it) {
            const QString stored =
                c.first({kCallTable, {QStringLiteral("RecordID = ?"), {it.key().toLongLong()}}})
                    .value("Solution")
                    .toString();
            if (!crashed) {
                QCOMPARE(stored, it.value());
                continue;
            }
            QVERIFY2(stored.section(u'-', 0, 0) == it.value().section(u'-', 0, 0) &&
                         writeNumber(stored) >= writeNumber(it.value()),
                     qPrintable(stored + QStringLiteral(" older than ") + it.value()));
        }
    }

private slots:
    void initTestCase() { HV_SERVER_PASS_CHECK(); }

    void workstationsLoseNothing() {
        test::TestEnv env;
        const QString calls = test::databaseLocation(env.path(QStringLiteral("calls.mdb")));
        const QString kb = test::databaseLocation(env.path(QStringLiteral("kb.mdb")));
        {
            Database c = test::createCallDatabase(*env.ctx, calls, false);
            test::createCallDatabase(*env.ctx, kb, true);
            test::addCallLists(c);
        }
        const bool server = test::onServerEngine();
        const int ms = soakMs(server ? 8000 : 20000);
        auto processes = start(calls, kb, server ? 10 : 4, ms);
        const QList<Station> stations = finish(processes, ms);
        if (QTest::currentTestFailed())
            return;
        for (const Station& s : stations) {
            for (const QString& line : s.lines) {
                QVERIFY2(!line.startsWith(u"error "), qPrintable(s.tag + u' ' + line));
                if (line.startsWith(u"longest "))
                    qInfo("longest operation of %s: %s ms", qPrintable(s.tag),
                          qPrintable(line.mid(8)));
            }
        }
        int writes = 0;
        checkConfirmed(stations, calls, kb, false, writes);
        qInfo("%d confirmed writes checked", writes);
        QVERIFY(writes > 0);
    }

    // The server stops at once (as in a power cut of its machine's processes)
    // while workstations write, and comes back a second later: every write
    // confirmed before the stop is there, every failure was reported as the
    // lost connection, and each workstation writes again after it.
    void serverCrashLosesNoConfirmedWrite() {
        if (!test::onServerEngine())
            QSKIP("a matter of the server engine");
        QString folder;
        HV_PRIVATE_CLUSTER(folder);
        const QString calls = test::ServerCluster::freshUriIn(folder, QStringLiteral("calls"));
        const QString kb = test::ServerCluster::freshUriIn(folder, QStringLiteral("kb"));
        {
            Database c = test::createLayoutDatabase(calls, false);
            test::createLayoutDatabase(kb, true);
            test::addCallLists(c);
        }
        const int ms = 6000;
        auto processes = start(calls, kb, 3, ms);
        QTest::qWait(1500);
        QVERIFY(test::ServerCluster::crashAndRestart(folder, 1));
        const QList<Station> stations = finish(processes, ms);
        if (QTest::currentTestFailed())
            return;
        int failures = 0;
        for (const Station& s : stations) {
            qsizetype lastError = -1;
            for (qsizetype i = 0; i < s.lines.size(); ++i) {
                const QString& line = s.lines[i];
                if (!line.startsWith(u"error "))
                    continue;
                QVERIFY2(line.startsWith(u"error 3043 The connection to the database server was "
                                         "lost"),
                         qPrintable(s.tag + u' ' + line));
                lastError = i;
                ++failures;
            }
            // Written again after the restart: the next action reconnected.
            bool after = false;
            for (qsizetype i = lastError + 1; i < s.lines.size(); ++i)
                after = after || !s.lines[i].startsWith(u"longest ");
            QVERIFY2(after, qPrintable(s.tag + QStringLiteral(" wrote nothing after the restart")));
        }
        QVERIFY2(failures > 0, "no workstation noticed the stop");
        int writes = 0;
        checkConfirmed(stations, calls, kb, true, writes);
        qInfo("%d failures reported, %d confirmed writes checked", failures, writes);
    }
};

QTEST_GUILESS_MAIN(SoakTest)
#include "test_soak.moc"
