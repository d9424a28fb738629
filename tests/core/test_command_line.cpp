/*
 * Checks how the program's command line is turned into a maintenance job, an information text or a
 * refusal. Most tests hand runCommandLine() a set of jobs that only record or fail, so no database
 * file is touched, and then compare the exit code, the message boxes and the busy states. The
 * sequence expected of a valid switch is a notice, the job between busy on and busy off, and a
 * closing Complete box, whether the job succeeds or not. One test uses the standard jobs to see
 * how they report a path that was not stored.
 */
#include <QtTest>

#include "TestEnv.h"
#include "app/CommandLine.h"

using namespace hv;

namespace {

// What one job call looked like. The compact flag comes from the slot the job was placed in, the
// target from runCommandLine(), so a mix-up of either shows as a wrong value in the record.
struct JobCall {
    bool compact;
    MaintenanceTarget target;
    QString pathSeen;  // the call database path the job found in the settings
};

// Jobs that record their calls and answer as told.
struct Recorder {
    QList<JobCall> calls;
    bool result = true;
    // Builds both jobs from one lambda; the order in the braces matters, repair first with false
    // and compact second with true. The jobs keep a pointer to this Recorder, which therefore has
    // to outlive them. They read result when called, so it may be set after construction.
    MaintenanceJobs jobs() {
        auto job = [this](bool compact) {
            return [this, compact](AppContext& ctx, MaintenanceTarget t) {
                calls.append({compact, t, ctx.settings[cell::HelvaraDatabase]});
                return result;
            };
        };
        return {job(false), job(true)};
    }
};

}  // namespace

