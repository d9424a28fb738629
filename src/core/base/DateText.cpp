/*
 * Turns dates and times into the texts of the screens and reads typed or stored texts back.
 * Reading cuts a text at blanks, tries ways to divide the words into a date part and a time part,
 * and takes the first division where both can be read. Formatting and reading share a table of
 * month names, kept per thread for one locale at a time. What a text leaves out is filled in by
 * value(): midnight for the time, 30 December 1899 for the date.
 */
#include "DateText.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <optional>

namespace hv {

namespace {

QDate zeroDate() {
    return QDate(1899, 12, 30);
}

// The blanks of a regular expression's \s: tab, line feed, vertical tab, form
// feed, carriage return and space (no other Unicode spaces).
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Words between runs of separators, empty ones dropped; at most `most` + 1
// of them (more than that already answers the caller). By hand rather than
// with a regular expression: every date typed, read or saved goes through it.
template <typename IsSeparator>
QStringList words(const QString& text, IsSeparator isSeparator, qsizetype most) {
    QStringList out;
    qsizetype start = -1;
    // The loop runs one step past the text. That step counts as a separator, so a word at the very
    // end is appended too, and the size test comes first so that text[i] is not read there.
    for (qsizetype i = 0; i <= text.size() && out.size() <= most; ++i) {
        const bool sep = i == text.size() || isSeparator(text[i]);
        if (sep && start >= 0) {
            out.append(text.sliced(start, i - start));
            start = -1;
        } else if (!sep && start < 0) {
            start = i;
        }
    }
    return out;
}

// Takes off all trailing periods, so "Jan." and "Jan" compare equal; a text of periods alone
// becomes empty.
QString stripPeriod(QString s) {
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString abbreviation(int month, const QLocale& locale);

// Hour 0 shows as 12 AM and hour 12 as 12 PM; 15:07 gives 15 % 12 = 3 and so "3:07 PM".
QString timeText(const QTime& t) {
    // Put together by hand: lists format a time for every row they read.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // An invalid QTime reports hour -1, which leaves h12 at -1 as well. Such a value takes the
    // arg() branch, because the digit arithmetic further down needs numbers from 0 up.
    const int m = t.isValid() ? t.minute() : -1;
    if (h12 < 0 || m < 0)
        return QStringLiteral("%1:%2 %3")
            .arg(h12)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    QString out;
    out.reserve(8);
    if (h12 >= 10)
        out += QLatin1Char('1');
    out += QLatin1Char(char('0' + h12 % 10));
    out += QLatin1Char(':');
    out += QLatin1Char(char('0' + m / 10));
    out += QLatin1Char(char('0' + m % 10));
    out += t.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
    return out;
}

QString dateText(const QDate& d, DateFormat format, const QLocale& locale) {
    QString month;
    switch (format) {
        case DateFormat::LongDate:
            month = locale.monthName(d.month(), QLocale::LongFormat);
            break;
        case DateFormat::DotDate:
        case DateFormat::DotDateTime:
            month = abbreviation(d.month(), locale) + QLatin1Char('.');
            break;
        default:
            month = abbreviation(d.month(), locale);
    }
    // The padding further down knows nothing of a sign: year -44 would come out as "0-44". arg()
    // puts the zeros behind the sign and gives "-044".
    if (d.year() < 0)
        return QStringLiteral("%1 %2, %3")
            .arg(month)
            .arg(d.day())
            .arg(d.year(), 4, 10, QLatin1Char('0'));
    return month + QLatin1Char(' ') + QString::number(d.day()) + QLatin1String(", ") +
           QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

// The names a word is compared with, for the locale and then C: built once
// per locale, since every date read asks for them again (lists read hundreds).
struct MonthNames {
    // The locale the tables were built for; monthNames() compares it to decide whether they can be
    // used again.
    QLocale locale;
    // Per locale and month: long, short, standalone long and short, without
    // their trailing periods.
    std::array<std::array<QStringList, 12>, 2> exact;
    // Per locale and month: long and standalone long, as the locale gives them.
    std::array<std::array<QStringList, 12>, 2> full;
};

// The reference points into the thread's single cache entry. A call with another locale on the
// same thread rebuilds that entry, so do not keep the reference across such a call.
const MonthNames& monthNames(const QLocale& locale) {
    thread_local std::optional<MonthNames> cached;
    if (cached && cached->locale == locale)
        return *cached;
    cached.emplace();
    cached->locale = locale;
    // Index 0 is the given locale and index 1 is C; abbreviation() relies on this order.
    const QLocale locales[] = {locale, QLocale::c()};
    for (size_t i = 0; i < 2; ++i) {
        const QLocale& l = locales[i];
        for (int m = 1; m <= 12; ++m) {
            cached->exact[i][size_t(m - 1)] = {
                stripPeriod(l.monthName(m, QLocale::LongFormat)),
                stripPeriod(l.monthName(m, QLocale::ShortFormat)),
                stripPeriod(l.standaloneMonthName(m, QLocale::LongFormat)),
                stripPeriod(l.standaloneMonthName(m, QLocale::ShortFormat))};
            cached->full[i][size_t(m - 1)] = {l.monthName(m, QLocale::LongFormat),
                                              l.standaloneMonthName(m, QLocale::LongFormat)};
        }
    }
    return *cached;
}

// From the names built once per locale: lists format a date for every row.
QString abbreviation(int month, const QLocale& locale) {
    // An invalid QDate has month 0, which would index in front of the array.
    if (month < 1 || month > 12)
        return stripPeriod(locale.monthName(month, QLocale::ShortFormat));
    // Position 1 is the short name in the order set by monthNames(). Its period is already gone,
    // so the dotted formats can add exactly one.
    return monthNames(locale).exact[0][size_t(month - 1)].at(1);
}

// Month of a word, 0 when none. Exact names first, then an unambiguous start.
int monthOfWord(const QString& rawWord, const QLocale& locale) {
    const QString word = stripPeriod(rawWord);
    if (word.isEmpty())
        return 0;
    const MonthNames& names = monthNames(locale);
    for (const auto& perLocale : names.exact)
        for (int m = 1; m <= 12; ++m)
            for (const QString& n : perLocale[size_t(m - 1)])
                if (word.compare(n, Qt::CaseInsensitive) == 0)
                    return m;
    // Whole names were tried above, so a name of one or two letters still counts; a mere start
    // needs three.
    if (word.size() < 3)
        return 0;
    int found = 0;
    for (const auto& perLocale : names.full) {
        for (int m = 1; m <= 12; ++m) {
            for (const QString& n : perLocale[size_t(m - 1)]) {
                if (n.startsWith(word, Qt::CaseInsensitive)) {
                    // The month found so far is kept across both locales and both long forms.
                    // Meeting the same month again is no conflict, but a second month makes the
                    // word ambiguous: in French, "jui" starts both "juin" and "juillet" and gives
                    // 0.
                    if (found && found != m)
                        return 0;
                    found = m;
                }
            }
        }
    }
    return found;
}

// Accepts the ASCII digits alone, where QChar::isDigit() would also take those of other scripts.
// An empty text is not a number.
bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Years of one or two digits fall in 1930..2029; three or four digits from 100 on.
std::optional<int> yearOf(const QString& digits) {
    if (!allDigits(digits) || digits.size() > 4)
        return std::nullopt;
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    // Three or four digits get here, so "099" is refused rather than read as the year 99, while
    // "29" and "30" have already become 2029 and 1930.
    if (y < 100)
        return std::nullopt;
    return y;
}

// Callers pass the month on unchecked: the 0 that monthOfWord() gives for an unknown word is
// refused here, as is a day of more than two digits.
std::optional<QDate> makeDate(const QString& year, int month, const QString& day) {
    const auto y = yearOf(year);
    if (!y || !allDigits(day) || day.size() > 2 || month < 1 || month > 12)
        return std::nullopt;
    // QDate does the calendar check, so 30 February or 29 February 1999 ends as no date.
    const QDate d(*y, month, day.toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

enum class Order { MDY, DMY, YMD };

// Compares where the first d, M and y stand in the locale's short format. "M/d/yy" has them at 2,
// 0 and 4 and gives MDY; "dd.MM.yyyy" gives DMY. A letter that is absent yields -1, hence the
// tests against 0.
Order numericOrder(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const auto d = f.indexOf(QLatin1Char('d')), m = f.indexOf(QLatin1Char('M')),
               y = f.indexOf(QLatin1Char('y'));
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m))
        return Order::YMD;
    if (d >= 0 && m >= 0 && d < m)
        return Order::DMY;
    return Order::MDY;
}

std::optional<QDate> parseNumericDate(const QString& text, const QLocale& locale) {
    // The \2 asks for the same separator both times, so "5/1-99" does not match. A closing period
    // is allowed, as in "5.1.1999.".
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})\\.?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
    // A first number of three or four digits can be neither day nor month, so it overrides the
    // locale: "1999-05-01" is year first everywhere, while "99-5-1" follows the locale's order.
    Order order = a.size() >= 3 ? Order::YMD : numericOrder(locale);
    switch (order) {
        case Order::YMD:
            return makeDate(a, b.toInt(), c);
        case Order::DMY:
            return makeDate(c, b.toInt(), a);
        case Order::MDY:
            break;
    }
    return makeDate(c, a.toInt(), b);
}

std::optional<QDate> parseNamedDate(const QString& text, const QLocale& locale) {
    // The limit of 3 lets a fourth word through, which is enough to fail the count below without
    // splitting the rest.
    QStringList parts = words(
        text, [](QChar c) { return isBlank(c) || c == u',' || c == u'/' || c == u'-'; }, 3);
    if (parts.size() != 3)
        return std::nullopt;
    // Makes "5." in "5. Jan 1999" a plain number for the tests below. A month keeps its period
    // here, since monthOfWord() strips it.
    for (QString& p : parts)
        if (allDigits(stripPeriod(p)))
            p = stripPeriod(p);
    if (!allDigits(parts[0]) && allDigits(parts[1]) && allDigits(parts[2]))
        return makeDate(parts[2], monthOfWord(parts[0], locale), parts[1]);  // Jan 5, 1999
    if (allDigits(parts[0]) && !allDigits(parts[1]) && allDigits(parts[2])) {
        if (parts[0].size() >= 3)
            return makeDate(parts[0], monthOfWord(parts[1], locale), parts[2]);  // 1999 Jan 5
        return makeDate(parts[2], monthOfWord(parts[1], locale), parts[0]);      // 5 Jan 1999
    }
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString& text, const QLocale& locale) {
    if (auto d = parseNumericDate(text, locale))
        return d;
    return parseNamedDate(text, locale);
}

std::optional<QTime> parseTime(const QString& text, const QLocale& locale) {
    QString marks = QStringLiteral("am|pm|a|p");
    for (const QString& t : {locale.amText(), locale.pmText()})
        if (!t.isEmpty())
            marks += QLatin1Char('|') + QRegularExpression::escape(t);
    // The pattern depends on the locale; compiling it for every date read
    // dominates bulk writes, so the last one is kept.
    const QString pattern =
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?\\s*(%1)?$").arg(marks);
    thread_local QRegularExpression re;
    // The pattern contains the locale's own marks, so a locale with other marks changes it and
    // forces a new compilation.
    if (re.pattern() != pattern)
        re = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString mark = m.captured(4);
    const bool hasMinutes = m.capturedLength(2) > 0;
    if (!hasMinutes && mark.isEmpty())
        return std::nullopt;  // a bare number is no time
    int h = m.captured(1).toInt();
    const int min = hasMinutes ? m.captured(2).toInt() : 0;
    const int sec = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    if (min > 59 || sec > 59)
        return std::nullopt;
    if (!mark.isEmpty()) {
        // With a mark the clock has twelve hours, so "15:07 PM" is refused.
        if (h > 12)
            return std::nullopt;
        const bool pm = mark.compare(locale.pmText(), Qt::CaseInsensitive) == 0 ||
                        mark.startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
        // 12 must become 0 before the afternoon's 12 hours are added: 12:30 AM is 0:30, 12:30 PM
        // is 0 + 12 = 12:30, and 3:07 PM is 15:07.
        if (h == 12)
            h = 0;
        if (pm)
            h += 12;
    } else if (h > 23) {
        return std::nullopt;
    }
    return QTime(h, min, sec);
}

}  // namespace

QString formatDateTime(const QDateTime& value, DateFormat format, const QLocale& locale) {
    return formatDateTime(value.date(), value.time(), format, locale);
}

QString formatDateTime(QDate day, QTime time, DateFormat format, const QLocale& locale) {
    switch (format) {
        case DateFormat::Date:
        case DateFormat::DotDate:
        case DateFormat::LongDate:
            return dateText(day, format, locale);
        case DateFormat::Time:
            return timeText(time);
        case DateFormat::AutoTime:
            return timeText(time) + QStringLiteral("      ");
        case DateFormat::DotDateTime:
            return dateText(day, format, locale) + QLatin1Char(' ') + timeText(time);
    }
    return {};
}

QString formatCallNumber(qint64 number) {
    // Five is the least width: 42 gives "00042", and 123456 keeps its six digits.
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

QDateTime ParsedDateTime::value() const {
    return QDateTime(date.value_or(zeroDate()), time.value_or(QTime(0, 0)));
}

std::optional<ParsedDateTime> parseDateTime(const QString& text, const QLocale& locale) {
    // A date is at most three words and a time at most three more, so a
    // longer text is no date: a pasted paragraph is not split any further.
    const QStringList parts = words(text, isBlank, 6);
    if (parts.isEmpty() || parts.size() > 6)
        return std::nullopt;
    const int n = int(parts.size());
    auto join = [&](int from, int to) { return parts.mid(from, to - from).join(QLatin1Char(' ')); };
    // The time is the last (or the first) one to three words; the rest is the date.
    for (int k = 0; k <= std::min(3, n); ++k) {
        for (bool timeFirst : {false, true}) {
            // With no time words, or nothing but time words, both orders give the same division,
            // so the second try is skipped.
            if (timeFirst && (k == 0 || k == n))
                continue;
            const QString timePart = timeFirst ? join(0, k) : join(n - k, n);
            const QString datePart = timeFirst ? join(k, n) : join(0, n - k);
            // Fresh for each try, so a time read in a division that then fails on its date does
            // not leak into the next one.
            ParsedDateTime r;
            if (k > 0 && !(r.time = parseTime(timePart, locale)))
                continue;
            if (!datePart.isEmpty() && !(r.date = parseDate(datePart, locale)))
                continue;
            return r;
        }
    }
    return std::nullopt;
}

std::optional<QString> reformat(const QString& text, DateFormat format, const QLocale& locale) {
    const auto parsed = parseDateTime(text, locale);
    if (!parsed)
        return std::nullopt;
    // The format may ask for a part the text did not have: "Jan 5, 1999" as Time gives "12:00 AM",
    // and "3:07 PM" as Date gives 30 December 1899.
    return formatDateTime(parsed->value(), format, locale);
}

QString reformatOrKeep(const QString& text, DateFormat format, const QLocale& locale) {
    return reformat(text, format, locale).value_or(text);
}

QString generalDateTime(const QDateTime& value, const QLocale& locale) {
    static const QRegularExpression years(QStringLiteral("y+"));
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // Any run of y becomes four, so "M/d/yy" shows 1999 in full.
    dateFormat.replace(years, QStringLiteral("yyyy"));
    const bool twelveHour =
        locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    const QString time = twelveHour ? locale.toString(value.time(), QStringLiteral("h:mm:ss AP"))
                                    : locale.toString(value.time(), QStringLiteral("HH:mm:ss"));
    const QString date = locale.toString(value.date(), dateFormat);
    // The zero date is tested before midnight, so midnight on the zero date shows as a time and
    // not as a day in 1899.
    if (value.date() == zeroDate())
        return time;
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + time;
}

std::optional<QDateTime> dateValue(const QVariant& v, const QLocale& locale) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QDate:
            return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QTime:
            return QDateTime(zeroDate(), v.toTime());
        default:
            break;
    }
    const QString text = v.toString();
    if (auto p = parseDateTime(text, locale))
        return p->value();
    // Reached by texts such as "1999-05-01T15:07:00", where the T joins date and time into one
    // word that the parser cannot divide.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

namespace {

QString combinedPart(const QVariant& v, DateFormat format, const QLocale& locale) {
    if (v.isNull() || !v.isValid())
        return {};
    if (auto d = dateValue(v, locale))
        return formatDateTime(*d, format, locale);
    // A text that cannot be read as a date is shown as it is stored.
    return v.toString();
}

}  // namespace

QString combinedDateTime(const QVariant& date, const QVariant& time, const QLocale& locale) {
    return combinedPart(date, DateFormat::Date, locale) + QLatin1Char(' ') +
           combinedPart(time, DateFormat::Time, locale);
}

}  // namespace hv
