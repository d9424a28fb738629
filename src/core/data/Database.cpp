/*
 * Carries out every database operation against one of two engines kept behind the same object: a
 * server connection in s_ or an SQLite file in c_. Methods that need the engine test s_ first and
 * hand the call to the server's code, so what follows that test is the file's path. There a call
 * looks up the table's layout, builds SQL from quoted names with values as bound parameters, and
 * runs it, with row changes going through the connection's write. Values are converted to their
 * stored form on the way in and back on the way out. After a table is created or dropped, or the
 * file compacted, the known layouts are forgotten so that the next lookup reads them anew.
 */
#include "Database.h"

#include <sqlite3.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>

#include "ColumnSql.h"
#include "EngineErrors.h"
#include "ServerDatabase.h"
#include "ServerMaintenance.h"
#include "ServerNotify.h"
#include "ServerResult.h"
#include "SpeedIndexes.h"
#include "SqliteConnection.h"
#include "StoredValues.h"

namespace hv {

// Gives the file connection a name nested in the class and adds nothing to it, so a Connection can
// be passed wherever the helpers take a detail::SqliteConnection.
struct Database::Connection : detail::SqliteConnection {
    using detail::SqliteConnection::SqliteConnection;
};

using detail::quoted;

namespace {

// In milliseconds, for the whole process. It is handed to a connection as that is made, so a later
// change reaches only connections opened afterwards; setLockTimeout changes the one already open.
int g_lockTimeoutMs = 10000;

// A blank condition gives no WHERE at all, so an update or a remove with an empty Where touches
// every row of the table.
QString whereClause(const Where& where) {
    return where.sql.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql;
}

// Keeps the order of the values, because the marks are positional: the nth value belongs to the
// nth "?" of the condition.
QVariantList bound(const QVariantList& params) {
    QVariantList out;
    out.reserve(params.size());
    for (const QVariant& p : params)
        out << detail::toBound(p);
    return out;
}

// The reference points into info.columns, so the layout must outlive its use. An unknown name
// throws here, before any SQL is built with it.
const ColumnDef& columnOf(const detail::TableInfo& info, const QString& column) {
    const int i = info.indexOf(column);
    if (i < 0)
        throw detail::noColumn(info.name, column);
    return info.columns[i];
}

bool hasCounter(const detail::TableInfo& info) {
    for (const ColumnDef& c : info.columns)
        if (c.counter)
            return true;
    return false;
}

// Flushes a finished file to the disk before anyone relies on it.
void syncFile(const QString& path) {
    // A descriptor of its own is enough, since fsync flushes the file and not just what this
    // descriptor wrote. A file that cannot be opened is passed over without an error.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
}

}  // namespace

// The gate of the file path: with neither engine open, every operation that gets here throws
// notOpen. A server database has no c_ either, so callers must have tested s_ before they call
// this.
Database::Connection& Database::conn() const {
    if (!c_)
        throw detail::notOpen();
    return *c_;
}

void Database::setDefaultLockTimeout(int ms) {
    g_lockTimeoutMs = ms;
}
int Database::defaultLockTimeout() {
    return g_lockTimeoutMs;
}
void Database::setLockTimeout(int ms) {
    if (s_)
        return s_->setLockTimeout(ms);
    conn().setLockTimeout(ms);
}

bool Database::isServerLocation(const QString& location) {
    return detail::isServerUri(location);
}

void Database::dropServerDatabase(const QString& location) {
    detail::dropServerDatabase(location);
}

Database Database::open(const QString& path) {
    if (detail::isServerUri(path))
        return Database(std::make_shared<detail::ServerConnection>(path, g_lockTimeoutMs));
    return Database(std::make_shared<Connection>(path, g_lockTimeoutMs));
}

// The login matters only to a server; for a file it is dropped and the plain open is used.
Database Database::open(const QString& path, const Credentials& login) {
    if (detail::isServerUri(path))
        return Database(
            std::make_shared<detail::ServerConnection>(path, g_lockTimeoutMs, false, login));
    return open(path);
}

Database Database::create(const QString& path) {
    if (detail::isServerUri(path))
        return Database(std::make_shared<detail::ServerConnection>(path, g_lockTimeoutMs, true));
    if (QFileInfo::exists(path))
        throw detail::databaseExists(path);
    // NewOnly makes the system refuse a file that appeared since the check above, so another
    // program's new file is never overwritten. The second check then tells that case from a path
    // that cannot be written at all.
    QFile file(path);
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        if (QFileInfo::exists(path))
            throw detail::databaseExists(path);
        throw Error(err::EngineFailure, QStringLiteral("'%1' is not a valid path.  Make sure that "
                                                       "the path name is spelled correctly.")
                                            .arg(path));
    }
    // SQLite takes a file of zero length as an empty database, so the new file can be opened as it
    // is.
    file.close();
    try {
        return open(path);
    } catch (...) {
        // Without this the empty file would stay behind, and a second try at the same path would
        // be refused because the database exists.
        QFile::remove(path);
        throw;
    }
}

