#pragma once

#include "FormulaValue.h"

#include <QString>
#include <memory>
#include <vector>

namespace hv::reports {

struct UserFunction;

// One node of a parsed formula.
struct FormulaNode {
    enum class Kind {
        Literal,
        Field,
        Today,
        Not,
        And,
        Or,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        In,
        DateOf,
        UpperCase,
        LowerCase,
        UserCall
    };
    Kind kind = Kind::Literal;
    int position = 0;  // 1-based, for messages
    int depth = 1;     // levels of nodes down to the deepest leaf
    FormulaValue literal;
    QString table, field;
    QString fieldKey;  // FormulaRecord::key(table, field), made once
    const UserFunction* function = nullptr;
    std::vector<std::unique_ptr<FormulaNode>> operands;
};

}  // namespace hv::reports
