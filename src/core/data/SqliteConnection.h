#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Schema.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hv::detail {

// ByFirstColumn: the query answers (rowid, number), or the rowid alone when it
// is the number, unordered; the numbers come back in rowid order.
enum class IntegerOrder { AsRead, ByFirstColumn };

// The second of each (rowid, number) pair, in rowid order.
QList<qint64> inRowidOrder(std::vector<std::pair<qint64, qint64>>& rows);
// The rowids themselves, in order.
QList<qint64> inRowidOrder(std::vector<qint64>& rowids);

// The first column of every row as a whole number (see integers() below).
QList<qint64> readIntegers(sqlite3* handle, const QString& sql, const QVariantList& params,
                           const QString& table, IntegerOrder order);
// The same read on a connection of its own to the file at path.
QList<qint64> readIntegersElsewhere(const QString& path, int lockTimeoutMs, const QString& sql,
                                    const QVariantList& params, const QString& table,
                                    IntegerOrder order);

// What the layer knows of one table's columns, read from the file itself.
struct TableInfo {
    QString name;  // as stored
    QList<ColumnDef> columns;
    int indexOf(const QString& column) const;
};

// One open SQLite file behind a uniquely named Qt connection. Every statement
// runs to its end inside run(); none stays active afterwards.
class SqliteConnection {
public:
    SqliteConnection(const QString& path, int lockTimeoutMs);  // throws hv::Error
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    struct Outcome {
        int rowsAffected = 0;
        qint64 lastInsertId = 0;
    };
    using RowFn = std::function<void(const QSqlRecord&)>;

    // Runs one statement with bound values; rows go to onRow. Failures throw
    // hv::Error with the engine's number; table names the table for messages.
    Outcome run(const QString& sql, const QVariantList& params = {}, const RowFn& onRow = {},
                const QString& table = {});

    // A read straight from the engine, without Qt SQL's record per row: the
    // column names and each row's values as Qt's driver gives them (whole
    // numbers as qlonglong, reals, texts, bytes, Null as a null text).
    using CellsFn = std::function<void(const QStringList& names, const QVector<QVariant>& cells)>;
    void each(const QString& sql, const QVariantList& params, const CellsFn& onRow,
              const QString& table = {});
    // The same handing over the statement at each row, for a read that takes
    // its cells with the engine's column functions and makes no value per cell.
    using StatementFn = std::function<void(sqlite3_stmt*)>;
    void eachRow(const QString& sql, const QVariantList& params, const StatementFn& onRow,
                 const QString& table = {});

    // The first column of every row as a whole number, read straight from
    // the engine without a record per row: long lists of call numbers.
    QList<qint64> integers(const QString& sql, const QVariantList& params,
                           const QString& table = {}, IntegerOrder order = IntegerOrder::AsRead);

    // A write: its lock is taken at its start (BEGIN IMMEDIATE), or the whole
    // file is locked (BEGIN EXCLUSIVE). Nested calls join the outer one.
    void write(const std::function<void()>& fn, bool exclusive = false);
    bool inTransaction() const { return depth_ > 0; }

    void setLockTimeout(int ms);

    // Rebuilds the file in place (needs it to itself for the moment it runs).
    // The engine's temporary copy goes to tempFolder (empty: the engine's own
    // choice), so a large file compacts where that folder has room.
    void vacuum(const QString& tempFolder);

    const TableInfo& table(const QString& name);  // 3011 when missing
    void forgetLayout() {
        layout_.clear();
        forgetStatements();
    }
    // Lets go of the statements kept prepared (before the file is rebuilt).
    void forgetStatements();

    const QString& path() const { return path_; }
    sqlite3* handle() const { return handle_; }

private:
    using QueryFn = std::function<void(const QSqlQuery&)>;
    void forgetCells();
    Outcome runQuery(const QString& sql, const QVariantList& params, const QueryFn& onRow,
                     const QString& table);

    QString path_;
    QString name_;
    QSqlDatabase db_;
    sqlite3* handle_ = nullptr;
    int depth_ = 0;
    QHash<QString, TableInfo> layout_;
    // Reads and writes kept prepared between runs (reset, so they hold no lock).
    struct Kept;
    QHash<QString, std::shared_ptr<Kept>> kept_;
    QHash<QString, sqlite3_stmt*> cells_;  // each()'s, likewise
};

}  // namespace hv::detail
