/*
 * Lets the user pass one call to a colleague, either through the internal mailbox or by Internet
 * mail, and keeps further requests in a queue. A request is copied from the context into request_
 * and the labels; sendClicked() combines it with the user's choices and has planSend() refuse it,
 * store it internally or supply a mail. An internal escalation finishes at once, while a mail
 * finishes later in mailFinished(), which records it from pending_. Both successes end in sent(),
 * which brings up the next waiting request or closes the window. closing_ keeps late results from
 * opening messages during a close.
 */
#include "Escalate.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "mail/EscalationMessage.h"
#include "users/UsersTable.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

// Hands back its argument so that a widget can be created, named and assigned in one expression.
// The names are also used at run time: sendClicked() looks up the control to focus by object name.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* shown(const char* name) {
    auto* l = named(new QLabel(QStringLiteral("---")), name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// With no entry chosen (index -1) the result is an empty string, which is how planSend() gets to
// see a missing choice.
QString choice(const QComboBox* c) {
    return c->currentIndex() < 0 ? QString() : c->currentText();
}

}  // namespace

Escalate::Escalate(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Escalate"));
    setWindowTitle(QStringLiteral("Call Escalation"));
    buildControls();
    guarded(ctx_.errors, "Escalate.Form_Load", [&] {
        cboTypes_->addItems({mail::InternetMail, mail::InternalEscalation});
        // A combo box selects its first entry when it is filled from empty. Resetting to -1 makes
        // the user choose, so that nothing goes to the first colleague by default.
        cboTypes_->setCurrentIndex(-1);
        for (const Record& r : users::all(ctx_.db.calls))
            cboUsers_->addItem(r.text(users::col::FullName));
        cboUsers_->setCurrentIndex(-1);
        progressBar1_->setValue(0);
        showRequest();
    });
}

Escalate::~Escalate() = default;

void Escalate::buildControls() {
    auto* request = named(new QGroupBox, "SSFrame1");
    auto* grid = new QGridLayout(request);
    lblCallID_ = shown("lblCallID");
    lblDate_ = shown("lblDate");
    lblCaller_ = shown("lblCaller");
    lblProblem_ = shown("lblProblem");
    lblProblem_->setWordWrap(true);
    lblProblem_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long problem scrolls, so the window keeps its size on a small screen.
    auto* problem = new QScrollArea;
    problem->setWidget(lblProblem_);
    // The label takes the width of the scroll area, so its text wraps there and only the height
    // can overflow. That is why the horizontal bar can be switched off.
    problem->setWidgetResizable(true);
    problem->setFrameShape(QFrame::NoFrame);
    problem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problem->setFixedHeight(80);
    problem->setMinimumWidth(340);
    grid->addWidget(new QLabel(QStringLiteral("Call Number:")), 0, 0);
    grid->addWidget(lblCallID_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Call Date:")), 1, 0);
    grid->addWidget(lblDate_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Caller:")), 2, 0);
    grid->addWidget(lblCaller_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Call Problem:")), 3, 0, Qt::AlignTop);
    grid->addWidget(problem, 3, 1);
    grid->setColumnStretch(1, 1);

    cboUsers_ = named(new QComboBox, "cboUsers");
    cboTypes_ = named(new QComboBox, "cboTypes");
    txtNotes_ = named(new QPlainTextEdit, "txtNotes");
    txtNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to Send instead of putting a tab character into the notes.
    txtNotes_->setTabChangesFocus(true);
    txtNotes_->setFixedHeight(110);
    txtNotes_->installEventFilter(this);
    cmdSend_ = named(new QPushButton(QStringLiteral("&Send")), "cmdSend");
    cmdCancel_ = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    // Escalations asked for while a mail was on its way. Its line is kept
    // free, as the window has a fixed size.
    lblWaiting_ = named(new QLabel, "lblWaiting");
    lblWaiting_->setMinimumHeight(lblWaiting_->fontMetrics().height());
    progressBar1_ = named(new QProgressBar, "ProgressBar1");
    progressBar1_->setTextVisible(false);
    progressBar1_->setAccessibleName(QStringLiteral("Sending progress"));
    mMail1_ = new mail::MailSender(this);
    mMail1_->setObjectName(QStringLiteral("mMail1"));

    auto* choices = new QGridLayout;
    auto* usersCaption = new QLabel(QStringLiteral("Escalate To:"));
    usersCaption->setBuddy(cboUsers_);
    auto* typesCaption = new QLabel(QStringLiteral("Escalation Type:"));
    typesCaption->setBuddy(cboTypes_);
    choices->addWidget(usersCaption, 0, 0);
    choices->addWidget(cboUsers_, 0, 1);
    choices->addWidget(typesCaption, 1, 0);
    choices->addWidget(cboTypes_, 1, 1);
    choices->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSend_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(request);
    layout->addLayout(choices);
    layout->addWidget(new QLabel(QStringLiteral("Escalation Notes")));
    layout->addWidget(txtNotes_, 1);
    layout->addWidget(lblWaiting_);
    layout->addLayout(buttons);
    layout->addWidget(progressBar1_);
    setMinimumWidth(460);

    setTabOrder(cboUsers_, cboTypes_);
    setTabOrder(cboTypes_, txtNotes_);
    setTabOrder(txtNotes_, cmdSend_);
    setTabOrder(cmdSend_, cmdCancel_);

    connect(cmdSend_, &QPushButton::clicked, this, &Escalate::sendClicked);
    // What Cancel does depends on the state. During a mail it closes the window, and closeEvent()
    // calls the mail back; when idle it moves on to the next waiting request, or closes if there
    // is none. sending() is tested first so that a waiting request never replaces the one whose
    // mail is still out.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        guarded(ctx_.errors, "Escalate.cmdCancel_Click", [&] {
            // The escalation in hand is dropped; a waiting one comes up.
            if (!sending() && takeWaiting())
                return;
            frame()->close();
        });
    });
    connect(mMail1_, &mail::MailSender::progress, this, &Escalate::mailProgress);
    connect(mMail1_, &mail::MailSender::finished, this, &Escalate::mailFinished);
}

