/*
 * Hooks the mail screens and the new-mail check into the main form. Each screen is kept to one
 * instance, opened in a fixed-size child window or brought forward if it exists. The periodic
 * check only turns the mail indicator on; the mailbox screen gets links to pause the check and
 * hide the indicator.
 */
#include "MailCommands.h"
#include "app/ChildFrame.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "Escalate.h"
#include "IntEsc.h"
#include "app/CommandIds.h"
#include "app/MainForm.h"
#include "mail/Mailbox.h"

namespace hv {

namespace {

// A fixed-size child window without minimise and maximise buttons.
QMdiSubWindow* showFixed(MainForm& form, QWidget* screen) {
    QMdiSubWindow* sub = form.addChild(screen);
    // Changing the flags of a window hides it, so show has to come after this.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setFixedSize(sub->sizeHint());
    sub->show();
    return sub;
}

void bringForward(MainForm& form, QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(screen)))
        form.mdiArea()->setActiveSubWindow(sub);
}

}  // namespace

void registerMailCommands(MainForm& form) {
    // The lambda shares this pointer between calls. QPointer turns null when the screen is
    // deleted, so the next request builds a new one.
    auto escalation = std::make_shared<QPointer<Escalate>>();
    form.hooks().showEscalation = [&form, escalation] {
        // One escalation screen at a time; an idle one takes the new request.
        if (Escalate* open = *escalation) {
            // A screen in the middle of sending keeps its request and only comes forward.
            if (!open->sending())
                open->showRequest();
            bringForward(form, open);
            return;
        }
        auto* screen = new Escalate(form.context());
        *escalation = screen;
        showFixed(form, screen);
    };

    auto mailbox = std::make_shared<QPointer<IntEsc>>();
    form.hooks().showMailbox = [&form, mailbox] {
        if (IntEsc* open = *mailbox) {
            bringForward(form, open);
            return;
        }
        MailboxLinks links;
        links.pausePoll = [&form] { form.mailCheck()->stop(); };
        links.resumePoll = [&form] { form.mailCheck()->start(); };
        links.hideIndicator = [&form] { form.mailIndicator()->hide(); };
        auto* screen = new IntEsc(form.context(), std::move(links));
        *mailbox = screen;
        showFixed(form, screen);
    };
    // The hook is looked up when the command runs, so one set later is used.
    form.commands().add(QString::fromLatin1(cmd::HelvaraMail),
                        [&form] { form.hooks().showMailbox(); });

    auto poll = std::make_shared<mail::MailPoll>();
    // Shared by all ticks, because a box shown inside one tick lets the timer fire again.
    auto polling = std::make_shared<bool>(false);
    form.setMailPoll([&form, poll, polling] {
        // A tick while the new-mail box of the last one is up waits its turn.
        if (*polling)
            return;
        *polling = true;
        AppContext& ctx = form.context();
        guarded(ctx.errors, "MainForm.MailCheck_Timer", [&] {
            if (poll->tick(ctx))
                form.mailIndicator()->show();
        });
        *polling = false;
    });
}

}  // namespace hv
