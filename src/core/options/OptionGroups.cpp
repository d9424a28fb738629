#include "OptionGroups.h"

#include "base/ProgramSettings.h"

namespace hv::options {

namespace {

// Shared by the close call, follow-up and new call groups, so a change of wording or order here
// shows in all three.
QStringList stampChoices() {
    return {QStringLiteral("Stamp current date and time"),
            QStringLiteral("Manual entry of date and time")};
}

// Only the first choice depends on the screen: "Update" gives "Close the Update Call screen". The
// other two read the same for the update, modify, delete and view groups.
QStringList closeChoices(const QString& screen) {
    return {QStringLiteral("Close the %1 Call screen").arg(screen),
            QStringLiteral("Return to the Search screen"),
            QStringLiteral("Return to the Results screen")};
}

}  // namespace

// The rows stand together by tab: five for General, six for Screen Behaviour, three for Search and
// Result and one for Miscellaneous. The order of the choices within a row matters too: MailPoll
// shows its message box when the mail notification setting is "0", and the choice that displays a
// message comes first in that group.
const QList<GroupDef>& groups() {
    static const QList<GroupDef> all = {
        {Group::CloseCallCheckBox, QStringLiteral("optCloseCallCheckBox"), cell::NewCloseCallCheck,
         Tab::General, QStringLiteral("Close call check box artificial intelligence."),
         stampChoices()},
        {Group::FollowCheckBox, QStringLiteral("optFollowCheckBox"), cell::NewFollowupCallCheck,
         Tab::General, QStringLiteral("Follow-up check box artificial intelligence."),
         stampChoices()},
        {Group::ResolutionStats,
         QStringLiteral("optResolutionStats"),
         cell::ResolutionStats,
         Tab::General,
         QStringLiteral("Resolution Stats calculations."),
         {QStringLiteral("None"), QStringLiteral("Calculate proper numbers.")}},
        {Group::NewMailNotification,
         QStringLiteral("optNewMailNotification"),
         cell::MailNotification,
         Tab::General,
         QStringLiteral("New mail notification."),
         {QStringLiteral("Display a message and mail icon"), QStringLiteral("Mail icon only")}},
        {Group::KBPrompt,
         QStringLiteral("optKBPrompt"),
         cell::KBPrompt,
         Tab::General,
         QStringLiteral("Add Call to Knowledge Base when call is closed."),
         {QStringLiteral("Always"), QStringLiteral("Never"), QStringLiteral("Prompt")}},
        {Group::NewCallOpened, QStringLiteral("optNewCallOpened"), cell::NewOpenAutoDateTime,
         Tab::ScreenBehaviour, QStringLiteral("When a New Call is opened Helvara should:"),
         stampChoices()},
        {Group::NewCallSaved,
         QStringLiteral("optNewCallSaved"),
         cell::NewCallSaved,
         Tab::ScreenBehaviour,
         QStringLiteral("When a New Called has been saved Helvara should:"),
         {QStringLiteral("Close the New Call screen"),
          QStringLiteral("Open a blank New Call screen"),
          QStringLiteral("Prompt for a New Call screen.")}},
        {Group::UpdateCallClose, QStringLiteral("optUpdateCallClose"), cell::UpdateCloseCall,
         Tab::ScreenBehaviour, QStringLiteral("When a call is updated Helvara should:"),
         closeChoices(QStringLiteral("Update"))},
        {Group::ModifyCallClose, QStringLiteral("optModifyCallClose"), cell::ModifyCloseCall,
         Tab::ScreenBehaviour, QStringLiteral("When a call is modified Helvara should:"),
         closeChoices(QStringLiteral("Modify"))},
        {Group::DeleteCallClose, QStringLiteral("optDeleteCallClose"), cell::DeleteCloseCall,
         Tab::ScreenBehaviour, QStringLiteral("When a call is deleted Helvara should: "),
         closeChoices(QStringLiteral("Delete"))},
        {Group::ViewCallClose, QStringLiteral("optViewCallClose"), cell::ViewCloseCall,
         Tab::ScreenBehaviour, QStringLiteral("When a call is viewed Helvara should:"),
         closeChoices(QStringLiteral("View"))},
        {Group::ResultsDisplay,
         QStringLiteral("optResultsDisplay"),
         cell::ResultsDisplay,
         Tab::SearchAndResult,
         QStringLiteral("When search results are displayed Helvara should:"),
         {QStringLiteral("Close the Search screen"),
          QStringLiteral("Leave the Search screen open")}},
        {Group::AfterResults,
         QStringLiteral("optAfterResults"),
         cell::AfterResults,
         Tab::SearchAndResult,
         QStringLiteral("After selecting data from the Results screen Helvara should:"),
         {QStringLiteral("Close the Result screen"),
          QStringLiteral("Leave the Result screen open")}},
        {Group::LastData,
         QStringLiteral("optLastData"),
         cell::LastDataOption,
         Tab::SearchAndResult,
         QStringLiteral("Should Helvara remember the last search data?"),
         {QStringLiteral("Yes"), QStringLiteral("No")}},
        {Group::AddResolution,
         QStringLiteral("optAddResolution"),
         cell::StatsAdd,
         Tab::Miscellaneous,
         QStringLiteral("Resolution Stats Can be added."),
         {QStringLiteral("At any time."), QStringLiteral("Only when a call is closed.")}},
    };
    // The list lives until the program ends, so references to it or to its rows may be kept.
    return all;
}

// Searches the table from the front and returns a reference to the row itself, not a copy. A new
// Group value needs a row of its own in groups(): without one the lookup falls through to the
// first row, and the caller would work with the close call check box's settings cell.
const GroupDef& groupDef(Group group) {
    for (const GroupDef& d : groups())
        if (d.group == group)
            return d;
    return groups().front();  // not reached: every group is listed
}

QString tabCaption(Tab tab) {
    // There is no default branch, so a compiler that checks switches over enumerations can point
    // out a tab added without a caption. Miscellaneous leaves the switch and takes the return at
    // the end, which also gives the function a value on every path.
    switch (tab) {
        case Tab::General:
            return QStringLiteral("General");
        case Tab::ScreenBehaviour:
            return QStringLiteral("Screen Behaviour");
        case Tab::SearchAndResult:
            return QStringLiteral("Search and Result");
        case Tab::Miscellaneous:
            break;
    }
    return QStringLiteral("Miscellaneous");
}

// Pairs each group that uses closeChoices() with its action in lower case, where the choice texts
// have it capitalised. The new call group is not among them, as its choices differ. The heading,
// cell and choices of an entry come from groupDef() with the same group, so a further call screen
// needs a row in both tables.
const QList<CallScreenGroup>& callScreenGroups() {
    static const QList<CallScreenGroup> all = {
        {Group::UpdateCallClose, QStringLiteral("update")},
        {Group::ModifyCallClose, QStringLiteral("modify")},
        {Group::DeleteCallClose, QStringLiteral("delete")},
        {Group::ViewCallClose, QStringLiteral("view")},
    };
    return all;
}

}  // namespace hv::options
