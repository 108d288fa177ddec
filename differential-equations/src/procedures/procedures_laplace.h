// The Laplace-transform procedures: transforms at one point, the time shift,
// the inverse transform of a rational function, the convolution integral,
// partial fractions with simple poles, and the step and impulse responses of
// a*y'' + b*y' + c*y from rest. Each key has a compute (inputs in declared
// order -> the dict of its outputs, or an error; a Value error is a refusal
// the user sees) and a runner (the dispatcher's answer with the residual of a
// self-check: the runner declared beside the compute, else run_by_recompute,
// which runs the compute again).
#pragma once

#include "runtime/py.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {

// {"F": L{f}(s), "sigma": abscissa of convergence} for f a sum of
// c t^n e^(a t) sin/cos/sinh/cosh(b t). Value "the transform exists only for
// s > {sigma:g}", "the function is not real"; the helper's refusals.
py::Result<py::Value> laplace_transform(py::Value f, py::Value s);

// {"F": e^(-c s) G, "G": L{f}(s)}. Value "the delay c must be >= 0", "the
// result overflows (exponent too large)" and the refusals of the transform.
py::Result<py::Value> laplace_time_shift(py::Value f, py::Value c, py::Value s);

// {"f": f(t), "poles": [...]} of a strictly proper rational F(s), as the
// hand-written inverse-transform helper answers.
py::Result<py::Value> inverse_laplace_transform(py::Value F, py::Value t);

// {"value": integral over [0, t] of f(u) g(t - u) du} by tanh-sinh quadrature
// at 20 digits. Value "t must be >= 0", "the convolution integral did not
// converge"; the compile and evaluation errors of f and g.
py::Result<py::Value> convolution_integral(py::Value f, py::Value g, py::Value t);

// {"poles", "residues", "count"} of F(s) = sum r_i / (s - p_i). Value
// "repeated poles: this capability lists simple poles only (use the inverse
// transform)" and the refusals of reading F(s).
py::Result<py::Value> partial_fraction_residues(py::Value F);
Runner run_partial_fraction_residues(const ProcedureRow& row, py::Result<py::Value> result,
                                     const Inputs& inputs);

// sum of cs[i] * z^(n - 1 - i) over the coefficient list (highest power
// first), each power formed on its own.
py::Result<py::Value> evaluate_coefficients(const py::Value& coefficients, const py::Value& z);

// {"y"} and, for a stable system, {"final_value": 1/c}. Value "needs a != 0,
// c != 0 and t >= 0".
py::Result<py::Value> ode_step_response(py::Value a, py::Value b, py::Value c, py::Value t);

// {"h"}. Value "needs a != 0 and t >= 0".
py::Result<py::Value> ode_impulse_response(py::Value a, py::Value b, py::Value c, py::Value t);

}  // namespace procedures
