#include "ServerConnection.h"

#include <libpq-fe.h>

#include <QAtomicInteger>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include "ColumnSql.h"
#include "EngineErrors.h"
#include "NoCaseFunctions.h"
#include "ServerResult.h"
#include "ServerTextDate.h"

namespace hv::detail {

namespace {

QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("hv-pg-%1").arg(++counter);
}

// Every write of a database takes this lock first (one per database: the
// server keeps advisory locks per database), as the file engine's writes
// take the file's write lock.
constexpr qint64 kWriteLock = 0x4856393057;

// The parts of a connection URI that QPSQL takes apart from the options.
struct Target {
    QString host, database, user;
    int port = -1;
    QString options;  // "key=value;..." for the rest
};

Target parse(const QString& uri) {
    const QUrl url(uri);
    if (!url.isValid() || !isServerUri(uri))
        throw Error(err::EngineFailure, QStringLiteral("'%1' is not a valid connection URI.")
                                            .arg(url.toString(QUrl::RemovePassword)));
    // A password in the setting would be kept in clear: libpq's password
    // file (or the login's own credentials) serves instead.
    if (!url.password().isEmpty())
        throw Error(err::EngineFailure,
                    QStringLiteral("A connection URI must not hold a password; put it in the "
                                   "password file (~/.pgpass) instead."));
    Target t;
    t.host = url.host();
    t.port = url.port(-1);
    t.user = url.userName();
    t.database = url.path().mid(1);
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == u"host")
            t.host = value;
        else if (key == u"port")
            t.port = value.toInt();
        else if (key == u"user")
            t.user = value;
        else if (key == u"dbname")
            t.database = value;
        else if (key == u"password")
            throw Error(err::EngineFailure,
                        QStringLiteral("A connection URI must not hold a password; put it in the "
                                       "password file (~/.pgpass) instead."));
        else
            options << key + u'=' + value;
    }
    if (t.database.isEmpty())
        t.database = t.user;
    t.options = options.join(u';');
    return t;
}

void configure(QSqlDatabase& db, const Target& t, const QString& database,
               const Credentials& login = {}) {
    db.setHostName(t.host);
    if (t.port > 0)
        db.setPort(t.port);
    db.setUserName(login.isEmpty() ? t.user : login.role);
    if (!login.isEmpty())
        db.setPassword(login.password);
    db.setDatabaseName(database);
    db.setConnectOptions(t.options);
}

// libpq gives no SQLSTATE for a refused login, only the server's text.
bool refusedLogin(const QString& text) {
    return text.contains(QStringLiteral("authentication failed")) ||
           text.contains(QStringLiteral("no password supplied")) ||
           (text.contains(QStringLiteral("role \"")) &&
            text.contains(QStringLiteral("does not exist")));
}

Error connectError(const QSqlError& e, const QString& uri) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (refusedLogin(text))
        return Error(err::LoginRefused,
                     QStringLiteral("The database server refused the user name or password."));
    if (text.contains(QStringLiteral("does not exist")) &&
        text.contains(QStringLiteral("database")))
        return fileNotFound(uri);
    if (e.driverText().contains(QStringLiteral("Driver not loaded")))
        return Error(err::EngineFailure,
                     QStringLiteral("The PostgreSQL driver of Qt SQL (QPSQL) is not installed."));
    return connectionLost(text);
}

// Makes the database through the server's maintenance database.
void createDatabase(const Target& t, const QString& uri) {
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        configure(db, t, QStringLiteral("postgres"));
        if (!db.open()) {
            const Error e = connectError(db.lastError(), uri);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw e;
        }
        QSqlQuery q(db);
        // The "C" order underneath: letter case is the layer's folding.
        const bool made = q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                                "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                     .arg(quoted(t.database)));
        const QSqlError e = q.lastError();
        q.finish();
        db.close();
        if (!made) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            if (e.nativeErrorCode() == u"42P04")
                throw databaseExists(uri);
            throw serverError(e.nativeErrorCode(), e.databaseText(), {});
        }
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

void dropServerDatabase(const QString& uri) {
    const Target t = parse(uri);
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        configure(db, t, QStringLiteral("postgres"));
        if (!db.open()) {
            const Error e = connectError(db.lastError(), uri);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw e;
        }
        QSqlQuery q(db);
        const bool dropped =
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(t.database)));
        const QSqlError e = q.lastError();
        q.finish();
        db.close();
        db = QSqlDatabase();
        if (!dropped) {
            QSqlDatabase::removeDatabase(name);
            throw serverError(e.nativeErrorCode(), e.databaseText(), {});
        }
    }
    QSqlDatabase::removeDatabase(name);
}

