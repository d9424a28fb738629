/*
 * Loads one logged call into the modify screen, lets the user change it and writes it back. The
 * constructor creates the controls, then opening fills the lists and load copies the call into the
 * fields. Signals from the fields keep the dependent lists, the enabled states and the due time in
 * step. Saving runs the other way: form gathers the fields over a copy of the loaded call, the
 * check may adjust that copy, and saveCall stores it with the attachment changes. stored_ carries
 * the values for choices from one save attempt to the next.
 */
#include "ModRec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "AttachmentPanel.h"
#include "app/AppContext.h"
#include "attachments/AttachmentRules.h"
#include "calls/CallChecks.h"
#include "calls/CallLists.h"
#include "calls/CallStamps.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "lists/ComboListOpener.h"

namespace hv {

using namespace callui;

ModRec::ModRec(AppContext& ctx, ScreenHooks* hooks, QWidget* parent)
    : CallScreen(ctx, hooks, "ModRec", parent) {
    setWindowTitle(QStringLiteral("Modify Helvara Call?"));
    // Must come before the two steps below: the combo box pointers handed to lists_ and used by
    // opening are null until the controls exist.
    buildControls();
    lists_ = std::make_unique<ComboListOpener>(opener::ModRec, cboNatureofCall_,
                                               cboSubNatureofCall_, cboPrimary_, cboSecondary_);
    opening();
}

// Defined here, where ComboListOpener is a complete type; ModRec.h only declares it, and the
// unique_ptr needs the full type to delete it.
ModRec::~ModRec() = default;

void ModRec::fillUsers(QComboBox* list) {
    fillList(list, userList(ctx_.db.calls));
}

void ModRec::opening() {
    guarded(ctx_.errors, "ModRec.Form_Load", [&] {
        ModTab_->setCurrentIndex(0);
        for (QComboBox* c : {cboOpenBy_, cboFollowupBy_, cboClosedBy_})
            fillUsers(c);
        fillList(cboNatureofCall_, natureList(ctx_.db.calls));
        fillList(cboPrimary_, primaryLocationList(ctx_.db.calls));
        // Read before load, because load sets the opened date and time, and their change signals
        // already run showDueTime, which uses levels_.
        levels_ = sla::readServiceLevels(ctx_.db.calls);
        // Not found: the screen keeps its first texts and Save says so.
        if (const auto call = loadCall(ctx_.db.calls, kCallTable, ctx_.selectedCallNumber))
            load(*call);
        // Covers the case where no call was found and load sent no change signals.
        showDueTime();
        attachments_->load(ctx_.db.calls, callNumber_);
    });
}

void ModRec::showDueTime() {
    // Stays empty when no button is checked. The index of the button is the priority code, so a
    // checked Medium gives 1.
    std::optional<int> priority;
    for (int i = 0; i < 3; ++i)
        if (optPriority_[i]->isChecked())
            priority = i;
    txtDueTime_->setText(sla::dueTimeText(levels_, txtOpenDate_->text(), txtOpenTime_->text(),
                                          priority, chkClosed_->isChecked(), ctx_.clock.now()));
}

void ModRec::load(const CallForm& c) {
    // Kept whole so that form can start from it and carry along the values it does not read from
    // the screen.
    loaded_ = c;
    // The stored closer and follow-up user are empty for an open call and one
    // without follow-up.
    stored_ = c.stored;
    lblContactID_->setText(QString::number(c.contactId));
    callNumber_ = c.callNumber;
    txtCaller_->setText(c.caller);
    txtOpenDate_->setText(c.openDate);
    txtOpenTime_->setText(c.openTime);
    chooseQuietly(cboOpenBy_, c.stored.openedBy);
    txtComments_->setPlainText(c.comments);

    chooseQuietly(cboPrimary_, c.stored.primary);
    // The secondary list depends on the primary choice, so it is filled here before the stored
    // secondary location is chosen in it. The nature and sub-nature below follow the same order.
    primaryChosen();
    chooseQuietly(cboSecondary_, c.stored.secondary);

    // A stored 1 checks Medium. An empty value, or one such as 3 that would run past the array,
    // leaves Low checked as buildControls set it.
    if (c.priority && *c.priority >= 0 && *c.priority <= 2)
        optPriority_[*c.priority]->setChecked(true);

    lblEscalationBy_->setText(c.escalatedBy);
    lblEscalatedTo_->setText(c.escalatedTo);
    lblEscalationDate_->setText(c.escalationDateTime);
    lblEscalationType_->setText(c.escalationType);
    txtNotes_->setPlainText(c.notes);
    txtProblem_->setPlainText(c.problem);

    chooseQuietly(cboNatureofCall_, c.stored.nature);
    natureChosen();
    txtSolution_->setPlainText(c.solution);
    chooseQuietly(cboSubNatureofCall_, c.stored.subNature);

    // Checking a box runs its handling (and its stamp); the loaded values follow.
    if (c.closed) {
        // The toggle runs closedClicked, which refills the closer list, so the stored closer can
        // only be chosen afterwards.
        chkClosed_->setChecked(true);
        chooseQuietly(cboClosedBy_, c.stored.closedBy);
        txtClosedDate_->setText(c.closedDate);
    } else {
        // The box starts unchecked, so an open call causes no toggle and closedClicked does not
        // run; the state of the fields is set here instead.
        captions_.setEnabled({cboClosedBy_, txtClosedDate_}, false);
        // The time fields of an open call stay editable unless the setting says that unchecking
        // clears them, the same test closedClicked uses.
        captions_.setEnabled({txtDays_, txtHours_, txtMinutes_},
                             !statsClearedOnUncheck(ctx_.settings[cell::StatsAdd]));
    }
    if (c.followUp) {
        chkFollowup_->setChecked(true);
        txtFollowupDate_->setText(c.followUpDate);
        chooseQuietly(cboFollowupBy_, c.stored.followUpBy);
    } else {
        captions_.setEnabled({cboFollowupBy_, txtFollowupDate_}, false);
    }
    txtMinutes_->setText(c.minutes);
    txtHours_->setText(c.hours);
    txtDays_->setText(c.days);
}

void ModRec::natureChosen() {
    guarded(ctx_.errors, "ModRec.cboNatureofCall_Click", [&] {
        // Reads the choice at the time of the call, so it serves both a click by the user and
        // load, which calls it after setting the nature.
        fillList(cboSubNatureofCall_, subNatureList(ctx_.db.calls, listChoice(cboNatureofCall_)));
    });
}

void ModRec::primaryChosen() {
    guarded(ctx_.errors, "ModRec.cboPrimary_Click", [&] {
        fillList(cboSecondary_, secondaryLocationList(ctx_.db.calls, listChoice(cboPrimary_)));
    });
}

void ModRec::closedClicked(bool checked) {
    guarded(ctx_.errors, "ModRec.chkClosed_Click", [&] {
        if (checked) {
            // Unchecking empties this list, so checking has to fill it again.
            fillUsers(cboClosedBy_);
            captions_.setEnabled(
                {cboClosedBy_, txtClosedDate_, btnCloseStamp_, txtDays_, txtHours_, txtMinutes_},
                true);
            // Puts the current time over whatever the date field held; load relies on being able
            // to write the stored date after this.
            if (stampSetting(ctx_.settings[cell::NewCloseCallCheck]))
                txtClosedDate_->setText(nowText(Stamp::ClosedDate));
            return;
        }
        // Removes the entries as well as the choice, so an open call has no closer to pick.
        cboClosedBy_->clear();
        txtClosedDate_->clear();
        captions_.setEnabled({cboClosedBy_, txtClosedDate_, btnCloseStamp_}, false);
        if (statsClearedOnUncheck(ctx_.settings[cell::StatsAdd]))
            for (QLineEdit* w : {txtDays_, txtHours_, txtMinutes_}) {
                captions_.setEnabled(w, false);
                w->clear();
            }
    });
}

void ModRec::followupClicked(bool checked) {
    guarded(ctx_.errors, "ModRec.chkFollowup_Click", [&] { followUpChecked(checked, captions_); });
}

void ModRec::callerClicked() {
    guarded(ctx_.errors, "ModRec.btnCaller_Click",
            [&] { lookUpCaller(showContactLookup, lblContactID_->text(), txtCaller_->text()); });
}

void ModRec::setContact(const QString& name, qint32 contactId) {
    // Name and number change together: form reads the number back from the label, so setting the
    // name alone would save the call under the former contact.
    txtCaller_->setText(name);
    lblContactID_->setText(QString::number(contactId));
}

void ModRec::listButtonClicked(QPushButton* b) {
    // The error location comes from the button's object name, for example
    // ModRec.btnPrimaryLocation_Click. The temporary text behind qPrintable lives until guarded
    // returns.
    guarded(ctx_.errors, qPrintable(QStringLiteral("ModRec.%1_Click").arg(b->objectName())),
            [&] { openListOf(b, lists_.get()); });
}

CallForm ModRec::form() const {
    // Starts from the loaded call, so escalation values and other fields not set below go through
    // the save as they were loaded.
    CallForm f = loaded_;
    f.callNumber = callNumber_;
    f.contactId = lblContactID_->text().toLongLong();
    f.openDate = txtOpenDate_->text();
    f.openTime = txtOpenTime_->text();
    f.openedBy = listChoice(cboOpenBy_);
    f.caller = txtCaller_->text();
    f.nature = listChoice(cboNatureofCall_);
    f.subNature = listChoice(cboSubNatureofCall_);
    f.primary = listChoice(cboPrimary_);
    f.secondary = listChoice(cboSecondary_);
    f.priority = checkedPriority(optPriority_);
    readWorkFields(this, f);
    // Comes last so that the values for choices are those of stored_, which an earlier save
    // attempt may have replaced, and not those first loaded.
    f.stored = stored_;
    return f;
}

void ModRec::saveClicked() {
    bool close = false;
    guarded(ctx_.errors, "ModRec.btnSave_Click", [&] {
        CallForm f = form();
        const auto failure = checkModifiedCall(f, ctx_.settings[cell::ResolutionStats]);
        // A choice the check saw stays the stored value, even after a failure.
        stored_ = f.stored;
        // Done before the failure test, so the screen shows the time fields as the check left them
        // even when the save is refused.
        showTimeSpent(this, f);
        if (failure) {
            showFailure(*failure);
            return;
        }
        // A false result means there was no record to change; after the message the screen closes,
        // since saving again could not succeed either.
        if (!saveCall(ctx_.db.calls, callNumber_, f, CallWrite::Modify, stamp(),
                      attachments_->changes(), attachments::limitMegabytes(ctx_.store))) {
            // Deleted by another workstation meanwhile, or never loaded.
            showMessage(ctx_.ws, noCurrentRecordMessage());
            close = true;
            return;
        }
        // Stored with the call: saving again must not add them twice.
        attachments_->reload();
        // A failed copy keeps the screen: saving again rewrites the call and
        // tries the copy again.
        if (f.closed &&
            copyToKnowledgeBase(ctx_, f, KbCopy::Modify, callNumber_) == KbCopyResult::Failed)
            return;
        afterWork(ctx_.settings[cell::ModifyCloseCall], QStringLiteral("MODIFY"));
        close = true;
    });
    // close is set as the last step of each path that may leave, so a failed check, a failed copy
    // or an error keeps the screen and its input.
    if (close)
        closeScreen();
}

void ModRec::cancelClicked() {
    bool close = false;
    guarded(ctx_.errors, "ModRec.btnCancel_Click", [&] {
        // The second button is the default, so pressing Enter by habit answers No and keeps the
        // entry.
        close = isYes(ctx_.ws.messageBox(
            QStringLiteral("Are you sure you wish to cancel this entry?"), BoxKind::YesNo,
            QStringLiteral("Cancel Call"), DefaultButton::Second));
    });
    if (close)
        closeScreen();
}

void ModRec::dateFieldLeft(QLineEdit* field) {
    const bool date = field == txtOpenDate_;
    const char* locator = date ? "ModRec.txtOpenDate_LostFocus" : "ModRec.txtOpenTime_LostFocus";
    guarded(ctx_.errors, locator, [&] {
        // An Error is caught here because this screen shows a message box after the report; other
        // exceptions pass on to guarded.
        try {
            checkDateField(field, date ? DateField::OpenDate : DateField::OpenTime);
        } catch (const Error& e) {
            // Reported, and then shown once more as number and description.
            ctx_.errors.report(e);
            ctx_.ws.messageBox(QString::number(e.number()) + QStringLiteral(" - ") + e.message(),
                               BoxKind::Plain);
        }
    });
}

void ModRec::closeEvent(QCloseEvent* event) {
    // The close box closes at once; &Cancel asks before it gets here.
    guarded(ctx_.errors, "ModRec.Form_Unload", [&] { savePosition(); });
    // Stands outside the guarded block, so the window closes even when its position could not be
    // saved.
    event->accept();
}

}  // namespace hv
