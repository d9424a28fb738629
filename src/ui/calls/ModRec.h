#pragma once

#include <functional>
#include <memory>

#include "CallControls.h"
#include "CallScreen.h"
#include "calls/CallForm.h"
#include "calls/ServiceLevels.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace hv {

class AttachmentPanel;
class ComboListOpener;

// The modify screen: corrects any part of a logged call.
class ModRec : public CallScreen {
    Q_OBJECT
public:
    // Loads the call ctx.selectedCallNumber.
    ModRec(AppContext& ctx, ScreenHooks* hooks = nullptr, QWidget* parent = nullptr);
    ~ModRec() override;

    // Opens the contact interface for this screen ("MODREC") with its contact
    // number (0 for none) and caller text; only with the contact feature on.
    // Unset: the contact manager's notice.
    std::function<void(qint32 contactId, const QString& caller)> showContactLookup;
    // Where the contact lookup hands its choice back.
    void setContact(const QString& name, qint32 contactId);

    // The RecordID of the loaded call; 0 when none was found.
    qint64 callNumber() const { return callNumber_; }
    AttachmentPanel* attachments() const { return attachments_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dateFieldLeft(QLineEdit* field) override;

private:
    // txtDueTime from the opened date and time, priority and closed flag shown.
    void showDueTime();

    void buildControls();
    void opening();
    void load(const CallForm& call);
    void fillUsers(QComboBox* list);
    CallForm form() const;

    void natureChosen();
    void primaryChosen();
    void closedClicked(bool checked);
    void followupClicked(bool checked);
    void callerClicked();
    void listButtonClicked(QPushButton* button);
    void saveClicked();
    void cancelClicked();

    qint64 callNumber_ = 0;
    // The values of "chosen or stored"; a choice the check saw replaces its value.
    CallForm::Stored stored_;
    // Escalation values as loaded (the screen shows them, the save leaves them).
    CallForm loaded_;
    std::unique_ptr<ComboListOpener> lists_;
    callui::Captions captions_;

    QTabWidget* ModTab_ = nullptr;
    AttachmentPanel* attachments_ = nullptr;
    QLineEdit* txtOpenDate_ = nullptr;
    QPushButton* btnDateStamp_ = nullptr;
    QLineEdit* txtOpenTime_ = nullptr;
    QLineEdit* txtDueTime_ = nullptr;  // read-only
    sla::ServiceLevels levels_;        // as read when the call was loaded
    QPushButton* btnTimeStamp_ = nullptr;
    QComboBox* cboOpenBy_ = nullptr;
    QLineEdit* txtCaller_ = nullptr;
    QPushButton* btnCaller_ = nullptr;
    QLabel* lblContactID_ = nullptr;
    QComboBox* cboPrimary_ = nullptr;
    QPushButton* btnPrimaryLocation_ = nullptr;
    QComboBox* cboSecondary_ = nullptr;
    QPushButton* btnSecondaryLocation_ = nullptr;
    QRadioButton* optPriority_[3] = {};
    QPlainTextEdit* txtComments_ = nullptr;
    QLabel* lblEscalationDate_ = nullptr;
    QLabel* lblEscalationBy_ = nullptr;
    QLabel* lblEscalatedTo_ = nullptr;
    QLabel* lblEscalationType_ = nullptr;
    QPlainTextEdit* txtNotes_ = nullptr;
    QComboBox* cboNatureofCall_ = nullptr;
    QPushButton* btnNatureofCall_ = nullptr;
    QComboBox* cboSubNatureofCall_ = nullptr;
    QPushButton* btnSubNatureofCall_ = nullptr;
    QPlainTextEdit* txtProblem_ = nullptr;
    QPlainTextEdit* txtSolution_ = nullptr;
    QLineEdit* txtDays_ = nullptr;
    QLineEdit* txtHours_ = nullptr;
    QLineEdit* txtMinutes_ = nullptr;
    QCheckBox* chkClosed_ = nullptr;
    QComboBox* cboClosedBy_ = nullptr;
    QLineEdit* txtClosedDate_ = nullptr;
    QPushButton* btnCloseStamp_ = nullptr;
    QCheckBox* chkFollowup_ = nullptr;
    QComboBox* cboFollowupBy_ = nullptr;
    QLineEdit* txtFollowupDate_ = nullptr;
    QPushButton* btnFollowStamp_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* cmdHistory_ = nullptr;
};

}  // namespace hv