bool isServerUri(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString serverFoldFunctionSql() {
    // Unicode simple case folding beyond ASCII as one translate(); ASCII
    // texts (nearly all) take the cheap lower() of the "C" collation, which
    // folds exactly A-Z.
    QString from, to;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t f = QChar::toCaseFolded(c);
        if (f == c)
            continue;
        from += QString::fromUcs4(&c, 1);
        to += QString::fromUcs4(&f, 1);
    }
    from.replace(u'\'', QStringLiteral("''"));
    to.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION hvfold(text) RETURNS text LANGUAGE sql IMMUTABLE "
               "STRICT PARALLEL SAFE AS $hv$ SELECT CASE WHEN $1 ~ '[^\\x01-\\x7f]' THEN "
               "translate(lower($1 COLLATE \"C\"), '%1', '%2') ELSE lower($1 COLLATE \"C\") "
               "END $hv$")
        .arg(from, to);
}

void checkServerAnswers(const QString& uri) {
    const Target t = parse(uri);
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        configure(db, t, t.database);
        const bool opened = db.open();
        const QSqlError e = db.lastError();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (opened)
            return;
        const Error failure = connectError(e, uri);
        if (failure.number() != err::LoginRefused)
            throw failure;
    }
}

ServerConnection::ServerConnection(const QString& uri, int lockTimeoutMs, bool create,
                                   const Credentials& login)
    : uri_(uri), login_(login), name_(nextConnectionName()), lockTimeoutMs_(lockTimeoutMs) {
    const Target t = parse(uri);
    if (create)
        createDatabase(t, uri);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    configure(db_, t, t.database, login);
    if (!db_.open()) {
        const Error e = connectError(db_.lastError(), uri);
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw e;
    }
    openSession(create);
}

bool ServerConnection::sessionSettings(bool check) {
    // The settings (and at the opening, the look for what the layer needs)
    // in one round trip. The statements kept prepared are planned for their
    // values at each run, as a statement sent whole would be: a plan for
    // any value would miss the index of a LIKE prefix or of a rare value.
    QString sql = QStringLiteral(
                      "SELECT set_config('client_min_messages', 'warning', false), "
                      "set_config('plan_cache_mode', 'force_custom_plan', false), "
                      "set_config('lock_timeout', '%1', false)")
                      .arg(qMax(lockTimeoutMs_, 1));
    // A database made by other means (or before textdate) gets the fold
    // and date functions and the trigram operators at its first open.
    if (check)
        sql += QStringLiteral(
            ", to_regprocedure('hvfold(text)') IS NULL OR "
            "to_regprocedure('textdate(text)') IS NULL OR NOT EXISTS "
            "(SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm')");
    bool missing = false;
    run(sql, {}, [&](const QSqlRecord& r) { missing = check && r.value(3).toBool(); });
    return missing;
}

void ServerConnection::openSession(bool create) {
    try {
        if (sessionSettings(!create) || create) {
            // Under the write lock: two workstations opening at once would
            // otherwise replace the functions side by side, which fails.
            write([&] {
                run(serverFoldFunctionSql());
                for (const QString& sql : serverTextDateSql())
                    run(sql);
                run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
            });
        }
    } catch (...) {
        statements_.clear();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw;
    }
}

// A lost connection (the server restarted, the network dropped) is opened
// anew by the next statement outside a transaction; one in flight has
// failed and is never run again behind the caller's back.
void ServerConnection::reconnect() {
    // The mail notices listened to go with the old session.
    const QStringList channels = db_.driver()->subscribedToNotifications();
    statements_.clear();  // prepared in the old session
    db_.close();
    if (!db_.open())
        throw connectError(db_.lastError(), uri_);
    lost_ = false;
    for (const QString& channel : channels)
        db_.driver()->subscribeToNotification(channel);
    layout_.clear();
    orderColumns_.clear();
    dialect_.clear();
    try {
        sessionSettings(false);
    } catch (const Error&) {
        lost_ = true;
        throw;
    }
}

