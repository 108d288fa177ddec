// Helper module differential_equations: the exponential-term decomposition,
// the inverse Laplace transform by partial fractions, the linear-system
// solution, and the small number routines every helper module shares.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// Runs the module's helper of that bare name (_expo_terms, inverse_laplace,
// linear_system_solution) on the arguments; nothing when the module has no
// helper of that name.
std::optional<py::Result<py::Value>> call(std::string_view name, py::Args args);

// ---- Linear system solution ----------------------------------------------------

// {"x": x(t) = e^(A t) x0 as floats, "x1": its first component} for the
// arguments (A, x0, t), at 133 bits. Value "every input must be a finite
// number", "A must be square, of size 1 to 6", "x0 needs one entry per row of
// A", "the result is not finite (it overflows)", "the entries of A t are too
// large for the matrix exponential", "a component is lost to cancellation (it
// is near zero)"; iteration and conversion errors pass unchanged.
py::Result<py::Value> linear_system_solution(py::Args args);
// mpf(float(x)) at the working precision.
py::Result<py::Value> mpf_of_float(const py::Value& x);
// The n x n product P Q, each entry summed from a copy of zero in order of k.
py::Result<std::vector<std::vector<py::Value>>> matrix_product(
    const py::Value& zero, std::size_t n, const std::vector<std::vector<py::Value>>& p,
    const std::vector<std::vector<py::Value>>& q);

}  // namespace differential_equations
}  // namespace handwritten
