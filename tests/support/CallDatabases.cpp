/*
 * Builds the databases the call tests work on and fills in the lists their screens need. Files are
 * made by the program's own creation functions, server databases from the layout alone.
 * openCallDatabases ties this together: it loads the settings, places both databases in the
 * context and adds the lists to the call database.
 */
#include "CallDatabases.h"

#include "ServerCluster.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"

namespace hv::test {

Database createCallDatabase(AppContext& ctx, const QString& path, bool knowledgeBase) {
    // The program's creation makes files; on the server the layout alone.
    if (onServerEngine())
        return createLayoutDatabase(databaseLocation(path), knowledgeBase);
    const CreationResult made = knowledgeBase ? createKnowledge9Table(ctx, path, {})
                                              : createHelvara9Table(ctx, path, {}, false);
    // The creation functions report failure by their result, so it is checked before the file is
    // opened.
    if (made != CreationResult::Created)
        qFatal("database not created");
    return Database::open(path);
}

Database createLayoutDatabase(const QString& location, bool knowledgeBase) {
    Database db = Database::create(location);
    // Each table is created before its indexes, which refer to it by name.
    for (const LayoutTable& t : knowledgeBase ? knowledgeBaseLayout() : callDatabaseLayout()) {
        db.createTable(t.table);
        for (const IndexDef& i : t.indexes)
            db.createIndex(t.table.name, i);
    }
    return db;
}

CallListKeys addCallLists(Database& db) {
    for (const char* name : {"Ann Archer", "Bob Baker"})
        db.insert(QStringLiteral("Users"),
                  {{QStringLiteral("UserName"), QString::fromLatin1(name).left(3)},
                   {QStringLiteral("Full Name"), QString::fromLatin1(name)},
                   {QStringLiteral("Password"), QStringLiteral("x")}});
    CallListKeys k;
    // insert returns the new record's key; the second-level lists below need it to point to their
    // parent.
    k.software =
        db.insert(QStringLiteral("NatureLevel1"), {{QStringLiteral("Nature"), "Software"}});
    k.hardware =
        db.insert(QStringLiteral("NatureLevel1"), {{QStringLiteral("Nature"), "Hardware"}});
    db.insert(QStringLiteral("NatureLevel2"),
              {{QStringLiteral("RecordID"), k.hardware}, {QStringLiteral("Nature2"), "Printer"}});
    db.insert(QStringLiteral("NatureLevel2"),
              {{QStringLiteral("RecordID"), k.software}, {QStringLiteral("Nature2"), "Editor"}});
    k.office = db.insert(QStringLiteral("TopLevel"), {{QStringLiteral("Name"), "Head Office"},
                                                      {QStringLiteral("Default"), false}});
    db.insert(QStringLiteral("MiddleLevel"), {{QStringLiteral("P-Num"), k.office},
                                              {QStringLiteral("Name"), "Floor 1"},
                                              {QStringLiteral("Default"), false}});
    return k;
}

CallListKeys openCallDatabases(TestEnv& env) {
    AppContext& ctx = *env.ctx;
    // The settings are loaded first because the creation functions receive this same context.
    ctx.settings.load(*env.store);
    ctx.db.calls = createCallDatabase(ctx, env.path(QStringLiteral("calls.mdb")), false);
    ctx.db.knowledgeBase = createCallDatabase(ctx, env.path(QStringLiteral("kb.mdb")), true);
    return addCallLists(ctx.db.calls);
}

}  // namespace hv::test
