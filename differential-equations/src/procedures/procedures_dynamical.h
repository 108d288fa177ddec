// The dynamical-systems procedures: equilibria of planar models and their
// classification, the Lorenz system and the Brusselator, and the logistic
// map. Each capability key has a compute (its input values in declared order
// to the dict of its outputs, or an error; a Value error is a refusal the
// user sees), checked by computing it again (run_by_recompute).
// Every compute refuses non-numeric or non-finite numbers first with "every
// input must be a finite number" and a non-finite output with "the result is
// not finite (it overflows)".
#pragma once

#include "runtime/py.h"

namespace procedures {

// {"type", "stability", "jacobian", "trace", "det"} of x' = f(x, y),
// y' = g(x, y) linearised at (x0, y0); a center or a degenerate type reports
// "linearization inconclusive". Value "the point is not an equilibrium (f and
// g do not both vanish there)"; the expression reader's refusals.
py::Result<py::Value> nonlinear_equilibrium_type(py::Value f, py::Value g, py::Value x0,
                                                 py::Value y0);

// {"x_eq", "y_eq", "type", "stability"} of the coexistence point of the
// competition model. Value "the nullclines are parallel: no isolated
// coexistence equilibrium", "there is no coexistence equilibrium with both
// populations positive".
py::Result<py::Value> competing_species_equilibrium(py::Value a1, py::Value b11, py::Value b12,
                                                    py::Value a2, py::Value b21, py::Value b22);

// {"x_eq", "y_eq", "omega", "period"} of the predator-prey model. Value "all
// four parameters must be positive".
py::Result<py::Value> lotka_volterra_equilibrium(py::Value a, py::Value b, py::Value c,
                                                 py::Value d);

// {"R0", "I_max", "S_inf", "attack_rate"} of the SIR model. Value "needs
// beta, gamma > 0 and fractions S0, I0 > 0 with S0 + I0 <= 1".
py::Result<py::Value> sir_epidemic(py::Value beta, py::Value gamma, py::Value S0, py::Value I0);

// {"origin_stability", "count"[, "x_c", "z_c"]}. Value "needs sigma, rho,
// beta > 0".
py::Result<py::Value> lorenz_equilibria(py::Value sigma, py::Value rho, py::Value beta);

// {"rho_H"}. Value "needs sigma > beta + 1 (otherwise C+- never lose
// stability through a Hopf bifurcation)".
py::Result<py::Value> lorenz_hopf_threshold(py::Value sigma, py::Value beta);

// {"x_eq", "y_eq", "b_critical", "type", "stability"}. Value "needs a > 0 and
// b > 0".
py::Result<py::Value> brusselator_hopf(py::Value a, py::Value b);

// {"fixed_points", "multipliers", "stability", "count"}. Value "the logistic
// map x -> r x (1 - x) needs 0 < r <= 4".
py::Result<py::Value> logistic_map_fixed_points(py::Value r);

// {"p", "q", "multiplier", "stability"}. Value "a 2-cycle exists for 3 < r <= 4".
py::Result<py::Value> logistic_map_two_cycle(py::Value r);

// {"lyapunov", "attractor"} of the settled orbit from x0, averaged over n
// iterates. Value "needs 0 < r <= 4 and 0 < x0 < 1", the even-n refusal, the
// non-settling refusal and the superstable refusal; errors of int(n).
py::Result<py::Value> logistic_map_lyapunov(py::Value r, py::Value x0, py::Value n);

}  // namespace procedures