// The macro has to stand outside any namespace, and ahead of the test class that uses the type as
// a data column.
Q_DECLARE_METATYPE(hv::MaintenanceTarget)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void commandLineIsTheArgumentsJoinedByBlanks() {
        QCOMPARE(commandLineOf({}), QString());
        QCOMPARE(commandLineOf({"/repair-hv9"}), QString("/repair-hv9"));
        // The switch keeps its letter case here; ignoring case is left to the code that matches
        // it. A single argument gets no blank before or after it.
        QCOMPARE(commandLineOf({"/REPAIR-HV9", "x"}), QString("/REPAIR-HV9 x"));
    }

    // Four switches, each in capitals and in another letter case, must lead to the same job,
    // notice and title. For example, /Repair-Kb9 has to give compact false, the KnowledgeBase
    // target and the title KB Repair.
    void eachSwitchRunsItsJob_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<MaintenanceTarget>("target");
        QTest::addColumn<QString>("title");
        const auto calls = MaintenanceTarget::Calls;
        const auto kb = MaintenanceTarget::KnowledgeBase;
        QTest::newRow("repair hv") << "/REPAIR-HV9"
                                   << "Repair HV9 Database" << false << calls << "HV Repair";
        QTest::newRow("repair hv lower") << "/repair-hv9"
                                         << "Repair HV9 Database" << false << calls << "HV Repair";
        QTest::newRow("repair kb") << "/REPAIR-KB9"
                                   << "Repair KB9 Database" << false << kb << "KB Repair";
        QTest::newRow("repair kb mixed") << "/Repair-Kb9"
                                         << "Repair KB9 Database" << false << kb << "KB Repair";
        QTest::newRow("compact hv") << "/COMPACT-HV9"
                                    << "Compact HV9 Database" << true << calls << "HV Compact";
        QTest::newRow("compact hv lower")
            << "/compact-hv9"
            << "Compact HV9 Database" << true << calls << "HV Compact";
        QTest::newRow("compact kb") << "/COMPACT-KB9"
                                    << "Compact KB9 Database" << true << kb << "KB Compact";
        QTest::newRow("compact kb lower") << "/compact-kb9"
                                          << "Compact KB9 Database" << true << kb << "KB Compact";
    }
    void eachSwitchRunsItsJob() {
        QFETCH(QString, line);
        QFETCH(QString, notice);
        QFETCH(bool, compact);
        QFETCH(MaintenanceTarget, target);
        QFETCH(QString, title);
        test::TestEnv env;
        // The path goes into the store and not into the settings cell. The job can find it in the
        // cell only if the stored settings were taken over before the job ran.
        env.store->write("Helvara", "Settings", "Helvara DataBase", "/srv/hv9.mdb");
        Recorder rec;
        QCOMPARE(runCommandLine(*env.ctx, line, rec.jobs()), exitcode::Done);
        QCOMPARE(rec.calls.size(), 1);
        QCOMPARE(rec.calls[0].compact, compact);
        QCOMPARE(rec.calls[0].target, target);
        QCOMPARE(rec.calls[0].pathSeen, QString("/srv/hv9.mdb"));
        QCOMPARE(env.ws.prompts(), (QStringList{notice, "Complete."}));
        // The notice carries an empty title; the closing box alone names the job.
        QCOMPARE(env.ws.titles(), (QStringList{"", title}));
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::Plain);
        QCOMPARE(env.ws.boxes[1].kind, BoxKind::Information);
        // Exactly one switch to busy and one back: a missing false would leave the program looking
        // busy after the job.
        QCOMPARE(env.ws.busyStates, (QList<bool>{true, false}));
    }

    // The line is compared as a whole and not trimmed or split. A valid switch followed by a word,
    // a second switch or a leading blank is therefore refused, just like an unknown word.
    void anythingElseIsInvalid_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("switch and more") << "/REPAIR-HV9 now";
        QTest::newRow("two switches") << "/REPAIR-HV9 /COMPACT-KB9";
        QTest::newRow("leading blank") << " /compact-hv9";
        QTest::newRow("no slash") << "REPAIR-HV9";
        QTest::newRow("other version") << "/REPAIR-HV8";
        QTest::newRow("prefix only") << "/REPAIR";
        QTest::newRow("word") << "hello";
    }
    void anythingElseIsInvalid() {
        QFETCH(QString, line);
        test::TestEnv env;
        Recorder rec;
        QCOMPARE(runCommandLine(*env.ctx, line, rec.jobs()), exitcode::InvalidCommandLine);
        // Refusal comes before any work: no job call, and a single box, so not even the notice of
        // a job has been shown.
        QVERIFY(rec.calls.isEmpty());
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].prompt, QString("Invalid Command Line."));
        QCOMPARE(env.ws.boxes[0].title, QString("Command Line Error"));
        QCOMPARE(env.ws.boxes[0].kind, BoxKind::QuestionIcon);
    }

    // Unlike the maintenance switches, these options count letter case: --help gives a text,
    // --HELP does not. Extra words and the short form are turned down as well.
    void helpAndVersionAreTheOnlyInformationOptions_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("start");  // empty: not an information option
        QTest::newRow("help") << "--help"
                              << "Usage: helvara9 [SWITCH]\n";
        QTest::newRow("version") << "--version"
                                 << "helvara9 (Helvara 9.0) 9.0.40\n";
        QTest::newRow("upper case") << "--HELP"
                                    << "";
        QTest::newRow("with more") << "--help now"
                                   << "";
        QTest::newRow("short") << "-h"
                               << "";
        QTest::newRow("switch") << "/REPAIR-HV9"
                                << "";
    }
    void helpAndVersionAreTheOnlyInformationOptions() {
        QFETCH(QString, line);
        QFETCH(QString, start);
        AppInfo info;
        // The revision supplies the last part of the version line, so 40 gives 9.0.40.
        info.revision = 40;
        const QString text = informationText(line, info);
        if (start.isEmpty()) {
            // A null string, not merely an empty one, is the sign that the line is no information
            // option.
            QVERIFY(text.isNull());
            return;
        }
        QVERIFY2(text.startsWith(start), qPrintable(text));
        // The usage text must name the four maintenance switches, so a switch renamed in one place
        // shows up here.
        if (line == "--help")
            for (const char* sw : {"/REPAIR-HV9", "/REPAIR-KB9", "/COMPACT-HV9", "/COMPACT-KB9"})
                QVERIFY(text.contains(sw));
    }

    // A job that returns false changes the exit code and nothing else in the closing steps:
    // Complete still appears and busy is still taken back.
    void failedJobStillCompletes() {
        test::TestEnv env;
        Recorder rec;
        rec.result = false;
        QCOMPARE(runCommandLine(*env.ctx, "/COMPACT-KB9", rec.jobs()), exitcode::JobFailed);
        QCOMPARE(env.ws.prompts().last(), QString("Complete."));
        QCOMPARE(env.ws.busyStates, (QList<bool>{true, false}));
    }

    void jobThatThrowsIsReportedAndCompletes() {
        test::TestEnv env;
        MaintenanceJobs jobs;
        // Only the repair slot is filled, which is enough because /repair-kb9 does not call the
        // other one.
        jobs.repair = [](AppContext&, MaintenanceTarget) -> bool {
            throw Error(err::FileNotFound, "Could not find file ''.");
        };
        QCOMPARE(runCommandLine(*env.ctx, "/repair-kb9", jobs), exitcode::JobFailed);
        // The error is caught and shown between notice and Complete. Its box joins the message,
        // the name of the failing procedure and the error number, here 3024 for FileNotFound, with
        // carriage returns as line breaks.
        QCOMPARE(
            env.ws.prompts(),
            (QStringList{"Repair KB9 Database",
                         "Could not find file ''.\r\rError Reference: \rProc.RepairKB9Db (3024)",
                         "Complete."}));
        QCOMPARE(env.ws.busyStates, (QList<bool>{true, false}));
    }

    void jobWithoutStoredPathReportsThenCompletes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("title");
        QTest::newRow("repair hv") << "/REPAIR-HV9"
                                   << "Proc.RepairHV9Db"
                                   << "HV Repair";
        QTest::newRow("compact kb") << "/compact-kb9"
                                    << "Proc.CompactKB9Db"
                                    << "KB Compact";
    }
    void jobWithoutStoredPathReportsThenCompletes() {
        QFETCH(QString, line);
        QFETCH(QString, locator);
        QFETCH(QString, title);
        test::TestEnv env;
        // Nothing was written to the store, so the standard jobs start without a path. The middle
        // one of the three boxes must name the procedure of this very job and target; the error
        // number after the parenthesis is left open.
        QCOMPARE(runCommandLine(*env.ctx, line, MaintenanceJobs::standard()), exitcode::JobFailed);
        QCOMPARE(env.ws.boxes.size(), 3);
        QCOMPARE(env.ws.boxes[1].title, QString("Error Message"));
        QVERIFY2(env.ws.boxes[1].prompt.contains("\rError Reference: \r" + locator + " ("),
                 qPrintable(env.ws.boxes[1].prompt));
        QCOMPARE(env.ws.boxes[2].prompt, QString("Complete."));
        QCOMPARE(env.ws.boxes[2].title, title);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
