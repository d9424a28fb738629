#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/Database.h"

namespace hv::users {

inline const QString Table = QStringLiteral("Users");

namespace col {
inline const QString ID = QStringLiteral("ID");
inline const QString UserName = QStringLiteral("UserName");
inline const QString Password = QStringLiteral("Password");
inline const QString EMailAddress = QStringLiteral("EMailAddress");
inline const QString SMTPAddress = QStringLiteral("SMTPAddress");
inline const QString SMTPPort = QStringLiteral("SMTPPort");
inline const QString FullName = QStringLiteral("Full Name");
}  // namespace col

// The account whose UserName equals the name in upper case.
std::optional<Record> findByName(const Database& db, const QString& name);
// The first account, in table order, whose ID equals the number.
std::optional<Record> findById(const Database& db, double id);
// Every account in table order (the order of entry).
QList<Record> all(const Database& db);

// 3021 when the account is gone (deleted meanwhile on another workstation).
void setPassword(Database& db, qint64 id, const QVariant& storedForm);
// What the Password column holds for a typed password: its hash, or Null on
// a database whose server keeps the password with the person's role (a Null
// never passes a check, so no copy of it is left for guessing).
QVariant storedPassword(const Database& db, const QString& typed);
void remove(Database& db, qint64 id);

}  // namespace hv::users
