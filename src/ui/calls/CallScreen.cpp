/*
 * Holds the behaviour shared by the call screens: window placement, field checks, messages,
 * history and escalation questions. Much of it runs through eventFilter, which sees the focus
 * changes of registered fields and queues the work until the focus has settled; a date field that
 * was left then reaches dateFieldLeft, which a derived screen overrides, usually to call
 * checkDateField. Controls are found by object name, so the names given in the derived screens are
 * part of the contract. The screen's own object name is the key under which its position is saved
 * and restored.
 */
#include "CallScreen.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "CallControls.h"
#include "CallHistoryWindow.h"
#include "app/AppContext.h"
#include "calls/CallChecks.h"
#include "calls/CallLists.h"
#include "calls/CallMessage.h"
#include "calls/CallStamps.h"
#include "contacts/ContactFeature.h"
#include "lists/ListEditor.h"
#include "widgets/ChildFrame.h"
#include "widgets/ScreenHooks.h"
#include "widgets/WindowPos.h"

namespace hv {

CallScreen::CallScreen(AppContext& ctx, ScreenHooks* hooks, const char* formName, QWidget* parent)
    : QWidget(parent), ctx_(ctx), hooks_(hooks) {
    setObjectName(QLatin1String(formName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QWidget* CallScreen::frame() {
    return windowFrame(this);
}

// Closes the frame and not just this widget, so that no empty frame stays behind in the main
// window.
void CallScreen::closeScreen() {
    frame()->close();
}

void CallScreen::savePosition() {
    COTWSaveWindowPos(ctx_, objectName(), frame());
}

// Does nothing when there are no hooks or when the chosen hook is unset.
void CallScreen::afterWork(const QString& setting, const QString& mode) {
    if (!hooks_)
        return;
    if (setting == QLatin1String("1") && hooks_->showSearch)
        hooks_->showSearch(mode);
    else if (setting == QLatin1String("2") && hooks_->returnToResults)
        hooks_->returnToResults();
}

void CallScreen::watchTextFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* w : fields)
        w->installEventFilter(this);
}

// This only marks the fields; no event filter is installed here. A date field must also be passed
// to watchTextFields, or its focus changes never reach eventFilter.
void CallScreen::watchDateFields(std::initializer_list<QLineEdit*> fields) {
    for (QLineEdit* w : fields)
        dateFields_.insert(w);
}

// Empty by default, so a screen without date fields need not override it.
void CallScreen::dateFieldLeft(QLineEdit*) {}

// The text is set only if the check changed it, which avoids a needless change signal. On failure
// the box comes first, because it takes the focus itself; afterwards the focus returns to the
// field.
void CallScreen::checkDateField(QLineEdit* field, DateField which) {
    const DateLeave result = checkDateOnLeave(which, field->text());
    if (!result.failure) {
        if (result.text != field->text())
            field->setText(result.text);
        return;
    }
    showMessage(ctx_.ws, *result.failure);
    field->setFocus();
    field->selectAll();
}

QString CallScreen::nowText(Stamp stamp) const {
    return stampText(stamp, ctx_.clock.now());
}

ChangeStamp CallScreen::stamp() const {
    return {ctx_.clock.now(), ctx_.currentUserFullName()};
}

// history_ is a QPointer and turns null once the window has deleted itself. With call 12 open,
// asking for 12 reloads that window, while asking for 15 closes it and opens a new one.
void CallScreen::showHistory(qint64 callNumber) {
    if (history_ && history_->callNumber() == callNumber) {
        history_->refresh();
    } else {
        if (history_)
            history_->close();
        history_ = new CallHistoryWindow(ctx_, callNumber, this);
    }
    history_->show();
    history_->raise();
    history_->activateWindow();
}

// A message without a control name, or with a name not found on this screen, ends after its box.
void CallScreen::showFailure(const CallMessage& m) {
    showMessage(ctx_.ws, m);
    if (m.focus.isEmpty())
        return;
    auto* w = findChild<QWidget*>(m.focus);
    if (!w)
        return;
    // A field on a tab page not shown (the modify screen): its page first.
    for (QTabWidget* tabs : findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w))
                tabs->setCurrentIndex(i);
    w->setFocus();
}

void CallScreen::lookUpCaller(const std::function<void(qint32, const QString&)>& lookup,
                              const QString& contactId, const QString& caller) {
    if (!contactFeatureOn(ctx_.settings) || !lookup) {
        ctx_.ws.messageBox(rolvexNoticeText(), BoxKind::Information, rolvexNoticeTitle());
        return;
    }
    // Both "-1" and a text that is not a number reach the lookup as 0.
    const qint32 contact = contactId.toInt();
    lookup(contact == -1 ? 0 : contact, caller);
}

// The button's object name picks the list. Any name other than the first three falls through to
// Secondaries, so a further list button needs a case of its own.
void CallScreen::openListOf(const QObject* button, ListOpener* opener) {
    const QString name = button->objectName();
    const ListKind kind = name == u"btnNatureofCall"      ? ListKind::Natures
                          : name == u"btnSubNatureofCall" ? ListKind::SubNatures
                          : name == u"btnPrimaryLocation" ? ListKind::Primaries
                                                          : ListKind::Secondaries;
    openListEditor(ctx_, kind, opener, this);
}

// The combo box and the date field are used without a null check, so a screen calling this must
// have both under these names.
void CallScreen::followUpChecked(bool checked, const callui::Captions& captions) {
    auto* by = findChild<QComboBox*>(QStringLiteral("cboFollowupBy"));
    auto* date = findChild<QLineEdit*>(QStringLiteral("txtFollowupDate"));
    if (checked) {
        callui::fillList(by, userList(ctx_.db.calls));
    } else {
        by->clear();
        date->clear();
    }
    captions.setEnabled({by, date, findChild<QPushButton*>(QStringLiteral("btnFollowStamp"))},
                        checked);
    // The stamp is written last, and only if the setting asks for it; otherwise the date is left
    // as it was.
    if (checked && stampSetting(ctx_.settings[cell::NewFollowupCallCheck]))
        date->setText(nowText(Stamp::FollowupDate));
}

// If the call is both closed and followed up, the message about closing is the one shown.
bool CallScreen::escalationRefused(bool closed, bool followedUp) {
    if (!closed && !followedUp)
        return false;
    ctx_.ws.messageBox(
        closed ? QStringLiteral("This call is already closed so this call can not escalated.")
               : QStringLiteral("This call has already had a follow-up performed so this call "
                                "can not escalated."),
        BoxKind::QuestionIcon, QStringLiteral("Escalation"));
    return true;
}

bool CallScreen::saveBeforeEscalation() {
    return isYes(ctx_.ws.messageBox(
        QStringLiteral("Before you can escalate this call the call must be saved. Do you wish "
                       "to save this call?"),
        BoxKind::YesNo, QStringLiteral("Save Record")));
}

// The notice says the call is saved, so this must be called only after the save has succeeded.
void CallScreen::showEscalation(const std::function<void()>& screen) {
    if (screen)
        screen();
    else
        ctx_.ws.messageBox(QStringLiteral("The call is saved. Escalation is not available yet."),
                           BoxKind::Information, QStringLiteral("Escalation"));
}

// Restores the position at the first show only; hiding and showing the screen again leaves it
// where the user has moved it.
void CallScreen::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

bool CallScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // After a mouse click has placed the caret, so the selection stays.
        QPointer<QObject> target(watched);
        // The field may be deleted before the queued call runs, hence the QPointer; with `this` as
        // context the call is dropped if the screen goes first.
        QTimer::singleShot(0, this, [target] {
            if (auto* e = qobject_cast<QLineEdit*>(target.data()))
                e->selectAll();
            else if (auto* m = qobject_cast<QPlainTextEdit*>(target.data()))
                m->selectAll();
        });
    } else if (event->type() == QEvent::FocusOut && dateFields_.contains(watched)) {
        // The reason is read now, as the event no longer exists when the queued check runs.
        // Switching to another window or opening a popup does not count as leaving, so a
        // half-typed date brings no message then.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(watched);
        // Checked once the focus has moved on, as a field that is left.
        if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this, field] {
                if (field)
                    dateFieldLeft(field);
            });
    }
    // The event is passed on, so the field still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace hv
