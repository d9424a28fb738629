// The benchmark of the program's own paths against the same questions asked
// of SQLite directly through its C interface, on the same files in the same
// run. Not a test: run it by hand (scripts/bench.sh [N]); --smoke runs a few
// hundred calls so that CI keeps it working (it asserts nothing about time).
//
//   helvara_bench [--calls N] [--dir DIR] [--csv FILE] [--smoke] [--no-maintenance]
//                 [--only REGEX] [--reps N]
//
// DIR keeps CALLS.mdb and KB.mdb between runs (made with N sample calls when
// missing); without it they go to a temporary folder.
#include <malloc.h>
#include <sqlite3.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BenchTable.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "base/ConsoleWindowSystem.h"
#include "base/LocalTimeZone.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "data/DatabaseFiles.h"
#include "data/SqliteExtensions.h"
#include "data/StoredValues.h"
#include "history/HistoryModel.h"
#include "mail/Mailbox.h"
#include "mail/MailboxModel.h"
#include "reports/ReportRunner.h"
#include "sample/SampleData.h"
#include "search/CallListRules.h"
#include "search/KbQuery.h"
#include "search/ResultsModel.h"
#include "search/SearchRules.h"
#include "users/Login.h"

using namespace hv;
using bench::readFirstRows;

namespace {

// A plain connection: the file's collation and the text indexes' fold, and
// SQLite's own LIKE (the fastest scan there is).
class Raw {
public:
    // SQLITE_OPEN_CREATE is left out of the flags, so a wrong path throws here rather than leaving
    // a new empty database behind to be timed. The collation and hvfold belong to the connection,
    // not to the file, so they are registered again for each Raw.
    explicit Raw(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail();
        // The program's own Database is open on the same file. A lock it still holds is waited
        // for, up to 10 seconds, where SQLite would otherwise answer SQLITE_BUSY at once.
        sqlite3_busy_timeout(db_, 10000);
        // This must order text exactly as the program does. Raw also writes and reindexes the
        // file, and an index built in another order would give wrong answers to whoever reads it
        // next.
        sqlite3_create_collation_v2(db_, "HVNOCASE", SQLITE_UTF8, nullptr, &collate, nullptr);
        // One UTF-8 argument. SQLITE_DETERMINISTIC promises the same output for the same input,
        // which lets SQLite reuse a result. The repair row in runAll calls hvfold by name to
        // refill the text index.
        sqlite3_create_function_v2(db_, "hvfold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &fold, nullptr, nullptr, nullptr);
    }
    // The close accepts a null handle, and if a statement were still unfinalized it would put off
    // the closing until that one is gone.
    ~Raw() { sqlite3_close_v2(db_); }
    // A copy would share db_, and the second destructor would close the same handle again.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // Runs one statement to its end; answers the first column of each row.
    QList<qint64> run(const QString& sql, const QVariantList& params = {}) {
        // This also serves statements that answer no rows, such as INSERT or VACUUM INTO; the list
        // is then empty. Callers that want one number take value(0), which turns an empty list
        // into 0.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(sql);
        bind(st, params);
        QList<qint64> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << sqlite3_column_int64(st, 0);
        // The statement is finalized before rc is examined, so the throw leaks nothing.
        // sqlite3_finalize reports the failed step's error again on the connection, so the message
        // fail() reads still belongs to this statement.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(sql);
        return out;
    }
    // Runs one statement and reads every cell of every row; answers the rows.
    qint64 readAll(const QString& sql, const QVariantList& params = {}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(sql);
        bind(st, params);
        qint64 rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // SQLite decodes a column when it is asked for, so stepping alone would leave most of
            // the reading undone. Asking for text also makes it turn numbers into strings, as a
            // view needs them.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_text(st, c);
            ++rows;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(sql);
        return rows;
    }
    void exec(const QString& sql) {
        // sqlite3_exec takes several statements in one string, which the text index refill in
        // runAll relies on. Nothing can be bound and rows are dropped; use run() for either.
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // Reads every cell of the rows; by default the page that a results list
    // reads to show its first rows.
    void readRows(const QString& table, const QList<qint64>& ids,
                  int upTo = ResultsModel::kPageSize) {
        // The statement is prepared once and run once per id, so each row costs a lookup by rowid
        // and not another parse. The loop stops at the shorter of upTo and the list, so a short or
        // empty list is fine.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_,
                           QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table).toUtf8(),
                           -1, &st, nullptr);
        for (int i = 0; i < std::min<qsizetype>(upTo, ids.size()); ++i) {
            sqlite3_bind_int64(st, 1, ids[i]);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    (void)sqlite3_column_text(st, c);
            // A statement that has been stepped must be reset before a new value can be bound;
            // without this the next sqlite3_bind_int64 is refused and the old id stays.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3* db() const { return db_; }

    // SQLite numbers its parameters from 1, hence i + 1 throughout. Static and public because the
    // bulk insert in runAll binds to a statement it prepared itself.
    static void bind(sqlite3_stmt* st, const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) {
            // The values go through the program's own conversion first, so that dates, flags and
            // the like reach the engine in the form the program stores and compares.
            const QVariant v = detail::toBound(params[i]);
            // Tested before the type: a null QVariant can still carry a type such as Int or
            // QString, and the switch would then bind 0 or an empty text in place of NULL.
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                    break;
                default:
                    // The UTF-8 bytes are a temporary that is gone at the end of this line, so
                    // SQLITE_TRANSIENT makes SQLite take its own copy. The length of -1 means up
                    // to the terminating zero.
                    sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
        }
    }

private:
    // Throws SQLite's latest message for this connection followed by the SQL; main prints it and
    // ends with 1. It has to be called before anything else uses the connection, or the message
    // would be replaced.
    [[noreturn]] void fail(const QString& sql = {}) const {
        throw std::runtime_error(
            (QString::fromUtf8(sqlite3_errmsg(db_)) + u' ' + sql).toStdString());
    }
    // SQLite hands over lengths in bytes and promises no terminating zero, so both lengths must go
    // along to the comparison.
    static int collate(void*, int la, const void* a, int lb, const void* b) {
        return detail::compareNoCase(static_cast<const char*>(a), la, static_cast<const char*>(b),
                                     lb);
    }
    // For SQL NULL sqlite3_value_text gives a null pointer; returning without setting a result
    // makes the function answer NULL too.
    static void fold(sqlite3_context* ctx, int, sqlite3_value** argv) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (!text)
            return;
        const QByteArray out = detail::foldCase(QString::fromUtf8(text)).toUtf8();
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    }
    sqlite3* db_ = nullptr;
};

// The heap in use, in KB: what the program holds, whatever memory earlier
// rows freed and the allocator kept (which a resident size would count).
qint64 heapInUseKb() {
    // uordblks counts bytes in allocated blocks. The figure is meant for differences: the list row
    // in runAll takes it before and after filling a model and reports what lies between.
    return qint64(mallinfo2().uordblks / 1024);
}

// Adds the open databases to the table of timings. Each side has its own connection to the same
// two files: calls and kb for the program, raw and rawKb for the engine.
struct Bench : bench::BenchTable {
    QString callsPath, kbPath, folder;
    Database calls, kb;
    // Borrowed, not owned: both point at locals of main's try block, so they hold good while
    // runAll runs and not after it.
    Raw* raw = nullptr;
    Raw* rawKb = nullptr;

