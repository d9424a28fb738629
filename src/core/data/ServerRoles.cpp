/*
 * Creates, changes and drops database roles for user accounts, tests passwords against the server,
 * and builds the SCRAM verifier a password is stored as. A Database handle first yields its
 * ServerConnection; a null one means no server, and the role-changing calls then return at once.
 * Names pass through roleName() and passwords through toUpper() both at login and when stored, so
 * the two agree. PostgreSQL takes no bound parameters in CREATE, ALTER or DROP ROLE, so names go
 * in through quoted() and passwords as a verifier literal.
 */
#include "ServerRoles.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QRegularExpression>

#include "ColumnSql.h"
#include "Database.h"
#include "EngineErrors.h"
#include "ServerConnection.h"

namespace hv {

namespace detail {
// The handle's smart pointer keeps ownership: callers must not delete the result or use it after
// the handle is gone.
ServerConnection* serverOf(const Database& db) {
    return db.s_.get();
}
}  // namespace detail

namespace roles {

namespace {

using detail::quoted;

// The count is also written into each verifier, so a new value would apply to passwords set
// afterwards while stored ones keep theirs.
constexpr int kScramIterations = 4096;  // the server's own default
// Counted in UTF-8 bytes, not characters: 32 letters of two bytes each make 64 and are refused.
// PostgreSQL would cut a longer identifier short, and two long names could then meet in one role.
constexpr int kMaxRoleBytes = 63;       // NAMEDATALEN - 1

detail::ServerConnection* server(const Database& db) {
    return detail::serverOf(db);
}

// Throws where roleName() returns an empty string, for callers that cannot go on without a role.
QString validRole(const QString& userName) {
    const QString role = roleName(userName);
    if (role.isEmpty())
        throw Error(err::LoginRefused,
                    QStringLiteral("'%1' cannot be a user name on the database server: it may "
                                   "hold only letters, digits, blanks and . _ - @ ' (at most 63 "
                                   "bytes).")
                        .arg(userName.left(kMaxRoleBytes)));
    return role;
}

// The staff role's state: 0 none, 1 a staff role, 2 a role of another kind.
int roleKind(detail::ServerConnection& c, const QString& role) {
    // An administrator who is also a staff member counts as 2, which keeps that role out of reach
    // of dropStaffRole() and setStaffPassword(). The CASE itself never gives Null, so Null can
    // stand for no matching row.
    const QVariant kind =
        c.run(QStringLiteral("SELECT CASE WHEN pg_has_role(oid, ?, 'MEMBER') AND NOT "
                             "pg_has_role(oid, ?, 'MEMBER') THEN 1 ELSE 2 END FROM pg_roles "
                             "WHERE rolname = ?"),
              {kStaff, kAdministrators, role})
            .returned;
    return kind.isNull() ? 0 : kind.toInt();
}

QByteArray hmac(const QByteArray& key, const QByteArray& data) {
    QByteArray out(SHA256_DIGEST_LENGTH, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
              reinterpret_cast<unsigned char*>(out.data()), &length))
        throw Error(err::Unexpected, QStringLiteral("HMAC-SHA-256 failed."));
    return out;
}

// A verifier holds only base64, digits and the separators; checked before it
// goes into a statement as a literal.
QString verifierLiteral(const QString& password) {
    const QString v = scramVerifier(password);
    static const QRegularExpression shape(QStringLiteral(
        "^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$"));
    if (!shape.match(v).hasMatch())
        throw Error(err::Unexpected, QStringLiteral("A password verifier had a wrong form."));
    return u'\'' + v + u'\'';
}

}  // namespace

bool checksLogins(const QString& location) {
    return Database::isServerLocation(location);
}

bool checksLogins(const Database& db) {
    return server(db) != nullptr;
}

// The length is measured after upper-casing, on the form that becomes the role. For example,
// o'neil gives O'NEIL, while a name with a double quote or a semicolon gives an empty string.
QString roleName(const QString& userName) {
    const QString role = userName.toUpper();
    static const QRegularExpression allowed(QStringLiteral("^[\\p{L}\\p{M}\\p{N} ._@'-]+$"));
    if (role.isEmpty() || role.toUtf8().size() > kMaxRoleBytes || !allowed.match(role).hasMatch())
        return {};
    return role;
}

Credentials loginOf(const QString& userName, const QString& password) {
    return {validRole(userName), password.toUpper()};
}

void checkServerAnswers(const QString& location) {
    // The detail:: prefix is needed: without it the call would find this very function and
    // recurse.
    detail::checkServerAnswers(location);
}

QString currentRole(const Database& db) {
    detail::ServerConnection* c = server(db);
    return c ? c->run(QStringLiteral("SELECT current_user")).returned.toString() : QString();
}

bool isAdministrator(const Database& db) {
    detail::ServerConnection* c = server(db);
    if (!c)
        return false;
    // Going through pg_roles lets a server without the group answer false; naming a missing group
    // directly in pg_has_role() would raise an error.
    return c
        ->run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ? AND "
                             "pg_has_role(current_user, oid, 'MEMBER'))"),
              {kAdministrators})
        .returned.toBool();
}

