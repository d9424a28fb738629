// The benchmark of the program's searches, lists and writes on the server
// engine against the same questions asked of PostgreSQL directly through
// libpq, on the same databases in the same run. Not a test: scripts/bench.sh
// runs it after the file engine's table (on a throw-away cluster of its own).
//
//   server_bench --host SOCKETFOLDER [--calls N] [--from DIR] [--csv FILE] [--smoke]
//                [--reuse] [--only REGEX] [--reps N]
//
// The server databases are copies of DIR's CALLS.mdb and KB.mdb (the file
// bench's sample files, made with N sample calls when missing).
#include <libpq-fe.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BenchTable.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "base/ConsoleWindowSystem.h"
#include "base/LocalTimeZone.h"
#include "calls/CallForm.h"
#include "calls/CallWrite.h"
#include "data/DatabaseCopy.h"
#include "data/NoCaseFunctions.h"
#include "data/ServerConnection.h"
#include "data/StoredValues.h"
#include "mail/Mailbox.h"
#include "mail/MailboxModel.h"
#include "sample/SampleData.h"
#include "search/CallListRules.h"
#include "search/KbQuery.h"
#include "search/ResultsModel.h"
#include "search/SearchRules.h"

using namespace hv;
using bench::readFirstRows;

namespace {

// A plain libpq connection.
class RawPg {
public:
    // PQconnectdb waits for the outcome and hands back an object even when the connection is
    // refused, so the status has to be asked. A refused one ends in an exception with the server's
    // message.
    explicit RawPg(const QString& conninfo) {
        conn_ = PQconnectdb(conninfo.toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            fail();
    }
    ~RawPg() { PQfinish(conn_); }
    // A copy would hold the same PGconn, and the two destructors would finish it twice.
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;

    // Runs one statement ($1, $2, ... for the values); answers the first
    // column of each row. allCells reads every cell as a client would.
    QList<qint64> run(const QString& sql, const QVariantList& params = {}, bool allCells = false) {
        // Two parallel lists: the bytes of each value, and the pointers that libpq is given.
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        for (const QVariant& p : params) {
            const QVariant v = detail::toBound(p);
            // Every value travels as UTF-8 text. A null one still takes an empty place here, so
            // that both lists keep the same index.
            values.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
            // Only null or not null counts at this point: a null pointer is SQL NULL to libpq,
            // unlike an empty text. The addresses are set afresh below, because a growing vector
            // may move its elements.
            pointers.push_back(v.isNull() ? nullptr : values.back().constData());
        }
        // The pointers stay valid: values does not grow after this.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (pointers[i])
                pointers[i] = values[i].constData();
        // Without a list of types the server infers each one from the statement. Lengths are not
        // needed for text values, and the last 0 asks for the results as text too. PQexecParams
        // takes one statement a call, which is why BEGIN and COMMIT are sent on their own.
        PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                                   pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        // A SELECT ends in TUPLES_OK and a statement without rows, such as BEGIN, in COMMAND_OK;
        // anything else throws.
        if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
            // The message belongs to the result, so it is copied before PQclear frees it.
            const QString message = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            throw std::runtime_error((message + u' ' + sql).toStdString());
        }
        QList<qint64> out;
        for (int row = 0; row < PQntuples(r); ++row) {
            // "17" becomes 17, and a text that is no number, or a NULL, becomes 0. Callers that
            // need only the number of rows use the size of the list; a command gives an empty
            // list.
            out << QByteArray(PQgetvalue(r, row, 0)).toLongLong();
            // Decoding each cell to a QString makes the raw side bear the cost of the conversion
            // too, though the text is thrown away.
            if (allCells)
                for (int c = 0; c < PQnfields(r); ++c)
                    (void)QString::fromUtf8(PQgetvalue(r, row, c));
        }
        PQclear(r);
        return out;
    }
    // Reads every cell of the rows by number in one statement, as a
    // results list reads the page it shows first.
    void readRows(const QString& table, const QString& key, const QList<qint64>& ids,
                  int upTo = ResultsModel::kPageSize) {
        // Three ids give IN ($1,$2,$3), with the values in the same order. Ids past upTo are left
        // out.
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < std::min<qsizetype>(upTo, ids.size()); ++i) {
            marks << QStringLiteral("$%1").arg(i + 1);
            values << ids[i];
        }
        // With no ids the list would read IN (), which PostgreSQL rejects, so nothing is sent.
        if (!marks.isEmpty())
            run(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" IN (%3)")
                    .arg(table, key, marks.join(u',')),
                values, true);
    }
    void exec(const QString& sql) { run(sql); }

