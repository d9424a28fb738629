#pragma once

#include <QRect>
#include <QSize>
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

// What a window allows besides its area: its smallest and largest size, and
// what the window system adds around the size (title bar and borders of a
// window of its own; nothing for a child window, whose geometry holds them).
struct WindowLimits {
    QSize minimum{0, 0};
    QSize maximum{kMaxWindowPixels, kMaxWindowPixels};
    QSize frame{0, 0};
};

// Keeps a normal window (state 0) wholly on the area it opens on: the free
// area of its screen, or the main window's work area for a working screen.
// A window wider or taller than the area shrinks to it (never below its
// minimum); then it moves the least that brings it inside. One that still
// does not fit is put at the area's top-left corner, so its title bar and its
// first controls are in reach. Remembered positions come from other screens
// and other resolutions; a minimised or maximised window, or an empty area,
// is left as it is.
WindowGeometry keepOnArea(WindowGeometry g, const QRect& area, const WindowLimits& limits = {});

}  // namespace hv
