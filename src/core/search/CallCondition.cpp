/*
 * Translates a structured call condition into a condition with bound values for the results list.
 * Each comparison is turned into one Where, a group's parts are joined with allOf, and the groups
 * with anyOf. The operator is looked at before the column's kind, since Empty and Like build
 * conditions of their own.
 */
#include "CallCondition.h"

#include <QDate>
#include <QTime>

#include "data/Conditions.h"

namespace hv {

namespace {

// Only Equal reaches the default from whereOf, which returns for Empty and Like before calling
// this.
Compare compareOf(Op op) {
    switch (op) {
        case Op::Less:
            return Compare::Less;
        case Op::Greater:
            return Compare::Greater;
        case Op::NotEqual:
            return Compare::NotEqual;
        default:
            return Compare::Equal;
    }
}

Where whereOf(const Comparison& c) {
    if (c.op == Op::Empty)
        return emptyCondition(c.column);
    if (c.op == Op::Like) {
        switch (c.kind) {
            case FieldKind::Date:
                return patternCondition(c.column, dayPattern(c.value.toDate()));
            case FieldKind::Time:
                return patternCondition(c.column, timeOfDayPattern(c.value.toTime()));
            case FieldKind::Text:
                return textPatternCondition(QString::fromLatin1(table::Helvara), c.column,
                                            c.value.toString());
            default:
                return patternCondition(c.column, c.value.toString());
        }
    }
    switch (c.kind) {
        case FieldKind::Date:
            return dayCondition(c.column, compareOf(c.op), c.value.toDate());
        case FieldKind::DateText:
            return textDayCondition(c.column, compareOf(c.op), c.value.toDate());
        case FieldKind::Time:
            return timeOfDayCondition(c.column, compareOf(c.op), c.value.toTime());
        // The operator is not read for Flag or Opened. Opened means strictly before, so a caller
        // that wants 10:00:00 included passes 10:00:01.
        case FieldKind::Flag:
            return constantFlagCondition(c.column, c.value.toBool());
        case FieldKind::Opened:
            return openedBeforeCondition(c.column, QStringLiteral("ReceivedTime"),
                                         c.value.toDateTime());
        default:
            return valueCondition(c.column, compareOf(c.op), c.value);
    }
}

}  // namespace

Where toWhere(const CallCondition& condition) {
    QList<Where> groups;
    for (const ComparisonGroup& g : condition.groups) {
        QList<Where> parts;
        for (const Comparison& c : g)
            parts << whereOf(c);
        // Groups {a, b} and {c} become (a AND b) OR c.
        groups << allOf(parts);
    }
    return anyOf(groups);
}

CallQuery makeCallQuery(const CallCondition& condition, const QString& caption) {
    const Where w = toWhere(condition);
    return {w.sql, w.params, caption};
}

}  // namespace hv