bool Database::isOpen() const {
    return c_ != nullptr || s_ != nullptr;
}
QString Database::path() const {
    return s_ ? s_->uri() : c_ ? c_->path() : QString();
}
Credentials Database::credentials() const {
    return s_ ? s_->credentials() : Credentials{};
}
// Lets go of this object's hold only. The connections are shared pointers, so one that is also
// held elsewhere stays open until its last holder lets go.
void Database::close() {
    c_.reset();
    s_.reset();
}

QStringList Database::tables() const {
    if (s_)
        return detail::server::tables(*s_);
    QStringList names;
    // Names starting with "sqlite_" are the engine's own, such as sqlite_sequence. They are
    // compared by substr because "_" in a LIKE pattern would match any character. The tables
    // behind the speed indexes are dropped in the callback.
    conn().run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                              "substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"),
               {}, [&](const QSqlRecord& r) {
                   if (!detail::isSpeedObject(r.value(0).toString()))
                       names << r.value(0).toString();
               });
    return names;
}

bool Database::hasTable(const QString& table) const {
    try {
        if (s_)
            s_->table(table);
        else
            conn().table(table);
        return true;
    } catch (const Error& e) {
        // Only a missing table counts as "no". Any other error, such as a database that is not
        // open, goes on to the caller rather than passing for an absent table.
        if (e.number() == err::NoTable)
            return false;
        throw;
    }
}

QList<ColumnDef> Database::columns(const QString& table) const {
    if (s_)
        return s_->table(table).columns;
    return conn().table(table).columns;
}

int Database::columnAttributes(const QString& table, const QString& column) const {
    if (s_)
        return detail::attributesOf(columnOf(s_->table(table), column));
    return detail::attributesOf(columnOf(conn().table(table), column));
}

// Works in two passes: the first collects the matching indexes, the second asks for each one's
// column and layout, so no query runs inside another's row callback. An empty table name lists the
// indexes of all tables.
QList<IndexDef> Database::indexes(const QString& table) const {
    if (s_)
        return detail::server::indexes(*s_, table);
    QList<IndexDef> out;
    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY rules have no SQL text, so
    // the NULL test leaves them out.
    QString sql = QStringLiteral(
        "SELECT name, tbl_name, sql FROM sqlite_master WHERE "
        "type = 'index' AND sql IS NOT NULL");
    QVariantList params;
    if (!table.isEmpty()) {
        sql += QStringLiteral(" AND lower(tbl_name) = lower(?)");
        params << table;
    }
    struct Found {
        QString name, table;
        bool unique;
    };
    QList<Found> found;
    conn().run(sql + QStringLiteral(" ORDER BY rowid"), params, [&](const QSqlRecord& r) {
        // Uniqueness is read from the index's own DDL. Runs of spaces are reduced and letters
        // raised first, so "create  unique index" is recognised too.
        found.append({r.value(0).toString(), r.value(1).toString(),
                      r.value(2).toString().simplified().toUpper().startsWith(
                          QStringLiteral("CREATE UNIQUE"))});
    });
    for (const Found& f : found) {
        if (detail::isSpeedObject(f.name))
            continue;
        IndexDef index;
        const QString prefix = f.table + '.';
        // Undoes the naming per table: for table "Users" the prefix is "Users.", six characters,
        // and "Users.FindUser" becomes "FindUser". A name without the prefix is kept whole.
        index.name =
            f.name.startsWith(prefix, Qt::CaseInsensitive) ? f.name.mid(prefix.size()) : f.name;
        index.primary = f.unique;
        // Only the first column is reported, even where the index covers several.
        conn().run(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno LIMIT 1"),
                   {f.name}, [&](const QSqlRecord& r) { index.column = r.value(0).toString(); });
        const detail::TableInfo& info = conn().table(f.table);
        const int col = info.indexOf(index.column);
        // The index counts as required when its column is. A column that the layout does not know
        // gives -1 and so false.
        index.required = col >= 0 && info.columns[col].required;
        out << index;
    }
    return out;
}

