#pragma once

namespace hv {

class MainForm;

// Wires the call commands of the main window: "ID_NewCall" opens the
// new-call screen, of which there is one at a time.
void registerCallCommands(MainForm& form);

}  // namespace hv
