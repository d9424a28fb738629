/*
 * Registers the change-password command, keeping its window in a shared QPointer that turns null
 * when the window is destroyed, so that the next command builds a new one.
 */
#include "UserCommands.h"

#include <QPointer>
#include <memory>

#include "MainForm.h"
#include "base/CommandIds.h"
#include "users/ChgPass.h"

namespace hv {

void registerUserCommands(MainForm& form) {
    auto window = std::make_shared<QPointer<ChgPass>>();
    form.commands().add(QString::fromLatin1(cmd::ChangePassword), [&form, window] {
        // An open window only comes forward.
        if (*window) {
            form.bringForward(*window);
            return;
        }
        auto* screen = new ChgPass(form.context());
        *window = screen;
        form.addFixedChild(screen);
    });
}

}  // namespace hv
