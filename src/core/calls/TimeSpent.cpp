/*
 * Reads, checks, carries and stores the days, hours and minutes typed as time spent.
 * prepareTimeSpent runs first and fills empty fields, carryTimeSpent may then rewrite all three,
 * and storedTimeValue gives the whole number for a column. They share parseTimeNumber, so what the
 * check accepts is read the same way later, provided the same locale is passed.
 */
#include "TimeSpent.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "CallForm.h"
#include "base/Error.h"

namespace hv {

std::optional<double> parseTimeNumber(const QString& text, const QLocale& locale) {
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QString pattern = QStringLiteral("^\\s*([+-]?)(\\d*)(?:%1(\\d*))?\\s*$").arg(point);
    thread_local QRegularExpression re;  // kept: compiling it per value dominates bulk writes
    // The pattern changes only with the locale's decimal separator, so repeated calls with one
    // locale reuse the compiled expression.
    if (re.pattern() != pattern)
        re = QRegularExpression(pattern);
    const auto m = re.match(text);
    // The pattern alone would also match a blank field, a lone sign or a lone separator; at least
    // one digit is required.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    bool ok = false;
    const QString c = m.captured(1) + (m.capturedLength(2) ? m.captured(2) : QStringLiteral("0")) +
                      QLatin1Char('.') + m.captured(3) + QLatin1Char('0');
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatTimeNumber(double value, const QLocale& locale) {
    // Whole numbers below this size fit qint64 exactly and need no decimals.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.replace(QLatin1Char('.'), locale.decimalPoint());
}

double roundHalfEven(double value) {
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// 23 hours and 90 minutes become 24 hours and 30 minutes, then 1 day, 0 hours and 30 minutes.
TimeSpent carried(TimeSpent t) {
    if (t.minutes < 60)
        return t;
    const double m = roundHalfEven(t.minutes);
    t.hours += std::floor(m / 60);
    t.minutes = std::fmod(m, 60);
    if (t.hours >= 24) {
        // Hours may hold a fraction: 23.5 hours and 60 minutes make 24.5, rounded to 24, so 1 day
        // and 0 hours.
        const double h = roundHalfEven(t.hours);
        t.days += std::floor(h / 24);
        t.hours = std::fmod(h, 24);
    }
    return t;
}

std::optional<CallMessage> prepareTimeSpent(CallForm& form, const QLocale& locale) {
    for (QString* f : {&form.days, &form.hours, &form.minutes})
        if (f->isEmpty())
            *f = QStringLiteral("0");
    const struct {
        const QString& text;
        const char* what;
    } fields[] = {{form.days, "days"}, {form.hours, "hours"}, {form.minutes, "minutes"}};
    for (const auto& f : fields) {
        if (!parseTimeNumber(f.text, locale))
            return CallMessage{QStringLiteral("Numeric Value"),
                               QStringLiteral("You must use a numeric value for the number of %1")
                                   .arg(QLatin1String(f.what)),
                               {},
                               BoxKind::QuestionIcon};
    }
    return std::nullopt;
}

void carryTimeSpent(CallForm& form, const QString& resolutionStats, const QLocale& locale) {
    if (resolutionStats != QLatin1String("1") || form.minutes.isEmpty())
        return;
    const auto d = parseTimeNumber(form.days, locale), h = parseTimeNumber(form.hours, locale),
               m = parseTimeNumber(form.minutes, locale);
    // The form is left untouched when any field does not read, so no field is carried alone.
    if (!d || !h || !m || *m < 60)
        return;
    const TimeSpent t = carried({*d, *h, *m});
    form.days = formatTimeNumber(t.days, locale);
    form.hours = formatTimeNumber(t.hours, locale);
    form.minutes = formatTimeNumber(t.minutes, locale);
}

int storedTimeValue(const QString& field, const QLocale& locale) {
    if (field.isEmpty())
        return 0;
    const auto v = parseTimeNumber(field, locale);
    if (!v)
        throw Error(err::TypeConversion, QStringLiteral("Data type conversion error."));
    // Rounds down, not toward zero: 2.9 gives 2 and -0.5 gives -1. The range is checked
    // afterwards, so 32767.9 still fits.
    const double f = std::floor(*v);
    if (f < std::numeric_limits<qint16>::min() || f > std::numeric_limits<qint16>::max())
        throw Error(err::NumericOverflow, QStringLiteral("Numeric field overflow."));
    return int(f);
}

}  // namespace hv
