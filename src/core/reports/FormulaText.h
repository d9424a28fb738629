#pragma once

#include <QDate>
#include <QString>

namespace hv::reports {

// Writes a typed text as a string literal of the formula language: single
// quotes, each quote inside doubled. No character of the text can end the
// literal, so the text can never change the formula around it.
QString formulaStringLiteral(const QString& text);

// "Date(y,m,d)" in plain decimal, no leading zeros.
QString formulaDate(QDate date);

// Completes a catalogue formula that ends in "Date(" with a date range:
// start, ") and {Helvara.ReceivedDate} <= Date(", end, ")".
QString completeDateRange(const QString& formula, QDate start, QDate end);

}  // namespace hv::reports
