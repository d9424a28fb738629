/*
 * Opens one SQLite file through Qt, takes the raw engine handle out of Qt's driver and runs
 * statements on both. Reads and writes by way of QSqlQuery go through run() and runQuery(), row
 * reads by way of engine statements through each() and eachRow(), and each route keeps its own
 * cache of prepared statements. Integer lists skip both caches, and can also be read over a
 * short-lived second connection. Queries on these routes first pass preferScanForCommonTrigrams(),
 * so the caches are keyed by the text it leaves. Writes nest inside one transaction counted by
 * depth_, and a rollback drops the cached table layouts. The caches have to be emptied before the
 * connection closes.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>
#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ColumnSql.h"
#include "EngineErrors.h"
#include "SpeedIndexes.h"
#include "SqliteExtensions.h"

namespace hv::detail {

namespace {

// Qt keeps connections by name and replaces an older one when a name is used again, so each object
// needs its own. The counter is atomic, so two threads never draw the same number; the first name
// is "hv-db-1".
QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("hv-db-%1").arg(++counter);
}

// Qt hands the engine's code over as text. One that is no number becomes 0 here.
Error toError(const QSqlError& e, const QString& table) {
    return engineError(e.nativeErrorCode().toInt(), e.databaseText(), table);
}

}  // namespace

// Letter case is ignored, as SQLite ignores it in column names. Gives -1 when no column matches,
// so test the result before using it as an index.
int TableInfo::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SqliteConnection::SqliteConnection(const QString& path, int lockTimeoutMs)
    : path_(path), name_(nextConnectionName()) {
    // Checked before the engine is asked, so an empty path, a missing file or a folder is reported
    // as a file not found and not as an engine failure.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        throw fileNotFound(path);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // mode=rw: the engine opens the file only when it exists, never creates it.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db_.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // Without this option the engine would take the whole "file:" URL as a plain file name, and
    // mode=rw would have no effect.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    const bool opened = db_.open();
    // The driver gives its handle as a variant holding a sqlite3*. The type name is compared
    // before the pointer is read out of the variant's storage, and handle_ stays unset when it
    // differs.
    const QVariant h = db_.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        handle_ = *static_cast<sqlite3* const*>(h.constData());
    if (!opened || !handle_) {
        // The error is copied while the connection still exists. db_ is then replaced by an empty
        // object because Qt wants no copy of a connection left when its name is removed.
        const QSqlError e = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        // The file may have vanished since the first check.
        if (!QFileInfo::exists(path))
            throw fileNotFound(path);
        throw Error(err::EngineFailure, e.databaseText().isEmpty() ? e.text() : e.databaseText());
    }
    // A constructor that throws gets no destructor call, so the catch below has to release the
    // statements, the connection and its name itself.
    try {
        sqlite3_extended_result_codes(handle_, 1);
        if (!registerExtensions(handle_))
            throw Error(err::EngineFailure, QString::fromUtf8(sqlite3_errmsg(handle_)));
        // Set before the first statements, which may already meet another workstation's lock.
        setLockTimeout(lockTimeoutMs);
        // A rollback journal: a write-ahead log needs shared memory that
        // network shares do not give.
        run(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The engine opens a file without reading it. Asking for the schema makes it read the
        // header, so a file that is no database fails here at the latest and not at some later
        // query.
        run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error& e) {
        forgetStatements();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        // Only this error is worded anew, to name the file; the others go on unchanged.
        if (e.number() == err::UnrecognizedFormat)
            throw Error(e.number(), QStringLiteral("Unrecognized database format '%1'.").arg(path));
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // Prepared statements belong to the connection, so they go first.
    forgetStatements();
    if (depth_ > 0) {
        // A query of its own and not run(), which throws on failure and must not do so in a
        // destructor. The inner block ends the query before the connection closes.
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

// How long, in milliseconds, the engine keeps trying when another connection holds a lock. Zero or
// less turns the waiting off.
void SqliteConnection::setLockTimeout(int ms) {
    sqlite3_busy_timeout(handle_, ms);
}

namespace {

// Statements worth keeping prepared: the reads and writes a screen or a batch
// repeats (an insert compiles its table's triggers, the text index's among
// them, which costs more than the insert itself).
bool worthKeeping(const QString& sql) {
    for (const char* verb : {"SELECT", "INSERT", "UPDATE", "DELETE"})
        if (sql.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

// The limit for each of the two caches separately. Reaching it empties the whole cache; no single
// entry is picked out.
constexpr qsizetype kKeptStatements = 64;

// A value bound as Qt's driver binds it: flags and whole numbers as
// integers, reals, bytes as a blob, anything else as its text.
int bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    // Tested before the type, so a null made for a whole number is stored as NULL and not as 0. In
    // Qt 6 a variant that wraps a null QString is not itself null and goes on to the text case.
    if (v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(st, index, v.toLongLong());
        case QMetaType::Double:
            return sqlite3_bind_double(st, index, v.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine take its own copy; the local bytes are gone when
            // this function returns, before the statement is stepped.
            return sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT);
        }
        default: {
            const QByteArray text = v.toString().toUtf8();
            return sqlite3_bind_text(st, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

struct SqliteConnection::Kept {
    QSqlQuery query;
    bool busy = false;  // a statement run again from inside its own rows gets a fresh one
};

SqliteConnection::Outcome SqliteConnection::run(const QString& sql, const QVariantList& params,
                                                const RowFn& onRow, const QString& table) {
    // Without a callback the rows are still walked to the end, but no QSqlRecord is built for
    // them.
    if (!onRow)
        return runQuery(sql, params, {}, table);
    return runQuery(
        sql, params, [&](const QSqlQuery& q) { onRow(q.record()); }, table);
}

// Reads cells straight from the engine's statement, without the QSqlRecord that run() builds for
// each row. The names are collected once, at the first row, so a result without rows never calls
// onRow.
void SqliteConnection::each(const QString& query, const QVariantList& values, const CellsFn& onRow,
                            const QString& table) {
    QStringList names;
    QVector<QVariant> cells;
    eachRow(
        query, values,
        [&](sqlite3_stmt* st) {
            const int n = sqlite3_column_count(st);
            if (names.isEmpty() && n > 0) {
                for (int i = 0; i < n; ++i)
                    names << QString::fromUtf8(sqlite3_column_name(st, i));
                cells.resize(n);
            }
            // The values as Qt's driver gives them: whole numbers, reals, texts,
            // bytes, and Null as a null text.
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        cells[i] = QVariant(qlonglong(sqlite3_column_int64(st, i)));
                        break;
                    case SQLITE_FLOAT:
                        cells[i] = QVariant(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_BLOB: {
                        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
                        // The engine gives a null pointer for a blob of no length. The empty but
                        // non-null array keeps it apart from NULL.
                        cells[i] = QVariant(bytes ? QByteArray(bytes, sqlite3_column_bytes(st, i))
                                                  : QByteArray("", 0));
                        break;
                    }
                    case SQLITE_NULL:
                        cells[i] = QVariant(QMetaType::fromType<QString>());
                        break;
                    default: {
                        // The text is fetched before its length: fetching may convert the value to
                        // UTF-8, and the length then counts those bytes.
                        const auto* text =
                            reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                        cells[i] = QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, i)));
                    }
                }
            }
            // The same two buffers serve all rows, so a reference kept beyond the callback would
            // show a later row's values.
            onRow(names, cells);
        },
        table);
}

// Takes a statement out of cells_ or prepares one, binds, steps through the rows and puts it back
// only after a run that ended well. On a failure or an exception from onRow it is finalized
// instead, so nothing half-run gets into the cache.
void SqliteConnection::eachRow(const QString& query, const QVariantList& values,
                               const StatementFn& onRow, const QString& table) {
    QString sql = query;
    QVariantList params = values;
    preferScanForCommonTrigrams(handle_, sql, params);
    // A kept statement is taken out while it runs, so a read started from
    // inside its rows prepares one of its own.
    sqlite3_stmt* st = nullptr;
    if (auto it = cells_.find(sql); it != cells_.end()) {
        st = it.value();
        cells_.erase(it);
    }
    const auto fail = [&] {
        // The message is read before the statement is finalized, since that call can change the
        // handle's last error. Finalizing a null statement, as after a failed prepare, does
        // nothing.
        const Error e = engineError(sqlite3_extended_errcode(handle_),
                                    QString::fromUtf8(sqlite3_errmsg(handle_)), table);
        sqlite3_finalize(st);
        throw e;
    };
    if (!st) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(handle_, text.constData(), int(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            fail();
    }
    // The engine counts parameters from 1: params[0] goes to the first question mark as number 1.
    for (int i = 0; i < params.size(); ++i)
        if (bindValue(st, i + 1, params[i]) != SQLITE_OK)
            fail();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        try {
            onRow(st);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
    }
    if (rc != SQLITE_DONE)
        fail();
    // The reset ends the read and lets its lock go; a kept statement left unreset could hold up
    // writers. Clearing the bindings frees the copied texts and blobs.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // Statements still running further up the call chain were taken out of the cache, so emptying
    // it cannot finalize one under its caller.
    if (cells_.size() >= kKeptStatements)
        forgetCells();
    if (auto it = cells_.find(sql); it != cells_.end()) {
        sqlite3_finalize(st);  // one run from inside another kept its own
        return;
    }
    cells_.insert(sql, st);
}

void SqliteConnection::forgetCells() {
    for (sqlite3_stmt* st : std::as_const(cells_))
        sqlite3_finalize(st);
    cells_.clear();
}

// Works on a kept query when the text is worth keeping and its query is idle, otherwise on one of
// its own that ends with the call. Both kinds then take the same path of binding, executing,
// walking the rows and finishing.
SqliteConnection::Outcome SqliteConnection::runQuery(const QString& sql, const QVariantList& params,
                                                     const QueryFn& onRow, const QString& table) {
    Outcome out;
    QString text = sql;
    QVariantList values = params;
    preferScanForCommonTrigrams(handle_, text, values);
    std::optional<QSqlQuery> own;
    Kept* kept = nullptr;
    if (worthKeeping(text)) {
        auto it = kept_.find(text);
        if (it == kept_.end()) {
            if (kept_.size() >= kKeptStatements)
                kept_.clear();  // rare: a long run of different statements
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            if (!q.prepare(text))
                throw toError(q.lastError(), table);
            it = kept_.emplace(text, std::make_shared<Kept>(Kept{std::move(q), false}));
        }
        // A busy query is in the middle of its rows; executing it again would lose the outer
        // reader's place.
        if (!it.value()->busy)
            kept = it.value().get();
    }
    if (!kept) {
        own.emplace(db_);
        own->setForwardOnly(true);
        if (!own->prepare(text))
            throw toError(own->lastError(), table);
    }
    // Keeps the kept statement alive even if a nested run clears the cache.
    const std::shared_ptr<Kept> hold = kept ? kept_.value(text) : nullptr;
    QSqlQuery& q = kept ? kept->query : *own;
    // Clears the flag on every way out, exceptions included; a query left marked busy would never
    // be used again. Declared after hold, it is destroyed first, while the Kept it points to still
    // lives.
    struct Busy {
        Kept* k;
        ~Busy() {
            if (k)
                k->busy = false;
        }
    } busy{kept};
    if (kept)
        kept->busy = true;
    // Qt counts positions from 0, where the engine's own calls count from 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    if (!q.exec()) {
        // Copied first, because finish() can clear the query's last error.
        const QSqlError e = q.lastError();
        q.finish();
        throw toError(e, table);
    }
    if (q.isSelect()) {
        while (q.next()) {
            if (onRow) {
                try {
                    onRow(q);
                } catch (...) {
                    q.finish();
                    throw;
                }
            }
        }
        // next() returns false both at the end of the rows and on a failure, so only the error
        // tells a complete result from one cut short.
        if (q.lastError().isValid()) {
            const QSqlError e = q.lastError();
            q.finish();
            throw toError(e, table);
        }
    }
    // Both are read before finish(), after which the query is inactive and no longer gives them.
    out.rowsAffected = q.numRowsAffected();
    out.lastInsertId = q.lastInsertId().toLongLong();
    q.finish();
    return out;
}

// Needed before the connection closes and before VACUUM, which cannot run beside a statement in
// progress.
void SqliteConnection::forgetStatements() {
    kept_.clear();
    forgetCells();
}

// Each pair is a rowid and the number wanted for it; the numbers come back by ascending rowid. The
// rows may be reordered in place, so the caller should not count on their order afterwards.
QList<qint64> inRowidOrder(std::vector<std::pair<qint64, qint64>>& rows) {
    QList<qint64> out;
    out.reserve(qsizetype(rows.size()));
    const auto byRowid = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (rows.empty())
        return out;
    // A walk of the table itself answers in rowid order already.
    if (std::adjacent_find(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.first >= b.first;
        }) == rows.end()) {
        for (const auto& row : rows)
            out << row.second;
        return out;
    }
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end(), byRowid);
    // Taken unsigned so that far-apart rowids do not overflow. The full 64-bit range wraps to a
    // span of 0, which the test below sends to the sort.
    const quint64 span = quint64(high->first) - quint64(low->first) + 1;
    const size_t n = rows.size();
    // A long list's rowids lie close together (a third of a table, a flag's
    // worth): each is put in its place in one pass, where sorting a million
    // of them took longer than reading them. Spread-out ones are sorted.
    if (span > 1 && span <= 4 * quint64(n) + 4096) {
        // With 1000 rows a span of up to 8096 places is accepted. Rows (12, 7) and (10, 5) have
        // low 10 and span 3: 7 goes to place 2, 5 to place 0, place 1 stays unused, and the result
        // is 5, 7.
        std::vector<qint64> slot(span);
        std::vector<bool> used(span);
        bool unique = true;
        for (const auto& [rowid, number] : rows) {
            const quint64 at = quint64(rowid) - quint64(low->first);
            // A place holds one number, so a rowid met twice rules this way out and leaves the
            // rows to the sort.
            unique = unique && !used[at];
            used[at] = true;
            slot[at] = number;
        }
        if (unique) {
            for (quint64 i = 0; i < span; ++i)
                if (used[i])
                    out << slot[i];
            return out;
        }
    }
    // Stable, so numbers with the same rowid keep the order they were read in.
    std::stable_sort(rows.begin(), rows.end(), byRowid);
    for (const auto& row : rows)
        out << row.second;
    return out;
}

QList<qint64> inRowidOrder(std::vector<qint64>& rowids) {
    QList<qint64> out;
    if (rowids.empty())
        return out;
    // Strictly ascending already, so the list is copied as it stands. An equal pair counts as out
    // of order here and goes the longer way.
    if (std::adjacent_find(rowids.begin(), rowids.end(), std::greater_equal<>()) == rowids.end())
        return QList<qint64>(rowids.begin(), rowids.end());
    const auto [low, high] = std::minmax_element(rowids.begin(), rowids.end());
    const quint64 span = quint64(*high) - quint64(*low) + 1;
    const size_t n = rowids.size();
    // As above, but the rowid is the number: one bit a place is all it needs.
    if (span > 1 && span <= 4 * quint64(n) + 4096) {
        std::vector<bool> used(span);
        bool unique = true;
        for (const qint64 rowid : rowids) {
            const quint64 at = quint64(rowid) - quint64(*low);
            unique = unique && !used[at];
            used[at] = true;
        }
        if (unique) {
            out.reserve(qsizetype(n));
            const quint64 first = quint64(*low);
            // The addition is unsigned and turns back into the right negative rowid: with a lowest
            // rowid of -2, place 1 gives -1.
            for (quint64 i = 0; i < span; ++i)
                if (used[i])
                    out << qint64(first + i);
            return out;
        }
    }
    // Equal integers cannot be told apart, so no stable sort is needed, and duplicates stay in the
    // list.
    std::sort(rowids.begin(), rowids.end());
    return QList<qint64>(rowids.begin(), rowids.end());
}

// Needs only an engine handle, so it serves this class's connection and the separate one of
// readIntegersElsewhere() alike. The statement is prepared for this one call and not kept.
QList<qint64> readIntegers(sqlite3* handle, const QString& query, const QVariantList& values,
                           const QString& table, IntegerOrder order) {
    QString sql = query;
    QVariantList params = values;
    preferScanForCommonTrigrams(handle, sql, params);
    sqlite3_stmt* st = nullptr;
    const auto fail = [&] {
        const Error e = engineError(sqlite3_extended_errcode(handle),
                                    QString::fromUtf8(sqlite3_errmsg(handle)), table);
        sqlite3_finalize(st);
        throw e;
    };
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        fail();
    for (int i = 0; i < params.size(); ++i)
        if (bindValue(st, i + 1, params[i]) != SQLITE_OK)
            fail();
    QList<qint64> out;
    int rc;
    // The first column is the number here, in whatever order the engine gives the rows. A NULL
    // reads as 0.
    if (order == IntegerOrder::AsRead) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << sqlite3_column_int64(st, 0);
    } else {
        // Sorting here is the same order as ORDER BY rowid, and leaves the
        // engine free to answer from a small covering index.
        if (sqlite3_column_count(st) == 1) {  // the number is the rowid
            std::vector<qint64> rowids;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                rowids.push_back(sqlite3_column_int64(st, 0));
            out = inRowidOrder(rowids);
        } else {
            // With more than one column the first is the rowid to order by and the second the
            // number returned.
            std::vector<std::pair<qint64, qint64>> rows;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                rows.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
            out = inRowidOrder(rows);
        }
    }
    // Anything but SQLITE_DONE means the walk broke off, so the numbers gathered so far are
    // dropped and the error is thrown.
    if (rc != SQLITE_DONE)
        fail();
    sqlite3_finalize(st);
    return out;
}

QList<qint64> SqliteConnection::integers(const QString& sql, const QVariantList& params,
                                         const QString& table, IntegerOrder order) {
    return readIntegers(handle_, sql, params, table, order);
}

QList<qint64> readIntegersElsewhere(const QString& path, int lockTimeoutMs, const QString& sql,
                                    const QVariantList& params, const QString& table,
                                    IntegerOrder order) {
    // A plain engine connection, opened and closed here: no Qt connection, so
    // any thread may run it, and it costs little more than the read itself.
    sqlite3* handle = nullptr;
    // Only this thread uses it, so the engine need not lock it at every call.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine usually gives a handle even when opening fails. It is owned from here on, so the
    // message below can still be read from it and it is closed on every path.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(handle, &sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        if (!QFileInfo::exists(path))
            throw fileNotFound(path);
        throw engineError(rc, QString::fromUtf8(sqlite3_errmsg(handle)), table);
    }
    sqlite3_extended_result_codes(handle, 1);
    // Functions registered on one connection are unknown to others, so this handle needs its own
    // before the query is prepared.
    if (!registerExtensions(handle))
        throw Error(err::EngineFailure, QString::fromUtf8(sqlite3_errmsg(handle)));
    sqlite3_busy_timeout(handle, lockTimeoutMs);
    return readIntegers(handle, sql, params, table, order);
}

// Runs fn in a transaction, or joins the one already running. A joined call neither commits nor
// rolls back: its exception passes to the outermost call, which undoes everything if the exception
// reaches it.
void SqliteConnection::write(const std::function<void()>& fn, bool exclusive) {
    if (depth_ > 0) {
        fn();
        return;
    }
    // IMMEDIATE takes the write lock at the start, so what fn reads cannot be changed by another
    // writer before it writes. EXCLUSIVE, with the rollback journal, keeps other readers out as
    // well.
    run(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    // Counted only once BEGIN has succeeded; when that throws, depth_ is still 0 and the next
    // write starts afresh.
    ++depth_;
    try {
        fn();
        // Inside the try, so a commit that fails is rolled back like a failure of fn.
        run(QStringLiteral("COMMIT"));
        --depth_;
    } catch (...) {
        --depth_;
        try {
            run(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
            // The engine has already rolled back.
        }
        // Layouts read during the transaction may describe tables or columns the rollback has just
        // removed.
        layout_.clear();
        throw;
    }
}

void SqliteConnection::vacuum(const QString& tempFolder) {
    forgetStatements();
    if (tempFolder.isEmpty()) {
        run(QStringLiteral("VACUUM"));
        return;
    }
    // The folder setting is global to the engine; everything here runs on one
    // thread, and it is put back before returning.
    char* const previous = sqlite3_temp_directory;
    // The engine's own allocator makes this copy because sqlite3_temp_directory is expected to
    // hold such memory, released with sqlite3_free().
    char* const folder = sqlite3_mprintf("%s", QFile::encodeName(tempFolder).constData());
    sqlite3_temp_directory = folder;
    try {
        // A copy in memory would defeat the point for a large file.
        run(QStringLiteral("PRAGMA temp_store = FILE"));
        run(QStringLiteral("VACUUM"));
    } catch (...) {
        sqlite3_temp_directory = previous;
        sqlite3_free(folder);
        throw;
    }
    // The old pointer goes back before the copy is freed, so the global never points at released
    // memory.
    sqlite3_temp_directory = previous;
    sqlite3_free(folder);
}

// Read from the file once and then answered from layout_, keyed by the lower-case name. The
// reference points into that cache, so it must not be used after a failed write() has cleared it.
const TableInfo& SqliteConnection::table(const QString& name) {
    const QString key = name.toLower();
    auto it = layout_.constFind(key);
    if (it != layout_.constEnd())
        return *it;
    TableInfo info;
    QString tableSql;
    run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                       "lower(name) = lower(?)"),
        {name}, [&](const QSqlRecord& r) {
            info.name = r.value(0).toString();
            tableSql = r.value(1).toString();
        });
    // Thrown before anything is cached, so a table created later is found by the next call.
    if (info.name.isEmpty())
        throw noTable(name);
    run(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"),
        {info.name}, [&](const QSqlRecord& r) {
            // pk is the column's place in the primary key, counted from 1: the second column of a
            // joint key gives 2, hence the test against 0.
            info.columns << columnFromFile(r.value(0).toString(), r.value(1).toString(),
                                           r.value(2).toInt() != 0, r.value(3).toInt() != 0,
                                           tableSql);
        });
    return *layout_.insert(key, info);
}

}  // namespace hv::detail
