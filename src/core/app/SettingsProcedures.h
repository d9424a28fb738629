#pragma once

namespace hv {

class AppContext;

// The settings procedures under the error convention: each names itself and
// reports its failure; a save stops at the failing key.

// Reads cells 2 to 26 of ctx.settings from the store.
bool LoadProgramSettings(AppContext& ctx);
// The options dialog's OK and the main window's unload.
bool SaveProgramSettings(AppContext& ctx);
// The last page of the setup wizard.
bool SetWizSaveProgramSettings(AppContext& ctx);

}  // namespace hv
