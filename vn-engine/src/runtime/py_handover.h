// The value runtime's hand-overs to the parts of the engine that own some
// payloads: multiprecision floats, expressions and polynomials, compiled
// patterns and matches, and the accurate two-term norm. Each is one small
// function in py_handover.cpp; the owning module supplies the real body.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/py.h"

namespace py::handover {

// Multiprecision operator: handles the pair when an operand is an Mpf and
// neither is a Complex (its answer is then final); none otherwise.
std::optional<Result<Value>> mpf_binary_op(const Value& a, const Value& b, std::string_view op);
// Multiprecision comparison at the working precision: -1, 0, 1, or none when
// unordered (a NaN, or an operand that is not a real number).
std::optional<int> mpf_compare(const Value& a, const Value& b);
// The nearest double of an Mpf.
double mpf_to_f64(const Value& m);
// Whether the Mpf is non-zero (NaN and infinities are).
bool mpf_truthy(const Value& m);
// -m and abs(m) as a value at the working precision (a Float at 53 bits or less).
Result<Value> mpf_neg(const Value& m);
Result<Value> mpf_abs(const Value& m);

// Symbolic operator: handles the pair when either operand is an Expr or a
// Poly (its answer is then final); none otherwise.
std::optional<Result<Value>> sym_binary_op(const Value& a, const Value& b, std::string_view op);
// Printed form of an expression / of a polynomial rebuilt as an expression.
std::string expr_to_string(const Value& e);
std::string poly_to_string(const Value& p);
// Numeric value of an expression with no symbol values; none when it fails.
std::optional<double> expr_to_f64(const Value& e);
// Whether the expression has free symbols.
bool expr_has_symbols(const Value& e);
// The rational of a Number node; none for every other node.
std::optional<sym::Rational> expr_number(const Value& e);
// A Number node holding the rational; none when expressions are unavailable.
std::optional<vn::Rc<const sym::Expr>> expr_from_rational(const sym::Rational& q);
// Structural equality of two expressions.
bool expr_eq(const vn::Rc<const sym::Expr>& a, const vn::Rc<const sym::Expr>& b);
// -e as an Expr value; -p as a Poly value.
Result<Value> expr_neg(const Value& e);
Result<Value> poly_neg(const Value& p);

// The pattern text of a compiled pattern.
std::string regex_pattern(const Value& p);
// The subject and the byte span of group 0 (none when the group did not take part).
struct MatchView {
    std::string_view subject;
    std::optional<std::pair<std::size_t, std::size_t>> span0;
};
MatchView match_view(const Value& m);
// m[key]: a group by number or name.
Result<Value> match_group(const Value& m, const Value& key);

// The accurate Euclidean norm of two non-negative finite doubles.
double vector_norm2(double a, double b);

}  // namespace py::handover
