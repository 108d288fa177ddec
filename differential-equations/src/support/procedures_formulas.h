// Closed forms that several topics share: the classification of equilibria,
// the growth-law recomputations, the relaxation base + d e^x in its accurate
// arrangement, and the function values handed to quadrature and bisection.
#pragma once

#include <utility>

#include "runtime/py.h"
#include "support/procedures_kit.h"

namespace procedures {

// ---- Equilibria ----------------------------------------------------------------

// (type, stability) of the equilibrium of x' = A x from the signs (-1, 0, 1)
// of its trace, determinant and discriminant trace^2 - 4 det and the flags "A
// is a multiple of I" and "A is zero", for callers that decide those signs
// themselves. Never fails.
py::Value classify_equilibrium_signs(int tr_sign, int det_sign, int disc_sign, bool scalar_matrix,
                                     bool zero_matrix);

// (type, stability) of the equilibrium of x' = A x from trace and determinant
// and the flags "A is a multiple of I" and "A is zero". Operator errors only.
py::Result<py::Value> classify_equilibrium_2x2(const py::Value& tr, const py::Value& det,
                                               const py::Value& scalar_matrix,
                                               const py::Value& zero_matrix);

// (type, stability) of the equilibrium whose Jacobian is [[j00, j01], [j10,
// j11]]: trace, determinant and the scalar and zero flags derived from the
// entries in exact arithmetic, so that every equilibrium is classified alike.
// Errors of Fraction() and the operators.
py::Result<py::Value> classify_jacobian_2x2(const py::Value& j00, const py::Value& j01,
                                            const py::Value& j10, const py::Value& j11);

// "stable" (|m| < 1), "unstable" (|m| > 1) or "neutral".
py::Result<py::Value> map_stability_label(const py::Value& m);

// ---- Growth laws --------------------------------------------------------------

// {"k", "y0"} of y = y0 e^(k t) through (t1, y1) and (t2, y2), rate from the
// logarithms of the magnitudes, y0 anchored at the second point; computed in
// long double (no intermediate overflow), cleaned. Value errors of
// clean_result for a result beyond the double range.
py::Result<py::Value> two_point_growth_rate(const py::Value& t1, const py::Value& y1,
                                            const py::Value& t2, const py::Value& y2);

// {"P": K / (1 + (K/P0 - 1) e^(-r t))} in long double as K / (q e^x - expm1(x)),
// q = K/P0, x = -r t, cleaned. Value errors of clean_result.
py::Result<py::Value> logistic_solution(const py::Value& P0, const py::Value& r, const py::Value& K,
                                        const py::Value& t);

// ---- Function values for engine routines ----------------------------------------

// tau -> f(float(tau)) * g(t - float(tau)).
py::Value convolution_integrand(const py::Value& f, const py::Value& g, const py::Value& t);
// x -> g(float(x)).
py::Value velocity_integrand(const py::Value& g);
// S -> log(S / S0) - R0 * ((S - S0) - I0).
py::Value final_size_residual(const py::Value& S0, const py::Value& R0, const py::Value& I0);
// mu -> mu * cos(mu * L) + h * sin(mu * L).
py::Value robin_residual(const py::Value& L, const py::Value& h);
// x -> float(x); Type "float() takes one argument" without an argument.
py::Value float_function();

// ---- Relaxation ------------------------------------------------------------------

// base + d * e^x in whichever of two equal arrangements loses fewer digits:
// (base, d * e^x) as written, or (start, d * expm1(x)) with start = base + d,
// the value at x = 0. Near x = 0 the written sum cancels (e^x is close to 1),
// so the second form is taken whenever the magnitudes of its terms add up to
// less. Returns the two chosen terms; their sum is the value. The exponential
// is guarded as every exponential is. The operands are evaluated in order first.
py::Result<std::pair<py::Value, py::Value>> relaxation_terms(Arg base, Arg start, Arg d, Arg x);

// base + (start - base) e^x, the value at x = 0 being start, as a Float: by the same
// choice of arrangement as relaxation_terms (start + (start - base) expm1(x) near x = 0,
// so that 1 - e^-x and e^x - 1 keep their digits for small x), with the difference, the
// exponential and the product formed without intermediate overflow or underflow. Value
// "the result overflows (exponent too large)" where the value leaves the range through
// the exponential, +-inf where it does otherwise (clean_result refuses it in words).
// Errors of float().
py::Result<py::Value> relaxation(Arg base, Arg start, Arg x);
// The same value as m 2^e, for formulas that go on with it.
Wide relaxation_wide(Wide base, Wide start, double x);

// n (log1p(u) - u), the logarithm of (1 + u)^n e^(-n u), for u > -1: the difference by its
// series where it cancels (|u| < 1/64), so that e^(n u) - (1 + u)^n keeps its digits as
// -e^(n u) expm1 of it.
double log1p_minus_times(double u, double n);

}  // namespace procedures
