#pragma once

#include "widgets/Navigator.h"

namespace hv {

class AppContext;

// Fills the navigator's hook for the setup wizard with the real wizard.
void wireSetupScreens(AppContext& ctx, Navigator& nav);

}  // namespace hv
