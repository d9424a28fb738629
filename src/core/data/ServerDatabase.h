#pragma once

#include "Database.h"
#include "ServerConnection.h"

// The server engine's side of hv::Database: the same operations as the file
// engine's, in the server's SQL. Database.cpp hands every call here when the
// database is a server database.
namespace hv::detail::server {

QStringList tables(ServerConnection& c);
QList<IndexDef> indexes(ServerConnection& c, const QString& table);
void createTable(ServerConnection& c, const TableDef& table);
void createIndex(ServerConnection& c, const QString& table, const IndexDef& index);
void dropTable(ServerConnection& c, const QString& table);
qint64 insert(ServerConnection& c, const QString& table, const Record& values);
int update(ServerConnection& c, const QString& table, const Where& where, const Record& values);
int remove(ServerConnection& c, const QString& table, const Where& where);
QList<Record> select(ServerConnection& c, const Select& query);
void forEachRow(ServerConnection& c, const Select& query,
                const std::function<void(const Record&)>& fn);
// The rows as the answer holds them, with the columns' names and kinds.
using ServerRowFn =
    std::function<void(const ServerRow&, const QStringList&, const QList<ColumnType>&)>;
void forEachServerRow(ServerConnection& c, const Select& query, const ServerRowFn& fn);
qint64 lastCounter(ServerConnection& c, const QString& table);
void moveCounterPast(ServerConnection& c, const QString& table, qint64 number);
Database::NumbersQuery numbersQuery(ServerConnection& c, const Select& query);
QList<qint64> numbers(ServerConnection& c, const Database::NumbersQuery& query);
// Whether the server's plan sorts every selected row before the first.
bool sortsBeforeFirstRow(ServerConnection& c, const Select& query);
qint64 count(ServerConnection& c, const QString& table, const Where& where);
void compact(ServerConnection& c);
void rebuildIndexes(ServerConnection& c);
bool hasSpeedIndexes(ServerConnection& c);
void addSpeedIndexes(ServerConnection& c);
void dropSpeedIndexes(ServerConnection& c);

}  // namespace hv::detail::server
