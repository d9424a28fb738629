#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "base/AppInfo.h"
#include "data/DatabaseFiles.h"

namespace hv {

class AppContext;

// One maintenance switch of the command line.
struct MaintenanceSwitch {
    const char* text;       // "/REPAIR-HV9"
    const char* notice;     // shown before the job
    const char* procedure;  // the job's error reference
    bool compact;           // compaction, else repair
    MaintenanceTarget target;
    const char* completionTitle;  // title of "Complete."
};

// The jobs the switches run; tests put recorders in their place.
struct MaintenanceJobs {
    std::function<bool(AppContext&, MaintenanceTarget)> repair;
    std::function<bool(AppContext&, MaintenanceTarget)> compact;
    // The database maintenance of the data layer.
    static MaintenanceJobs standard();
};

// Exit status of a command-line run.
namespace exitcode {
constexpr int Done = 0;
constexpr int JobFailed = 1;
constexpr int InvalidCommandLine = 2;
}  // namespace exitcode

// The program's arguments (without the program itself) as one text.
QString commandLineOf(const QStringList& arguments);

// The switch the whole command line names, in any letter case; null when none.
const MaintenanceSwitch* findSwitch(const QString& commandLine);

// "--help" or "--version" as the whole command line (exactly so): the text to
// print on standard output before ending with status 0. Null for anything
// else. They start no window and run no job.
QString informationText(const QString& commandLine, const AppInfo& info);

// Runs a non-empty command line: the switch's notice, the settings, the job and
// "Complete.", or "Invalid Command Line.". Returns the exit status.
int runCommandLine(AppContext& ctx, const QString& commandLine, const MaintenanceJobs& jobs);

}  // namespace hv
