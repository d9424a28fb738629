#pragma once

#include <QList>

class QWidget;

namespace hv {

// Closes several windows as one, the way a desktop does when a program ends or
// a user logs off. Every window is asked first, by the close event the window
// manager would send; a window that ignores it refuses (a call screen whose
// "cancel this entry?" is answered No), and then none of them closes and the
// result is false. Once all have agreed they close without being asked again.
// A QMdiSubWindow is asked through the screen it holds (see screenOf).
bool closeTogether(const QList<QWidget*>& windows);

}  // namespace hv