ServerConnection::~ServerConnection() {
    if (depth_ > 0) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    statements_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void ServerConnection::setLockTimeout(int ms) {
    lockTimeoutMs_ = ms;
    run(QStringLiteral("SET lock_timeout = %1").arg(qMax(ms, 1)));
}

ServerConnection::Outcome ServerConnection::run(const QString& sql, const QVariantList& params,
                                                const RowFn& onRow, const QString& table) {
    if (!onRow)
        return runReading(sql, params, {}, table);
    // One record for every row, its values replaced: building the driver's
    // record (every field anew) for each row cost more than reading the row.
    QSqlRecord record;
    int width = -1;
    return runReading(
        sql, params,
        [&](const ServerRow& row) {
            if (width < 0) {
                record = row.record();
                width = record.count();
            } else {
                for (int i = 0; i < width; ++i)
                    record.setValue(i, row.value(i));
            }
            onRow(record);
        },
        table);
}

int ServerRow::count() const {
    return result_ ? result_->columns() : query_->record().count();
}

QString ServerRow::name(int column) const {
    return result_ ? result_->name(column) : query_->record().fieldName(column);
}

QVariant ServerRow::value(int column) const {
    return result_ ? result_->value(row_, column) : query_->value(column);
}

QSqlRecord ServerRow::record() const {
    if (!result_) {
        QSqlRecord out = query_->record();
        for (int i = 0; i < out.count(); ++i)
            out.setValue(i, query_->value(i));
        return out;
    }
    QSqlRecord out;
    for (int i = 0; i < result_->columns(); ++i) {
        QSqlField f(result_->name(i), result_->type(i));
        f.setValue(result_->value(row_, i));
        out.append(f);
    }
    return out;
}

PGconn* ServerConnection::directConnection(const QString& sql, const QVariantList& params) const {
    // The driver sends a statement without values as it is, several at once
    // among them, which one with parameters cannot hold.
    if (params.isEmpty() && sql.contains(u';'))
        return nullptr;
    if (!bindsDirectly(params))
        return nullptr;
    const QVariant h = db_.driver()->handle();
    // The driver declares it as PGconn*, which Qt names by the struct.
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    PGconn* pg = *static_cast<PGconn* const*>(h.constData());
    // A query of the driver's still reading its rows (one asked from a
    // row's handler on the driver's path) holds the connection.
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) == PQTRANS_ACTIVE)
        return nullptr;
    return pg;
}

Error ServerConnection::failure(bool gone, const QString& state, const QString& text,
                                const QString& table, bool guarded) {
    if (gone || state.isEmpty()) {
        lost_ = true;
        return connectionLost(text);
    }
    if (guarded)
        plain(QStringLiteral("ROLLBACK TO SAVEPOINT hv_statement"));
    Error out = serverError(state, text, table);
    if (out.number() == err::NetworkError)
        lost_ = true;
    return out;
}

bool ServerConnection::plain(const QString& sql) {
    if (PGconn* pg = directConnection(sql, {})) {
        const ServerResult r = execDirect(pg, sql, {});
        return r.ok();
    }
    QSqlQuery q(db_);
    return q.exec(sql);
}

ServerConnection::Outcome ServerConnection::runReading(const QString& sql,
                                                       const QVariantList& params,
                                                       const QueryRowFn& onRow,
                                                       const QString& table) {
    if (lost_) {
        if (depth_ > 0)
            throw connectionLost(QStringLiteral("the transaction was cut off"));
        reconnect();
    }
    // Inside a transaction a failed statement would spoil the rest of it;
    // the file engine lets the caller go on, so each runs in a savepoint.
    const bool guarded = depth_ > 0 && !sql.startsWith(QLatin1String("COMMIT")) &&
                         !sql.startsWith(QLatin1String("ROLLBACK"));
    PGconn* const pg = directConnection(sql, params);
    if (!pg) {
        return runDriver(sql, params, onRow, table, guarded);
    }
    const auto fail = [&](const ServerResult& r) {
        return failure(r.isNull() || PQstatus(pg) != CONNECTION_OK, r.state(), r.message(pg), table,
                       guarded);
    };
    // The whole answer in one result: the driver reads a forward-only
    // query a row at a time (a result and a QVariant per value per row).
    ServerResult r;
    if (guarded) {
        GuardedResult g = execInSavepoint(pg, sql, params);
        if (!g.mark.ok())
            throw fail(g.mark);
        r = std::move(g.statement);
    } else {
        r = execDirect(pg, sql, params);
    }
    // What libpq read with it may hold notices the driver listens for; it
    // looks for them after its own statements.
    if (!db_.driver()->subscribedToNotifications().isEmpty())
        QMetaObject::invokeMethod(db_.driver(), "_q_handleNotification", Qt::QueuedConnection);
    if (!r.ok())
        throw fail(r);
    // A changed layout may change what a kept statement answers.
    if (params.isEmpty() &&
        (sql.startsWith(QLatin1String("CREATE")) || sql.startsWith(QLatin1String("ALTER")) ||
         sql.startsWith(QLatin1String("DROP")))) {
        statements_.clear();
        dialect_.clear();
    }
    Outcome out;
    if (r.isSelect()) {
        const int rows = r.rows();
        if (rows > 0)
            out.returned = r.value(0, 0);
        if (onRow) {
            ServerRow row;
            row.result_ = &r;
            for (int i = 0; i < rows; ++i) {
                row.row_ = i;
                onRow(row);
            }
        }
    }
    out.rowsAffected = r.rowsAffected();
    return out;
}

