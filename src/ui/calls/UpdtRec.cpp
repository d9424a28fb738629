/*
 * Lets the user add work, time spent, closing and follow-up data to a call whose basic facts are
 * only displayed. opening loads the call into loaded_ and the fields; form later lays the edited
 * fields over a copy of it for saving. Save and Escalate both write that copy, Escalate only after
 * its own series of checks and then handing the call over through ctx_.escalation. leaveQuietly_
 * links the buttons to closeEvent, which asks for confirmation unless the flag is set.
 */
#include "UpdtRec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AttachmentPanel.h"
#include "CallDisplay.h"
#include "app/AppContext.h"
#include "attachments/AttachmentRules.h"
#include "calls/CallChecks.h"
#include "calls/CallLists.h"
#include "calls/CallStamps.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "calls/TimeSpent.h"
#include "widgets/ScreenHooks.h"

namespace hv {

using namespace callui;

UpdtRec::UpdtRec(AppContext& ctx, ScreenHooks* hooks, QWidget* parent)
    : CallScreen(ctx, hooks, "UpdtRec", parent) {
    setWindowTitle(QStringLiteral("Update Helvara Call"));
    buildControls();
    opening();
}

void UpdtRec::opening() {
    guarded(ctx_.errors, "UpdtRec.Form_Load", [&] {
        // Until Save or Escalate is clicked, closing the window asks first.
        leaveQuietly_ = false;
        // Read once for both lists. They must be filled before load, which chooses the stored
        // users in them; closedClicked on this screen neither fills nor empties the closer list.
        const QStringList users = userList(ctx_.db.calls);
        fillList(cboFollowupBy_, users);
        fillList(cboClosedBy_, users);
        // Not found: the screen keeps its first texts and Save writes nothing.
        load(loadCall(ctx_.db.calls, kCallTable, ctx_.selectedCallNumber).value_or(CallForm{}));
        // Uses the number in loaded_, which load has just set; for a call that was not found it is
        // that of an empty CallForm.
        attachments_->load(ctx_.db.calls, loaded_.callNumber);
    });
}

void UpdtRec::load(const CallForm& c) {
    loaded_ = c;
    // An empty form has no number above 0, so the display keeps its first texts.
    if (c.callNumber > 0)
        display_->show(c, true, true, true);
    // Checking a box runs its handling (and its stamp); the loaded values follow.
    if (c.closed) {
        chkClosed_->setChecked(true);
        chooseQuietly(cboClosedBy_, c.stored.closedBy);
        txtClosedDate_->setText(c.closedDate);
        captions_.setEnabled({txtDays_, txtHours_, txtMinutes_}, true);
    } else if (statsClearedOnUncheck(ctx_.settings[cell::StatsAdd])) {
        // Reached for an open call only. When the setting does not clear the times, they are left
        // as buildControls set them.
        captions_.setEnabled({txtDays_, txtHours_, txtMinutes_}, false);
    }
    if (c.followUp) {
        // Runs followupClicked, which enables the fields and may put in the current time; the
        // stored date must therefore be written after it.
        chkFollowup_->setChecked(true);
        txtFollowupDate_->setText(c.followUpDate);
        chooseQuietly(cboFollowupBy_, c.stored.followUpBy);
    }
    txtNotes_->setPlainText(c.notes);
    txtProblem_->setPlainText(c.problem);
    txtSolution_->setPlainText(c.solution);
    txtComments_->setPlainText(c.comments);
    txtMinutes_->setText(c.minutes);
    txtHours_->setText(c.hours);
    txtDays_->setText(c.days);
}

void UpdtRec::closedClicked(bool checked) {
    guarded(ctx_.errors, "UpdtRec.chkClosed_Click", [&] {
        // Unchecking keeps the closer and date; they are only disabled.
        captions_.setEnabled({cboClosedBy_, txtClosedDate_, btnCloseStamp_}, checked);
        if (checked) {
            // Enabled here but not disabled with the closer fields above, because whether
            // unchecking locks the times depends on the setting.
            captions_.setEnabled({txtDays_, txtHours_, txtMinutes_}, true);
            if (stampSetting(ctx_.settings[cell::NewCloseCallCheck]))
                txtClosedDate_->setText(nowText(Stamp::ClosedDate));
        } else if (statsClearedOnUncheck(ctx_.settings[cell::StatsAdd])) {
            // Disables and empties the time fields together, so hidden leftovers of a closed call
            // do not reach form.
            for (QLineEdit* w : {txtDays_, txtHours_, txtMinutes_}) {
                captions_.setEnabled(w, false);
                w->clear();
            }
        }
    });
}

void UpdtRec::followupClicked(bool checked) {
    guarded(ctx_.errors, "UpdtRec.chkFollowup_Click", [&] {
        // Unchecking only disables the fields; the user and date stay and are there again when the
        // box is checked once more.
        captions_.setEnabled({cboFollowupBy_, txtFollowupDate_, btnFollowStamp_}, checked);
        if (checked && stampSetting(ctx_.settings[cell::NewFollowupCallCheck]))
            txtFollowupDate_->setText(nowText(Stamp::FollowupDate));
    });
}

CallForm UpdtRec::form() const {
    // The facts are the loaded values; the labels only show them.
    CallForm f = loaded_;
    // Number, contact and priority are taken from the displayed texts and replace the loaded
    // values. The priority is shown as a name, so it is turned back into its code.
    f.callNumber = display_->callId()->text().toLongLong();
    f.contactId = display_->contactId()->text().toLongLong();
    f.priority = priorityCodeOfName(display_->priority()->text());
    readWorkFields(this, f);
    return f;
}

void UpdtRec::saveClicked() {
    bool close = false;
    guarded(ctx_.errors, "UpdtRec.btnSave_Click", [&] {
        // Lets closeScreen at the end pass closeEvent without the question about cancelling.
        leaveQuietly_ = true;
        CallForm f = form();
        const auto failure = checkUpdatedCall(f, ctx_.settings[cell::ResolutionStats]);
        // Shows the times as the check left them, before a possible failure message, so the user
        // sees the values the message is about.
        showTimeSpent(this, f);
        if (failure) {
            showFailure(*failure);
            return;
        }
        // A call deleted meanwhile: nothing is written, and the screen goes on.
        const bool found =
            saveCall(ctx_.db.calls, f.callNumber, f, CallWrite::UpdateSave, stamp(),
                     attachments_->changes(), attachments::limitMegabytes(ctx_.store));
        // Stored with the call: saving again must not add them twice.
        if (found)
            attachments_->reload();
        // A failed copy keeps the screen: saving again rewrites the call and
        // tries the copy again.
        if (found && f.closed &&
            copyToKnowledgeBase(ctx_, f, KbCopy::Update, f.callNumber) == KbCopyResult::Failed)
            return;
        afterWork(ctx_.settings[cell::UpdateCloseCall], QStringLiteral("UPDATE"));
        close = true;
    });
    if (close)
        closeScreen();
}

// Saves the call and then opens the escalation. The checks run in a fixed order: closing and
// follow-up state, numbers in the time fields, the user's consent, and last the problem text. Each
// of them returns with close still false, so the screen stays and nothing has been written.
void UpdtRec::escalateClicked() {
    bool close = false;
    guarded(ctx_.errors, "UpdtRec.btnEscalate_Click", [&] {
        leaveQuietly_ = true;
        if (escalationRefused(chkClosed_->isChecked(), chkFollowup_->isChecked()))
            return;
        CallForm f = form();
        // Gives a failure when a time field is not a number; this has to be settled before
        // carryTimeSpent calculates with the values.
        const auto notNumber = prepareTimeSpent(f);
        showTimeSpent(this, f);
        if (notNumber) {
            showFailure(*notNumber);
            return;
        }
        if (!saveBeforeEscalation())
            return;
        if (f.problem.isEmpty()) {
            showFailure(problemMessage());
            return;
        }
        carryTimeSpent(f, ctx_.settings[cell::ResolutionStats]);
        // Shown a second time because carryTimeSpent may have changed the values since the first.
        showTimeSpent(this, f);
        saveCall(ctx_.db.calls, f.callNumber, f, CallWrite::UpdateBeforeEscalation, stamp(),
                 attachments_->changes(), attachments::limitMegabytes(ctx_.store));
        // Filled before showEscalation runs, so the values are in place when the escalation
        // starts. Problem and notes come from the form as saved, the other three from the display.
        ctx_.escalation = {display_->callId()->text(), display_->caller()->text(), f.problem,
                           f.notes, display_->dateTime()->text()};
        // hooks_ may be null; an empty function is passed then, and also when the hook itself was
        // not set.
        showEscalation(hooks_ ? hooks_->showEscalation : std::function<void()>());
        close = true;
    });
    if (close)
        closeScreen();
}

void UpdtRec::cancelClicked() {
    // An earlier Save or Escalate that did not finish leaves the flag true; resetting it makes
    // closeEvent ask again.
    leaveQuietly_ = false;
    closeScreen();
}

void UpdtRec::dateFieldLeft(QLineEdit* field) {
    // Any field other than the closed date is treated as the follow-up date, so a third watched
    // field would need its own case here.
    const bool closed = field == txtClosedDate_;
    guarded(ctx_.errors,
            closed ? "UpdtRec.txtClosedDate_LostFocus" : "UpdtRec.txtFollowupDate_LostFocus", [&] {
                checkDateField(field,
                               closed ? DateField::ClosedDate : DateField::FollowupDateUpdtRec);
            });
}

void UpdtRec::closeEvent(QCloseEvent* event) {
    bool close = false;
    guarded(ctx_.errors, "UpdtRec.Form_QueryUnload", [&] {
        // The position is stored before the question, so it is kept even when the user answers No.
        savePosition();
        // With the flag set, the right side is not evaluated and no box appears. An error before
        // this point leaves close false, and the window stays open.
        close = leaveQuietly_ ||
                isYes(ctx_.ws.messageBox(
                    QStringLiteral("Are you sure you wish to cancel this entry?"), BoxKind::YesNo,
                    QStringLiteral("Cancel Call"), DefaultButton::Second));
    });
    // No keeps the screen, and with it whatever closes the main window.
    if (close)
        event->accept();
    else
        event->ignore();
}

}  // namespace hv
