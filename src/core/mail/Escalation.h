#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "SmtpSend.h"
#include "calls/CallMessage.h"

namespace hv {

class AppContext;
class Database;
class SettingsStore;
class Record;
struct EscalationRequest;

namespace mail {

// One escalation as the call row and the mailbox record it.
struct Escalation {
    qint64 callNumber = 0;
    QString by;    // CurrentUserFullName
    QString to;    // the colleague's full name
    QString type;  // InternetMail or InternalEscalation
    QString notes;
    QDateTime when;
};

// The escalation of a request with the screen's choices, now.
Escalation escalationOf(const AppContext& ctx, const EscalationRequest& request,
                        const QString& type, const QString& colleague, const QString& notes);

// What Send does: refuse with a message, escalate internally, or send the mail.
struct SendPlan {
    std::optional<CallMessage> refusal;
    bool internal = false;
    SmtpRequest mail;
};

// The mail setting that lets a mail go in clear text to a server on a port
// other than 465 that does not offer STARTTLS ("1"; off when absent). Kept
// with the other mail settings of the workstation.
inline const QString ClearTextMailKey = QStringLiteral("Allow Clear Text Mail");
bool clearTextMailAllowed(const SettingsStore& store);
void setClearTextMailAllowed(SettingsStore& store, bool allowed);

// The checks of Send in their order. Accounts are matched on their full name
// exactly; one still holding a placeholder is not set up for Internet mail.
SendPlan planSend(const AppContext& ctx, const EscalationRequest& request, const QString& type,
                  const QString& colleague, const QString& notes);

// The six escalation columns of the call row (notes behind one blank).
Record escalationColumns(const Escalation& e, const QLocale& locale = {});
// Writes them into the call row, and "escalated" with the changed columns into
// its history, in one transaction; no row with the number: nothing written.
void recordEscalation(Database& calls, const Escalation& e);
// The mailbox row and the call's columns in one transaction, so a failure
// leaves neither and a second Send adds no second message.
void escalateInternally(Database& calls, const Escalation& e);

// "Escalation Call Sent via Internet Mail".
inline QString sentMessage(const QString& type) {
    return QStringLiteral("Escalation Call Sent via ") + type;
}
// The box of failure 20001.
CallMessage sendFailureMessage();
// Any other failure of Send: the error box with the mail step behind " &",
// and the usual line in the error log.
void reportSendFailure(AppContext& ctx, int number, const QString& description, int step);

}  // namespace mail
}  // namespace hv
