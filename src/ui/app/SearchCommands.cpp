/*
 * Connects the call search and the call-list options to the main window's commands. The four call
 * commands go through the showSearch hook with a mode word, while each list command passes its own
 * list to one shared options window. Both windows are held by shared QPointers, so a closed and
 * destroyed window is built again at the next command. Their results callback looks up the
 * showResults hook when it is run, so the order of registration does not matter.
 */
#include "SearchCommands.h"

#include <QPointer>
#include <memory>

#include "MainForm.h"
#include "app/AppContext.h"
#include "base/CommandIds.h"
#include "search/OpenOpt.h"
#include "search/Search.h"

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

}  // namespace

void registerSearchCommands(MainForm& form) {
    auto search = std::make_shared<QPointer<Search>>();
    form.hooks().showSearch = [&form, search](const QString& mode) {
        // The mode goes into the context at each call, also when the search is already open:
        // ViewCall leads to "VIEW" here and in the caption.
        form.context().callFormMode = mode;
        if (!*search) {
            auto* screen = new Search(form.context());
            screen->showResults = resultsOf(form);
            screen->setMode(mode);
            *search = screen;
            form.addFixedChild(screen);
        }
        // An open search keeps its entries; only the caption follows the mode.
        (*search)->setMode(mode);
        form.bringForward(*search);
    };
    const std::pair<const char*, const char*> modes[] = {{cmd::ModifyCall, "MODIFY"},
                                                         {cmd::UpdateCall, "UPDATE"},
                                                         {cmd::ViewCall, "VIEW"},
                                                         {cmd::DeleteCall, "DELETE"}};
    for (const auto& [id, mode] : modes) {
        const QString word = QString::fromLatin1(mode);
        // The word is captured by value because the lambda outlives this loop.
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
                form.addFixedChild(screen);
            }
            (*options)->setList(list);
            form.bringForward(*options);
        });
    }
}

}  // namespace hv
