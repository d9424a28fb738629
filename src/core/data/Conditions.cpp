#include "Conditions.h"

#include <QDateTime>

#include "ColumnSql.h"

namespace hv {

namespace {

// The escape character of generated patterns.
constexpr QChar kEscape = QLatin1Char('\\');

QString opText(Compare op) {
    switch (op) {
        case Compare::Equal:
            return QStringLiteral("=");
        case Compare::Less:
            return QStringLiteral("<");
        case Compare::Greater:
            return QStringLiteral(">");
        case Compare::NotEqual:
            return QStringLiteral("<>");
    }
    return {};
}

QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

Where joined(const QList<Where>& parts, const QString& word) {
    Where out;
    QStringList texts;
    for (const Where& p : parts) {
        texts << QLatin1Char('(') + p.sql + QLatin1Char(')');
        out.params << p.params;
    }
    out.sql = texts.join(QLatin1Char(' ') + word + QLatin1Char(' '));
    return out;
}

Where dayRange(const QString& c, Compare op, const QDate& day) {
    // Stored dates are texts that sort as they read, so a day is a range of
    // them, which also keeps an index usable.
    const QDateTime from = midnight(day), to = midnight(day.addDays(1));
    switch (op) {
        case Compare::Equal:
            return {c + QStringLiteral(" >= ? AND ") + c + QStringLiteral(" < ?"), {from, to}};
        case Compare::Less:
            return {c + QStringLiteral(" < ?"), {from}};
        case Compare::Greater:
            return {c + QStringLiteral(" >= ?"), {to}};
        case Compare::NotEqual:
            return {c + QStringLiteral(" < ? OR ") + c + QStringLiteral(" >= ?"), {from, to}};
    }
    return {};
}

}  // namespace

Where valueCondition(const QString& column, Compare op, const QVariant& value) {
    return {detail::quoted(column) + QLatin1Char(' ') + opText(op) + QStringLiteral(" ?"), {value}};
}

Where dayCondition(const QString& column, Compare op, const QDate& day) {
    return dayRange(detail::quoted(column), op, day);
}

Where textDayCondition(const QString& column, Compare op, const QDate& day) {
    return dayRange(QStringLiteral("textdate(%1)").arg(detail::quoted(column)), op, day);
}

Where timeOfDayCondition(const QString& column, Compare op, const QTime& time) {
    // "yyyy-MM-dd HH:mm:ss": hours and minutes are characters 12 to 16.
    return {QStringLiteral("substr(%1, 12, 5) %2 ?").arg(detail::quoted(column), opText(op)),
            {time.toString(QStringLiteral("HH:mm"))}};
}

Where patternCondition(const QString& column, const QString& pattern) {
    QString like;
    like.reserve(pattern.size() + 8);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) {
            like += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            like += QLatin1Char('_');
        } else {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kEscape)
                like += kEscape;
            like += c;
        }
    }
    return {detail::quoted(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"), {like}};
}

QString dayPattern(const QDate& day) {
    return QLatin1Char('*') + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" *");
}

QString timeOfDayPattern(const QTime& time) {
    return QStringLiteral("* ") + time.toString(QStringLiteral("HH:mm")) + QStringLiteral(":*");
}

Where emptyCondition(const QString& column) {
    const QString c = detail::quoted(column);
    return {c + QStringLiteral(" IS NULL OR ") + c + QStringLiteral(" = ?"), {QStringLiteral("")}};
}

Where allOf(const QList<Where>& parts) {
    return joined(parts, QStringLiteral("AND"));
}

Where anyOf(const QList<Where>& parts) {
    return joined(parts, QStringLiteral("OR"));
}

}  // namespace hv
