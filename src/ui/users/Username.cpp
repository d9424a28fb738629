/*
 * Shows the login form and passes control on according to what login returns. A successful outcome
 * opens the next window through nav_ and closes this one; a wrong entry puts the focus back in the
 * box at fault. handingOver_ and ctx_.ended tell closeEvent which closes may go through, and every
 * other close becomes the question that Exit asks. The object is not deleted on closing, so the
 * same window can be shown again.
 */
#include "Username.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "EnterKey.h"
#include "app/AppContext.h"
#include "users/Login.h"
#include "widgets/FormHelpers.h"

namespace hv {

namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

Username::Username(AppContext& ctx, Navigator nav, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), ctx_(ctx), nav_(std::move(nav)) {
    setObjectName(QStringLiteral("Username"));
    setWindowTitle(QStringLiteral("<Not Displayed>"));
    // The caption is never seen; a screen reader announces this instead.
    setAccessibleName(QStringLiteral("Helvara Login"));

    // The thin outline round the borderless window.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    shape->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    // No margin here, so the outline runs along the very edge of the window; the 4 pixels set
    // further down separate it from the raised panel.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shape);

    auto* panel = new QFrame(shape);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* shapeLayout = new QVBoxLayout(shape);
    shapeLayout->setContentsMargins(4, 4, 4, 4);
    shapeLayout->addWidget(panel);

    txtUsername_ = new QLineEdit(panel);
    txtUsername_->setObjectName(QStringLiteral("txtUsername"));
    txtPassword_ = new QLineEdit(panel);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    // A character code: 42 shows each typed character as an asterisk.
    txtPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    auto* image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    btnOK_ = new QPushButton(QStringLiteral("O&K"), panel);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnExit_ = new QPushButton(QStringLiteral("E&xit"), panel);
    btnExit_->setObjectName(QStringLiteral("btnExit"));
    btnOK_->setAutoDefault(false);
    btnExit_->setAutoDefault(false);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(image, 0, 0, 2, 1);
    grid->addWidget(label(QStringLiteral("Username:"), "lblUsername", panel), 0, 1);
    grid->addWidget(txtUsername_, 0, 2);
    grid->addWidget(label(QStringLiteral("Password:"), "lblPassword", panel), 1, 1);
    grid->addWidget(txtPassword_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnExit_);
    grid->addLayout(buttons, 2, 0, 1, 3);

    // Enter in the name box moves on to the password, and Enter there clicks OK, so both routes
    // run btnOK_Click.
    consumeEnter(txtUsername_, [this] { focusAndSelect(txtPassword_); });
    consumeEnter(txtPassword_, [this] { btnOK_->click(); });
    installSelectAllOnFocus(this);
    connect(btnOK_, &QPushButton::clicked, this, &Username::btnOK_Click);
    connect(btnExit_, &QPushButton::clicked, this, &Username::btnExit_Click);

    // Takes the larger value for width and height separately: a hint of 280 by 150 gives 320 by
    // 150.
    setFixedSize(sizeHint().expandedTo(QSize(320, 130)));
    // Comes after the size is fixed, since the centre position depends on it.
    CenterForm(this);
    txtUsername_->setFocus();
}

// A name still in the box is kept and selected, ready to be typed over. After a hand-over
// closeEvent has already emptied both boxes, so only the focus matters then.
void Username::prepareForAnotherLogin() {
    txtPassword_->clear();
    focusAndSelect(txtUsername_);
}

void Username::keyPressEvent(QKeyEvent* event) {
    // Exit is the cancel button wherever the focus is.
    if (event->key() == Qt::Key_Escape) {
        // Goes through the button, so Escape asks the same question as Exit.
        btnExit_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Username::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window manager), it asks as Exit does, so the
    // program never stays without a window.
    if (!handingOver_ && !ctx_.ended) {
        // Refused first, so the window stays open while the question is asked and remains if the
        // answer is not yes.
        event->ignore();
        btnExit_->click();
        return;
    }
    // Reset for the next showing; left set, it would let a later outside close through without the
    // question.
    handingOver_ = false;
    // A closed login keeps nothing typed: each showing starts empty.
    txtUsername_->clear();
    txtPassword_->clear();
    QWidget::closeEvent(event);
}

void Username::handOver(const std::function<void()>& next) {
    // The next window first, so the program never runs without a window.
    if (next)
        next();
    // Must be set before close(), which calls closeEvent at once and would otherwise ask about
    // exiting. It is set after next(), so if that throws, the login stays open and still guards
    // its closing.
    handingOver_ = true;
    close();
}

void Username::btnOK_Click() {
    guarded(ctx_.errors, "Username.btnOK_Click", [&] {
        // Only the two successful outcomes close the login. After a wrong entry the box at fault
        // has its text selected, so typing replaces it.
        switch (login(ctx_, txtUsername_->text(), txtPassword_->text())) {
            case LoginOutcome::Administration:
                handOver(nav_.showAdministration);
                break;
            case LoginOutcome::User:
                handOver(nav_.showMainWindow);
                break;
            case LoginOutcome::InvalidUsername:
                focusAndSelect(txtUsername_);
                break;
            case LoginOutcome::IncorrectPassword:
                focusAndSelect(txtPassword_);
                break;
            // Nothing to open or refocus once the program has ended.
            case LoginOutcome::ProgramEnded:
                break;
        }
    });
}

// Reached from the button, from Escape and from a refused close.
void Username::btnExit_Click() {
    guarded(ctx_.errors, "Username.btnExit_Click", [&] {
        const Answer a = ctx_.ws.messageBox(QStringLiteral("Are you sure?"), BoxKind::YesNo,
                                            QStringLiteral("Exit"));
        if (isYes(a)) {
            ctx_.endProgram();
            return;
        }
        // Any answer but yes returns to the name box, even if the focus was in the password; what
        // was typed stays.
        focusAndSelect(txtUsername_);
    });
}

}  // namespace hv
