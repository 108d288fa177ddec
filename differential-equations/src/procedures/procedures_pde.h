// The procedures of the classic-PDE topic: Fourier sine coefficients of a
// polynomial profile, the separated-variable series of the heat equation, the
// vibrating string and Laplace's equation on a rectangle, and the eigenvalues
// of y'' + lambda y = 0 with Dirichlet, Neumann or Robin ends.
//
// Each compute takes its inputs in the dispatcher table's order (owned) and
// returns the dict of its outputs or an error; a Value error is the message
// for the user. Each is checked by running it again (run_by_recompute).
// Every compute also gives the guards' Value errors "every input must be a
// finite number" (checked first) and "the result is not finite (it
// overflows)"; the series give the polynomial reader's messages and "the
// result is lost to cancellation between large terms (ill-conditioned
// inputs)".
#pragma once

#include "runtime/py.h"

namespace procedures {

// (f, L, n) -> {"b_n"}. Value "needs L > 0 and n >= 1".
py::Result<py::Value> fourier_sine_coefficient(py::Value f, py::Value L, py::Value n);

// (f, L, alpha, N, x, t) -> {"u", "b_1"}. Value "needs L > 0, alpha > 0,
// t >= 0, 0 <= x <= L and 1 <= N <= 500".
py::Result<py::Value> heat_equation_series(py::Value f, py::Value L, py::Value alpha, py::Value N,
                                           py::Value x, py::Value t);

// (f, L, c, N, x, t, g) -> {"u"}. Value "needs L > 0, c > 0, 0 <= x <= L and
// 1 <= N <= 500".
py::Result<py::Value> wave_equation_string_series(py::Value f, py::Value L, py::Value c,
                                                  py::Value N, py::Value x, py::Value t,
                                                  py::Value g);

// (f, a, b, N, x, y) -> {"u"}. Value "needs a, b > 0, (x, y) in the rectangle
// and 1 <= N <= 500".
py::Result<py::Value> laplace_equation_rectangle(py::Value f, py::Value a, py::Value b, py::Value N,
                                                 py::Value x, py::Value y);

// (bc, L, n) -> {"lambda_n", "sqrt_lambda", "eigenfunction"}. Value "needs
// L > 0 and n >= 1"; Key for a bc outside the four end-condition texts.
py::Result<py::Value> sturm_liouville_eigenvalues(py::Value bc, py::Value L, py::Value n);

// (L, h, n) -> {"lambda_n", "sqrt_lambda"}: the n-th root of
// mu cos(mu L) + h sin(mu L) by bisection. Value "needs L > 0, h > 0 and
// n >= 1".
py::Result<py::Value> robin_eigenvalues(py::Value L, py::Value h, py::Value n);

// (f, g, c, x, t) -> {"u"} by d'Alembert's formula, the velocity integral
// by quadrature at 20 digits. Value "the wave speed c must be positive", "the
// velocity integral did not converge", the expression compiler's messages and
// the errors of f and g.
py::Result<py::Value> dalembert_solution(py::Value f, py::Value g, py::Value c, py::Value x,
                                         py::Value t);

}  // namespace procedures