void Database::createTable(const TableDef& table) {
    if (s_)
        return detail::server::createTable(*s_, table);
    Connection& c = conn();
    // One write covers both steps, so the table is not committed ahead of its speed indexes.
    c.write([&] {
        c.run(detail::createTableSql(table), {}, {}, table.name);
        // A call table or the mail table comes with its speed indexes.
        detail::addSpeedIndexes(c);
    });
    c.forgetLayout();
}

void Database::createIndex(const QString& table, const IndexDef& index) {
    if (s_)
        return detail::server::createIndex(*s_, table, index);
    Connection& c = conn();
    // The lookup throws for an unknown table and gives the name as the layout spells it, whatever
    // spelling the caller used.
    const QString name = c.table(table).name;
    c.write([&] { c.run(detail::createIndexSql(name, index), {}, {}, name); });
}

void Database::dropTable(const QString& table) {
    if (s_)
        return detail::server::dropTable(*s_, table);
    Connection& c = conn();
    // A copy and not a reference, as the layout it comes from is forgotten below.
    const QString name = c.table(table).name;
    c.write([&] { c.run(QStringLiteral("DROP TABLE ") + quoted(name), {}, {}, name); });
    c.forgetLayout();
}

// Returns the new row's counter, or 0 for a table without one. The columns may be any part of the
// table's; those left out take their defaults.
qint64 Database::insert(const QString& table, const Record& values) {
    if (s_)
        return detail::server::insert(*s_, table, values);
    Connection& c = conn();
    const detail::TableInfo info = c.table(table);
    QStringList names, marks;
    QVariantList params;
    // The three lists grow in step, so mark and value stay paired: columns A and B of table T give
    // INSERT INTO "T" ("A", "B") VALUES (?, ?). Each value is converted by its column's declared
    // type, not by the type it arrives in.
    for (int i = 0; i < values.size(); ++i) {
        const ColumnDef& col = columnOf(info, values.columns()[i]);
        names << quoted(col.name);
        marks << QStringLiteral("?");
        params << detail::toStored(values.values()[i], col.type);
    }
    // An empty record needs a form of its own, because SQLite does not accept an empty column
    // list.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(info.name))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoted(info.name), names.join(u", "), marks.join(u", "));
    qint64 id = 0;
    c.write([&] { id = c.run(sql, params, {}, info.name).lastInsertId; });
    return hasCounter(info) ? id : 0;
}

int Database::update(const QString& table, const Where& where, const Record& values) {
    if (s_)
        return detail::server::update(*s_, table, where, values);
    Connection& c = conn();
    const detail::TableInfo info = c.table(table);
    // Tested after the lookup, so an unknown table still throws, and before the SQL is built,
    // since a SET without columns is not valid.
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        const ColumnDef& col = columnOf(info, values.columns()[i]);
        sets << quoted(col.name) + QStringLiteral(" = ?");
        params << detail::toStored(values.values()[i], col.type);
    }
    // The condition's values must come last, as its marks follow those of SET: with two columns
    // set and one condition value, marks 1 and 2 are the new values and mark 3 the condition's.
    params << bound(where.params);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2").arg(quoted(info.name), sets.join(u", ")) +
        whereClause(where);
    int n = 0;
    c.write([&] { n = c.run(sql, params, {}, info.name).rowsAffected; });
    return n;
}

int Database::remove(const QString& table, const Where& where) {
    if (s_)
        return detail::server::remove(*s_, table, where);
    Connection& c = conn();
    const QString name = c.table(table).name;
    const QString sql = QStringLiteral("DELETE FROM ") + quoted(name) + whereClause(where);
    int n = 0;
    c.write([&] { n = c.run(sql, bound(where.params), {}, name).rowsAffected; });
    return n;
}

