// The records the expression readers share with their callers and among
// their source files: tokens, the syntax tree, the functions the readers know,
// a refusal, the restricted reader's bounds and a substitution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "runtime/py_error.h"

namespace symparse {

// One token of expression text. Number, Name and Op keep their characters as
// they stand in the input; Str and End keep none.
struct ExprToken {
    enum class Kind : std::uint8_t { Number, Name, Str, Op, End };
    Kind kind = Kind::End;
    std::string text;
};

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

// A function name the readers know and what a call of it applies: a function
// node of `func`, or the square root when `is_sqrt`.
struct FunctionName {
    std::string_view name;
    sym::FuncKind func;
    bool is_sqrt;
};

// A reader's refusal of a text: its message and, for the refusals that callers
// tell apart, a code (UnknownName with the refused name, ExponentLimit);
// py::PyError::Code::None for the others.
struct ReadFailure {
    std::string message;
    py::PyError::Code code = py::PyError::Code::None;
    std::string name;  // the name an UnknownName refusal refuses
};

// An expression, or the refusal of the text.
using ParseResult = vn::Result<sym::ExprRef, ReadFailure>;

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

}  // namespace symparse
