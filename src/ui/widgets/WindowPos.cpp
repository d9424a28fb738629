#include "WindowPos.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "ChildFrame.h"

#include "app/AppContext.h"
#include "base/WindowGeometry.h"

namespace hv {

namespace {

QWidget* frameOf(QWidget* window) {
    return windowFrame(window);
}

// Position of the frame, size of the inside, as move() and resize() take them.
WindowGeometry geometryOf(const QWidget* w) {
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    return {w->y(), w->x(), w->width(), w->height(), state};
}

// The area a window opens on: the main window's work area for a working
// screen (once it is laid out), else the free area of the screen under the
// window's new place, or of the screen it is on.
QRect areaFor(const QWidget* w, const WindowGeometry& g) {
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(w)) {
        const QMdiArea* mdi = sub->mdiArea();
        return mdi && mdi->isVisible() ? mdi->viewport()->rect() : QRect();
    }
    QScreen* screen = QGuiApplication::screenAt(QRect(g.left, g.top, g.width, g.height).center());
    if (!screen)
        screen = w->screen();
    return screen ? screen->availableGeometry() : QRect();
}

WindowLimits limitsOf(const QWidget* w) {
    // A window of its own is placed by its frame and sized by its inside.
    const QSize frame =
        w->isWindow() && w->isVisible() ? w->frameGeometry().size() - w->size() : QSize(0, 0);
    return {w->minimumSize(), w->maximumSize(), frame};
}

void apply(QWidget* w, WindowGeometry g) {
    g = keepOnArea(g, areaFor(w, g), limitsOf(w));
    w->move(g.left, g.top);
    w->resize(g.width, g.height);
    if (g.windowState == 1)
        w->setWindowState(Qt::WindowMinimized);
    if (g.windowState == 2)
        w->setWindowState(Qt::WindowMaximized);
}

}  // namespace

bool COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window) {
    QWidget* frame = frameOf(window);
    WindowGeometry g = geometryOf(frame);
    const bool ok = guarded(ctx.errors, "Proc.COTWRestoreWindowsPos",
                            [&] { restoreWindowGeometry(ctx.store, section, g); });
    apply(frame, g);
    return ok;
}

void keepOnItsArea(QWidget* window) {
    QWidget* frame = frameOf(window);
    const WindowGeometry g = geometryOf(frame);
    if (g.windowState == 0)
        apply(frame, g);
}

bool COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window) {
    return guarded(ctx.errors, "Proc.COTWSaveWindowPos",
                   [&] { saveWindowGeometry(ctx.store, section, geometryOf(frameOf(window))); });
}

}  // namespace hv