// Holds the whole result in memory; forEachRow reads the same rows one at a time.
QList<Record> Database::select(const Select& query) const {
    QList<Record> rows;
    forEachRow(query, [&](const Record& row) { rows << row; });
    return rows;
}

namespace {
// Column names are quoted here, but orderBy goes in as it stands and must already be SQL. Without
// one the rows come in rowid order, so a limit cuts the same rows each time the data is the same.
// A negative limit means no limit, while 0 asks for no rows.
QString selectSql(const detail::TableInfo& info, const Select& query) {
    QStringList cols;
    for (const QString& name : query.columns)
        cols << quoted(name);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2")
            .arg(cols.isEmpty() ? QStringLiteral("*") : cols.join(u", "), quoted(info.name)) +
        whereClause(query.where) + QStringLiteral(" ORDER BY ") +
        (query.orderBy.trimmed().isEmpty() ? QStringLiteral("rowid") : query.orderBy);
    if (query.limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(query.limit);
    return sql;
}
}  // namespace

void Database::forEachRow(const Select& query, const std::function<void(const Record&)>& fn) const {
    if (s_)
        return detail::server::forEachRow(*s_, query, fn);
    Connection& c = conn();
    const detail::TableInfo info = c.table(query.table);
    // The names and types once, not for every row.
    QList<ColumnType> types;
    // Marks the Date columns that the caller wants in their stored form, so the row loop need not
    // look at the type again.
    QList<bool> stored;
    QStringList names;
    // One record refilled for every row (one that fn keeps a copy of is
    // copied when refilled): a long read makes no record per row.
    Record row;
    c.each(
        selectSql(info, query), bound(query.where.params),
        [&](const QStringList& columns, const QVector<QVariant>& cells) {
            // Done on the first row only, when the result's own column names are known; "SELECT *"
            // gives none beforehand. A name that is not in the layout is converted as Memo.
            if (names.isEmpty()) {
                names = columns;
                row.reserve(int(names.size()));
                for (const QString& name : names) {
                    const int col = info.indexOf(name);
                    const ColumnType type = col < 0 ? ColumnType::Memo : info.columns[col].type;
                    types << type;
                    stored << (query.storedDates && type == ColumnType::Date);
                    row.append(name, QVariant());
                }
            }
            for (int i = 0; i < names.size(); ++i)
                row.setValueAt(i, stored[i] ? cells[i] : detail::fromStored(cells[i], types[i]));
            fn(row);
        },
        info.name);
}

// Hands fn a view of the current row instead of a Record. One RowCells is pointed at each row in
// turn, so fn must take what it needs before it returns. The view reads from one of three places:
// a whole server answer, a converted list of values, or the SQLite statement.
void Database::forEachRowCells(const Select& query,
                               const std::function<void(const RowCells&)>& fn) const {
    RowCells cells;
    if (s_) {
        QVector<QVariant> values;
        return detail::server::forEachServerRow(
            *s_, query,
            [&](const detail::ServerRow& q, const QStringList& names,
                const QList<ColumnType>& types) {
                // A whole answer's cells are read where libpq holds them.
                if (const detail::ServerResult* r = q.result()) {
                    cells.res_ = r;
                    cells.row_ = q.index();
                } else {
                    // A row that is not part of a whole answer is converted cell by cell into one
                    // list, whose memory serves again for the next row.
                    values.resize(names.size());
                    for (int i = 0; i < names.size(); ++i)
                        values[i] = detail::fromStored(q.value(i), types[i]);
                    cells.values_ = &values;
                }
                fn(cells);
            });
    }
    Connection& c = conn();
    const detail::TableInfo& info = c.table(query.table);
    const QString table = info.name;
    const QString sql = selectSql(info, query);
    c.eachRow(
        sql, bound(query.where.params),
        [&](sqlite3_stmt* st) {
            // The cells are read straight from the running statement, whose contents change with
            // its next step.
            cells.st_ = st;
            fn(cells);
        },
        table);
}

// Asks the server answer, so res_ must be set. A text cell can be read from its raw bytes; others
// go through value().
bool RowCells::textCell(int i) const {
    return res_->type(i).id() == QMetaType::QString;
}

bool RowCells::isNull(int i) const {
    if (res_)
        return res_->isNull(row_, i);
    if (values_)
        return !(*values_)[i].isValid() || (*values_)[i].isNull();
    return sqlite3_column_type(st_, i) == SQLITE_NULL;
}

// SQLite reads NULL as 0 here, so a caller that must tell the two apart asks isNull.
qint64 RowCells::number(int i) const {
    if (res_)
        return res_->value(row_, i).toLongLong();
    if (values_)
        return (*values_)[i].toLongLong();
    return sqlite3_column_int64(st_, i);
}

QString RowCells::text(int i) const {
    if (res_) {
        if (!textCell(i))
            return res_->value(row_, i).toString();
        if (res_->isNull(row_, i))
            return QString();
        const QByteArrayView b = res_->bytes(row_, i);
        return QString::fromUtf8(b.data(), b.size());
    }
    if (values_)
        return (*values_)[i].toString();
    if (sqlite3_column_type(st_, i) == SQLITE_NULL)
        return QString();
    // The text must be asked for before its length: SQLite may convert the cell to UTF-8 at this
    // call, and the byte count then belongs to the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(st_, i));
}

// The view owns nothing. It points into the server's answer, the SQLite statement or bytes_, and
// bytes_ is overwritten by the next call that has to convert. Use it before the next row and
// before another call to this method.
QByteArrayView RowCells::utf8(int i) const {
    if (res_) {
        if (textCell(i))
            return res_->isNull(row_, i) ? QByteArrayView() : res_->bytes(row_, i);
        bytes_ = res_->value(row_, i).toString().toUtf8();
        return bytes_;
    }
    if (values_) {
        bytes_ = (*values_)[i].toString().toUtf8();
        return bytes_;
    }
    // SQLite gives a null pointer for NULL, which becomes an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return QByteArrayView(text, text ? sqlite3_column_bytes(st_, i) : 0);
}

// Tries a quick reading of the usual stored form first, without making a string or a QDateTime,
// and falls back to the general parser for other texts. NULL gives an invalid day and time.
std::pair<QDate, QTime> RowCells::dayAndTime(int i) const {
    if (isNull(i))
        return {};
    const char* t = nullptr;
    int n = 0;
    if (res_ && textCell(i)) {
        // The server keeps dates in the file's stored form too.
        const QByteArrayView b = res_->bytes(row_, i);
        t = b.data();
        n = int(b.size());
    } else if (res_ || values_ || sqlite3_column_type(st_, i) != SQLITE_TEXT) {
        // Cells without raw text to read, such as converted values or an SQLite cell not stored as
        // text, go through toDateTime.
        const QDateTime d = Database::toDateTime(values_ ? (*values_)[i]
                                                 : res_  ? res_->value(row_, i)
                                                         : QVariant(text(i)));
        return {d.date(), d.time()};
    } else {
        t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        n = sqlite3_column_bytes(st_, i);
    }
    // The stored form read from the engine's bytes; any other goes the long way.
    const auto digits = [&](int from, int count) {
        // Gives -1 at the first character that is not a digit, a value no real field can have. For
        // "03" it goes from 0 to 0 * 10 + 3 = 3.
        int value = 0;
        for (int k = from; k < from + count; ++k) {
            if (t[k] < '0' || t[k] > '9')
                return -1;
            value = value * 10 + (t[k] - '0');
        }
        return value;
    };
    // The length is tested first, so the positions below, up to 18, all exist. "2024-03-05
    // 14:07:09" passes: digits(0, 4) gives 2024, digits(5, 2) gives 3 and digits(11, 2) gives 14.
    if (n == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0) {
            const QDate date(year, month, day);
            const QTime time(hour, minute, second);
            // A text can have the right form and still name no real day, as "2024-02-30 10:00:00"
            // does; it is left to the general parser.
            if (date.isValid() && time.isValid())
                return {date, time};
        }
    }
    const QDateTime d = detail::parseStoredDate(text(i));
    return {d.date(), d.time()};
}

