#pragma once

#include "TestEnv.h"
#include "data/Database.h"
#include "users/UsersTable.h"

namespace hv::test {

// Stored forms made once with the production hash, so fixtures cost nothing
// to fill (checking them still costs the full work factor).
inline const QString kHashOfSecret = QStringLiteral("$T4Ad30i45E-bjpSQzSsFLCpy");  // "SECRET"
inline const QString kHashOfEmpty = QStringLiteral("$mrXzRhB1SUJgtam9FFzgBkaw");   // ""

// A call database of the real layout in the test folder, opened as the run's
// call database; with or without the user table (a database of the wrong kind).
inline Database& openCallDatabase(TestEnv& env, bool withUsers = true) {
    Database db = Database::create(env.path(QStringLiteral("calls.db")));
    for (const LayoutTable& t : callDatabaseLayout()) {
        if (!withUsers && t.table.name == users::Table)
            continue;
        db.createTable(t.table);
        for (const IndexDef& index : t.indexes)
            db.createIndex(t.table.name, index);
    }
    env.ctx->db.calls = db;
    return env.ctx->db.calls;
}

// Adds an account row; the stored password is given as stored (a null QVariant
// is Null). Returns its ID.
inline qint64 addAccount(Database& db, const QString& name, const QVariant& storedPassword,
                         const QString& fullName) {
    return db.insert(users::Table, Record{{users::col::UserName, name},
                                          {users::col::Password, storedPassword},
                                          {users::col::FullName, fullName},
                                          {users::col::SMTPPort, 25}});
}

inline QVariant storedPassword(const Database& db, const QString& name) {
    const std::optional<Record> r = users::findByName(db, name);
    return r ? r->value(users::col::Password) : QVariant();
}

}  // namespace hv::test
