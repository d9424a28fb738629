#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Credentials.h"
#include "Record.h"
#include "Schema.h"
#include "base/Error.h"

struct sqlite3_stmt;

namespace hv {
class Database;
}
namespace hv::detail {
class ServerConnection;
class ServerResult;
// The server connection behind a handle (null on a file), for the role work
// of the data layer (ServerRoles).
ServerConnection* serverOf(const Database& db);
}  // namespace hv::detail

namespace hv {

// A condition over one table: SQL with "?" placeholders and its bound values.
// Names that hold a blank or hyphen are written in double quotes ("P-Num").
// Text comparisons (=, <, LIKE) ignore letter case, also beyond ASCII.
struct Where {
    QString sql{};          // empty: every row
    QVariantList params{};  // bound in order; never spliced into the text
};

struct Select {
    QString table{};
    Where where{};
    QString orderBy{};      // empty: table order (the order rows were added)
    QStringList columns{};  // empty: every column in table order
    int limit = -1;
    // Date columns as the file stores them (texts; Null a null text) rather
    // than as dates, for a reader that turns each distinct text into a date
    // once (toDateTime). A server gives dates either way.
    bool storedDates = false;
};

// One row of forEachRowCells, valid only during its call: each cell read by
// place as the engine holds it, nothing made for a cell not asked for.
class RowCells {
public:
    bool isNull(int i) const;
    qint64 number(int i) const;  // whole numbers and flags
    QString text(int i) const;   // a null text for Null
    // The text as UTF-8 bytes, valid until the next cell is read (empty for
    // Null): compared or looked up without making a text.
    QByteArrayView utf8(int i) const;
    // A date's day and time of day as stored, with no time zone to work out;
    // both null for Null or what is no date.
    std::pair<QDate, QTime> dayAndTime(int i) const;

private:
    friend class Database;
    sqlite3_stmt* st_ = nullptr;                 // a file's row
    const QVector<QVariant>* values_ = nullptr;  // or a server's read by the driver
    const detail::ServerResult* res_ = nullptr;  // or one of a server's whole answer
    int row_ = 0;
    bool textCell(int i) const;  // a text column of res_
    mutable QByteArray bytes_;   // a server's text as UTF-8
};

// The database engine. One object is one open database file, or one database
// on a PostgreSQL server when the location is a connection URI
// ("postgresql://host:port/dbname?...", libpq's form); copies share the
// connection. Every operation runs to its end before it returns: no query stays
// active between two calls, so no other workstation is blocked by a reader.
// Writes take their lock when they start and wait (busy timeout) when another
// workstation holds it. Failures throw hv::Error with the engine's number.
class Database {
public:
    Database() = default;

    // Opens an existing file (or server database) shared and writable; 3024
    // when it does not exist.
    static Database open(const QString& path);
    // The same on a server as a role of its own, whose password the server
    // checks (3029 when it refuses); a file ignores the credentials.
    static Database open(const QString& path, const Credentials& login);
    // Creates an empty file (or server database); 3204 when it exists.
    static Database create(const QString& path);
    // Whether a location names a server database rather than a file.
    static bool isServerLocation(const QString& location);
    // Removes a server database (a copy that failed); nobody may be using it.
    static void dropServerDatabase(const QString& location);

    bool isOpen() const;
    QString path() const;
    // The role a server handle connected as (empty for a file), for another
    // handle on the same database that must be the same person's.
    Credentials credentials() const;
    // Releases this handle; the file closes when the last copy lets go.
    void close();

    // How long a write waits for another workstation's lock before it fails
    // with 3260. The default applies to databases opened afterwards.
    void setLockTimeout(int milliseconds);
    static void setDefaultLockTimeout(int milliseconds);
    static int defaultLockTimeout();

    // Layout.
    QStringList tables() const;  // user tables only, in creation order
    bool hasTable(const QString& table) const;
    QList<ColumnDef> columns(const QString& table) const;  // 3011 when missing
    int columnAttributes(const QString& table, const QString& column) const;
    QList<IndexDef> indexes(const QString& table = {}) const;
    void createTable(const TableDef& table);
    void createIndex(const QString& table, const IndexDef& index);
    void dropTable(const QString& table);