void Escalate::showRequest() {
    show(ctx_.escalation);
}

// Only fills the fields; it hides QWidget::show() inside this class and does not make the window
// visible. The request is kept as a copy, so a later change of ctx_.escalation does not alter the
// escalation in hand.
void Escalate::show(const EscalationRequest& request) {
    request_ = request;
    txtNotes_->setPlainText(request_.notes);
    lblCallID_->setText(request_.callNumber);
    lblCaller_->setText(request_.caller);
    lblProblem_->setText(request_.problem);
    lblDate_->setText(request_.callDate);
}

// Appends a copy of the context's request, so several can wait, and takeWaiting() serves them in
// the order they came.
void Escalate::queueRequest() {
    waiting_.append(ctx_.escalation);
    showWaiting();
}

bool Escalate::takeWaiting() {
    if (waiting_.isEmpty())
        return false;
    show(waiting_.takeFirst());
    // A new escalation: nothing chosen yet, as on a fresh screen.
    cboUsers_->setCurrentIndex(-1);
    cboTypes_->setCurrentIndex(-1);
    progressBar1_->setValue(0);
    showWaiting();
    return true;
}

// With three waiting and call 12 first, the line reads "Waiting to be escalated next: call 12 and
// 2 more". With one there is no suffix, and with none the line is cleared.
void Escalate::showWaiting() {
    QString text;
    if (!waiting_.isEmpty())
        text = QStringLiteral("Waiting to be escalated next: call ") + waiting_[0].callNumber;
    if (waiting_.size() > 1)
        text += QStringLiteral(" and %1 more").arg(waiting_.size() - 1);
    lblWaiting_->setText(text);
}

bool Escalate::sending() const {
    return mMail1_->busy();
}

void Escalate::sendClicked() {
    guarded(ctx_.errors, "Escalate.cmdSend_Click", [&] {
        if (sending())
            return;
        const QString type = choice(cboTypes_);
        const QString colleague = choice(cboUsers_);
        const QString notes = txtNotes_->toPlainText();
        const mail::SendPlan plan = mail::planSend(ctx_, request_, type, colleague, notes);
        if (plan.refusal) {
            showMessage(ctx_.ws, *plan.refusal);
            // The refusal names the control to correct; if no child has that name, the focus stays
            // where it is.
            if (QWidget* w = findChild<QWidget*>(plan.refusal->focus))
                w->setFocus();
            return;
        }
        const mail::Escalation e = mail::escalationOf(ctx_, request_, type, colleague, notes);
        if (plan.internal) {
            // An Error is reported here with its own number and message, and the screen keeps its
            // contents so that the user can try again. Other exceptions pass on to guarded().
            try {
                mail::escalateInternally(ctx_.db.calls, e);
            } catch (const Error& failure) {
                mail::reportSendFailure(ctx_, failure.number(), failure.message(), 0);
                return;
            }
            sent(type);
            return;
        }
        // Set before the mail starts, because mailFinished() records this copy in the call row and
        // takes the type for the closing message from it.
        pending_ = e;
        setSending(true);
        mMail1_->start(plan.mail);
    });
}

