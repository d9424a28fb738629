/*
 * Registers the options command; its handler keeps a shared QPointer to the dialog, which turns
 * null once the dialog is destroyed, so the next run opens a new one.
 */
#include "OptionsCommands.h"

#include <QPointer>
#include <memory>

#include "MainForm.h"
#include "base/CommandIds.h"
#include "options/Settings.h"

namespace hv {

void registerOptionsCommands(MainForm& form) {
    auto dialog = std::make_shared<QPointer<Settings>>();
    form.commands().add(QString::fromLatin1(cmd::Options), [&form, dialog] {
        // An open dialog only comes forward.
        if (*dialog) {
            form.bringForward(*dialog);
            return;
        }
        auto* screen = new Settings(form.context());
        *dialog = screen;
        form.addFixedChild(screen);
    });
}

}  // namespace hv
