// The second-order equation procedures: constant-coefficient equations
// (characteristic roots, the homogeneous initial-value problem), free and
// forced oscillations, resonance, undetermined coefficients, the Cauchy-Euler
// equation and the two-point boundary-value problem. Each capability key has a
// compute, which turns its input values (in declared order) into the dict of
// its outputs or an error, and a runner, which turns that result into the
// dispatcher's answer with the residual of a self-check: the runner declared
// beside the compute, else run_by_recompute, which runs the compute again. A
// Value error is a refusal whose text the user sees; any other error leaves the
// key not handled. Every compute first refuses with "every input must be a
// finite number", and gives the guards' Value errors on overflow and
// cancellation.
#pragma once

#include "runtime/py.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {

// {"r1", "r2", "discriminant", "roots_type", "damping", "solution_form"} of
// a r^2 + b r + c = 0, the case from the exact discriminant. Value "a must not
// be 0 (the equation would be first order)". Checked by substituting the roots.
py::Result<py::Value> characteristic_roots(py::Value a, py::Value b, py::Value c);
Runner run_characteristic_roots(const ProcedureRow& row, py::Result<py::Value> result,
                                const Inputs& inputs);

// {"y", "damping"} of a y'' + b y' + c y = 0, y(0) = y0, y'(0) = v0. Value
// "a must not be 0".
py::Result<py::Value> second_order_homogeneous_ivp(py::Value a, py::Value b, py::Value c,
                                                   py::Value y0, py::Value v0, py::Value t);

// {"omega0", "zeta", "damping"} and, when c^2 - 4mk < 0 exactly, {"omega_d",
// "period_d"}. Value "needs m > 0, c >= 0, k > 0".
py::Result<py::Value> damped_oscillator_parameters(py::Value m, py::Value c, py::Value k);

// {"x", "amplitude", "omega", "period"} of m x'' + k x = 0. Value "needs m > 0
// and k > 0".
py::Result<py::Value> simple_harmonic_motion(py::Value m, py::Value k, py::Value x0, py::Value v0,
                                             py::Value t);

// {"y", "resonant"} of a y'' + b y' + c y = F0 cos(w t); resonant when b == 0
// and c is a w^2 within a relative 1e-13, exactly. Value "needs a != 0 and w >
// 0".
py::Result<py::Value> forced_oscillator_ivp(py::Value a, py::Value b, py::Value c, py::Value F0,
                                            py::Value w, py::Value y0, py::Value v0, py::Value t);

// {"y", "envelope", "omega0"} of m y'' + k y = F0 cos(w0 t) from rest. Value
// "needs m > 0 and k > 0".
py::Result<py::Value> undamped_resonance(py::Value m, py::Value k, py::Value F0, py::Value t);

// {"amplitude", "phase_lag", "gain"} of the steady state. Value "needs a, b, c
// > 0 (damped oscillator) and w > 0".
py::Result<py::Value> steady_state_amplitude(py::Value a, py::Value b, py::Value c, py::Value F0,
                                             py::Value w);

// {"omega_r", "amplitude_max", "has_peak"}. Value "needs m, c, k > 0".
py::Result<py::Value> practical_resonance(py::Value m, py::Value c, py::Value k, py::Value F0);

// {"y", "A", "resonance_multiplicity"} of a y'' + b y' + c y = F e^(s t).
// Value "a must not be 0", "the forcing exponent s is too close to a
// characteristic root (the particular coefficient overflows)".
py::Result<py::Value> undetermined_coefficients_exponential(py::Value a, py::Value b, py::Value c,
                                                            py::Value F, py::Value s, py::Value y0,
                                                            py::Value v0, py::Value t);

// {"y", "particular"} of a y'' + b y' + c y = p0 + p1 t + ... (at most 5
// coefficients). Value "a must not be 0", "c must not be 0 (integrate once: the
// equation is first order in y')", "the forcing polynomial has degree at most 4
// (1 to 5 coefficients p0, p1, ...)".
py::Result<py::Value> undetermined_coefficients_polynomial(py::Value a, py::Value b, py::Value c,
                                                           py::Value p, py::Value y0, py::Value v0,
                                                           py::Value t);

// {"y", "m1", "m2"} of a t^2 y'' + b t y' + c y = 0, y(1) = y1, y'(1) = v1.
// Value "needs a != 0 and t > 0".
py::Result<py::Value> cauchy_euler_ivp(py::Value a, py::Value b, py::Value c, py::Value y1,
                                       py::Value v1, py::Value t);

// {"y", "slope_a"} of y'' + p y' + q y = r, y(xa) = ya, y(xb) = yb. Value
// "needs xa < xb", "the boundary value problem has no unique solution (an
// eigenvalue case)", "x must lie in [xa, xb]".
py::Result<py::Value> boundary_value_problem(py::Value p, py::Value q, py::Value r, py::Value xa,
                                             py::Value xb, py::Value ya, py::Value yb, py::Value x);

}  // namespace procedures