private:
    // Never returns, so the constructor cannot leave an object without a working connection.
    [[noreturn]] void fail() const { throw std::runtime_error(PQerrorMessage(conn_)); }
    PGconn* conn_ = nullptr;
};

// Holds both sides of each comparison: the Database handles for the program's way, the RawPg
// connections for libpq. search() turns one condition into a pair of functions that do the same
// work and answer the number of rows, and hands them to add(); runAll() supplies the conditions.
struct Bench : bench::BenchTable {
    QString callsUri, kbUri;
    Database calls, kb;
    // Used here only to translate conditions through serverSql; the timed questions do not go
    // through these connections.
    std::unique_ptr<detail::ServerConnection> dialect;  // the layer's SQL, for the raw side
    std::unique_ptr<detail::ServerConnection> kbDialect;
    // Borrowed from main, where the connections live inside the try block; this struct outlives
    // them, so the pointers may be used only while runAll() runs.
    RawPg* raw = nullptr;
    RawPg* rawKb = nullptr;

    // The condition as the server is asked it, with $n for the values.
    static QString numbered(const QString& sql) {
        // Turns "A" = ? AND "B" <> '?' AND "C" = ? into "A" = $1 AND "B" <> '?' AND "C" = $2: a
        // question mark inside single quotes is text and stays.
        QString out;
        int n = 0;
        bool quoted = false;
        for (const QChar c : sql) {
            // A doubled quote inside a text flips the flag twice and leaves it as it was, so
            // 'it''s ?' is still seen as one text.
            if (c == u'\'')
                quoted = !quoted;
            if (c == u'?' && !quoted)
                out += QStringLiteral("$%1").arg(++n);
            else
                out += c;
        }
        return out;
    }

    // A search through the results list against the same SELECT asked of
    // libpq, which then reads the first page of rows as the list does.
    void search(const QString& name, Database& db, detail::ServerConnection& d, RawPg& r,
                const QString& tableName, const QString& key, const Where& where) {
        // A copy, because serverSql gets the list by pointer and may change it, while the
        // program's side still fills from the untouched where.
        QVariantList params = where.params;
        // Translated once, before add() is called, so the raw function's time holds only the
        // questions to the server.
        const QString condition = d.serverSql(where.sql, tableName, &params);
        // An empty condition drops the WHERE altogether. The order by key decides which ids come
        // first, and so which rows readRows fetches.
        const QString sql =
            QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(key, tableName) +
            (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
            QStringLiteral(" ORDER BY \"%1\"").arg(key);
        // Both functions refer to the locals of this call, so they may run only until search()
        // returns.
        add(
            name,
            [&] {
                // A new model for each run, so that no run finds rows fetched by the one before.
                ResultsModel m;
                m.fill(db, tableName, where);
                readFirstRows(m);
                // The first rows are read before the wait, as a user would see them; the count is
                // taken after it, when the fill is complete.
                m.waitForFill();
                return qint64(m.matchCount());
            },
            [&] {
                // The raw way needs two statements: the ids of all matches, then the cells of the
                // first page.
                const QList<qint64> ids = r.run(numbered(sql), params);
                r.readRows(tableName, key, ids);
                return qint64(ids.size());
            });
    }
    void callSearch(const QString& name, const CallCondition& c) {
        search(name, calls, *dialect, *raw, QStringLiteral("Helvara"), QStringLiteral("RecordID"),
               toWhere(c));
    }
};

// The quotes let a socket folder with spaces pass as one value, as in host='/tmp/pg run'
// dbname='bench_calls' user=helvara.
QString conninfo(const QString& host, const QString& db) {
    return QStringLiteral("host='%1' dbname='%2' user=helvara").arg(host, db);
}

// Creates both files with the program's own creation functions, then opens them again to fill
// them. Anything but Created for either file throws; if the calls file fails, the other is not
// tried.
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
    fillSampleData(calls, kb, options, {});
}

