#include "DisplayReport.h"

#include "ReportPreview.h"
#include "app/AppContext.h"
#include "app/MainForm.h"
#include "reports/ReportRunner.h"

namespace hv {

ReportPreview* DisplayReport(AppContext& ctx, QWidget* owner, const QString& reportFile,
                             const QString& title, const QString& formula) {
    ReportPreview* preview = nullptr;
    guarded(ctx.errors, "Proc.DisplayReport", [&] {
        struct Busy {
            WindowSystem& ws;
            ~Busy() { ws.setBusy(false); }
        } busy{ctx.ws};
        ctx.ws.setBusy(true);
        reports::ReportRequest request;
        request.reportFile = reportFile;
        request.formula = formula;
        request.database = ctx.settings[cell::HelvaraDatabase];
        request.programFolder = ctx.info.programFolder;
        request.clock = ctx.clock;
        auto document =
            std::make_shared<const reports::ReportDocument>(reports::runReport(request));
        preview = new ReportPreview(ctx, std::move(document), title, owner);
        preview->show();
        preview->raise();
        preview->activateWindow();
    });
    return preview;
}

void registerDisplayReport(MainForm& form) {
    form.hooks().displayReport = [&form](const QString& file, const QString& title,
                                         const QString& formula) {
        DisplayReport(form.context(), &form, file, title, formula);
    };
}

}  // namespace hv
