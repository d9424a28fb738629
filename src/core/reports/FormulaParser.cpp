// Tokenizer and recursive-descent parser of the selection-formula language.
#include "Formula.h"
#include "FormulaNode.h"
#include "FormulaRecord.h"
#include "UserFunctions.h"
#include "base/Error.h"

#include <QStringView>
#include <algorithm>
#include <vector>

namespace hv::reports {

namespace {

// Turns formula text into the node tree that evaluation walks, or throws on the first thing it
// cannot read. tokenize() cuts the whole text into Tokens, closed by an End token; Parser then
// reads them left to right, looking at one token at a time. Its methods call each other from the
// loosest binding to the tightest: or, and, not, comparison, sum, product, minus, single value.
// Nodes are built from the leaves upward and measured once their operands are attached, while a
// counter limits the parser's own recursion. Formula::parse() ties the steps together and keeps
// the finished tree.
struct Token {
    enum class Type { End, Number, String, Field, Word, Symbol };
    Type type = Type::End;
    QString text;  // word or symbol text; string contents; field as written
    double number = 0;
    QString table, field;
    int position = 0;  // 1-based
};

[[noreturn]] void fail(const QString& formula, int position, const QString& what) {
    // position is 1-based, hence the minus one. Line breaks and runs of blanks are folded so that
    // the excerpt stays on one line; a position past the last character gives an empty excerpt.
    QString near = formula.mid(position - 1, 20).simplified();
    near = near.isEmpty() ? QStringLiteral("the end of the formula")
                          : QStringLiteral("\"%1\"").arg(near);
    // near and what go into one arg() call, which fills both places in a single pass; in separate
    // calls a marker such as %3 typed in the formula would be filled in too.
    throw Error(FormulaSyntaxError,
                QStringLiteral("Error in the selection formula at position %1 near %2: %3.")
                    .arg(position)
                    .arg(near, what));
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The whole text is cut before any parsing, so an unreadable character near the end is reported
// ahead of a grammar error near the start.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> tokens;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (true) {
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        t.position = i + 1;
        // A Token starts out with type End, so this one is stored as it is, placed one past the
        // text. peek() and next() depend on its being the last.
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Only a doubled quote stands for the quote; nothing else escapes.
            t.type = Token::Type::String;
            // For 'O''BRIEN' the quote after O is followed by another, so one quote is added and
            // both are skipped; the quote after N stands alone and closes the text, giving
            // O'BRIEN. The other kind of quote needs no doubling inside.
            int j = i + 1;
            while (true) {
                if (j >= n)
                    fail(s, t.position, QStringLiteral("the text is not closed"));
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            i = j + 1;
        } else if (c == QLatin1Char('{')) {
            const int close = s.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                fail(s, t.position, QStringLiteral("the field name is not closed"));
            const QString inner = s.mid(i + 1, close - i - 1).trimmed();
            // The first dot splits the name, and plain() then admits letters, digits, underscores
            // and blanks. {Helvara.Received.Date} therefore fails on its second dot, and a name
            // without a dot fails because both halves stay empty.
            const int dot = inner.indexOf(QLatin1Char('.'));
            t.type = Token::Type::Field;
            t.table = dot < 0 ? QString() : inner.left(dot).trimmed();
            t.field = dot < 0 ? QString() : inner.mid(dot + 1).trimmed();
            auto plain = [](const QString& w) {
                if (w.isEmpty())
                    return false;
                for (QChar ch : w)
                    if (!isWordChar(ch) && ch != QLatin1Char(' '))
                        return false;
                return true;
            };
            if (!plain(t.table) || !plain(t.field))
                fail(s, t.position, QStringLiteral("a field is written {Table.Field}"));
            t.text = s.mid(i, close - i + 1);
            i = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Takes digits, then at most one dot with its digits, so 5, 5. and .5 are all numbers.
            // 1.2.3 becomes 1.2 and .3, which the parser refuses as two values in a row. A minus
            // sign is a separate symbol.
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.type = Token::Type::Number;
            t.text = s.mid(i, j - i);
            t.number = t.text.toDouble();
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            t.type = Token::Type::Word;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            // Two-character symbols stand before their first characters; with "<" tested earlier,
            // <= would come out as < and =.
            static const char* const symbols[] = {"<>", "<=", ">=", "=", "<", ">", "(",
                                                  ")",  ",",  "-",  "+", "*", "/"};
            for (const char* sym : symbols)
                if (QStringView(s).sliced(i).startsWith(QLatin1String(sym))) {
                    t.type = Token::Type::Symbol;
                    t.text = QLatin1String(sym);
                    break;
                }
            if (t.type != Token::Type::Symbol)
                fail(s, t.position,
                     QStringLiteral("the character %1 is not part of the language").arg(c));
            i += static_cast<int>(t.text.size());
        }
        tokens.push_back(t);
    }
}

using Node = FormulaNode;
using NodePtr = std::unique_ptr<FormulaNode>;

// Parsing, evaluating and freeing a formula recurse once per level, so a
// formula nested deeper than these (brackets, not, minus and function calls;
// nodes, long and/or chains included) is refused before it can exhaust the
// stack. Formulas written by people or built from criteria stay far below.
constexpr int kMaxNesting = 200;
// Separate from the nesting limit because chains deepen the tree without deepening the parser's
// recursion: a and b and c becomes (a and b) and c, one level more per term. 999 simple
// comparisons such as {T.N} = 1 joined by "and" give depth 1000 and pass; one more is refused.
constexpr int kMaxDepth = 1000;

// Holds a reference to the text for its messages, so the text must outlive it. Tokenizing happens
// in the constructor, which may therefore throw. The function library may be null; then no user
// function is known.
class Parser {
public:
    Parser(const QString& text, const UserFunctions* functions)
        : text_(text), functions_(functions), tokens_(tokenize(text)) {}