    // Rows. Date columns take QDate, QTime, QDateTime or an ISO text; a time
    // alone is stored on 30 December 1899. Booleans are read back as bool.
    // Returns the counter value of the new row (0 when the table has none).
    qint64 insert(const QString& table, const Record& values);
    int update(const QString& table, const Where& where, const Record& values);
    int remove(const QString& table, const Where& where);
    QList<Record> select(const Select& query) const;
    // The same rows handed over one at a time as the engine reads them, so a
    // whole table passes through without being held in memory.
    void forEachRow(const Select& query, const std::function<void(const Record&)>& fn) const;
    // The same without a record per row or a value per cell (a long list):
    // each row's cells, in the order of query.columns, read by place.
    void forEachRowCells(const Select& query, const std::function<void(const RowCells&)>& fn) const;
    // The first of the query's columns of every row as a whole number (call
    // numbers of a long list), without building a record per row.
    QList<qint64> numbers(const Select& query) const;
    // The same read prepared here and run on a connection of its own, from
    // any thread: a long list read while the window goes on.
    struct NumbersQuery {
        QString path, sql, table;
        QVariantList params;
        bool inRowidOrder = false;  // the query answers (rowid, number)
        Credentials login{};        // the server role of the handle it came from
    };
    NumbersQuery numbersQuery(const Select& query) const;
    // Whether the query's first page costs as much as the whole list: the
    // engine gathers and sorts every row it selects before it gives the first
    // (no index gives the order), or it walks the table for the page where
    // the whole list takes index seeks only.
    bool sortsBeforeFirstRow(const Select& query) const;
    static QList<qint64> numbers(const NumbersQuery& query);
    // Whether a list's first rows are best taken from the statement that
    // reads the whole list rather than read apart: on the server, where every
    // statement is a round trip and its whole answer comes at once.
    bool firstRowsFromWholeList() const { return s_ != nullptr; }
    // First row of the query; 3021 when there is none.
    Record first(const Select& query) const;
    std::optional<Record> findFirst(const Select& query) const;
    qint64 count(const QString& table, const Where& where = {}) const;
    // Rows counted by walking the table itself, never through an index (which
    // may be the damaged part of a file).
    qint64 countByScan(const QString& table) const;
    bool isEmpty(const QString& table) const;

    // Runs fn inside one write transaction (taken at its start); rolls back
    // and rethrows when fn throws.
    void transaction(const std::function<void()>& fn);
    // The same, holding the whole file: no other workstation reads or writes
    // until it ends.
    void exclusiveTransaction(const std::function<void()>& fn);

    // The last number a table's counter gave (0: none yet, or no counter),
    // and moving it on so that the next row gets a number above `number`
    // (never back).
    qint64 lastCounter(const QString& table) const;
    void moveCounterPast(const QString& table, qint64 number);

    // Maintenance.
    // A consistent copy through the engine into a file that does not exist or
    // is empty (3204 otherwise).
    void copyTo(const QString& destination) const;
    // Needs the file to itself for the moment it runs; the engine's temporary
    // copy goes to workFolder (empty: the engine's temporary folder). 3026 when
    // there is no room; the file is then as it was.
    void compactInPlace(const QString& workFolder = {});
    QString integrityProblem() const;  // empty when the file is sound
    // Rebuilds every index, the trigram text indexes included.
    void rebuildIndexes();

    // The indexes that exist only for speed (names starting "hvx_", never
    // listed by tables() or indexes()). add is a no-op when all are there;
    // otherwise it adds the missing ones under the write lock.
    bool hasSpeedIndexes() const;
    void addSpeedIndexes();
    void dropSpeedIndexes();
    // Only the trigram text indexes, for a long run of inserts that then
    // builds them again in one go with addSpeedIndexes (the file engine's;
    // the server's stay).
    void dropTextIndexes();

    // Calls fn from this thread's event loop each time another workstation
    // (or this one) commits new rows to the table, while receiver lives,
    // where the engine announces them: a server database, for the mailbox
    // (Mail). False where it does not (a file, other tables): a timer is then
    // the only way to notice.
    bool onTableChanged(const QString& table, QObject* receiver,
                        const std::function<void()>& fn) const;

    // Date value of a stored Date column (null when Null).
    static QDateTime toDateTime(const QVariant& stored);
    // The engine's zero date, on which a time alone sits.
    static QDate zeroDate() { return QDate(1899, 12, 30); }

private:
    friend detail::ServerConnection* detail::serverOf(const Database& db);
    struct Connection;
    explicit Database(std::shared_ptr<Connection> c) : c_(std::move(c)) {}
    explicit Database(std::shared_ptr<detail::ServerConnection> s) : s_(std::move(s)) {}
    Connection& conn() const;  // 91 when nothing is open
    std::shared_ptr<Connection> c_;
    std::shared_ptr<detail::ServerConnection> s_;  // the server engine instead
};

}  // namespace hv
