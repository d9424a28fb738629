#pragma once

#include "ReportDocument.h"
#include "base/Clock.h"
#include "data/Credentials.h"

#include <QString>

namespace hv::reports {

// What a report run needs: the report file, the selection formula, the call
// database to read and the program folder, where the user-function libraries
// lie (docs/reports.md).
struct ReportRequest {
    QString reportFile;  // full path; letter case ignored
    QString formula;
    QString database;
    Credentials login;  // the logged-in person's role on a server
    QString programFolder;
    Clock clock;
};

// Reads the report file, parses the formula with the libraries of the
// program folder, reads the database and lays out the pages. Every failure
// throws hv::Error: 53 for a missing report file, BadReportFile for a
// mistake in it (file and line), 3075 for a formula that does not parse (its
// position), the database's own numbers (3024 for a missing file).
// Runs on any thread (the database is opened here, for this run alone);
// progress (optional) counts the calls read, and a cancel throws Cancelled.
ReportDocument runReport(const ReportRequest& request, Progress* progress = nullptr);

}  // namespace hv::reports
