#include "CallCommands.h"
#include "app/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "AddRec.h"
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
    if (mode == QLatin1String("MODIFY"))
        screen = new ModRec(ctx, hooks);
    else if (mode == QLatin1String("UPDATE"))
        screen = new UpdtRec(ctx, hooks);
    else if (mode == QLatin1String("VIEW"))
        screen = new ViewRec(ctx, hooks);
    else if (mode == QLatin1String("DELETE"))
        screen = new DelRec(ctx, hooks);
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
        form.addFixedChild(screen);
    });
    form.hooks().openCallScreen = [&form](const QString& mode) { openCallScreen(form, mode); };
}

}  // namespace hv
