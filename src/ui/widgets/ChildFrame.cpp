/*
 * Wraps a screen in a scroll area that fills an MDI subwindow, and ties the closing of the two
 * together in both directions. A close of the wrapper is put to the screen as a close event of its
 * own, while a screen that hides itself is noticed by the event filter, which then closes the
 * frame. setRoom and sizeHint settle how large the frame's inside asks to be. windowFrame and
 * screenOf lead from a screen to its frame and back, so callers need not deal with the wrapper in
 * between.
 */
#include "ChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>

namespace hv {

ScreenScroller::ScreenScroller(QWidget* screen, QWidget* parent)
    : QScrollArea(parent), screen_(screen) {
    setObjectName(QStringLiteral("ScreenScroller"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(screen);
    setWindowTitle(screen->windowTitle());
    screen->installEventFilter(this);
    // Tab, Enter-like-Tab and a check that sends the focus back: the control
    // that gets the focus is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && screen_ && screen_->isAncestorOf(now))
            ensureWidgetVisible(now);
    });
}

void ScreenScroller::setRoom(const QSize& room) {
    room_ = room;
    updateGeometry();
}

QSize ScreenScroller::sizeHint() const {
    if (!screen_)
        return QScrollArea::sizeHint();
    const QSize need = screen_->sizeHint().expandedTo(screen_->minimumSize());
    if (!room_.isValid())
        return need;
    // Both tests compare need, not the growing size, with the room. A need of 800x900 in a room of
    // 1000x600 with a bar 15 wide gives 815x600.
    QSize size = need;
    // A scroll bar takes room beside the screen.
    if (need.height() > room_.height())
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (need.width() > room_.width())
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size.boundedTo(room_);
}

void ScreenScroller::closeEvent(QCloseEvent* event) {
    // A screen that has already closed itself is not asked again.
    if (screen_ && !screen_->isHidden()) {
        // Sending the event only asks, whereas close() would also hide the screen. The event
        // starts out accepted, so a screen that does not handle it agrees.
        QCloseEvent ask;
        QCoreApplication::sendEvent(screen_, &ask);
        if (!ask.isAccepted()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool ScreenScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_) {
        if (event->type() == QEvent::WindowTitleChange) {
            setWindowTitle(screen_->windowTitle());
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // The screen closed itself: its frame goes too.
            QTimer::singleShot(0, this, [this] {
                // Hiding the frame also sends the screen a hide event but leaves isHidden() false,
                // so such a screen stays. A screen shown again before the timer ran stays too; a
                // destroyed one still takes its frame along.
                if (screen_ && !screen_->isHidden())
                    return;
                if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    frame->close();
            });
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QWidget* windowFrame(QWidget* screen) {
    for (QWidget* w = screen ? screen->parentWidget() : nullptr; w && !w->isWindow();
         w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return screen;
}

QWidget* screenOf(QMdiSubWindow* frame) {
    QWidget* inside = frame ? frame->widget() : nullptr;
    if (auto* scroller = qobject_cast<ScreenScroller*>(inside))
        return scroller->screen();
    return inside;
}

}  // namespace hv
