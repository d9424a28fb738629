#include "CriteriaFormula.h"

#include "FormulaText.h"
#include "base/DateText.h"

namespace hv::reports {

namespace {

// Date and DateNoSpace differ only in spacing: after the operator the first puts two spaces before
// the date, the second one.
enum class Kind { Text, Date, DateNoSpace };

struct CriteriaField {
    const char* entry;
    const char* expression;
    Kind kind;
};

// The text expressions are wrapped in UpperCase because the typed value is upper-cased too and the
// evaluator compares texts case-sensitively.
const CriteriaField fields[] = {
    {"Open Date", "{Helvara.ReceivedDate}", Kind::Date},
    {"Opened By", "UpperCase({Helvara.ReceivedBy})", Kind::Text},
    {"Caller", "UpperCase({Helvara.Caller})", Kind::Text},
    {"Nature of Call", "UpperCase({Helvara.NatureCall})", Kind::Text},
    {"Sub-Nature of Call", "UpperCase({Helvara.NatureSubCall})", Kind::Text},
    {"Primary Location", "UpperCase({Helvara.TopLevel})", Kind::Text},
    {"Secondary Location", "UpperCase({Helvara.MiddleLevel})", Kind::Text},
    {"Completed Date", "{Helvara.CompletedDate}", Kind::DateNoSpace},
    {"Follow-Up By", "UpperCase({Helvara.FollowUpBy})", Kind::Text},
    {"Escalated By", "UpperCase({Helvara.EscalationBy})", Kind::Text},
    {"Escalated To", "UpperCase({Helvara.EscalationTo})", Kind::Text},
    {"Escalation Date", "{Helvara.EscalationDate}", Kind::Date},
};

// The match is exact, including case. An entry not in the table gives nullptr, which makes the
// caller skip the row even if it has an operator or value.
const CriteriaField* findField(const QString& entry) {
    for (const auto& f : fields)
        if (entry == QLatin1String(f.entry))
            return &f;
    return nullptr;
}

}  // namespace

QStringList criteriaFields() {
    QStringList list{QString()};
    for (const auto& f : fields)
        list << QString::fromLatin1(f.entry);
    return list;
}

QStringList criteriaOperators() {
    return {"", "=", "<", ">", "<>", "LIKE"};
}

CriteriaOutcome buildCriteriaFormula(const QList<CriteriaRow>& rows, const QLocale& locale) {
    CriteriaOutcome out;
    QString formula;
    bool first = true;
    for (int i = 0; i < rows.size(); ++i) {
        const CriteriaRow& row = rows[i];
        const CriteriaField* field = findField(row.field);
        if (!field)
            continue;  // no field chosen
        auto stop = [&](CallMessage m) {
            out.problem = std::make_pair(i, std::move(m));
            return out;
        };
        if (row.op.isEmpty())
            return stop({"Error", "Missing Operator.", "cboOperator", BoxKind::QuestionIcon});
        if (row.value.isEmpty())
            return stop({"Error", "Missing Search Text.", "txtdata", BoxKind::QuestionIcon});
        const bool like = row.op == QLatin1String("LIKE");
        QString value;
        if (field->kind == Kind::Text) {
            value = QLatin1Char(' ') + formulaStringLiteral(row.value.toUpper());
        } else {
            const auto parsed = parseDateTime(row.value, locale);
            if (!parsed)
                return stop({"Date Error", "The date entered is an invalid date.", "txtdata",
                             BoxKind::Stop});
            const QDate d = parsed->value().date();
            // Recorded before the LIKE check, so the caller gets the rewritten date even when that
            // check stops the row.
            out.rewritten.append({i, formatDateTime(parsed->value(), DateFormat::DotDate, locale)});
            value = (field->kind == Kind::Date ? QStringLiteral(" ") : QString()) + formulaDate(d);
            if (like)
                return stop({"Error", "You can not use the LIKE operator on data values.",
                             "txtdata", BoxKind::QuestionIcon});
        }
        // The flag follows rows written, not the row index: with row 0 blank and row 1 filled, the
        // formula still starts without AND.
        formula += first ? QStringLiteral(" ") : QStringLiteral(" AND ");
        first = false;
        const QString expression = QString::fromLatin1(field->expression);
        // LIKE becomes a substring test, so the sides swap: the typed text comes first and the
        // field is searched for it.
        if (like)
            formula += value + QStringLiteral(" IN ") + expression;
        else
            // A date comparison keeps a space after its operator, ahead of the
            // value's own leading one.
            formula += expression + QLatin1Char(' ') + row.op +
                       (field->kind == Kind::Text ? QString() : QStringLiteral(" ")) + value;
    }
    if (formula.size() >= 2)
        out.formula = formula;
    return out;
}

}  // namespace hv::reports
