/*
 * Runs the entry screen for a new call, from filling the lists to storing the record. The controls
 * are gathered into a CallForm by form(), checked and completed by checkScreenData(), and written
 * by saveHelvaraRecord(), which keeps the number it gets in callNumber_. Saving and escalating
 * both take that path in that order and stop at the first step that fails. leaveQuietly_ links
 * them to closeEvent(), which asks before dropping an entry unless the flag is set.
 */
#include "AddRec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CallControls.h"
#include "app/AppContext.h"
#include "base/DateText.h"
#include "calls/CallChecks.h"
#include "calls/CallForm.h"
#include "calls/CallLists.h"
#include "calls/CallStamps.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"

namespace hv {

// The controls must exist before opening() runs, since it fills the lists and may write the
// opening stamp.
AddRec::AddRec(AppContext& ctx, QWidget* parent) : CallScreen(ctx, nullptr, "AddRec", parent) {
    setWindowTitle(QStringLiteral("New Helvara Call"));
    buildControls();
    opening();
}

using namespace callui;

namespace {

const QString& settingText(const AppContext& ctx, int cellNo) {
    return ctx.settings[cellNo];
}

}  // namespace

void AddRec::opening() {
    guarded(ctx_.errors, "AddRec.Form_Load", [&] {
        leaveQuietly_ = false;
        // The levels are read once per screen; showDueTime() reuses them for each calculation.
        levels_ = sla::readServiceLevels(ctx_.db.calls);
        fillStartLists();
        if (stampSetting(settingText(ctx_, cell::NewOpenAutoDateTime)))
            stampOpened();
        // Unless the setting keeps them enabled, the time-spent fields start disabled, and
        // closedClicked() enables them when the call is marked closed.
        if (!statsAlwaysEnabled(settingText(ctx_, cell::StatsAdd)))
            for (QWidget* w : {txtDays_, txtHours_, txtMinutes_})
                setEnabledWithCaption(w, false);
    });
}

// Works from the texts on the screen, not from a stored record, so the result follows the opening
// date and time, the priority and the closed box as they stand at this moment.
void AddRec::showDueTime() {
    txtDueTime_->setText(sla::dueTimeText(levels_, txtOpenDate_->text(), txtOpenTime_->text(),
                                          checkedPriority(optPriority_), chkClosed_->isChecked(),
                                          ctx_.clock.now()));
}

void AddRec::fillStartLists() {
    fillUsers(cboOpenBy_);
    refillNatures();
    refillPrimaries();
}

void AddRec::fillUsers(QComboBox* list) {
    fillList(list, userList(ctx_.db.calls));
}

// The sub-natures belong to a chosen nature. Refilling the natures drops that choice, so the
// dependent list is emptied too, until natureChosen() fills it again.
void AddRec::refillNatures() {
    fillList(cboNatureofCall_, natureList(ctx_.db.calls));
    cboSubNatureofCall_->clear();
}

// Works as refillNatures() does: the secondary locations stay empty until primaryChosen() reads
// those of the chosen primary.
void AddRec::refillPrimaries() {
    fillList(cboPrimary_, primaryLocationList(ctx_.db.calls));
    cboSecondary_->clear();
}

void AddRec::natureChosen() {
    guarded(ctx_.errors, "AddRec.cboNatureofCall_Click", [&] {
        fillList(cboSubNatureofCall_, subNatureList(ctx_.db.calls, listChoice(cboNatureofCall_)));
    });
}

void AddRec::primaryChosen() {
    guarded(ctx_.errors, "AddRec.cboPrimary_Click", [&] {
        fillList(cboSecondary_, secondaryLocationList(ctx_.db.calls, listChoice(cboPrimary_)));
    });
}

// Used when the settings ask for an automatic stamp, at opening and after clearing; the button has
// its own stamp kinds in dateStampClicked().
void AddRec::stampOpened() {
    txtOpenDate_->setText(nowText(Stamp::AutoOpenDate));
    txtOpenTime_->setText(nowText(Stamp::AutoOpenTime));
}

void AddRec::dateStampClicked() {
    guarded(ctx_.errors, "AddRec.btnDateStamp_Click", [&] {
        txtOpenDate_->setText(nowText(Stamp::OpenDate));
        txtOpenTime_->setText(nowText(Stamp::OpenTime));
    });
}

void AddRec::closeStampClicked() {
    guarded(ctx_.errors, "AddRec.btnCloseStamp_Click",
            [&] { txtClosedDate_->setText(nowText(Stamp::ClosedDate)); });
}

void AddRec::followStampClicked() {
    guarded(ctx_.errors, "AddRec.btnFollowStamp_Click",
            [&] { txtFollowupDate_->setText(nowText(Stamp::FollowupDate)); });
}

void AddRec::closedClicked(bool checked) {
    guarded(ctx_.errors, "AddRec.chkClosed_Click", [&] {
        if (checked) {
            setEnabledWithCaption(chkFollowup_, true);
            // The list is filled at each tick because unticking the box empties it.
            fillUsers(cboClosedBy_);
            for (QWidget* w :
                 {static_cast<QWidget*>(cboClosedBy_), static_cast<QWidget*>(txtClosedDate_),
                  static_cast<QWidget*>(btnCloseStamp_), static_cast<QWidget*>(txtDays_),
                  static_cast<QWidget*>(txtHours_), static_cast<QWidget*>(txtMinutes_)})
                setEnabledWithCaption(w, true);
            // Without this setting the closing date stays empty until the user types it or presses
            // the stamp button.
            if (stampSetting(settingText(ctx_, cell::NewCloseCallCheck)))
                txtClosedDate_->setText(nowText(Stamp::ClosedDate));
            return;
        }
        cboClosedBy_->clear();
        txtClosedDate_->clear();
        for (QWidget* w :
             {static_cast<QWidget*>(cboClosedBy_), static_cast<QWidget*>(txtClosedDate_),
              static_cast<QWidget*>(btnCloseStamp_)})
            setEnabledWithCaption(w, false);
        chkFollowup_->setChecked(false);
        txtFollowupDate_->clear();
        // The StatsAdd setting also decides what unticking does to the time spent. If it does not
        // call for clearing, the three fields keep their values and stay enabled, and so does the
        // follow-up box.
        if (statsClearedOnUncheck(settingText(ctx_, cell::StatsAdd))) {
            setEnabledWithCaption(chkFollowup_, false);
            for (QLineEdit* w : {txtDays_, txtHours_, txtMinutes_}) {
                setEnabledWithCaption(w, false);
                w->clear();
            }
        }
    });
}

void AddRec::followupClicked(bool checked) {
    guarded(ctx_.errors, "AddRec.chkFollowup_Click", [&] { followUpChecked(checked, captions_); });
}

// Passes the present contact number and name to the lookup; setContact() writes both fields
// together so that they name the same contact.
void AddRec::callerClicked() {
    guarded(ctx_.errors, "AddRec.btnCaller_Click",
            [&] { lookUpCaller(showContactLookup, lblContactID_->text(), txtCaller_->text()); });
}

void AddRec::setContact(const QString& name, qint32 contactId) {
    txtCaller_->setText(name);
    // The number is kept as text in the label and form() turns it back: 42 is shown as "42" and
    // read as 42.
    lblContactID_->setText(QString::number(contactId));
}

void AddRec::listButtonClicked(QPushButton* b) {
    const char* locator = b == btnNatureofCall_      ? "AddRec.btnNatureofCall_Click"
                          : b == btnSubNatureofCall_ ? "AddRec.btnSubNatureofCall_Click"
                          : b == btnPrimaryLocation_ ? "AddRec.btnPrimaryLocation_Click"
                                                     : "AddRec.btnSecondaryLocation_Click";
    guarded(ctx_.errors, locator, [&] {
        // An index below 0 means no entry is chosen. A sub-nature needs its nature, so the user is
        // told and the list is not opened; the secondary location below is held to the same rule.
        if (b == btnSubNatureofCall_ && cboNatureofCall_->currentIndex() < 0) {
            ctx_.ws.messageBox(
                QStringLiteral("You must select a Nature of Call before the Sub Nature of Call."),
                BoxKind::QuestionIcon, QStringLiteral("Sub Nature of Call"));
            return;
        }
        if (b == btnSecondaryLocation_ && cboPrimary_->currentIndex() < 0) {
            ctx_.ws.messageBox(
                QStringLiteral("You must select a Primary Location before the Secondary Location."),
                BoxKind::QuestionIcon, QStringLiteral("Secondary Location"));
            return;
        }
        openListOf(b, this);
    });
}

QString AddRec::listOpenerWord() const {
    return opener::AddRec;
}

// Gives the list methods below one mapping from field to control. Secondary leaves the switch and
// takes the final return, so there is a result on every path.
QComboBox* AddRec::listOf(ListField field) const {
    switch (field) {
        case ListField::Nature:
            return cboNatureofCall_;
        case ListField::SubNature:
            return cboSubNatureofCall_;
        case ListField::Primary:
            return cboPrimary_;
        case ListField::Secondary:
            break;
    }
    return cboSecondary_;
}

QString AddRec::listText(ListField field) const {
    return listChoice(listOf(field));
}

void AddRec::clearList(ListField field) {
    listOf(field)->clear();
}

// Adds one entry by rebuilding the list in sorted order and then choosing the earlier entry again.
void AddRec::addListItem(ListField field, const QString& item) {
    // Refilling is no choice: the cascades stay quiet and the list unchosen.
    QComboBox* list = listOf(field);
    const QString chosen = listChoice(list);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    entries << item;
    sortListEntries(entries);
    fillList(list, entries);
    if (!chosen.isEmpty()) {
        // Without the blocker, choosing the nature again would count as a user's choice and refill
        // the sub-natures, losing what was chosen there.
        const QSignalBlocker quiet(list);
        // The entry is found by its text because sorting may have moved it: with "Fax" and "Phone"
        // in the list and "Phone" chosen at 1, an added "Email" that sorts first puts "Phone" at
        // 2.
        list->setCurrentIndex(list->findText(chosen));
    }
}

// Takes a snapshot of the screen; later changes to the controls do not reach it. Callers pass the
// same object through the check and the save.
CallForm AddRec::form() const {
    CallForm f;
    f.callNumber = callNumber_;
    // An empty or non-numeric label gives 0.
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
    return f;
}

// Changes f as well as testing it, so callers must save this same object and not a fresh form(). A
// failure is shown to the user here, and the caller only has to stop.
bool AddRec::checkScreenData(CallForm& f) {
    // The hv:: prefix is needed because the member of the same name hides the free function.
    const auto failure = hv::checkScreenData(f, settingText(ctx_, cell::ResolutionStats));
    // The check prepares and carries the time spent; the fields show it.
    showTimeSpent(this, f);
    if (!failure)
        return true;
    showFailure(*failure);
    return false;
}

bool AddRec::saveHelvaraRecord(const CallForm& f) {
    // The guarded block below works under its own locator. Putting the caller's back afterwards
    // lets a later error in saveClicked() or escalateClicked() be reported under the right name.
    const QString outer = ctx_.errors.locator();
    // The number is the engine's once the row is stored; a refused row keeps the old one.
    const bool stored = guarded(ctx_.errors, "AddRec.SaveHelvaraRecord", [&] {
        callNumber_ = qint32(hv::saveHelvaraRecord(ctx_.db.calls, f,
                                                   {ctx_.clock.now(), ctx_.currentUserFullName()}));
    });
    ctx_.errors.setLocator(outer);
    return stored;
}

void AddRec::saveClicked() {
    guarded(ctx_.errors, "AddRec.btnSave_Click", [&] {
        leaveQuietly_ = true;
        CallForm f = form();
        if (!checkScreenData(f))
            return;
        if (!saveHelvaraRecord(f))
            return;
        // The form was read before the row was stored, so it still holds the earlier number; the
        // copy to the knowledge base gets the new one.
        f.callNumber = callNumber_;
        if (showStatus)
            showStatus(savedCallNotice(callNumber_));
        // Only a closed call is copied, and only after its record has been stored.
        if (f.closed)
            copyToKnowledgeBase(ctx_, f, KbCopy::NewCall, callNumber_);

        // "0" closes the screen, "1" empties it for another call, and "2" asks which of the two to
        // do. Any other text leaves the screen open as it is.
        const QString& after = settingText(ctx_, cell::NewCallSaved);
        if (after == QLatin1String("0")) {
            closeScreen();
        } else if (after == QLatin1String("1")) {
            clearNewCall();
        } else if (after == QLatin1String("2")) {
            if (isYes(ctx_.ws.messageBox(QStringLiteral("Would you like to open another new call?"),
                                         BoxKind::YesNo, QStringLiteral("New Call"))))
                clearNewCall();
            else
                closeScreen();
        }
    });
}

// Stores the call first and then hands it to the escalation screen. The order matters: the request
// needs the number that saving puts in callNumber_, so a refused check or save ends the work
// before a request is made.
void AddRec::escalateClicked() {
    guarded(ctx_.errors, "AddRec.btnEscalate_Click", [&] {
        leaveQuietly_ = true;
        if (escalationRefused(chkClosed_->isChecked(), chkFollowup_->isChecked()))
            return;
        if (!saveBeforeEscalation())
            return;
        CallForm f = form();
        if (!checkScreenData(f))
            return;
        if (!saveHelvaraRecord(f))
            return;
        // The request is placed in the shared context before the escalation screen is asked for.
        ctx_.escalation = newCallEscalationRequest(f, callNumber_);
        // The qualified name calls the base class's function; the argument is the member of the
        // same name.
        CallScreen::showEscalation(showEscalation);
        closeScreen();
    });
}

void AddRec::clearNewCall() {
    guarded(ctx_.errors, "AddRec.ClearNewCall", [&] {
        // Saving has set this flag, so it is reset here to make closeEvent() ask again for the
        // next entry.
        leaveQuietly_ = false;
        fillStartLists();
        txtOpenDate_->clear();
        txtOpenTime_->clear();
        txtCaller_->clear();
        cboClosedBy_->clear();
        txtClosedDate_->clear();
        txtDays_->clear();
        txtMinutes_->clear();
        txtHours_->clear();
        chkClosed_->setChecked(false);
        txtProblem_->clear();
        txtSolution_->clear();
        txtComments_->clear();
        chkFollowup_->setChecked(false);
        cboFollowupBy_->clear();
        txtFollowupDate_->clear();
        // The stamp has to follow the clearing above, which would otherwise wipe it out.
        if (stampSetting(settingText(ctx_, cell::NewOpenAutoDateTime)))
            stampOpened();
        txtOpenDate_->setFocus();
    });
}

// One handler serves the four date and time fields. Both chains test the fields in the same order
// and end with the follow-up date, so a newly added field needs its own branch in each.
void AddRec::dateFieldLeft(QLineEdit* field) {
    const DateField which = field == txtOpenDate_     ? DateField::OpenDate
                            : field == txtOpenTime_   ? DateField::OpenTime
                            : field == txtClosedDate_ ? DateField::ClosedDate
                                                      : DateField::FollowupDateAddRec;
    const char* locator = field == txtOpenDate_     ? "AddRec.txtOpenDate_LostFocus"
                          : field == txtOpenTime_   ? "AddRec.txtOpenTime_LostFocus"
                          : field == txtClosedDate_ ? "AddRec.txtClosedDate_LostFocus"
                                                    : "AddRec.txtFollowupDate_LostFocus";
    guarded(ctx_.errors, locator, [&] { checkDateField(field, which); });
}

void AddRec::closeEvent(QCloseEvent* event) {
    // Starts as false, so if the question itself fails the window stays open and the entry is
    // kept.
    bool close = false;
    guarded(ctx_.errors, "AddRec.Form_QueryUnload", [&] {
        if (leaveQuietly_) {
            close = true;
            return;
        }
        // The second button is the default, so pressing Enter at once does not cancel the entry.
        if (!isYes(ctx_.ws.messageBox(QStringLiteral("Are you sure you wish to cancel this entry?"),
                                      BoxKind::YesNo, QStringLiteral("Cancel Call"),
                                      DefaultButton::Second)))
            return;
        // Set before the position is saved, so a failure there does not keep the window open.
        close = true;
        savePosition();
    });
    if (close)
        event->accept();
    else
        event->ignore();
}

}  // namespace hv
