#pragma once

#include <QWidget>

#include "widgets/Navigator.h"

class QLineEdit;
class QPushButton;

namespace hv {

class AppContext;

// The login window: a Users account opens the main window, the administration
// account the administration screen; Exit ends the program.
class Username : public QWidget {
    Q_OBJECT
public:
    Username(AppContext& ctx, Navigator nav, QWidget* parent = nullptr);

    // Shown again after Log Off: an empty password, the name selected.
    void prepareForAnotherLogin();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void btnOK_Click();
    void btnExit_Click();
    void handOver(const std::function<void()>& next);

    AppContext& ctx_;
    Navigator nav_;
    QLineEdit* txtUsername_;
    QLineEdit* txtPassword_;
    QPushButton* btnOK_;
    QPushButton* btnExit_;
    bool handingOver_ = false;
};

}  // namespace hv
