/*
 * Lists the current user's internal messages and deletes the listed ones when he presses the Close
 * button. The constructor pauses the main window's mail poll and fills the list; closeEvent()
 * resumes the poll. listed_ holds the ids behind the rows and decides what is deleted, so it has
 * to stay in step with the model and the counter. Closing the window in another way deletes
 * nothing.
 */
#include "IntEsc.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "mail/Mailbox.h"
#include "mail/MailboxModel.h"
#include "widgets/WindowPos.h"

namespace hv {

IntEsc::IntEsc(AppContext& ctx, MailboxLinks links, QWidget* parent)
    : QWidget(parent), ctx_(ctx), links_(std::move(links)) {
    setObjectName(QStringLiteral("IntEsc"));
    setWindowTitle(QStringLiteral("Helvara Internal Escalation"));

    messages_ = new mail::MailboxModel(this);
    mailList_ = new QTreeView;
    mailList_->setObjectName(QStringLiteral("MailList"));
    mailList_->setAccessibleName(QStringLiteral("Messages"));
    mailList_->setRootIsDecorated(false);
    mailList_->setUniformRowHeights(true);
    mailList_->setModel(messages_);
    mailList_->setColumnWidth(0, 150);
    mailList_->setColumnWidth(1, 80);
    mailList_->setColumnWidth(2, 160);
    mailList_->header()->setStretchLastSection(true);
    mailList_->setMinimumSize(620, 220);

    auto* note = new QLabel(
        QStringLiteral("Please Note:  Once you close this screen your messages will be deleted.  "
                       "Please make note of the Call ID."));
    note->setObjectName(QStringLiteral("lblNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);

    lblCounter_ = new QLabel(QStringLiteral("0"));
    lblCounter_->setObjectName(QStringLiteral("lblCounter"));
    // Hidden explicitly, so it stays out of sight when the window is shown and only carries the
    // count.
    lblCounter_->hide();

    btnClose_ = new QPushButton(QStringLiteral("Close"));
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mailList_, 1);
    layout->addWidget(note);
    layout->addWidget(lblCounter_);
    layout->addLayout(buttons);

    connect(btnClose_, &QPushButton::clicked, this, &IntEsc::closeClicked);

    guarded(ctx_.errors, "IntEsc.Form_Load", [&] {
        // Each link may be left empty and is tested first, since calling an empty std::function
        // throws. The poll is paused before the messages are read.
        if (links_.pausePoll)
            links_.pausePoll();
        fill();
    });
}

void IntEsc::fill() {
    messages_->fill(ctx_.db.calls, ctx_.currentUserFullName());
    // The ids are taken from the rows just filled, so a message that arrives later is not deleted
    // unseen.
    listed_ = messages_->mailIds();
    lblCounter_->setText(QString::number(listed_.size()));
}

void IntEsc::closeClicked() {
    guarded(ctx_.errors, "IntEsc.btnClose_Click", [&] {
        // Rows go from the list as their messages go, so a failure leaves
        // exactly the rest listed and in place.
        QList<qint64> left = listed_;
        try {
            mail::deleteMessages(ctx_.db.calls, left);
        } catch (...) {
            // Relies on deleteMessages() taking finished ids off the front of left. If 5 were
            // listed and 3 are left, the first 2 rows go, and the list and counter go on with 3.
            // The rethrow skips hiding the indicator and closing, so the user can press Close
            // again.
            messages_->dropFirst(int(listed_.size() - left.size()));
            listed_ = left;
            lblCounter_->setText(QString::number(listed_.size()));
            throw;
        }
        listed_.clear();
        if (links_.hideIndicator)
            links_.hideIndicator();
        frame()->close();
    });
}

QWidget* IntEsc::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void IntEsc::showEvent(QShowEvent* event) {
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void IntEsc::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "IntEsc.Form_Unload", [&] {
        // A window can get more than one close event; the position is saved and the poll resumed
        // for the first alone. The return leaves only the lambda, so the event is still accepted.
        if (resumed_)
            return;
        resumed_ = true;
        COTWSaveWindowPos(ctx_, objectName(), frame());
        if (links_.resumePoll)
            links_.resumePoll();
    });
    event->accept();
}

}  // namespace hv
