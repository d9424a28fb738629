/*
 * Holds the fixed table of standard reports and turns a row of it into the selection formula a
 * report run needs. A caller gets a row by number or walks the whole table, then asks it for its
 * completed formula. Whether a row needs dates is read from the end of its formula text, so no
 * separate flag has to be kept in step with it. The rows are constant and shared by every caller;
 * nothing here opens a report file or evaluates a formula.
 */
#include "ReportCatalogue.h"

#include "FormulaText.h"

namespace hv::reports {

namespace {

// Row order matters: standardReport finds a row by position, so number n must stand at index n -
// 1, with no gaps or repeats. A new report goes at the end with the next number. The values are
// matched to the struct's members by position, and five of the six are plain strings, so two
// swapped ones would still compile. Fields in a formula must belong to the report's own table,
// since collectReport throws ItemNotFound for any other.
const StandardReport catalogue[] = {
    {1, "Closed Calls - Advanced (Detailed)", "ID_DetailedRPTClosedCallsAdvanced", "D0006.rpt",
     "{Helvara.Resolved} = tRUE and {Helvara.ReceivedDate} >= Date(",
     "Closed Calls Advanced Detailed Report"},
    {2, "Closed Calls - Advanced (Summary)", "ID_SummaryRPTClosedCallsAdvanced", "S0006.rpt",
     "{Helvara.Resolved} = tRUE and {Helvara.ReceivedDate} >= Date(",
     "Closed Calls Advanced Summary Report"},
    {3, "Closed Calls - All (Detailed)", "ID_DetailedRPTClosedCallAll", "d0004.rpt",
     "{Helvara.Resolved} = True", "All Closed Calls Detailed Report"},
    {4, "Closed Calls - All (Summary)", "ID_SummaryRPTClosedCallAll", "S0004.rpt",
     "{Helvara.Resolved} = True", "All Closed Calls Summary Report"},
    {5, "Closed Calls - Today (Detailed)", "ID_DetailedClosedCallsToday", "d0005.rpt",
     "{Helvara.Resolved} = True and {Helvara.ReceivedDate}=Today",
     "Today's Closed Calls Detailed Report"},
    {6, "Closed Calls - Today (Summary)", "ID_SummaryRPTClosedCallsToday", "S0005.rpt",
     "{Helvara.Resolved} = True and {Helvara.ReceivedDate}=Today",
     "Today's Closed Calls Summary Report"},
    {7, "Follow-up Completed - Advanced (Detailed)", "ID_DetailedRPTFollowupCompletedAdvanced",
     "D0012.rpt",
     "{Helvara.Followup} = True and {Helvara.Resolved} = True and {Helvara.ReceivedDate} >= Date(",
     "Follow-up Completed Calls Advanced Detailed Report"},
    {8, "Follow-up Completed - Advanced (Summary)", "ID_SummaryRPTFollowupCompletedAdvanced",
     "S0012.rpt",
     "{Helvara.Followup} = True and {Helvara.Resolved} = True and {Helvara.ReceivedDate} >= Date(",
     "Follow-up Completed Calls Advanced Summary Report"},
    {9, "Follow-up Completed - All (Detailed)", "ID_DetailedRPTFollowUpCompletedAll", "d0010.rpt",
     "{Helvara.Followup} = True", "All Follow-Up Completed Calls Detailed Report"},
    {10, "Follow-up Completed - All (Summary)", "ID_SummaryRPTFollowUpCompletedAll", "S0010.rpt",
     "{Helvara.Followup} = True", "All Follow-Up Completed Calls Summary Report"},
    {11, "Follow-up Completed - Today (Detailed)", "ID_DetailedRPTFollowUpCompletedToday",
     "D0011.rpt", "{Helvara.Followup} = True and {Helvara.ReceivedDate} = Today",
     "Today's Follow-Up Completed Calls Detailed Report"},
    {12, "Follow-up Completed - Today (Summary)", "ID_SummaryRPTFollowupCompletedToday",
     "S0011.rpt", "{Helvara.Followup} = True and {Helvara.ReceivedDate} = Today",
     "Today's Follow-Up Completed Calls Summary Report"},
    {13, "Follow-up Required - Advanced (Detailed)", "ID_DetailedRPTFollowupRequiredAdvanced",
     "D0009.rpt",
     "{Helvara.Followup} = False and {Helvara.Resolved} = True and {Helvara.ReceivedDate} >= Date(",
     "Follow-up Required Calls Advanced Detailed Report"},
    {14, "Follow-up Required - Advanced (Summary)", "ID_SummaryFollowupRequiredAdvanced",
     "S0009.rpt",
     "{Helvara.Followup} = False and {Helvara.Resolved} = True and {Helvara.ReceivedDate} >= Date(",
     "Follow-up Required Calls Advanced Summary Report"},
    {15, "Follow-up Required - All (Detailed)", "ID_DetailedRPTFollowUpRequiredAll", "d0007.rpt",
     "{Helvara.Followup} = False and {Helvara.Resolved} = True",
     "All Follow-Up Required Calls Detailed Report"},
    {16, "Follow-up Required - All (Summary)", "ID_SummaryRPTFollowupRequiredAll", "S0007.rpt",
     "{Helvara.Followup} = False and {Helvara.Resolved} = True",
     "All Follow-Up Required Calls Summary Report"},
    {17, "Follow-up Required - Today (Detailed)", "ID_DetailedRPTFollowupRequiredToday",
     "d0008.rpt",
     "{Helvara.Followup} = False and {Helvara.ReceivedDate}=Today and {Helvara.Resolved} = True",
     "Today's Follow-up Required Calls Detailed Report"},
    {18, "Follow-up Required - Today (Summary)", "ID_SummaryRPTFollowupRequiredToday", "S0008.rpt",
     "{Helvara.Followup} = False and {Helvara.ReceivedDate}=Today and {Helvara.Resolved} = True",
     "Today's Follow-up Required Calls Summary Report"},
    {19, "Open Calls - Advanced (Detailed)", "ID_DetailedRPTOpenCallAdvanced", "d0003.rpt",
     "{Helvara.Resolved} = False and {Helvara.ReceivedDate} >= Date(",
     "Open Calls Advanced Detailed Report"},
    {20, "Open Calls - Advanced (Summary)", "ID_SummaryRPTOpenCallAdvanced", "S0003.rpt",
     "{Helvara.Resolved} = False and {Helvara.ReceivedDate} >= Date(",
     "Open Calls Advanced Summary Report"},
    {21, "Open Calls - All (Detailed)", "ID_Detailed-RPTOpenCallAll", "D0001.rpt",
     "{Helvara.Resolved} = False", "All Open Calls Detailed Report"},
    {22, "Open Calls - All (Summary)", "ID_Summary-RPTOpenCallAll", "S0001.rpt",
     "{Helvara.Resolved} = False", "All Open Calls Summary Report"},
    {23, "Open Calls - Today (Detailed)", "ID_DetailedRPTOpenCallToday", "d0002.rpt",
     "{Helvara.Resolved} = False and {Helvara.ReceivedDate}=Today",
     "Today's Open Calls Detailed Report"},
    {24, "Open Calls - Today (Summary)", "ID_SummaryRPTOpenCallToday", "S0002.rpt",
     "{Helvara.Resolved} = False and {Helvara.ReceivedDate}=Today",
     "Today's Open Calls Summary Report"},
    // Added after the old program's 24: closed calls per user and month,
    // closed within and after their due time.
    {25, "Service Levels - Closed Calls by User and Month", "ID_ServiceLevelReport", "S0013.rpt",
     "{Helvara.Resolved} = True", "Service Levels: Calls Closed in Time by User and Month"},
};

}  // namespace

// The ending of the formula alone decides this. Row 19 ends in ">= Date(" and takes a range; row
// 23 ends in "=Today" and does not.
bool StandardReport::takesDateRange() const {
    // The match is exact and minds letter case: a blank after the bracket or a "date(" would make
    // the row count as one without a range, and its unfinished formula would be handed on as it
    // is.
    return QLatin1String(formula).endsWith(QLatin1String("Date("));
}

// For row 19 with 5 January and 1 February 2024, the open end becomes "Date(2024,1,5) and
// {Helvara.ReceivedDate} <= Date(2024,2,1)", so both end days are included. The dates are not
// checked here: a caller must give both for a range report, as the defaults are null dates.
QString StandardReport::completedFormula(QDate start, QDate end) const {
    const QString text = QString::fromLatin1(formula);
    // Other formulas are already complete, so they pass through unchanged and any dates given are
    // ignored.
    return takesDateRange() ? completeDateRange(text, start, end) : text;
}

// The span views the static table without copying it, so it and the pointers taken from it stay
// valid while the program runs.
std::span<const StandardReport> standardReports() {
    return catalogue;
}

// The pointer leads into the shared table; the caller must not delete it and must test it for null
// before use.
const StandardReport* standardReport(int number) {
    // The range test comes before the indexing: 1 gives index 0, 25 gives index 24, while 0 and 26
    // give null. The upper bound follows the table's size, so an added row needs no change here.
    return number >= 1 && number <= int(std::size(catalogue)) ? &catalogue[number - 1] : nullptr;
}

}  // namespace hv::reports
