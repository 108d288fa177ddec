// Helper module differential_equations: the exponential-term decomposition,
// the inverse Laplace transform by partial fractions, the linear-system
// solution, and the small number routines every helper module shares.
#pragma once

#include <optional>
#include <string_view>

#include "py.h"

namespace handwritten {

// x rounded to 12 significant digits: +0.0 for a zero of either sign, x itself
// when not finite. Never fails. The one 12-digit cleaning routine of the
// program: clean_result and the procedures' cleaning both call it.
double round12(double x);

namespace differential_equations {

using handwritten::round12;

// A finite double from an Int, BigInt or Float. A BigInt beyond the double
// range gives Overflow; a non-finite float and any other kind give Value
// "every input must be a finite number".
py::Result<double> finite_number(const py::Value& v);

// A float prepared for output: round12 of a finite x; Value "the result is not
// finite (it overflows)" for an infinity or NaN.
py::Result<double> clean_result(double x);

}  // namespace differential_equations
}  // namespace handwritten
