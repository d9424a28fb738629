#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace hv {

class AppContext;

// Hands a report to the engine: the report file's full path, the preview
// window's title and the selection formula.
using ReportHandOver =
    std::function<void(const QString& reportFile, const QString& title, const QString& formula)>;

// Runs standard report number (1-24) with its catalogue file, title and
// formula; range reports take start and end. A failure while the entry is set
// up is reported under "MainForm.OpenCalls_All_Detail_Click".
void runCatalogueReport(AppContext& ctx, const ReportHandOver& display, int number,
                        QDate start = {}, QDate end = {});

}  // namespace hv
