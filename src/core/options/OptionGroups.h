#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace hv::options {

// The option groups of the options dialog. Each stores the index of its chosen
// button as a digit text in one ProgramSettings cell.
enum class Group {
    CloseCallCheckBox,
    FollowCheckBox,
    ResolutionStats,
    NewMailNotification,
    KBPrompt,
    NewCallOpened,
    NewCallSaved,
    UpdateCallClose,
    ModifyCallClose,
    DeleteCallClose,
    ViewCallClose,
    ResultsDisplay,
    AfterResults,
    LastData,
    AddResolution,
};
constexpr int kGroupCount = 15;

// Indexes that the constraint between the groups names.
constexpr int kReturnToSearch = 1;    // the four call-screen groups
constexpr int kReturnToResults = 2;   // the four call-screen groups
constexpr int kCloseResults = 0;      // AfterResults
constexpr int kLeaveResultsOpen = 1;  // AfterResults

enum class Tab { General, ScreenBehaviour, SearchAndResult, Miscellaneous };

struct GroupDef {
    Group group;
    QString control;  // objectName of the button array
    int cell;         // ProgramSettings cell
    Tab tab;
    QString heading;
    QStringList captions;  // by index
};

// Every group, in the order they stand on their tabs.
const QList<GroupDef>& groups();
const GroupDef& groupDef(Group group);

QString tabCaption(Tab tab);

// The mail-time box stands on the General tab after the mail notification.
inline const char* const MailTimeControl = "txtMailTime";

// The call-screen groups in the order the constraint tests them, with the word
// that names each in the message.
struct CallScreenGroup {
    Group group;
    QString word;
};
const QList<CallScreenGroup>& callScreenGroups();

}  // namespace hv::options
