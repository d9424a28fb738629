/*
 * Exercises the two jobs that build a new database file, one for calls and one for the knowledge
 * base. Tests run a job through create(), which keeps the result and the progress values it
 * reported, then open the file again through Database to see what was really written. They cover
 * the tables and indexes, the rows the file takes or refuses, the overwrite question, and failures
 * part of the way. Answers to message boxes are queued in env.ws before the job that asks. The
 * refusal table shares one database across its rows; the other tests build their own environment.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QTest>

#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "data/Database.h"

using namespace hv;

namespace {

// Turns a thrown Error into its number so that a refusal can be compared like a value. 0 means fn
// returned normally; exceptions of other types pass through and fail the test.
int errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// Hashes the whole file, so equal digests before and after a job mean that not a byte changed,
// which counting rows could not show.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A call row holding every required column.
Record call() {
    // RecordID is left out on purpose: the call table then hands out the next number itself, while
    // the knowledge base refuses the row with NullNotAllowed.
    return {{"Priority", 1},
            {"Caller", "Ann"},
            {"ReceivedBy", "Bob"},
            {"NatureCall", "Printer"},
            {"TopLevel", "Head office"},
            {"ReceivedTime", QTime(9, 30)},
            {"ReceivedDate", QDate(2026, 12, 16)},
            {"Problem", "Jammed"}};
}

// Compared as a whole with the prompt shown, so the wording and the two spaces between the
// sentences count too.
const QString kCallQuestion = QStringLiteral(
    "The file you specified for the new Helvara database already exists.  Do you wish to "
    "overwrite this file?");
const QString kKbQuestion = QStringLiteral(
    "The file you specified for the new Knowledge Base database already exists.  Do you wish to "
    "overwrite this file?");

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name. The members above the slots are helpers and are not run on their own.
class TestDatabaseCreation : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> rules;  // one call database for the table of refusals

    // What one run left behind: its result, and the progress values in the order they were
    // reported.
    struct Run {
        CreationResult result;
        QList<int> steps;
    };
    // Runs one creation job and records its progress. The false passed to createHelvara9Table asks
    // for the call layout. `also` is called after the step is recorded and may throw, which is how
    // the failure tests stop a job at a chosen step.
    Run create(test::TestEnv& env, const QString& path, bool kb,
               std::function<void(int)> also = {}) {
        Run run;
        auto progress = [&](int v) {
            run.steps << v;
            if (also)
                also(v);
        };
        run.result = kb ? createKnowledge9Table(*env.ctx, path, progress)
                        : createHelvara9Table(*env.ctx, path, progress, false);
        return run;
    }
    // The progress a complete run must report: oneTo(3) gives 1, 2, 3. Comparing whole lists
    // catches a step that is skipped, repeated or out of order, not just a wrong total.
    static QList<int> oneTo(int n) {
        QList<int> out;
        for (int i = 1; i <= n; ++i)
            out << i;
        return out;
    }

private slots:
    void callDatabaseLayout() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("calls.mdb"));
        const Run run = create(env, path, false);
        QCOMPARE(run.result, CreationResult::Created);
        QCOMPARE(run.steps, oneTo(kCallDatabaseSteps));
        // The path was free, so there was nothing to ask and no box may appear.
        QVERIFY(env.ws.boxes.isEmpty());

        Database db = Database::open(path);
        // The order of the tables is compared as well as their names.
        QCOMPARE(db.tables(), (QStringList{"Helvara", "NatureLevel1", "NatureLevel2", "TopLevel",
                                           "MiddleLevel", "BottomLevel", "Mail", "Users"}));
        // Without a table name indexes() covers the whole file: one index each for NatureLevel1,
        // NatureLevel2 and Users make the three.
        const QList<IndexDef> indexes = db.indexes();
        QCOMPARE(indexes.size(), 3);
        QCOMPARE(indexes[0].name, QStringLiteral("Primary"));
        QCOMPARE(indexes[0].column, QStringLiteral("Nature"));
        QCOMPARE(db.indexes(QStringLiteral("NatureLevel2"))[0].column, QStringLiteral("Nature2"));
        const IndexDef findUser = db.indexes(QStringLiteral("Users"))[0];
        QCOMPARE(findUser.name, QStringLiteral("FindUser"));
        QCOMPARE(findUser.column, QStringLiteral("UserName"));
        QVERIFY(findUser.primary && findUser.required);
        // Despite its name, the index called Primary is not a primary one; it only demands a
        // value. That is why the same nature may be entered twice, while FindUser, which is
        // primary, keeps user names unique.
        QVERIFY(!indexes[0].primary && indexes[0].required);

        QStringList names;
        for (const ColumnDef& c : db.columns(QStringLiteral("Helvara")))
            names << c.name;
        QCOMPARE(names.size(), 39);
        QCOMPARE(names.mid(0, 7), (QStringList{"RecordID", "ContactID", "Days", "Hours", "Minutes",
                                               "Priority", "Caller"}));
        // Positions count from 0, so this slice is columns 20 to 24. Together with the first seven
        // and the last name it pins the order without listing all 39.
        QCOMPARE(names.mid(20, 5), (QStringList{"EscalationDate", "EscalationTime", "FollowUpBy",
                                                "CompletedBy", "ReceivedTime"}));
        QCOMPARE(names.last(), QStringLiteral("EscalationNote"));
        // The knowledge base test expects 33 for this same column, so the two layouts must stay
        // different here although their columns otherwise match.
        QCOMPARE(db.columnAttributes(QStringLiteral("Helvara"), QStringLiteral("RecordID")), 49);
        names.clear();
        for (const ColumnDef& c : db.columns(QStringLiteral("Users")))
            names << c.name;
        QCOMPARE(names, (QStringList{"ID", "UserName", "Password", "EMailAddress", "SMTPAddress",
                                     "SMTPPort", "Full Name"}));
        names.clear();
        for (const ColumnDef& c : db.columns(QStringLiteral("MiddleLevel")))
            names << c.name;
        QCOMPARE(names, (QStringList{"Name", "P-Num", "S-Num", "Default"}));
        // A new database starts with its tables in place and no rows in them.
        for (const QString& t : db.tables())
            QVERIFY(db.isEmpty(t));
    }

    void knowledgeBaseLayout() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("kb.mdb"));
        const Run run = create(env, path, true);
        QCOMPARE(run.result, CreationResult::Created);
        QCOMPARE(run.steps, oneTo(kKnowledgeBaseSteps));
        Database db = Database::open(path);
        QCOMPARE(db.tables(), QStringList{QStringLiteral("KnowledgeBase")});
        QVERIFY(db.indexes().isEmpty());
        const QList<ColumnDef> cols = db.columns(QStringLiteral("KnowledgeBase"));
        // The file is compared with the definition the program itself holds, column by column in
        // name, type, size and required flag. The count of 39 is written out separately, so a
        // column missing on both sides is still noticed.
        const TableDef want = callTableDef(true);
        QCOMPARE(cols.size(), 39);
        for (int i = 0; i < 39; ++i) {
            QCOMPARE(cols[i].name, want.columns[i].name);
            QCOMPARE(cols[i].type, want.columns[i].type);
            QCOMPARE(cols[i].size, want.columns[i].size);
            QCOMPARE(cols[i].required, want.columns[i].required);
        }
        QCOMPARE(db.columnAttributes(QStringLiteral("KnowledgeBase"), QStringLiteral("RecordID")),
                 33);
        // A copied call keeps its number.
        Record row = call();
        row.set(QStringLiteral("RecordID"), 1234);
        // insert() returns 0 here although the row carries 1234, so the number has to be read back
        // from the table to be checked.
        QCOMPARE(db.insert(QStringLiteral("KnowledgeBase"), row), 0);
        QCOMPARE(db.first({QStringLiteral("KnowledgeBase")})[QStringLiteral("RecordID")],
                 QVariant(1234));
        // The knowledge base does not count by itself: a row without a RecordID is refused instead
        // of being given a number.
        QCOMPARE(errorOf([&] { db.insert(QStringLiteral("KnowledgeBase"), call()); }),
                 err::NullNotAllowed);
    }

    // Each row names one column to change in an otherwise valid record and the error that must
    // follow. Since the rest of the record is acceptable, the error can be put down to that one
    // value.
    void theFileRefusesWhatTheRulesForbid_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        // An empty QVariant stands for Null. These eight columns are exactly the ones call() fills
        // in.
        for (const char* c : {"Caller", "ReceivedBy", "NatureCall", "TopLevel", "Priority",
                              "ReceivedDate", "ReceivedTime", "Problem"})
            QTest::addRow("Helvara without %s", c)
                << "Helvara" << c << QVariant() << err::NullNotAllowed;
        // One character over the limit; theFileTakesWhatTheRulesAllow() stores a text of 255
        // characters, so the two tests together fix the boundary.
        QTest::newRow("Caller too long")
            << "Helvara"
            << "Caller" << QVariant(QString(256, 'x')) << err::FieldTooSmall;
        QTest::newRow("empty Caller") << "Helvara"
                                      << "Caller" << QVariant("") << err::ZeroLengthNotAllowed;
        QTest::newRow("empty Problem") << "Helvara"
                                       << "Problem" << QVariant("") << err::ZeroLengthNotAllowed;
        // 40000, and -40000 for Days below, both lie outside the signed 16-bit range of -32768 to
        // 32767, so overflow is tried at either end.
        QTest::newRow("Priority out of range")
            << "Helvara"
            << "Priority" << QVariant(40000) << err::NumericOverflow;
        QTest::newRow("Days out of range") << "Helvara"
                                           << "Days" << QVariant(-40000) << err::NumericOverflow;
        QTest::newRow("CompletedBy too long")
            << "Helvara"
            << "CompletedBy" << QVariant(QString(256, 'x')) << err::FieldTooSmall;
        // EscalationDate is refused for its length and not for being no date, so it is kept as
        // text. CompletedDate in the next row is a real date column and fails with a conversion
        // error.
        QTest::newRow("EscalationDate too long")
            << "Helvara"
            << "EscalationDate" << QVariant(QString(21, '1')) << err::FieldTooSmall;
        QTest::newRow("CompletedDate not a date")
            << "Helvara"
            << "CompletedDate" << QVariant("never") << err::TypeConversion;
        QTest::newRow("UserName too long")
            << "Users"
            << "UserName" << QVariant(QString(26, 'u')) << err::FieldTooSmall;
        QTest::newRow("Full Name empty")
            << "Users"
            << "Full Name" << QVariant("") << err::ZeroLengthNotAllowed;
        // One more than 65535, the highest TCP port number.
        QTest::newRow("SMTPPort out of range")
            << "Users"
            << "SMTPPort" << QVariant(65536) << err::NumericOverflow;
        QTest::newRow("Nature empty") << "NatureLevel1"
                                      << "Nature" << QVariant("") << err::ZeroLengthNotAllowed;
        QTest::newRow("Mail without SentDate") << "Mail"
                                               << "SentDate" << QVariant() << err::NullNotAllowed;
        // An explicit Null is refused, but leaving Default out altogether is allowed and reads
        // back as false, as the next test shows.
        QTest::newRow("Default Null") << "TopLevel"
                                      << "Default" << QVariant() << err::NullNotAllowed;
    }
    void theFileRefusesWhatTheRulesForbid() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        // Built by whichever data row runs first and kept for the rest, because creating a
        // database for each row would repeat the same work. Sharing is sound as long as the
        // inserts are refused, which the row count at the end confirms.
        if (!rules) {
            rules = std::make_unique<test::TestEnv>();
            createHelvara9Table(*rules->ctx, rules->path(QStringLiteral("rules.mdb")), {}, false);
        }
        const QString path = rules->path(QStringLiteral("rules.mdb"));
        Database db = Database::open(path);
        // A table named in the data needs its valid row here; for a missing key the lookup would
        // yield an empty record, and the insert could then fail for another reason than the one
        // under test.
        const QHash<QString, Record> valid = {
            {"Helvara", call()},
            {"Users", {{"UserName", "ann"}, {"Full Name", "Ann Example"}}},
            {"NatureLevel1", {{"Nature", "Printer"}}},
            {"Mail",
             {{"RecordID", 1},
              {"FromName", "A"},
              {"ToName", "B"},
              {"SentDate", QDate(2026, 1, 1)}}},
            {"TopLevel", {{"Name", "Head office"}}}};
        Record row = valid[table];
        // Replaces the column's value or adds the column, as with Days and SMTPPort, which the
        // valid rows do not have.
        row.set(column, value);
        const qint64 before = db.count(table);
        QCOMPARE(errorOf([&] { db.insert(table, row); }), error);
        QCOMPARE(db.count(table), before);
    }

    void theFileTakesWhatTheRulesAllow() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("allow.mdb"));
        QCOMPARE(create(env, path, false).result, CreationResult::Created);
        Database db = Database::open(path);
        Record row = call();
        row.set(QStringLiteral("CompletedBy"), QString(255, 'c'));
        row.set(QStringLiteral("FollowUpBy"), QString(255, 'f'));
        // Solution gets a null string and Comments an empty one. Both are accepted, unlike an
        // empty Caller or Problem.
        row.set(QStringLiteral("Solution"), QString());
        row.set(QStringLiteral("Comments"), QStringLiteral(""));
        QCOMPARE(db.insert(QStringLiteral("Helvara"), row), 1);
        const Record back = db.first({QStringLiteral("Helvara")});
        // Resolved and FollowUp were left out of the row and read back as false, not as Null.
        QCOMPARE(back[QStringLiteral("Resolved")], QVariant(false));
        QCOMPARE(back[QStringLiteral("FollowUp")], QVariant(false));
        QCOMPARE(back.text(QStringLiteral("CompletedBy")).size(), 255);
        // The conversion of old data keeps its call numbers; counting goes on above.
        row.set(QStringLiteral("RecordID"), 7000);
        // A number given by the caller is kept and moves the counter: after 7000 the next row
        // without a number becomes 7001, not 2.
        QCOMPARE(db.insert(QStringLiteral("Helvara"), row), 7000);
        QCOMPARE(db.insert(QStringLiteral("Helvara"), call()), 7001);
        // The same nature may occur twice; the same user name (in any case) may not.
        db.insert(QStringLiteral("NatureLevel1"), {{"Nature", "Printer"}});
        db.insert(QStringLiteral("NatureLevel1"), {{"Nature", "Printer"}});
        // The ü matters: SQLite's built-in NOCASE folds ASCII letters only and would take jürgen
        // and JÜRGEN for two names.
        db.insert(QStringLiteral("Users"), {{"UserName", "jürgen"}, {"Full Name", "Jürgen"}});
        QCOMPARE(
            errorOf([&] {
                db.insert(QStringLiteral("Users"), {{"UserName", "JÜRGEN"}, {"Full Name", "J"}});
            }),
            err::DuplicateValue);
        // Searching follows the same rule as the unique index, so a third spelling still finds the
        // stored row.
        QCOMPARE(db.first({QStringLiteral("Users"), {QStringLiteral("UserName = ?"), {"JürGEN"}}})
                     .text(QStringLiteral("Full Name")),
                 QStringLiteral("Jürgen"));
        db.insert(QStringLiteral("TopLevel"), {{"Name", "Head office"}});
        QCOMPARE(db.first({QStringLiteral("TopLevel")})[QStringLiteral("Default")],
                 QVariant(false));
    }

    void overwriteAnsweredNoLeavesTheFile() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("keep.mdb"));
        create(env, path, false);
        Database::open(path).insert(QStringLiteral("NatureLevel1"), {{"Nature", "kept"}});
        const QByteArray before = digest(path);
        // Closing the box without choosing must count as No.
        for (Answer a : {Answer::No, Answer::Closed}) {
            env.ws.boxes.clear();
            env.ws.answer(a);
            const Run run = create(env, path, false);
            QCOMPARE(run.result, CreationResult::Cancelled);
            // No progress at all shows that the question comes before any work on the file.
            QVERIFY(run.steps.isEmpty());
            QCOMPARE(env.ws.boxes.size(), 1);
            QCOMPARE(env.ws.boxes[0].prompt, kCallQuestion);
            QCOMPARE(env.ws.boxes[0].title, QStringLiteral("Overwrite File?"));
            QCOMPARE(env.ws.boxes[0].kind, BoxKind::YesNo);
            // Enter must not wipe a database.
            QCOMPARE(env.ws.boxes[0].defaultButton, DefaultButton::Second);
            QCOMPARE(digest(path), before);
        }
        env.ws.boxes.clear();
        // The wording follows the job that is asked for and not the file found: a call database is
        // in the way, yet the knowledge base question appears.
        const Run kb = create(env, path, true);  // unanswered box: not Yes
        QCOMPARE(kb.result, CreationResult::Cancelled);
        QCOMPARE(env.ws.prompts(), QStringList{kKbQuestion});
        QCOMPARE(digest(path), before);
    }

    void overwriteAnsweredYesRebuildsTheFileInPlace() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("replace.mdb"));
        create(env, path, false);
        Database other = Database::open(path);  // another workstation has it open
        other.insert(QStringLiteral("Helvara"), call());
        other.insert(QStringLiteral("Users"), {{"UserName", "ann"}, {"Full Name", "Ann"}});
        env.ws.answer(Answer::Yes);
        // A knowledge base is built over a call database, so a leftover of the old content would
        // show up as an extra table.
        const Run run = create(env, path, true);
        QCOMPARE(run.result, CreationResult::Created);
        QCOMPARE(run.steps, oneTo(kKnowledgeBaseSteps));
        QCOMPARE(env.ws.prompts(), QStringList{kKbQuestion});
        // The open handle goes on working on the rebuilt file.
        QCOMPARE(other.tables(), QStringList{QStringLiteral("KnowledgeBase")});
        QVERIFY(other.isEmpty(QStringLiteral("KnowledgeBase")));
        // Hidden files are included in the search, so a work file whose name begins with a dot
        // would be found too.
        QCOMPARE(
            QDir(env.path({})).entryList({QStringLiteral("*.tmp")}, QDir::Hidden | QDir::Files),
            QStringList());

        // A file that is no database at all is replaced.
        const QString junk = env.path(QStringLiteral("junk.mdb"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // There is no database here to rebuild in place, yet a Yes must still lead to a complete
        // file with all eight tables.
        f.write(QByteArray(5000, 'j'));
        f.close();
        env.ws.answer(Answer::Yes);
        QCOMPARE(create(env, junk, false).result, CreationResult::Created);
        QCOMPARE(Database::open(junk).tables().size(), 8);
    }

    void overwriteFailsWhileAnotherWorkstationIsWriting() {
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("busy.mdb"));
        create(env, path, false);
        Database other = Database::open(path);
        other.insert(QStringLiteral("NatureLevel1"), {{"Nature", "kept"}});
        // A short wait for the lock, so that the failure arrives quickly. The setting is static
        // and therefore shared by the whole process.
        Database::setDefaultLockTimeout(200);
        Run run;
        // The job runs inside the open transaction and meets its write lock through a connection
        // of its own.
        other.transaction([&] {
            other.insert(QStringLiteral("NatureLevel1"), {{"Nature", "pending"}});
            env.ws.answer(Answer::Yes);
            run = create(env, path, true);
        });
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // later tests would inherit the short wait.
        Database::setDefaultLockTimeout(10000);
        QCOMPARE(run.result, CreationResult::Failed);
        // First the overwrite question, then the error. The knowledge base job reports under the
        // same procedure name as the call job.
        QCOMPARE(env.ws.boxes.size(), 2);
        QCOMPARE(env.ws.boxes[1].title, QStringLiteral("Error Message"));
        QVERIFY(env.ws.boxes[1].prompt.endsWith(QStringLiteral("Proc.CreateHelvara9Table (3260)")));
        // Both rows are there: the failed overwrite neither removed the stored row nor kept the
        // other writer from committing its own.
        QCOMPARE(Database::open(path).count(QStringLiteral("NatureLevel1")), 2);
    }

    void aFailureMidwayLeavesNoFile() {
        // Stops at the first step, at several between and at late ones, since the clean-up has to
        // work however much was already written. Each of these numbers must be reached, or the run
        // would not end as Failed.
        for (int failAt : {1, 5, 20, 40, 63, 64}) {
            test::TestEnv env;
            const QString path = env.path(QStringLiteral("half.mdb"));
            const Run run = create(env, path, false, [&](int v) {
                if (v == failAt)
                    throw Error(err::EngineFailure, QStringLiteral("disk full"));
            });
            QCOMPARE(run.result, CreationResult::Failed);
            QVERIFY2(!QFile::exists(path), qPrintable(QString::number(failAt)));
            QCOMPARE(QDir(env.path({})).entryList(QDir::Files | QDir::Hidden), QStringList());
            QCOMPARE(env.ws.boxes.size(), 1);
            // The error's own text comes first, then the procedure and the error number;
            // EngineFailure shows as 3000.
            QCOMPARE(
                env.ws.boxes[0].prompt,
                QStringLiteral("disk full\r\rError Reference: \rProc.CreateHelvara9Table (3000)"));
        }
        // Rebuilding in place that fails midway leaves the old database as it was.
        test::TestEnv env;
        const QString path = env.path(QStringLiteral("old.mdb"));
        create(env, path, false);
        Database::open(path).insert(QStringLiteral("NatureLevel1"), {{"Nature", "kept"}});
        env.ws.answer(Answer::Yes);
        // The knowledge base job is stopped at step 10 over an existing call database. The eight
        // tables and the kept row afterwards show that a rebuild takes effect as a whole or not at
        // all.
        const Run run = create(env, path, true, [](int v) {
            if (v == 10)
                throw Error(err::EngineFailure, QStringLiteral("stop"));
        });
        QCOMPARE(run.result, CreationResult::Failed);
        Database db = Database::open(path);
        QCOMPARE(db.tables().size(), 8);
        QCOMPARE(db.count(QStringLiteral("NatureLevel1")), 1);
        // A folder that does not exist: the message names the path given.
        env.ws.boxes.clear();
        const QString missing = env.path(QStringLiteral("no/such/dir.mdb"));
        QCOMPARE(create(env, missing, true).result, CreationResult::Failed);
        // Just the error and no overwrite question, since there is no file at that path.
        QCOMPARE(env.ws.titles(), QStringList{QStringLiteral("Error Message")});
        QVERIFY2(env.ws.boxes[0].prompt.startsWith("'" + missing + "' is not a valid path."),
                 qPrintable(env.ws.boxes[0].prompt));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed; message boxes go to the
// scripted window system. The .moc include below is required because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseCreation)
#include "test_database_creation.moc"
