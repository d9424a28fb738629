/*
 * Registers the Options command, which opens the Settings dialog as a fixed-size child window or
 * activates the one already open.
 */
#include "OptionsCommands.h"
#include "app/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "Settings.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"

namespace hv {

void registerOptionsCommands(MainForm& form) {
    // Lives as long as the command. The dialog deletes itself on closing, which sets this pointer
    // to null, and the next command then builds a fresh dialog with newly loaded values.
    auto dialog = std::make_shared<QPointer<Settings>>();
    form.commands().add(QString::fromLatin1(cmd::Options), [&form, dialog] {
        // An open dialog only comes forward.
        if (*dialog) {
            form.mdiArea()->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(windowFrame((*dialog))));
            return;
        }
        auto* screen = new Settings(form.context());
        *dialog = screen;
        QMdiSubWindow* sub = form.addChild(screen);
        // A fixed-size window without minimise and maximise buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Taken after the flags are set, so the hint is asked of the final frame.
        sub->setFixedSize(sub->sizeHint());
        sub->show();
    });
}

}  // namespace hv
