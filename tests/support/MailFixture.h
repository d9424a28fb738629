/*
 * Seeds mail tests with rows: an account with its mail settings, a call, and a mailbox message
 * about a call. Each helper writes through the database it is given, which must already hold the
 * tables. The number addCall returns is what addMessage takes as its call, so the call goes in
 * first. A message names its sender and receiver by text, not by account ID.
 */
#pragma once

#include "UsersFixture.h"
#include "data/Database.h"

namespace hv::test {

// An account with its mail data.
inline qint64 addMailAccount(Database& db, const QString& name, const QString& fullName,
                             const QString& address, const QString& server = {}, int port = 25) {
    const qint64 id = addAccount(db, name, kHashOfEmpty, fullName);
    // addAccount has already stored port 25 and no address or server; this update replaces the
    // port, so a call with 2525 leaves 2525 in the row.
    db.update(users::Table, Where{QStringLiteral("ID = ?"), {id}},
              Record{{users::col::EMailAddress, address},
                     {users::col::SMTPAddress, server},
                     {users::col::SMTPPort, port}});
    return id;
}

// A call row with what every call needs; returns its number.
inline qint64 addCall(Database& db, const QString& caller = QStringLiteral("Carl Caller")) {
    return db.insert(QStringLiteral("Helvara"),
                     Record{{QStringLiteral("Priority"), 1},
                            {QStringLiteral("Caller"), caller},
                            {QStringLiteral("ReceivedBy"), QStringLiteral("Sam Sender")},
                            {QStringLiteral("NatureCall"), QStringLiteral("Hardware")},
                            {QStringLiteral("TopLevel"), QStringLiteral("Main Office")},
                            {QStringLiteral("ReceivedTime"), QTime(9, 5)},
                            {QStringLiteral("ReceivedDate"), QDate(2026, 12, 1)},
                            {QStringLiteral("Problem"), QStringLiteral("Printer jams")}});
}

// A mailbox row as an escalation writes it.
inline qint64 addMessage(Database& db, const QString& to, qint64 call, bool isNew = true,
                         const QString& from = QStringLiteral("Sam Sender")) {
    // SentDate is the same for every message, so tests can't tell rows apart by it. The notes
    // begin with a space that a comparison must include.
    return db.insert(
        QStringLiteral("Mail"),
        Record{{QStringLiteral("RecordID"), call},
               {QStringLiteral("FromName"), from},
               {QStringLiteral("ToName"), to},
               {QStringLiteral("SentDate"), QDateTime(QDate(2026, 12, 16), QTime(14, 30))},
               {QStringLiteral("EscalationNotes"), QStringLiteral(" Please look")},
               {QStringLiteral("NewMail"), isNew}});
}

}  // namespace hv::test
