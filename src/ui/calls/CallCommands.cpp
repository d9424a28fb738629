#include "CallCommands.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "AddRec.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"

namespace hv {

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
        QMdiSubWindow* sub = form.addChild(screen);
        // A fixed-size window without minimise and maximise buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setFixedSize(sub->sizeHint());
        sub->show();
    });
}

}  // namespace hv