    // A search of the call table through the results list against its SQL.
    void search(const QString& name, const Where& where, const QString& rawSql = {},
                const QVariantList& rawParams = {}) {
        // Without rawSql the engine gets the very condition the program uses, so the ratio shows
        // what the list adds on top of the same query. With rawSql the caller spells out the plain
        // question and must supply its own rawParams.
        const QString sql =
            rawSql.isEmpty()
                ? QStringLiteral("SELECT rowid FROM Helvara") +
                      (where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql)
                : rawSql;
        const QVariantList params = rawSql.isEmpty() ? where.params : rawParams;
        // add runs both functions before it returns, which is what makes capturing by reference
        // right here and in the other rows. If add ever queued its work, these locals would be
        // gone by then.
        add(
            name,
            [&] {
                // A new model for every run, so no run profits from rows an earlier one has
                // cached. Its destruction falls inside the timing too.
                ResultsModel m;
                m.fill(calls, QStringLiteral("Helvara"), where);
                readFirstRows(m);
                m.waitForFill();  // the whole list, as the raw side reads it
                return qint64(m.matchCount());
            },
            [&] {
                QList<qint64> ids = raw->run(sql, params);
                // The list shows the calls in table order; the engine answers
                // a covering index's rows in that index's order.
                if (!std::is_sorted(ids.begin(), ids.end()))
                    std::sort(ids.begin(), ids.end());
                // Reads kPageSize rows at most, while the count below covers the whole list. A
                // search with 50,000 hits thus costs 50,000 rowids and one page of full rows.
                raw->readRows(QStringLiteral("Helvara"), ids);
                return qint64(ids.size());
            });
    }
    void callSearch(const QString& name, const CallCondition& c, const QString& rawSql = {},
                    const QVariantList& rawParams = {}) {
        // toWhere turns the condition into SQL and parameters once, ahead of the timing, so
        // building the condition is not part of the measured time.
        search(name, toWhere(c), rawSql, rawParams);
    }
};

// The first column of the first row as text. No row, or a NULL in it, gives a null QString, so
// callers that need a value must ask for one that exists or test for empty.
QString textAt(Raw& raw, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.db(), sql.toUtf8().constData(), -1, &st, nullptr);
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// Both tables have to be created before anything is filled; the || stops at the first failure. The
// handles opened here are local, and main opens its own afterwards.
void makeFiles(const QString& callsPath, const QString& kbPath, qint64 n) {
    ConsoleWindowSystem ws;
    SettingsStore store;
    AppInfo info;
    AppContext ctx(ws, store, info);
    if (createHelvara9Table(ctx, callsPath, {}, false) != CreationResult::Created ||
        createKnowledge9Table(ctx, kbPath, {}, true) != CreationResult::Created)
        throw std::runtime_error("cannot create the databases");
    Database calls = Database::open(callsPath), kb = Database::open(kbPath);
    SampleOptions options;
    options.calls = n;
    // Progress goes to stderr, so stdout carries the table without it. A line is printed at
    // multiples of 100,000 and at the end: 250,000 calls can give lines at 100,000, 200,000 and
    // 250,000.
    QTextStream err(stderr);
    QElapsedTimer t;
    t.start();
    fillSampleData(calls, kb, options, [&](qint64 done, qint64 total) {
        if (done == total || done % 100000 == 0)
            err << done << " of " << total << " sample calls, " << t.elapsed() / 1000 << " s"
                << Qt::endl;
    });
}

// The program itself, started with a home folder whose settings name the
// bench's files, until its login window is up (it then ends by itself),
// against the same program answering --version: the cost of any start.
void startToLogin(Bench& b) {
    // The program is looked for beside the benchmark's own executable. When it is not there the
    // row is left out with a message, and the rest of the benchmark goes on.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("helvara9"));
    if (!QFileInfo::exists(program)) {
        QTextStream(stderr) << "start to the login window: no " << program << Qt::endl;
        return;
    }
    // A throwaway home keeps the user's own settings out of the measurement and unchanged by it.
    // It is deleted when the function returns, by which time add has finished all its runs.
    QTemporaryDir home;
    SettingsStore store(home.filePath(QStringLiteral("config")));
    const QString app = QStringLiteral("Helvara"), section = QStringLiteral("Settings");
    store.write(app, section, QStringLiteral("Helvara DataBase"), b.callsPath);
    store.write(app, section, QStringLiteral("Knowledge Base Database"), b.kbPath);
    store.write(app, section, QStringLiteral("First Time"), QStringLiteral("False"));
    store.write(app, section, QStringLiteral("Autoload"), QStringLiteral("True"));
    // The child inherits the whole environment and these entries replace or extend it.
    // XDG_CONFIG_HOME has to name the folder the store above wrote to, or the child would start
    // without those settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), store.rootFolder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HV_QUIT_AT_LOGIN"), QStringLiteral("1"));
    // A child that hangs for 60 seconds or crashes ends the whole benchmark, since its time would
    // mean nothing. An ordinary exit with another code than 0 is merely answered as 0 rows: if the
    // login start fails and --version works, the row shows 0 and the note "raw found 1".
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            throw std::runtime_error("the program did not end by itself");
        return qint64(p.exitCode() == 0);
    };
    b.add(
        QStringLiteral("start: program to its login window"), [&] { return run({}); },
        [&] { return run({QStringLiteral("--version")}); });
}