// Packs a query into plain values: location, SQL, parameters and table. It holds no connection, so
// the static numbers() can run it later on one of its own, which is why a server's login is added
// here.
Database::NumbersQuery Database::numbersQuery(const Select& query) const {
    if (s_) {
        NumbersQuery q = detail::server::numbersQuery(*s_, query);
        q.login = s_->credentials();
        return q;
    }
    Connection& c = conn();
    const detail::TableInfo info = c.table(query.table);
    // Only the first column asked for is read; with none, it is the rowid.
    const QString column = quoted(query.columns.value(0, QStringLiteral("rowid")));
    const QString from = QStringLiteral(" FROM ") + quoted(info.name) + whereClause(query.where);
    NumbersQuery q{c.path(), {}, info.name, bound(query.where.params), false};
    if (query.orderBy.trimmed().isEmpty() && query.limit < 0) {
        // Table order without ORDER BY: the engine may then walk a covering
        // index (a flag, a user) rather than every row of the table.
        // The counter is the rowid itself: one column to read.
        const int col = info.indexOf(query.columns.value(0));
        // Another column is read as the second one, beside the rowid: column N of table T gives
        // SELECT rowid, "N" FROM "T". The SQL does not sort, so inRowidOrder must be set for the
        // reader to put the rows in order by their first column.
        const bool isRowid = query.columns.isEmpty() || (col >= 0 && info.columns[col].counter);
        q.sql =
            (isRowid ? QStringLiteral("SELECT rowid") : QStringLiteral("SELECT rowid, ") + column) +
            from;
        q.inRowidOrder = true;
        return q;
    }
    // With a limit the engine has to order the rows itself, since the order decides which rows are
    // cut off; the reader then keeps them as they come.
    q.sql =
        QStringLiteral("SELECT ") + column + from + QStringLiteral(" ORDER BY ") +
        (query.orderBy.trimmed().isEmpty() ? QStringLiteral("rowid") : query.orderBy) +
        (query.limit >= 0 ? QStringLiteral(" LIMIT ") + QString::number(query.limit) : QString());
    return q;
}

