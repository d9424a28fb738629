#pragma once

#include <functional>

#include "CallControls.h"
#include "CallScreen.h"
#include "calls/ServiceLevels.h"
#include "lists/ListOpener.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace hv {

struct CallForm;

// The new-call screen: logs one incoming call, and after a save may be cleared
// for the next one.
class AddRec : public CallScreen, public ListOpener {
    Q_OBJECT
public:
    explicit AddRec(AppContext& ctx, QWidget* parent = nullptr);

    // Opens the escalation screen on ctx.escalation. Unset: the screen says
    // that escalation is not available.
    std::function<void()> showEscalation;
    // Opens the contact interface for this screen with its contact number
    // (0 for none) and caller text; only with the contact feature on. Unset:
    // the contact manager's notice.
    std::function<void(qint32 contactId, const QString& caller)> showContactLookup;
    // Tells the user something in passing (the main window's status bar):
    // the number a saved call got, which the screen itself never shows.
    std::function<void(const QString& text)> showStatus;

    // The call number of the last row this screen added (0 before the first).
    qint32 callNumber() const { return callNumber_; }
    bool leaveQuietly() const { return leaveQuietly_; }

    // Where the contact lookup hands its choice back: the name first, since
    // a change of the caller text drops the contact number.
    void setContact(const QString& name, qint32 contactId);

    // The lists as the list editors read and refill them ("ADDREC").
    QString listOpenerWord() const override;
    QString listText(ListField field) const override;
    void clearList(ListField field) override;
    void addListItem(ListField field, const QString& item) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dateFieldLeft(QLineEdit* field) override;

private:
    void buildControls();
    void opening();
    // txtDueTime from the opened date and time, priority and closed flag shown.
    void showDueTime();
    void fillStartLists();
    void refillNatures();
    void refillPrimaries();
    QComboBox* listOf(ListField field) const;
    void fillUsers(QComboBox* list);
    void stampOpened();
    void setEnabledWithCaption(QWidget* control, bool on);
    // The call as the screen shows it.
    CallForm form() const;
    bool checkScreenData(CallForm& form);
    bool saveHelvaraRecord(const CallForm& form);

    void natureChosen();
    void primaryChosen();
    void closedClicked(bool checked);
    void followupClicked(bool checked);
    void dateStampClicked();
    void closeStampClicked();
    void followStampClicked();
    void callerClicked();
    void listButtonClicked(QPushButton* button);
    void saveClicked();
    void escalateClicked();
    void clearNewCall();

    qint32 callNumber_ = 0;
    bool leaveQuietly_ = false;

    QLineEdit* txtOpenDate_ = nullptr;
    QLineEdit* txtOpenTime_ = nullptr;
    QLineEdit* txtDueTime_ = nullptr;  // read-only
    sla::ServiceLevels levels_;        // as read when the screen opened
    QPushButton* btnDateStamp_ = nullptr;
    QComboBox* cboOpenBy_ = nullptr;
    QLineEdit* txtCaller_ = nullptr;
    QPushButton* btnCaller_ = nullptr;
    QLabel* lblContactID_ = nullptr;
    QComboBox* cboNatureofCall_ = nullptr;
    QPushButton* btnNatureofCall_ = nullptr;
    QComboBox* cboSubNatureofCall_ = nullptr;
    QPushButton* btnSubNatureofCall_ = nullptr;
    QComboBox* cboPrimary_ = nullptr;
    QPushButton* btnPrimaryLocation_ = nullptr;
    QComboBox* cboSecondary_ = nullptr;
    QPushButton* btnSecondaryLocation_ = nullptr;
    QRadioButton* optPriority_[3] = {};
    QPlainTextEdit* txtProblem_ = nullptr;
    QPlainTextEdit* txtSolution_ = nullptr;
    QPlainTextEdit* txtComments_ = nullptr;
    QCheckBox* chkClosed_ = nullptr;
    QComboBox* cboClosedBy_ = nullptr;
    QLineEdit* txtClosedDate_ = nullptr;
    QPushButton* btnCloseStamp_ = nullptr;
    QLineEdit* txtDays_ = nullptr;
    QLineEdit* txtHours_ = nullptr;
    QLineEdit* txtMinutes_ = nullptr;
    QCheckBox* chkFollowup_ = nullptr;
    QComboBox* cboFollowupBy_ = nullptr;
    QLineEdit* txtFollowupDate_ = nullptr;
    QPushButton* btnFollowStamp_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnEscalate_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

    callui::Captions captions_;
};

}  // namespace hv