    NodePtr formula() {
        NodePtr root = orExpression();
        // Tokens left over after a complete expression are an error, for example the second < in 1
        // < 2 < 3, since comparisons do not chain.
        if (peek().type != Token::Type::End)
            fail(text_, peek().position, QStringLiteral("an operator or the end was expected"));
        return root;
    }

private:
    const Token& peek() const { return tokens_[index_]; }
    // Stays on the End token instead of stepping past it, so peek() has a token to return however
    // often this is called.
    Token next() { return tokens_[index_ < tokens_.size() - 1 ? index_++ : index_]; }
    bool isWord(const char* w) const {
        return peek().type == Token::Type::Word &&
               peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* s) const {
        return peek().type == Token::Type::Symbol && peek().text == QLatin1String(s);
    }
    void expect(const char* symbol) {
        if (!isSymbol(symbol))
            fail(text_, peek().position,
                 QStringLiteral("\"%1\" was expected").arg(QLatin1String(symbol)));
        next();
    }
    static NodePtr make(Node::Kind kind, int position) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->position = position;
        return n;
    }
    // Evaluation counts on the left side being operand 0 and the right side operand 1, which
    // matters for -, /, < and in.
    NodePtr binary(Node::Kind kind, int position, NodePtr a, NodePtr b) const {
        auto n = make(kind, position);
        n->operands.push_back(std::move(a));
        n->operands.push_back(std::move(b));
        return measured(std::move(n));
    }

    // Counts one level of the parser's own recursion for as long as it lives.
    class Level {
    public:
        // The outermost orExpression() takes one level itself, so 199 nested brackets reach 200
        // and pass, and one more is refused.
        explicit Level(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting)
                p_.tooDeep(p_.peek().position);
        }
        ~Level() { --p_.nesting_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        Parser& p_;
    };
    [[noreturn]] void tooDeep(int position) const {
        fail(text_, position, QStringLiteral("the formula is nested too deeply"));
    }
    // The node's depth from its operands; refused beyond kMaxDepth.
    NodePtr measured(NodePtr n) const {
        // The operands were measured when they were built, so one look at them is enough; a node
        // without operands keeps depth 1. Operands attached after this call would not be counted.
        for (const NodePtr& o : n->operands)
            n->depth = std::max(n->depth, o->depth + 1);
        if (n->depth > kMaxDepth)
            tooDeep(n->position);
        return n;
    }

