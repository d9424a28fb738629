/*
 * Turns a standard report's number into the file path, title and formula that the display callback
 * needs. The lookup runs under a guard, and the callback is called only when all three are ready.
 */
#include "ReportMenu.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <memory>

#include "app/AppContext.h"
#include "base/CommandIds.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportList.h"

namespace hv {

void runCatalogueReport(AppContext& ctx, const ReportHandOver& display, int number, QDate start,
                        QDate end) {
    QString file;
    QString title;
    QString formula;
    const bool ready = guarded(ctx.errors, "MainForm.OpenCalls_All_Detail_Click", [&] {
        const reports::StandardReport* report = reports::standardReport(number);
        if (!report)
            throw Error(err::Unexpected,
                        QStringLiteral("There is no standard report number %1.").arg(number));
        // The date parameters default to invalid dates, so a range report called without them
        // stops here. Other reports pass whatever the dates are.
        if (report->takesDateRange() && !(start.isValid() && end.isValid()))
            throw Error(err::Unexpected, QStringLiteral("The report needs a date range."));
        const QString folder = reports::ReportList::folderOf(ctx.info.programFolder);
        file = reports::ReportList::fileInFolder(folder, QString::fromLatin1(report->file));
        title = QString::fromLatin1(report->title);
        // The strings are declared outside the guard because display runs after it.
        formula = report->completedFormula(start, end);
    });
    // The engine's own failures are reported under its own name.
    if (ready)
        display(file, title, formula);
}

}  // namespace hv
