#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <unordered_map>

#include "Credentials.h"
#include "Schema.h"
#include "SqliteConnection.h"  // TableInfo
#include "base/Error.h"

typedef struct pg_conn PGconn;

namespace hv::detail {

class ServerResult;

// One row of a statement's answer, as runReading hands it: read from the
// whole result libpq gave, or from the driver's query where that path ran.
class ServerRow {
public:
    int count() const;
    QString name(int column) const;
    QVariant value(int column) const;
    // The names and types, with this row's values.
    QSqlRecord record() const;
    // The whole result the row is read from, or null where the driver read it.
    const ServerResult* result() const { return result_; }
    int index() const { return row_; }

private:
    friend class ServerConnection;
    const QSqlQuery* query_ = nullptr;
    const ServerResult* result_ = nullptr;
    int row_ = 0;
};

// Whether a database setting names a server database (a libpq connection URI,
// "postgresql://host:port/dbname?..."), not a file.
bool isServerUri(const QString& location);
// Drops the database a URI names, through the server's maintenance database.
void dropServerDatabase(const QString& uri);
// Whether the server a URI names answers at all: a connection refused for
// want of a password proves it as well as one that opens. 3043 otherwise.
void checkServerAnswers(const QString& uri);

// One database on a PostgreSQL server behind a uniquely named Qt connection
// (QPSQL). The layer's SQL, written in the file engine's dialect, is turned
// into the server's here (serverSql), so nothing above the data layer knows
// which engine it runs on. Every statement runs to its end inside run().
class ServerConnection {
public:
    // Connects to an existing database (3024 when there is none); with
    // create, makes the database first (3204 when it exists). A role given
    // replaces the URI's user, its password checked by the server (3029
    // when refused).
    ServerConnection(const QString& uri, int lockTimeoutMs, bool create = false,
                     const Credentials& login = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    using RowFn = std::function<void(const QSqlRecord&)>;
    struct Outcome {
        int rowsAffected = 0;
        QVariant returned;  // first column of the first row, when there is one
    };
    // Runs one statement in the server's dialect; failures throw hv::Error
    // with the file engine's numbers.
    Outcome run(const QString& sql, const QVariantList& params = {}, const RowFn& onRow = {},
                const QString& table = {});
    // The same, handing each row as it is (row.value(i), row.name(i)): no
    // record is filled per row.
    using QueryRowFn = std::function<void(const ServerRow&)>;
    Outcome runReading(const QString& sql, const QVariantList& params, const QueryRowFn& onRow,
                       const QString& table = {});

    // A write: every write holds the database's write lock from its start to
    // its end, as on the file engine, so checks that read then write never
    // lose another workstation's change. exclusive also keeps readers out.
    void write(const std::function<void()>& fn, bool exclusive = false);
    bool inTransaction() const { return depth_ > 0; }
    void setLockTimeout(int ms);
    // Whether the last statement found the connection to the server gone;
    // the next statement outside a transaction then opens a new one.
    bool isLost() const { return lost_; }

    const TableInfo& table(const QString& name);  // 3011 when missing
    void forgetLayout() {
        layout_.clear();
        statements_.clear();
        dialect_.clear();
    }
    // The column that gives table order: the counter, else a hidden one.
    QString orderColumn(const QString& table);

    // A condition or ordering written for the file engine, in the server's
    // form: names quoted as stored, text compared in its folded form, the
    // file engine's trigram clause dropped (the server's index serves LIKE),
    // LIKE without ESCAPE given none. params is adjusted to match.
    QString serverSql(const QString& sql, const QString& table, QVariantList* params);

    const QString& uri() const { return uri_; }
    // The driver, for the server's notifications (ServerNotify).
    QSqlDriver* driver() const { return db_.driver(); }
    const Credentials& credentials() const { return login_; }
    // After the role's password changed: later connections give the new one.
    void setPassword(const QString& password) { login_.password = password; }
    QStringList tableNames();

private:
    void openSession(bool create);
    void reconnect();
    // Whether, with check, the database lacks the layer's functions.
    bool sessionSettings(bool check);
    // libpq's connection under the driver's, when a statement may go
    // straight to it: no query of the driver is reading its rows, and the
    // values have the driver's forms. Null for the driver's own path.
    PGconn* directConnection(const QString& sql, const QVariantList& params) const;
    Outcome runDriver(const QString& sql, const QVariantList& params, const QueryRowFn& onRow,
                      const QString& table, bool guarded);
    Error failure(bool gone, const QString& state, const QString& text, const QString& table,
                  bool guarded);
    // A statement of the layer's own (a savepoint), its failure left to the
    // next statement to find.
    bool plain(const QString& sql);

    QString uri_;
    Credentials login_;
    QString name_;
    QSqlDatabase db_;
    int depth_ = 0;
    int lockTimeoutMs_ = 0;
    bool lost_ = false;
    QHash<QString, TableInfo> layout_;
    QHash<QString, QString> orderColumns_;
    // serverSql's answers by table, text and which values are fractions:
    // the text in the server's form and the values it drops (by place, in
    // the order dropped). Only the folding of the values is done each time.
    struct Dialect {
        QString sql;
        QList<qsizetype> dropped;
    };
    QHash<QString, Dialect> dialect_;
    QString translate(const QString& sql, const QString& table, QVariantList* params,
                      QList<qsizetype>* dropped);
    // Statements with values, prepared once per session: the driver
    // prepares each on the server (PREPARE, EXECUTE, DEALLOCATE: three
    // round trips), so a statement asked again costs one.
    std::unordered_map<QString, QSqlQuery> statements_;
};

// Names of the hidden order column, the fold function and the type comment
// marker, which no layout uses.
inline const char* const kServerRowColumn = "hvx_row";

// The SQL that defines hvfold(text) on the server: the same Unicode simple
// case folding, character by character, as the file engine's hvfold().
QString serverFoldFunctionSql();

}  // namespace hv::detail
