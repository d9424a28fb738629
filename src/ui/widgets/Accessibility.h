#pragma once

class QWidget;

// Names for screen readers: every input named by the caption beside it. The
// screens set explicit names where a caption is shared or says nothing alone.
namespace hv {

// Makes each caption of form the buddy of the input it stands beside (to its
// right in a grid row, or just after it in a box or form layout; in a grid the
// input below a caption with nothing to its right), where that caption has no
// buddy and the input no name or other caption. The buddy names the input for a
// screen reader and gives the caption's "&" its meaning. An input left without
// a caption is named by its tool tip. Safe to run again.
void linkCaptions(QWidget* form);

// Runs linkCaptions on every window and screen of the program as it is shown,
// so a new screen needs nothing more than its layouts; and makes every text
// label read as its own text, so an empty value reads as nothing rather than
// as the title of the group box it stands in. Once, at start-up.
void installCaptionLinks();

}  // namespace hv
