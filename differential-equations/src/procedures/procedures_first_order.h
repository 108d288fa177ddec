// The first-order equation procedures: for each capability key a compute, which
// turns the key's input values (in declared order) into the dict of its outputs
// or an error, and a runner, which turns that result into the dispatcher's
// answer with the residual of a self-check: the runner declared beside the
// compute, else run_by_recompute, which runs the compute again. A Value error
// is a refusal whose text the user sees; any other error leaves the key not
// handled. Besides the refusals listed below, every compute gives the guards'
// Value errors: "every input must be a finite number" (checked first), "the
// result overflows (exponent too large)" and "the result is not finite (it
// overflows)".
#pragma once

#include "runtime/py.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {

// ---- Exponential models --------------------------------------------------------

// {"t": T ln(1/p) / ln 2}. Value "needs a positive half-life T and a remaining
// fraction p in (0, 1]". Checked by -T log2(p).
py::Result<py::Value> radiometric_age(py::Value T, py::Value p);
Runner run_radiometric_age(const ProcedureRow& row, py::Result<py::Value> result,
                           const Inputs& inputs);

// {"y": y0 e^(k t)}. Checked by y0 2^(k t / ln 2).
py::Result<py::Value> exponential_growth_value(py::Value y0, py::Value k, py::Value t);
Runner run_exponential_growth_value(const ProcedureRow& row, py::Result<py::Value> result,
                                    const Inputs& inputs);

// {"N": N0 2^(-t/T), "k": ln 2 / T}. Value "the half-life T must be positive";
// Overflow when 2^(-t/T) leaves the float range. Checked through e.
py::Result<py::Value> half_life_decay(py::Value N0, py::Value T, py::Value t);
Runner run_half_life_decay(const ProcedureRow& row, py::Result<py::Value> result,
                           const Inputs& inputs);

// {"t": ln(y1/y0)/k}. Value "needs k != 0 and y1, y0 of the same sign", "the
// target is not reached for t >= 0 with this rate". Checked by a difference of
// logarithms.
py::Result<py::Value> exponential_time_to_reach(py::Value y0, py::Value y1, py::Value k);
Runner run_exponential_time_to_reach(const ProcedureRow& row, py::Result<py::Value> result,
                                     const Inputs& inputs);

// {"t_char": ln 2/|k|, "kind": "doubling time" or "half-life"}. Value "k must
// not be 0 (no growth or decay)". Checked with log1p(1).
py::Result<py::Value> doubling_time(py::Value k);
Runner run_doubling_time(const ProcedureRow& row, py::Result<py::Value> result,
                         const Inputs& inputs);

// {"k", "y0"} of y0 e^(k t) through (t1, y1) and (t2, y2), y0 anchored at the
// first point. Value "needs two different times and two nonzero values of the
// same sign". Checked by the fit anchored at the second point.
py::Result<py::Value> exponential_from_two_points(py::Value t1, py::Value y1, py::Value t2,
                                                  py::Value y2);
Runner run_exponential_from_two_points(const ProcedureRow& row, py::Result<py::Value> result,
                                       const Inputs& inputs);

// ---- Applications ----------------------------------------------------------------

// {"h", "t_empty"} of dh/dt = -k sqrt(h). Value "needs h0 > 0, k > 0 and t >= 0".
py::Result<py::Value> torricelli_draining(py::Value h0, py::Value k, py::Value t);

// Newton's law of cooling: {"t"} to reach T1, {"T"} at time t, {"k"} from one
// measurement. Value "the cooling constant k must be positive", "T1 must lie
// between the ambient temperature and T0", "needs t1 > 0 and T1 strictly
// between Ta and T0".
py::Result<py::Value> newton_cooling_time(py::Value T0, py::Value Ta, py::Value k, py::Value T1);
py::Result<py::Value> newton_cooling_temperature(py::Value T0, py::Value Ta, py::Value k,
                                                 py::Value t);
py::Result<py::Value> newton_cooling_constant(py::Value T0, py::Value Ta, py::Value T1,
                                              py::Value t1);

