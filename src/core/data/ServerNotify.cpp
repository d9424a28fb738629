/*
 * Lets the server tell listening workstations that rows were inserted into a table, through a
 * trigger that sends a NOTIFY and a Qt handler that receives it. Setting up compares the triggers
 * in the current schema with the tables that should announce and creates the absent ones;
 * listening subscribes the connection's driver to the table's channel and filters its signal. Both
 * sides derive the channel name from the table name alone, so the SQL function and channelOf must
 * change together.
 */
#include "ServerNotify.h"

#include <QSqlDriver>
#include <QSqlRecord>

#include "ColumnSql.h"
#include "Schema.h"

namespace hv::detail::server {

namespace {

const QStringList& announcingTables() {
    static const QStringList tables{QString::fromLatin1(table::Mail)};
    return tables;
}

// One channel per table, in lower case (as the server keeps the names of
// unquoted channels; the trigger and the listener agree on it).
QString channelOf(const QString& table) {
    return QStringLiteral("hv_changed_") + table.toLower();
}

QString triggerOf(const QString& table) {
    return QStringLiteral("hvx_%1_notify").arg(table);
}

QStringList missingNotices(ServerConnection& c) {
    const QStringList tables = c.tableNames();
    QStringList have;
    c.run(QStringLiteral("SELECT t.tgname FROM pg_trigger t JOIN pg_class r ON r.oid = "
                         "t.tgrelid JOIN pg_namespace n ON n.oid = r.relnamespace WHERE "
                         "n.nspname = current_schema() AND t.tgname LIKE 'hvx\\_%'"),
          {}, [&](const QSqlRecord& r) { have << r.value(0).toString(); });
    // A table the database lacks is not counted as missing its trigger, so a database without it
    // reports its notices complete.
    QStringList missing;
    for (const QString& t : announcingTables())
        if (tables.contains(t) && !have.contains(triggerOf(t)))
            missing << t;
    return missing;
}

}  // namespace

bool announcesChanges(const QString& table) {
    return announcingTables().contains(table, Qt::CaseInsensitive);
}

bool hasChangeNotices(ServerConnection& c) {
    return missingNotices(c).isEmpty();
}

void addChangeNotices(ServerConnection& c) {
    const QStringList missing = missingNotices(c);
    if (missing.isEmpty())
        return;
    // The missing list was read before the write lock was taken, so another workstation may have
    // made the same trigger meanwhile; OR REPLACE lets this run over it.
    c.write([&] {
        // The notice goes out when the inserting transaction commits, and
        // not at all when it rolls back.
        c.run(QStringLiteral(
            "CREATE OR REPLACE FUNCTION hvx_notify_changed() RETURNS trigger LANGUAGE plpgsql AS "
            "$hv$ BEGIN PERFORM pg_notify('hv_changed_' || lower(TG_TABLE_NAME), ''); RETURN "
            "NULL; END $hv$"));
        // One notice per INSERT statement, however many rows it adds; updates and deletes send
        // none.
        for (const QString& t : missing)
            c.run(QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT ON %2 FOR EACH "
                                 "STATEMENT EXECUTE FUNCTION hvx_notify_changed()")
                      .arg(quoted(triggerOf(t)), quoted(t)));
    });
}

bool onTableChanged(ServerConnection& c, const QString& table, QObject* receiver,
                    const std::function<void()>& fn) {
    if (!announcesChanges(table))
        return false;
    QSqlDriver* driver = c.driver();
    const QString channel = channelOf(table);
    if (!driver->subscribedToNotifications().contains(channel) &&
        !driver->subscribeToNotification(channel))
        return false;
    // The signal serves all channels the driver listens to, hence the name test. The source is not
    // looked at, so this connection's own inserts call fn too, and registering twice calls it
    // twice.
    QObject::connect(
        driver, &QSqlDriver::notification, receiver,
        [channel, fn](const QString& name, QSqlDriver::NotificationSource, const QVariant&) {
            if (name == channel)
                fn();
        });
    return true;
}

}  // namespace hv::detail::server
