#include "Conditions.h"

#include <QDateTime>
#include <optional>

#include "ColumnSql.h"
#include "SpeedIndexes.h"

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

Where constantFlagCondition(const QString& column, bool value) {
    return {detail::quoted(column) + (value ? QStringLiteral(" = 1") : QStringLiteral(" = 0")), {}};
}

Where openedBeforeCondition(const QString& dateColumn, const QString& timeColumn,
                            const QDateTime& moment) {
    const QString d = detail::quoted(dateColumn);
    const QDate day = moment.date();
    // "yyyy-MM-dd HH:mm:ss": the time of day is characters 12 to 19. The
    // upper bound of the day stands alone, outside the OR, so an index of
    // the day column seeks it; the time is looked at only on the last day.
    return {QStringLiteral("%1 < ? AND (%1 < ? OR substr(%2, 12, 8) < ?)")
                .arg(d, detail::quoted(timeColumn)),
            {midnight(day.addDays(1)), midnight(day),
             moment.time().toString(QStringLiteral("HH:mm:ss"))}};
}

Where timeOfDayCondition(const QString& column, Compare op, const QTime& time) {
    // "yyyy-MM-dd HH:mm:ss": hours and minutes are characters 12 to 16.
    return {QStringLiteral("substr(%1, 12, 5) %2 ?").arg(detail::quoted(column), opText(op)),
            {time.toString(QStringLiteral("HH:mm"))}};
}

namespace {

QString likePattern(const QString& pattern) {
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
    return like;
}

// The range of texts that start with the pattern's literal start, in the
// column's letter-case-blind order; only for a plain ASCII start, whose
// bounds that order keeps (the last letter, lower-cased, one up); a start
// with other letters gives the range of its ASCII part. Folded
// characters beyond ASCII sort with the letters they fold to, so they stay in.
std::optional<std::pair<QString, QString>> prefixRange(const QString& like, QChar escape) {
    QString prefix;
    for (qsizetype i = 0; i < like.size(); ++i) {
        QChar c = like[i];
        if (c == escape && i + 1 < like.size())
            c = like[++i];
        else if (c == u'%' || c == u'_')
            break;
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            break;  // the ASCII part before it still bounds every match
        prefix += c;
    }
    if (prefix.isEmpty())
        return std::nullopt;
    QString upper = prefix;
    upper.back() = QChar(upper.back().toLower().unicode() + 1);
    return std::pair{prefix, upper};
}

}  // namespace

Where patternCondition(const QString& column, const QString& pattern) {
    return {detail::quoted(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"), {likePattern(pattern)}};
}

Where textPatternCondition(const QString& table, const QString& column, const QString& pattern) {
    return likeCondition(table, column, likePattern(pattern), kEscape);
}

Where likeCondition(const QString& table, const QString& column, const QString& like,
                    QChar escape) {
    const QString c = detail::quoted(column);
    Where w;
    QStringList parts;
    if (const auto range = prefixRange(like, escape)) {
        parts << c + QStringLiteral(" >= ? AND ") + c + QStringLiteral(" < ?");
        w.params << range->first << range->second;
    }
    const QString index = detail::textIndexOf(table, column);
    if (!index.isEmpty()) {
        if (const auto match = detail::textIndexQuery(like, escape)) {
            parts << QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?)")
                         .arg(detail::quoted(index));
            w.params << *match;
        }
    }
    parts << c + QStringLiteral(" LIKE ? ESCAPE ?");
    w.params << like << QString(escape);
    w.sql = parts.join(QStringLiteral(" AND "));
    return w;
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
