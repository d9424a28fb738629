#pragma once

namespace hv {

class MainForm;

// Wires the search commands of the main window: the hook showSearch (the call
// search in a mode word, one window at a time), "ID_ModifyCall",
// "ID_UpdateCall", "ID_ViewCall", "ID_DeleteCall", and the seven call-list
// commands, which open the list options window (also through "ID_ViewData").
void registerSearchCommands(MainForm& form);

}  // namespace hv
