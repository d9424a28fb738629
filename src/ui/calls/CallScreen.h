#pragma once

#include <initializer_list>

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

#include "history/CallHistory.h"

class QLineEdit;

namespace hv::callui {
class Captions;
}

namespace hv {

class AppContext;
class CallHistoryWindow;
class ListOpener;
struct CallMessage;
enum class DateField;
enum class Stamp;
struct ScreenHooks;

// What the call screens share: the program state, the hooks to the other
// working screens, the frame in the main window with its saved position, the
// text fields that select their text when entered, the date fields checked
// when left, the caller and list buttons and the escalation questions.
class CallScreen : public QWidget {
    Q_OBJECT
public:
    // hooks may be null (a screen shown on its own opens no other screen).
    CallScreen(AppContext& ctx, ScreenHooks* hooks, const char* formName, QWidget* parent);

protected:
    // The window that holds the screen: its frame in the main window, or itself.
    QWidget* frame();
    // Closes the screen with its frame; closeEvent decides whether it goes.
    void closeScreen();
    void savePosition();

    // After a save, delete or OK, by the screen's "... Close Call" setting:
    // "1" the call search in the mode, "2" the results list as it was,
    // anything else nothing.
    void afterWork(const QString& setting, const QString& mode);

    // Every text field selects its whole text when entered; the date fields
    // also call dateFieldLeft once the focus has moved on.
    void watchTextFields(std::initializer_list<QWidget*> fields);
    void watchDateFields(std::initializer_list<QLineEdit*> fields);
    virtual void dateFieldLeft(QLineEdit* field);
    // The check of a date field that was left: rewritten in its format, or
    // its message and the focus back with the whole text selected.
    void checkDateField(QLineEdit* field, DateField which);
    // The current moment as a stamp writes it.
    QString nowText(Stamp stamp) const;
    // Now and the logged-in user, as the call's history records a change.
    ChangeStamp stamp() const;
    // The history window of the call (one per screen, brought forward when
    // already open).
    void showHistory(qint64 callNumber);

    // A failed check: its box, then the focus on its control.
    void showFailure(const CallMessage& message);

    // The caller's "...": the contact lookup with the contact number (0 for
    // none) and the caller text; the contact manager's notice while the
    // feature is off or the lookup is missing.
    void lookUpCaller(const std::function<void(qint32, const QString&)>& lookup,
                      const QString& contactId, const QString& caller);
    // A list's "...": its list editor for the opener.
    void openListOf(const QObject* button, ListOpener* opener);

    // The follow-up box of the new-call and modify screens: checked fills the
    // user list afresh, enables the group and stamps by the setting;
    // unchecked empties and disables it.
    void followUpChecked(bool checked, const callui::Captions& captions);

    // Escalation: a closed or followed-up call is refused with its message
    // (true then); the save question is answered Yes; the escalation screen,
    // or a notice while it is missing.
    bool escalationRefused(bool closed, bool followedUp);
    bool saveBeforeEscalation();
    void showEscalation(const std::function<void()>& screen);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx_;
    ScreenHooks* hooks_;

private:
    QSet<QObject*> dateFields_;
    QPointer<CallHistoryWindow> history_;
    bool positioned_ = false;
};

}  // namespace hv