// "Overdue Calls" as its window fills it: the due times of the cells read are
// worked out too (markOverdue), under the file's service levels, at the start
// of the last opening day, whole and narrowed to the user of the middle call.
void overdueRows(Bench& b) {
    Raw& raw = *b.raw;
    // OFFSET skips that many rows: with 300 calls it skips 150 and takes the 151st.
    const QString user = textAt(raw, QStringLiteral("SELECT ReceivedBy FROM Helvara LIMIT 1 "
                                                    "OFFSET (SELECT count(*) / 2 FROM Helvara)"));
    // The first ten characters of the stored text are the yyyy-MM-dd part. Taking the moment from
    // the data and not from the clock makes the same file give the same overdue calls on whatever
    // day the benchmark runs.
    const QDateTime now(
        QDate::fromString(
            textAt(raw, QStringLiteral("SELECT max(ReceivedDate) FROM Helvara")).left(10),
            Qt::ISODate),
        QTime(0, 0));
    // Read once and used for the condition and for the marking, so both judge a call by the same
    // levels. The reading itself is not timed.
    const sla::ServiceLevels levels = sla::readServiceLevels(b.calls);
    for (const ListNarrowing n : {ListNarrowing::All, ListNarrowing::ByUser}) {
        const Where where =
            toWhere(*callListQuery(CallList::OverdueCalls, n, user, {}, now, levels).condition);
        b.add(
            QStringLiteral("overdue list, due times marked%1")
                .arg(n == ListNarrowing::ByUser ? QStringLiteral(" (user)") : QString()),
            [&] {
                ResultsModel m;
                // Given before fill, so the levels and the moment are in place by the time the
                // first cells are asked for.
                m.markOverdue(levels, now);
                m.fill(b.calls, QStringLiteral("Helvara"), where);
                readFirstRows(m);
                // readFirstRows asks for the display role alone, which leaves the overdue mark
                // out. It is asked for here under its own role, on one column of the same 30 rows
                // at most.
                for (int r = 0; r < std::min(30, m.rowCount()); ++r)
                    (void)m.data(m.index(r, resultcol::CallNumber), ResultsModel::OverdueRole);
                m.waitForFill();
                return qint64(m.matchCount());
            },
            [&] {
                QList<qint64> ids = raw.run(
                    QStringLiteral("SELECT rowid FROM Helvara WHERE ") + where.sql, where.params);
                // In table order, as the list shows them (see search()).
                if (!std::is_sorted(ids.begin(), ids.end()))
                    std::sort(ids.begin(), ids.end());
                raw.readRows(QStringLiteral("Helvara"), ids);
                return qint64(ids.size());
            });
    }
}

// The history window's load of one call (its model, every cell as the view
// reads them to size its columns) against the same rows read raw: a call of
// the sample data and the call with the longest history in the file. Then the
// bytes the history takes per call, table and index.
void historyRows(Bench& b) {
    Raw& raw = *b.raw;
    // A quarter of the way into the table: with 300 calls, 75 are skipped and the 76th is taken.
    // An empty table gives 0, as value(0) does for a missing entry.
    const qint64 typical = raw.run(QStringLiteral("SELECT RecordID FROM Helvara LIMIT 1 OFFSET "
                                                  "(SELECT count(*) / 4 FROM Helvara)"))
                               .value(0);
    // The grouping counts the entries of each call and the largest group comes first. When several
    // calls tie, SQLite may answer any one of them.
    const qint64 longest =
        raw.run(QStringLiteral("SELECT RecordID FROM CallHistory GROUP BY RecordID "
                               "ORDER BY count(*) DESC LIMIT 1"))
            .value(0);
    // The lambdas below capture the names bound here, which the language allows from C++20 on.
    for (const auto& [name, call] : {std::pair{"history window: a sample call", typical},
                                     std::pair{"history window: the longest history", longest}}) {
        b.add(
            QString::fromLatin1(name),
            [&] {
                HistoryModel m;
                m.load(b.calls, call);
                for (int r = 0; r < m.rowCount(); ++r)
                    for (int c = 0; c < m.columnCount(); ++c)
                        (void)m.data(m.index(r, c));
                return qint64(m.rowCount());
            },
            [&] {
                // The call's own row is read for its cost, but its count is dropped: the answer is
                // the number of history entries, which is what the model's rowCount is compared
                // with.
                raw.readAll(QStringLiteral("SELECT * FROM Helvara WHERE RecordID = ?"), {call});
                return raw.readAll(QStringLiteral("SELECT * FROM CallHistory WHERE RecordID = ? "
                                                  "ORDER BY HistoryID DESC"),
                                   {call});
            });
    }
    // dbstat: the pages each object takes in the file.
    const auto bytes = [&](const char* object) {
        // dbstat exists only in an SQLite built with it; elsewhere this statement fails and the
        // exception ends the benchmark. The sum is in whole pages, free space within them
        // included, and an object that is not in the file sums to NULL, read as 0.
        return raw
            .run(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = ?"),
                 {QString::fromLatin1(object)})
            .value(0);
    };
    const qint64 calls = raw.run(QStringLiteral("SELECT count(*) FROM Helvara")).value(0);
    const qint64 entries = raw.run(QStringLiteral("SELECT count(*) FROM CallHistory")).value(0);
    const qint64 table = bytes("CallHistory"), index = bytes("hvx_CallHistory_RecordID");
    // Table and index bytes together, shared out over all calls, those without history too. 60,000
    // B and 15,000 B for 300 calls give 250 B a call. At a million calls that is 250 million
    // bytes, so the same number can stand before "MB" in the note below.
    const double perCall = calls > 0 ? double(table + index) / double(calls) : 0;
    // Built by hand because nothing is timed. Both times stay 0, for which print shows "-" as the
    // ratio and writeCsv writes 0.
    bench::Row r{QStringLiteral("history: bytes per call (no time)"), entries, 0, 0,
                 QStringLiteral("%1 entries for %2 calls; table %3 B, index %4 B a call; "
                                "%5 MB at 1,000,000 calls at this rate")
                     .arg(entries)
                     .arg(calls)
                     .arg(calls > 0 ? table / calls : 0)
                     .arg(calls > 0 ? index / calls : 0)
                     .arg(perCall, 0, 'f', 0)};
    // What add does for timed rows has to be done here: the list feeds the CSV file, print feeds
    // the screen.
    b.table << r;
    b.print(r);
}

