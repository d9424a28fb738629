/*
 * Exercises the database layer through its public calls: creating, reading, changing and
 * maintaining tables, with expected values and error numbers checked after each step. Tests get a
 * database by passing a name to file(), and many use sample(), which also creates a table whose
 * columns carry the rules under test. Refusals are thrown as Error, which errorOf() turns into a
 * number to compare. The tests share one temporary folder and one map of server databases, so each
 * test keeps to names of its own; creating a name twice is itself an error.
 */
#include <sqlite3.h>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <ctime>
#include <limits>

#include "Peer.h"
#include "ServerCluster.h"
#include "base/DateText.h"
#include "base/Error.h"
#include "data/Conditions.h"
#include "data/Database.h"
#include "data/NoCaseFunctions.h"
#include "data/SqliteConnection.h"

using namespace hv;

namespace {

// The defaults describe the most lenient column: no size given, Null allowed, empty text allowed.
// A test table names just the rules it wants to tighten.
ColumnDef col(const QString& name, ColumnType type, int size = 0, bool required = false,
              bool zeroLength = true) {
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.required = required;
    c.allowZeroLength = zeroLength;
    return c;
}

// A counter is a Long with one flag more, so it shares the 32-bit type and differs in how it gets
// its value and in what columnAttributes() reports.
ColumnDef counter(const QString& name) {
    ColumnDef c = col(name, ColumnType::Long);
    c.counter = true;
    return c;
}

// A table with one column of each rule the engine enforces.
TableDef sampleTable() {
    // Name must be given and must not be empty, so a row that is meant to be stored has to bring
    // it. Memo may be Null but not empty, and Note takes both, which lets the tests tell Null from
    // empty text. The order of the columns counts too: columnAttributesTellTheKinds() compares it
    // with what the database reports.
    return {QStringLiteral("Sample"),
            {counter(QStringLiteral("ID")),
             col(QStringLiteral("Name"), ColumnType::Text, 10, true, false),
             col(QStringLiteral("Note"), ColumnType::Text, 10),
             col(QStringLiteral("Small"), ColumnType::Integer),
             col(QStringLiteral("Big"), ColumnType::Long),
             col(QStringLiteral("When"), ColumnType::Date),
             col(QStringLiteral("Done"), ColumnType::Boolean, 0, true),
             col(QStringLiteral("Memo"), ColumnType::Memo, 0, false, false)}};
}

// What only a file has (paths, foreign files, byte copies) is not asked of
// the server engine.
#define FILES_ONLY()            \
    if (test::onServerEngine()) \
        QSKIP("a file engine matter");

// A file written by another program, as the old version's files arrive.
void writeForeignFile(const QString& path, const char* sql) {
    // Goes straight to the SQLite library, so the file holds nothing that Database::create() might
    // add. A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its
    // caller goes on.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Gives the number of the Error that fn throws, or 0 when it returns normally. Exceptions of other
// types pass through and end the test, so they cannot be mistaken for a refusal.
int errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

// Qt Test runs the private slots one after another on a single object, so the folder and the map
// below outlive each test. The folder and its files go when the object is destroyed.
class TestDatabase : public QObject {
    Q_OBJECT

    // HV_TEST_ENGINE=server runs the same tests on a PostgreSQL server (a
    // second ctest entry): a "file" is then a database of the test cluster.
    QTemporaryDir dir;
    // Maps a test's file name to the URI it was given. Without it a second file() call for the
    // same name would get a fresh URI, and a test that creates, then reopens by name would meet
    // two different databases.
    QHash<QString, QString> databases;
    // Turns a short name into what Database::create() and Database::open() take: a path in the
    // temporary folder or a server URI. It creates nothing itself, which the tests for missing
    // files rely on.
    QString file(const QString& name) {
        if (!test::onServerEngine())
            return dir.filePath(name);
        if (!databases.contains(name))
            databases.insert(name, test::ServerCluster::freshUri(name));
        return databases.value(name);
    }
    // The name must not have been used before, since create() refuses an existing database. The
    // handle returned is open and the Sample table is empty.
    Database sample(const QString& name) {
        Database db = Database::create(file(name));
        db.createTable(sampleTable());
        return db;
    }

private slots:
    // Qt Test calls this once before the first test. The file engine has nothing to prepare.
    void initTestCase() {
        if (!test::onServerEngine())
            return;
        QString uri;
        HV_SERVER_URI(uri, QStringLiteral("probe"));
    }

    // Opening must fail rather than leave an empty database behind, because a mistyped path would
    // otherwise look like a database that has lost its tables.
    void openNeverCreatesAMissingFile() {
        const QString path = file(QStringLiteral("missing/none.mdb"));
        // A URI has no folder or file to look for on disk, so the server run checks the error
        // number and stops here.
        if (test::onServerEngine()) {
            QCOMPARE(errorOf([&] { Database::open(path); }), err::FileNotFound);
            return;
        }
        try {
            Database::open(path);
            QFAIL("opened a missing file");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::FileNotFound);
            // The path has to appear in the message, so that the user can see which file was
            // looked for.
            QVERIFY(e.message().contains(path));
        }
        // The first path lies in a folder that does not exist, where SQLite could not create a
        // file anyway. This one lies in the existing folder, where a plain sqlite3_open() would
        // create it, so this is the case that proves the rule.
        QCOMPARE(errorOf([&] { Database::open(file(QStringLiteral("none.mdb"))); }),
                 err::FileNotFound);
        QVERIFY(!QFile::exists(file(QStringLiteral("none.mdb"))));
    }

    void createRefusesAnExistingFile() {
        Database db = Database::create(file(QStringLiteral("exists.mdb")));
        QVERIFY(db.isOpen());
        // The first handle is still open here, so the refusal must also hold for a database in
        // use.
        QCOMPARE(errorOf([&] { Database::create(file(QStringLiteral("exists.mdb"))); }),
                 err::DatabaseExists);
        // The checks above have already run on both engines. QSKIP returns from the test at this
        // point on the server.
        FILES_ONLY();
        QFile junk(file(QStringLiteral("junk.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header text. These 2048 letters do not, so open()
        // must report an unknown format instead of treating the file as empty or missing.
        junk.write(QByteArray(2048, 'x'));
        junk.close();
        QCOMPARE(errorOf([&] { Database::open(junk.fileName()); }), err::UnrecognizedFormat);
    }

    void pathsWithUnusualCharacters() {
        FILES_ONLY();
        // In a URI, # and ? end the path and %20 stands for a space. A path passed on as a URI
        // without escaping would therefore name another file; these characters must reach the disk
        // as they are.
        QDir(dir.path()).mkpath(QStringLiteral("a b#c%20d?e"));
        const QString path = file(QStringLiteral("a b#c%20d?e/Ünï cödé #1.mdb"));
        // The temporary handle is destroyed at the end of this statement, so the open() below has
        // to find the table in the file and not in a connection that is still alive.
        Database::create(path).createTable(
            {QStringLiteral("T"), {col(QStringLiteral("A"), ColumnType::Long)}});
        QVERIFY(QFile::exists(path));
        Database db = Database::open(path);
        QCOMPARE(db.tables(), QStringList{QStringLiteral("T")});
        QCOMPARE(db.path(), path);
        // Exactly one name may be listed. A cut or decoded name would show up here, and so would a
        // journal file left beside the database.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("a b#c%20d?e"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("Ünï cödé #1.mdb")});
    }

    // A copy of a handle shares its connection, while a second open() makes a new one. Closing one
    // handle must leave its copies working, and the connection goes with the last of them.
    void eachHandleHasItsOwnConnection() {
        // Connection names are kept for the whole process, so the test compares with the count at
        // its start rather than with zero.
        const int before = int(QSqlDatabase::connectionNames().size());
        {
            Database a = sample(QStringLiteral("conn.mdb"));
            Database b = Database::open(a.path());
            Database copy = a;
            // Three handles but two connections: copy uses the one that a opened, and b has its
            // own.
            QCOMPARE(int(QSqlDatabase::connectionNames().size()), before + 2);
            a.close();
            QVERIFY(!a.isOpen());
            QVERIFY(copy.isOpen());
            QCOMPARE(copy.count(QStringLiteral("Sample")), 0);
        }
        QCOMPARE(int(QSqlDatabase::connectionNames().size()), before);
        // A handle that was never opened must fail with an Error of its own, not crash.
        QCOMPARE(errorOf([] { Database().tables(); }), err::ObjectNotSet);
    }

    // Each row gives a column, a value and the error expected; refusedWrites() runs once per row.
    // The values lie just past a limit where there is one: 11 characters for a size of 10, 32768
    // for a 16-bit column, and 1 shifted by 31, which is 2147483648, for a 32-bit one.
    void refusedWrites_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::newRow("required Null") << "Name" << QVariant() << err::NullNotAllowed;
        // A null QString counts as Null and not as empty text, so the error is that of a missing
        // value. The row with "" for the same column expects the other error.
        QTest::newRow("required null text") << "Name" << QVariant(QString()) << err::NullNotAllowed;
        QTest::newRow("text too long") << "Note" << QVariant("12345678901") << err::FieldTooSmall;
        QTest::newRow("empty text, zero length no")
            << "Name" << QVariant("") << err::ZeroLengthNotAllowed;
        QTest::newRow("empty memo, zero length no")
            << "Memo" << QVariant("") << err::ZeroLengthNotAllowed;
        QTest::newRow("Integer above 16 bits")
            << "Small" << QVariant(32768) << err::NumericOverflow;
        QTest::newRow("Integer below 16 bits")
            << "Small" << QVariant(-32769) << err::NumericOverflow;
        QTest::newRow("Long above 32 bits")
            << "Big" << QVariant(qint64(1) << 31) << err::NumericOverflow;
        QTest::newRow("Integer not a number") << "Small" << QVariant("abc") << err::TypeConversion;
        // A fraction is refused instead of being rounded, so no digits are lost silently.
        QTest::newRow("Integer fraction") << "Small" << QVariant(2.5) << err::TypeConversion;
        QTest::newRow("Date not a date") << "When" << QVariant("soon") << err::TypeConversion;
        QTest::newRow("Date empty text") << "When" << QVariant("") << err::TypeConversion;
        QTest::newRow("Date no such day")
            << "When" << QVariant("2021-02-30") << err::TypeConversion;
        QTest::newRow("Date number") << "When" << QVariant(45000) << err::TypeConversion;
        // Giving Null for a Boolean is an error, although leaving the column out stores false, as
        // acceptedLimits() shows.
        QTest::newRow("Boolean Null") << "Done" << QVariant() << err::NullNotAllowed;
        QTest::newRow("Boolean text") << "Done" << QVariant("maybe") << err::TypeConversion;
    }
    void refusedWrites() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        // The row's tag becomes part of the name, with its spaces replaced, so each data row gets
        // an empty database of its own.
        Database db =
            sample(QStringLiteral("refuse-%1.mdb").arg(QTest::currentDataTag()).replace(' ', '_'));
        // A row that would be accepted as it stands. The column under test then overwrites or
        // joins it, so that column is the one possible reason for a refusal.
        Record row{{"Name", "ok"}, {"Memo", "m"}};
        row.set(column, value);
        QCOMPARE(errorOf([&] { db.insert(QStringLiteral("Sample"), row); }), error);
        // The refusal must leave nothing behind, not even a row without the bad value.
        QCOMPARE(db.count(QStringLiteral("Sample")), 0);
        // An update is refused the same way and changes nothing.
        db.insert(QStringLiteral("Sample"),
                  {{"Name", "ok"}, {"Memo", "m"}, {"When", QDate(2020, 1, 2)}});
        QCOMPARE(errorOf([&] {
                     db.update(QStringLiteral("Sample"), {}, Record{{column, value}});
                 }),
                 error);
        // The stored row began with a valid Name and When, the columns most of the cases try to
        // spoil, so a value that was partly written would show here.
        const Record kept = db.first({QStringLiteral("Sample")});
        QCOMPARE(kept.text(QStringLiteral("Name")), QStringLiteral("ok"));
        QCOMPARE(Database::toDateTime(kept[QStringLiteral("When")]),
                 QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    }

    // The counterpart of refusedWrites(): values exactly on a limit are stored and come back
    // unchanged.
    void acceptedLimits() {
        Database db = sample(QStringLiteral("limits.mdb"));
        db.insert(QStringLiteral("Sample"), {{"Name", "1234567890"},
                                             {"Memo", "m"},
                                             {"Small", -32768},
                                             {"Big", 2147483647},
                                             {"Note", ""},
                                             {"Done", true}});
        // These ten letters take twenty bytes in UTF-8, so the size of a Text column must count
        // characters. The text "12" is turned into the number 12 for the Integer column.
        db.insert(QStringLiteral("Sample"),
                  {{"Name", "ÄÖÜäöüßéèê"}, {"Memo", "m"}, {"Small", "12"}});
        const QList<Record> rows = db.select({QStringLiteral("Sample")});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][QStringLiteral("Small")], QVariant(-32768));
        QCOMPARE(rows[0][QStringLiteral("Big")], QVariant(2147483647));
        // An empty and a null QString compare equal, so this check alone would also pass for Null.
        // The next one tells them apart.
        QCOMPARE(rows[0][QStringLiteral("Note")], QVariant(QString()));
        QVERIFY(!rows[0].isNull(QStringLiteral("Note")));  // empty text, not Null
        QCOMPARE(rows[0][QStringLiteral("Done")], QVariant(true));
        QCOMPARE(rows[1][QStringLiteral("Done")], QVariant(false));  // never Null
        QCOMPARE(rows[1][QStringLiteral("Small")], QVariant(12));
        QVERIFY(rows[1].isNull(QStringLiteral("Big")));
    }

    void missingTablesAndRows() {
        Database db = sample(QStringLiteral("missing.mdb"));
        QCOMPARE(errorOf([&] { db.insert(QStringLiteral("Nope"), {{"A", 1}}); }), err::NoTable);
        QCOMPARE(errorOf([&] { db.select({QStringLiteral("Nope")}); }), err::NoTable);
        QCOMPARE(errorOf([&] { db.columns(QStringLiteral("Nope")); }), err::NoTable);
        // On an empty table first() throws, while findFirst() gives back an empty result. Callers
        // choose by whether a missing row is an error to them.
        QCOMPARE(errorOf([&] { db.first({QStringLiteral("Sample")}); }), err::NoCurrentRecord);
        QCOMPARE(
            errorOf([&] { db.columnAttributes(QStringLiteral("Sample"), QStringLiteral("X")); }),
            err::ItemNotFound);
        QVERIFY(!db.findFirst({QStringLiteral("Sample")}));
        QVERIFY(db.isEmpty(QStringLiteral("Sample")));
        QVERIFY(!db.hasTable(QStringLiteral("Nope")));
        // Table names are found whatever their letter case.
        QVERIFY(db.hasTable(QStringLiteral("sample")));
    }

    void textComparisonsIgnoreCaseBeyondAscii() {
        Database db = sample(QStringLiteral("case.mdb"));
        for (const char* name : {"Über", "öl", "Zebra", "apfel", "ÄRGER"})
            db.insert(QStringLiteral("Sample"), {{"Name", QString::fromUtf8(name)}, {"Memo", "m"}});
        // Runs one condition with one bound value and returns the names found. Without an order
        // they come in table order, here the order of the inserts above.
        auto names = [&](const QString& sql, const QVariant& v, const QString& order = {}) {
            QStringList out;
            for (const Record& r : db.select({QStringLiteral("Sample"), {sql, {v}}, order}))
                out << r.text(QStringLiteral("Name"));
            return out;
        };
        QCOMPARE(names(QStringLiteral("Name = ?"), QStringLiteral("über")),
                 QStringList{QStringLiteral("Über")});
        QCOMPARE(names(QStringLiteral("Name = ?"), QStringLiteral("ÖL")),
                 QStringList{QStringLiteral("öl")});
        QCOMPARE(names(QStringLiteral("Name LIKE ?"), QStringLiteral("%rger")),
                 QStringList{QStringLiteral("ÄRGER")});
        QCOMPARE(names(QStringLiteral("Name LIKE ?"), QStringLiteral("_BER")),
                 QStringList{QStringLiteral("Über")});
        // The letter e occurs in four of the five names, in either case; only "öl" has none. The
        // list keeps the order of the inserts.
        QCOMPARE(names(QStringLiteral("Name LIKE ?"), QStringLiteral("%E%")),
                 (QStringList{QStringLiteral("Über"), QStringLiteral("Zebra"),
                              QStringLiteral("apfel"), QStringLiteral("ÄRGER")}));
        // The start fits "Zebra", but the pattern also asks for an x at the end, so a match that
        // stopped at the % would be wrong.
        QCOMPARE(names(QStringLiteral("Name LIKE ?"), QStringLiteral("z_bra%x")), QStringList{});
        // With ! as the escape, the pattern means the two characters m and %. Each Memo is just
        // "m", so nothing fits; if the escape were ignored, all five rows would.
        QCOMPARE(names(QStringLiteral("Memo LIKE ? ESCAPE '!'"), QStringLiteral("m!%")),
                 QStringList{});
        // Comparison and sorting work on the folded letters by their code, not by a dictionary: y
        // comes before z, and z before ä, ö and ü. "apfel" falls below the bound and drops out.
        QCOMPARE(names(QStringLiteral("Name > ?"), QStringLiteral("Y"), QStringLiteral("Name")),
                 (QStringList{QStringLiteral("Zebra"), QStringLiteral("ÄRGER"),
                              QStringLiteral("öl"), QStringLiteral("Über")}));
        QCOMPARE(db.count(QStringLiteral("Sample"),
                          {QStringLiteral("Name IN (?, ?)"), {"ZEBRA", "Apfel"}}),
                 2);

        // A unique index refuses a name that differs only in letter case.
        IndexDef unique{QStringLiteral("ByName"), QStringLiteral("Name"), true, true};
        // The index can be made because the five names already differ when case is ignored. The
        // last two values of the definition are read back below as primary and required.
        db.createIndex(QStringLiteral("Sample"), unique);
        QCOMPARE(errorOf([&] {
                     db.insert(QStringLiteral("Sample"), {{"Name", "üBER"}, {"Memo", "m"}});
                 }),
                 err::DuplicateValue);
        QCOMPARE(errorOf([&] {
                     db.insert(QStringLiteral("Sample"), {{"Name", "APFEL"}, {"Memo", "m"}});
                 }),
                 err::DuplicateValue);
        // The definition must survive the round trip, so that a table can be described again from
        // the database alone.
        const QList<IndexDef> indexes = db.indexes(QStringLiteral("Sample"));
        QCOMPARE(indexes.size(), 1);
        QCOMPARE(indexes[0].name, QStringLiteral("ByName"));
        QCOMPARE(indexes[0].column, QStringLiteral("Name"));
        QVERIFY(indexes[0].primary && indexes[0].required);
        // An empty text means that no problem was found.
        QCOMPARE(db.integrityProblem(), QString());
    }

    // Statements stay prepared between reads: the same read started from
    // inside its own rows, and run again afterwards, answers whole each time.
    void aReadFromInsideTheSameReadIsWhole() {
        Database db = sample(QStringLiteral("nested.mdb"));
        for (const char* name : {"a", "b", "c"})
            db.insert(QStringLiteral("Sample"), {{"Name", name}, {"Memo", "m"}});
        // One Select serves both the outer and the inner read, so both ask for the same statement.
        // That is the case in which a shared cursor would be reset under the outer loop.
        const Select all{QStringLiteral("Sample"), {}, QStringLiteral("Name")};
        QStringList seen;
        db.forEachRow(all, [&](const Record& r) {
            // Each outer row starts the whole read again and appends its row count, so "a3" means
            // the inner read saw all three rows while the outer one stood on a.
            seen << r.text(QStringLiteral("Name")) + QString::number(db.select(all).size());
        });
        QCOMPARE(seen, (QStringList{"a3", "b3", "c3"}));
        QCOMPARE(db.select(all).size(), 3);
        // A statement kept from before the insert must still see the new row, so the count rises
        // from 3 to 4.
        db.insert(QStringLiteral("Sample"), {{"Name", "d"}, {"Memo", "m"}});
        QCOMPARE(db.select(all).size(), 4);
    }

    // The LIKE reads ASCII texts byte by byte and folds a text only from its
    // first character beyond ASCII: answers decided before that character,
    // and those after it, are both right.
    void likeIsRightBeforeAndAfterAnyCharacterBeyondAscii() {
        // The texts go into Memo because Name holds at most 10 characters, and "Kaffee GRÖSSE" has
        // 13.
        Database db = sample(QStringLiteral("like.mdb"));
        for (const char* name : {"Kaffee GRÖSSE", "kaffee plain", "ÜBER kaffee", "Kaff"})
            db.insert(QStringLiteral("Sample"), {{"Name", "n"}, {"Memo", QString::fromUtf8(name)}});
        const struct {
            const char* pattern;
            int rows;
        } cases[] = {
            {"kaffee%", 2},    // decided in the ASCII start
            {"kaffee g%", 1},  // likewise, the rest beyond ASCII
            {"kaffee x%", 0},  // refused before the character beyond ASCII
            {"%grösse", 1},    // needs the folded text
            {"%e grö_se", 1},  // a wildcard over folded text
            {"%kaffee", 1},    // after a character beyond ASCII
            {"%kaff%", 4},     // a star at each end
            {"%a%e%", 3},      // back-tracking
            {"kaff", 1},       // whole text, no star
            {"kaff_", 0},      // one more character than there is
            {"%%", 4},
        };
        // The pattern is passed on as the failure message, since the loop would not otherwise say
        // which case went wrong.
        for (const auto& c : cases)
            QVERIFY2(db.count(QStringLiteral("Sample"), {QStringLiteral("Memo LIKE ?"),
                                                         {QString::fromUtf8(c.pattern)}}) == c.rows,
                     c.pattern);
        // An escape character beyond ASCII.
        QCOMPARE(db.count(QStringLiteral("Sample"),
                          {QStringLiteral("Memo LIKE ? ESCAPE 'Ö'"), {QStringLiteral("kaffö%")}}),
                 0);
        // This pattern contains no escape character, so its % remains a wildcard. Three texts
        // begin with "kaff"; "ÜBER kaffee" has it further on and does not count.
        QCOMPARE(db.count(QStringLiteral("Sample"),
                          {QStringLiteral("Memo LIKE ? ESCAPE 'Ö'"), {QStringLiteral("kaff%")}}),
                 3);
    }

    // Equal and LIKE fold exactly as hvfold() folds, on both engines: the
    // characters where folding, lower case and a collation's "same letter"
    // part ways (ß is no "ss", the Kelvin sign is a k, final sigma is sigma).
    void lettersMatchExactlyWhenTheirFoldingsAreEqual() {
        Database db = sample(QStringLiteral("folding.mdb"));
        // Each text fits the 10 characters of Name and contains neither % nor _, so LIKE without
        // wildcards has to give the same answer as the equal sign.
        const QStringList texts{
            QStringLiteral("Straße"),  QStringLiteral("STRASSE"), QStringLiteral("\u212A"),
            QStringLiteral("k"),       QStringLiteral("\u017F"),  QStringLiteral("S"),
            QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφος"), QStringLiteral("σίσυφοσ"),
            QStringLiteral("\u01C5"),  QStringLiteral("\u01C6"),  QStringLiteral("e\u0301"),
            QStringLiteral("é"),       QStringLiteral("ﬀ"),       QStringLiteral("ff"),
            QStringLiteral("İ"),       QStringLiteral("i")};
        for (const QString& t : texts)
            db.insert(QStringLiteral("Sample"), {{"Name", t}, {"Memo", "m"}});
        for (const QString& t : texts) {
            // The expected matches come from foldCase() itself and not from a fixed list, so the
            // test demands agreement with that function. They are gathered in the order of the
            // inserts, which is also the order in which the rows are read.
            QStringList expected;
            for (const QString& other : texts)
                if (detail::foldCase(other) == detail::foldCase(t))
                    expected << other;
            for (const char* op : {"Name = ?", "Name LIKE ?"}) {
                QStringList found;
                for (const Record& r :
                     db.select({QStringLiteral("Sample"), {QString::fromLatin1(op), {t}}}))
                    found << r.text(QStringLiteral("Name"));
                QVERIFY2(found == expected, qPrintable(t + u' ' + QString::fromLatin1(op)));
            }
        }
    }

    // A server that goes away is a clear failure, never a wrong answer; a
    // password is never taken from the setting.
    void serverFailuresAreClear() {
        if (!test::onServerEngine())
            QSKIP("a server engine matter");
        Database db = sample(QStringLiteral("lost.mdb"));
        // The server's path is a URI with the host among its parameters; 5 is the length of
        // "host=". Where no & follows, left(-1) returns the whole rest, so the host may also be
        // the last parameter.
        QString host = db.path().mid(db.path().indexOf(QStringLiteral("host=")) + 5);
        // setHostName() takes the plain text, so the percent encoding of the URI is undone first.
        host = QUrl::fromPercentEncoding(host.left(host.indexOf(u'&')).toUtf8());
        {
            // The inner block matters: the query and the connection object must be gone before
            // removeDatabase(), or Qt warns that the connection is still in use.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "admin");
            admin.setHostName(host);
            admin.setUserName(QStringLiteral("helvara"));
            // Connects to another database than the one under test. The statement below ends each
            // session on the test's database, and would end its own as well if it ran there.
            admin.setDatabaseName(QStringLiteral("postgres"));
            QVERIFY(admin.open());
            QSqlQuery q(admin);
            // The path part of the URI is a slash and the database name, hence mid(1).
            QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                          "pg_stat_activity WHERE datname = '%1'")
                               .arg(QUrl(db.path()).path().mid(1))));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        // The handle still believes it is connected, so the first statement sent after the cut has
        // to turn the loss into an error rather than into a count of 0.
        QCOMPARE(errorOf([&] { db.count(QStringLiteral("Sample")); }), err::NetworkError);
        try {
            // A URI that carries a password must be refused before it is used, and the message
            // must not repeat the password, since messages get shown and logged.
            Database::open(QStringLiteral("postgresql://helvara:secret@/x?host=") + host);
            QFAIL("took a password from the setting");
        } catch (const Error& e) {
            QVERIFY(!e.message().contains(QStringLiteral("secret")));
        }
    }

    void tableOrderIsTheOrderRowsWereAdded() {
        Database db = Database::create(file(QStringLiteral("order.mdb")));
        // The table has no counter and no index, so nothing but the order of the rows themselves
        // can give the order asked for.
        db.createTable(
            {QStringLiteral("Plain"), {col(QStringLiteral("Name"), ColumnType::Text, 50)}});
        QStringList expected;
        db.transaction([&] {
            for (int i = 0; i < 300; ++i) {
                // 7919 shares no factor with 300, so i * 7919 % 300 gives each number from 0 to
                // 299 once, in scattered order: 0, 119, 238, 57 and so on. Sorting by name would
                // therefore not pass for table order.
                const QString name =
                    QStringLiteral("%1-%2").arg((i * 7919) % 300).arg(QString(200, 'x'));
                db.insert(QStringLiteral("Plain"), {{"Name", name.left(50)}});
                expected << name.left(50);
            }
        });
        // Rowids count from 1, so the entry at index i has rowid i + 1 and every third row goes:
        // 100 of 300. The condition also runs on the server, so a rowid must be readable there
        // too.
        db.remove(QStringLiteral("Plain"), {QStringLiteral("rowid % 3 = 0"), {}});
        // Goes from the end to the start, because removeAt() moves later entries down and would
        // spoil the indexes still to come.
        for (int i = 299; i >= 0; --i)
            if ((i + 1) % 3 == 0)
                expected.removeAt(i);
        // The deletions have left gaps. A new row must still come last and not fill one of them.
        db.insert(QStringLiteral("Plain"), {{"Name", "last"}});
        expected << QStringLiteral("last");
        auto order = [&] {
            QStringList out;
            for (const Record& r : db.select({QStringLiteral("Plain")}))
                out << r.text(QStringLiteral("Name"));
            return out;
        };
        QCOMPARE(order(), expected);
        // Compacting rewrites the storage, which is where rows could be renumbered or moved, so
        // the order is checked on both sides of it.
        db.compactInPlace();
        QCOMPARE(order(), expected);
        // The second connection is opened before the first is closed, then adds a row of its own;
        // the order must hold across connections too.
        Database again = Database::open(db.path());
        db.close();
        again.insert(QStringLiteral("Plain"), {{"Name", "after"}});
        expected << QStringLiteral("after");
        // order() refers to db, so giving db the new handle makes it read through the connection
        // that is still open.
        db = again;
        QCOMPARE(order(), expected);
    }

    void counterTakesExplicitNumbersAndCountsOn() {
        Database db = sample(QStringLiteral("counter.mdb"));
        // insert() returns the number the counter gave the row, and counting starts at 1.
        QCOMPARE(db.insert(QStringLiteral("Sample"), {{"Name", "a"}, {"Memo", "m"}}), 1);
        QCOMPARE(db.insert(QStringLiteral("Sample"), {{"ID", 500}, {"Name", "b"}, {"Memo", "m"}}),
                 500);
        // An explicit 500 moves the counter along, so the next row is 501, not 2.
        QCOMPARE(db.insert(QStringLiteral("Sample"), {{"Name", "c"}, {"Memo", "m"}}), 501);
        db.remove(QStringLiteral("Sample"), {QStringLiteral("ID = ?"), {501}});
        // Row 501 has been deleted, yet its number stays used up: a reference kept elsewhere must
        // not come to point at a new row.
        QCOMPARE(db.insert(QStringLiteral("Sample"), {{"Name", "d"}, {"Memo", "m"}}),
                 502);  // never reused
        QCOMPARE(
            errorOf([&] {
                db.insert(QStringLiteral("Sample"), {{"ID", 500}, {"Name", "e"}, {"Memo", "m"}});
            }),
            err::DuplicateValue);
        QCOMPARE(db.first({QStringLiteral("Sample"),
                           {QStringLiteral("ID = ?"), {500}}})[QStringLiteral("ID")],
                 QVariant(500));
    }

    void datesHoldDateAndTime() {
        Database db = sample(QStringLiteral("dates.mdb"));
        struct Case {
            QVariant in;
            QDateTime out;
        };
        const QDateTime full(QDate(2026, 12, 16), QTime(14, 30, 5));
        // A date alone gets midnight, and a time alone gets the day zeroDate(). Texts are taken
        // with a space or a T between the parts, and a time may leave out its seconds.
        const QList<Case> cases = {
            {full, full},
            {QDate(2026, 1, 2), QDateTime(QDate(2026, 1, 2), QTime(0, 0))},
            {QTime(9, 15), QDateTime(Database::zeroDate(), QTime(9, 15))},
            {QStringLiteral("2026-03-04 05:06:07"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
            {QStringLiteral("2026-03-04T05:06:07"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
            {QStringLiteral("17:45"), QDateTime(Database::zeroDate(), QTime(17, 45))},
            {QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
             QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        };
        for (const Case& c : cases) {
            // An empty condition removes every row, so first() below can only find the row of this
            // case.
            db.remove(QStringLiteral("Sample"), {});
            db.insert(QStringLiteral("Sample"), {{"Name", "d"}, {"Memo", "m"}, {"When", c.in}});
            const QVariant stored = db.first({QStringLiteral("Sample")})[QStringLiteral("When")];
            // Whatever was put in, a date column gives back a QDateTime, so callers need to handle
            // just one type.
            QCOMPARE(stored.typeId(), QMetaType::QDateTime);
            QCOMPARE(Database::toDateTime(stored), c.out);
        }
        // Dates compare as dates in conditions.
        db.remove(QStringLiteral("Sample"), {});
        for (int day = 1; day <= 5; ++day)
            db.insert(QStringLiteral("Sample"),
                      {{"Name", "d"}, {"Memo", "m"}, {"When", QDate(2026, 2, day)}});
        // BETWEEN includes both ends, so the days 2, 3 and 4 count. One bound is a QDate and the
        // other a QDateTime, so both must be bound in the form in which dates are stored. The
        // quotes are needed because WHEN is an SQL keyword.
        QCOMPARE(db.count(QStringLiteral("Sample"),
                          {QStringLiteral("\"When\" BETWEEN ? AND ?"),
                           {QDate(2026, 2, 2), QDateTime(QDate(2026, 2, 4), QTime(0, 0))}}),
                 3);
    }

    // A long list's cells read by place, as they are stored: numbers, flags,
    // texts exactly (letter case counts), Null, and dates as day and time.
    void rowCellsReadByPlace() {
        Database db = sample(QStringLiteral("cells.mdb"));
        db.insert(QStringLiteral("Sample"),
                  {{"Name", QStringLiteral("Über")},
                   {"Note", "n"},
                   {"Big", 2147483647},
                   {"When", QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5))},
                   {"Done", true},
                   {"Memo", "m"}});
        db.insert(
            QStringLiteral("Sample"),
            {{"Name", QStringLiteral("über")}, {"Big", -5}, {"When", QTime(9, 15)}, {"Memo", "m"}});
        // Holds copies of the cells so that they can be checked after the read has ended. The
        // field exact says whether the name's bytes are those of "Über".
        struct Row {
            qint64 id, big;
            bool done, noteNull, exact;
            QString name, note;
            QDate day;
            QTime time;
        };
        QList<Row> rows;
        const QByteArray upper = QStringLiteral("Über").toUtf8();
        // The condition ignores letter case, so it finds both rows. The cells must still give each
        // name as it was stored, which exact then tells apart.
        db.forEachRowCells({QStringLiteral("Sample"),
                            {QStringLiteral("Name = ?"), {QStringLiteral("ÜBER")}},
                            {},
                            {"ID", "Name", "Note", "Big", "When", "Done"}},
                           [&](const RowCells& c) {
                               // Cells are addressed by their place in the column list above, not
                               // in the table: 0 is ID, 1 Name, 2 Note, 3 Big, 4 When and 5 Done.
                               // Changing that list means changing these numbers.
                               const auto [day, time] = c.dayAndTime(4);
                               rows << Row{c.number(0),
                                           c.number(3),
                                           c.number(5) != 0,
                                           c.isNull(2),
                                           c.utf8(1) == upper,
                                           c.text(1),
                                           c.text(2),
                                           day,
                                           time};
                           });
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, 1);
        QCOMPARE(rows[0].big, 2147483647);
        QVERIFY(rows[0].done && !rows[0].noteNull && rows[0].exact);
        QCOMPARE(rows[0].name, QStringLiteral("Über"));
        QCOMPARE(rows[0].note, QStringLiteral("n"));
        QCOMPARE(rows[0].day, QDate(2026, 12, 16));
        QCOMPARE(rows[0].time, QTime(14, 30, 5));
        QCOMPARE(rows[1].big, -5);
        // The second row left out Done and Note: the flag reads as false, while Note is Null and
        // its text is empty.
        QVERIFY(!rows[1].done && rows[1].noteNull && !rows[1].exact);
        QVERIFY(rows[1].note.isEmpty());
        // A time stored without a day comes back with the zero date, the same rule as for whole
        // records in datesHoldDateAndTime().
        QCOMPARE(rows[1].day, Database::zeroDate());
        QCOMPARE(rows[1].time, QTime(9, 15));

        // A Null date reads as no day and no time.
        db.update(QStringLiteral("Sample"), {}, {{"When", QVariant()}});
        db.forEachRowCells({QStringLiteral("Sample"), {}, {}, {"When"}}, [&](const RowCells& c) {
            QVERIFY(c.isNull(0));
            QCOMPARE(c.dayAndTime(0), std::make_pair(QDate(), QTime()));
        });
    }

    // Long lists of numbers in table order, on this connection and on one of
    // the read's own.
    void numberListsInTableOrder() {
        Database db = sample(QStringLiteral("numbers.mdb"));
        db.transaction([&] {
            // 7919 shares no factor with 2000, so the explicit IDs are 1 to 2000, each used once
            // but inserted out of sequence.
            for (int i = 0; i < 2000; ++i)
                db.insert(QStringLiteral("Sample"),
                          {{"ID", (i * 7919) % 2000 + 1}, {"Name", "n"}, {"Memo", "m"}});
        });
        // An ordinary select without an order serves as the yardstick for the two faster ways
        // below.
        QList<qint64> added;
        for (const Record& r : db.select({QStringLiteral("Sample"), {}, {}, {"ID"}}))
            added << r.value(QStringLiteral("ID")).toLongLong();
        const Select ids{QStringLiteral("Sample"), {}, {}, {QStringLiteral("ID")}};
        QCOMPARE(db.numbers(ids), added);
        // The query object carries what the read needs, so this static call gets no database
        // handle. The inserts are committed by now; another connection would not see them earlier.
        QCOMPARE(Database::numbers(db.numbersQuery(ids)), added);
    }

    // Placing by rowid gives what sorting gives, for lists close together,
    // spread out, at the ends of the range and with a rowid twice.
    void numbersPlacedInRowidOrder() {
        using Rows = std::vector<std::pair<qint64, qint64>>;
        Rows dense, gaps, spread, ends, twice;
        // The same scattered sequence makes three shapes: dense fills 1 to 3000 without gaps, gaps
        // runs from 5 to 9002 in steps of 3, and spread reaches almost 3 billion with the same
        // 3000 rows.
        for (qint64 i = 0; i < 3000; ++i) {
            dense.emplace_back((i * 7919) % 3000 + 1, i);
            gaps.emplace_back(((i * 7919) % 3000) * 3 + 5, -i);
            spread.emplace_back(((i * 7919) % 3000) * 1000003, i);
        }
        // The distance between these two ends does not fit into 64 signed bits, so a method that
        // works out the range of the rowids must cope with that.
        ends = {{std::numeric_limits<qint64>::max(), 1},
                {std::numeric_limits<qint64>::min(), 2},
                {0, 3}};
        // Rowid 5 occurs twice, with the numbers 1 and 3. In rowid order the numbers are 2, 4, 1,
        // 3: equal rowids keep the order in which they came.
        twice = {{5, 1}, {3, 2}, {5, 3}, {4, 4}};
        // The empty list and the list of one row come first, as the cases without any range to
        // spread over. Each list is copied, so the originals stay as built.
        for (Rows rows : {Rows{}, Rows{{9, 9}}, dense, gaps, spread, ends, twice}) {
            Rows expected = rows;
            // A stable sort is needed for the expected result, because a plain one could swap the
            // two rows that share a rowid.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QList<qint64> numbers;
            for (const auto& r : expected)
                numbers << r.second;
            // The rowids alone (the number is the rowid) come back the same way.
            std::vector<qint64> rowids;
            QList<qint64> sorted;
            for (const auto& r : rows)
                rowids.push_back(r.first);
            for (const auto& r : expected)
                sorted << r.first;
            QCOMPARE(detail::inRowidOrder(rows), numbers);
            QCOMPARE(detail::inRowidOrder(rowids), sorted);
        }
    }

    // Stored date texts read by hand give exactly what the general parser
    // gives, odd shapes, impossible days and a clock change's gap included.
    void storedDatesReadAsTheGeneralParserReadsThem() {
        // The old value is kept because the environment belongs to the whole process and later
        // tests would otherwise run in the wrong zone.
        const QByteArray zone = qgetenv("TZ");
        // Berlin has both kinds of clock change among the texts: 02:30 on 28 March 2021 does not
        // exist, and 02:30 on 31 October 2021 occurs twice. tzset() makes the C library take up
        // the new zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const char* texts[] = {"2026-12-16 14:30:05",
                               "1899-12-30 00:00:00",
                               "0001-01-01 00:00:00",
                               "2021-03-28 02:30:00",
                               "2021-10-31 02:30:00",
                               "2020-02-29 23:59:59",
                               "2019-02-29 10:00:00",
                               "2019-13-01 10:00:00",
                               "2019-01-01 24:00:00",
                               "2019-01-01 10:60:00",
                               "2019-01-01 10:00:60",
                               "2019-1-01 10:00:00",
                               "2019-01-01T10:00:00",
                               "2019-01-01 10:00",
                               "201a-01-01 10:00:00",
                               "0000-01-01 00:00:00",
                               "",
                               "9999-12-31 23:59:59"};
        for (const char* t : texts) {
            const QString text = QString::fromLatin1(t);
            const QDateTime general =
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QDateTime read = Database::toDateTime(text);
            // Both must agree on whether the text is a date at all; the values are compared only
            // when it is.
            QVERIFY2(read.isValid() == general.isValid() && (!read.isValid() || read == general),
                     t);
        }
        // qgetenv() gives a null array for a variable that is not set, and that state is restored
        // by removing it, not by setting it empty.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    }

    void columnAttributesTellTheKinds() {
        Database db = sample(QStringLiteral("attrs.mdb"));
        // The counter reports 49 and the other whole numbers 33, so the counter flag adds 16. The
        // lower-case "small" shows that column names are found whatever their case.
        QCOMPARE(db.columnAttributes(QStringLiteral("Sample"), QStringLiteral("ID")), 49);
        QCOMPARE(db.columnAttributes(QStringLiteral("Sample"), QStringLiteral("Big")), 33);
        QCOMPARE(db.columnAttributes(QStringLiteral("Sample"), QStringLiteral("small")), 33);
        QCOMPARE(db.columnAttributes(QStringLiteral("Sample"), QStringLiteral("Name")),
                 attr::Updatable);
        const QList<ColumnDef> cols = db.columns(QStringLiteral("Sample"));
        // The table is built afresh from its definition and compared column by column, so types,
        // sizes and order must all survive being stored and read back.
        const TableDef sample = sampleTable();
        QCOMPARE(cols.size(), sample.columns.size());
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnDef& want = sample.columns[i];
            QCOMPARE(cols[i].name, want.name);
            QCOMPARE(cols[i].type, want.type);
            QCOMPARE(cols[i].size, want.size);
            QCOMPARE(cols[i].counter, want.counter);
            // Whether empty text is allowed has a meaning for the two text kinds only, so the
            // other types are left out of the comparison.
            if (want.type == ColumnType::Text || want.type == ColumnType::Memo)
                QCOMPARE(cols[i].allowZeroLength, want.allowZeroLength);
        }

        // Files of the old version, as another program wrote them.
        FILES_ONLY();
        writeForeignFile(
            file(QStringLiteral("calls810.mdb")),
            "CREATE TABLE Call (RecNum INTEGER PRIMARY KEY AUTOINCREMENT, Caller TEXT)");
        writeForeignFile(file(QStringLiteral("kb810.mdb")),
                         "CREATE TABLE Call (RecNum INTEGER, Caller TEXT)");
        // The two files differ in how RecNum is declared: as an auto-incrementing primary key it
        // must be recognised as a counter, 49, and as a plain INTEGER it is an ordinary number,
        // 33.
        QCOMPARE(Database::open(file(QStringLiteral("calls810.mdb")))
                     .columnAttributes(QStringLiteral("Call"), QStringLiteral("RecNum")),
                 49);
        QCOMPARE(Database::open(file(QStringLiteral("kb810.mdb")))
                     .columnAttributes(QStringLiteral("Call"), QStringLiteral("RecNum")),
                 33);
    }

    // A reader left active would keep another workstation from committing.
    void noReaderIsLeftActive() {
        Database a = sample(QStringLiteral("readers.mdb"));
        for (int i = 0; i < 20; ++i)
            a.insert(QStringLiteral("Sample"), {{"Name", "r"}, {"Memo", "m"}});
        Database b = Database::open(a.path());
        // With no waiting time a lock left by a makes b fail at once, instead of being hidden by a
        // wait.
        b.setLockTimeout(0);
        // Stops after 3 of 20 rows, so the statement does not reach its own end and must be
        // released explicitly.
        a.select({QStringLiteral("Sample"), {}, {}, {}, 3});
        a.first({QStringLiteral("Sample")});
        a.count(QStringLiteral("Sample"));
        // Finds no row and throws. The error number does not matter here, only that the way out
        // through an exception also releases the reader; the refused insert after it tests the
        // same for a write.
        errorOf([&] {
            a.first({QStringLiteral("Sample"), {QStringLiteral("Name = ?"), {"none"}}});
        });
        errorOf([&] { a.insert(QStringLiteral("Sample"), {{"Name", ""}}); });
        b.insert(QStringLiteral("Sample"), {{"Name", "w"}, {"Memo", "m"}});
        // Compacting asks for more than a plain write, as SQLite needs the file to itself for it.
        b.compactInPlace();
        // The 20 rows and the one added by b, read through a after b has rewritten the file.
        QCOMPARE(a.count(QStringLiteral("Sample")), 21);
    }

    void aWriterThatMeetsALockWaitsThenFails() {
        Database a = sample(QStringLiteral("lock.mdb"));
        Database b = Database::open(a.path());
        // Milliseconds that b waits for a lock before it gives up.
        b.setLockTimeout(200);
        QElapsedTimer t;
        int error = 0;
        a.transaction([&] {
            a.insert(QStringLiteral("Sample"), {{"Name", "a"}, {"Memo", "m"}});
            // The insert before this has taken the write lock, so the clock measures just the time
            // b spends waiting. Both handles run on this thread, so a cannot commit meanwhile and
            // the wait can end only by running out.
            t.start();
            error = errorOf([&] {
                b.insert(QStringLiteral("Sample"), {{"Name", "b"}, {"Memo", "m"}});
            });
        });
        QCOMPARE(error, err::Locked);
        // The bound lies a little below the 200 set above, to leave room for coarse timers. It
        // proves that b waited instead of failing at once.
        QVERIFY(t.elapsed() >= 150);
        // The lock is gone with the transaction, and the handle that failed must be usable again
        // without being reopened.
        b.insert(QStringLiteral("Sample"), {{"Name", "b"}, {"Memo", "m"}});
        QCOMPARE(b.count(QStringLiteral("Sample")), 2);
    }

    // Two workstations, two processes: an open write of the other holds this
    // one off until it ends, and writers at once lose nothing, each row
    // numbered once.
    void twoWorkstationsShareOneDatabase() {
        Database db = Database::create(file(QStringLiteral("shared.mdb")));
        // Takes the table from the program's own layout, so RecordID and the rules are those used
        // for call databases.
        for (const LayoutTable& t : callDatabaseLayout())
            if (t.table.name == u"NatureLevel1")
                db.createTable(t.table);
        test::Peer holder({QStringLiteral("lock"), db.path()});
        // The insert below is tried only after the other process has reported that it is ready;
        // without this the two would race and the insert might get through.
        QVERIFY(holder.waitFor("ready").contains("ready"));
        db.setLockTimeout(200);
        QCOMPARE(errorOf([&] {
                     db.insert(QStringLiteral("NatureLevel1"), {{"Nature", "held"}});
                 }),
                 err::Locked);
        // Lets the other process end its write. Waiting for it to finish makes sure its lock is
        // gone before the second part begins.
        holder.send("go");
        QVERIFY(holder.finishedWell());
        // From here on both sides write at the same time and must take turns, so the waiting time
        // has to outlast the other's writes.
        db.setLockTimeout(10000);
        test::Peer writer(
            {QStringLiteral("insert"), db.path(), QStringLiteral("150"), QStringLiteral("peer")});
        for (int i = 0; i < 150; ++i)
            db.insert(QStringLiteral("NatureLevel1"),
                      {{"Nature", QStringLiteral("here-%1").arg(i)}});
        QVERIFY(writer.finishedWell());
        QSet<qint64> numbers;
        for (const Record& r : db.select({QStringLiteral("NatureLevel1")}))
            numbers.insert(r.value(QStringLiteral("RecordID")).toLongLong());
        // 150 rows from here, 150 from the writer and one from the lock holder, while the row
        // "held" was refused. A set drops repeated values, so 301 also proves that no number was
        // given twice.
        QCOMPARE(numbers.size(), 301);
        QCOMPARE(
            db.count(QStringLiteral("NatureLevel1"), {QStringLiteral("Nature LIKE ?"), {"PEER-%"}}),
            150);
    }

    // A refused write that the caller catches leaves the rest of its
    // transaction going, on the server as on the files.
    void aCaughtRefusalKeepsTheTransaction() {
        Database db = sample(QStringLiteral("caught.mdb"));
        db.transaction([&] {
            db.insert(QStringLiteral("Sample"), {{"Name", "a"}, {"Memo", "m"}});
            // PostgreSQL rejects every further statement of a transaction after an error unless it
            // goes back to a savepoint. A refusal must therefore not leave the transaction in that
            // state, or the insert of b would fail.
            QCOMPARE(errorOf([&] {
                         db.insert(QStringLiteral("Sample"), {{"Name", ""}, {"Memo", "m"}});
                     }),
                     err::ZeroLengthNotAllowed);
            QCOMPARE(errorOf([&] { db.insert(QStringLiteral("Sample"), {}); }),
                     err::NullNotAllowed);
            db.insert(QStringLiteral("Sample"), {{"Name", "b"}, {"Memo", "m"}});
        });
        QCOMPARE(db.count(QStringLiteral("Sample")), 2);
    }

    void transactionRollsBackWhenItFails() {
        Database db = sample(QStringLiteral("tx.mdb"));
        // The error must leave transaction() with its own number, and the valid first insert must
        // be undone along with the refused second one.
        QCOMPARE(errorOf([&] {
                     db.transaction([&] {
                         db.insert(QStringLiteral("Sample"), {{"Name", "a"}, {"Memo", "m"}});
                         db.insert(QStringLiteral("Sample"), {{"Name", ""}, {"Memo", "m"}});
                     });
                 }),
                 err::ZeroLengthNotAllowed);
        QCOMPARE(db.count(QStringLiteral("Sample")), 0);
        // Also shows that an update which finds no row is no error: it returns 0.
        QCOMPARE(db.update(QStringLiteral("Sample"), {QStringLiteral("Name = ?"), {"a"}},
                           {{"Note", "x"}}),
                 0);
    }

    // The escalation columns hold dates as typed texts; the lists compare
    // them as days through textdate(), which must read them alike on both
    // engines.
    void textDatesCompareAsDays() {
        Database db = Database::create(file(QStringLiteral("textdates.mdb")));
        db.createTable({QStringLiteral("Esc"),
                        {counter(QStringLiteral("ID")),
                         col(QStringLiteral("EscalationDate"), ColumnType::Text, 40)}});
        const QDate jan5(1999, 1, 5), sep5(1999, 9, 5);
        // Each text is paired with the day it means, and an empty QDate marks a text that must not
        // be read as a day. Two-digit years split at 30: 29 is 2029 and 30 is 1930.
        const QList<std::pair<QString, QDate>> cases{
            {QStringLiteral("Jan 5, 1999"), jan5},
            {QStringLiteral("JANUARY 5, 1999 3:07 PM"), jan5},
            {QStringLiteral("jan. 5, 1999 11:59:59 pm"), jan5},
            {QStringLiteral("12:30 AM Jan 5, 1999"), jan5},
            {QStringLiteral("5-Jan-99"), jan5},
            {QStringLiteral("1999 Jan 5"), jan5},
            {QStringLiteral("1999-01-05 23:00"), jan5},
            {QStringLiteral("  5 jan 1999  "), jan5},
            {QStringLiteral("Sept 5, 1999"), sep5},
            {QStringLiteral("5 Sep 99 3 p"), sep5},
            {QStringLiteral("Jan 5, 29"), QDate(2029, 1, 5)},
            {QStringLiteral("Jan 5, 30"), QDate(1930, 1, 5)},
            {QStringLiteral("Dec 31, 1998 11 PM"), QDate(1998, 12, 31)},
            {QStringLiteral("Feb 29, 2000"), QDate(2000, 2, 29)},
            {QStringLiteral("Feb 29, 1999"), {}},
            {QStringLiteral("Ju 5, 1999"), {}},  // too short to tell June from July
            {QStringLiteral("Jan 5, 1999 13:07 PM"), {}},
            {QStringLiteral("Jan 5, 99 3:60"), {}},
            {QStringLiteral("3:07 PM"), {}},  // a time alone is no day
            {QStringLiteral("Jan 5, 1999 and more words"), {}},
            {QStringLiteral("call back"), {}},
        };
        // The numeric order is the locale's, on both engines.
        const QString numeric = QStringLiteral("5/1/1999");
        // Depending on the locale this is 5 January or 1 May, so the expected day comes from
        // parseDateTime() and the database is then held to the same reading.
        const auto parsed = parseDateTime(numeric);
        QVERIFY(parsed && parsed->date);
        QList<std::pair<QString, QDate>> rows = cases;
        rows.append({numeric, *parsed->date});
        QHash<qint64, QDate> dayOf;
        for (const auto& [text, day] : rows) {
            // The parser is checked against the table before the text is stored, so a later
            // mismatch points to the database's textdate() and not to the expected days.
            QCOMPARE(parseDateTime(text) && parseDateTime(text)->date ? *parseDateTime(text)->date
                                                                      : QDate(),
                     day);
            // insert() returns the row's ID, which links each stored text to its day for the
            // comparisons below.
            dayOf.insert(db.insert(QStringLiteral("Esc"), {{"EscalationDate", text}}), day);
        }
        // The same comparisons in plain C++, so the expected rows are worked out without any SQL.
        const QList<std::pair<Compare, std::function<bool(QDate, QDate)>>> ops{
            {Compare::Equal, [](QDate d, QDate p) { return d == p; }},
            {Compare::Less, [](QDate d, QDate p) { return d < p; }},
            {Compare::Greater, [](QDate d, QDate p) { return d > p; }},
            {Compare::NotEqual, [](QDate d, QDate p) { return d != p; }},
        };
        for (const QDate& pivot : {jan5, sep5, *parsed->date})
            for (const auto& [op, holds] : ops) {
                QList<qint64> want;
                // A text that is no day matches nothing, not even NotEqual: "call back" is not
                // counted as a day other than 5 January.
                for (auto it = dayOf.cbegin(); it != dayOf.cend(); ++it)
                    if (it->isValid() && holds(*it, pivot))
                        want << it.key();
                // QHash has no fixed order, while the numbers come in table order, which is rising
                // ID here because the rows were inserted one after another.
                std::sort(want.begin(), want.end());
                Select q{QStringLiteral("Esc"),
                         textDayCondition(QStringLiteral("EscalationDate"), op, pivot)};
                q.columns = {QStringLiteral("ID")};
                QCOMPARE(db.numbers(q), want);
            }
    }

    // A narrow range of an index is read through it and then sorted into
    // table order: the first page costs the whole list. Table order alone
    // is read as it comes.
    void sortsBeforeFirstRowFollowsThePlan() {
        Database db = sample(QStringLiteral("plan.mdb"));
        db.createIndex(QStringLiteral("Sample"),
                       {QStringLiteral("ByName"), QStringLiteral("Name"), false, false});
        db.transaction([&] {
            // Enough rows to make the index worth using; a planner may prefer to read a very small
            // table whole.
            for (int i = 0; i < 3000; ++i)
                db.insert(QStringLiteral("Sample"),
                          {{"Name", QStringLiteral("n%1").arg(i)}, {"Memo", "m"}});
        });
        // Compared as text, the range takes in "n1000" and nothing else of n0 to n2999, so the
        // index leads to a single row.
        const Where narrow{QStringLiteral("Name >= ? AND Name < ?"),
                           {QStringLiteral("n1000"), QStringLiteral("n1001")}};
        // The last value is the page size. Rows found through the index arrive in name order, and
        // table order has to be made by sorting them first.
        QVERIFY(db.sortsBeforeFirstRow({QStringLiteral("Sample"), narrow, {}, {"ID"}, 50}));
        QVERIFY(!db.sortsBeforeFirstRow({QStringLiteral("Sample"), {}, {}, {"ID"}, 50}));
    }

    void maintenanceKeepsTheRows() {
        Database db = sample(QStringLiteral("maint.mdb"));
        for (int i = 0; i < 50; ++i)
            db.insert(QStringLiteral("Sample"), {{"Name", QString::number(i)}, {"Memo", "m"}});
        // The IDs are 1 to 50, so this leaves 40 rows and unused space for the maintenance to deal
        // with.
        db.remove(QStringLiteral("Sample"), {QStringLiteral("ID <= ?"), {10}});
        if (test::onServerEngine()) {
            db.rebuildIndexes();
            db.compactInPlace();
            QCOMPARE(db.count(QStringLiteral("Sample")), 40);
            // Compacting must keep the counter: the next number is 51, not one worked out from the
            // 40 rows left or taken from the gap.
            QCOMPARE(db.insert(QStringLiteral("Sample"), {{"Name", "n"}, {"Memo", "m"}}), 51);
            return;  // its copy is an archive, not a database (test_server_maintenance)
        }
        const QString copy = file(QStringLiteral("copy.mdb"));
        db.copyTo(copy);
        // The copy exists by now, and copyTo() must refuse to overwrite it just as create()
        // refuses an existing file.
        QCOMPARE(errorOf([&] { db.copyTo(copy); }), err::DatabaseExists);
        db.rebuildIndexes();
        db.compactInPlace();
        QCOMPARE(db.integrityProblem(), QString());
        QCOMPARE(db.count(QStringLiteral("Sample")), 40);
        Database c = Database::open(copy);
        QCOMPARE(c.count(QStringLiteral("Sample")), 40);
        // The counter's position travels with the copy as well, so both databases go on from 51
        // independently.
        QCOMPARE(c.insert(QStringLiteral("Sample"), {{"Name", "n"}, {"Memo", "m"}}), 51);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