// The searches and lists come first and the saves after them, because each save adds calls that
// would lengthen the lists. The values searched for come from a stored call in the middle of the
// table, so they suit a sample of any size.
void runAll(Bench& b) {
    RawPg& raw = *b.raw;
    const qint64 calls = raw.run(QStringLiteral("SELECT count(*) FROM \"Helvara\"")).value(0);
    // Takes the id from the row at half the count rather than computing it, so gaps in the ids do
    // no harm: with 100,000 calls it skips 50,000 and takes the next.
    const qint64 middle =
        raw.run(QStringLiteral("SELECT \"RecordID\" FROM \"Helvara\" ORDER BY \"RecordID\" LIMIT 1 "
                               "OFFSET $1"),
                {calls / 2})
            .value(0);
    const Record mid =
        b.calls.first({QStringLiteral("Helvara"), {QStringLiteral("RecordID = ?"), {middle}}});
    const QString caller = mid.text(QStringLiteral("Caller"));
    const QString user = mid.text(QStringLiteral("ReceivedBy"));
    const QString nature = mid.text(QStringLiteral("NatureCall"));
    const QDate day = mid.value(QStringLiteral("ReceivedDate")).toDate();
    // The newest date in the table, got as the first row in descending order; the call lists below
    // take it as one of their inputs.
    const QDate latest =
        b.calls.first({QStringLiteral("Helvara"), {}, QStringLiteral("ReceivedDate DESC"), {}, 1})
            .value(QStringLiteral("ReceivedDate"))
            .toDate();
    // A caller "Ann Archer" gives the search "An*".
    const QString prefix = caller.left(2);

    // The first argument picks the field: 0 asks by call number, 1 by caller.
    b.callSearch(QStringLiteral("quick find: call number"),
                 *quickFind(0, QString::number(middle)).condition);
    b.callSearch(QStringLiteral("quick find: caller exact"), *quickFind(1, caller).condition);
    b.callSearch(QStringLiteral("quick find: caller \"%1*\"").arg(prefix),
                 *quickFind(1, prefix + u'*').condition);
    b.callSearch(
        QStringLiteral("quick find: date received"),
        CallCondition{{{{QStringLiteral("ReceivedDate"), FieldKind::Date, Op::Equal, day}}}});
    b.callSearch(QStringLiteral("specialized: follow-up required"), specializedQuery(0));
    b.callSearch(QStringLiteral("specialized: open calls"), specializedQuery(1));
    // The middle call supplies all three values. Its own date would fail a strict Greater, so the
    // limit lies a year earlier: a call of 2020-06-15 is searched with dates after 2019-06-15.
    b.callSearch(
        QStringLiteral("advanced: opened by, after date, nature"),
        CallCondition{
            {{{QStringLiteral("ReceivedBy"), FieldKind::Text, Op::Equal, user},
              {QStringLiteral("ReceivedDate"), FieldKind::Date, Op::Greater, day.addYears(-1)},
              {QStringLiteral("NatureCall"), FieldKind::Text, Op::Equal, nature}}}});
    // Each list is asked twice, for all users and for the middle call's user; the suffix keeps the
    // two names apart in the table and for --only.
    for (const CallListText& l : kCallLists) {
        for (const ListNarrowing n : {ListNarrowing::All, ListNarrowing::ByUser}) {
            const auto q = callListQuery(l.list, n, user, {}, latest);
            b.callSearch(
                QStringLiteral("list: %1%2")
                    .arg(QString::fromLatin1(l.caption),
                         n == ListNarrowing::ByUser ? QStringLiteral(" (user)") : QString()),
                *q.condition);
        }
    }
    // A long text and one of two letters, each put to the Problem field and to the knowledge base.
    for (const QString& w : {QStringLiteral("temporary desk"), QStringLiteral("ab")}) {
        b.callSearch(QStringLiteral("advanced: Problem LIKE \"*%1*\"").arg(w),
                     CallCondition{{{{QStringLiteral("Problem"), FieldKind::Text, Op::Like,
                                      QStringLiteral("*%1*").arg(w)}}}});
        // Calls search() directly, as callSearch() is tied to the calls database and its Helvara
        // table. The knowledge base needs its own translator and raw connection.
        b.search(QStringLiteral("knowledge base: keyword \"%1\"").arg(w), b.kb, *b.kbDialect,
                 *b.rawKb, QStringLiteral("KnowledgeBase"), QStringLiteral("RecordID"),
                 quickKbSearch(w).query->where());
    }
    // Caps the whole list at 100,000 rows. With 250,000 calls the offset is 99,999, the 100,000th
    // id; with 300 it is 299, the last one.
    const qint64 upTo =
        raw.run(QStringLiteral("SELECT \"RecordID\" FROM \"Helvara\" ORDER BY \"RecordID\" LIMIT 1 "
                               "OFFSET $1"),
                {std::min<qint64>(calls, 100000) - 1})
            .value(0);
    b.search(QStringLiteral("results list: whole list"), b.calls, *b.dialect, raw,
             QStringLiteral("Helvara"), QStringLiteral("RecordID"),
             {QStringLiteral("RecordID <= ?"), {upTo}});

    // The recipient of a stored message, so the mailbox read below has at least one row.
    const QString mailUser = b.calls.first({QStringLiteral("Mail")}).text(QStringLiteral("ToName"));
    b.add(
        QStringLiteral("mail poll (no new mail)"),
        [&] { return qint64(mail::announceNewMail(b.calls, mailUser)); },
        [&] {
            // The column is folded by the server and the name by foldCase before it is sent, so
            // the comparison ignores case; folding only one of them would miss matches.
            return qint64(raw.run(QStringLiteral("SELECT \"MailID\" FROM \"Mail\" WHERE "
                                                 "hvfold(\"ToName\") = $1 AND \"NewMail\" <> 0"),
                                  {detail::foldCase(mailUser)})
                              .size());
        });
    b.add(
        QStringLiteral("mailbox of a user"),
        [&] {
            // What the mailbox screen does before it shows the list.
            mail::MailboxModel m;
            m.fill(b.calls, mailUser);
            readFirstRows(m);
            return qint64(m.rowCount());
        },
        [&] {
            // Asks for all cells, since the program's side fills a model and reads its first rows;
            // the poll above needs only the number of rows.
            return qint64(raw.run(QStringLiteral("SELECT * FROM \"Mail\" WHERE hvfold(\"ToName\") "
                                                 "= $1 ORDER BY \"MailID\""),
                                  {detail::foldCase(mailUser)}, true)
                              .size());
        });

    // Writes: each save its own transaction under the write lock, as the
    // layer's; then a batch.
    CallForm form = *loadCall(b.calls, kCallTable, middle);
    // The middle call serves as the pattern, and without its number it is saved as a new call
    // instead of over the old one.
    form.callNumber = 0;
    const QDateTime now = QDateTime::currentDateTime();
    // The raw inserts send these values as they are, so building the record is not part of their
    // time.
    const Record row = callRecord(form, CallWrite::NewCall, now);
    QStringList cols, marks;
    for (const QString& c : row.columns()) {
        cols << u'"' + c + u'"';
        // The size is read before the mark is added, so the first is $1. Marks and columns follow
        // the order of the record's columns, which must also be that of row.values() in the
        // inserts.
        marks << QStringLiteral("$%1").arg(marks.size() + 1);
    }
    const QString insertSql = QStringLiteral("INSERT INTO \"Helvara\" (%1) VALUES (%2)")
                                  .arg(cols.join(u", "), marks.join(u", "));
    // A transaction-level lock: PostgreSQL frees it at COMMIT, so it has to be taken after BEGIN.
    // Sent alone, it would be released as soon as its own statement ended.
    const QString lock = QStringLiteral("SELECT pg_advisory_xact_lock(1)");
    // One run makes 20 saves but answers 1, as the line is per call; the number is handed to add()
    // as its last argument.
    const int saves = 20;
    b.add(
        QStringLiteral("save a new call (per call)"),
        [&] {
            for (int i = 0; i < saves; ++i)
                saveHelvaraRecord(b.calls, form, now);
            return qint64(1);
        },
        [&] {
            for (int i = 0; i < saves; ++i) {
                // Four statements for each call, so a run of 20 saves makes 80 round trips to the
                // server.
                raw.exec(QStringLiteral("BEGIN"));
                raw.exec(lock);
                raw.run(insertSql, row.values());
                raw.exec(QStringLiteral("COMMIT"));
            }
            return qint64(1);
        },
        3, saves);
    // One BEGIN, one lock and one COMMIT serve all 1,000 inserts: 1,003 round trips on the raw
    // side, against 4,000 if each call were saved on its own.
    const int batch = 1000;
    b.add(
        QStringLiteral("bulk: 1,000 new calls in one transaction"),
        [&] {
            b.calls.transaction([&] {
                for (int i = 0; i < batch; ++i)
                    saveHelvaraRecord(b.calls, form, now);
            });
            return qint64(batch);
        },
        [&] {
            raw.exec(QStringLiteral("BEGIN"));
            raw.exec(lock);
            for (int i = 0; i < batch; ++i)
                raw.run(insertSql, row.values());
            raw.exec(QStringLiteral("COMMIT"));
            return qint64(batch);
        });
    b.add(
        QStringLiteral("start: open both databases"),
        [&] {
            Database c = Database::open(b.callsUri), k = Database::open(b.kbUri);
            // The count makes the new connection answer a real question. The comparison turns it
            // into 1, so both sides give the same figure however many users there are.
            return qint64(c.count(QStringLiteral("Users")) >= 0);
        },
        [&] {
            const QUrlQuery q(QUrl(b.callsUri));
            RawPg c(
                conninfo(q.queryItemValue(QStringLiteral("host")), QUrl(b.callsUri).path().mid(1)));
            RawPg k(
                conninfo(q.queryItemValue(QStringLiteral("host")), QUrl(b.kbUri).path().mid(1)));
            return qint64(c.run(QStringLiteral("SELECT count(*) FROM \"Users\"")).value(0) >= 0);
        });
}

}  // namespace

