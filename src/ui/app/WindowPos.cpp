/*
 * Carries a window's position, size and state between its frame and the settings store, with each
 * store access guarded and its success returned.
 */
#include "WindowPos.h"

#include <QWidget>

#include "ChildFrame.h"

#include "app/AppContext.h"
#include "app/WindowGeometry.h"

namespace hv {

namespace {

QWidget* frameOf(QWidget* window) {
    return windowFrame(window);
}

// Position of the frame, size of the inside, as move() and resize() take them.
WindowGeometry geometryOf(const QWidget* w) {
    // Minimised is tested first, so it wins when both states are set: 1 minimised, 2 maximised, 0
    // otherwise.
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    return {w->y(), w->x(), w->width(), w->height(), state};
}

void apply(QWidget* w, const WindowGeometry& g) {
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
    // Starting from the present geometry means that a value the store does not supply keeps what
    // the window has now; apply() runs even after a failed read.
    WindowGeometry g = geometryOf(frame);
    const bool ok = guarded(ctx.errors, "Proc.COTWRestoreWindowsPos",
                            [&] { restoreWindowGeometry(ctx.store, section, g); });
    apply(frame, g);
    return ok;
}

bool COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window) {
    return guarded(ctx.errors, "Proc.COTWSaveWindowPos",
                   [&] { saveWindowGeometry(ctx.store, section, geometryOf(frameOf(window))); });
}

}  // namespace hv
