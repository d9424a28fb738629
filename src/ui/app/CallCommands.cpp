#include "CallCommands.h"
#include "widgets/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <memory>
#include <optional>

#include "MainForm.h"
#include "app/AppContext.h"
#include "base/CommandIds.h"
#include "calls/AddRec.h"
#include "calls/CallDisplay.h"
#include "calls/DelRec.h"
#include "calls/ModRec.h"
#include "calls/UpdtRec.h"
#include "calls/ViewRec.h"

namespace hv {

namespace {

// The call screens opened for the selected call. The hook and the lists name
// them by word; the words stop here.
enum class CallMode { Modify, Update, View, Delete };

struct CallModeWord {
    CallMode mode;
    const char* word;
};

constexpr CallModeWord callModeWords[] = {
    {CallMode::Modify, "MODIFY"},
    {CallMode::Update, "UPDATE"},
    {CallMode::View, "VIEW"},
    {CallMode::Delete, "DELETE"},
};

std::optional<CallMode> callModeOf(const QString& word) {
    for (const CallModeWord& known : callModeWords)
        if (word == QLatin1String(known.word))
            return known.mode;
    return std::nullopt;
}

QString wordOf(CallMode mode) {
    for (const CallModeWord& known : callModeWords)
        if (known.mode == mode)
            return QString::fromLatin1(known.word);
    return {};
}

// What a call screen shows: its form, the call and, for the view screen, the table.
QString shownCall(CallMode mode, const AppContext& ctx) {
    return wordOf(mode) + QLatin1Char(' ') + QString::number(ctx.selectedCallNumber) +
           (mode == CallMode::View && ctx.viewSource == ViewSource::KnowledgeBase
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

QWidget* makeCallScreen(MainForm& form, CallMode mode) {
    AppContext& ctx = form.context();
    ScreenHooks* hooks = &form.hooks();
    switch (mode) {
        case CallMode::Modify: {
            auto* modify = new ModRec(ctx, hooks);
            wireCallerButton(form, modify, QStringLiteral("MODREC"));
            return modify;
        }
        case CallMode::Update: {
            auto* update = new UpdtRec(ctx, hooks);
            wireCallerCaption(form, update->display());
            return update;
        }
        case CallMode::View: {
            auto* view = new ViewRec(ctx, hooks);
            wireCallerCaption(form, view->display());
            return view;
        }
        case CallMode::Delete: {
            auto* remove = new DelRec(ctx, hooks);
            wireCallerCaption(form, remove->display());
            return remove;
        }
    }
    return nullptr;
}

void openCallScreen(MainForm& form, const QString& word) {
    const std::optional<CallMode> mode = callModeOf(word);
    if (!mode)
        return;
    const QString shown = shownCall(*mode, form.context());
    // The same call already open in the same screen comes forward, with its
    // entries; another call opens a screen of its own.
    for (QMdiSubWindow* sub : form.mdiArea()->subWindowList())
        if (QWidget* open = screenOf(sub);
            open && open->isVisible() && open->property("shownCall").toString() == shown) {
            form.mdiArea()->setActiveSubWindow(sub);
            return;
        }
    QWidget* screen = makeCallScreen(form, *mode);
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
