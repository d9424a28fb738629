#pragma once

// The call the tests and the test programs log: header-only, so the second-
// process helpers use it without linking the test support library.
#include "calls/CallForm.h"

namespace hv::test {

// A new call as the new-call screen fills it: opened by Ann Archer, Hardware
// at Head Office, medium priority, still open.
inline CallForm sampleCall(const QString& caller,
                           const QString& problem = QStringLiteral("Printer jams")) {
    CallForm f;
    f.openDate = QStringLiteral("Dec 16, 2026");
    f.openTime = QStringLiteral("9:15 AM");
    f.openedBy = QStringLiteral("Ann Archer");
    f.caller = caller;
    f.nature = QStringLiteral("Hardware");
    f.primary = QStringLiteral("Head Office");
    f.priority = priority::Medium;
    f.problem = problem;
    return f;
}

// The same call solved and closed by its opener.
inline CallForm closedSampleCall(const QString& caller, const QString& solution) {
    CallForm f = sampleCall(caller);
    f.solution = solution;
    f.closed = true;
    f.closedBy = QStringLiteral("Ann Archer");
    f.closedDate = QStringLiteral("Dec 16, 2026 10:00 AM");
    return f;
}

}  // namespace hv::test
