#include "ScreenKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "ChildFrame.h"

namespace hv {

QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        ++i;  // "&&" is a plain "&"
    }
    return {};
}

namespace {

// The child window of the main window that holds the widget, if any.
QMdiSubWindow* frameOf(QObject* o) {
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

QString bare(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&')).trimmed();
}

// The letter of an Alt key press without other modifiers, else null.
QChar altLetter(const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return {};
    const int k = key->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return QChar(k).toLower();
    return {};
}

// What the letter reaches on the screen: a button pressed, a caption's input
// or a tab page shown. Empty when nothing on the screen carries it.
std::function<void()> mnemonicTarget(QWidget* screen, QChar letter) {
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (usable(b) && mnemonicOf(b->text()) == letter)
            return [b = QPointer<QAbstractButton>(b)] {
                if (!b)
                    return;
                if (b->focusPolicy() != Qt::NoFocus)
                    b->setFocus(Qt::ShortcutFocusReason);
                b->click();
            };
    for (QLabel* l : screen->findChildren<QLabel*>())
        if (usable(l) && usable(l->buddy()) && mnemonicOf(l->text()) == letter)
            return [buddy = QPointer<QWidget>(l->buddy())] {
                if (buddy)
                    buddy->setFocus(Qt::ShortcutFocusReason);
            };
    for (QTabBar* bar : screen->findChildren<QTabBar*>())
        if (usable(bar))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabEnabled(i) && mnemonicOf(bar->tabText(i)) == letter)
                    return [bar = QPointer<QTabBar>(bar), i] {
                        if (bar)
                            bar->setCurrentIndex(i);
                    };
    return {};
}

std::function<void()> mnemonicTarget(QObject* receiver, const QKeyEvent* key) {
    const QChar letter = altLetter(key);
    if (letter.isNull())
        return {};
    QMdiSubWindow* frame = frameOf(receiver);
    QWidget* screen = frame ? screenOf(frame) : nullptr;
    return screen ? mnemonicTarget(screen, letter) : std::function<void()>();
}

QPushButton* buttonCaptioned(QWidget* screen, const char* caption) {
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (usable(b) && bare(b->text()).compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Enter or Esc that went up to the child window unused.
bool pressButtonFor(QMdiSubWindow* frame, const QKeyEvent* key) {
    QWidget* screen = screenOf(frame);
    if (!screen || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QPushButton* button = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !screen->isAncestorOf(button) || !usable(button)) {
            button = nullptr;
            for (QPushButton* b : screen->findChildren<QPushButton*>())
                if (usable(b) && b->isDefault()) {
                    button = b;
                    break;
                }
        }
    } else if (key->key() == Qt::Key_Escape) {
        // Not "Close": the mailbox's deletes the messages read.
        for (const char* caption : {"Cancel", "OK"})
            if ((button = buttonCaptioned(screen, caption)))
                break;
    }
    if (!button)
        return false;
    button->click();
    return true;
}

// The first control of the screen that Tab reaches.
QWidget* firstControl(QWidget* screen) {
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && !w->focusProxy() && usable(w) &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

void focusScreen(QMdiSubWindow* frame) {
    QWidget* screen = screenOf(frame);
    if (!screen)
        return;
    QWidget* last = screen->focusWidget();
    if (!usable(last) || last == screen || !(last->focusPolicy() & Qt::TabFocus))
        last = firstControl(screen);
    if (last)
        last->setFocus(Qt::OtherFocusReason);
}

// A child window that comes forward gives the focus to the first widget
// that takes a click, which may be a text (a value that can be selected):
// the keyboard goes to a control instead.
void leaveTextForControl(QObject* receiver, const QFocusEvent* event) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || (w->focusPolicy() & Qt::TabFocus) || event->reason() == Qt::MouseFocusReason ||
        event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (QMdiSubWindow* frame = frameOf(w))
        focusScreen(frame);
}

class ScreenKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride: {
                // Claimed here, the key comes as a key press instead of
                // reaching a menu of the same letter.
                auto* key = static_cast<QKeyEvent*>(event);
                if (mnemonicTarget(receiver, key)) {
                    key->accept();
                    return true;
                }
                break;
            }
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (auto target = mnemonicTarget(receiver, key)) {
                    target();
                    return true;
                }
                // Only what no control of the screen used reaches its frame.
                if (auto* frame = qobject_cast<QMdiSubWindow*>(receiver))
                    if (pressButtonFor(frame, key))
                        return true;
                break;
            }
            case QEvent::FocusIn:
                if (auto* frame = qobject_cast<QMdiSubWindow*>(receiver))
                    focusScreen(frame);
                else
                    leaveTextForControl(receiver, static_cast<QFocusEvent*>(event));
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

void installScreenKeys() {
    static QPointer<ScreenKeys> keys;
    if (keys || !qApp)
        return;
    keys = new ScreenKeys(qApp);
    qApp->installEventFilter(keys);
}

}  // namespace hv
