#include "DisplayReport.h"

#include "ReportPreview.h"
#include "ReportWork.h"
#include "app/AppContext.h"
#include "reports/ReportRunner.h"

namespace hv {

ReportPreview* DisplayReport(AppContext& ctx, QWidget* owner, const QString& reportFile,
                             const QString& title, const QString& formula) {
    ReportPreview* preview = nullptr;
    guarded(ctx.errors, "Proc.DisplayReport", [&] {
        reports::ReportRequest request;
        request.reportFile = reportFile;
        request.formula = formula;
        request.database = ctx.settings[cell::HelvaraDatabase];
        // A server lets the run in only as the person logged in.
        request.login = ctx.db.calls.credentials();
        request.programFolder = ctx.info.programFolder;
        request.clock = ctx.clock;
        // The run reads every call: on a worker, with its own database
        // handle, while a progress window offers Cancel.
        std::shared_ptr<const reports::ReportDocument> document;
        try {
            runWithProgress(ctx.ws, owner, title, QStringLiteral("Reading the calls..."),
                            [&](reports::Progress& progress) {
                                document = std::make_shared<const reports::ReportDocument>(
                                    reports::runReport(request, &progress));
                            });
        } catch (const reports::Cancelled&) {
            return;  // nothing to show, nothing to report
        }
        preview = new ReportPreview(ctx, std::move(document), title, owner);
        preview->show();
        preview->raise();
        preview->activateWindow();
    });
    return preview;
}

}  // namespace hv
