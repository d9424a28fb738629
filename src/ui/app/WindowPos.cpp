#include "WindowPos.h"

#include <QWidget>

#include "app/AppContext.h"
#include "app/WindowGeometry.h"

namespace hv {

bool COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window) {
    return guarded(ctx.errors, "Proc.COTWRestoreWindowsPos", [&] {
        WindowGeometry g{window->y(), window->x(), window->width(), window->height(), 0};
        // A value that is no number stops the restore; what came before it applies.
        auto apply = [&] {
            window->move(g.left, g.top);
            window->resize(g.width, g.height);
        };
        try {
            restoreWindowGeometry(ctx.store, section, g);
        } catch (...) {
            apply();
            throw;
        }
        apply();
    });
}

bool COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window) {
    return guarded(ctx.errors, "Proc.COTWSaveWindowPos", [&] {
        // Position of the frame, size of the inside, as move() and resize() take them.
        saveWindowGeometry(
            ctx.store, section,
            WindowGeometry{window->y(), window->x(), window->width(), window->height(), 0});
    });
}

}  // namespace hv
