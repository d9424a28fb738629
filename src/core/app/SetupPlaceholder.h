#pragma once

namespace hv {

class AppContext;

// Stands in for the setup wizard on a first start until the wizard exists:
// says how to set up the workstation's databases by hand, then ends the
// program as the wizard does.
void runSetupPlaceholder(AppContext& ctx);

}  // namespace hv
