/*
 * Installs the hooks and the command that open the two results lists and the knowledge-base search
 * as child windows. Each kind of window has a shared QPointer captured by its lambdas; it turns
 * null when the window is destroyed, so the next call builds a new one and a call before that
 * brings the open one forward. The search window is given showKbResults as a callback, and both
 * lists get callScreens, which reads the main window's hook only when a call is opened.
 */
#include "ResultsCommands.h"
#include "widgets/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "MainForm.h"
#include "base/CommandIds.h"
#include "search/Results.h"
#include "search/RltsKB.h"
#include "search/kbqsrch.h"

namespace hv {

namespace {

constexpr Qt::WindowFlags kNoMinMax = Qt::SubWindow | Qt::CustomizeWindowHint |
                                      Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint;

// Shows a screen as a child window without minimise and maximise buttons.
QMdiSubWindow* showChild(MainForm& form, QWidget* screen, bool fixed) {
    QMdiSubWindow* sub = form.addChild(screen);
    // Changing the flags hides a widget in Qt, so show() has to come after this.
    sub->setWindowFlags(kNoMinMax);
    if (fixed)
        sub->setFixedSize(sub->sizeHint());
    else
        sub->resize(sub->sizeHint());
    sub->show();
    return sub;
}

void bringForward(QWidget* screen) {
    // When the frame is no MDI child the cast gives null, and the screen itself is shown and
    // raised instead.
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(screen));
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : screen;
    frame->show();
    frame->raise();
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}

// The call screen of a mode, looked up when it is needed.
std::function<void(const QString&)> callScreens(MainForm& form) {
    return [&form](const QString& mode) {
        if (form.hooks().openCallScreen)
            form.hooks().openCallScreen(mode);
        else
            callScreenNotAvailable(form.context());
    };
}

}  // namespace

void registerSearchResults(MainForm& form) {
    auto results = std::make_shared<QPointer<Results>>();
    // refill: a new query; otherwise an open list keeps its rows.
    auto showResults = [&form, results](bool refill) {
        if (*results) {
            bringForward(*results);
            // Only an open list depends on refill; a newly built one runs its query below in
            // either case, as it has no rows to keep.
            if (refill)
                (*results)->showQuery();
            return;
        }
        auto* screen = new Results(form.context());
        *results = screen;
        screen->openCallScreen = callScreens(form);
        showChild(form, screen, false);
        screen->showQuery();
    };
    // Both hooks hold copies of one lambda, and the copies share the same pointer, so they act on
    // the same window.
    form.hooks().showResults = [showResults] { showResults(true); };
    form.hooks().returnToResults = [showResults] { showResults(false); };

    auto kbResults = std::make_shared<QPointer<RltsKB>>();
    auto showKbResults = [&form, kbResults] {
        if (*kbResults) {
            bringForward(*kbResults);
        } else {
            auto* screen = new RltsKB(form.context());
            *kbResults = screen;
            screen->openCallScreen = callScreens(form);
            showChild(form, screen, false);
        }
        (*kbResults)->showQuery();
    };

    auto kbSearch = std::make_shared<QPointer<kbqsrch>>();
    form.commands().add(QString::fromLatin1(cmd::KBSearch), [&form, kbSearch, showKbResults] {
        if (*kbSearch) {
            bringForward(*kbSearch);
            return;
        }
        auto* screen = new kbqsrch(form.context());
        *kbSearch = screen;
        screen->showKbResults = showKbResults;
        showChild(form, screen, true);
    });
}

}  // namespace hv
