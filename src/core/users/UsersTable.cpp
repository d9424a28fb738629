/*
 * Finds, lists, changes and removes rows of the Users table for the login, password and
 * administration code. setPassword writes its value as given, so callers must pass a stored form,
 * not the typed text.
 */
#include "UsersTable.h"

#include "PasswordHash.h"
#include "data/EngineErrors.h"
#include "data/ServerRoles.h"

namespace hv::users {

namespace {
Where byId(qint64 id) {
    return {QStringLiteral("\"ID\" = ?"), {id}};
}
}  // namespace

std::optional<Record> findByName(const Database& db, const QString& name) {
    Select q;
    q.table = Table;
    q.where = {QStringLiteral("\"UserName\" = ?"), {name.toUpper()}};
    return db.findFirst(q);
}

// Compares as doubles, so 3.5 does not find account 3.
std::optional<Record> findById(const Database& db, double id) {
    for (const Record& r : all(db))
        if (r.value(col::ID).toDouble() == id)
            return r;
    return std::nullopt;
}

QList<Record> all(const Database& db) {
    Select q;
    q.table = Table;
    return db.select(q);
}

QVariant storedPassword(const Database& db, const QString& typed) {
    if (roles::checksLogins(db))
        return {};
    return HashPassword(typed);
}

void setPassword(Database& db, qint64 id, const QVariant& storedForm) {
    // An update that touches no row means the account is gone; without this test the caller would
    // report success.
    if (db.update(Table, byId(id), Record{{col::Password, storedForm}}) == 0)
        throw detail::noCurrentRecord();
}

void remove(Database& db, qint64 id) {
    db.remove(Table, byId(id));
}

}  // namespace hv::users
