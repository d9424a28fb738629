#pragma once

#include <QString>
#include <optional>

#include "WizardState.h"
#include "base/WindowSystem.h"

namespace hv {

class AppContext;
struct AppInfo;

// SetWiz2's choice, by option index: 0 new databases, 1 existing, 2 profile.
WizPage afterDatabaseOption(WizardState& state, int option);
// SetWiz5 accepted: SetWiz7 when no nature-of-call database is needed.
WizPage afterKnowledgeBasePage(WizardState& state);
// SetWiz7: straight to the work when both databases are current.
WizPage afterVersionsPage(const WizardState& state);
// SetWiz7's version label of one database.
QString versionLabel(bool current, const AppInfo& info);
// SetWiz8's explanation.
QString conversionText(const WizardState& state, const AppInfo& info);

// The folder part of a path: up to and including its last separator ("/" or
// "\"), searched from before the last character; empty when there is none.
QString folderOf(const QString& path);

// A path typed in a wizard box as the program will use it: a leading "~" is
// the user's home, and a relative path is taken from the working folder, so the
// settings hold a path that works whatever folder the program starts in.
QString typedPath(const QString& typed);
// Whether two paths name one file: compared ignoring letter case after
// typedPath, with links resolved (a file not made yet by its folder's, or its
// dangling link's target), and a file reached by a second hard link is the
// same file.
bool sameFile(const QString& a, const QString& b);

// SetWiz9's rows: the texts and whether each row is shown.
struct NewPaths {
    QString calls;
    QString knowledgeBase;
    bool callsShown = true;
    bool knowledgeBaseShown = true;
};
struct Refusal {
    BoxKind box;
    QString title;
    QString message;
    bool onCalls;  // the call-database box takes the focus
};
// SetWiz9's Next: the first refusal, or nothing when the paths were taken;
// then each shown path is made absolute with ".mdb" added where missing (the
// form compared too), and cells 2 and 4 are set. A new path may name none of
// the existing files chosen on SetWiz4 to SetWiz6, nor the other new path; an
// empty box or a path without a file name is refused.
std::optional<Refusal> takeNewPaths(AppContext& ctx, const WizardState& state, NewPaths& paths);
QString withDatabaseExtension(const QString& path);

// Finish: the settings the wizard owns, then the wizard's save.
void finishSettings(AppContext& ctx, const WizardState& state, bool autoload);

// The wizard's closing texts.
namespace wiztext {
inline const char* const ExitQuestion =
    "Are you sure you wish to exit the setup wizard?  You will not be able to use Helvara "
    "unless it has been configured fully.";
inline const char* const ProfileQuestion =
    "Would you like to create a Global Profile of the setup?  This profile can be used for "
    "other installations of Helvara so that you will not have to go through the Helvara "
    "Wizard.";
}  // namespace wiztext

}  // namespace hv
