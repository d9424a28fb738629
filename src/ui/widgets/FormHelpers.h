#pragma once

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QObject;
class QWidget;

namespace hv {

// Centres a top-level window on its screen (splash, about, login,
// administration and wizard windows when they load).
void CenterForm(QWidget* form);

// When the control (or else the focused control) is a text box, selects its
// whole text; any other control is left alone.
void SelectAllOnFocus(QWidget* control = nullptr);

// Makes every text box inside form select its whole text when it gets the
// focus, also by a mouse click.
void installSelectAllOnFocus(QWidget* form);

// The character code a key press reports (13 Enter, 8 Backspace, 46 full
// stop); 0 for keys without a character.
int keyAscii(const QKeyEvent* event);

// Enter (13) moves to the next control like Tab; the key code becomes 0 so
// that the caller swallows the key. Nothing is typed into the control.
void mEnterLikeTab(int& keyCode);

// Moves the focus to the control after from in the tab order of its window
// (or child window), as Tab does, without sending a key.
void focusNextControl(QWidget* from);

// Runs chosen whenever the option button becomes the chosen one, however that
// came about: a click, its key, or a screen reader's "Toggle" action, which
// sets the state without a click; and on a click on the option already
// chosen. The screens wire their options here and never to clicked alone; a
// change the screen makes itself under a QSignalBlocker is not reported.
// Ends with context.
void onOptionChosen(QAbstractButton* option, QObject* context, std::function<void()> chosen);
// The same for every button now in the group, with the button's id.
void onOptionChosen(QButtonGroup* group, QObject* context, std::function<void(int)> chosen);

}  // namespace hv
