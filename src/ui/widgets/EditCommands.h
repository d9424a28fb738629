#pragma once

class QWidget;

namespace hv {

class WindowSystem;

// The toolbar's cut, copy, paste and clear commands. They work on the active
// control of the given child window (or of the whole application when none is
// given); a control without a text selection is left alone, as is a
// read-only one for the commands that change text.
void EditCopyProc(WindowSystem& ws, QWidget* activeChild = nullptr);
void EditCutProc(WindowSystem& ws, QWidget* activeChild = nullptr);
void EditPasteProc(WindowSystem& ws, QWidget* activeChild = nullptr);
// Deletes the selection, or the character after the caret (a whole line break).
void EditDeleteProc(QWidget* activeChild = nullptr);

}  // namespace hv
