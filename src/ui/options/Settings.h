#pragma once

#include <QWidget>
#include <memory>

#include "calls/ServiceLevels.h"
#include "options/OptionsForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QTimeEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace hv {

class AppContext;
class MailIntakePage;

// The options dialog: the workstation's behaviour settings as option groups
// on four tabs, the service levels and the mail intake. The rules between the groups live in
// options::OptionsForm.
class Settings : public QWidget {
    Q_OBJECT
public:
    explicit Settings(AppContext& ctx, QWidget* parent = nullptr);
    ~Settings() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    QWidget* groupPanel(const options::GroupDef& def, QWidget* page);
    QWidget* mailTimePanel(QWidget* page);
    QWidget* clearTextMailPanel(QWidget* page);
    // The help desk's service levels, kept in the call database for every
    // workstation (not in this workstation's settings).
    QWidget* serviceLevelsPage();
    void showServiceLevels(const sla::ServiceLevels& levels);
    sla::ServiceLevels shownServiceLevels() const;
    QWidget* attachmentLimitPanel(QWidget* page);
    void formLoad();
    void optionClicked(options::Group group, int index);
    // Shows the form's choices on the buttons.
    void showChoices();
    void btnSave_Click();
    // The window that holds the screen: its frame in the main window, or itself.
    QWidget* frame();

    AppContext& ctx_;
    options::OptionsForm form_;
    bool positioned_ = false;
    QTabWidget* SSTab1_ = nullptr;
    QButtonGroup* groups_[options::kGroupCount] = {};
    QLineEdit* txtMailTime_ = nullptr;
    QCheckBox* chkClearTextMail_ = nullptr;
    QCheckBox* chkWorkingDay_[7] = {};
    QTimeEdit* txtWorkStart_ = nullptr;
    QTimeEdit* txtWorkEnd_ = nullptr;
    QSpinBox* txtServiceLevel_[3] = {};
    QComboBox* cboServiceUnit_[3] = {};
    // As read from the call database; written back only when changed.
    std::optional<sla::ServiceLevels> storedLevels_;
    QSpinBox* txtAttachmentLimit_ = nullptr;
    MailIntakePage* intakePage_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace hv
