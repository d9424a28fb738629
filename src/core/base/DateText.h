#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace hv {

// The text formats of the call screens. Month names are those of the locale
// (QLocale() unless one is given); "AM"/"PM" are always these letters.
enum class DateFormat {
    Date,         // "mmm d, yyyy"             Jan 5, 1999
    DotDate,      // "mmm. d, yyyy"            Jan. 5, 1999
    LongDate,     // "mmmm d, yyyy"            January 5, 1999
    Time,         // "h:nn AM/PM"              3:07 PM
    AutoTime,     // "h:nn AM/PM      "        3:07 PM and six blanks
    DotDateTime,  // "mmm. d, yyyy h:nn AM/PM" Jan. 5, 1999 3:07 PM
};

QString formatDateTime(const QDateTime& value, DateFormat format, const QLocale& locale = {});
// The same for a day and a time of day read apart: no time zone to work out.
QString formatDateTime(QDate day, QTime time, DateFormat format, const QLocale& locale = {});

// The call number as the display screens show it: "00042".
QString formatCallNumber(qint64 number);

// What a date text holds: a date, a time of day, or both.
struct ParsedDateTime {
    std::optional<QDate> date;
    std::optional<QTime> time;

    // The stored value: a date alone at midnight, a time alone on the engine's
    // zero date (30 December 1899), or both.
    QDateTime value() const;
};

// The date parser of the call screens. It reads
// - month names: "Jan 5, 1999", "Jan. 5, 1999", "January 5, 1999", "5 Jan 1999",
//   "5-Jan-99", "1999 Jan 5" (the locale's names, long or abbreviated, with or
//   without the period; English names too; an unambiguous start of three or more
//   letters, as "Sept");
// - numbers: "5/1/99", "5-1-1999", "5.1.1999" in the order of the locale's short
//   date (en_US month first: 1 May 1999); a first number of three or four digits
//   is the year ("1999-05-01");
// - times: "3:07 PM", "3:07PM", "3 PM", "15:07", "15:07:30", "3:07:30 PM", with
//   trailing blanks; before or after the date, or alone.
// Two-digit (and one-digit) years: 0 to 29 are 2000 to 2029, 30 to 99 are 1930
// to 1999 (the window the desk's older tools used). Years of three or four
// digits are taken as written, from 100 on. A date needs day, month and year.
std::optional<ParsedDateTime> parseDateTime(const QString& text, const QLocale& locale = {});

// The text re-formatted, or nothing when the parser cannot read it.
std::optional<QString> reformat(const QString& text, DateFormat format, const QLocale& locale = {});
// As above, but an unreadable text comes back unchanged (the rule of display texts).
QString reformatOrKeep(const QString& text, DateFormat format, const QLocale& locale = {});

// The general date-and-time text (follow-up dates on the editing screens): the
// locale's numeric date with a four-digit year and the time with seconds; the
// date alone at midnight, the time alone on the zero date.
QString generalDateTime(const QDateTime& value, const QLocale& locale = {});

// The date value of a stored Date column (QDateTime, QDate, QTime or a text the
// parser or ISO 8601 reads); nothing for Null or an unreadable value.
std::optional<QDateTime> dateValue(const QVariant& stored, const QLocale& locale = {});

// A date, a blank and a time of two stored values, as the display labels show
// them ("mmm d, yyyy" and "h:nn AM/PM"). Each may be a date value or a text
// (escalation columns); a Null part contributes nothing, so two Nulls give " ".
QString combinedDateTime(const QVariant& date, const QVariant& time, const QLocale& locale = {});

}  // namespace hv