ServerConnection::Outcome ServerConnection::runDriver(const QString& sql,
                                                      const QVariantList& params,
                                                      const QueryRowFn& onRow, const QString& table,
                                                      bool guarded) {
    const auto fail = [&](const QSqlError& e) -> Error {
        return failure(!db_.isOpen() || e.type() == QSqlError::ConnectionError, e.nativeErrorCode(),
                       e.nativeErrorCode().isEmpty() ? e.text() : e.databaseText(), table, guarded);
    };
    if (guarded) {
        QSqlQuery mark(db_);
        if (!mark.exec(QStringLiteral("SAVEPOINT hv_statement")))
            throw fail(mark.lastError());
    }
    Outcome out;
    QSqlQuery q(db_);
    if (params.isEmpty()) {
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw fail(q.lastError());
        // A changed layout may change what a kept statement answers.
        if (sql.startsWith(QLatin1String("CREATE")) || sql.startsWith(QLatin1String("ALTER")) ||
            sql.startsWith(QLatin1String("DROP"))) {
            statements_.clear();
            dialect_.clear();
        }
    } else {
        // Taken out while it runs: a statement asked from a row's handler
        // gets one of its own.
        const auto kept = statements_.find(sql);
        if (kept != statements_.end()) {
            q = std::move(kept->second);
            statements_.erase(kept);
        } else {
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw fail(q.lastError());
        }
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            q.finish();
            throw fail(e);
        }
    }
    if (q.isSelect()) {
        bool first = true;
        ServerRow row;
        row.query_ = &q;
        while (q.next()) {
            if (first)
                out.returned = q.value(0);
            first = false;
            if (onRow) {
                try {
                    onRow(row);
                } catch (...) {
                    q.finish();
                    throw;
                }
            }
        }
    }
    out.rowsAffected = q.numRowsAffected();
    q.finish();
    if (!params.isEmpty() && !lost_) {
        // A few lists and forms ask the same statements again and again; a
        // session that asked many others starts afresh.
        if (statements_.size() >= 64)
            statements_.clear();
        statements_.insert_or_assign(sql, std::move(q));
    }
    if (guarded)
        plain(QStringLiteral("RELEASE SAVEPOINT hv_statement"));
    return out;
}

void ServerConnection::write(const std::function<void()>& fn, bool exclusive) {
    if (depth_ > 0) {
        fn();
        return;
    }
    // Read committed whatever the server's default: each check after the
    // lock must see what the writer before it committed, as on the files (a
    // snapshot taken before the wait would miss it).
    run(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    ++depth_;
    try {
        run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLock));
        if (exclusive)
            for (const QString& t : tableNames())
                run(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(quoted(t)));
        fn();
        run(QStringLiteral("COMMIT"));
        --depth_;
    } catch (...) {
        --depth_;
        try {
            if (!lost_)  // else gone with the connection
                run(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
        }
        layout_.clear();
        orderColumns_.clear();
        dialect_.clear();
        throw;
    }
}

QStringList ServerConnection::tableNames() {
    QStringList out;
    run(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                       "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind = 'r' "
                       "ORDER BY c.oid"),
        {}, [&](const QSqlRecord& r) { out << r.value(0).toString(); });
    return out;
}

namespace {

ColumnType typeNamed(const QString& name) {
    static const QHash<QString, ColumnType> types{
        {QStringLiteral("Long"), ColumnType::Long},
        {QStringLiteral("Integer"), ColumnType::Integer},
        {QStringLiteral("Text"), ColumnType::Text},
        {QStringLiteral("Memo"), ColumnType::Memo},
        {QStringLiteral("Date"), ColumnType::Date},
        {QStringLiteral("Boolean"), ColumnType::Boolean},
        {QStringLiteral("Byte"), ColumnType::Byte},
        {QStringLiteral("Single"), ColumnType::Single},
        {QStringLiteral("Double"), ColumnType::Double},
        {QStringLiteral("Currency"), ColumnType::Currency},
        {QStringLiteral("Binary"), ColumnType::Binary}};
    return types.value(name, ColumnType::Memo);
}

}  // namespace