// Judges by the engine's plan, without running the query itself. A sort step answers true; neither
// a sort nor a walk of the table answers false. A walk without a sort leads to a second plan, of
// the same query without its limit, and the answer is true if that one needs no scan.
bool Database::sortsBeforeFirstRow(const Select& query) const {
    if (s_)
        return detail::server::sortsBeforeFirstRow(*s_, query);
    const NumbersQuery q = numbersQuery(query);
    // The plan's statements are kept prepared as reads are: asking costs a
    // few steps, not a compilation, at every fill of a list.
    const auto plan = [&](const NumbersQuery& asked,
                          const std::function<void(QByteArrayView)>& fn) {
        conn().eachRow(
            QStringLiteral("EXPLAIN QUERY PLAN ") + asked.sql, asked.params,
            [&](sqlite3_stmt* st) {
                // The fourth column of EXPLAIN QUERY PLAN holds the step's description.
                fn(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                  sqlite3_column_bytes(st, 3)));
            },
            asked.table);
    };
    // Compared whole, so only a walk of the table itself counts: for table T, "SCAN T" matches but
    // "SCAN T USING INDEX ..." does not. The second plan below is stricter and refuses every step
    // that begins with "SCAN ".
    const QByteArray scan = "SCAN " + q.table.toUtf8();
    bool sorts = false, walks = false;
    plan(q, [&](QByteArrayView step) {
        sorts = sorts || step == "USE TEMP B-TREE FOR ORDER BY";
        walks = walks || step == scan;
    });
    if (sorts || !walks)
        return sorts;
    // The page walks the table in rowid order until it has its rows, to spare
    // the sort; where the whole list is found by seeks alone (the overdue
    // list's ranges), a page of rare rows costs a walk of every call while
    // the list costs a few seeks: the list is then the cheaper page.
    Select whole = query;
    // Without a limit, and with no order asked for, numbersQuery leaves out ORDER BY, which frees
    // the engine to pick seeks it would not use for the page.
    whole.limit = -1;
    const NumbersQuery all = numbersQuery(whole);
    bool seeks = true;
    plan(all, [&](QByteArrayView step) { seeks = seeks && !step.startsWith("SCAN "); });
    return seeks;
}

namespace {
// Must agree with the SQL that numbersQuery wrote: unsorted rows are ordered by their first
// column, while rows with an ORDER BY keep the order they were read in.
detail::IntegerOrder orderOf(const Database::NumbersQuery& q) {
    return q.inRowidOrder ? detail::IntegerOrder::ByFirstColumn : detail::IntegerOrder::AsRead;
}
}  // namespace

