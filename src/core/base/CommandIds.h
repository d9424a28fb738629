#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// Identifiers carried by the main window's menu and toolbar commands. They are
// compared exactly: letter case counts.
namespace cmd {
inline constexpr const char* PrintSetup = "ID_PrintSetup";
inline constexpr const char* ChangePassword = "ID_ChangePassword";
inline constexpr const char* Logoff = "ID_Logoff";
inline constexpr const char* Exit = "ID_Exit";
inline constexpr const char* Cut = "ID_Cut";
inline constexpr const char* Copy = "ID_Copy";
inline constexpr const char* Paste = "ID_Paste";
inline constexpr const char* Clear = "ID_Clear";
inline constexpr const char* NewCall = "ID_NewCall";
inline constexpr const char* UpdateCall = "ID_UpdateCall";
inline constexpr const char* ModifyCall = "ID_ModifyCall";
inline constexpr const char* DeleteCall = "ID_DeleteCall";
inline constexpr const char* ViewCall = "ID_ViewCall";
inline constexpr const char* AllOpenCalls = "ID_All-ViewOpenCalls";
inline constexpr const char* TodayOpenCalls = "ID_Today-ViewOpenCalls";
inline constexpr const char* AllClosedCalls = "ID_All-ViewClosedCalls";
inline constexpr const char* TodayClosedCalls = "ID_Today-ViewClosedCalls";
inline constexpr const char* AllFollowupRequired = "ID_All-ViewFollowupRequired";
inline constexpr const char* TodayFollowupRequired = "ID_Today-ViewFollowupRequired";
inline constexpr const char* TodaysNewCalls = "ID_Today'sNewCalls";
inline constexpr const char* OverdueCalls = "ID_OverdueCalls";
inline constexpr const char* HelvaraMail = "ID_Helvara Mail";
inline constexpr const char* Options = "ID_Options";
inline constexpr const char* KBSearch = "ID_KBSearch";
inline constexpr const char* Advanced = "ID_Advanced";
inline constexpr const char* Contents = "ID_Contents";
inline constexpr const char* MorvaneWebsite = "ID_MorvaneWebsite";
inline constexpr const char* About = "ID_About";
inline constexpr const char* ViewList = "ID_ViewList";
inline constexpr const char* ViewData = "ID_ViewData";
inline constexpr const char* ReportList = "ID_ReportList";
inline constexpr const char* Preview = "ID_Preview";
}  // namespace cmd

// Entries of the toolbar's view list after "<Select View>", in list order.
struct ViewListEntry {
    const char* text;
    const char* command;  // the call-list command that opens the same list
};
inline constexpr ViewListEntry kViewList[] = {
    {"Closed Calls (All)", cmd::AllClosedCalls},
    {"Closed Calls (Today)", cmd::TodayClosedCalls},
    {"Follow-up Required (All)", cmd::AllFollowupRequired},
    {"Follow-up Required (Today)", cmd::TodayFollowupRequired},
    {"Open Calls (All)", cmd::AllOpenCalls},
    {"Open Calls (Today)", cmd::TodayOpenCalls},
    {"Today's New Calls", cmd::TodaysNewCalls},
    {"Overdue Calls", cmd::OverdueCalls},
};

// The command that "View Data" runs for the view-list entry at index (0 is
// "<Select View>"); empty when the entry names no list.
QString viewDataCommand(int index);

}  // namespace hv
