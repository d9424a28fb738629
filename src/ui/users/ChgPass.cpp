/*
 * Builds the change-password form and drives it from typing to result. Enter steps through the
 * three boxes and then presses OK, which hands the texts to changePassword; the outcome either
 * closes the window or sends the focus back to the box to correct. The window may stand alone or
 * inside a main-window frame, so closing and placing it go through frame(). Its position is
 * restored on the first show and saved on each close under the object name.
 */
#include "ChgPass.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

#include "EnterKey.h"
#include "app/AppContext.h"
#include "users/ChangePassword.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

// The object name is optional: the fixed captions go without one, while the picture and the two
// value labels get theirs.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* passwordBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk, drawn for each typed character.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return box;
}

}  // namespace

ChgPass::ChgPass(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("ChgPass"));
    // Closing deletes the window, so typed passwords do not linger in hidden boxes and the next
    // window starts with positioned_ false.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Change Password"));

    auto* picture = label(QString(), this, "Picture1");
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    auto* userName = label(changePasswordUserName(ctx_.currentUserName()), this, "lblUsername");
    auto* fullName = label(changePasswordFullName(ctx_.currentUserFullName()), this, "lblFullName");
    // The full name is shown whole up to 20 characters; the box fits them.
    fullName->setMinimumWidth(fontMetrics().horizontalAdvance(QString(23, u'W')));
    txtOldPassword_ = passwordBox("txtOldPassword", this);
    txtNewPassword_ = passwordBox("txtNewPassword", this);
    txtConfirmNewPassword_ = passwordBox("txtConfirmNewPassword", this);
    btnOK_ = new QPushButton(QStringLiteral("O&K"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnOK_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("User Name:"), this), 0, 1);
    grid->addWidget(userName, 0, 2);
    grid->addWidget(label(QStringLiteral("Full Name:"), this), 1, 1);
    grid->addWidget(fullName, 1, 2);
    grid->addWidget(label(QStringLiteral("Old Password:"), this), 2, 1);
    grid->addWidget(txtOldPassword_, 2, 2);
    grid->addWidget(label(QStringLiteral("New Password:"), this), 3, 1);
    grid->addWidget(txtNewPassword_, 3, 2);
    grid->addWidget(label(QStringLiteral("Confirm New Password:"), this), 4, 1);
    grid->addWidget(txtConfirmNewPassword_, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // Enter goes from the old password to the new one, then to its confirmation, and there clicks
    // OK, so keyboard and mouse end in the same btnOK_Click.
    consumeEnter(txtOldPassword_, [this] { focusAndSelect(txtNewPassword_); });
    consumeEnter(txtNewPassword_, [this] { focusAndSelect(txtConfirmNewPassword_); });
    consumeEnter(txtConfirmNewPassword_, [this] { btnOK_->click(); });
    installSelectAllOnFocus(this);
    connect(btnOK_, &QPushButton::clicked, this, &ChgPass::btnOK_Click);
    // frame() is looked up at the click, not here: during construction the form has not yet been
    // put into a main-window frame.
    connect(btnCancel_, &QPushButton::clicked, this, [this] { frame()->close(); });

    // Taken after the layout is filled, since the size hint comes from its contents.
    setFixedSize(sizeHint());
    txtOldPassword_->setFocus();
}

// The cast gives null when windowFrame returns anything but an MDI sub-window, and the form then
// stands for itself.
QWidget* ChgPass::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void ChgPass::showEvent(QShowEvent* event) {
    // Placed where it was last left once it stands in its frame.
    if (!positioned_) {
        // Set before the restore, so a show event raised meanwhile does not start a second one;
        // later shows leave the window where the user moved it.
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void ChgPass::closeEvent(QCloseEvent* event) {
    // Saved before the base class handles the close, under the same name that showEvent restores
    // from.
    guarded(ctx_.errors, "ChgPass.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    QWidget::closeEvent(event);
}

void ChgPass::keyPressEvent(QKeyEvent* event) {
    // Cancel is the cancel button wherever the focus is.
    if (event->key() == Qt::Key_Escape) {
        // Clicking the button keeps Escape on the same path as Cancel, and the return stops the
        // key from travelling on to the parent.
        btnCancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChgPass::btnOK_Click() {
    guarded(ctx_.errors, "ChgPass.btnOK_Click", [&] {
        // The texts go in exactly as typed; nothing is trimmed or compared here.
        switch (changePassword(ctx_, txtOldPassword_->text(), txtNewPassword_->text(),
                               txtConfirmNewPassword_->text())) {
            case PasswordChange::Changed:
            case PasswordChange::AccountMissing:
                // A missing account closes the window just as a success does. The deletion that
                // follows a close is deferred by Qt, so this handler can still finish.
                frame()->close();
                break;
            case PasswordChange::OldPasswordWrong:
                focusAndSelect(txtOldPassword_);
                break;
            case PasswordChange::NewPasswordsDiffer:
                // Back to the first of the two new boxes, from where Enter leads on to the
                // confirmation.
                focusAndSelect(txtNewPassword_);
                break;
        }
    });
}

}  // namespace hv