const TableInfo& ServerConnection::table(const QString& name) {
    const QString key = name.toLower();
    auto it = layout_.constFind(key);
    if (it != layout_.constEnd())
        return *it;
    TableInfo info;
    // Each column's comment keeps what the layout said of it ("Text 10
    // fixed nozero"), which the server's own types cannot tell apart.
    const auto column = [&](const QString& col, const QString& comment, bool notNull,
                            bool identity) {
        if (col == QLatin1String(kServerRowColumn))
            return;
        const QStringList words = comment.split(u' ', Qt::SkipEmptyParts);
        ColumnDef c;
        c.name = col;
        c.type = typeNamed(words.value(0));
        c.size = words.value(1).toInt();
        c.fixedWidth = words.contains(QStringLiteral("fixed"));
        c.allowZeroLength = !words.contains(QStringLiteral("nozero"));
        c.required = notNull;
        c.counter = identity;
        info.columns << c;
    };
    // The table and its columns in one read for a name of ASCII letters (the
    // layouts'); the last of the tables of that name in any letter case, as
    // below.
    QList<QSqlRecord> rows;
    run(QStringLiteral("SELECT c.relname, a.attname, col_description(a.attrelid, a.attnum), "
                       "a.attnotnull, a.attidentity <> '' FROM pg_class c JOIN pg_namespace n ON "
                       "n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid AND "
                       "a.attnum > 0 AND NOT a.attisdropped WHERE n.nspname = current_schema() "
                       "AND c.relkind = 'r' AND lower(c.relname) = lower(?) ORDER BY c.oid, "
                       "a.attnum"),
        {name}, [&](const QSqlRecord& r) { rows << r; });
    if (!rows.isEmpty()) {
        info.name = rows.last().value(0).toString();
        for (const QSqlRecord& r : rows)
            if (r.value(0).toString() == info.name)
                column(r.value(1).toString(), r.value(2).toString(), r.value(3).toBool(),
                       r.value(4).toBool());
        return *layout_.insert(key, info);
    }
    for (const QString& t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            info.name = t;
    if (info.name.isEmpty())
        throw noTable(name);
    run(QStringLiteral("SELECT a.attname, col_description(a.attrelid, a.attnum), a.attnotnull, "
                       "a.attidentity <> '' FROM pg_attribute a WHERE a.attrelid = $1::regclass "
                       "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {quoted(info.name)}, [&](const QSqlRecord& r) {
            column(r.value(0).toString(), r.value(1).toString(), r.value(2).toBool(),
                   r.value(3).toBool());
        });
    return *layout_.insert(key, info);
}

QString ServerConnection::orderColumn(const QString& name) {
    const TableInfo& info = table(name);
    for (const ColumnDef& c : info.columns)
        if (c.counter)
            return c.name;
    return QString::fromLatin1(kServerRowColumn);
}

QString ServerConnection::serverSql(const QString& sql, const QString& tableName,
                                    QVariantList* params) {
    if (sql.trimmed().isEmpty())
        return sql;
    // The same condition is asked again and again (a list, a search with
    // new values): its form is worked out once.
    QString key = tableName + u'\x1f' + sql + u'\x1f';
    if (params)
        for (const QVariant& p : *params)
            key += p.typeId() == QMetaType::Double ? u'd' : u'-';
    else
        key += u'n';
    QString result;
    const auto kept = dialect_.constFind(key);
    if (kept != dialect_.constEnd()) {
        if (params)
            for (const qsizetype at : kept->dropped)
                if (at < params->size())
                    params->removeAt(at);
        result = kept->sql;
    } else {
        Dialect d;
        d.sql = translate(sql, tableName, params, &d.dropped);
        result = d.sql;
        if (dialect_.size() >= 512)
            dialect_.clear();
        dialect_.insert(key, d);
    }
    // Texts compared with folded columns are folded alike.
    if (params)
        for (QVariant& p : *params)
            if (p.typeId() == QMetaType::QString) {
                const QString folded = foldCase(p.toString());
                // An empty text stays a text: a null one would be bound as Null.
                p = folded.isNull() && !p.toString().isNull() ? QStringLiteral("") : folded;
            }
    return result;
}

QString ServerConnection::translate(const QString& sql, const QString& tableName,
                                    QVariantList* params, QList<qsizetype>* dropped) {
    const TableInfo& info = table(tableName);
    QString text = sql;
    // The file engine's trigram narrowing: the server's index serves the
    // LIKE beside it, so the clause and its value go.
    static const QRegularExpression trigram(
        QStringLiteral("rowid IN \\(SELECT rowid FROM \"hvx_\\w+_text\" WHERE \"hvx_\\w+_text\" "
                       "MATCH \\?\\)"));
    for (auto m = trigram.match(text); m.hasMatch(); m = trigram.match(text)) {
        if (params) {
            const qsizetype before = text.left(m.capturedStart()).count(u'?');
            if (before < params->size()) {
                params->removeAt(before);
                dropped->append(before);
            }
        }
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("TRUE"));
    }
    static const QStringList keywords{
        QStringLiteral("AND"),   QStringLiteral("OR"),     QStringLiteral("NOT"),
        QStringLiteral("LIKE"),  QStringLiteral("ESCAPE"), QStringLiteral("IN"),
        QStringLiteral("IS"),    QStringLiteral("NULL"),   QStringLiteral("BETWEEN"),
        QStringLiteral("ASC"),   QStringLiteral("DESC"),   QStringLiteral("SELECT"),
        QStringLiteral("FROM"),  QStringLiteral("WHERE"),  QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("EXISTS"), QStringLiteral("COLLATE")};
    const QString row = quoted(orderColumn(tableName));
    QStringList out;  // tokens
    QStringList kinds;
    qsizetype i = 0;
    qsizetype placeholder = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            out << QString(c);
            kinds << QStringLiteral("space");
            ++i;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const QString token = text.mid(i, j - i + 1);
            i = j + 1;
            if (c == u'"') {
                QString name = token.mid(1, token.size() - 2);
                name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                const int col = info.indexOf(name);
                if (col >= 0) {
                    const ColumnDef& def = info.columns[col];
                    const bool text = def.type == ColumnType::Text || def.type == ColumnType::Memo;
                    out << (text ? QStringLiteral("hvfold(%1)").arg(quoted(def.name))
                                 : quoted(def.name));
                } else {
                    out << token;
                }
                kinds << QStringLiteral("operand");
            } else {
                out << token;
                kinds << QStringLiteral("operand");
            }
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            const QString word = text.mid(i, j - i);
            i = j;
            qsizetype k = j;
            while (k < n && text[k].isSpace())
                ++k;
            const bool call = k < n && text[k] == u'(';
            const int col = call ? -1 : info.indexOf(word);
            if (keywords.contains(word, Qt::CaseInsensitive)) {
                out << word.toUpper();
                kinds << word.toUpper();
            } else if (call) {
                out << word;
                kinds << QStringLiteral("function");
            } else if (word.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) {
                out << row;
                kinds << QStringLiteral("operand");
            } else if (col >= 0) {
                const ColumnDef& def = info.columns[col];
                const bool isText = def.type == ColumnType::Text || def.type == ColumnType::Memo;
                out << (isText ? QStringLiteral("hvfold(%1)").arg(quoted(def.name))
                               : quoted(def.name));
                kinds << QStringLiteral("operand");
            } else {
                out << word;
                kinds << QStringLiteral("operand");
            }
        } else if (c == u'?') {
            // A fraction (or a number past bigint's range, as a search
            // may give) compared as one, never cast to the column's type.
            const bool fraction = params && placeholder < params->size() &&
                                  params->at(placeholder).typeId() == QMetaType::Double;
            ++placeholder;
            out << (fraction ? QStringLiteral("CAST(? AS double precision)") : QStringLiteral("?"));
            kinds << QStringLiteral("operand");
            ++i;
        } else {
            out << QString(c);
            kinds << QStringLiteral("symbol");
            ++i;
        }
    }
    // LIKE has no escape character unless given one (the server's default
    // is the backslash).
    QString result;
    for (int t = 0; t < out.size(); ++t) {
        result += out[t];
        if (kinds[t] != u"LIKE")
            continue;
        int a = t + 1;
        while (a < out.size() && kinds[a] == u"space")
            ++a;
        if (a >= out.size())
            continue;
        int b = a + 1;
        while (b < out.size() && kinds[b] == u"space")
            ++b;
        for (int x = t + 1; x <= a; ++x)
            result += out[x];
        if (b >= out.size() || kinds[b] != u"ESCAPE")
            result += QStringLiteral(" ESCAPE ''");
        t = a;
    }
    return result;
}

}  // namespace hv::detail
