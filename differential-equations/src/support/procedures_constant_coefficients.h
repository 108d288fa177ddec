// Linear second-order equations with constant coefficients, as the
// second-order and Laplace topics use them: the roots of a*r^2 + b*r + c with
// the damping class, the solution of a*y'' + b*y' + c*y = f(t) at one time,
// the self-check of characteristic_roots and the particular solutions of the
// boundary-value problem as callable values.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "runtime/py.h"
#include "support/procedures_runner.h"

namespace procedures {

// (r1, r2, discriminant): two ascending Floats for a positive exact
// discriminant, a repeated Float for zero, (re + i*im, re - i*im) with im > 0
// for a negative one; the discriminant an exact Fraction. Errors of
// Fraction() and ZeroDivision for a = 0.
py::Result<py::Value> quadratic_roots(const py::Value& a, const py::Value& b, const py::Value& c);

// The eigenvalues of the 2x2 matrix [[a, b], [c, d]] in the shapes of
// quadratic_roots: two ascending Floats for real distinct ones, a repeated
// Float, or (m + i*h, m - i*h) with h > 0. The discriminant is (a - d)^2 + 4bc
// in exact arithmetic, never from a rounded trace and determinant, and the
// smaller real eigenvalue is det / (the larger one). Value "the result is not
// finite (it overflows)" for an eigenvalue beyond the double range; errors of
// Fraction().
py::Result<py::Value> eigenvalues_2x2(const py::Value& a, const py::Value& b, const py::Value& c,
                                      const py::Value& d);

// "overdamped", "critically damped", "underdamped", "undamped" or "not a
// damped oscillator (needs a, c of one sign and b of that sign or 0)";
// only operator errors.
py::Result<py::Value> damping_class(const py::Value& a, const py::Value& b, const py::Value& c,
                                    const py::Value& d);

// y(t) of a*y'' + b*y' + c*y = 0, y(0) = y0, y'(0) = v0; for two real roots
// whose modes part by e^2 or more over t, as y0 e^(rs t) + (v0 - rs y0) f[rb, rs]
// (rs the root of smaller rs t), so that a mode the data leave out adds no large
// terms. Value errors "the result overflows (exponent too large)", "the
// solution overflows" and the cancellation message; ZeroDivision for a = 0.
py::Result<py::Value> homogeneous_ivp_solution(const py::Value& a, const py::Value& b,
                                               const py::Value& c, const py::Value& y0,
                                               const py::Value& v0, const py::Value& t);

// (C(t), S(t)) of y'' = D*y: a power series where |D t^2| < 1, else the
// hyperbolic or trigonometric closed form. Value "the solution overflows".
py::Result<py::Value> fundamental_pair(const py::Value& D, const py::Value& t);

// (cosh(w t), sinh(w t)/w) with w = sqrt(D) for D > 0; none when D is not
// positive. Overflow from cosh/sinh.
py::Result<std::optional<py::Value>> hyperbolic_pair(const py::Value& D, const py::Value& t);

// yp_t plus the homogeneous solution meeting y0 - yp0 and v0 - vp0, through
// the cancellation guard.
py::Result<py::Value> complete_ivp_solution(const py::Value& a, const py::Value& b,
                                            const py::Value& c, const py::Value& y0,
                                            const py::Value& v0, const py::Value& t,
                                            const py::Value& yp_t, const py::Value& yp0,
                                            const py::Value& vp0);

// The roots of a*r^2 + b*r + c as quadratic_roots gives them (ascending when
// real), as long double complex numbers. Errors as quadratic_roots.
py::Result<std::array<std::complex<long double>, 2>> characteristic_points(const py::Value& a,
                                                                           const py::Value& b,
                                                                           const py::Value& c);

// The zero-state response of a*y'' + b*y' + c*y = f(t) at t for a forcing whose
// transform is 1/((s - p1)...(s - pk)): f[r1, r2, p1, ..., pk] / a with f the
// divided difference of e^(x t) (exp_divided_difference) over the characteristic
// roots and the forcing's points (none: the impulse response; 0: the unit step;
// i w: the response to e^(i w t); 0 repeated n + 1 times: to t^n / n!). Never
// a particular solution minus a homogeneous one: near resonance or for a
// forcing whose polynomial particular solution is huge, no large terms cancel.
// Errors as quadratic_roots and float().
py::Result<std::complex<long double>> zero_state_response(
    const py::Value& a, const py::Value& b, const py::Value& c,
    std::span<const std::complex<long double>> forcing, const py::Value& t);

// The sum of the zero-state response's terms and the homogeneous solution
// meeting y0 and v0, through the cancellation guard over those terms (they
// cancel only where the data do). Value "the result is not finite (it
// overflows)" for a term beyond the double range; errors of
// homogeneous_ivp_solution.
py::Result<py::Value> forced_ivp_solution(const py::Value& a, const py::Value& b,
                                          const py::Value& c, const py::Value& y0,
                                          const py::Value& v0, const py::Value& t,
                                          const std::vector<long double>& zero_state_terms);

// The residual of characteristic_roots' self-check: roots substituted, Vieta's
// relations and the damping text of a fresh run of `compute` (the
// characteristic_roots compute) on inputs["a"], ["b"], ["c"].
py::Result<py::Value> check_characteristic_roots(const py::Value& out, const py::Value& a,
                                                 const py::Value& b, const py::Value& c,
                                                 const py::Value& inputs, ComputeFn compute);

// The particular solution yp and its derivative yp' of y'' + p*y' + q*y = r
// as Function values of x: r/q and 0.0 when q != 0; (r*x)/p and r/p when
// q == 0 != p; ((r*x)*x)/2 and r*x when p == q == 0.
std::pair<py::Value, py::Value> bvp_particular(const py::Value& p, const py::Value& q,
                                               const py::Value& r);

}  // namespace procedures
