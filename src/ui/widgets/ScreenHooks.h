#pragma once

#include <QString>
#include <functional>

namespace hv {

// How the working screens of one login reach each other without knowing each
// other's classes. Each subsystem's register function (ScreenCommands) fills
// the hooks of the screens it owns; an empty hook means that screen does not
// exist yet. The state they act on lives in AppContext (callFormMode,
// callQuery, selectedCallNumber, viewSource, escalation).
struct ScreenHooks {
    // The call search in a mode word ("MODIFY", "UPDATE", "VIEW", "DELETE").
    std::function<void(const QString& mode)> showSearch;
    // The results list for the current call query: opened or brought forward,
    // and filled from the query at once.
    std::function<void()> showResults;
    // "Return to the Results screen": an open list only comes forward with its
    // rows unchanged; a closed one is opened and filled from the current query.
    std::function<void()> returnToResults;
    // The call screen of a mode word for selectedCallNumber; the view screen
    // also reads viewSource, which the opener sets first.
    std::function<void(const QString& mode)> openCallScreen;
    // The escalation screen for the current escalation request.
    std::function<void()> showEscalation;
    // The mailbox of the current user.
    std::function<void()> showMailbox;
    // Runs a report into a preview window of its own: the report file's full
    // path (found without regard to letter case), the window title and the
    // selection formula. Failures go to the error reporter under
    // "Proc.DisplayReport".
    std::function<void(const QString& reportFile, const QString& title, const QString& formula)>
        displayReport;
    // The contact interface for a call screen's caller button: the opener word
    // ("ADDREC", "MODREC"), the contact number (0 for none), the caller text,
    // and where the chosen contact goes back (name first, then number).
    std::function<void(const QString& opener, qint64 contactId, const QString& caller,
                       std::function<void(const QString& name, qint64 contactId)> handBack)>
        showContactInterface;
    // The contact editor in View mode, straight from a call screen; the opener
    // word ("UPDTREC", "Delrec"; empty leaves the word as it was).
    std::function<void(const QString& opener, qint64 contactId)> showContactView;
};

}  // namespace hv
