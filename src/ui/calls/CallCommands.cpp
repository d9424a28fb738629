#include "CallCommands.h"
#include "app/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <memory>

#include "AddRec.h"
#include "CallDisplay.h"
#include "DelRec.h"
#include "ModRec.h"
#include "UpdtRec.h"
#include "ViewRec.h"
#include "app/AppContext.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"

namespace hv {

namespace {

// What a call screen shows: its form, the call and, for the view screen, the table.
QString shownCall(const QString& mode, const AppContext& ctx) {
    return mode + QLatin1Char(' ') + QString::number(ctx.selectedCallNumber) +
           (mode == QLatin1String("VIEW") && ctx.viewSource == ViewSource::KnowledgeBase
                ? QStringLiteral(" KB")
                : QString());
}

// The caller button of the new-call and modify screens: the contact
// interface, which hands its contact back to this very screen.
template <class Screen>
void wireCallerButton(MainForm& form, Screen* screen, const QString& opener) {
    if (!form.hooks().showContactInterface)
        return;
    QPointer<Screen> target(screen);
    screen->showContactLookup = [&form, target, opener](qint32 contactId, const QString& caller) {
        form.hooks().showContactInterface(opener, contactId, caller,
                                          [target](const QString& name, qint64 id) {
                                              if (target)
                                                  target->setContact(name, qint32(id));
                                          });
    };
}

// The caller caption of the update, view and delete screens: the contact
// editor in View mode.
void wireCallerCaption(MainForm& form, CallDisplay* display) {
    if (!form.hooks().showContactView)
        return;
    display->showContact = [&form](const QString& opener, qint32 contactId) {
        form.hooks().showContactView(opener, contactId);
    };
}

void openCallScreen(MainForm& form, const QString& mode) {
    AppContext& ctx = form.context();
    const QString shown = shownCall(mode, ctx);
    // The same call already open in the same screen comes forward, with its
    // entries; another call opens a screen of its own.
    for (QMdiSubWindow* sub : form.mdiArea()->subWindowList())
        if (QWidget* open = screenOf(sub);
            open && open->isVisible() && open->property("shownCall").toString() == shown) {
            form.mdiArea()->setActiveSubWindow(sub);
            return;
        }
    ScreenHooks* hooks = &form.hooks();
    QWidget* screen = nullptr;
    if (mode == QLatin1String("MODIFY")) {
        auto* modify = new ModRec(ctx, hooks);
        wireCallerButton(form, modify, QStringLiteral("MODREC"));
        screen = modify;
    } else if (mode == QLatin1String("UPDATE")) {
        auto* update = new UpdtRec(ctx, hooks);
        wireCallerCaption(form, update->display());
        screen = update;
    } else if (mode == QLatin1String("VIEW")) {
        auto* view = new ViewRec(ctx, hooks);
        wireCallerCaption(form, view->display());
        screen = view;
    } else if (mode == QLatin1String("DELETE")) {
        auto* remove = new DelRec(ctx, hooks);
        wireCallerCaption(form, remove->display());
        screen = remove;
    }
    if (!screen)
        return;
    screen->setProperty("shownCall", shown);
    form.addFixedChild(screen);
}

}  // namespace

void registerCallCommands(MainForm& form) {
    auto newCall = std::make_shared<QPointer<AddRec>>();
    form.commands().add(QString::fromLatin1(cmd::NewCall), [&form, newCall] {
        // While the screen is open the command changes nothing.
        if (*newCall)
            return;
        auto* screen = new AddRec(form.context());
        *newCall = screen;
        if (form.hooks().showEscalation)
            screen->showEscalation = [&form] { form.hooks().showEscalation(); };
        wireCallerButton(form, screen, QStringLiteral("ADDREC"));
        // Until the next notice or a minute has passed; the maker's notice
        // then comes back.
        screen->showStatus = [&form](const QString& text) {
            form.statusBar()->showMessage(text, 60000);
        };
        form.addFixedChild(screen);
    });
    form.hooks().openCallScreen = [&form](const QString& mode) { openCallScreen(form, mode); };
}

}  // namespace hv
