#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "CallMessage.h"

namespace hv {

struct CallForm;

// The number notation of the time-spent fields: blanks around, an optional
// sign, digits with at most one decimal separator of the locale. No thousands
// separators, currency signs or exponents.
std::optional<double> parseTimeNumber(const QString& text, const QLocale& locale = {});
// A plain number as the fields show it after the carry ("1", "2.5").
QString formatTimeNumber(double value, const QLocale& locale = {});

// Rounds to a whole number, a half to the even neighbour (90.5 -> 90, 91.5 -> 92).
double roundHalfEven(double value);

struct TimeSpent {
    double days = 0, hours = 0, minutes = 0;
};

// The carry of "Resolution Stats" "1", run only when the minutes are 60 or
// more. Minutes are rounded first and then carried into hours; when the hours
// are then 24 or more they are rounded and carried into days. Rounding first
// keeps 119.5 minutes as 2 hours 0 minutes (no hour lost).
TimeSpent carried(TimeSpent t);

// Step 1 and 2 of every check: empty fields become "0"; days, hours, minutes
// must be numbers, else the "Numeric Value" message of the first that is not.
std::optional<CallMessage> prepareTimeSpent(CallForm& form, const QLocale& locale = {});
// Step 3: the carry when resolutionStats is "1" and the minutes are 60 or
// more; the fields then show the carried numbers. Call after prepareTimeSpent.
void carryTimeSpent(CallForm& form, const QString& resolutionStats, const QLocale& locale = {});

// The value a Days, Hours or Minutes column receives: the greatest whole
// number not above the field's number; empty gives 0. Throws hv::Error 3421
// for a text that is no number and 3349 outside the 16-bit column.
int storedTimeValue(const QString& field, const QLocale& locale = {});

}  // namespace hv
