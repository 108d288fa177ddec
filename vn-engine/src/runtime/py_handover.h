// The few operations on runtime payloads that the layers above the runtime
// own: multiprecision floats (numeric/), compiled patterns and matches
// (modules/pyre), the symbolic operators (symbolic/pysym) and the accurate
// two-term norm (numeric/pymath). The runtime calls them through these
// declarations; each is defined by its owning module, whose header includes
// this one, so no include runs upward and no call is forwarded. Expression
// and polynomial payloads belong to the exact layer below the runtime, which
// the runtime calls directly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/py.h"

namespace pympf {

// Defined in numeric/pympf_value.cpp.

// The operators + - * / ** when an operand is an Mpf and neither is a Complex
// (the answer is then final); nothing otherwise. Type "unsupported operand
// type(s) for {}", ZeroDivision, Unsupported "a complex power (mpc) of a
// negative mpf".
std::optional<py::Result<py::Value>> mpf_binary_op(const py::Value& a, const py::Value& b,
                                                   std::string_view op);
// Comparison when an operand is an Mpf: -1, 0, 1, or nothing when unordered (a
// NaN) or an operand is not a real number.
std::optional<int> mpf_compare_values(const py::Value& a, const py::Value& b);
// -m and abs(m) of an Mpf value at the working precision (a Float at 53 bits
// or less).
py::Value mpf_negate(const py::Value& m);
py::Value mpf_absolute(const py::Value& m);
// The nearest double of an Mpf value (mpf_to_f64 of its number).
double mpf_value_to_f64(const py::Value& m);
// Whether an Mpf value is zero (NaN and the infinities are not).
bool mpf_value_is_zero(const py::Value& m);

}  // namespace pympf

namespace pymath {

// Defined in numeric/pymath_kernels.cpp.

// Accurate Euclidean norm of n non-negative (or NaN) doubles. max is the largest
// value that is not NaN (0.0 when none), found_nan whether any is NaN. The
// values may be rescaled in place: pass a scratch copy.
double vector_norm(double* values, std::size_t n, bool found_nan, double max);

}  // namespace pymath

namespace pyre {

// Defined in modules/pyre.cpp.

// The pattern text of a Regex value.
const std::string& pattern_text(const py::Value& p);
// The text a Match value was made against.
std::string_view match_subject(const py::Value& m);
// The byte span of a Match value's group 0; none when the group took no part.
std::optional<std::pair<std::size_t, std::size_t>> match_span0(const py::Value& m);
// m[key] of a Match value: match_group of the group chosen by key (Str or
// Int), None when it took no part; Index for a key that is no group.
py::Result<py::Value> match_item(const py::Value& m, const py::Value& key);

}  // namespace pyre

namespace pysym {

// Defined in symbolic/pysym.cpp.

// a op b when either operand is an Expr or a Poly: a Poly value when both
// operands read as polynomials in the Poly's generator (+, -, *, and ** by an
// integer 0..512), otherwise an Expr value. Nothing (not handled) when neither
// operand is symbolic. Errors: Type "unsupported operand for {}" (an Expr with
// a non-number), Type "cannot use {} as an expression" (a Poly with a
// non-number), Type "polynomials in different generators {} and {}" (two
// polynomials in different generators).
std::optional<py::Result<py::Value>> binary_op(const py::Value& a, const py::Value& b,
                                               std::string_view op);

}  // namespace pysym
