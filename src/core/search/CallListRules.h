#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "CallCondition.h"
#include "SearchRules.h"
#include "calls/ServiceLevels.h"

namespace hv {

// The predefined call lists: the seven of the old program and the open calls
// past their due time.
enum class CallList {
    OpenCalls,
    ClosedCalls,
    TodaysNewCalls,
    TodaysOpenCalls,
    TodaysClosedCalls,
    FollowUpRequired,
    TodaysFollowUpRequired,
    OverdueCalls,
};

// The texts of a list kind: window caption, the command that opens it, the
// prompt and the caption of the options window's third option.
struct CallListText {
    CallList list;
    const char* caption;
    const char* command;
    const char* prompt;
    const char* allOption;
};

inline constexpr CallListText kCallLists[] = {
    {CallList::OpenCalls, "Open Calls", "ID_All-ViewOpenCalls",
     "Select the criteria to view open calls.", "All Open Calls"},
    {CallList::ClosedCalls, "Closed Calls", "ID_All-ViewClosedCalls",
     "Select the criteria to view closed calls.", "All Closed Calls"},
    {CallList::TodaysNewCalls, "Today's New Calls", "ID_Today'sNewCalls",
     "Select the criteria to view today's calls.", "All Today's Calls"},
    {CallList::TodaysOpenCalls, "Today's Open Calls", "ID_Today-ViewOpenCalls",
     "Select the criteria to view today's open calls.", "All Today's Open Calls"},
    {CallList::TodaysClosedCalls, "Today's Closed Calls", "ID_Today-ViewClosedCalls",
     "Select the criteria to view today's closed calls.", "All Today's Closed Calls"},
    {CallList::FollowUpRequired, "Follow-up Required Calls", "ID_All-ViewFollowupRequired",
     "Select the criteria to view follow-up required calls.", "All Follow-up Required Calls"},
    {CallList::TodaysFollowUpRequired, "Today's Follow-up Required Calls",
     "ID_Today-ViewFollowupRequired",
     "Select the criteria to view today's follow-up required calls.",
     "All Today's Follow-up Required Calls"},
    {CallList::OverdueCalls, "Overdue Calls", "ID_OverdueCalls",
     "Select the criteria to view overdue calls.", "All Overdue Calls"},
};

const CallListText& callListText(CallList list);

// The base condition of a list kind: groups of which one must hold; "today"
// is the day of the receipt date. The overdue list has a group per priority:
// the open calls of that priority opened at or before the latest opening that
// is overdue at `now` (sla::latestOverdueOpening), a range an index can seek.
QList<ComparisonGroup> callListBase(CallList list, const QDateTime& now,
                                    const sla::ServiceLevels& levels);

// How the options window narrows the list (the index of optOption).
enum class ListNarrowing { ByUser = 0, ByPriority = 1, All = 2 };

// "Low", "Medium", "High": the entries of cboPriority.
QStringList priorityEntries();

struct CallListResult {
    std::optional<CallCondition> condition;
    std::optional<SearchMessage> message;
};

// The options window's OK: the list narrowed to a user's full name (as typed:
// a name of no user finds nothing) or to a priority text ("High", "Medium",
// "Low", letter case counting), or the whole list.
CallListResult callListQuery(CallList list, ListNarrowing narrowing, const QString& name,
                             const QString& priority, const QDateTime& now,
                             const sla::ServiceLevels& levels);
// The same at the start of `today`, with the default service levels.
CallListResult callListQuery(CallList list, ListNarrowing narrowing, const QString& name,
                             const QString& priority, const QDate& today);

}  // namespace hv