// Makes the sample files if needed, puts fresh copies on the server, opens both sides, runs the
// table and writes the CSV file if asked. Ends with 2 when --host is missing and 1 when a step
// fails.
int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("host"), QStringLiteral("The server's socket folder."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("calls"), QStringLiteral("Sample calls (100000)."),
                      QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("from"),
                      QStringLiteral("Folder of the sample CALLS.mdb and KB.mdb to copy."),
                      QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("csv"), QStringLiteral("CSV file of the table."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("smoke"), QStringLiteral("A few hundred calls, one run each.")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Runs only the operations whose names match REGEX."),
                      QStringLiteral("REGEX")});
    parser.addOption({QStringLiteral("reps"),
                      QStringLiteral("Runs of each operation, the best counted (3)."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("reuse"),
                      QStringLiteral("Start from the copies an earlier run kept on the same "
                                     "cluster rather than copying the files again.")});
    // Ends the program itself for --help or an unknown option.
    parser.process(app);

    const QString host = parser.value(QStringLiteral("host"));
    if (host.isEmpty()) {
        QTextStream(stderr) << "server_bench: --host (the server's socket folder) is needed"
                            << Qt::endl;
        return 2;
    }
    const bool smoke = parser.isSet(QStringLiteral("smoke"));
    // --smoke overrides --calls.
    const qint64 n = smoke ? 300 : parser.value(QStringLiteral("calls")).toLongLong();
    // Without --from the sample files lie in this folder and go with it at the end, so each such
    // run makes them anew.
    QTemporaryDir temp;
    const QString folder =
        parser.isSet(QStringLiteral("from")) ? parser.value(QStringLiteral("from")) : temp.path();
    QDir().mkpath(folder);
    const QString callsPath = QDir(folder).filePath(QStringLiteral("CALLS.mdb"));
    const QString kbPath = QDir(folder).filePath(QStringLiteral("KB.mdb"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("host"), host);
    q.addQueryItem(QStringLiteral("user"), QStringLiteral("helvara"));
    const QString tail = u'?' + q.toString(QUrl::FullyEncoded);
    Bench b;
    // A --reps that is no number reads as 0 and is raised to 1.
    b.reps = smoke ? 1 : std::max(1, parser.value(QStringLiteral("reps")).toInt());
    // At least 30, or --reps when that is larger: 3 gives 30 and 50 gives 50. A smoke run sets 0.
    b.shortReps = smoke ? 0 : std::max(b.reps, 30);
    b.only.setPattern(parser.value(QStringLiteral("only")));
    b.callsUri = QStringLiteral("postgresql:///bench_calls") + tail;
    b.kbUri = QStringLiteral("postgresql:///bench_kb") + tail;
    try {
        // Only the calls file is looked for. When it exists, both files are used as they are, and
        // --calls and the 300 of --smoke have no effect on their size.
        if (!QFile::exists(callsPath))
            makeFiles(callsPath, kbPath, n);
        // With --reuse, the copies are kept as templates on the cluster and
        // each run starts from fresh clones of them (the writes of a run
        // would otherwise grow the lists of the next).
        const bool reuse = parser.isSet(QStringLiteral("reuse"));
        // Connected to the postgres database, because PostgreSQL neither drops a database that is
        // in use nor clones one that others are connected to.
        RawPg admin(conninfo(host, QStringLiteral("postgres")));
        // True only with both samples present; one alone is not enough to start from.
        const auto hasSample = [&] {
            return admin
                       .run(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname IN "
                                           "('bench_calls_sample', 'bench_kb_sample')"))
                       .value(0) == 2;
        };
        // Removes what the last run left, as CREATE DATABASE refuses a name that exists. The
        // _sample templates have other names and stay.
        for (const QString& uri : {b.callsUri, b.kbUri})
            Database::dropServerDatabase(uri);
        // Copies the files when --reuse is off, or when it is on but the samples are not there
        // yet; otherwise the cheaper clones of the templates are used.
        if (!reuse || !hasSample()) {
            QElapsedTimer t;
            t.start();
            copyDatabase(callsPath, b.callsUri);
            copyDatabase(kbPath, b.kbUri);
            QTextStream(stdout) << "server databases copied from " << folder << " in "
                                << t.elapsed() / 1000 << " s" << Qt::endl;
            // Keeps the fresh copies as templates, before the handles below connect to them and
            // before any benchmark write changes them. The name fills both places: CREATE DATABASE
            // bench_calls_sample TEMPLATE bench_calls.
            if (reuse)
                for (const char* name : {"bench_calls", "bench_kb"})
                    admin.exec(QStringLiteral("CREATE DATABASE %1_sample TEMPLATE %1")
                                   .arg(QLatin1String(name)));
        } else {
            for (const char* name : {"bench_calls", "bench_kb"})
                admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %1_sample")
                               .arg(QLatin1String(name)));
        }
        b.calls = Database::open(b.callsUri);
        b.kb = Database::open(b.kbUri);
        b.dialect = std::make_unique<detail::ServerConnection>(b.callsUri, 10000);
        b.kbDialect = std::make_unique<detail::ServerConnection>(b.kbUri, 10000);
        // ANALYZE on connections of its own: a server process that ran it
        // keeps the large blocks its allocator handed out, and then builds
        // the bitmaps of the short lists twice as fast as a fresh one (the
        // same plan and the same buffers), so the raw side would be timed
        // on a warmer process than the program's connections.
        for (const char* name : {"bench_calls", "bench_kb"})
            RawPg(conninfo(host, QLatin1String(name))).exec(QStringLiteral("ANALYZE"));
        // These two live until the end of the try block, so the pointers given to the struct stay
        // good for the whole of runAll().
        RawPg raw(conninfo(host, QStringLiteral("bench_calls")));
        RawPg rawKb(conninfo(host, QStringLiteral("bench_kb")));
        b.raw = &raw;
        b.rawKb = &rawKb;
        QTextStream head(stdout);
        // A field width holds for each item until the next change, so the 12 set for "Helvara ms"
        // also applies to "libpq ms".
        head << qSetFieldWidth(52) << Qt::left << "operation (server)" << qSetFieldWidth(9)
             << Qt::right << "rows" << qSetFieldWidth(12) << "Helvara ms"
             << "libpq ms" << qSetFieldWidth(8) << "ratio" << Qt::endl;
        runAll(b);
    } catch (const Error& e) {
        // Errors of the program's data layer carry a number as well; those thrown by RawPg and
        // makeFiles are plain runtime errors and go to the handler below.
        QTextStream(stderr) << "failed: " << e.number() << ' ' << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "failed: " << e.what() << Qt::endl;
        return 1;
    }
    // Reached only after a complete run, since both handlers return; a table that cannot be
    // written also ends with 1.
    if (parser.isSet(QStringLiteral("csv"))) {
        if (!b.writeCsv(parser.value(QStringLiteral("csv")), "libpq_ms"))
            return 1;
    }
    return 0;
}
