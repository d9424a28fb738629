/*
 * Turns what a user typed or picked on a search screen into a CallCondition, or into the message
 * that stopped the search. A quick find compares one field with one text, an advanced search
 * gathers its filled rows into one group, and the specialized selections are fixed yes/no
 * comparisons. No window or database is touched here: messages, focus hints and rewritten texts go
 * back in the result for the caller to apply. Captions and columns come from the tables in the
 * header, so the entries listed and the lookup by caption share the same strings.
 */
#include "SearchRules.h"

#include "base/DateText.h"

namespace hv {

namespace {

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

SearchMessage question(const char* text, const char* title) {
    return {latin(text), latin(title), BoxKind::QuestionIcon};
}

// Accepts ASCII digits only; QChar::isDigit would also let the digits of other scripts through.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A call number of any length: one too long for a whole number is compared
// as a real number, which matches no call instead of a wrong one.
QVariant callNumberValue(const QString& digits) {
    bool ok = false;
    // ok turns false past 9223372036854775807, so "99999999999999999999" goes on as the double
    // 1e20. The caller has already refused empty text and anything but digits, so overflow is the
    // one way to fail.
    const qlonglong n = digits.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(digits.toDouble());
}

// Matches the list entry exactly, letter case included. The empty entry gives nullopt, which
// advancedQuery reports as a missing operator.
std::optional<Op> opOf(const QString& text) {
    if (text == QLatin1String("="))
        return Op::Equal;
    if (text == QLatin1String("<"))
        return Op::Less;
    if (text == QLatin1String(">"))
        return Op::Greater;
    if (text == QLatin1String("<>"))
        return Op::NotEqual;
    if (text == QLatin1String("LIKE"))
        return Op::Like;
    return std::nullopt;
}

// The empty entry has no column and is passed over, so a blank caption gives nullptr just as an
// unknown one does. The pointer leads into a constant table and stays valid.
const SearchField* advancedField(const QString& caption) {
    for (const SearchField& f : kAdvancedFields)
        if (f.column && caption == latin(f.caption))
            return &f;
    return nullptr;
}

// The kind is passed apart from the field because advancedQuery compares a DateText column as
// plain text under LIKE.
Comparison comparison(const SearchField& f, FieldKind kind, Op op, const QVariant& value) {
    return {latin(f.column), kind, op, value};
}

}  // namespace

QStringList advancedFieldEntries() {
    QStringList out;
    for (const SearchField& f : kAdvancedFields)
        out << latin(f.caption);
    return out;
}

// Each entry but the empty one must also be known to opOf, or picking it would be answered with
// "Missing Operator."
QStringList operatorEntries() {
    return {QString(),           QStringLiteral("="),  QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("LIKE")};
}

QString searchCaption(const QString& mode) {
    static const char* const modes[][2] = {
        {"MODIFY", "Search For The Record You Wish To Modify"},
        {"UPDATE", "Search For The Record You Wish To Update"},
        {"VIEW", "Search For The Record You Wish To View"},
        {"DELETE", "Search For The Record You Wish To Delete"},
    };
    for (const auto& m : modes)
        if (mode == latin(m[0]))
            return latin(m[1]);
    return {};
}

// Exactly one of condition and message is set on return.
QuickFindResult quickFind(int field, const QString& text, const QLocale& locale) {
    QuickFindResult r;
    // Spaces count as text here: only a box with no characters is empty.
    if (text.isEmpty()) {
        r.message = question("Search Text is required.", "Search Text");
        r.focusText = true;
        return r;
    }
    // An index out of range is clamped: -1 becomes 0 and 9 becomes 7. The upper bound must stay
    // the last index of kQuickFindFields.
    const SearchField& f = kQuickFindFields[qBound(0, field, 7)];
    switch (f.kind) {
        case FieldKind::Number:
            // The first offending character decides the message.
            for (const QChar c : text) {
                // "12*a" gets the wild card message, while "1a*" stops at the "a" and gets the
                // numeric one.
                if (c == QLatin1Char('*')) {
                    r.message = question(
                        "You can not do a wild card search with a field that contains a "
                        "numeric value.",
                        "Error");
                    return r;
                }
                if (!isDigit(c)) {
                    r.message =
                        question("You must specify a numeric value for the call number.", "Error");
                    return r;
                }
            }
            r.condition = CallCondition{
                {{comparison(f, FieldKind::Number, Op::Equal, callNumberValue(text))}}};
            return r;
        case FieldKind::Date: {
            const auto parsed = parseDateTime(text, locale);
            // A text can be readable and still hold no date, for example a time alone; that is
            // refused too, and the dereference of the date below relies on it.
            if (!parsed || !parsed->date) {
                r.message = question(
                    "The date in the search text is not a valid date. Usage: mmm. dd, yyyy",
                    "Incorrect Date");
                return r;
            }
            r.rewritten = formatDateTime(parsed->value(), DateFormat::DotDate, locale);
            // Only the date part is compared; a time typed with it has no effect on the condition.
            r.condition =
                CallCondition{{{comparison(f, FieldKind::Date, Op::Equal, *parsed->date)}}};
            return r;
        }
        default:
            // Exactly as typed: without "*" or "?" it finds equal texts.
            r.condition = CallCondition{{{comparison(f, FieldKind::Text, Op::Like, text)}}};
            return r;
    }
}

CallCondition specializedQuery(int option) {
    const QString column = option == 1 ? QStringLiteral("Resolved") : QStringLiteral("FollowUp");
    return CallCondition{{{Comparison{column, FieldKind::YesNo, Op::Equal, false}}}};
}

// Works down the rows and stops at the first bad one, returning its message without a condition
// even when earlier rows were good.
AdvancedResult advancedQuery(const QList<AdvancedRow>& rows, const QLocale& locale) {
    AdvancedResult r;
    ComparisonGroup group;
    for (int i = 0; i < rows.size(); ++i) {
        const AdvancedRow& row = rows[i];
        const SearchField* f = advancedField(row.field);
        // A row without a field is ignored, whatever its operator and value hold. It still counts
        // in i, so the reported row matches the screen's row.
        if (!f)
            continue;
        const std::optional<Op> op = opOf(row.op);
        if (!op) {
            r.message = question("Missing Operator.", "Error");
            r.row = i;
            return r;
        }
        if (row.value.isEmpty()) {
            r.message = question("Missing Search Text.", "Error");
            r.row = i;
            r.focusValue = true;
            return r;
        }
        if (f->kind == FieldKind::Text) {
            // LIKE looks for the text anywhere: "toner" becomes "*toner*". The other operators
            // take the value as typed.
            const QVariant value =
                *op == Op::Like ? QStringLiteral("*%1*").arg(row.value) : QVariant(row.value);
            group << comparison(*f, FieldKind::Text, *op, value);
            continue;
        }
        // Dates and times: read, rewritten in the row's form, compared as such.
        const auto parsed = parseDateTime(row.value, locale);
        const bool isTime = f->kind == FieldKind::Time;
        // A time field accepts a value without a date; the date fields need one.
        if (!parsed || (!isTime && !parsed->date)) {
            r.message = {QStringLiteral("The date entered is an invalid date."),
                         QStringLiteral("Date Error"), BoxKind::Stop};
            r.row = i;
            r.focusValue = r.selectValue = true;
            return r;
        }
        const QDateTime value = parsed->value();
        r.rewrites.append(
            {i, formatDateTime(value, isTime ? DateFormat::Time : DateFormat::DotDate, locale)});
        if (isTime) {
            // Seconds are dropped, so 14:35:20 is compared as 14:35:00.
            const QTime t(value.time().hour(), value.time().minute());
            group << comparison(*f, FieldKind::Time, *op, t);
        } else if (f->kind == FieldKind::DateText && *op == Op::Like) {
            // The text column holds its dates as "mmm d, yyyy".
            const QString stored = formatDateTime(value, DateFormat::Date, locale);
            // The stars let a date such as "Mar 5, 2024" match inside a longer text. The kind is
            // Text here so that the pattern is not taken for a date.
            group << comparison(*f, FieldKind::Text, Op::Like, QStringLiteral("*%1*").arg(stored));
        } else {
            group << comparison(*f, f->kind, *op, value.date());
        }
    }
    // With no field chosen in any row, both condition and message stay empty, which the caller
    // must handle as a third outcome.
    if (!group.isEmpty())
        r.condition = CallCondition{{group}};
    return r;
}

}  // namespace hv
