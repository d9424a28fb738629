#pragma once

namespace hv {

class MainForm;

// Wires the user commands of the main window: "ID_ChangePassword" opens the
// change-password window, of which there is one at a time.
void registerUserCommands(MainForm& form);

}  // namespace hv
