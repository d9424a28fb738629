/*
 * Builds pieces of selection-formula text: quoted strings, dates, and the closing part of a
 * formula left open at a date.
 */
#include "FormulaText.h"

namespace hv::reports {

namespace {
QString ymd(QDate d) {
    return QStringLiteral("%1,%2,%3").arg(d.year()).arg(d.month()).arg(d.day());
}
}  // namespace

QString formulaStringLiteral(const QString& text) {
    QString out = text;
    // The text it's becomes 'it''s', which the tokenizer reads back as it's.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString formulaDate(QDate date) {
    return QStringLiteral("Date(") + ymd(date) + QLatin1Char(')');
}

QString completeDateRange(const QString& formula, QDate start, QDate end) {
    return formula + ymd(start) + QStringLiteral(") and {Helvara.ReceivedDate} <= Date(") +
           ymd(end) + QLatin1Char(')');
}

}  // namespace hv::reports
