/*
 * Decides what a Send may do and records an escalation once it is due. planSend only reads: it
 * returns a refusal, the internal flag or a complete mail request, and the caller acts on it. An
 * internal escalation goes through escalateInternally, which adds the mailbox row and then uses
 * recordEscalation for the call row and its history. Nothing here sends the mail itself; failures
 * of the sending are reported through the last two functions.
 */
#include "Escalation.h"

#include <QFile>

#include "EscalationMessage.h"
#include "app/AppContext.h"
#include "base/DateText.h"
#include "base/SettingsStore.h"
#include "data/Database.h"
#include "history/HistoryRules.h"
#include "users/MailPlaceholders.h"
#include "users/UsersTable.h"

namespace hv::mail {

namespace {

const QString kLocator = QStringLiteral("Escalate.cmdSend_Click");

// The first account whose full name is exactly the name.
std::optional<Record> accountOf(const Database& db, const QString& fullName) {
    // QString's == tells upper from lower case, so "ann lee" does not find "Ann Lee". When two
    // accounts share a full name, the first one read wins.
    for (const Record& r : users::all(db))
        if (r.text(users::col::FullName) == fullName)
            return r;
    return std::nullopt;
}

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

CallMessage internetRefusal(const QString& text) {
    return {QStringLiteral("Internet Mail"), text, QString(), BoxKind::QuestionIcon};
}

// "hh:nn AM/PM": the escalation time keeps a two-digit hour.
QString escalationTime(const QTime& t) {
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: 00:05 gives "12:05 AM", 12:05
    // gives "12:05 PM" and 13:07 gives "01:07 PM".
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

}  // namespace

Escalation escalationOf(const AppContext& ctx, const EscalationRequest& request,
                        const QString& type, const QString& colleague, const QString& notes) {
    // The values follow the field order of Escalation. Four of them in a row are strings, so two
    // swapped by mistake would still compile.
    return {callNumberValue(request.callNumber),
            ctx.currentUserFullName(),
            colleague,
            type,
            notes,
            ctx.clock.now()};
}

SendPlan planSend(const AppContext& ctx, const EscalationRequest& request, const QString& type,
                  const QString& colleague, const QString& notes) {
    SendPlan plan;
    // The checks stop at the first refusal, so the user gets one message at a time. The type must
    // equal one of the two constants exactly.
    if (type != InternetMail && type != InternalEscalation) {
        plan.refusal = CallMessage{QStringLiteral("Escalation Type"),
                                   QStringLiteral("You must specify the Type of Escalation."),
                                   QStringLiteral("cboTypes"), BoxKind::QuestionIcon};
        return plan;
    }
    if (colleague.isEmpty()) {
        plan.refusal = CallMessage{QStringLiteral("Escalation To"),
                                   QStringLiteral("You must specify a user escalate this call to."),
                                   QStringLiteral("cboUsers"), BoxKind::QuestionIcon};
        return plan;
    }
    // Leaves before any account is looked up, so an internal escalation needs no mail address on
    // either side, and plan.mail stays at its defaults.
    if (type == InternalEscalation) {
        plan.internal = true;
        return plan;
    }

    const Database& db = ctx.db.calls;
    const std::optional<Record> to = accountOf(db, colleague);
    const QString toAddress = to ? to->text(users::col::EMailAddress) : QString();
    // The address is trimmed before the comparison, so blanks around a placeholder do not make it
    // pass for a real address.
    if (!to || blank(toAddress) || isPlaceholder(toAddress.trimmed(), placeholder::EmailAddress)) {
        plan.refusal = internetRefusal(
            QStringLiteral("You can not send Internet Mail to this user. The users account has "
                           "not been setup for this feature."));
        return plan;
    }
    const QString senderName = ctx.currentUserFullName();
    const std::optional<Record> from = accountOf(db, senderName);
    const QString fromAddress = from ? from->text(users::col::EMailAddress) : QString();
    const QString server = from ? from->text(users::col::SMTPAddress) : QString();
    // Server and port come from the sender's account, not the colleague's. toInt gives 0 for a
    // Null or for text that is no number, so port 0 stands for "not set up" in the check below.
    const int port = from ? from->value(users::col::SMTPPort).toInt() : 0;
    if (!from || port == 0 || blank(fromAddress) ||
        isPlaceholder(fromAddress.trimmed(), placeholder::EmailAddress) || blank(server) ||
        isPlaceholder(server.trimmed(), placeholder::SmtpServer)) {
        plan.refusal = internetRefusal(
            QStringLiteral("You can not send Internet Mail. Your user account has not been setup "
                           "for this feature."));
        return plan;
    }

    // One reading of the clock serves both the body and the mail header, so the two show the same
    // moment.
    const QDateTime now = ctx.clock.now();
    const QString body = escalationBody(request, {senderName, colleague, now, notes}, ctx.info);
    MailHeader header{
        senderName, fromAddress, colleague, toAddress, escalationSubject(request.callNumber), now};
    plan.mail.server = server.trimmed();
    plan.mail.port = port;
    plan.mail.from = addressSafe(fromAddress);
    plan.mail.to = addressSafe(toAddress);
    plan.mail.message = mailMessage(header, body);
    // Read afresh for each plan, so a changed setting counts from the next Send.
    plan.mail.allowClearText = clearTextMailAllowed(ctx.store);
    return plan;
}

bool clearTextMailAllowed(const SettingsStore& store) {
    const QString value =
        store.read(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                   ClearTextMailKey, QStringLiteral("0"));
    // "1" is the form setClearTextMailAllowed writes, and blanks around it are ignored; whatever
    // isTrue accepts counts as well. An absent setting reads as "0" and is off.
    return value.trimmed() == QLatin1String("1") || ProgramSettings::isTrue(value);
}

void setClearTextMailAllowed(SettingsStore& store, bool allowed) {
    store.write(QString::fromLatin1(setting::App), QString::fromLatin1(setting::Section),
                ClearTextMailKey, allowed ? QStringLiteral("1") : QStringLiteral("0"));
}

// The locale shapes the date only; the time has a fixed form. Empty notes are stored as a single
// blank. A later escalation of the same call overwrites all six columns, and the earlier values
// then remain only in the call's history.
Record escalationColumns(const Escalation& e, const QLocale& locale) {
    return Record{
        {QStringLiteral("EscalationBy"), e.by},
        {QStringLiteral("EscalationTo"), e.to},
        {QStringLiteral("EscalationType"), e.type},
        {QStringLiteral("EscalationDate"), formatDateTime(e.when, DateFormat::Date, locale)},
        {QStringLiteral("EscalationTime"), escalationTime(e.when.time())},
        {QStringLiteral("EscalationNote"), QLatin1Char(' ') + e.notes}};
}

void recordEscalation(Database& calls, const Escalation& e) {
    // The escalating user and moment are the history's too.
    recordedCallWrite(calls, e.callNumber, {e.when, e.by}, HistoryAction::Escalated, [&] {
        // The number of rows changed is handed back because recordedCallWrite expects it from its
        // write.
        return calls.update(QString::fromLatin1(table::Helvara),
                            Where{QStringLiteral("RecordID = ?"), {e.callNumber}},
                            escalationColumns(e));
    });
}

void escalateInternally(Database& calls, const Escalation& e) {
    // A throw from recordEscalation has to leave this lambda to take the mailbox row back; caught
    // here, the message would stay without the call's columns. SentDate is passed as a date and
    // time, whereas the call row gets formatted texts.
    calls.transaction([&] {
        calls.insert(QString::fromLatin1(table::Mail),
                     Record{{QStringLiteral("RecordID"), e.callNumber},
                            {QStringLiteral("FromName"), e.by},
                            {QStringLiteral("ToName"), e.to},
                            {QStringLiteral("SentDate"), e.when},
                            {QStringLiteral("EscalationNotes"), QLatin1Char(' ') + e.notes},
                            {QStringLiteral("NewMail"), true}});
        recordEscalation(calls, e);
    });
}

CallMessage sendFailureMessage() {
    return {QStringLiteral("Send Mail"),
            QStringLiteral("There was a problem send the message. Your internet connection could "
                           "be temporarily down.  Please try again."),
            QString(), BoxKind::QuestionIcon};
}

void reportSendFailure(AppContext& ctx, int number, const QString& description, int step) {
    ctx.errors.setLocator(kLocator);
    // The step goes into the box only: step 3 ends the text with " &3", while the log line leaves
    // it out.
    ctx.ws.messageBox(ErrorReporter::boxText(description, kLocator, number) + QStringLiteral(" &") +
                          QString::number(step),
                      BoxKind::Warning, QStringLiteral("Error Message"));
    // Append keeps the earlier lines and creates the file when it is absent. If it cannot be
    // opened the line is dropped without a further message, as the user has already seen the box.
    QFile log(ctx.errors.logPath());
    if (log.open(QIODevice::Append))
        log.write(ErrorReporter::logLine(ctx.clock.now(), description, kLocator, number).toUtf8());
}

}  // namespace hv::mail
