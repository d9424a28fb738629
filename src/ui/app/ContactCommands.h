#pragma once

namespace hv {

class MainForm;

// The contact screens: fills the hooks through which the call screens open
// the contact interface and, in View mode, the contact editor.
void registerContactScreens(MainForm& form);

}  // namespace hv
