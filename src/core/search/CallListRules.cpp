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

namespace {

ComparisonGroup plainBase(CallList list, const QDate& today) {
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
            return {flag("Resolved", true), flag("FollowUp", false)};
        case CallList::TodaysFollowUpRequired:
            return {flag("Resolved", true), flag("FollowUp", false), receivedOn(today)};
        case CallList::OverdueCalls:
            break;
    }
    return {};
}

Comparison priorityIs(Op op, int code) {
    return {QStringLiteral("Priority"), FieldKind::Number, op, code};
}

QList<ComparisonGroup> overdueBase(const QDateTime& now, const sla::ServiceLevels& levels) {
    // The open flag is written into the condition so the engine can seek the
    // index of open calls (by priority and opening day) rather than walk
    // every call ever taken. A code outside 0 to 2 counts as Low, as in
    // sla::limitSeconds.
    const QList<QList<Comparison>> priorities{{priorityIs(Op::Equal, 0)},
                                              {priorityIs(Op::Equal, 1)},
                                              {priorityIs(Op::Equal, 2)},
                                              {priorityIs(Op::Greater, 2)},
                                              {priorityIs(Op::Less, 0)}};
    QList<ComparisonGroup> out;
    for (qsizetype i = 0; i < priorities.size(); ++i) {
        const auto latest = sla::latestOverdueOpening(levels, int(std::min<qsizetype>(i, 2)), now);
        if (!latest)
            continue;  // no call of this priority is overdue yet
        const Comparison open{QStringLiteral("Resolved"), FieldKind::Flag, Op::Equal, false};
        const Comparison opened{QStringLiteral("ReceivedDate"), FieldKind::Opened, Op::Less,
                                latest->addSecs(1)};
        out << (ComparisonGroup{open} + priorities[i] + ComparisonGroup{opened});
    }
    if (out.isEmpty())  // nothing can be overdue: a condition no call meets
        out << ComparisonGroup{{QStringLiteral("RecordID"), FieldKind::Number, Op::Less, 0}};
    return out;
}

}  // namespace

QList<ComparisonGroup> callListBase(CallList list, const QDateTime& now,
                                    const sla::ServiceLevels& levels) {
    if (list == CallList::OverdueCalls)
        return overdueBase(now, levels);
    return {plainBase(list, now.date())};
}

// This order is the reverse of the codes callListQuery compares with, so a position in this list
// must not be used as a priority code.
QStringList priorityEntries() {
    return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
}

CallListResult callListQuery(CallList list, ListNarrowing narrowing, const QString& name,
                             const QString& priority, const QDateTime& now,
                             const sla::ServiceLevels& levels) {
    CallListResult r;
    const QList<ComparisonGroup> base = callListBase(list, now, levels);
    // Each narrowing group joins every group of the base.
    const auto narrowed = [&](const QList<ComparisonGroup>& narrowings) {
        CallCondition c;
        for (const ComparisonGroup& n : narrowings)
            for (const ComparisonGroup& b : base)
                c.groups << n + b;
        return c;
    };
    switch (narrowing) {
        case ListNarrowing::All:
            r.condition = CallCondition{base};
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
            r.condition = narrowed({own, escalated});
            break;
        }
        case ListNarrowing::ByPriority: {
            // The code is the priority's place from "High" (0) on; the entries
            // are compared as written.
            const int code =
                QStringList{QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")}
                    .indexOf(priority);
            if (code < 0) {
                r.message = {QStringLiteral("You must pick a valid priority option."),
                             QStringLiteral("Error"), BoxKind::QuestionIcon};
                break;
            }
            r.condition = narrowed({{priorityIs(Op::Equal, code)}});
            break;
        }
    }
    return r;
}

CallListResult callListQuery(CallList list, ListNarrowing narrowing, const QString& name,
                             const QString& priority, const QDate& today) {
    return callListQuery(list, narrowing, name, priority, QDateTime(today, QTime(0, 0)),
                         sla::ServiceLevels{});
}

}  // namespace hv
