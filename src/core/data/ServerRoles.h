#pragma once

#include <QByteArray>
#include <QString>

#include "Credentials.h"

namespace hv {

class Database;

// Staff accounts as database roles of a server: each person connects as a
// role of their own and the server checks the password, so the rights on the
// tables (the users list writable only by administrators) hold even for a
// hand-written statement. A database file checks nobody: there every call
// here that changes roles does nothing.
namespace roles {

// The group roles made once on a server (scripts/pg-setup.sh): members of the
// first may write the users list and create, alter and drop roles; members
// of the second do the desk's work.
inline const QString kAdministrators = QStringLiteral("helvara_admin");
inline const QString kStaff = QStringLiteral("helvara_staff");

// Whether the database at this location (or behind this handle) checks who
// connects: a server database.
bool checksLogins(const QString& location);
bool checksLogins(const Database& db);

// The role of a user name: the name in upper case, as the users list keeps
// it. Empty when the name cannot be a role: only letters, digits, blanks and
// . _ - @ ' are taken, at most 63 bytes, so no name can reach the SQL text
// beyond a quoted identifier.
QString roleName(const QString& userName);
// The credentials a login gives: the password in upper case, since the
// program's passwords ignore letter case everywhere. Error 3029 for a name
// that cannot be a role.
Credentials loginOf(const QString& userName, const QString& password);

// Whether the server of a location answers, before anyone logs in: a
// connection refused for want of a password proves it as well as one that
// opens. 3043 when it does not answer, 3024 when it says the database is
// missing.
void checkServerAnswers(const QString& location);

// The connected role, and whether it is one of the administrators.
QString currentRole(const Database& db);
bool isAdministrator(const Database& db);

// Whether the server takes this password for this role (a connection of its
// own that is closed at once).
bool passwordPasses(const QString& location, const Credentials& login);

// Run inside the caller's write transaction, so that the users row and the
// role change together or not at all. On a file they do nothing.
// A new staff role (3022 when a role of that name exists).
void addStaffRole(Database& db, const QString& userName, const QString& password);
// Drops the staff role of a user name; nothing when there is none. A role
// that is not a staff member (an administrator's) is never dropped here.
void dropStaffRole(Database& db, const QString& userName);
// A staff role's new password; makes the role when it is missing (users
// copied from files have none yet).
void setStaffPassword(Database& db, const QString& userName, const QString& password);
// The connected role's own password; the handle's later connections (its
// threads, a reconnection) give the new one.
void setOwnPassword(Database& db, const QString& password);
// The same role's other handle (the knowledge base) learns the new password.
void keepOwnPassword(Database& db, const QString& password);

// The server's stored form of a password (SCRAM-SHA-256, 4096 rounds), made
// here so that the clear password never travels in a statement the server
// might log. salt: 16 random bytes when empty.
QString scramVerifier(const QString& password, const QByteArray& salt = {});

}  // namespace roles
}  // namespace hv