// A report with done at 0 sets up the bar, later ones move it. QProgressBar counts in int, so both
// values are capped: a total of 5,000,000,000 gives a maximum of 2,147,483,647, and the bar stays
// full once done has passed that.
void Escalate::mailProgress(qint64 done, qint64 total) {
    guarded(ctx_.errors, "Escalate.mMail1_Progress", [&] {
        if (done == 0) {
            progressBar1_->setRange(0, int(std::min<qint64>(total, INT_MAX)));
            progressBar1_->setValue(0);
        } else {
            progressBar1_->setValue(int(std::min<qint64>(done, progressBar1_->maximum())));
        }
    });
}

void Escalate::mailFinished(const mail::SmtpResult& result) {
    // Comes before every return and message box, so the busy state ends and the controls work
    // again whether the mail went out, failed or was cancelled.
    setSending(false);
    if (result.cancelled)
        return;
    if (!result.ok) {
        // A closing screen says nothing; the user has gone.
        if (closing_)
            return;
        if (result.number == mail::kSendFailure)
            showMessage(ctx_.ws, mail::sendFailureMessage());
        else
            mail::reportSendFailure(ctx_, result.number, result.description, result.step);
        return;
    }
    // The mail is out: the call row records it, even when the screen closes now.
    try {
        mail::recordEscalation(ctx_.db.calls, pending_);
    } catch (const Error& failure) {
        // The mail has gone but the call row could not be written. Returning here skips sent(), so
        // no success is announced and the request stays on the screen.
        mail::reportSendFailure(ctx_, failure.number(), failure.message(), 13);
        return;
    }
    sent(pending_.type);
}

void Escalate::setSending(bool on) {
    // Send's enabled state doubles as the record of whether a mail is out. Asking for the state
    // already in force returns early, so setBusy(true) and setBusy(false) stay paired. Cancel is
    // not in the list below, as it must still work during a mail.
    if (on == !cmdSend_->isEnabled())
        return;
    ctx_.ws.setBusy(on);
    for (QWidget* w : {static_cast<QWidget*>(cmdSend_), static_cast<QWidget*>(cboUsers_),
                       static_cast<QWidget*>(cboTypes_), static_cast<QWidget*>(txtNotes_)})
        w->setEnabled(!on);
}

void Escalate::sent(const QString& type) {
    if (closing_)
        return;
    ctx_.ws.messageBox(mail::sentMessage(type), BoxKind::QuestionIcon,
                       QStringLiteral("Call Escalation"));
    // Looked up after the message box has closed, so a request queued while it was open is still
    // picked up.
    if (takeWaiting())
        return;
    frame()->close();
}

// In an MDI area the sub window is what gets closed, moved and saved; otherwise this widget is its
// own frame.
QWidget* Escalate::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

bool Escalate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNotes_ && event->type() == QEvent::FocusIn) {
        // After a mouse click has placed the caret, so the selection stays.
        QPointer<QPlainTextEdit> notes(txtNotes_);
        // The timer has this screen as its context, so it does not fire once the screen is gone.
        // The event itself is passed on unchanged.
        QTimer::singleShot(0, this, [this, notes] {
            guarded(ctx_.errors, "Escalate.txtNotes_GotFocus", [&] {
                if (notes)
                    notes->selectAll();
            });
        });
    }
    return QWidget::eventFilter(watched, event);
}

void Escalate::showEvent(QShowEvent* event) {
    // The saved position is applied at the first show only; later shows, such as after minimising,
    // keep the place the user chose.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void Escalate::closeEvent(QCloseEvent* event) {
    // Asked before anything is torn down, so staying leaves a running mail and the queue
    // untouched. Any answer but Yes keeps the window open.
    if (!waiting_.isEmpty() && !closing_) {
        bool stay = false;
        guarded(ctx_.errors, "Escalate.Form_QueryUnload", [&] {
            QStringList calls;
            for (const EscalationRequest& r : waiting_)
                calls.append(r.callNumber);
            stay = ctx_.ws.messageBox(
                       QStringLiteral("These calls are still waiting to be escalated: %1. Close "
                                      "the escalation screen without escalating them?")
                           .arg(calls.join(QStringLiteral(", "))),
                       BoxKind::YesNo, QStringLiteral("Call Escalation")) != Answer::Yes;
        });
        if (stay) {
            event->ignore();
            return;
        }
    }
    guarded(ctx_.errors, "Escalate.Form_Unload", [&] {
        // Must be set before cancelAndWait(): a result reported from here on finds it true, so
        // mailFinished() shows no send failure and sent() neither shows its message nor closes the
        // frame again.
        closing_ = true;
        // A mail on its way is called back; one that already went is recorded.
        mMail1_->cancelAndWait();
        COTWSaveWindowPos(ctx_, objectName(), frame());
    });
    event->accept();
}

}  // namespace hv
