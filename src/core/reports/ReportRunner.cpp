/*
 * Runs one report from its request to the laid-out pages. The report file is read and the formula
 * parsed before the database is opened, so a mistake in either shows first. Both the formula and
 * the context are given a pointer to functions, which is therefore declared before them and
 * destroyed after them.
 */
#include "ReportRunner.h"

#include "UserFunctions.h"
#include "base/CaseBlindPath.h"
#include "data/Database.h"

#include <atomic>

namespace hv::reports {

namespace {

// Each run is one job of the user-function libraries.
uint32_t nextJobNumber() {
    // Atomic, since runs may start on several threads at once.
    static std::atomic<uint32_t> last{0};
    return ++last;
}

}  // namespace

ReportDocument runReport(const ReportRequest& request, Progress* progress) {
    const ReportDefinition definition = readReportFile(findIgnoringCase(request.reportFile));

    UserFunctions functions;
    functions.loadFrom(request.programFolder);
    const Formula formula = Formula::parse(request.formula, &functions);

    Database db = Database::open(request.database, request.login);

    FormulaContext context;
    context.clock = request.clock;
    context.functions = &functions;
    context.jobNumber = nextJobNumber();
    struct Job {
        const UserFunctions& f;
        uint32_t n;
        ~Job() { f.endJob(n); }
    };
    functions.startJob(context.jobNumber);
    // Declared after functions, so endJob is called before the libraries are unloaded, on an error
    // or a cancel too.
    const Job job{functions, context.jobNumber};
    return ReportDocument(collectReport(definition, db, formula, context, progress));
}

}  // namespace hv::reports
