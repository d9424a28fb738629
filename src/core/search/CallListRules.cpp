/*
 * Builds the conditions behind the predefined call lists and narrows them to a user or a priority.
 * callListBase gives the comparisons that define a list, and callListQuery puts them into every
 * group it builds, or returns a message in place of a condition when the name or priority can't be
 * used.
 */
#include "CallListRules.h"

namespace hv {

namespace {

Comparison flag(const char* column, bool value) {
    return {QString::fromLatin1(column), FieldKind::YesNo, Op::Equal, value};
}

Comparison receivedOn(const QDate& day) {
    return {QStringLiteral("ReceivedDate"), FieldKind::Date, Op::Equal, day};
}

Comparison textEquals(const char* column, const QString& value) {
    return {QString::fromLatin1(column), FieldKind::Text, Op::Equal, value};
}

}  // namespace

const CallListText& callListText(CallList list) {
    // Entries are found by their list value, not by position, so kCallLists can be reordered; only
    // its first entry has a special role, as the fallback below.
    for (const CallListText& t : kCallLists)
        if (t.list == list)
            return t;
    return kCallLists[0];
}

ComparisonGroup callListBase(CallList list, const QDate& today) {
    // Every list about today looks at the day the call came in, also the
    // closed and follow-up lists.
    switch (list) {
        case CallList::OpenCalls:
            return {flag("Resolved", false)};
        case CallList::ClosedCalls:
            return {flag("Resolved", true)};
        case CallList::TodaysNewCalls:
            return {receivedOn(today)};
        case CallList::TodaysOpenCalls:
            return {flag("Resolved", false), receivedOn(today)};
        case CallList::TodaysClosedCalls:
            return {flag("Resolved", true), receivedOn(today)};
        case CallList::FollowUpRequired:
            // Closed calls whose FollowUp flag is still false: once the flag is set, a call drops
            // off this list.
            return {flag("Resolved", true), flag("FollowUp", false)};
        case CallList::TodaysFollowUpRequired:
            return {flag("Resolved", true), flag("FollowUp", false), receivedOn(today)};
    }
    return {};
}

// This order is the reverse of the codes callListQuery compares with, so a position in this list
// must not be used as a priority code.
QStringList priorityEntries() {
    return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
}

CallListResult callListQuery(CallList list, ListNarrowing narrowing, const QString& name,
                             const QString& priority, const QDate& today) {
    CallListResult r;
    const ComparisonGroup base = callListBase(list, today);
    switch (narrowing) {
        case ListNarrowing::All:
            r.condition = CallCondition{{base}};
            break;
        case ListNarrowing::ByUser: {
            if (name.isEmpty()) {
                r.message = {QStringLiteral("You must select a name from the list."),
                             QStringLiteral("Data Required"), BoxKind::QuestionIcon};
                break;
            }
            // The user's own calls that nobody escalated, plus those escalated
            // to the user.
            ComparisonGroup own{textEquals("ReceivedBy", name),
                                {QStringLiteral("EscalationTo"), FieldKind::Text, Op::Empty, {}}};
            ComparisonGroup escalated{textEquals("EscalationTo", name)};
            // An OR of AND groups has no shared part, so base goes into both; left out of one,
            // that side would ignore the chosen list. For open calls this reads: ReceivedBy is the
            // name, EscalationTo empty and Resolved false, or EscalationTo is the name and
            // Resolved false.
            r.condition = CallCondition{{own + base, escalated + base}};
            break;
        }
        case ListNarrowing::ByPriority: {
            // The code is the priority's place from "High" (0) on; the entries
            // are compared as written.
            const int code =
                QStringList{QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")}
                    .indexOf(priority);
            // "Low" gives 2, while "low" or an empty text gives -1 and leaves the condition unset.
            if (code < 0) {
                r.message = {QStringLiteral("You must pick a valid priority option."),
                             QStringLiteral("Error"), BoxKind::QuestionIcon};
                break;
            }
            ComparisonGroup g{{QStringLiteral("Priority"), FieldKind::Number, Op::Equal, code}};
            r.condition = CallCondition{{g + base}};
            break;
        }
    }
    return r;
}

}  // namespace hv
