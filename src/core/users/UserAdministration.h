#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "MailPlaceholders.h"

namespace hv {

class AppContext;

// The Add User boxes as typed, starting as the screen opens. addUser changes
// them as the screen shows: an empty port becomes "0", a stored account empties
// every box but the port.
struct NewAccount {
    QString name;
    QString password;
    QString fullName;
    QString emailAddress = QString::fromLatin1(placeholder::EmailAddress);
    QString smtpAddress = QString::fromLatin1(placeholder::SmtpServer);
    QString smtpPort = QStringLiteral("25");
};

enum class AccountField { None, Name, FullName, EmailAddress, SmtpAddress, SmtpPort };

struct AddUserResult {
    bool added = false;
    AccountField focus = AccountField::None;  // where the screen puts the focus
};

namespace admin {

// Headings of the account grid, and the text that hides every password.
QStringList gridHeadings();
inline const QString kHiddenPassword = QStringLiteral("********");

// False (after "The wrong Helvara database was loaded." and ending the
// program) when the call database has no user table.
bool usersTableReady(AppContext& ctx);

// The grid's rows below the headings: one per account in table order.
QList<QStringList> accountRows(AppContext& ctx);

// The checks in their order, then the new row. Shows its own messages.
AddUserResult addUser(AppContext& ctx, NewAccount& account);

// Ask for an ID (input box) and act on that account. True when the table changed.
bool deleteUser(AppContext& ctx);
bool recoverPassword(AppContext& ctx);

}  // namespace admin
}  // namespace hv
