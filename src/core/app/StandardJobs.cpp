// The production wiring of the jobs to the data layer, kept apart so that a
// test that brings its own jobs does not need the data layer linked in.
#include "CommandLine.h"
#include "DatabaseJobs.h"
#include "Startup.h"

namespace hv {

MaintenanceJobs MaintenanceJobs::standard() {
    return {repairDatabase, compactDatabase};
}

StartupJobs StartupJobs::standard() {
    return {hv::loadDatabase};
}

}  // namespace hv