// A report's first page as the preview gets it (the run, the layout, page 1
// painted at screen size) against the same selection and grouping asked of
// SQLite as one query: a summary (group counts) and a detailed report (every
// printed cell of the selected calls in the report's order).
void reportRows(Bench& b) {
    Raw& raw = *b.raw;
    // The report file and its SQL belong together: the query must select and group as the report
    // does, or the row counts disagree and the note says so.
    struct Case {
        const char* name;
        const char* file;
        const char* rawSql;
    };
    for (const Case& c :
         {Case{"report: summary first page", "S0004.rpt",
               "SELECT NatureCall, count(*) FROM Helvara WHERE Resolved = 1 GROUP BY NatureCall"},
          Case{"report: detailed first page", "d0004.rpt",
               "SELECT RecordID, ReceivedDate, ReceivedTime, Caller, NatureCall, TopLevel, "
               "ReceivedBy, CompletedDate, CompletedBy, Resolved, Problem, Solution FROM Helvara "
               "WHERE Resolved = 1 ORDER BY ReceivedDate, ReceivedTime, RecordID"}}) {
        reports::ReportRequest r;
        // HV_REPORTS is set by the build and must be a string literal, since it is joined to "/"
        // at compile time.
        r.reportFile = QStringLiteral(HV_REPORTS "/") + QLatin1String(c.file);
        // The same choice as Resolved = 1 in the two queries above. Change one and the others have
        // to follow.
        r.formula = QStringLiteral("{Helvara.Resolved} = True");
        r.database = b.callsPath;
        r.programFolder = b.folder;
        // The case of the first letter decides: "S0004.rpt" is a summary, "d0004.rpt" is not. It
        // selects what is counted, groups or calls, to match what the query returns one row for.
        const bool summary = QLatin1String(c.file).startsWith(u'S');
        b.add(
            QString::fromLatin1(c.name),
            [&] {
                const reports::ReportDocument doc = reports::runReport(r);
                // Declared before the painter, so that the painter is destroyed first; a QPainter
                // must not outlive the image it paints on.
                QImage page(850, 1100, QImage::Format_RGB32);
                page.fill(Qt::white);
                QPainter p(&page);
                // Pages count from 0, so this is the first one.
                doc.paintPage(p, 0, QRectF(page.rect()));
                return summary ? qint64(doc.data().groups.size()) : qint64(doc.data().total);
            },
            [&] { return raw.readAll(QString::fromLatin1(c.rawSql)); });
    }
}

