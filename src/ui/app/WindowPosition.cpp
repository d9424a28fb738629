/*
 * Saves a window's place, size and state under a section of the store and puts them back. Both
 * directions go through frameOf(), so the values saved and restored belong to the same widget. A
 * restore starts from the present geometry, which the stored values then overwrite.
 */
#include "WindowPosition.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "app/AppContext.h"
#include "app/WindowGeometry.h"

namespace hv {

namespace {

QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

WindowGeometry geometryOf(const QWidget* w) {
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    return {w->pos().y(), w->pos().x(), w->width(), w->height(), state};
}

void apply(QWidget* w, const WindowGeometry& g) {
    w->move(g.left, g.top);
    w->resize(g.width, g.height);
    const Qt::WindowStates state = g.windowState == 1   ? Qt::WindowMinimized
                                   : g.windowState == 2 ? Qt::WindowMaximized
                                                        : Qt::WindowNoState;
    // State 0 sets nothing, so it does not undo a state the window already has.
    if (state != Qt::WindowNoState)
        w->setWindowState(state);
}

}  // namespace

void COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window) {
    guarded(ctx.errors, "Proc.COTWSaveWindowPos",
            [&] { saveWindowGeometry(ctx.store, section, geometryOf(frameOf(window))); });
}

void COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window) {
    QWidget* frame = frameOf(window);
    WindowGeometry g = geometryOf(frame);
    guarded(ctx.errors, "Proc.COTWRestoreWindowsPos",
            [&] { restoreWindowGeometry(ctx.store, section, g); });
    // Runs after a failed read too, with whatever g holds by then.
    apply(frame, g);
}

}  // namespace hv
