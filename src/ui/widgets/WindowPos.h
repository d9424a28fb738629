#pragma once

#include <QString>

class QWidget;

namespace hv {

class AppContext;

// A window's position and size under the section named after it, saved when
// it unloads and restored when it loads. A screen inside the main window is
// measured by its child-window frame (the frame or the screen may be passed).
// For "MainForm" the window state comes along. Each reports its own failure
// and returns false then; a restore applies the keys read before a value that
// is no number.
bool COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window);
bool COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window);

// Moves (and if need be shrinks) a window, or the frame of a screen inside
// the main window, so that it lies wholly on the area it opens on (the rule
// of keepOnArea, WindowGeometry.h). A restore does this by itself; a window
// whose size is settled after its restore is kept on its area again.
void keepOnItsArea(QWidget* window);

}  // namespace hv
