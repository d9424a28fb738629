/*
 * Makes a new call, or an addition to an existing one, out of a parsed mail and records that the
 * mail was taken. takeMessage does the work in one transaction: it looks up the message's key,
 * sorts the files by size, then appends to the call the subject names or saves the form
 * newCallForm builds, and inserts the key last. A refused check leaves by an exception before the
 * key is recorded, so IntakePoll can offer the message again. filesOf has to run before either
 * text is built, because both texts name the files left out.
 */
#include "MailIntake.h"

#include <QCryptographicHash>

#include "attachments/AttachmentRules.h"
#include "attachments/Attachments.h"
#include "base/DateText.h"
#include "base/Error.h"
#include "calls/CallChecks.h"
#include "calls/CallWrite.h"
#include "data/Database.h"
#include "data/IntakeTable.h"

namespace hv::mail {

namespace {

constexpr int kNameLength = 255;    // the Caller column
constexpr int kTextLength = 60000;  // keeps a runaway body out of the call

QString clipped(const QString& text, int length) {
    return text.size() <= length ? text : text.left(length);
}

QString callerOf(const IntakeMessage& m) {
    if (!m.senderName.isEmpty())
        return clipped(m.senderName, kNameLength);
    if (!m.senderAddress.isEmpty())
        return clipped(m.senderAddress, kNameLength);
    return QStringLiteral("(unknown sender)");
}

QString senderOf(const IntakeMessage& m) {
    if (!m.senderName.isEmpty() && !m.senderAddress.isEmpty())
        return m.senderName + QStringLiteral(" <") + m.senderAddress + QLatin1Char('>');
    return callerOf(m);
}

// The Date of a message unless it is missing or far off (a sender's clock
// years out, a forged year): a call opened before the desk existed or in the
// future would sort and age wrongly.
QDateTime openedAt(const IntakeMessage& m, const QDateTime& now) {
    if (!m.date || !m.date->isValid())
        return now;
    const QDateTime earliest(QDate(1930, 1, 1), QTime(0, 0));
    // Up to one day ahead is accepted: with now at 10 May 12:00, a date of 11 May 12:00 is kept
    // and one of 12:01 that day is replaced by now.
    if (*m.date < earliest || *m.date > now.addDays(1))
        return now;
    return m.date->toLocalTime();
}

// Files within the limit go with the call; the others are named in its text.
AttachmentChanges filesOf(const IntakeMessage& m, const IntakeDefaults& d, const QDateTime& now,
                          QStringList& left) {
    AttachmentChanges changes;
    for (const IntakeFile& f : m.files) {
        // The size check, the stored file and the note on files left out all use this name, not
        // the one in the message.
        QString name = attachments::sanitisedFileName(f.fileName);
        if (name.isEmpty())
            name = QStringLiteral("attachment");
        if (attachments::sizeRefusal(name, f.contents.size(), d.limitMegabytes)) {
            left << name;
            continue;
        }
        // The media type is worked out from the name and the bytes; the one the message states is
        // not used.
        changes.added.append({name, attachments::mediaTypeOf(name, f.contents), f.contents,
                              clipped(senderOf(m), kNameLength), now});
    }
    return changes;
}

QString leftNote(const QStringList& left, int limitMegabytes) {
    if (left.isEmpty())
        return {};
    // The names are filled in last, so a "%1" inside a file name is not taken for a place to fill.
    return QStringLiteral("\n\nNot kept (larger than %1 MB): %2")
        .arg(limitMegabytes)
        .arg(left.join(QStringLiteral(", ")));
}

// Throws because a failed check must abandon the transaction; a plain return from its lambda would
// end it normally, as it does for a message already taken.
void refuseOn(const std::optional<CallMessage>& failure) {
    if (failure)
        throw Error(kIntakeRefused,
                    QStringLiteral("The mail could not become a call: %1").arg(failure->text));
}

}  // namespace

CallForm newCallForm(const IntakeMessage& m, const IntakeDefaults& d, const QDateTime& now,
                     const QStringList& filesLeft, const QLocale& locale) {
    CallForm f;
    const QDateTime opened = openedAt(m, now);
    f.openDate = formatDateTime(opened, DateFormat::Date, locale);
    f.openTime = formatDateTime(opened, DateFormat::Time, locale);
    f.openedBy = d.openedBy;
    f.caller = callerOf(m);
    f.nature = d.nature;
    f.subNature = d.subNature;
    f.primary = d.primary;
    f.secondary = d.secondary;
    // Clipped before the note on files is added, so a very long body cannot cut that note off.
    // Subject "Printer" and body "It jams" are joined with an empty line between them; if one is
    // empty, the other stands alone.
    const QString body = clipped(m.text, kTextLength);
    QString problem = m.subject;
    if (!body.isEmpty())
        problem = problem.isEmpty() ? body : problem + QStringLiteral("\n\n") + body;
    if (problem.isEmpty())
        problem = QStringLiteral("(no text)");
    f.problem = problem + leftNote(filesLeft, d.limitMegabytes);
    return f;
}

QString intakeKey(const QString& messageId) {
    // A digest already (a message without an ID) stays as it is; an ID keeps
    // its angle brackets, so no key is ever the intake lock's.
    if (messageId.startsWith(QLatin1String("sha256:")) && messageId.size() == 71)
        return messageId;
    // With its two brackets an ID of 253 characters makes a key of 255; one of 254 is hashed
    // instead. The 71 tested above is the 7 characters of "sha256:" plus 64 hex digits.
    if (messageId.size() <= 253)
        return QLatin1Char('<') + messageId + QLatin1Char('>');
    return QStringLiteral("sha256:") +
           QString::fromLatin1(
               QCryptographicHash::hash(messageId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool messageTaken(const Database& calls, const QString& messageId) {
    // The table is made by the first intake, so a database without it has taken no mail.
    if (!calls.hasTable(QString::fromLatin1(table::MailIntake)))
        return false;
    return calls.count(QString::fromLatin1(table::MailIntake),
                       {QStringLiteral("MessageID = ?"), {intakeKey(messageId)}}) > 0;
}

IntakeResult takeMessage(Database& calls, const IntakeMessage& m, const IntakeDefaults& d,
                         const QDateTime& now, const QLocale& locale) {
    ensureMailIntakeTable(calls);
    IntakeResult result;
    const ChangeStamp stamp{now, d.openedBy};
    const QString key = intakeKey(m.messageId);
    const QString body = clipped(m.text, kTextLength);

    calls.transaction([&] {
        if (messageTaken(calls, m.messageId)) {
            result.outcome = IntakeOutcome::AlreadyTaken;
            return;
        }
        QStringList left;
        const AttachmentChanges files = filesOf(m, d, now, left);
        const auto named = calledNumberInSubject(m.subject);
        std::optional<CallForm> existing;
        // A number in the subject counts only if that call can be loaded; otherwise the mail
        // becomes a new call.
        if (named)
            existing = loadCall(calls, kCallTable, *named);

        if (existing) {
            CallForm f = *existing;
            // One arg call fills all four places, so a "%2" in the sender's name or the body stays
            // as written. The subject is used only when the body is empty.
            QString added =
                QStringLiteral("Mail from %1, %2 %3:\n%4")
                    .arg(senderOf(m), formatDateTime(openedAt(m, now), DateFormat::Date, locale),
                         formatDateTime(openedAt(m, now), DateFormat::Time, locale),
                         body.isEmpty() ? m.subject : body) +
                leftNote(left, d.limitMegabytes);
            f.comments = f.comments.isEmpty() ? added : f.comments + QStringLiteral("\n\n") + added;
            refuseOn(checkUpdatedCall(f, QStringLiteral("1"), locale));
            // The files go along with saveCall here; a new call must first get its number from
            // saveHelvaraRecord before its files can be written.
            if (!saveCall(calls, *named, f, CallWrite::UpdateSave, stamp, files, d.limitMegabytes,
                          locale))
                throw Error(kIntakeRefused,
                            QStringLiteral("Call %1 is gone.").arg(formatCallNumber(*named)));
            result.outcome = IntakeOutcome::AddedToCall;
            result.callNumber = *named;
        } else {
            CallForm f = newCallForm(m, d, now, left, locale);
            refuseOn(checkScreenData(f, QStringLiteral("1"), locale));
            result.callNumber = saveHelvaraRecord(calls, f, stamp, locale);
            writeAttachmentChanges(calls, result.callNumber, files, d.limitMegabytes);
            result.outcome = IntakeOutcome::NewCall;
        }
        result.filesLeft = left;
        // Reached by a new call and by an addition alike, with callNumber already set by either
        // branch.
        calls.insert(QString::fromLatin1(table::MailIntake),
                     {{QString::fromLatin1(intakecol::MessageId), key},
                      {QString::fromLatin1(intakecol::Call), result.callNumber},
                      {QString::fromLatin1(intakecol::TakenAt), now}});
    });
    return result;
}

}  // namespace hv::mail
