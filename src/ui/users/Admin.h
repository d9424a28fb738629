#pragma once

#include <QWidget>

#include "users/UserAdministration.h"
#include "widgets/Navigator.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace hv {

class AppContext;

// The administration screen: lists the accounts, adds one, deletes one and
// resets one's password; PASSWORD changes the administration password. EXIT
// goes back to the login.
class Admin : public QWidget {
    Q_OBJECT
public:
    Admin(AppContext& ctx, Navigator nav, QWidget* parent = nullptr);

    void RefreshList();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void fitColumns();
    void btnUsers_Click();
    void btnPassword_Click();
    void btnChangeAdminPassword_Click();
    void btnAddUser_Click();
    void cmdDel_Click();
    void btnRecover_Click();
    void btnExit_Click();

    NewAccount typedAccount() const;
    void showAccount(const NewAccount& account);
    QLineEdit* box(AccountField field) const;

    AppContext& ctx_;
    Navigator nav_;
    QFrame* usersPanel_;
    QFrame* passwordPanel_;
    QLabel* hint_;
    QLineEdit* txtOldAdminPassword_;
    QLineEdit* txtNewAdminPassword_;
    QLineEdit* txtConfirmAdminPassword_;
    QTableWidget* userGrid_;
    QLineEdit* txtName_;
    QLineEdit* txtPassword_;
    QLineEdit* txtFullName_;
    QLineEdit* txtEmailAddress_;
    QLineEdit* txtSmtpAddress_;
    QLineEdit* txtSmtpPort_;
};

}  // namespace hv
