// The procedures of the numerical-methods topic: the explicit one-step methods
// and backward Euler on a right-hand side typed as text, RK4 for a planar
// system, the Euler error for exponential growth, stability polynomials and
// step limits, and the explicit and Crank-Nicolson heat steps.
//
// Each compute takes its inputs in the dispatcher table's order (owned) and
// returns the dict of its outputs or an error; a Value error is the message
// for the user. Each is checked by running it again (run_by_recompute).
#pragma once

#include "runtime/py.h"

namespace procedures {

// ---- One-step methods on f(t, y) ------------------------------------------------

// (f, t0, y0, h, n) -> {"y_n", "t_n"} after n steps of the named method:
// the errors of compiling f ("unexpected variable {}", the reader's message),
// then those of one_step_solve ("every input must be a finite number", "the
// step h must be positive", "the number of steps n must be between 1 and
// 10000", "the numerical solution overflows", the errors of f).
py::Result<py::Value> euler_method(py::Value f, py::Value t0, py::Value y0, py::Value h,
                                   py::Value n);
py::Result<py::Value> runge_kutta_4(py::Value f, py::Value t0, py::Value y0, py::Value h,
                                    py::Value n);
py::Result<py::Value> midpoint_method(py::Value f, py::Value t0, py::Value y0, py::Value h,
                                      py::Value n);
py::Result<py::Value> improved_euler_method(py::Value f, py::Value t0, py::Value y0, py::Value h,
                                            py::Value n);

// (f, t0, y0, h, n) -> {"y_n", "t_n"} after n implicit Euler steps, each solved
// by Newton's method on the symbolic df/dy. Value "every input must be a
// finite number", "needs h > 0 and 1 <= n <= 10000", the reader's and
// compiler's messages, "Newton's method met a zero derivative", "Newton's
// method did not converge for the implicit step", "the step is too large for
// a unique implicit solution (needs h*df/dy < 1)" (where h df/dy >= 1: a
// decaying f with df/dy < 0 takes every step size),
// "the numerical solution overflows", "the result is not finite (it
// overflows)".
py::Result<py::Value> backward_euler_method(py::Value f, py::Value t0, py::Value y0, py::Value h,
                                            py::Value n);

// (f, g, t0, x0, y0, h, n) -> {"x_n", "y_n", "t_n"} after n RK4 steps of
// x' = f(t, x, y), y' = g(t, x, y). Value "every input must be a finite
// number", "needs h > 0 and 1 <= n <= 10000", the compiler's messages, the
// errors of f and g, "the numerical solution overflows".
py::Result<py::Value> runge_kutta_4_system(py::Value f, py::Value g, py::Value t0, py::Value x0,
                                           py::Value y0, py::Value h, py::Value n);

// ---- Error and stability ----------------------------------------------------------

// (k, y0, h, n) -> {"y_euler", "y_exact", "error", "relative_error"} for
// y' = k y; without "relative_error" for y0 = 0 (0/0). Value "every input must be a finite number",
// "needs h > 0 and 1 <= n <= 10000", "the result is not finite (it overflows)", "the result
// overflows (exponent too large)", "the result is lost to cancellation between
// large terms (ill-conditioned inputs)", "the relative error overflows (the
// exact value underflows to 0)".
py::Result<py::Value> euler_error_exponential(py::Value k, py::Value y0, py::Value h, py::Value n);

// (method, lam, h) -> {"R", "abs_R", "stable", "z"}: the stability function at
// z = lam h. Value "every input must be a finite number", "the step h must be
// positive", "h*lambda = 1 makes the implicit step singular", "h*lambda = 2
// makes the trapezoidal step singular", "the result is not finite (it
// overflows)".
py::Result<py::Value> amplification_factor(py::Value method, py::Value lam, py::Value h);

// (method, lam) -> {"h_max", "z_boundary"}: the real stability boundary by
// bisection. Value "every input must be a finite number", "needs lambda < 0
// (a decaying mode)", "the result is not finite (it overflows)"; Key for a
// method outside the coefficient table.
py::Result<py::Value> explicit_step_limit(py::Value method, py::Value lam);

// (alpha, dt, dx) -> {"r", "stable", "dt_max"}. Value "every input must be a
// finite number", "needs alpha, dt, dx > 0", "the result is not finite (it
// overflows)".
py::Result<py::Value> explicit_heat_stability(py::Value alpha, py::Value dt, py::Value dx);

// (c, dt, dx) -> {"courant", "stable", "dt_max"}. Value "every input must be a
// finite number", "needs c != 0, dt > 0 and dx > 0", "the result is not finite
// (it overflows)".
py::Result<py::Value> cfl_condition(py::Value c, py::Value dt, py::Value dx);

// ---- Heat-equation grids ------------------------------------------------------------

// (u, r, n) -> {"u", "stable_ratio"} after n explicit FTCS steps, ends held.
// Value "give at least 3 grid values", "needs r > 0 and 1 <= n <= 1000", the
// errors of float() of a grid value, "the scheme blew up (unstable for
// r > 1/2)", "the numerical solution overflows" (grid values past 1e100 that
// no instability produced), "the result is not finite (it overflows)".
py::Result<py::Value> heat_ftcs_steps(py::Value u, py::Value r, py::Value n);

// (u, r, n) -> {"u"} after n Crank-Nicolson steps, ends held. Value "give at
// least 3 grid values", "needs r > 0 and 1 <= n <= 1000", the errors of
// float() of a grid value, "the result is not finite (it overflows)".
py::Result<py::Value> crank_nicolson_steps(py::Value u, py::Value r, py::Value n);

}  // namespace procedures
