#pragma once

namespace hv {

class MainForm;

// Wires "ID_Options" of the main window: opens the options dialog, of which
// there is one at a time.
void registerOptionsCommands(MainForm& form);

}  // namespace hv
