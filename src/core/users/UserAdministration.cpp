/*
 * Does the work behind the account administration screen: lists the accounts, adds and deletes
 * them, and sets a password back to the reset password. Adding runs a chain of checks on the typed
 * boxes, while deleting and recovering share one prompt for an ID. Each change puts the Users row
 * and the matching server role in a single transaction on the call database. Refusals are shown
 * here as messages; unexpected database errors pass to the caller.
 */
#include "UserAdministration.h"

#include <cmath>
#include <limits>

#include "AdminAccount.h"
#include "PasswordHash.h"
#include "UsersTable.h"
#include "app/AppContext.h"
#include "base/NumberText.h"
#include "data/ServerRoles.h"

namespace hv::admin {

namespace {

const QString kMailTitle = QStringLiteral("Mail Information");
const QString kNoSuchId =
    QStringLiteral("The ID Number entered does not correspond with a user record.");

// Ends a check in addUser: the text is shown, nothing is added, and the screen learns which box to
// return to.
AddUserResult refuse(AppContext& ctx, const QString& text, const QString& title,
                     AccountField focus) {
    ctx.ws.messageBox(text, BoxKind::QuestionIcon, title);
    return {false, focus};
}

// The port column is a 16-bit integer; a fraction rounds half to even.
qint16 portValue(double number) {
    // nearbyint follows the current rounding mode, by default half to even: 24.5 gives 24 and 25.5
    // gives 26.
    const double rounded = std::nearbyint(number);
    // Written as a negated range because NaN fails both comparisons and so ends in the throw, not
    // in the cast.
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        throw Error(err::NumericOverflow,
                    QStringLiteral("The SMTP Port Number is outside the range -32768 to 32767."));
    return qint16(rounded);
}

// An empty result has two meanings, which asked tells apart: false means the answer was empty and
// the caller stops silently, true means no account has that ID and the caller says so.
std::optional<Record> askForAccount(AppContext& ctx, const QString& prompt, const QString& title,
                                    bool& asked) {
    const QString answer = ctx.ws.inputBox(prompt, title);
    asked = !answer.isEmpty();
    if (!asked)
        return std::nullopt;
    return users::findById(ctx.db.calls, leadingNumber(answer));
}

}  // namespace

// The order must match the cells that accountRows builds, as the two are joined by position only.
QStringList gridHeadings() {
    return {QStringLiteral("ID"),        QStringLiteral("User Name"), QStringLiteral("Password"),
            QStringLiteral("Full Name"), QStringLiteral("E-mail"),    QStringLiteral("SMTP Server"),
            QStringLiteral("Port")};
}

// Looks only for the table and reads no rows, so a database without accounts passes.
bool usersTableReady(AppContext& ctx) {
    if (ctx.db.calls.hasTable(users::Table))
        return true;
    ctx.ws.messageBox(QStringLiteral("The wrong Helvara database was loaded."),
                      BoxKind::QuestionIcon, QStringLiteral("Database Error"));
    ctx.endProgram();
    return false;
}

QList<QStringList> accountRows(AppContext& ctx) {
    QList<QStringList> rows;
    for (const Record& r : users::all(ctx.db.calls)) {
        // The password cell is a fixed text, so it shows neither the length of a password nor
        // whether the column is Null.
        rows.append({r.text(users::col::ID), r.text(users::col::UserName).toUpper(),
                     kHiddenPassword, r.text(users::col::FullName),
                     r.text(users::col::EMailAddress), r.text(users::col::SMTPAddress),
                     r.text(users::col::SMTPPort)});
    }
    return rows;
}

// The first check that fails returns, so one attempt shows one refusal. The port comes first: with
// a port that is no number and an empty name, only the port message appears.
AddUserResult addUser(AppContext& ctx, NewAccount& a) {
    // Written into the caller's boxes, so the "0" stays there even when a later check refuses the
    // account.
    if (a.smtpPort.isEmpty())
        a.smtpPort = QStringLiteral("0");
    const std::optional<double> port = readNumber(a.smtpPort);
    if (!port)
        return refuse(ctx, QStringLiteral("The SMTP Port must be a valid SMTP Port Number."),
                      QStringLiteral("SMTP Port"), AccountField::SmtpPort);
    if (a.name.isEmpty())
        return refuse(ctx, QStringLiteral("You must specify a username."),
                      QStringLiteral("Username Required"), AccountField::Name);
    if (a.fullName.isEmpty())
        return refuse(ctx, QStringLiteral("You must specfiy a fullname."),
                      QStringLiteral("Fullname Required"), AccountField::FullName);

    // Mail data is all or nothing: one filled address demands the other and a port other than 0.
    // The sample addresses count as filled, so untouched boxes with port 25 pass without a
    // question.
    if (!a.emailAddress.isEmpty() || !a.smtpAddress.isEmpty()) {
        if (a.emailAddress.isEmpty())
            return refuse(ctx,
                          QStringLiteral("In order to use the Internet Mail Escalation Feature you "
                                         "must specify the users E-mail Address."),
                          kMailTitle, AccountField::EmailAddress);
        if (a.smtpAddress.isEmpty())
            return refuse(ctx,
                          QStringLiteral("In order to use the Internet Mail Escalation Feature you "
                                         "must specify the users SMTP Server Address."),
                          kMailTitle, AccountField::SmtpAddress);
        if (*port == 0)
            return refuse(ctx,
                          QStringLiteral("You must specify a valid SMTP Port Number. For most "
                                         "SMTP Server the default port number is 25."),
                          kMailTitle, AccountField::SmtpPort);
    } else {
        const Answer go = ctx.ws.messageBox(
            QStringLiteral("Without a E-mail Address and SMTP Address this user will not be able "
                           "to utilize the Internet Mail Escalation Feature. Are you sure you "
                           "wish to continue?"),
            BoxKind::YesNo, kMailTitle);
        // Declining leaves the boxes as they are and names no field for the focus.
        if (!isYes(go))
            return {};
    }

    // Converted before the transaction starts, so a port outside the column's range, such as
    // 70000, throws with nothing written.
    const int storedPort = portValue(*port);
    // The name is stored in upper case because users::findByName searches for the upper-cased
    // name; stored otherwise, the account might not be found at login.
    const Record row{{users::col::UserName, a.name.toUpper()},
                     {users::col::Password, users::storedPassword(ctx.db.calls, a.password)},
                     {users::col::FullName, a.fullName},
                     {users::col::EMailAddress, a.emailAddress},
                     {users::col::SMTPAddress, a.smtpAddress},
                     {users::col::SMTPPort, storedPort}};
    try {
        // The row and the server's role come together or not at all.
        ctx.db.calls.transaction([&] {
            ctx.db.calls.insert(users::Table, row);
            roles::addStaffRole(ctx.db.calls, a.name, a.password);
        });
    } catch (const Error& e) {
        // Only a duplicate becomes a message. The boxes keep their text, so the user can change
        // just the name.
        if (e.number() != err::DuplicateValue)
            throw;
        ctx.ws.messageBox(
            QStringLiteral("Duplicate User Name Detected.  You must specify unique User Names."),
            BoxKind::QuestionIcon, QStringLiteral("Duplicate Value"));
        return {false, AccountField::Name};
    }

    // The mail boxes are emptied, not set back to the sample addresses, so the next account starts
    // without mail data.
    a.name.clear();
    a.password.clear();
    a.fullName.clear();
    a.emailAddress.clear();
    a.smtpAddress.clear();
    return {true, AccountField::Name};
}

bool deleteUser(AppContext& ctx) {
    bool asked = false;
    const std::optional<Record> row =
        askForAccount(ctx, QStringLiteral("Enter the ID Number of the User to Delete."),
                      QStringLiteral("Delete User"), asked);
    if (!asked)
        return false;
    if (!row) {
        ctx.ws.messageBox(kNoSuchId, BoxKind::Stop, QStringLiteral("Can't Delete Record"));
        return false;
    }
    // The role's name comes from the record read earlier, which still holds it after the row is
    // removed.
    ctx.db.calls.transaction([&] {
        users::remove(ctx.db.calls, row->value(users::col::ID).toLongLong());
        roles::dropStaffRole(ctx.db.calls, row->text(users::col::UserName));
    });
    return true;
}

bool recoverPassword(AppContext& ctx) {
    bool asked = false;
    const std::optional<Record> row =
        askForAccount(ctx, QStringLiteral("Enter the ID Number of the User to Recover Password."),
                      QStringLiteral("Recover Password"), asked);
    if (!asked)
        return false;
    if (!row) {
        ctx.ws.messageBox(kNoSuchId, BoxKind::Stop, QStringLiteral("Recover Password"));
        return false;
    }
    const QString reset = resetPassword(ctx.store);
    ctx.db.calls.transaction([&] {
        // Throws if the account was deleted after the lookup, which skips the role change and the
        // success message. Where the server checks logins, the column gets Null and only the role
        // receives the reset password.
        users::setPassword(ctx.db.calls, row->value(users::col::ID).toLongLong(),
                           users::storedPassword(ctx.db.calls, reset));
        roles::setStaffPassword(ctx.db.calls, row->text(users::col::UserName), reset);
    });
    ctx.ws.messageBox(
        QStringLiteral("The user password has been recovered. The user's password is now ") +
            reset + QLatin1Char('.'),
        BoxKind::QuestionIcon, QStringLiteral("Recover Successful"));
    return true;
}

}  // namespace hv::admin
