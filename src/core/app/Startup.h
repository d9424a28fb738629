#pragma once

#include <QString>
#include <functional>

namespace hv {

class AppContext;

// What the splash window shows when it goes.
enum class NextScreen {
    Wizard,  // first start: the setup wizard
    Login,
    None,  // the program ended during start-up
};

// The database opening of start-up; tests put a recorder in its place.
struct StartupJobs {
    std::function<void(AppContext&)> loadDatabase;
    // Opening through the data layer.
    static StartupJobs standard();
};

// True when "First Time" says the setup wizard has not finished here.
bool isFirstStart(const QString& firstTime);

// The splash window's start-up step: settings, first-time test, contact-manager
// check, database location and opening. Ends the program (ctx.endProgram())
// when a prompt is cancelled or a failure stops the start.
NextScreen runStartupStep(AppContext& ctx, const StartupJobs& jobs);

}  // namespace hv