QList<qint64> Database::numbers(const Select& query) const {
    if (s_)
        return detail::server::numbers(*s_, detail::server::numbersQuery(*s_, query));
    const NumbersQuery q = numbersQuery(query);
    return conn().integers(q.sql, q.params, q.table, orderOf(q));
}

QList<qint64> Database::numbers(const NumbersQuery& query) {
    if (detail::isServerUri(query.path)) {
        // A connection of the asking thread's own, as a Qt SQL connection
        // serves only the thread that opened it. (The results list reads a
        // server's lists on the window's connection instead.)
        detail::ServerConnection c(query.path, g_lockTimeoutMs, false, query.login);
        return detail::server::numbers(c, query);
    }
    return detail::readIntegersElsewhere(query.path, g_lockTimeoutMs, query.sql, query.params,
                                         query.table, orderOf(query));
}

Record Database::first(const Select& query) const {
    std::optional<Record> row = findFirst(query);
    if (!row)
        throw detail::noCurrentRecord();
    return *row;
}

std::optional<Record> Database::findFirst(const Select& query) const {
    Select one = query;
    // Replaces whatever limit the caller set, so even a query with limit 0 yields its first row.
    one.limit = 1;
    QList<Record> rows = select(one);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

qint64 Database::count(const QString& table, const Where& where) const {
    if (s_)
        return detail::server::count(*s_, table, where);
    Connection& c = conn();
    const QString name = c.table(table).name;
    qint64 n = 0;
    c.run(
        QStringLiteral("SELECT count(*) FROM ") + quoted(name) + whereClause(where),
        bound(where.params), [&](const QSqlRecord& r) { n = r.value(0).toLongLong(); }, name);
    return n;
}

// NOT INDEXED keeps SQLite from counting the entries of an index in place of the rows, which a
// plain count(*) may do. On a server this is the ordinary count.
qint64 Database::countByScan(const QString& table) const {
    if (s_)
        return detail::server::count(*s_, table, {});
    Connection& c = conn();
    const QString name = c.table(table).name;
    qint64 n = 0;
    c.run(
        QStringLiteral("SELECT count(*) FROM ") + quoted(name) + QStringLiteral(" NOT INDEXED"), {},
        [&](const QSqlRecord& r) { n = r.value(0).toLongLong(); }, name);
    return n;
}

bool Database::isEmpty(const QString& table) const {
    if (s_)
        return detail::server::select(*s_, {table, {}, {}, {}, 1}).isEmpty();
    Connection& c = conn();
    const QString name = c.table(table).name;
    // The callback runs only if there is a row, and LIMIT 1 stops at the first, so a large table
    // costs no more than a small one.
    bool empty = true;
    c.run(
        QStringLiteral("SELECT 1 FROM ") + quoted(name) + QStringLiteral(" LIMIT 1"), {},
        [&](const QSqlRecord&) { empty = false; }, name);
    return empty;
}

void Database::transaction(const std::function<void()>& fn) {
    if (s_)
        return s_->write(fn);
    conn().write(fn);
}

void Database::exclusiveTransaction(const std::function<void()>& fn) {
    if (s_)
        return s_->write(fn, true);
    conn().write(fn, true);
}

namespace {
QString counterOf(const detail::TableInfo& info) {
    for (const ColumnDef& c : info.columns)
        if (c.counter)
            return c.name;
    return {};
}
}  // namespace

qint64 Database::lastCounter(const QString& table) const {
    if (s_)
        return detail::server::lastCounter(*s_, table);
    Connection& c = conn();
    const detail::TableInfo info = c.table(table);
    // sqlite_sequence has rows only for AUTOINCREMENT tables, and does not exist until the first
    // such table is made, so a table without a counter must not get to the query.
    if (counterOf(info).isEmpty())
        return 0;
    // Stays 0 when the table has no entry yet, as before its first insert. The kept number does
    // not fall when rows are deleted, so it can be higher than any number still in the table.
    qint64 n = 0;
    c.run(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {info.name},
          [&](const QSqlRecord& r) { n = r.value(0).toLongLong(); });
    return n;
}

// Only ever raises the counter. With 40 kept, number 25 leaves 40 and the next row gets 41; number
// 60 is kept and the next row gets 61. A table without an entry yet changes no row in the UPDATE,
// and the INSERT then makes the entry.
void Database::moveCounterPast(const QString& table, qint64 number) {
    if (s_)
        return detail::server::moveCounterPast(*s_, table, number);
    Connection& c = conn();
    const detail::TableInfo info = c.table(table);
    if (counterOf(info).isEmpty())
        return;
    c.write([&] {
        // AUTOINCREMENT gives the next row one more than the kept number.
        if (c.run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                  {number, info.name})
                .rowsAffected == 0)
            c.run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                  {info.name, number});
    });
}

