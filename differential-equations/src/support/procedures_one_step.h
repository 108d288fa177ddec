// The explicit one-step methods of the numerical-methods topic (Euler, Heun,
// midpoint, classical Runge-Kutta) and their stability polynomials.
#pragma once

#include "runtime/py.h"

namespace procedures {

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

}  // namespace procedures
