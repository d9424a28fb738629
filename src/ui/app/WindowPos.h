#pragma once

#include <QString>

class QWidget;

namespace hv {

class AppContext;

// A window's position and size under the section named after it. For a
// screen inside the main window pass its frame (the child window). Each
// reports its own failure and returns false then.
bool COTWRestoreWindowsPos(AppContext& ctx, const QString& section, QWidget* window);
bool COTWSaveWindowPos(AppContext& ctx, const QString& section, QWidget* window);

}  // namespace hv
