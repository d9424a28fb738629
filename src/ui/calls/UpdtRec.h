#pragma once

#include "CallControls.h"
#include "CallScreen.h"
#include "calls/CallForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hv {

class AttachmentPanel;
class CallDisplay;

// The update screen: the day-to-day work on a logged call (logs, time spent,
// closing, follow-up, escalation); the facts of the call are shown read-only.
class UpdtRec : public CallScreen {
    Q_OBJECT
public:
    // Loads the call ctx.selectedCallNumber.
    UpdtRec(AppContext& ctx, ScreenHooks* hooks = nullptr, QWidget* parent = nullptr);

    CallDisplay* display() const { return display_; }
    AttachmentPanel* attachments() const { return attachments_; }
    bool leaveQuietly() const { return leaveQuietly_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dateFieldLeft(QLineEdit* field) override;

private:
    void buildControls();
    void opening();
    void load(const CallForm& call);
    CallForm form() const;

    void closedClicked(bool checked);
    void followupClicked(bool checked);
    void saveClicked();
    void escalateClicked();
    void cancelClicked();

    bool leaveQuietly_ = false;
    // The call as loaded: the facts, escalation values and the stored closer
    // and follow-up user of "chosen or stored".
    CallForm loaded_;
    callui::Captions captions_;
    CallDisplay* display_ = nullptr;
    AttachmentPanel* attachments_ = nullptr;

    QPlainTextEdit* txtProblem_ = nullptr;
    QPlainTextEdit* txtSolution_ = nullptr;
    QPlainTextEdit* txtComments_ = nullptr;
    QPlainTextEdit* txtNotes_ = nullptr;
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
    QPushButton* btnEscalate_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* cmdHistory_ = nullptr;
};

}  // namespace hv
