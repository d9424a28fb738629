#pragma once

#include <QIcon>

namespace hv {

// The application's own icon at every size it is drawn in (window, task bar,
// splash, about box), the same picture the desktop entry names.
QIcon applicationIcon();

// A toolbar icon: the desktop theme's icon of that freedesktop name, else the
// program's own drawing of it (icons/toolbar/<fallback>.svg).
QIcon commandIcon(const char* themeName, const char* fallback);

}  // namespace hv