// The order matters. Searches come first, while the file is as main left it; the saves then add
// and change calls; maintenance is last because it closes the program's connection. A new read row
// belongs before the saves, or its result depends on how many runs they had.
void runAll(Bench& b, bool maintenance) {
    Raw& raw = *b.raw;
    const qint64 calls = raw.run(QStringLiteral("SELECT count(*) FROM Helvara")).value(0);
    // The searched caller, user, nature and date are all taken from this one call, so the searches
    // have at least one call to find. With 300 calls it is the 151st.
    const qint64 middle =
        raw.run(QStringLiteral("SELECT RecordID FROM Helvara LIMIT 1 OFFSET ?"), {calls / 2})
            .value(0);
    const QString caller =
        textAt(raw, QStringLiteral("SELECT Caller FROM Helvara WHERE RecordID = %1").arg(middle));
    const QString user = textAt(
        raw, QStringLiteral("SELECT ReceivedBy FROM Helvara WHERE RecordID = %1").arg(middle));
    const QString nature = textAt(
        raw, QStringLiteral("SELECT NatureCall FROM Helvara WHERE RecordID = %1").arg(middle));
    const QDate day = QDate::fromString(
        textAt(raw,
               QStringLiteral("SELECT ReceivedDate FROM Helvara WHERE RecordID = %1").arg(middle))
            .left(10),
        Qt::ISODate);
    // The last day calls were received, used as "today" by the call lists so that they do not
    // depend on the clock.
    const QDate latest = QDate::fromString(
        textAt(raw, QStringLiteral("SELECT max(ReceivedDate) FROM Helvara")).left(10), Qt::ISODate);
    // Needs a caller of two characters or more, because the next line reads the second one.
    const QString prefix = caller.left(2);
    // The exclusive upper end of the prefix range: "Sm" gives "Sn", and every name from "Sm" up to
    // but not including "Sn" begins with those letters. The letter is lowered first for the sake
    // of Z: "z" steps to "{", which lies after both cases of the letter, while "Z" would step to
    // "[", which lies before the small ones.
    const QString upper = prefix.left(1) + QChar(prefix.at(1).toLower().unicode() + 1);

    // Quick find.
    b.callSearch(QStringLiteral("quick find: call number"),
                 *quickFind(0, QString::number(middle)).condition);
    // The raw side gets a hand-written comparison, so this row also shows what the program's own
    // wording of the condition costs.
    b.callSearch(QStringLiteral("quick find: caller exact"), *quickFind(1, caller).condition,
                 QStringLiteral("SELECT rowid FROM Helvara WHERE Caller = ?"), {caller});
    // The star asks the program for a prefix. The raw side asks for the half-open range, which an
    // ordered index on Caller can answer without looking at every row.
    b.callSearch(QStringLiteral("quick find: caller \"%1*\"").arg(prefix),
                 *quickFind(1, prefix + u'*').condition,
                 QStringLiteral("SELECT rowid FROM Helvara WHERE Caller >= ? AND Caller < ?"),
                 {prefix, upper});
    b.callSearch(
        QStringLiteral("quick find: date received"),
        CallCondition{{{{QStringLiteral("ReceivedDate"), FieldKind::Date, Op::Equal, day}}}});
    // Specialized and advanced.
    b.callSearch(QStringLiteral("specialized: follow-up required"), specializedQuery(0));
    b.callSearch(QStringLiteral("specialized: open calls"), specializedQuery(1));
    // The date limit lies one year before the middle call, and user and nature are that call's
    // own, so it meets each of the three conditions itself.
    b.callSearch(
        QStringLiteral("advanced: opened by, after date, nature"),
        CallCondition{
            {{{QStringLiteral("ReceivedBy"), FieldKind::Text, Op::Equal, user},
              {QStringLiteral("ReceivedDate"), FieldKind::Date, Op::Greater, day.addYears(-1)},
              {QStringLiteral("NatureCall"), FieldKind::Text, Op::Equal, nature}}}});
    // The call lists (the overdue one at the start of the last day, by the
    // default service levels), whole and narrowed to a user.
    for (const CallListText& l : kCallLists) {
        if (l.list == CallList::OverdueCalls)
            continue;  // overdueRows, with its due times
        for (const ListNarrowing n : {ListNarrowing::All, ListNarrowing::ByUser}) {
            // Worked out before callSearch, so the list's condition is ready when the timing
            // starts.
            const auto q = callListQuery(l.list, n, user, {}, latest);
            b.callSearch(
                QStringLiteral("list: %1%2")
                    .arg(QString::fromLatin1(l.caption),
                         n == ListNarrowing::ByUser ? QStringLiteral(" (user)") : QString()),
                *q.condition);
        }
    }
    overdueRows(b);
    historyRows(b);
    reportRows(b);
    // "Contains" searches: through the trigram index against SQLite's LIKE scan.
    const QString code = textAt(
        raw, QStringLiteral("SELECT substr(Problem, instr(Problem, 'code 0x') + 5, 6) FROM Helvara "
                            "WHERE Problem LIKE '%code 0x%' LIMIT 1 OFFSET 3"));
    // Three kinds of search: a phrase, a code from the data, and "ab", which is shorter than the
    // three characters a trigram index needs. With fewer than four matching calls the code is
    // empty and "xyz" takes its place, as an empty word would match everything.
    const QStringList words{QStringLiteral("temporary desk"),
                            code.isEmpty() ? QStringLiteral("xyz") : code, QStringLiteral("ab")};
    for (const QString& w : words) {
        // The program's wildcard is the star, SQLite's is the percent sign. In "%%1%" Qt replaces
        // the inner %1 and leaves the outer signs, so "ab" becomes "%ab%".
        b.callSearch(QStringLiteral("advanced: Problem LIKE \"*%1*\"").arg(w),
                     CallCondition{{{{QStringLiteral("Problem"), FieldKind::Text, Op::Like,
                                      QStringLiteral("*%1*").arg(w)}}}},
                     QStringLiteral("SELECT rowid FROM Helvara WHERE Problem LIKE ?"),
                     {QStringLiteral("%%1%").arg(w)});
        // The same word asked of the other file, through the query the knowledge base's quick
        // search builds.
        const KbQuery q = *quickKbSearch(w).query;
        const Where kw = q.where();
        b.add(
            QStringLiteral("knowledge base: keyword \"%1\"").arg(w),
            [&] {
                ResultsModel m;
                m.fill(b.kb, QStringLiteral("KnowledgeBase"), kw);
                readFirstRows(m);
                m.waitForFill();
                return qint64(m.matchCount());
            },
            [&] {
                const QList<qint64> ids = b.rawKb->run(
                    QStringLiteral("SELECT rowid FROM KnowledgeBase WHERE Problem LIKE ?"),
                    {QStringLiteral("%%1%").arg(w)});
                b.rawKb->readRows(QStringLiteral("KnowledgeBase"), ids);
                return qint64(ids.size());
            });
    }
    // A results list of up to 100,000 calls: first rows, all rows, memory, sorting.
    const Where many{QStringLiteral("RecordID <= ?"),
                     {raw.run(QStringLiteral("SELECT RecordID FROM Helvara LIMIT 1 OFFSET ?"),
                              {std::min<qint64>(calls, 100000) - 1})
                          .value(0)}};
    // The same limit as in "many": with 600,000 calls OFFSET 99,999 picks the 100,000th call's
    // number, with 300 calls OFFSET 299 picks the last. The text ends in its WHERE clause, so that
    // the rows below can append ORDER BY and LIMIT.
    const QString manySql = QStringLiteral("SELECT rowid FROM Helvara WHERE RecordID <= ?");
    {
        // What the user waits for: the first screenful, against the raw first
        // page. The rest of the list is read by the worker meanwhile.
        std::vector<std::unique_ptr<ResultsModel>> lists;
        // The models are kept in the vector until the block ends, so that taking one down, with
        // its worker still reading, is not counted as part of showing the first rows.
        b.add(
            QStringLiteral("results list: first rows shown"),
            [&] {
                auto& m = lists.emplace_back(std::make_unique<ResultsModel>());
                m->fill(b.calls, QStringLiteral("Helvara"), many);
                readFirstRows(*m);
                // The rows the list has at this moment and not matchCount, since the worker may
                // still be reading the rest.
                return qint64(m->rowCount());
            },
            [&] {
                const QList<qint64> ids =
                    raw.run(manySql + QStringLiteral(" ORDER BY rowid LIMIT ?"),
                            {many.params.value(0), ResultsModel::kPageSize});
                raw.readRows(QStringLiteral("Helvara"), ids);
                return qint64(ids.size());
            },
            -1, 1,
            [&] {
                // Each run meets its own worker only, as a window does.
                if (!lists.empty())
                    lists.back()->waitForFill();
            });
        // The pause between runs waits for the previous model; nothing comes after the last one,
        // so it is waited for here and its worker cannot disturb the next row.
        for (auto& m : lists)
            m->waitForFill();
    }
    b.search(QStringLiteral("results list: whole list"), many);
    {
        // Owned by this block through a plain pointer: made inside the run, reused by the two sort
        // rows and deleted at the end. It stays null when add skips the row.
        ResultsModel* kept = nullptr;
        qint64 before = 0, after = 0;
        b.add(
            QStringLiteral("results list: every row read"),
            [&] {
                delete kept;
                // Taken right before the model is made, and "after" once every cell has been asked
                // for, so the difference includes whatever the model caches while being read.
                before = heapInUseKb();
                kept = new ResultsModel;
                kept->fill(b.calls, QStringLiteral("Helvara"), many);
                kept->waitForFill();
                for (int r = 0; r < kept->rowCount(); ++r)
                    for (int c = 0; c < kept->columnCount(); ++c)
                        (void)kept->data(kept->index(r, c));
                after = heapInUseKb();
                return qint64(kept->rowCount());
            },
            [&] {
                const QList<qint64> ids = raw.run(manySql, many.params);
                // The third argument lifts the one-page limit, because the program's side reads
                // every row as well.
                raw.readRows(QStringLiteral("Helvara"), ids, int(ids.size()));
                return qint64(ids.size());
            },
            1);
        // add has printed the row before the memory figure could be added, so it appears a second
        // time on the screen, now with the note; the CSV file has it once. The figures are in KB:
        // a difference of 51,200 gives 50.0 MB.
        if (kept) {
            b.table.last().note =
                QStringLiteral("list holds %1 MB").arg((after - before) / 1024.0, 0, 'f', 1);
            b.print(b.table.last());
        } else {  // --only left that row out
            // The sort rows need a filled list even when --only passes over the row that makes it.
            // No time is taken here.
            kept = new ResultsModel;
            kept->fill(b.calls, QStringLiteral("Helvara"), many);
            kept->waitForFill();
        }
        // Each entry pairs the heading's column in the list with the table's column name for ORDER
        // BY; the two must mean the same field.
        for (const auto& [name, column, order] :
             {std::tuple{"results list: sort by caller", int(resultcol::Caller), "Caller"},
              std::tuple{"results list: sort by open date", int(resultcol::OpenDate),
                         "ReceivedDate"}}) {
            // Each click flips the direction: the raw side asks the same
            // directions in the same turns.
            bool descending = kept->sortOrder() == Qt::DescendingOrder;
            b.add(
                QString::fromLatin1(name),
                [&] {
                    // The list is sorted again in place, without a refill, so what is timed is a
                    // click on a heading followed by the first rows.
                    kept->sortByHeading(column);
                    readFirstRows(*kept);
                    return qint64(kept->matchCount());
                },
                [&] {
                    // The flag lives outside the lambda and so carries over from run to run. add
                    // gives both sides the same number of runs, which keeps the turns in step; the
                    // time kept is the best of either direction.
                    descending = !descending;
                    const QList<qint64> ids = raw.run(
                        manySql + QStringLiteral(" ORDER BY %1%2")
                                      .arg(QLatin1String(order),
                                           descending ? QStringLiteral(" DESC") : QString()),
                        many.params);
                    raw.readRows(QStringLiteral("Helvara"), ids);
                    return qint64(ids.size());
                });
        }
        delete kept;
    }
    // The mail poll of one user.
    const QString mailUser = textAt(raw, QStringLiteral("SELECT ToName FROM Mail LIMIT 1"));
    // The raw side counts the matching MailIDs; their values do not matter.
    b.add(
        QStringLiteral("mail poll (no new mail)"),
        [&] { return qint64(mail::announceNewMail(b.calls, mailUser)); },
        [&] {
            return qint64(raw.run(QStringLiteral("SELECT MailID FROM Mail WHERE ToName = ? AND "
                                                 "NewMail <> 0"),
                                  {mailUser})
                              .size());
        });
    b.add(
        QStringLiteral("mailbox of a user"),
        [&] {
            // What the mailbox screen does before it shows the list.
            mail::MailboxModel m;
            // The model lives and dies within the run, so each run reads the mailbox from the
            // database again.
            m.fill(b.calls, mailUser);
            readFirstRows(m);
            return qint64(m.rowCount());
        },
        [&] {
            // Every message is shown whole, so every cell is read.
            return raw.readAll(QStringLiteral("SELECT * FROM Mail WHERE ToName = ? ORDER BY rowid"),
                               {mailUser});
        });

    // Writes: a new call and an update, each its own transaction; then a batch.
    CallForm form = *loadCall(b.calls, kCallTable, middle);
    // The form is a copy of the middle call and serves as the text of every new one; its number is
    // cleared so that it does not carry that call's identity.
    form.callNumber = 0;
    // One moment for all the writes below, so that both sides store the same dates and times.
    const QDateTime now = QDateTime::currentDateTime();
    // The raw insert takes its columns and values from the program's own record, so both sides
    // write the same fields. It is built once, whereas saveHelvaraRecord gets the form in each
    // call.
    const Record row = callRecord(form, CallWrite::NewCall, now);
    QStringList cols, marks;
    for (const QString& c : row.columns()) {
        // Quoted, so that a column name with a blank or one that is an SQL keyword is taken as a
        // name. Columns A and B give ("A", "B") VALUES (?, ?).
        cols << u'"' + c + u'"';
        marks << QStringLiteral("?");
    }
    const QString insertSql = QStringLiteral("INSERT INTO Helvara (%1) VALUES (%2)")
                                  .arg(cols.join(u", "), marks.join(u", "));
    // Twenty saves form one run, and add divides by the same number: a run of 40 ms is shown as 2
    // ms per call. Passing 3 as the run count fixes it whatever --reps says and rules out the
    // extra short runs, so this row adds 60 calls per side.
    const int saves = 20;
    b.add(
        QStringLiteral("save a new call (per call)"),
        [&] {
            for (int i = 0; i < saves; ++i)
                saveHelvaraRecord(b.calls, form, now);
            return qint64(1);
        },
        [&] {
            // No transaction is open on this connection, so SQLite commits each insert by itself,
            // including the wait for the disk.
            for (int i = 0; i < saves; ++i)
                raw.run(insertSql, row.values());
            return qint64(1);
        },
        3, saves);
    CallForm changed = form;
    // Used for its column names. The statement below is built from them once, so callRecord must
    // give the same columns in the same order for every form saved with CallWrite::Modify.
    const Record upd = callRecord(changed, CallWrite::Modify, now);
    QStringList sets;
    for (const QString& c : upd.columns())
        sets << u'"' + c + QStringLiteral("\" = ?");
    const QString updateSql =
        QStringLiteral("UPDATE Helvara SET %1 WHERE RecordID = ?").arg(sets.join(u", "));
    b.add(
        QStringLiteral("save an update (per call)"),
        [&] {
            for (int i = 0; i < saves; ++i) {
                // The text is built from form.problem each time, so it changes with every save
                // without growing from one to the next. The raw side writes "Raw" for "Update", so
                // it does not find its own text already there.
                changed.problem = form.problem + QStringLiteral(" Update %1.").arg(i);
                saveCall(b.calls, middle, changed, CallWrite::Modify, now);
            }
            return qint64(1);
        },
        [&] {
            for (int i = 0; i < saves; ++i) {
                changed.problem = form.problem + QStringLiteral(" Raw %1.").arg(i);
                // The record is built inside the timed loop here, so the raw side carries that
                // cost too.
                QVariantList params = callRecord(changed, CallWrite::Modify, now).values();
                // The call's number goes last, for the ? after WHERE RecordID.
                raw.run(updateSql, params << middle);
            }
            return qint64(1);
        },
        3, saves);
    const int batch = 1000;
    // The number of runs is left to --reps: with the default of 3, each side adds 3,000 calls.
    b.add(
        QStringLiteral("bulk: 1,000 new calls in one transaction"),
        [&] {
            // The saves run inside the one transaction opened here, so the cost of a commit is
            // shared by 1,000 calls, unlike the row for single saves.
            b.calls.transaction([&] {
                for (int i = 0; i < batch; ++i)
                    saveHelvaraRecord(b.calls, form, now);
            });
            return qint64(batch);
        },
        [&] {
            // IMMEDIATE takes the write lock at the start, so any wait for the other connection
            // happens here and not at the first insert.
            raw.exec(QStringLiteral("BEGIN IMMEDIATE"));
            sqlite3_stmt* st = nullptr;
            // One prepared statement for the whole batch: the SQL is parsed once, and each call
            // costs a bind, a step and a reset.
            sqlite3_prepare_v2(raw.db(), insertSql.toUtf8().constData(), -1, &st, nullptr);
            for (int i = 0; i < batch; ++i) {
                Raw::bind(st, row.values());
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            raw.exec(QStringLiteral("COMMIT"));
            return qint64(batch);
        });

    // Start: the databases opened and the users looked at, as before the login window.
    {
        // These stand outside the timed part; the context is made anew in each run, since opening
        // the databases is what is measured.
        ConsoleWindowSystem ws;
        SettingsStore store;
        AppInfo info;
        b.add(
            QStringLiteral("start: open databases, users checked"),
            [&] {
                AppContext ctx(ws, store, info);
                // The paths are set after the context exists and before loadDatabase, so the
                // bench's files are the ones opened.
                ctx.settings[cell::HelvaraDatabase] = b.callsPath;
                ctx.settings[cell::KnowledgeBaseDatabase] = b.kbPath;
                loadDatabase(ctx);
                return qint64(usersInDatabase(ctx));
            },
            [&] {
                Raw c(b.callsPath), k(b.kbPath);
                // SQLite does not read the file when it opens it; the first query does. Without
                // these two the raw side would time little more than making two handles.
                c.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                k.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                return qint64(!c.run(QStringLiteral("SELECT 1 FROM Users LIMIT 1")).isEmpty());
            });
    }
    startToLogin(b);

    // Left out by --no-maintenance. What follows closes b.calls, so a row that needs the program's
    // connection has to stand above this line.
    if (!maintenance)
        return;
    // Compaction and repair of the whole call file. The open handles would
    // keep the file busy, so they let go first.
    const QString backup = QDir(b.folder).filePath(QStringLiteral("HV9BACKUP.MDB"));
    // A name of its own, so that the raw side's copy does not meet the backup the program's side
    // has just written.
    const QString rawBackup = QDir(b.folder).filePath(QStringLiteral("RAWBACKUP.MDB"));
    b.calls.close();
    b.add(
        QStringLiteral("compaction of the call file"),
        [&] {
            compactFile(b.callsPath, backup, MaintenanceTarget::Calls);
            return qint64(1);
        },
        [&] {
            // VACUUM INTO refuses a target that already exists with content, so the copy of an
            // earlier row or run has to go first.
            QFile::remove(rawBackup);
            raw.run(QStringLiteral("VACUUM INTO ?"), {rawBackup});
            // The two steps mirror a compaction with a backup: a compact copy into another file,
            // then the file itself rewritten. Neither may run inside a transaction.
            raw.exec(QStringLiteral("VACUUM"));
            return qint64(1);
        },
        1);
    b.add(
        QStringLiteral("repair of the call file"),
        [&] {
            repairFile(b.callsPath, backup, MaintenanceTarget::Calls);
            return qint64(1);
        },
        [&] {
            QFile::remove(rawBackup);
            raw.run(QStringLiteral("VACUUM INTO ?"), {rawBackup});
            // Begun after VACUUM INTO, which cannot run within a transaction. From here to COMMIT
            // no other connection can write.
            raw.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            // NOT INDEXED makes the count walk the table itself; SQLite would otherwise count in a
            // smaller index and leave the table's pages unread.
            for (const char* t : {"Helvara", "NatureLevel1", "NatureLevel2", "TopLevel",
                                  "MiddleLevel", "BottomLevel", "Mail", "Users"})
                raw.run(
                    QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(QLatin1String(t)));
            // REINDEX rebuilds the ordinary indexes but not the text index, whose words are kept
            // in tables of their own. Hence the next statement empties it and fills it again.
            raw.exec(QStringLiteral("REINDEX"));
            // 'delete-all' is a command to the text index, given by inserting into the column
            // named after the table. The rows go back under the call's own rowid, by which a hit
            // is traced to its call, and folded by hvfold as searches expect.
            raw.exec(QStringLiteral(
                "INSERT INTO hvx_Helvara_text (hvx_Helvara_text) VALUES ('delete-all');"
                "INSERT INTO hvx_Helvara_text (rowid, Problem, Solution, Comments) SELECT rowid, "
                "hvfold(Problem), hvfold(Solution), hvfold(Comments) FROM Helvara"));
            raw.run(QStringLiteral("PRAGMA integrity_check"));
            raw.exec(QStringLiteral("COMMIT"));
            return qint64(1);
        },
        1);
}

}  // namespace

