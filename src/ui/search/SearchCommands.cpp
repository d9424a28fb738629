#include "SearchCommands.h"
#include "app/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "OpenOpt.h"
#include "Search.h"
#include "app/AppContext.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"

namespace hv {

namespace {

// The results list through the main window's hook, read when it is needed:
// the results screen registers it on its own.
std::function<void()> resultsOf(MainForm& form) {
    return [&form] {
        if (form.hooks().showResults)
            form.hooks().showResults();
        else
            form.context().ws.messageBox(QStringLiteral("The results list is not available yet."),
                                         BoxKind::Information);
    };
}

// A fixed-size child window without minimise and maximise buttons.
QMdiSubWindow* addFixedChild(MainForm& form, QWidget* screen) {
    QMdiSubWindow* sub = form.addChild(screen);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setFixedSize(sub->sizeHint());
    sub->show();
    return sub;
}

void bringForward(MainForm& form, QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(screen))) {
        sub->showNormal();
        form.mdiArea()->setActiveSubWindow(sub);
    }
}

}  // namespace

void registerSearchCommands(MainForm& form) {
    auto search = std::make_shared<QPointer<Search>>();
    form.hooks().showSearch = [&form, search](const QString& mode) {
        form.context().callFormMode = mode;
        if (!*search) {
            auto* screen = new Search(form.context());
            screen->showResults = resultsOf(form);
            screen->setMode(mode);
            *search = screen;
            addFixedChild(form, screen);
        }
        // An open search keeps its entries; only the caption follows the mode.
        (*search)->setMode(mode);
        bringForward(form, *search);
    };
    const std::pair<const char*, const char*> modes[] = {{cmd::ModifyCall, "MODIFY"},
                                                         {cmd::UpdateCall, "UPDATE"},
                                                         {cmd::ViewCall, "VIEW"},
                                                         {cmd::DeleteCall, "DELETE"}};
    for (const auto& [id, mode] : modes) {
        const QString word = QString::fromLatin1(mode);
        form.commands().add(QString::fromLatin1(id),
                            [&form, word] { form.hooks().showSearch(word); });
    }

    auto options = std::make_shared<QPointer<OpenOpt>>();
    for (const CallListText& t : kCallLists) {
        const CallList list = t.list;
        form.commands().add(QString::fromLatin1(t.command), [&form, options, list] {
            if (!*options) {
                auto* screen = new OpenOpt(form.context());
                screen->showResults = resultsOf(form);
                screen->setList(list);
                *options = screen;
                addFixedChild(form, screen);
            }
            (*options)->setList(list);
            bringForward(form, *options);
        });
    }
}

}  // namespace hv
