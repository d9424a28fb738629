#pragma once

#include <QString>

namespace hv {

class SettingsStore;

// A window's position and size in pixels, and its state (0 normal,
// 1 minimised, 2 maximised). The settings keep them in twips.
struct WindowGeometry {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int windowState = 0;
};

constexpr int kTwipsPerPixel = 15;

// Writes "Top", "Left", "Width", "Height" (and "WindowState" for "MainForm")
// under the section named after the window.
void saveWindowGeometry(SettingsStore& store, const QString& section, const WindowGeometry& g);

// The largest width, height or distance from the screen's corner a window
// takes, in pixels (the window system's own limit on sizes).
constexpr int kMaxWindowPixels = 16777215;

// Reads the stored geometry into g, each key defaulting to g's current value.
// For "MainForm" the state comes first and a window that is not normal keeps
// its size. A position beyond kMaxWindowPixels and a size below one pixel or
// beyond it keep g's current value. Throws
// err::TypeMismatch at the first value that is not a number; the keys before
// it are already applied to g.
void restoreWindowGeometry(const SettingsStore& store, const QString& section, WindowGeometry& g);

}  // namespace hv