    NodePtr orExpression() {
        const Level level(*this);
        NodePtr left = andExpression();
        // The loop groups from the left and stays on the same nesting level. The right side does
        // not touch left, so it makes no difference which argument of binary() is worked out
        // first.
        while (isWord("or")) {
            const int pos = next().position;
            left = binary(Node::Kind::Or, pos, std::move(left), andExpression());
        }
        return left;
    }
    NodePtr andExpression() {
        NodePtr left = notExpression();
        while (isWord("and")) {
            const int pos = next().position;
            left = binary(Node::Kind::And, pos, std::move(left), notExpression());
        }
        return left;
    }
    NodePtr notExpression() {
        // Sits above comparison(), so not {T.F} = 'X' means not ({T.F} = 'X'). Repeated "not"
        // recurses here without passing orExpression(), hence a Level of its own.
        if (isWord("not")) {
            const Level level(*this);
            auto n = make(Node::Kind::Not, next().position);
            n->operands.push_back(notExpression());
            return measured(std::move(n));
        }
        return comparison();
    }
    NodePtr comparison() {
        NodePtr left = sum();
        static const struct {
            const char* symbol;
            Node::Kind kind;
        } ops[] = {{"=", Node::Kind::Equal},   {"<>", Node::Kind::NotEqual},
                   {"<", Node::Kind::Less},    {"<=", Node::Kind::LessEqual},
                   {">", Node::Kind::Greater}, {">=", Node::Kind::GreaterEqual}};
        // Tokens hold whole symbols, so the order of this table does not matter: "<" does not
        // match a "<=" token.
        for (const auto& op : ops)
            if (isSymbol(op.symbol)) {
                const int pos = next().position;
                return binary(op.kind, pos, std::move(left), sum());
            }
        if (isWord("in")) {
            const int pos = next().position;
            return binary(Node::Kind::In, pos, std::move(left), sum());
        }
        return left;
    }
    // Number arithmetic: day numbers of the date functions add and subtract.
    NodePtr sum() {
        // Grouping from the left makes 10 - 4 - 3 equal (10 - 4) - 3 = 3.
        NodePtr left = product();
        while (isSymbol("+") || isSymbol("-")) {
            // The kind has to be read before next(), which moves past the operator.
            const Node::Kind kind = isSymbol("+") ? Node::Kind::Add : Node::Kind::Subtract;
            const int pos = next().position;
            left = binary(kind, pos, std::move(left), product());
        }
        return left;
    }
    NodePtr product() {
        NodePtr left = unary();
        while (isSymbol("*") || isSymbol("/")) {
            const Node::Kind kind = isSymbol("*") ? Node::Kind::Multiply : Node::Kind::Divide;
            const int pos = next().position;
            left = binary(kind, pos, std::move(left), unary());
        }
        return left;
    }
    NodePtr unary() {
        // Binds tighter than * and /, and may repeat: - - 5 is two Negate nodes. A negative number
        // is thus a node over a literal.
        if (isSymbol("-")) {
            const Level level(*this);
            auto n = make(Node::Kind::Negate, next().position);
            n->operands.push_back(unary());
            return measured(std::move(n));
        }
        return primary();
    }
    std::vector<NodePtr> arguments() {
        std::vector<NodePtr> args;
        expect("(");
        // An empty list is accepted here, for functions without parameters. An argument starts
        // again at orExpression(), so it can be a whole condition.
        if (!isSymbol(")")) {
            args.push_back(orExpression());
            while (isSymbol(",")) {
                next();
                args.push_back(orExpression());
            }
        }
        expect(")");
        return args;
    }
    NodePtr call(Node::Kind kind, const Token& name, size_t count) {
        auto n = make(kind, name.position);
        n->operands = arguments();
        // Checked here so that evaluation can index the operands directly, as it does with the
        // three parts of Date.
        if (n->operands.size() != count)
            fail(text_, name.position,
                 QStringLiteral("%1 takes %2 argument(s)").arg(name.text).arg(count));
        return measured(std::move(n));
    }
    NodePtr primary() {
        const Token t = peek();
        switch (t.type) {
            case Token::Type::Number: {
                next();
                auto n = make(Node::Kind::Literal, t.position);
                n->literal = FormulaValue::number(t.number);
                return n;
            }
            case Token::Type::String: {
                next();
                auto n = make(Node::Kind::Literal, t.position);
                n->literal = FormulaValue::text(t.text);
                return n;
            }
            case Token::Type::Field: {
                next();
                auto n = make(Node::Kind::Field, t.position);
                n->table = t.table;
                n->field = t.field;
                n->fieldKey = FormulaRecord::key(t.table, t.field);
                return n;
            }
            case Token::Type::Symbol:
                if (t.text == QLatin1String("(")) {
                    next();
                    // The inner node is returned as it is, with nothing in the tree for the
                    // brackets. They add to the nesting count but not to the depth, and
                    // dateBounds() sees straight through them.
                    NodePtr inner = orExpression();
                    expect(")");
                    return inner;
                }
                break;
            case Token::Type::Word: {
                next();
                // Built-in words are matched without regard to case and before the library is
                // asked, so a library function named Today or Date is not reached.
                const QString w = t.text.toLower();
                if (w == QLatin1String("true") || w == QLatin1String("false")) {
                    auto n = make(Node::Kind::Literal, t.position);
                    n->literal = FormulaValue::boolean(w == QLatin1String("true"));
                    return n;
                }
                if (w == QLatin1String("today") || w == QLatin1String("currentdate")) {
                    if (isSymbol("(")) {  // Today() reads the same
                        next();
                        expect(")");
                    }
                    return make(Node::Kind::Today, t.position);
                }
                if (w == QLatin1String("date"))
                    return call(Node::Kind::DateOf, t, 3);
                if (w == QLatin1String("uppercase"))
                    return call(Node::Kind::UpperCase, t, 1);
                if (w == QLatin1String("lowercase"))
                    return call(Node::Kind::LowerCase, t, 1);
                if (const UserFunction* f = functions_ ? functions_->find(t.text) : nullptr) {
                    auto n = call(Node::Kind::UserCall, t, f->parameters.size());
                    // The node keeps the plain pointer that find() returned and does not own it,
                    // so it must stay valid for as long as the formula is evaluated.
                    n->function = f;
                    return n;
                }
                if (isSymbol("("))
                    fail(text_, t.position, QStringLiteral("there is no function %1").arg(t.text));
                fail(text_, t.position, QStringLiteral("%1 is not a known word").arg(t.text));
            }
            case Token::Type::End:
                break;
        }
        // Reached at the end of the text, as after the dangling operator in 1 +, and for a symbol
        // other than an opening bracket.
        fail(text_, t.position, QStringLiteral("a value was expected"));
    }

    const QString& text_;
    const UserFunctions* functions_;
    std::vector<Token> tokens_;
    size_t index_ = 0;
    int nesting_ = 0;
};

}  // namespace

Formula Formula::parse(const QString& text, const UserFunctions* functions) {
    Formula f;
    f.text_ = text;
    // The tree passes from a unique_ptr into a shared pointer to const, so copies of a Formula
    // share one tree that is not changed again. A blank text leaves root_ empty, which evaluate()
    // takes as true.
    if (!text.trimmed().isEmpty())
        f.root_ = Parser(text, functions).formula();
    return f;
}

}  // namespace hv::reports
