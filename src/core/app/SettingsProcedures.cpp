/*
 * Runs each transfer between ctx.settings and ctx.store inside guarded, so an Error or standard
 * exception is reported under the procedure's locator and the caller gets false.
 */
#include "SettingsProcedures.h"

#include "AppContext.h"

namespace hv {

bool LoadProgramSettings(AppContext& ctx) {
    return guarded(ctx.errors, "Proc.LoadProgramSettings", [&] { ctx.settings.load(ctx.store); });
}

bool SaveProgramSettings(AppContext& ctx) {
    return guarded(ctx.errors, "Proc.SaveProgramSettings", [&] { ctx.settings.save(ctx.store); });
}

bool SetWizSaveProgramSettings(AppContext& ctx) {
    return guarded(ctx.errors, "SetWizSaveProgramSettings",
                   [&] { ctx.settings.saveForWizard(ctx.store, ctx.info); });
}

}  // namespace hv
