#pragma once

#include <QString>

// The keyboard of the working screens in the main window's child windows, the
// same for every screen, so that none of them traps a keyboard user.
namespace hv {

// Installs, once, the rules below for every child window of the main window:
// - Enter that no control uses itself (a multi-line box, the results grid, a
//   screen where Enter moves on like Tab, an open list: it chooses there)
//   presses the focused button, else the screen's default button.
// - Esc that no control uses itself presses the screen's "Cancel", else its
//   "OK".
// - Alt with a letter reaches the control of the focused screen that carries
//   that letter ("&Escalate") before a menu of the main window with the same
//   letter ("&Edit").
// - A child window that gets the focus hands it to its screen: the control
//   focused last, else the first one in the tab order (never a text that
//   only a click focuses).
void installScreenKeys();

// The caption's mnemonic letter in lower case ("&Escalate": 'e'), or a null
// character when it has none.
QChar mnemonicOf(const QString& caption);

}  // namespace hv