// {"A", "A_limit", "concentration"} of a well-stirred tank. Value "needs V > 0,
// r > 0, c_in >= 0, A0 >= 0".
py::Result<py::Value> mixing_tank(py::Value V, py::Value r, py::Value c_in, py::Value A0,
                                  py::Value t);

// {"v", "v_terminal"} under quadratic drag. Value "needs m, c, g > 0, v0 >= 0
// and t >= 0".
py::Result<py::Value> quadratic_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                              py::Value t);

// {"v", "v_terminal"} under linear drag, accurate for small c t / m. Value
// "needs m > 0 and c > 0".
py::Result<py::Value> linear_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                           py::Value t);

// ---- Population models -------------------------------------------------------------

// {"P"} of the logistic law. Value "needs P0 > 0, K > 0 and r > 0". Checked by
// the other arrangement of the closed form.
py::Result<py::Value> logistic_value(py::Value P0, py::Value r, py::Value K, py::Value t);
Runner run_logistic_value(const ProcedureRow& row, py::Result<py::Value> result,
                          const Inputs& inputs);

// {"t_inflection", "P_inflection", "max_rate"}. Value "needs r > 0, K > 0 and
// 0 < P0 < K/2 (the inflection lies ahead)".
py::Result<py::Value> logistic_inflection(py::Value P0, py::Value r, py::Value K);

// {"y_high", "y_low", "H_critical", "stability_high", "stability_low"}. Value
// "needs r > 0, K > 0 and H >= 0", "no equilibrium: the harvest exceeds the
// maximum sustainable yield rK/4 = {} (collapse)".
py::Result<py::Value> logistic_harvesting(py::Value r, py::Value K, py::Value H);

// {"y"} of the Gompertz law. Value "needs y0 > 0 and K > 0".
py::Result<py::Value> gompertz_growth(py::Value y0, py::Value r, py::Value K, py::Value t);

// ---- Qualitative, separable, nonlinear and linear equations ---------------------------

// {"slope", "angle_deg"} of dy/dt = f(t, y) at one point; errors of the
// expression helper and of the compiled function unchanged.
py::Result<py::Value> slope_field(py::Value f, py::Value t, py::Value y);

// {"equilibria", "stability", "count"} of y' = f(y), f a polynomial of degree
// 1 to 8. Value "f(y) must be a polynomial in y for this capability",
// "polynomials of degree 1 to 8 are supported", "two equilibria are too close
// to separate"; the reader's errors unchanged.
py::Result<py::Value> autonomous_equilibria(py::Value f);

// {"y"} of y' = a t^n y. Value "needs n >= 0 and t >= 0".
py::Result<py::Value> separable_power(py::Value a, py::Value n, py::Value y0, py::Value t);

// {"y"} and, when k y0 > 0, {"blowup_time"} of y' = k y^2. Value "needs t >= 0",
// "the solution blows up at t = {}, before the requested time".
py::Result<py::Value> quadratic_ode_blowup(py::Value k, py::Value y0, py::Value t);

// {"y"} of y' + p y = q y^n. Value "needs p != 0, n != 1, y0 > 0 and t >= 0",
// "the solution reaches zero or becomes unbounded before t".
py::Result<py::Value> bernoulli_equation(py::Value p, py::Value q, py::Value n, py::Value y0,
                                         py::Value t);

// {"y", "y_steady"} of y' + a y = b, accurate for small a t. Value "a must not
// be 0 (then y = y0 + b t directly)", the cancellation refusal.
py::Result<py::Value> linear_first_order(py::Value a, py::Value b, py::Value y0, py::Value t);

// {"y", "resonant"} of y' + a y = b e^(c t); the resonant form exactly when
// a + c == 0. Value: the cancellation refusal.
py::Result<py::Value> linear_first_order_exponential_forcing(py::Value a, py::Value b, py::Value c,
                                                             py::Value y0, py::Value t);

}  // namespace procedures
