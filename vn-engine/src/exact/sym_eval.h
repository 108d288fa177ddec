// Free symbols of an expression and its evaluation in doubles.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"

namespace sym {

// The value bound to a free symbol during evaluation, or nothing. Float form
// (used here) and complex form (real, imaginary) for the complex evaluators.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;
using ComplexSymbolLookup =
    std::function<std::optional<std::pair<double, double>>(std::string_view name)>;

// The lookup that binds nothing: every symbol is without a value.
const SymbolLookup& lookup_nothing();

// Why an expression has no value in doubles.
enum class EvalFailure : std::uint8_t {
    Undefined,  // no finite real value: an unbound symbol, zoo, nan, a pole, an overflow
    Domain,     // an operation outside its real domain (root of a negative, asin(2), log(-1))
};

// Appends the names of e's symbols that names does not hold yet, in order of
// first appearance (children in stored order, a power's base before its
// exponent).
void collect_symbols(const Expr& e, std::vector<std::string>& names);
// Whether e contains no Symbol.
bool is_constant_expr(const Expr& e);
inline bool is_constant_expr(const ExprRef& e) { return is_constant_expr(*e); }

// The finite double value of e, with symbols valued by lookup, or the failure.
// Never raises: callers choose the message.
vn::Result<double, EvalFailure> expr_to_f64(const Expr& e, const SymbolLookup& lookup);

}  // namespace sym
