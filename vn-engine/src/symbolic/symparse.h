// symparse: the readers of expression text. A tokeniser and a recursive-descent
// parser for the Python expression grammar give a syntax tree with a weight;
// two readers rewrite handwritten maths (2x, ^, ², π, sin**2(x)) into that
// syntax, bound its size and build a symbolic expression from the tree.
//
// Readers report a refusal as a message text with a code for the refusals
// callers tell apart; callers raise it as a Value error (read_error). Nothing here keeps state
// between calls (compiled patterns come from the per-thread cache of pyre).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "runtime/py_error.h"
#include "symbolic/symparse_types.h"

namespace symparse {

// ---- Tokens ---------------------------------------------------------------------

// The tokens of text, ending with exactly one End token, or nothing when the
// text breaks the token rules (a stray character, an unterminated string, a
// backslash not before a line break, unbalanced brackets, a second line that is
// not blank or a comment).
std::optional<std::vector<ExprToken>> tokenize(std::string_view text);

// ---- Syntax tree ------------------------------------------------------------------

// The 35 words that are never names, in the language's own order.
extern const std::string_view PYTHON_KEYWORDS[35];

// The syntax tree of text (any string; callers bound its length), or nothing
// when it cannot be tokenised or parsed, or holds no tokens.
std::optional<ExprSyntax> parse_syntax(std::string_view text);
// The weight of the tree by the table of ExprSyntax. Never fails.
std::uint64_t syntax_weight(const ExprSyntax& tree);

// ---- Shared pieces of the readers -------------------------------------------------------

// The 19 names of the expression text reader, longest first (the order the
// power-of-a-function pattern is built in).
extern const FunctionName FUNCTION_NAMES[19];

// The refusal as the Value error the readers' callers raise: its message and code.
py::PyError read_error(ReadFailure failure);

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
