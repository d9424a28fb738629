#pragma once

#include "FormulaRecord.h"
#include "FormulaValue.h"
#include "base/Clock.h"

#include <QString>
#include <memory>
#include <vector>

namespace hv::reports {

class UserFunctions;
struct FormulaNode;

// Number of a formula that does not parse (syntax error in an expression).
constexpr int FormulaSyntaxError = 3075;

// What a formula needs from the report run: today's date and the
// user-function libraries.
struct FormulaContext {
    Clock clock;
    const UserFunctions* functions = nullptr;
    uint32_t jobNumber = 0;
};

// A parsed selection formula. The language: {Table.Field}, numbers, strings in
// single or double quotes (the quote doubled inside), True/False, Today,
// CurrentDate, Date(y,m,d), UpperCase(), LowerCase(), user functions,
// = <> < <= > >=, IN (substring), not, and, or, parentheses.
class Formula {
public:
    // Throws hv::Error (FormulaSyntaxError) naming the position and the text
    // there. Functions of the libraries are known when they are given.
    static Formula parse(const QString& text, const UserFunctions* functions = nullptr);

    // Throws hv::Error when a value has the wrong type for its place or a
    // field is not in the record.
    FormulaValue evaluate(const FormulaRecord& record, const FormulaContext& context) const;
    // True when the record is selected; an empty formula selects every record.
    bool selects(const FormulaRecord& record, const FormulaContext& context) const;

    const QString& text() const { return text_; }
    // Whether evaluating it calls out of the formula: a user function or the
    // clock (Today), neither of which is known to serve several threads.
    bool callsOut() const;

    // The fields the formula names, each once (at its first place), so that a
    // report reads only those columns and refuses an unknown one up front.
    struct FieldReference {
        QString table, field;
        int position = 0;
    };
    std::vector<FieldReference> fieldReferences() const;

    // The days a date field is kept to by comparisons with Date(y,m,d) that
    // every selected record must pass (joined by "and" at the top), such as
    // {Helvara.ReceivedDate} >= Date(1999,1,5) and ... <= Date(1999,3,31).
    // A null end is open.
    struct DateBounds {
        QDate first, last;
    };
    DateBounds dateBounds(const QString& table, const QString& field) const;

private:
    QString text_;
    std::shared_ptr<const FormulaNode> root_;
};

}  // namespace hv::reports
