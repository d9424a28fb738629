#pragma once

#include "widgets/Navigator.h"

namespace hv {

class AppContext;

// Fills nav.showLogin and nav.showAdministration with the login and the
// administration windows; the caller fills showMainWindow. nav must live as
// long as the program: each window takes a copy of it when it is made. At most
// one login window exists; showing it again (Log Off, EXIT) empties its
// password box and selects the name.
void wireUserScreens(AppContext& ctx, Navigator& nav);

}  // namespace hv
