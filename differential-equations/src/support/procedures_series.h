// Coefficient routines of the series and transform procedures: polynomial
// profiles and their exact Fourier sine coefficients, and the Laplace
// transform of sums of terms c * t^n * e^(a t).
#pragma once

#include <vector>

#include "runtime/py.h"
#include "support/procedures_kit.h"

namespace procedures {

// The float coefficients a_0 .. a_d (lowest degree first) of a polynomial
// text in x. Value "this capability needs f(x) to be a polynomial in x", "the
// polynomial needs rational coefficients", "polynomials up to degree {} are
// supported"; the reader's errors unchanged.
py::Result<py::Value> polynomial_coefficients(const py::Value& text, const py::Value& limit);

// b_n = (2/L) * integral of f(x) sin(n pi x / L) over [0, L] for the
// coefficient list of f, by the exact recurrence; not cleaned (+-inf where b_n
// itself leaves the double range, 0 where it underflows). Value (the
// cancellation message); ZeroDivision for L = 0 or n = 0; errors of float().
py::Result<py::Value> sine_coefficient_of_polynomial(const py::Value& coefficients,
                                                     const py::Value& L, const py::Value& n);
// The same b_n as m 2^e, beyond the double range where the coefficient is; the
// same errors.
py::Result<Wide> sine_coefficient_wide(const py::Value& coefficients, const py::Value& L,
                                       const py::Value& n);
// The sum of |a_m| L^m over the coefficient list: the scale of the profile's
// values on [0, L]. Errors of float().
py::Result<Wide> polynomial_scale(const py::Value& coefficients, const py::Value& L);

// Moves the values of `from`, in order, to the end of `to`.
void append_values(std::vector<py::Value>& to, std::vector<py::Value>&& from);

// The real F(s) = sum c * n! / (s - a)^(n + one) over the terms (c, n, a).
// Errors: Value "unpack", Type "factorial() only accepts integral values",
// Value "factorial() not defined for negative values", Unsupported "an
// integer beyond 64 bits" (n > 200000), Value "the function is not real", the
// cancellation message, ZeroDivision for s equal to an exponent.
py::Result<py::Value> laplace_of_terms(const py::Value& terms, const py::Value& s,
                                       const py::Value& one);

}  // namespace procedures
