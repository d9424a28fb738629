#pragma once

#include <QWidget>

#include "mail/IntakeOptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace hv {

class AppContext;

// The options dialog's "Mail Intake" tab: the help desk's mailbox and what a
// call taken from it is opened with. The rules and the storage are
// mail::IntakeOptions'.
class MailIntakePage : public QWidget {
    Q_OBJECT
public:
    MailIntakePage(AppContext& ctx, QWidget* parent);

    void show(const mail::IntakeOptions& options);
    mail::IntakeOptions shown() const;
    const mail::IntakeOptions& loaded() const { return loaded_; }

private:
    void fillLists();
    void enableControls();

    AppContext& ctx_;
    mail::IntakeOptions loaded_;
    QCheckBox* chkMailIntake_ = nullptr;
    QLineEdit* txtIntakeServer_ = nullptr;
    QSpinBox* txtIntakePort_ = nullptr;
    QLineEdit* txtIntakeUser_ = nullptr;
    QLineEdit* txtIntakePassword_ = nullptr;
    QLineEdit* txtIntakeFolder_ = nullptr;
    QLineEdit* txtIntakeMoveTo_ = nullptr;
    QCheckBox* chkIntakeTls_ = nullptr;
    QSpinBox* txtIntakePoll_ = nullptr;
    QComboBox* cboIntakeOpenedBy_ = nullptr;
    QComboBox* cboIntakeNature_ = nullptr;
    QComboBox* cboIntakeSubNature_ = nullptr;
    QComboBox* cboIntakePrimary_ = nullptr;
    QComboBox* cboIntakeSecondary_ = nullptr;
};

}  // namespace hv
