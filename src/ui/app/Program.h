#pragma once

#include "app/Startup.h"

namespace hv {

class AppContext;

// The interactive run of the start procedure: the splash window and its
// start-up step, then the wizard or the login, the administration screen and
// the main window, until something ends the program (ctx.endProgram()).
// Returns the exit status. Needs a running QApplication that has no event
// loop yet; windows left when the program ends are deleted before it returns.
//
// The program's life is not tied to its windows: closing the main or the
// administration window never ends it by itself (the login is a tool window
// that Qt would not count as a last window). Only the places that end the
// program do. Should every window be gone without that, it ends rather than
// run on unseen.
int runInteractive(AppContext& ctx, StartupJobs jobs = StartupJobs::standard());

}  // namespace hv
