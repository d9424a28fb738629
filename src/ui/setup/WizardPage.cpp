#include "WizardPage.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "widgets/ProductPicture.h"

namespace hv {

namespace {

// Every page has the same size, so the wizard stays in place as pages change.
constexpr int kWidth = 560;
constexpr int kHeight = 380;

}  // namespace

WizardPage::WizardPage(const QString& name, bool hasBack, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Helvara Setup Wizard"));
    setFixedSize(kWidth, kHeight);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(productPicture().scaledToWidth(88, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setFixedWidth(100);

    body_ = new QVBoxLayout;
    body_->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(body_, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto button = [this](const QString& text, const char* objectName) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    exit_ = button(QStringLiteral("E&xit Setup"), "btnExit");
    buttons->addWidget(exit_);
    buttons->addStretch();
    // Without hasBack, back_ stays nullptr, so callers of backButton() must check it.
    if (hasBack) {
        back_ = button(QStringLiteral("<  &Back"), "btnBack");
        buttons->addWidget(back_);
        connect(back_, &QPushButton::clicked, this, &WizardPage::backClicked);
    }
    next_ = button(QStringLiteral("&Next  >"), "btnNext");
    next_->setDefault(true);
    buttons->addWidget(next_);
    connect(exit_, &QPushButton::clicked, this, &WizardPage::exitClicked);
    connect(next_, &QPushButton::clicked, this, &WizardPage::nextClicked);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(line);
    outer->addLayout(buttons);
}

QLabel* WizardPage::addText(const QString& text, const char* name) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    body_->addWidget(l);
    return l;
}

// shown() goes out before the focus is checked, so a directly connected slot can still choose the
// box that gets it.
void WizardPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
    // Enter presses the focused button: a page opens on "&Next  >", never
    // on "E&xit Setup", unless the page put the focus into one of its boxes.
    if (!focusWidget() || focusWidget() == exit_)
        next_->setFocus();
}

void WizardPage::closeEvent(QCloseEvent* event) {
    // Only a close from the window system is spontaneous; close() called by the program goes
    // through without asking.
    if (!event->spontaneous())
        return QWidget::closeEvent(event);
    event->ignore();
    emit exitClicked();
}

void WizardPage::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked out; Shift+Enter or Ctrl+Enter
    // goes to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    // A focused text box gives a null cast and a disabled button is passed over; both fall back to
    // next_. If next_ is itself disabled, the key does nothing.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* target = focused && focused->isEnabled() ? focused : next_;
    if (target->isEnabled() && target->isVisible())
        target->click();
}

}  // namespace hv
