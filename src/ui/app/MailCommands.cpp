#include "MailCommands.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "MainForm.h"
#include "base/CommandIds.h"
#include "data/Schema.h"
#include "mail/Escalate.h"
#include "mail/IntEsc.h"
#include "mail/IntakeWorker.h"
#include "mail/Mailbox.h"

namespace hv {

void registerMailCommands(MainForm& form) {
    auto escalation = std::make_shared<QPointer<Escalate>>();
    form.hooks().showEscalation = [&form, escalation] {
        // One escalation screen at a time; an idle one takes the new request,
        // one whose mail is on its way keeps it for when it is done.
        if (Escalate* open = *escalation) {
            if (open->sending())
                open->queueRequest();
            else
                open->showRequest();
            form.bringForward(open);
            return;
        }
        auto* screen = new Escalate(form.context());
        *escalation = screen;
        form.addFixedChild(screen);
    };

    auto mailbox = std::make_shared<QPointer<IntEsc>>();
    form.hooks().showMailbox = [&form, mailbox] {
        if (IntEsc* open = *mailbox) {
            form.bringForward(open);
            return;
        }
        MailboxLinks links;
        links.pausePoll = [&form] { form.mailCheck()->stop(); };
        links.resumePoll = [&form] { form.mailCheck()->start(); };
        links.hideIndicator = [&form] { form.mailIndicator()->hide(); };
        auto* screen = new IntEsc(form.context(), std::move(links));
        *mailbox = screen;
        form.addFixedChild(screen);
    };
    form.commands().add(QString::fromLatin1(cmd::HelvaraMail),
                        [&form] { form.hooks().showMailbox(); });

    auto poll = std::make_shared<mail::MailPoll>();
    auto polling = std::make_shared<bool>(false);
    const auto run = [&form, poll, polling](bool now) {
        // A tick while the new-mail box of the last one is up waits its turn.
        if (*polling)
            return;
        *polling = true;
        AppContext& ctx = form.context();
        guarded(ctx.errors, "MainForm.MailCheck_Timer", [&] {
            if (now ? poll->check(ctx) : poll->tick(ctx))
                form.mailIndicator()->show();
        });
        *polling = false;
    };
    form.setMailPoll([run] { run(false); });
    // Where the database announces new mail (a server), the check runs at
    // once; the timer stays for the files and as the fallback. A paused poll
    // (the mailbox is open) stays paused.
    form.context().db.calls.onTableChanged(QString::fromLatin1(table::Mail), &form, [&form, run] {
        if (form.mailCheck()->isActive())
            run(true);
    });

    // The help desk's mailbox has a minute timer of its own: off unless the
    // options turn the intake on, and its failures go to the log only. The
    // runs go on a worker thread, stopped when the window unloads.
    auto* intake = new IntakeWorker(form.context(), &form);
    intake->setObjectName(QStringLiteral("MailIntakeWorker"));
    intake->onNewCalls = [&form](int calls) {
        form.statusBar()->showMessage(
            QStringLiteral("%1 new call(s) from the help desk's mailbox.").arg(calls), 60000);
    };
    auto* intakeCheck = new QTimer(&form);
    intakeCheck->setObjectName(QStringLiteral("MailIntakeCheck"));
    intakeCheck->setInterval(60000);
    QObject::connect(intakeCheck, &QTimer::timeout, intake, &IntakeWorker::tick);
    QObject::connect(&form, &MainForm::unloaded, intake, [intake, intakeCheck] {
        intakeCheck->stop();
        intake->stop();
    });
    intakeCheck->start();
}

}  // namespace hv
