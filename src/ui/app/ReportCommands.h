#pragma once

#include "reports/ReportMenu.h"

namespace hv {

class MainForm;

// The main window's hook at the moment of the call; while no engine fills it
// the user is told that reports are not available.
ReportHandOver handOverOf(MainForm& form);

// The 24 report commands, the toolbar's report list and Preview, and
// "ID_Advanced" (custom reports).
void registerReportMenu(MainForm& form);

// Fills the main window's displayReport hook.
void registerDisplayReport(MainForm& form);

}  // namespace hv
