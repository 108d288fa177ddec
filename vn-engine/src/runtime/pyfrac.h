// Fraction text: the rational read from Fraction() text and the rational a
// person reads in a double's shortest repr.
#pragma once

#include <optional>
#include <string_view>

#include "exact/sym_rational.h"
#include "runtime/py_error.h"

namespace pyfrac {

// Reads "[sign]num/den" or a decimal "[sign]digits[.digits][e[sign]digits]"
// with white space around it. Errors: ZeroDivision for a zero denominator,
// Unsupported "a decimal exponent beyond 100000", Value "Invalid literal for
// Fraction: {}" with the quoted argument text.
py::Result<sym::Rational> parse_fraction(std::string_view text);
// The rational of num::float_repr(x) (0.1 gives 1/10); none for NaN and infinities.
std::optional<sym::Rational> fraction_from_float(double x);

}  // namespace pyfrac
