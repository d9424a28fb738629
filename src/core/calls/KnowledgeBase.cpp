/*
 * Decides whether a call is copied to the knowledge base and builds the row for the copy.
 * wantsKnowledgeBaseCopy takes the answer of knowledgeBaseDecision and opens a message box only
 * when that answer is Ask. knowledgeBaseRecord fills the columns, with the source screen deciding
 * which fall back on stored values and how the opened texts are read. The row is written as
 * resolved and its closed text is parsed each time, so a form without a readable closed date
 * throws.
 */
#include "KnowledgeBase.h"

#include "CallWrite.h"
#include "TimeSpent.h"

namespace hv {

namespace {

QString nonNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

}  // namespace

Record knowledgeBaseRecord(const CallForm& f, KbCopy source, qint64 callNumber, bool adding,
                           const QDateTime& now, const QLocale& locale) {
    const bool newCall = source == KbCopy::NewCall;
    const auto& s = f.stored;
    // A new call uses the form's choice alone; the other sources hand the choice and the stored
    // value to chosenOrStored.
    auto pick = [&](const QString& choice, const QString& stored) {
        return nonNull(newCall ? choice : chosenOrStored(choice, stored));
    };
    Record r;
    auto text = [&](const char* column, const QString& value) {
        r.set(QLatin1String(column), nonNull(value));
    };
    auto set = [&](const char* column, const QVariant& value) {
        r.set(QLatin1String(column), value);
    };

    // A change to an existing row from Modify or Update leaves the number out of the record.
    if (adding || newCall)
        set("RecordID", callNumber);
    if (!newCall)
        set("ContactID", f.contactId >= 1 ? f.contactId : -1);
    set("Days", storedTimeValue(f.days, locale));
    set("Hours", storedTimeValue(f.hours, locale));
    set("Minutes", storedTimeValue(f.minutes, locale));
    text("Caller", f.caller);
    text("ReceivedBy", pick(f.openedBy, s.openedBy));
    text("NatureCall", pick(f.nature, s.nature));
    text("NatureSubCall", pick(f.subNature, s.subNature));
    text("TopLevel", pick(f.primary, s.primary));
    text("MiddleLevel", pick(f.secondary, s.secondary));
    // A new call stores each opened text as parsed, while the other two cut it to a time on the
    // zero date and a date at midnight. Update parses date and time joined, so the joined text
    // must be readable as a whole for either column.
    switch (source) {
        case KbCopy::NewCall:
            set("ReceivedTime", dateColumnValue(f.openTime, locale));
            set("ReceivedDate", dateColumnValue(f.openDate, locale));
            break;
        case KbCopy::Modify:
            set("ReceivedTime", timePartValue(f.openTime, locale));
            set("ReceivedDate", datePartValue(f.openDate, locale));
            break;
        case KbCopy::Update: {
            // lblDateTime: the opened date and time in one text.
            const QString shown = f.openDate + QLatin1Char(' ') + f.openTime;
            set("ReceivedTime", timePartValue(shown, locale));
            set("ReceivedDate", datePartValue(shown, locale));
            break;
        }
    }
    set("Resolved", true);
    set("CompletedTime", timePartValue(f.closedDate, locale));
    set("CompletedDate", datePartValue(f.closedDate, locale));
    text("CompletedBy", pick(f.closedBy, s.closedBy));
    set("Priority", priorityToWrite(f));
    text("Problem", f.problem);
    text("Solution", f.solution);
    text("Comments", f.comments);
    set("FollowUp", f.followUp);
    // Without a follow-up, Modify and newly added rows get an empty name, since text() turns the
    // null string into ""; only an Update of an existing row keeps the form's name.
    if (newCall)
        text("FollowUpBy", f.followUpBy);
    else if (f.followUp)
        text("FollowUpBy", chosenOrStored(f.followUpBy, s.followUpBy));
    else
        text("FollowUpBy", source == KbCopy::Update && !adding ? f.followUpBy : QString());
    set("FollowUpDate",
        f.followUp ? QVariant(dateColumnValue(f.followUpDate, locale)) : QVariant(now));
    return r;
}

KbDecision knowledgeBaseDecision(const QString& kbPrompt, KbCopy source, bool closed) {
    // Comes first because an open call is not copied, whatever the setting says.
    if (!closed)
        return KbDecision::NoCopy;
    if (kbPrompt == QLatin1String("0"))
        return KbDecision::Copy;
    if (kbPrompt == QLatin1String("1"))
        return KbDecision::NoCopy;
    if (kbPrompt == QLatin1String("2"))
        return KbDecision::Ask;
    // For any other setting, an empty one included, a new call is not copied but a modified or
    // updated one is. The comparisons above are exact, so "0" with a blank also ends here.
    return source == KbCopy::NewCall ? KbDecision::NoCopy : KbDecision::Copy;
}

QString knowledgeBaseQuestion(KbCopy source) {
    return source == KbCopy::NewCall
               ? QStringLiteral("Do you wish to add this entry to the Knowledge Base?")
               : QStringLiteral("Do you wish to add/modify this entry in the Knowledge Base?");
}

bool wantsKnowledgeBaseCopy(WindowSystem& ws, const QString& kbPrompt, KbCopy source, bool closed) {
    switch (knowledgeBaseDecision(kbPrompt, source, closed)) {
        case KbDecision::Copy:
            return true;
        case KbDecision::NoCopy:
            return false;
        // Leaves the switch for the message box below, the one path that needs the user.
        case KbDecision::Ask:
            break;
    }
    return isYes(
        ws.messageBox(knowledgeBaseQuestion(source), BoxKind::YesNo, knowledgeBaseQuestionTitle()));
}

}  // namespace hv
