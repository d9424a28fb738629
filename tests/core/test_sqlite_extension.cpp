// The loadable extension lets another SQLite program check, compact and write a
// call database, and the program reads the result with the same answers.
#include <sqlite3.h>
#include <QtTest>

#include "TestEnv.h"
#include "TestPrograms.h"
#include "app/DatabaseJobs.h"
#include "base/Error.h"
#include "data/Database.h"

using namespace hv;

namespace {

// A connection as another tool makes it: the engine alone, plus what it loads.
struct ForeignConnection {
    // Owned by this struct. The test may close it early and set it to null, since sqlite3_close
    // does nothing with a null handle.
    sqlite3* db = nullptr;
    explicit ForeignConnection(const QString& path) {
        // There is no create flag, so the file has to exist already.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~ForeignConnection() { sqlite3_close(db); }
    bool load(QString* error) {
        // Allows the C call below and leaves the SQL function load_extension() as it was.
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* message = nullptr;
        const int rc = sqlite3_load_extension(db, hv::test::sqliteExtension().toUtf8().constData(),
                                              nullptr, &message);
        *error = QString::fromUtf8(message ? message : "");
        // The engine allocated the message, so its own function frees it, after the copy above.
        // Null is fine here.
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }
    // Every value of the first column, or the engine's message as the only row.
    QStringList column(const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        // A failed prepare leaves st null, so there is nothing to finalize on this way out.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
        // Lives on after the loop, where it tells a normal end from a failure.
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // An error part way through replaces the rows read so far, so a partial answer cannot pass
        // for a full one.
        if (rc != SQLITE_DONE)
            out = {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
        sqlite3_finalize(st);
        return out;
    }
    // Extended result codes are off by default, so a broken unique index comes back as plain
    // SQLITE_CONSTRAINT.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

QStringList userNames(const Database& db, const Where& where, const QString& orderBy = {}) {
    QStringList names;
    for (const Record& r : db.select({"Users", where, orderBy, {"UserName"}}))
        names << r.value("UserName").toString();
    return names;
}

}  // namespace

class TestSqliteExtension : public QObject {
    Q_OBJECT

private slots:
    // The program makes and closes the file, the tool writes to it and closes, and the program
    // opens it again. What each side wrote is then looked up, sorted and checked for duplicates by
    // the other.
    void otherToolWritesWhatTheProgramReads() {
        test::TestEnv env;
        const QString path = env.path("calls.mdb");
        QCOMPARE(createHelvara9Table(*env.ctx, path, {}, false), CreationResult::Created);
        {
            Database db = Database::open(path);
            for (const char* name : {"zoë", "Ärger", "adam"})
                db.insert("Users",
                          {{"UserName", QString::fromUtf8(name)}, {"Full Name", "A. User"}});
        }

        ForeignConnection tool(path);
        // Without the extension the engine cannot even check the file.
        QVERIFY(tool.column("PRAGMA integrity_check")
                    .value(0)
                    .contains("no such collation sequence: HVNOCASE"));
        QString error;
        QVERIFY2(tool.load(&error), qPrintable(error));

        QCOMPARE(tool.column("PRAGMA integrity_check"), QStringList{"ok"});
        // The engine's own NOCASE and LIKE fold ASCII letters only, so matching Ë with ë, and Ä
        // with ä below, depends on what the extension brings.
        QCOMPARE(tool.column("SELECT UserName FROM Users WHERE UserName = 'ZOË'"),
                 QStringList{"zoë"});
        QCOMPARE(tool.column("SELECT UserName FROM Users WHERE UserName LIKE 'är%'"),
                 QStringList{"Ärger"});
        // The ! makes the % after it literal, so ä%b matches and äxb does not. column returns only
        // the first value of a row, so the next statement asks for the second on its own.
        QCOMPARE(tool.column("SELECT 'ä%b' LIKE 'Ä!%B' ESCAPE '!', 'äxb' LIKE 'Ä!%B' ESCAPE '!'"),
                 QStringList{"1"});
        QCOMPARE(tool.column("SELECT 'äxb' LIKE 'Ä!%B' ESCAPE '!'"), QStringList{"0"});
        // The unique user-name index ignores the case of non-ASCII letters too.
        QCOMPARE(tool.exec("INSERT INTO Users (UserName, \"Full Name\") VALUES ('ÄRGER', 'x')"),
                 SQLITE_CONSTRAINT);
        QCOMPARE(tool.exec("INSERT INTO Users (UserName, \"Full Name\") "
                           "VALUES ('über', 'x'), ('Øster', 'x'), ('Bea', 'x')"),
                 SQLITE_OK);
        // VACUUM rebuilds the file, and the check after it has to find the indexes in order under
        // the loaded collation.
        QCOMPARE(tool.exec("VACUUM"), SQLITE_OK);
        QCOMPARE(tool.column("PRAGMA integrity_check"), QStringList{"ok"});
        const QStringList toolOrder = tool.column("SELECT UserName FROM Users ORDER BY UserName");
        // Case is ignored, so adam comes before Bea, which byte order would reverse; ä, ø and ü
        // follow z, as their code points do.
        QCOMPARE(toolOrder, (QStringList{"adam", "Bea", "zoë", "Ärger", "Øster", "über"}));
        // Closed before the program opens the file again; the null keeps the destructor from
        // closing it a second time.
        sqlite3_close(tool.db);
        tool.db = nullptr;

        Database db = Database::open(path);
        QCOMPARE(db.integrityProblem(), QString());
        QCOMPARE(userNames(db, {"UserName = ?", {QString::fromUtf8("ÜBER")}}),
                 QStringList{QString::fromUtf8("über")});
        QCOMPARE(userNames(db, {"UserName LIKE ?", {QString::fromUtf8("ø%")}}),
                 QStringList{QString::fromUtf8("Øster")});
        QCOMPARE(userNames(db, {}, "UserName"), toolOrder);
        // Stays 0 if the insert is accepted, so the comparison at the end fails in that case too.
        int refused = 0;
        try {
            // The name it clashes with, Øster, was written by the tool, so the unique index has to
            // hold across both writers.
            db.insert("Users",
                      {{"UserName", QString::fromUtf8("ØSTER")}, {"Full Name", "B. User"}});
        } catch (const Error& e) {
            refused = e.number();
        }
        QCOMPARE(refused, err::DuplicateValue);
    }
};

QTEST_GUILESS_MAIN(TestSqliteExtension)
#include "test_sqlite_extension.moc"
