#include "Salvage.h"

#include <sqlite3.h>

#include <QSet>
#include <algorithm>

#include "Database.h"
#include "EngineErrors.h"
#include "SqliteExtensions.h"

namespace hv::detail {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// One raw handle, closed when it goes; the layer's collation and LIKE are on it.
struct Handle {
    sqlite3* db = nullptr;
    explicit Handle(const QString& path) {
        const int rc =
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK || !registerExtensions(db))
            fail();
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, Database::defaultLockTimeout());
        // A truncated file is read as far as it goes rather than refused.
        exec(QStringLiteral("PRAGMA writable_schema = ON"));
    }
    ~Handle() { sqlite3_close_v2(db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[noreturn]] void fail() const {
        throw engineError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), {});
    }
    void exec(const QString& sql) const {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
};

// A prepared statement; step() answers a row, the end, or false on any
// failure (a damaged page, a broken rule), which the salvage counts and skips.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(const Handle& h, const QString& sql) {
        if (sqlite3_prepare_v2(h.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            h.fail();
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int step() { return sqlite3_step(st); }
    void reset(qint64 value) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, value);
    }
};

// Every row number of the table that can still be found: by walking the table
// and seeking past each damaged stretch, and from each of its indexes.
QList<qint64> knownRowNumbers(const Handle& h, const QString& table) {
    QSet<qint64> found;
    Statement walk(h, QStringLiteral("SELECT rowid FROM d.%1 NOT INDEXED WHERE rowid > ? "
                                     "ORDER BY rowid")
                          .arg(quoted(table)));
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 skip = 1;
    while (true) {
        walk.reset(from);
        int rc;
        bool any = false;
        while ((rc = walk.step()) == SQLITE_ROW) {
            from = sqlite3_column_int64(walk.st, 0);
            found.insert(from);
            any = true;
            skip = 1;
        }
        if (rc == SQLITE_DONE)
            break;
        // A damaged stretch: seek ever further past it until rows appear again.
        if (from == std::numeric_limits<qint64>::min())
            from = 0;
        if (!any)
            skip *= 2;
        if (skip > (qint64(1) << 40))
            break;
        from += skip;
    }
    // A partial index (the open calls') holds only some rows and cannot be
    // walked without its condition; the whole ones find those rows too.
    Statement indexes(h,
                      QStringLiteral("SELECT name FROM d.sqlite_master WHERE type = 'index' "
                                     "AND tbl_name = ? AND ifnull(sql, '') NOT LIKE '% WHERE %'"));
    sqlite3_bind_text(indexes.st, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    QStringList names;
    while (indexes.step() == SQLITE_ROW)
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(indexes.st, 0)));
    for (const QString& index : names) {
        Statement byIndex(h, QStringLiteral("SELECT rowid FROM d.%1 INDEXED BY %2")
                                 .arg(quoted(table), quoted(index)));
        while (byIndex.step() == SQLITE_ROW)
            found.insert(sqlite3_column_int64(byIndex.st, 0));
    }
    QList<qint64> rows(found.cbegin(), found.cend());
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

QList<SalvagedTable> salvageInto(const QString& damaged, const QString& work,
                                 const QList<LayoutTable>& layout) {
    {
        Database fresh = Database::create(work);
        fresh.exclusiveTransaction([&] {
            for (const LayoutTable& t : layout) {
                fresh.createTable(t.table);
                for (const IndexDef& index : t.indexes)
                    fresh.createIndex(t.table.name, index);
            }
        });
    }
    Handle h(work);
    Statement attach(h, QStringLiteral("ATTACH DATABASE ? AS d"));
    sqlite3_bind_text(attach.st, 1, damaged.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    if (attach.step() != SQLITE_DONE)
        h.fail();
    QStringList damagedTables;
    {
        Statement list(h, QStringLiteral("SELECT name FROM d.sqlite_master WHERE type = 'table'"));
        while (list.step() == SQLITE_ROW)
            damagedTables << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(list.st, 0)));
    }
    QList<SalvagedTable> report;
    // The work file is thrown away on any failure, so it needs no journal; one
    // transaction over both files would end with the damaged file's error.
    h.exec(QStringLiteral("PRAGMA main.journal_mode = OFF"));
    h.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
    for (const LayoutTable& t : layout) {
        SalvagedTable out{t.table.name};
        if (damagedTables.contains(t.table.name)) {
            QStringList columns;
            for (const ColumnDef& c : t.table.columns)
                columns << quoted(c.name);
            const QString list = columns.join(QStringLiteral(", "));
            // A row cut off by the end of a truncated file reads with zeros
            // in its text; it counts as lost rather than saved half-written.
            // Bytes of a file hold zeros of their own, so only texts are looked at.
            QStringList whole{QStringLiteral("1")};
            for (const ColumnDef& c : t.table.columns)
                if (c.type != ColumnType::Binary)
                    whole << QStringLiteral("coalesce(instr(%1, char(0)), 0) = 0")
                                 .arg(quoted(c.name));
            Statement copy(
                h, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM d.%1 "
                                  "WHERE rowid = ? AND %3")
                       .arg(quoted(t.table.name), list, whole.join(QStringLiteral(" AND "))));
            for (qint64 row : knownRowNumbers(h, t.table.name)) {
                copy.reset(row);
                if (copy.step() == SQLITE_DONE && sqlite3_changes(h.db) == 1)
                    ++out.saved;
                else
                    ++out.lost;
            }
        }
        report << out;
    }
    // Counter numbers of deleted or lost rows stay used.
    sqlite3_exec(h.db,
                 "UPDATE main.sqlite_sequence SET seq = max(seq, (SELECT seq FROM "
                 "d.sqlite_sequence AS o WHERE o.name = main.sqlite_sequence.name))",
                 nullptr, nullptr, nullptr);
    return report;
}

QStringList tablesListedIn(const QString& damaged) {
    QStringList out;
    try {
        Handle h(damaged);
        Statement list(h, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (list.step() == SQLITE_ROW)
            out << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(list.st, 0)));
    } catch (const Error&) {
    }
    return out;
}

void copyOver(const QString& from, const QString& to) {
    Handle source(from);
    Handle target(to);
    sqlite3_backup* b = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!b)
        target.fail();
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw engineError(rc, QString::fromUtf8(sqlite3_errstr(rc)), {});
}

}  // namespace hv::detail
