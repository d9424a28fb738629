/*
 * Converts values between Qt's types and the forms kept in the file. toStored() prepares a value
 * for a column of known type, toBound() prepares one for a condition without knowing the column,
 * and fromStored() turns what was read back into Qt types. Dates pass through dateText() and
 * parseStoredDate(), so written and compared dates share one fixed-width text whose order is the
 * order of time.
 */
#include "StoredValues.h"

#include "Database.h"

namespace hv::detail {

namespace {

QString fmt() {
    return QString::fromLatin1(kDateFormat);
}

// Texts callers may hand a Date column: the stored form and ISO forms.
QVariant dateFromText(const QString& text) {
    // Tries the stored form, then ISO, then a time alone: "07:30" becomes 07:30:00 on the zero
    // date. Text that fits none is returned as it came, with its outer spaces.
    const QString t = text.trimmed();
    QDateTime dt = parseStoredDate(t);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid())
        return dateText(dt);
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return dateText(QDateTime(d, QTime(0, 0)));
    for (const char* f : {"HH:mm:ss", "HH:mm"}) {
        const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
        if (tm.isValid())
            return dateText(QDateTime(Database::zeroDate(), tm));
    }
    return text;
}

// Both -1 and 1 give 1, so a flag written as text has a single true value. Unknown words are
// passed on as they came.
QVariant flagFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"on" || t == u"-1" || t == u"1")
        return 1;
    if (t == u"false" || t == u"no" || t == u"off" || t == u"0")
        return 0;
    return text;
}

// QVariant::isNull() does not look inside a QString, so a null string is tested separately. An
// empty string that is not null remains a value.
bool isNull(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isNull();
}

}  // namespace

// Writes the clock time as the value shows it, without converting time zones: 10:00 UTC is stored
// as 10:00. Fractions of a second are dropped, and an invalid value gives an empty text.
QString dateText(const QDateTime& value) {
    QTime t = value.time();
    t = QTime(t.hour(), t.minute(), t.second());
    return QDateTime(value.date(), t).toString(fmt());
}

QDateTime parseStoredDate(const QString& text) {
    // The stored form read by hand: long lists read many thousands of dates,
    // and the general parser takes most of that time. Any other shape goes
    // to it unchanged.
    const auto digits = [&](int from, int count) {
        // Gives -1 at the first character that is not an ASCII digit, which sends the text on to
        // the general parser.
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The length is tested first, so the fixed positions exist. In "2024-03-05 07:30:00" the month
    // starts at 5, the day at 8 and the hour at 11.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' &&
        text[13] == u':' && text[16] == u':') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0) {
            const QDate date(year, month, day);
            const QTime time(hour, minute, second);
            // The right shape with an impossible date, such as February 30, gives a null result
            // without asking the general parser.
            if (!date.isValid() || !time.isValid())
                return {};
            return QDateTime(date, time);
        }
    }
    return QDateTime::fromString(text, fmt());
}

QVariant toBound(const QVariant& value) {
    if (isNull(value))
        return QVariant();
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return dateText(value.toDateTime());
        case QMetaType::QDate:
            return dateText(QDateTime(value.toDate(), QTime(0, 0)));
        case QMetaType::QTime:
            return dateText(QDateTime(Database::zeroDate(), value.toTime()));
        // The same 1 and 0 that toStored() writes to a Boolean column, so a bound flag compares
        // equal to a stored one.
        case QMetaType::Bool:
            return value.toBool() ? 1 : 0;
        default:
            return value;
    }
}

QVariant toStored(const QVariant& value, ColumnType type) {
    if (isNull(value))
        return QVariant();
    switch (type) {
        case ColumnType::Date:
            if (value.typeId() == QMetaType::QString)
                return dateFromText(value.toString());
            return toBound(value);
        case ColumnType::Boolean:
            switch (value.typeId()) {
                case QMetaType::QString:
                    return flagFromText(value.toString());
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::Double:
                case QMetaType::Bool:
                    // Any non-zero number counts as true, so a caller's -1 is stored as 1.
                    return value.toDouble() != 0 ? 1 : 0;
                default:
                    return value;
            }
        case ColumnType::Long:
        case ColumnType::Integer:
        case ColumnType::Byte:
            // In number columns true becomes -1, unlike the 1 used for Boolean columns and by
            // toBound().
            if (value.typeId() == QMetaType::Bool)
                return value.toBool() ? -1 : 0;
            return value;
        default:
            return toBound(value);
    }
}

QVariant fromStored(const QVariant& value, ColumnType type) {
    if (isNull(value))
        return QVariant();
    switch (type) {
        case ColumnType::Date: {
            // Text that cannot be read as a date is returned as it is, so a Date column can yield
            // a string.
            const QDateTime dt = parseStoredDate(value.toString());
            return dt.isValid() ? QVariant(dt) : value;
        }
        case ColumnType::Boolean:
            // Any non-zero number reads as true, whether the file holds 1 or -1.
            return QVariant(value.toLongLong() != 0);
        case ColumnType::Long:
        case ColumnType::Integer:
        case ColumnType::Byte:
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                return QVariant(int(value.toLongLong()));
            return value;
        case ColumnType::Text:
        case ColumnType::Memo:
            // The engine can return a number from a text column; callers get a string either way.
            return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
        default:
            return value;
    }
}

}  // namespace hv::detail
