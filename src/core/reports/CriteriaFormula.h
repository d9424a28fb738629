#pragma once

#include "calls/CallMessage.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace hv::reports {

// One criteria row of the custom reports: field entry, operator, typed value.
struct CriteriaRow {
    QString field;
    QString op;
    QString value;
};

// The field and operator lists of every row, in order, the first entry empty.
QStringList criteriaFields();
QStringList criteriaOperators();

// The selection formula built from the rows, or the first problem.
struct CriteriaOutcome {
    QString formula;  // empty when no row was filled (nothing runs then)
    // The row whose check failed and its message; the focus names the row's
    // control ("cboOperator" or "txtdata").
    std::optional<std::pair<int, CallMessage>> problem;
    // Date values rewritten as "mmm. d, yyyy" (row, text), also for the row
    // that failed afterwards.
    QList<std::pair<int, QString>> rewritten;
};

// Text values are written upper-cased as formula literals, so no typed
// character can end the literal or change the formula.
CriteriaOutcome buildCriteriaFormula(const QList<CriteriaRow>& rows, const QLocale& locale = {});

}  // namespace hv::reports
