// Rational functions of s for the partial-fraction capability: reading F(s)
// into numerator and denominator polynomials, the reporting order of poles,
// polynomial evaluation, and the self-check of a decomposition.
#pragma once

#include "runtime/py.h"

namespace procedures {

// (P, Q) of F(s) = P/Q after cancelling common factors. Value errors "F(s)
// must be a rational function of s", "F(s) needs rational coefficients",
// "F(s) is zero", "F(s) must be strictly proper (degree of numerator <
// degree of denominator)", "denominators up to degree 10 are supported"; the
// reader's errors unchanged.
py::Result<py::Value> rational_function_coefficients(const py::Value& F);

// The poles in reporting order: real poles (Floats) ascending, then complex
// poles by real part rounded to 9 decimals, larger imaginary part first. A
// pole whose imaginary part is at most 1e-25 * max(1, |z|) is made real.
// Type "object has no attribute 'imag'" for a pole that is no number.
py::Result<py::Value> order_poles(const py::Value& poles);

// The Function (cs, z) -> sum of cs[i] * z^(len(cs) - 1 - i).
py::Value poly_eval();

// The Function z -> (round(re z, 9), -im z), the ordering key of a complex pole.
py::Value complex_pole_key();

// The residual of the partial-fraction self-check: the largest of the
// relative error of sum r_i / (z - p_i) against F(z) at three test points
// (0 at or below 5e-11), the mismatch of "count" against len(poles) and of
// len(poles) against deg Q.
py::Result<py::Value> check_partial_fractions(const py::Value& inputs, const py::Value& outputs);

// The same check on the coefficient lists of P and Q (highest degree first)
// and the degree of Q.
py::Result<py::Value> partial_fraction_residual(const py::Value& p_coeffs,
                                                const py::Value& q_coeffs,
                                                const py::Value& q_degree,
                                                const py::Value& outputs);

}  // namespace procedures
