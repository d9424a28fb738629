/*
 * Validates a call form before it is written, and single date fields as they lose the focus. The
 * three save checks walk the form in a fixed order, return the first message that applies, and
 * share one tail: closed date, follow-up date, then time spent. They take the form by non-const
 * reference because checking changes it: the tail fills and carries the time-spent fields, and the
 * check of a modified call also updates the stored list values. checkDateOnLeave stands apart: it
 * touches no form and hands back the text to show together with a possible failure.
 */
#include "CallChecks.h"

#include "CallForm.h"
#include "TimeSpent.h"
#include "base/DateText.h"

namespace hv {

namespace {

CallMessage ask(const char* title, const char* text, const char* focus) {
    return {QString::fromLatin1(title), QString::fromLatin1(text), QString::fromLatin1(focus),
            BoxKind::QuestionIcon};
}

CallMessage openDateMessage() {
    return ask("Opened Date", "You must specify the date this call is opened.", "txtOpenDate");
}
CallMessage openTimeMessage() {
    return ask("Opened Time", "You must specify the time this call is opened.", "txtOpenTime");
}
CallMessage openedByMessage() {
    return ask("Opened By", "You must select the person who is opening this call.", "cboOpenBy");
}
CallMessage callerMessage() {
    return ask("Caller", "You must specify the caller/resource.", "txtCaller");
}
CallMessage natureMessage() {
    return ask("Nature of Call", "You must specify a nature of call.", "cboNatureofCall");
}
CallMessage primaryMessage() {
    return ask("Primary Location", "You must specify a primary location.", "cboPrimary");
}
CallMessage subNatureMessage() {
    return ask("Sub-Nature of Call", "You must specify a sub-nature of call.",
               "cboSubNatureofCall");
}
CallMessage secondaryMessage() {
    return ask("Secondary Location", "You must specify a secondary location.", "cboSecondary");
}

// A closed call's closed date and a followed-up call's follow-up date are
// written with it; without them the row would be refused with a bare data
// type conversion error that names no field.
CallMessage closedDateMessage() {
    return ask("Closed Date", "You must specify the date and time this call is closed.",
               "txtClosedDate");
}

CallMessage followUpDateMessage() {
    return ask("Follow-up Date", "You must specify the date of the follow-up.", "txtFollowupDate");
}

// The two steps must stay in this order. A message from prepareTimeSpent ends the check before
// carryTimeSpent runs, so the fields are carried only after they have been prepared and accepted.
std::optional<CallMessage> timeSpent(CallForm& form, const QString& resolutionStats,
                                     const QLocale& locale) {
    if (auto failure = prepareTimeSpent(form, locale))
        return failure;
    carryTimeSpent(form, resolutionStats, locale);
    return std::nullopt;
}

std::optional<CallMessage> closedDateAndTimeSpent(CallForm& form, const QString& resolutionStats,
                                                  const QLocale& locale) {
    // Only presence is tested here. A text that is filled in but unreadable gets past this point
    // and is refused later, when callRecord builds the row and dateColumnValue throws. With the
    // flag off the date is not looked at, so an open call may have an empty closed date.
    if (form.closed && form.closedDate.trimmed().isEmpty())
        return closedDateMessage();
    if (form.followUp && form.followUpDate.trimmed().isEmpty())
        return followUpDateMessage();
    return timeSpent(form, resolutionStats, locale);
}

}  // namespace

CallMessage problemMessage() {
    return ask("Problem", "You must specify a problem.", "txtProblem");
}

std::optional<CallMessage> checkScreenData(CallForm& form, const QString& resolutionStats,
                                           const QLocale& locale) {
    if (form.openDate.isEmpty())
        return openDateMessage();
    if (form.openTime.isEmpty())
        return openTimeMessage();
    if (form.openedBy.isEmpty())
        return openedByMessage();
    if (form.caller.isEmpty())
        return callerMessage();
    if (form.nature.isEmpty())
        return natureMessage();
    // The primary location is asked for before the sub-nature here, while checkModifiedCall asks
    // in the opposite order. With both empty, a new call reports the primary location and a
    // modified call the sub-nature.
    if (form.primary.isEmpty())
        return primaryMessage();
    if (form.subNature.isEmpty())
        return subNatureMessage();
    if (form.secondary.isEmpty())
        return secondaryMessage();
    if (form.problem.isEmpty())
        return problemMessage();
    return closedDateAndTimeSpent(form, resolutionStats, locale);
}

std::optional<CallMessage> checkModifiedCall(CallForm& form, const QString& resolutionStats,
                                             const QLocale& locale) {
    // An empty choice must not overwrite the stored value, because the tests below read `stored`.
    // With "Billing" stored, an empty nature leaves "Billing" and passes, while a choice of
    // "Repair" replaces it.
    auto adopt = [](const QString& choice, QString& stored) {
        if (!choice.isEmpty())
            stored = choice;
    };
    adopt(form.openedBy, form.stored.openedBy);
    adopt(form.nature, form.stored.nature);
    adopt(form.subNature, form.stored.subNature);
    adopt(form.primary, form.stored.primary);
    adopt(form.secondary, form.stored.secondary);
    // The closer and the follow-up user are adopted but not tested below. A closed call with
    // neither a choice nor a stored closer therefore passes, and callRecord writes an empty text
    // for it.
    adopt(form.closedBy, form.stored.closedBy);
    adopt(form.followUpBy, form.stored.followUpBy);

    if (form.openDate.isEmpty())
        return openDateMessage();
    if (form.openTime.isEmpty())
        return openTimeMessage();
    if (form.stored.openedBy.isEmpty())
        return openedByMessage();
    // The caller, the opened date and time and the problem have no counterpart in `stored`, so
    // they are tested on the form itself.
    if (form.caller.isEmpty())
        return callerMessage();
    if (form.stored.nature.isEmpty())
        return natureMessage();
    if (form.stored.subNature.isEmpty())
        return subNatureMessage();
    if (form.stored.primary.isEmpty())
        return primaryMessage();
    if (form.stored.secondary.isEmpty())
        return secondaryMessage();
    if (form.problem.trimmed().isEmpty())
        return problemMessage();
    return closedDateAndTimeSpent(form, resolutionStats, locale);
}

std::optional<CallMessage> checkUpdatedCall(CallForm& form, const QString& resolutionStats,
                                            const QLocale& locale) {
    if (form.problem.isEmpty())
        return problemMessage();
    return closedDateAndTimeSpent(form, resolutionStats, locale);
}

DateLeave checkDateOnLeave(DateField field, const QString& text, const QLocale& locale) {
    struct Rule {
        DateFormat format;
        const char* title;
        const char* message;
        const char* focus;
    };
    // Indexed by the value of DateField, so the rows must keep the order of that enum, and a new
    // field needs its row at the same position. The last two rows differ only in format:
    // FollowupDateAddRec (3) rewrites to DotDateTime, FollowupDateUpdtRec (4) to LongDate.
    static const Rule rules[] = {
        {DateFormat::DotDate, "Date Error", "The date entered is an invalid date.", "txtOpenDate"},
        {DateFormat::Time, "Time Error", "The time entered is an invalid time.", "txtOpenTime"},
        {DateFormat::DotDateTime, "Date and Time Error",
         "The date and time entered is an invalid date.", "txtClosedDate"},
        {DateFormat::DotDateTime, "Date Error", "The date entered is an invalid date.",
         "txtFollowupDate"},
        {DateFormat::LongDate, "Date Error", "The date entered is an invalid date.",
         "txtFollowupDate"},
    };
    // Leaving a field empty is no error at this point; the save checks ask for the dates that are
    // required.
    if (text.isEmpty())
        return {text, std::nullopt};
    const Rule& r = rules[int(field)];
    if (auto rewritten = reformat(text, r.format, locale))
        return {*rewritten, std::nullopt};
    // The text goes back as it was typed, so the user can correct it instead of entering it again.
    return {text, CallMessage{QString::fromLatin1(r.title), QString::fromLatin1(r.message),
                              QString::fromLatin1(r.focus), BoxKind::Stop}};
}

}  // namespace hv
