// Numeric conversions between the number kinds and the builtins that expose
// them: float(), int(), abs(), Fraction(), .real, .imag, copysign, atan2.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace py {

namespace detail {
Result<double> to_float_slow(const Value& v);
}
// The float of a number: BigInt beyond the double range Overflow; an Expr that
// does not evaluate Type "Cannot convert expression to float"; non-numbers
// Type "a number is required".
inline Result<double> to_float(const Value& v) {
    if (v.is(Kind::Float)) return v.as_float();
    if (v.is(Kind::Int)) return static_cast<double>(v.as_int());
    return detail::to_float_slow(v);
}
// (real, imag) of a Complex or of a number that converts to float; else none.
std::optional<ComplexPair> as_complex(const Value& v);
// The exact rational of a double; Value "cannot convert NaN to integer ratio"
// for NaN, Overflow for an infinity.
Result<sym::Rational> float_as_integer_ratio(double x);
// float(x): texts through py::parse_float_text (Value "could not convert
// string to float: {}"), everything else through to_float.
Result<Value> builtin_float(const Value& v);
// int(x) with base 10.
Result<Value> builtin_int(const Value& v);
// The integer of a finite integral double.
Value float_to_int(double x);
// abs(x).
Result<Value> builtin_abs(const Value& v);
// fractions.Fraction(x) or Fraction(n, d).
Result<Value> builtin_fraction(Args args);
// x.real and x.imag.
Result<Value> attr_real(const Value& v);
Result<Value> attr_imag(const Value& v);
// math.copysign(x, y) and math.atan2(y, x).
Result<Value> copysign(const Value& x, const Value& y);
Result<Value> atan2(const Value& y, const Value& x);
// Whether the text holds a character other than an ASCII digit and "_".
bool has_non_digit(std::string_view text);
// Exact rational of Bool, Int, BigInt, Fraction; none otherwise.
std::optional<sym::Rational> to_ratio(const Value& v);
// Exact expression of an exact number, a finite Float or an Expr; none otherwise.
std::optional<vn::Rc<const sym::Expr>> to_exact(const Value& v);

}  // namespace py
