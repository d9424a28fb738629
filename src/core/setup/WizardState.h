#pragma once

#include <QList>
#include <QString>

namespace hv {

// The wizard's pages; SetWiz12, 15 and 16 do not exist.
enum class WizPage {
    SetWiz1 = 1,
    SetWiz2,
    SetWiz3,
    SetWiz4,
    SetWiz5,
    SetWiz6,
    SetWiz7,
    SetWiz8,
    SetWiz9,
    SetWiz10,
    SetWiz11,
    SetWiz13 = 13,
    SetWiz14,
    SetWiz17 = 17
};
QString pageName(WizPage page);

// The wizard's program-wide state, all false or empty when the first page loads.
struct WizardState {
    QList<WizPage> pageHistory;  // pages passed on the way forward
    bool createNewDatabases = false;
    bool useGlobalProfile = false;
    bool showAutoDetectNote = false;
    bool callDbIsCurrent = false;
    bool knowledgeDbIsCurrent = false;
    bool natureDbNotNeeded = false;
    QString lastFolder;
    bool creationCancelled = false;

    // Paths chosen on the pages for existing databases (SetWiz4, 5, 6).
    QString oldCallPath;
    QString oldKnowledgePath;
    QString naturePath;

    // Going forward from `from`: it is pushed on the history.
    void forward(WizPage from) { pageHistory.append(from); }
    // Back: the page found on the history, which is lowered by one.
    WizPage back() { return pageHistory.takeLast(); }
};

}  // namespace hv
