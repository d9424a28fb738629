#pragma once

#include <QDate>
#include <QString>
#include <span>

namespace hv::reports {

// One standard report: its place in the toolbar's report list (1-25), the
// menu command that runs it, its file in the reports folder, its selection
// formula and the preview window's title.
struct StandardReport {
    int number;
    const char* listEntry;
    const char* command;
    const char* file;
    const char* formula;  // kept exactly as written; range formulas end in "Date("
    const char* title;

    bool takesDateRange() const;
    // The formula handed to the engine; start and end only for range reports.
    QString completedFormula(QDate start = {}, QDate end = {}) const;
};

std::span<const StandardReport> standardReports();
// Null for a number outside 1-25.
const StandardReport* standardReport(int number);

}  // namespace hv::reports
