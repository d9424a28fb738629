#pragma once

#include <QString>

class QWidget;

namespace hv {

class AppContext;

// Each child window saves its position and size under its own name when it
// unloads, and restores them when it loads (a window inside the main window
// is measured by its sub-window frame). A stored value that is not a number
// is reported; the keys before it are applied.
void COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window);
void COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window);

}  // namespace hv
