#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hv {

class AppContext;

// The change-password window: the logged-in user replaces the password of
// their own account.
class ChgPass : public QWidget {
    Q_OBJECT
public:
    explicit ChgPass(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnOK_Click();
    // The window that holds the screen: its frame in the main window, or itself.
    QWidget* frame();

    AppContext& ctx_;
    bool positioned_ = false;
    QLineEdit* txtOldPassword_;
    QLineEdit* txtNewPassword_;
    QLineEdit* txtConfirmNewPassword_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};

}  // namespace hv
