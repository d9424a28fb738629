/*
 * Gives text boxes select-on-entry and a consumed Enter through an event filter, and adds helpers
 * for focus and window placing.
 */
#include "TextBoxKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace hv {

TextBoxKeys::TextBoxKeys(QLineEdit* box, std::function<void()> onEnter)
    : QObject(box), onEnter_(std::move(onEnter)) {}

void TextBoxKeys::install(QLineEdit* box, std::function<void()> onEnter) {
    box->installEventFilter(new TextBoxKeys(box, std::move(onEnter)));
}

// The cast relies on install being the way in, since the constructor is private. FocusIn is passed
// on once the selection is queued, so the box still handles it.
bool TextBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    auto* box = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (onEnter_)
                onEnter_();
            return true;
        }
    }
    return false;
}

void focusAndSelect(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // On a 1920 by 1080 screen at the origin the centre is (959, 539), so a 400 by 300 window goes
    // to (759, 389).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace hv
