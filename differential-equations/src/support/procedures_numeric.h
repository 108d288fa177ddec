// Numeric routines of the procedures: the explicit one-step methods and their
// stability polynomials, the classification of equilibria, the growth-law
// recomputations and the function values handed to quadrature and bisection.
#pragma once

#include "runtime/py.h"

namespace procedures {

// ---- One-step methods --------------------------------------------------------

// n steps of "euler", "heun", "midpoint" or "rk4" for y' = f(t, y) from
// (t0, y0) with step h: {"y_n", "t_n"}, both cleaned. Value errors "every
// input must be a finite number", "the step h must be positive", "the number
// of steps n must be between 1 and 10000", "the numerical solution
// overflows"; errors of f unchanged.
py::Result<py::Value> one_step_solve(const py::Value& method, const py::Value& f,
                                     const py::Value& t0, const py::Value& y0, const py::Value& h,
                                     const py::Value& n);

// The calling thread's table {method: [c0, c1, ...]} of the stability
// polynomials R(z) = c0 + c1 z + ... (euler, heun, midpoint, rk4). Readers
// share the dict and never change it.
const py::Value& stability_coefficients();

// The Function x -> |sum c_k (-x)^k| - 1 over one coefficient list.
py::Value stability_boundary_gap(const py::Value& coefficients);

// ---- Equilibria ----------------------------------------------------------------

// (type, stability) of the equilibrium of x' = A x from trace and determinant
// and the flags "A is a multiple of I" and "A is zero". Operator errors only.
py::Result<py::Value> classify_equilibrium_2x2(const py::Value& tr, const py::Value& det,
                                               const py::Value& scalar_matrix,
                                               const py::Value& zero_matrix);

// "stable" (|m| < 1), "unstable" (|m| > 1) or "neutral".
py::Result<py::Value> map_stability_label(const py::Value& m);

// ---- Growth laws --------------------------------------------------------------

// {"k", "y0"} of y = y0 e^(k t) through (t1, y1) and (t2, y2), rate from the
// logarithms of the magnitudes, y0 anchored at the second point.
py::Result<py::Value> two_point_growth_rate(const py::Value& t1, const py::Value& y1,
                                            const py::Value& t2, const py::Value& y2);

// {"P": K / (1 + (K/P0 - 1) e^(-r t))}, cleaned.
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

}  // namespace procedures
