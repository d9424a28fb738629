#pragma once

namespace hv {

class MainForm;

// Registers the commands of the working screens in the main window's command
// table. Each subsystem adds one call here to its own register function, which
// replaces the placeholder of each command it wires.
void registerScreenCommands(MainForm& form);

}  // namespace hv
