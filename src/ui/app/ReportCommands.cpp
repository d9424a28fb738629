#include "ReportCommands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <memory>

#include "MainForm.h"
#include "app/AppContext.h"
#include "base/CommandIds.h"
#include "reports/AdvDate.h"
#include "reports/AdvRpt.h"
#include "reports/DisplayReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportList.h"

namespace hv {

ReportHandOver handOverOf(MainForm& form) {
    QPointer<MainForm> owner(&form);
    return [owner](const QString& reportFile, const QString& title, const QString& formula) {
        if (!owner)
            return;
        // Read at each run: the engine's register function may come later.
        if (const auto& display = owner->hooks().displayReport) {
            display(reportFile, title, formula);
            return;
        }
        owner->context().ws.messageBox(QStringLiteral("Reports are not available yet."),
                                       BoxKind::Information, title);
    };
}

void registerReportMenu(MainForm& form) {
    auto dates = std::make_shared<QPointer<AdvDate>>();
    auto run = [&form, dates](int number) {
        const reports::StandardReport* report = reports::standardReport(number);
        if (!report || !report->takesDateRange()) {
            runCatalogueReport(form.context(), handOverOf(form), number);
            return;
        }
        // One date-range window; an open one comes forward for this report.
        guarded(form.context().errors, "MainForm.OpenCalls_All_Detail_Click", [&] {
            if (*dates) {
                form.bringForward(*dates);
            } else {
                *dates = new AdvDate(form.context(), handOverOf(form));
                form.addFixedChild(*dates);
            }
            (*dates)->setReportNumber(number);
        });
    };
    for (const reports::StandardReport& report : reports::standardReports())
        form.commands().add(QString::fromLatin1(report.command),
                            [run, number = report.number] { run(number); });

    // Entry n of the toolbar's list is report number n.
    QComboBox* list = form.reportList();
    if (list && list->count() == 1) {
        for (const reports::StandardReport& report : reports::standardReports())
            list->addItem(QString::fromLatin1(report.listEntry));
        // The box keeps the width of its first entry so the toolbar's tools
        // after it stay in view; the open list shows the entries whole.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(int(list->itemText(0).size()));
        list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) +
                                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) * 2);
    }
    // Choosing a report does nothing by itself; "Preview" runs it.
    form.commands().add(QString::fromLatin1(cmd::ReportList), [] {});
    form.commands().add(QString::fromLatin1(cmd::Preview), [&form, run] {
        const int entry = form.reportList() ? form.reportList()->currentIndex() : -1;
        if (reports::standardReport(entry))
            run(entry);
    });

    auto custom = std::make_shared<QPointer<AdvRpt>>();
    form.commands().add(QString::fromLatin1(cmd::Advanced), [&form, custom] {
        if (*custom) {
            form.bringForward(*custom);
            return;
        }
        *custom = new AdvRpt(form.context(), handOverOf(form));
        form.addFixedChild(*custom);
    });
}

void registerDisplayReport(MainForm& form) {
    form.hooks().displayReport = [&form](const QString& file, const QString& title,
                                         const QString& formula) {
        DisplayReport(form.context(), &form, file, title, formula);
    };
}

}  // namespace hv