// Sets up the options and the files, runs the rows and writes the CSV file. It returns 1 when
// anything throws or the CSV file cannot be written; the times themselves have no influence on the
// exit code.
int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    // The reports lay out and paint their pages: fonts, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads QT_QPA_PLATFORM while it is constructed, so the variable must be set by then. A
    // platform the user has chosen is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("calls"), QStringLiteral("Sample calls (100000)."),
                      QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder of CALLS.mdb and KB.mdb."),
                      QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("csv"), QStringLiteral("CSV file of the table."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("smoke"), QStringLiteral("A few hundred calls, one run each.")});
    parser.addOption(
        {QStringLiteral("no-maintenance"), QStringLiteral("Skip compaction and repair.")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Only the operations this pattern finds (profiling)."),
                      QStringLiteral("REGEX")});
    parser.addOption({QStringLiteral("reps"),
                      QStringLiteral("Runs of each operation, the best kept (3; more to profile)."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.process(app);

    const bool smoke = parser.isSet(QStringLiteral("smoke"));
    // With --smoke the number is fixed and --calls is ignored.
    const qint64 n = smoke ? 300 : parser.value(QStringLiteral("calls")).toLongLong();
    // Declared before b, so it is destroyed after it: the databases are closed before the folder
    // is removed. With --dir it is made as well but stays empty.
    QTemporaryDir temp;
    const QString folder =
        parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : temp.path();
    QDir().mkpath(folder);
    Bench b;
    b.folder = folder;
    // At least one run: text that is not a number gives 0, and with no runs best() would return
    // its starting value of 1e300 ms.
    b.reps = smoke ? 1 : std::max(1, parser.value(QStringLiteral("reps")).toInt());
    // 0 switches the extra runs off in add. Otherwise they are 30 or --reps, whichever is larger:
    // --reps 50 gives 50.
    b.shortReps = smoke ? 0 : std::max(b.reps, 30);
    b.only.setPattern(parser.value(QStringLiteral("only")));
    b.callsPath = QDir(folder).filePath(QStringLiteral("CALLS.mdb"));
    b.kbPath = QDir(folder).filePath(QStringLiteral("KB.mdb"));
    try {
        // A file that is already there is used as it stands, so --calls has no effect on it. In a
        // --dir folder the calls added by the save rows stay, and the file grows from one
        // benchmark to the next.
        if (!QFile::exists(b.callsPath))
            makeFiles(b.callsPath, b.kbPath, n);
        b.calls = Database::open(b.callsPath);
        b.kb = Database::open(b.kbPath);
        QElapsedTimer t;
        t.start();
        // Done before the first row so that both sides work with the same indexes, and reported by
        // itself so that the time does not fall into any row.
        b.calls.addSpeedIndexes();  // a file of an earlier release gets them here
        b.kb.addSpeedIndexes();
        QTextStream(stdout) << "speed indexes ready in " << t.elapsed() << " ms" << Qt::endl;
        // Opened after the indexes are in place. Both live until the end of the try block; what
        // runs after it uses just the finished table.
        Raw raw(b.callsPath), rawKb(b.kbPath);
        b.raw = &raw;
        b.rawKb = &rawKb;
        QTextStream head(stdout);
        // The widths 52, 9, 12, 12 and 8 repeat those in BenchTable::print and must change
        // together with them. A width stays in force for each item until the next one is set,
        // which is why 12 is written once for two columns.
        head << qSetFieldWidth(52) << Qt::left << "operation" << qSetFieldWidth(9) << Qt::right
             << "rows" << qSetFieldWidth(12) << "Helvara ms"
             << "raw ms" << qSetFieldWidth(8) << "ratio" << Qt::endl;
        runAll(b, !parser.isSet(QStringLiteral("no-maintenance")));
    } catch (const Error& e) {
        QTextStream(stderr) << "failed: " << e.number() << ' ' << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "failed: " << e.what() << Qt::endl;
        return 1;
    }
    // Reached after a complete run; a benchmark that failed halfway has returned by now and leaves
    // an existing CSV file untouched.
    if (parser.isSet(QStringLiteral("csv"))) {
        if (!b.writeCsv(parser.value(QStringLiteral("csv")), "raw_ms"))
            return 1;
    }
    return 0;
}