bool passwordPasses(const QString& location, const Credentials& login) {
    try {
        detail::ServerConnection check(location, Database::defaultLockTimeout(), false, login);
        return true;
    } catch (const Error& e) {
        // Other errors, such as a server that does not answer, go on to the caller instead of
        // passing for a wrong password.
        if (e.number() == err::LoginRefused)
            return false;
        throw;
    }
}

void addStaffRole(Database& db, const QString& userName, const QString& password) {
    detail::ServerConnection* c = server(db);
    if (!c)
        return;
    const QString role = validRole(userName);
    if (roleKind(*c, role) != 0)
        throw Error(err::DuplicateValue,
                    QStringLiteral("The database server already has a role named %1.").arg(role));
    // The server recognises the verifier's form and stores it as it is. IN ROLE makes the new role
    // a staff member, so roleKind() gives 1 for it from then on.
    c->run(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEROLE NOCREATEDB PASSWORD %2 IN ROLE %3")
               .arg(quoted(role), verifierLiteral(password.toUpper()), quoted(kStaff)));
}

void dropStaffRole(Database& db, const QString& userName) {
    detail::ServerConnection* c = server(db);
    if (!c)
        return;
    const QString role = roleName(userName);
    if (role.isEmpty() || roleKind(*c, role) != 1)
        return;
    c->run(QStringLiteral("DROP ROLE %1").arg(quoted(role)));
}

void setStaffPassword(Database& db, const QString& userName, const QString& password) {
    detail::ServerConnection* c = server(db);
    if (!c)
        return;
    const QString role = validRole(userName);
    switch (roleKind(*c, role)) {
        case 0:
            // The name and password go on as they came, since addStaffRole() does its own folding
            // and checks.
            addStaffRole(db, userName, password);
            return;
        case 1:
            c->run(QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                       .arg(quoted(role), verifierLiteral(password.toUpper())));
            return;
        default:
            throw Error(err::PermissionDenied,
                        QStringLiteral("The role %1 on the database server is not a staff role; "
                                       "its password is changed there.")
                            .arg(role));
    }
}

void setOwnPassword(Database& db, const QString& password) {
    detail::ServerConnection* c = server(db);
    if (!c)
        return;
    // The server comes first: if this statement throws, the connection keeps the old password,
    // which is still the valid one.
    c->run(QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD %1")
               .arg(verifierLiteral(password.toUpper())));
    keepOwnPassword(db, password);
}

void keepOwnPassword(Database& db, const QString& password) {
    detail::ServerConnection* c = server(db);
    if (c && !c->credentials().isEmpty())
        c->setPassword(password.toUpper());
}

// Letter case is not folded here, so callers pass the password already in upper case. A given salt
// makes the result repeatable.
QString scramVerifier(const QString& password, const QByteArray& givenSalt) {
    QByteArray salt = givenSalt;
    if (salt.isEmpty()) {
        salt.resize(16);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
            throw Error(err::Unexpected, QStringLiteral("No random bytes for a password salt."));
    }
    // The server prepares a password as SASLprep does; for the passwords a
    // person types that is the compatibility composition.
    const QByteArray secret = password.normalized(QString::NormalizationForm_KC).toUtf8();
    QByteArray salted(SHA256_DIGEST_LENGTH, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kScramIterations, EVP_sha256(), int(salted.size()),
                          reinterpret_cast<unsigned char*>(salted.data())) != 1)
        throw Error(err::Unexpected, QStringLiteral("PBKDF2 failed."));
    // The server stores the hash of the client key, not the key itself, so the stored text does
    // not directly give what a client must prove it holds.
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    QByteArray storedKey(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(clientKey.constData()), size_t(clientKey.size()),
           reinterpret_cast<unsigned char*>(storedKey.data()));
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    // The integer fills %1, then the three texts fill %2 to %4 in one pass. A 16-byte salt becomes
    // 24 base64 characters and each 32-byte key 44.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kScramIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

}  // namespace roles
}  // namespace hv
