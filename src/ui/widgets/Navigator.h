#pragma once

#include <functional>

namespace hv {

// How one screen hands over to the next without knowing its class. main.cpp
// fills the hooks with the real screens; tests fill them with recorders. An
// empty hook means the screen does not exist yet.
struct Navigator {
    std::function<void()> showWizard;          // first page of the setup wizard (SetWiz1)
    std::function<void()> showLogin;           // login screen (Username)
    std::function<void()> showMainWindow;      // after a successful login (MainForm)
    std::function<void()> showAdministration;  // after the administration login (Admin)
};

}  // namespace hv
