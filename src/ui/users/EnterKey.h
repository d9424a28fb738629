#pragma once

#include <functional>

class QLineEdit;

namespace hv {

// Enter in the box is consumed, so it neither beeps nor reaches a default
// button, and runs the action when one is given.
void consumeEnter(QLineEdit* box, std::function<void()> action = {});

// Puts the focus in the box with its whole text selected.
void focusAndSelect(QLineEdit* box);

}  // namespace hv
