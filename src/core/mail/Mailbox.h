#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace hv {

class AppContext;
class Database;

namespace mail {

// One message of the mailbox as read; the list's texts are made from it only
// when shown (MailboxModel).
struct MailboxMessage {
    qint64 mailId = 0;
    qint64 callId = 0;
    QString from;
    QDate sentDay;
    QTime sentTime;
    QString notes;
};

// The messages addressed to the full name (exactly), announced or not, in
// table order.
QList<MailboxMessage> mailboxOf(const Database& calls, const QString& fullName);
// Deletes the messages one by one, taking each off the list once it is gone;
// a failure leaves the rest in place and on the list.
void deleteMessages(Database& calls, QList<qint64>& mailIds);

// Marks the new messages addressed to the full name as announced and returns
// how many this call marked (a message is announced once, also when two
// workstations poll under one name).
int announceNewMail(Database& calls, const QString& fullName);

// The mail check of the main window's minute timer.
// Whether a poll that has counted `minutes` checks now: from the numeric value
// of "Check Mail Time" on (no range test; nought or less checks every minute).
// A value too large for a number reads as the default, one minute.
bool mailCheckDue(int minutes, const QString& checkMailTime);

class MailPoll {
public:
    // One tick: counts the minute and, every "Check Mail Time" minutes,
    // checks the mailbox; with new mail and "Mail Notification" "0" it shows
    // "You have new mail.". True when the mail indicator is to be shown.
    bool tick(AppContext& ctx);
    // The check alone, at once (the server announced new mail); the minutes
    // count again from it.
    bool check(AppContext& ctx);
    int minutes() const { return minutes_; }

private:
    int minutes_ = 0;  // since the last check; kept while the poll is paused
};

}  // namespace mail
}  // namespace hv
