// symparse: the readers of expression text. A tokeniser and a recursive-descent
// parser for the Python expression grammar give a syntax tree with a weight;
// two readers rewrite handwritten maths (2x, ^, ², π, sin**2(x)) into that
// syntax, bound its size and build a symbolic expression from the tree.
//
// Readers report a refusal as a message text; callers raise it as a Value
// error. Nothing here keeps state between calls (compiled patterns come from
// the per-thread cache of pyre).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"

namespace symparse {

// ---- Tokens ---------------------------------------------------------------------

// One token of expression text. Number, Name and Op keep their characters as
// they stand in the input; Str and End keep none.
struct ExprToken {
    enum class Kind : std::uint8_t { Number, Name, Str, Op, End };
    Kind kind = Kind::End;
    std::string text;
};

// The tokens of text, ending with exactly one End token, or nothing when the
// text breaks the token rules (a stray character, an unterminated string, a
// backslash not before a line break, unbalanced brackets, a second line that is
// not blank or a comment).
std::optional<std::vector<ExprToken>> tokenize(std::string_view text);

// ---- Syntax tree ------------------------------------------------------------------

// A node of the syntax tree. Children are owned; trees are never shared.
//   Int       int_value                                 weight 1
//   Float     float_value (may be infinite)             weight 1
//   Constant  (True, False, None, strings, ..., 3j)     weight 1
//   Name      text                                      weight 2
//   Binary    op in "+-*/^" ('^' is power), children[0], children[1]
//                                                       weight 2 + both children
//   Unary     op in "+-", children[0]                   weight 2 + child
//   Call      text (the called name), children (positional arguments),
//             extra (keyword weight)                    weight 3 + args + extra
//   Opaque    extra (the stored weight)                 weight extra
struct ExprSyntax {
    enum class Kind : std::uint8_t { Int, Float, Constant, Name, Binary, Unary, Call, Opaque };
    Kind kind = Kind::Opaque;
    char op = 0;
    std::uint64_t extra = 0;
    double float_value = 0.0;
    sym::BigInt int_value;
    std::string text;
    std::vector<ExprSyntax> children;
};

// The 35 words that are never names, in the language's own order.
extern const std::string_view PYTHON_KEYWORDS[35];

// The syntax tree of text (any string; callers bound its length), or nothing
// when it cannot be tokenised or parsed, or holds no tokens.
std::optional<ExprSyntax> parse_syntax(std::string_view text);
// The weight of the tree by the table above. Never fails.
std::uint64_t syntax_weight(const ExprSyntax& tree);

// ---- Shared pieces of the readers -------------------------------------------------------

// A function name the readers know and what a call of it applies: a function
// node of `func`, or the square root when `is_sqrt`.
struct FunctionName {
    std::string_view name;
    sym::FuncKind func;
    bool is_sqrt;
};
// The 19 names of the expression text reader, longest first (the order the
// power-of-a-function pattern is built in).
extern const FunctionName FUNCTION_NAMES[19];

// An expression, or the message that refuses the text.
using ParseResult = vn::Result<sym::ExprRef, std::string>;

// text with every non-overlapping match of the fixed pattern replaced by the
// template (\1, \2 refer to groups); text unchanged when the replacement fails.
std::string regex_replace_all(std::string_view pattern, std::string_view tmpl,
                              std::string_view text);
// Whether ComplexInfinity or NaN occurs anywhere in e.
bool has_undefined(const sym::Expr& e);
inline bool has_undefined(const sym::ExprRef& e) { return has_undefined(*e); }

// ---- Expression text reader ------------------------------------------------------------

// The expression read from handwritten maths text, with the allowed symbol
// names, or one of the messages: "the expression is missing or too long",
// "cannot read the expression {}", "the expression is too complex",
// "unknown name {} (this capability uses {})", "unsupported syntax in {}",
// "division by zero in the expression", "exponents are limited to 64 in size",
// "an exact power beyond 4194304 bits", "the expression is undefined".
ParseResult parse_expression(std::string_view text, const std::vector<std::string>& names);
// The expression of a syntax tree under the text reader's rules; `text` is the
// caller's text, quoted in messages.
ParseResult build_expression(const ExprSyntax& tree, std::string_view text,
                             const std::vector<std::string>& names);
// text with each name**n(arg) of a known function rewritten to (name(arg))**n,
// at most four times.
std::string rewrite_function_power(std::string text);
// The refusal of a constant exponent by the text reader's size bound
// ("exponents are limited to 64 in size"), or nothing when it is allowed.
std::optional<std::string_view> exponent_bound(const sym::Expr& exponent);

// ---- Restricted reader --------------------------------------------------------------

// The restricted reader's bounds: the largest constant exponent in size and
// the syntax weight a text must stay below. The defaults hold for every
// caller that declares nothing larger; a capability that promises higher
// powers or longer texts passes its own.
struct ReaderBounds {
    long max_exponent = 8;
    std::uint64_t max_weight = 120;
};

// One substitution: every symbol named `name` is replaced by `expr`.
struct SymbolSubst {
    std::string name;
    sym::ExprRef expr;
};

// The expression read from a helper's formula with the allowed names, or a
// message: "the expression is missing", "the expression is undefined", or
// "cannot read the expression {}: {}" wrapping "expression missing or too long",
// "cannot parse: {}", "expression too complex", "unknown name: {}",
// "unsupported syntax", "only small rational exponents are allowed",
// "unbalanced parentheses" or "an exact power beyond 4194304 bits".
ParseResult parse_with_names(std::string_view text, const std::vector<std::string>& names,
                             ReaderBounds bounds = {});
// The bounded parse of one text (at most 400 characters, weight below 120);
// its messages are not wrapped.
ParseResult parse_limited(std::string_view text, const std::vector<std::string>& names,
                          ReaderBounds bounds = {});
// The expression of a syntax tree under the restricted reader's rules.
ParseResult syntax_to_expr(const ExprSyntax& tree, const std::vector<std::string>& names,
                           ReaderBounds bounds = {});
// e with the symbols replaced simultaneously by the first matching pair,
// rebuilt through the simplifying builders. Never fails.
sym::ExprRef substitute(const sym::ExprRef& e, const std::vector<SymbolSubst>& pairs);

}  // namespace symparse
