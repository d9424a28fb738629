#pragma once

#include <QString>

class QWidget;

// What a screen reader needs of a window beyond what Qt gives it: every input
// named by its caption, and explicit names where a caption alone says too
// little.
namespace hv {

// Makes each caption of form the buddy of the input it stands beside (to its
// right in a grid row, or just after it in a box or form layout; in a grid the
// input below a caption with nothing to its right), where that caption has no
// buddy and the input no name or other caption. The buddy names the input for a
// screen reader and gives the caption's "&" its meaning. An input left without
// a caption is named by its tool tip. Safe to run again.
void linkCaptions(QWidget* form);

// Runs linkCaptions on every window and screen of the program as it is shown,
// so a new screen needs nothing more than its layouts. Once, at start-up.
void installCaptionLinks();

// An explicit name (and what it acts on), where no caption stands beside the
// control or its caption is shared with others on the same screen.
void setAccessibleText(QWidget* control, const QString& name, const QString& description = {});

}  // namespace hv
