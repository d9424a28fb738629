/*
 * Registers the change-password command, which keeps at most one ChgPass window: it activates the
 * open one or makes, frames and shows a new one.
 */
#include "UserCommands.h"
#include "app/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "ChgPass.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"

namespace hv {

void registerUserCommands(MainForm& form) {
    // Shared by all copies of the handler. The QPointer turns null when the closed window is
    // deleted, so the next command builds a fresh one.
    auto window = std::make_shared<QPointer<ChgPass>>();
    form.commands().add(QString::fromLatin1(cmd::ChangePassword), [&form, window] {
        // An open window only comes forward.
        if (*window) {
            form.mdiArea()->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(windowFrame((*window))));
            return;
        }
        auto* screen = new ChgPass(form.context());
        *window = screen;
        QMdiSubWindow* sub = form.addChild(screen);
        // A fixed-size window without minimise and maximise buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setFixedSize(sub->sizeHint());
        sub->show();
    });
}

}  // namespace hv
