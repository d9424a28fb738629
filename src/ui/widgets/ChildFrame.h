#pragma once

#include <QPointer>
#include <QScrollArea>

class QMdiSubWindow;

namespace hv {

// The inside of a working screen's frame in the main window (MainForm::addChild
// puts every screen in one). It scrolls the screen when the screen is bigger
// than the room the main window gives it, keeps the focused control in view,
// shows the screen's caption on the frame, and passes a close request on to the
// screen, so a screen that refuses to close keeps its frame. A screen that
// closes itself takes its frame with it.
class ScreenScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit ScreenScroller(QWidget* screen, QWidget* parent = nullptr);

    QWidget* screen() const { return screen_; }
    // The most the frame's inside may take; invalid: as much as the screen wants.
    void setRoom(const QSize& room);
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> screen_;
    QSize room_;
};

// The frame a screen stands in: its QMdiSubWindow in the main window, or the
// screen itself when it is a window of its own. Screens close and position
// their frame.
QWidget* windowFrame(QWidget* screen);

// The screen a child-window frame holds.
QWidget* screenOf(QMdiSubWindow* frame);

}  // namespace hv