void Database::copyTo(const QString& destination) const {
    if (s_)
        return detail::server::dumpTo(*s_, destination, defaultLockTimeout());
    const QFileInfo target(destination);
    // VACUUM INTO accepts a missing or an empty target, and the test allows the same: an ordinary
    // file of zero length may be there already, anything else is refused.
    if (target.exists() && (!target.isFile() || target.size() > 0))
        throw detail::databaseExists(destination);
    // Run outside write, because SQLite refuses VACUUM inside a transaction. The path is bound, so
    // quotes in it need no doubling.
    conn().run(QStringLiteral("VACUUM INTO ?"), {destination});
    syncFile(destination);
}

void Database::compactInPlace(const QString& workFolder) {
    if (s_)
        return detail::server::compact(*s_);
    Connection& c = conn();
    detail::mergeTextIndexes(c);  // one segment per index: smaller and quicker to read
    // Comes after the merge, so the space that the merge frees leaves the file as well.
    c.vacuum(workFolder);
    c.forgetLayout();
}

// An empty text means that no problem was found. SQLite answers a single row "ok" in that case,
// and otherwise one row per problem, which are joined into lines.
QString Database::integrityProblem() const {
    if (s_)
        return detail::server::integrityProblem(*s_);
    QStringList lines;
    conn().run(QStringLiteral("PRAGMA integrity_check"), {},
               [&](const QSqlRecord& r) { lines << r.value(0).toString(); });
    if (lines == QStringList{QStringLiteral("ok")})
        return QString();
    return lines.join(u'\n');
}

bool Database::onTableChanged(const QString& table, QObject* receiver,
                              const std::function<void()>& fn) const {
    // False tells the caller that fn was not registered and will not be called, so it has to look
    // for changes itself.
    if (!s_)
        return false;  // the files announce nothing
    return detail::server::onTableChanged(*s_, table, receiver, fn);
}

void Database::rebuildIndexes() {
    if (s_)
        return detail::server::rebuildIndexes(*s_);
    Connection& c = conn();
    c.write([&] {
        // REINDEX rebuilds the ordinary indexes from their tables. The text indexes are tables of
        // their own that it does not refill, hence the second step in the same write.
        c.run(QStringLiteral("REINDEX"));
        detail::refillTextIndexes(c);
    });
}

bool Database::hasSpeedIndexes() const {
    if (s_)
        return detail::server::hasSpeedIndexes(*s_);
    return detail::hasSpeedIndexes(conn());
}

void Database::addSpeedIndexes() {
    if (s_)
        return detail::server::addSpeedIndexes(*s_);
    detail::addSpeedIndexes(conn());
}

void Database::dropTextIndexes() {
    if (s_)
        return;  // the server's own text indexes keep up at any pace
    detail::dropTextIndexes(conn());
}

void Database::dropSpeedIndexes() {
    if (s_)
        return detail::server::dropSpeedIndexes(*s_);
    detail::dropSpeedIndexes(conn());
}

// Accepts what either engine's cells may hold. A day alone becomes its midnight, a time alone is
// placed on zeroDate(), other types are parsed as stored text, and a null value gives an invalid
// QDateTime.
QDateTime Database::toDateTime(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (stored.typeId()) {
        case QMetaType::QDateTime:
            return stored.toDateTime();
        case QMetaType::QDate:
            return QDateTime(stored.toDate(), QTime(0, 0));
        case QMetaType::QTime:
            return QDateTime(zeroDate(), stored.toTime());
        default:
            return detail::parseStoredDate(stored.toString());
    }
}

}  // namespace hv
