// Evaluation of a parsed selection formula over one record.
#include "Formula.h"
#include "FormulaNode.h"
#include "UserFunctions.h"
#include "base/Error.h"

#include <QLocale>
#include <cmath>
#include <functional>
#include <optional>

namespace hv::reports {

namespace {

using Kind = FormulaNode::Kind;

// Runs a parsed formula against one record by walking its node tree recursively, and answers
// questions about the tree that need no record. evaluate() hands the root to a short-lived
// Evaluator, whose eval() works out operands and combines them; comparisons go through compare(),
// conditions through truth(). selects() turns the outcome into a yes or no for the record. Null
// travels upward as a value of its own, while a wrong type inside the tree ends the evaluation
// with an Error that carries the node's position. callsOut(), fieldReferences() and dateBounds()
// walk the same tree without evaluating it.
[[noreturn]] void typeError(const FormulaNode& n, const QString& what) {
    throw Error(err::TypeMismatch,
                QStringLiteral("Error in the selection formula at position %1: %2.")
                    .arg(n.position)
                    .arg(what));
}

// Text columns that hold dates ("mmm d, yyyy") compare with dates.
std::optional<QDate> dateFromText(const QString& s) {
    // The C locale fixes the month names to English, whatever language the user runs.
    const QLocale c = QLocale::c();
    // The first format that gives a valid date wins: "Jan. 5, 1999" fails the first because of its
    // dot and matches the second.
    for (const char* format : {"MMM d, yyyy", "MMM. d, yyyy", "yyyy-MM-dd"}) {
        const QDate d = c.toDate(s.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    const FormulaValue stored = FormulaValue::fromField(s.trimmed());
    if (stored.isDate())
        return stored.asDate();
    return std::nullopt;
}

// -1, 0, 1; nullopt when the two cannot be compared this way (a Null side
// or a text that is no date), which makes the comparison false.
std::optional<int> compare(const FormulaNode& n, const FormulaValue& a, const FormulaValue& b) {
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.isNumber() && b.isNumber())
        return sign(a.asNumber(), b.asNumber());
    // QString::compare promises only the sign of its result, so sign() reduces it to -1, 0 or 1.
    // Case counts: 'Smith' and 'SMITH' differ unless the formula wraps the field in UpperCase().
    if (a.isText() && b.isText())
        return sign(QString::compare(a.asText(), b.asText(), Qt::CaseSensitive), 0);
    // Yes/No columns arrive as 0/1.
    auto truth = [](const FormulaValue& v) -> std::optional<bool> {
        if (v.isBoolean())
            return v.asBoolean();
        if (v.isNumber())
            return v.asNumber() != 0;
        return std::nullopt;
    };
    // Must come after the number pair: two numbers compare by size, so 5 and 1 differ, but 5
    // against True is equal because anything other than zero counts as true. A text or a date
    // beside a true/false value raises the error.
    if (a.isBoolean() || b.isBoolean()) {
        const auto x = truth(a), y = truth(b);
        if (!x || !y)
            typeError(n,
                      QStringLiteral("a true/false value is compared with another kind of value"));
        return sign(int(*x), int(*y));
    }
    // One date is enough to make this a date comparison. A text on the other side is read as a
    // date; if that fails the result is empty, so even <> comes out false for it.
    if (a.isDate() || b.isDate()) {
        auto asDate = [&](const FormulaValue& v) -> std::optional<FormulaValue> {
            if (v.isDate())
                return v;
            if (v.isText()) {
                if (const auto d = dateFromText(v.asText()))
                    return FormulaValue::date(*d);
                return std::nullopt;
            }
            typeError(n, QStringLiteral("a date is compared with a number"));
        };
        const auto x = asDate(a), y = asDate(b);
        if (!x || !y)
            return std::nullopt;
        // A whole day matches any time within it.
        if (x->hasTime() && y->hasTime())
            return sign(x->asDateTime(), y->asDateTime());
        // A side without a time brings both down to the day, so 1999-03-31 14:30 passes <=
        // Date(1999,3,31) and fails > Date(1999,3,31).
        return sign(x->asDate(), y->asDate());
    }
    typeError(n, QStringLiteral("a number is compared with a text"));
}

// Keeps references to the record and the context, so both must outlive it; evaluate() uses it as a
// temporary within a single call. eval() recurses once per level of the tree, which the parser
// limits through the node depth.
class Evaluator {
public:
    Evaluator(const FormulaRecord& record, const FormulaContext& context)
        : record_(record), context_(context) {}

    FormulaValue eval(const FormulaNode& n) const {
        switch (n.kind) {
            case Kind::Literal:
                return n.literal;
            case Kind::Field: {
                // The parser built fieldKey with FormulaRecord::key(), so no key has to be made
                // per record. A key the record lacks is an error, unlike a value that reads as
                // Null, which flows on.
                const auto v = record_.value(n.fieldKey);
                if (!v)
                    throw Error(err::ItemNotFound,
                                QStringLiteral("Error in the selection formula at position %1: the "
                                               "field {%2.%3} is not in the report's data.")
                                    .arg(n.position)
                                    .arg(n.table, n.field));
                return FormulaValue::fromField(*v);
            }
            case Kind::Today:
                return FormulaValue::date(context_.clock.now().date());
            case Kind::Not: {
                // Not of Null stays Null, and selects() then leaves the record out. A comparison
                // with a Null side is already false, though, so not ({T.F} = 'X') is true for a
                // Null field.
                const auto v = truth(n.operands[0]);
                return v ? FormulaValue::boolean(!*v) : FormulaValue::null();
            }
            case Kind::And: {
                // A false left side ends the work, so in {T.N} <> 0 and 10 / {T.N} > 1 the
                // division is skipped when the number is zero. After a Null left side the right
                // one is still evaluated, and its type errors still surface, although the outcome
                // can only be false.
                const auto a = truth(n.operands[0]);
                if (a && !*a)
                    return FormulaValue::boolean(false);
                const auto b = truth(n.operands[1]);
                return FormulaValue::boolean(a.value_or(false) && b.value_or(false));
            }
            case Kind::Or: {
                // A true left side settles the result and the right side is not evaluated.
                // Otherwise the right side alone decides; the result is true or false, not Null.
                const auto a = truth(n.operands[0]);
                if (a && *a)
                    return FormulaValue::boolean(true);
                const auto b = truth(n.operands[1]);
                return FormulaValue::boolean(b.value_or(false));
            }
            case Kind::Negate: {
                const FormulaValue v = eval(*n.operands[0]);
                if (v.isNull())
                    return v;
                if (!v.isNumber())
                    typeError(n, QStringLiteral("only a number can be negative"));
                return FormulaValue::number(-v.asNumber());
            }
            case Kind::Add:
            case Kind::Subtract:
            case Kind::Multiply:
            case Kind::Divide: {
                // Null is tested before the divisor: Null divided by zero gives Null, while a
                // number divided by zero raises the error.
                const FormulaValue a = eval(*n.operands[0]), b = eval(*n.operands[1]);
                if (a.isNull() || b.isNull())
                    return FormulaValue::null();
                if (!a.isNumber() || !b.isNumber())
                    typeError(n, QStringLiteral("+, -, * and / need a number on each side"));
                const double x = a.asNumber(), y = b.asNumber();
                if (n.kind == Kind::Divide && y == 0)
                    typeError(n, QStringLiteral("a number is divided by zero"));
                return FormulaValue::number(n.kind == Kind::Add        ? x + y
                                            : n.kind == Kind::Subtract ? x - y
                                            : n.kind == Kind::Multiply ? x * y
                                                                       : x / y);
            }
            case Kind::In: {
                // The left text is looked for inside the right one: 'MIT' in 'SMITH' is true,
                // 'mit' in 'SMITH' is false.
                const FormulaValue a = eval(*n.operands[0]), b = eval(*n.operands[1]);
                if (a.isNull() || b.isNull())
                    return FormulaValue::boolean(false);
                if (!a.isText() || !b.isText())
                    typeError(n, QStringLiteral("IN needs a text on each side"));
                return FormulaValue::boolean(b.asText().contains(a.asText(), Qt::CaseSensitive));
            }
            case Kind::Equal:
            case Kind::NotEqual:
            case Kind::Less:
            case Kind::LessEqual:
            case Kind::Greater:
            case Kind::GreaterEqual: {
                // An empty result from compare() makes all six operators false. Hence = and <> can
                // both be false for the same record, for instance on a Null field.
                const auto c = compare(n, eval(*n.operands[0]), eval(*n.operands[1]));
                if (!c)
                    return FormulaValue::boolean(false);
                switch (n.kind) {
                    case Kind::Equal:
                        return FormulaValue::boolean(*c == 0);
                    case Kind::NotEqual:
                        return FormulaValue::boolean(*c != 0);
                    case Kind::Less:
                        return FormulaValue::boolean(*c < 0);
                    case Kind::LessEqual:
                        return FormulaValue::boolean(*c <= 0);
                    case Kind::Greater:
                        return FormulaValue::boolean(*c > 0);
                    default:
                        return FormulaValue::boolean(*c >= 0);
                }
            }
            case Kind::DateOf: {
                int parts[3];
                // The parser refuses any other argument count, so three operands are there. The
                // checks run before the cast, since converting a double outside the int range is
                // undefined, and NaN would slip past the size test alone. The cast drops
                // fractions: a day of 5.9 becomes 5.
                for (int i = 0; i < 3; ++i) {
                    const FormulaValue v = eval(*n.operands[i]);
                    if (!v.isNumber() || !std::isfinite(v.asNumber()) ||
                        std::fabs(v.asNumber()) > 1e6)
                        typeError(
                            n, QStringLiteral("Date needs a year, a month and a day as numbers"));
                    parts[i] = static_cast<int>(v.asNumber());
                }
                // A day the calendar lacks, as in Date(1999,2,30), raises the error instead of
                // rolling over into March.
                const QDate d(parts[0], parts[1], parts[2]);
                if (!d.isValid())
                    typeError(n, QStringLiteral("Date(%1,%2,%3) is not a valid date")
                                     .arg(parts[0])
                                     .arg(parts[1])
                                     .arg(parts[2]));
                return FormulaValue::date(d);
            }
            case Kind::UpperCase:
            case Kind::LowerCase: {
                const FormulaValue v = eval(*n.operands[0]);
                // Null becomes an empty text here, so UpperCase({T.F}) <> 'X' is true for a Null
                // field although {T.F} <> 'X' is false.
                if (v.isNull())
                    return FormulaValue::text(QString());
                if (!v.isText())
                    typeError(n, QStringLiteral("UpperCase and LowerCase need a text"));
                return FormulaValue::text(n.kind == Kind::UpperCase ? v.asText().toUpper()
                                                                    : v.asText().toLower());
            }
            case Kind::UserCall: {
                // All arguments are evaluated before Null is looked for, so an error in a later
                // argument surfaces even when an earlier one is Null. A Null argument keeps the
                // function from being called.
                std::vector<FormulaValue> args;
                for (const auto& a : n.operands)
                    args.push_back(eval(*a));
                for (const auto& a : args)
                    if (a.isNull())
                        return FormulaValue::null();  // an empty field gives an empty result
                if (!context_.functions)
                    typeError(n, QStringLiteral("no function library is loaded"));
                return context_.functions->call(*n.function, args, context_.jobNumber);
            }
        }
        return {};
    }

private:
    // Null counts as "not true" in and/or/not.
    std::optional<bool> truth(const std::unique_ptr<FormulaNode>& n) const {
        const FormulaValue v = eval(*n);
        if (v.isNull())
            return std::nullopt;
        // A Yes/No column standing alone may arrive as 0/1.
        if (n->kind == Kind::Field && v.isNumber())
            return v.asNumber() != 0;
        if (!v.isBoolean())
            typeError(*n, QStringLiteral("a true/false value is needed here"));
        return v.asBoolean();
    }

    const FormulaRecord& record_;
    const FormulaContext& context_;
};

}  // namespace

FormulaValue Formula::evaluate(const FormulaRecord& record, const FormulaContext& context) const {
    // parse() leaves no root for a blank text.
    if (!root_)
        return FormulaValue::boolean(true);
    return Evaluator(record, context).eval(*root_);
}

bool Formula::selects(const FormulaRecord& record, const FormulaContext& context) const {
    const FormulaValue v = evaluate(record, context);
    // Tested before the type, so that a Null outcome passes the record over quietly; a number as
    // result, as from 1 + 2, raises the error.
    if (v.isNull())
        return false;
    if (!v.isBoolean())
        throw Error(err::TypeMismatch,
                    QStringLiteral("The selection formula must give true or false."));
    return v.asBoolean();
}

bool Formula::callsOut() const {
    std::function<bool(const FormulaNode&)> calls = [&](const FormulaNode& n) {
        if (n.kind == Kind::UserCall || n.kind == Kind::Today)
            return true;
        for (const auto& o : n.operands)
            if (calls(*o))
                return true;
        return false;
    };
    return root_ && calls(*root_);
}

std::vector<Formula::FieldReference> Formula::fieldReferences() const {
    std::vector<FieldReference> found;
    std::function<void(const FormulaNode&)> walk = [&](const FormulaNode& n) {
        if (n.kind == Kind::Field) {
            bool seen = false;
            // The walk takes a node before its operands and those from left to right, so an entry
            // keeps the spelling and position of the first mention. {Helvara.ReceivedDate} and
            // {HELVARA.RECEIVEDDATE} give one entry.
            for (const auto& f : found)
                seen = seen || (f.table.compare(n.table, Qt::CaseInsensitive) == 0 &&
                                f.field.compare(n.field, Qt::CaseInsensitive) == 0);
            if (!seen)
                found.push_back({n.table, n.field, n.position});
        }
        for (const auto& o : n.operands)
            walk(*o);
    };
    if (root_)
        walk(*root_);
    return found;
}

Formula::DateBounds Formula::dateBounds(const QString& table, const QString& field) const {
    DateBounds bounds;
    auto isField = [&](const FormulaNode& n) {
        return n.kind == Kind::Field && n.table.compare(table, Qt::CaseInsensitive) == 0 &&
               n.field.compare(field, Qt::CaseInsensitive) == 0;
    };
    // Date(y,m,d) of three plain numbers.
    auto fixedDate = [](const FormulaNode& n) -> std::optional<QDate> {
        // A date that cannot be settled from literals sets no bound and raises no error;
        // evaluation reports an invalid one. A negative part is a Negate node, not a literal, and
        // so gives no bound either.
        if (n.kind != Kind::DateOf)
            return std::nullopt;
        int parts[3];
        for (int i = 0; i < 3; ++i) {
            const FormulaNode& o = *n.operands[size_t(i)];
            if (o.kind != Kind::Literal || !o.literal.isNumber() ||
                std::fabs(o.literal.asNumber()) > 1e6)
                return std::nullopt;
            parts[i] = static_cast<int>(o.literal.asNumber());
        }
        const QDate d(parts[0], parts[1], parts[2]);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    // Bounds only tighten: after >= Date(1999,1,5) a further >= Date(1999,2,1) moves first to
    // February 1, and the reverse order ends the same. Conditions that contradict each other leave
    // first later than last.
    auto from = [&](QDate d) {
        if (bounds.first.isNull() || d > bounds.first)
            bounds.first = d;
    };
    auto to = [&](QDate d) {
        if (bounds.last.isNull() || d < bounds.last)
            bounds.last = d;
    };
    std::function<void(const FormulaNode&)> walk = [&](const FormulaNode& n) {
        // Only "and" is followed, since both its sides must hold for a selected record. A
        // comparison under "or" or "not" need not hold, and a bound taken from it would shut out
        // records that the formula selects.
        if (n.kind == Kind::And) {
            walk(*n.operands[0]);
            walk(*n.operands[1]);
            return;
        }
        if (n.operands.size() != 2)
            return;
        Kind kind = n.kind;
        std::optional<QDate> d;
        if (isField(*n.operands[0])) {
            d = fixedDate(*n.operands[1]);
        } else if (isField(*n.operands[1])) {
            d = fixedDate(*n.operands[0]);
            // Date(...) < {field} reads as {field} > Date(...).
            static const std::pair<Kind, Kind> mirror[] = {{Kind::Less, Kind::Greater},
                                                           {Kind::LessEqual, Kind::GreaterEqual},
                                                           {Kind::Greater, Kind::Less},
                                                           {Kind::GreaterEqual, Kind::LessEqual}};
            // The test reads n.kind, not the changed kind, so a later pair cannot undo the swap.
            // Equal has no pair and stays as it is.
            for (const auto& [a, b] : mirror)
                if (n.kind == a)
                    kind = b;
        }
        if (!d)
            return;
        // Both ends are inclusive days: > Date(1999,1,5) starts at January 6 and < Date(1999,1,5)
        // ends at January 4. This fits compare(), which works by whole days when one side has no
        // time.
        switch (kind) {
            case Kind::Equal:
                from(*d);
                to(*d);
                break;
            case Kind::Greater:
                from(d->addDays(1));
                break;
            case Kind::GreaterEqual:
                from(*d);
                break;
            case Kind::Less:
                to(d->addDays(-1));
                break;
            case Kind::LessEqual:
                to(*d);
                break;
            default:
                break;
        }
    };
    if (root_)
        walk(*root_);
    return bounds;
}

}  // namespace hv::reports
