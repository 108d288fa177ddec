// The second-order equation procedures. Roots, coefficients and reported values
// are runtime formulas in the order written where the 12-digit result depends on
// their last bits. Solutions whose intermediates may leave the double range
// (k/m, w t, an envelope e^(-b t / 2a)) are taken on wide numbers (m 2^e); forced
// responses on long double divided differences of e^x; boundary-value problems on
// plain doubles through expm1, sin and cos, whose near-resonant case (|sin wL| at
// most 1e-12 wL) is refused. Resonance of the undetermined coefficients is judged
// at 1e-13 of the terms, on the exact values. Cases that
// hinge on an exact coincidence (a repeated root, resonance, a forcing
// exponent at a characteristic root) are decided on the exact rational values
// of the input doubles.
//
// [SECTION] shared helpers
// [SECTION] homogeneous equations
// [SECTION] free oscillations
// [SECTION] forced oscillations and resonance
// [SECTION] undetermined coefficients
// [SECTION] Cauchy-Euler and boundary-value problems
#include "procedures/procedures_second_order.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

#include "numeric/pymath.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_constant_coefficients.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {

namespace {

using V = py::Value;

// ---- [SECTION] shared helpers -----------------------------------------------------

bool is_zero(const V& x) { return py::eq(x, num(0)); }

// The three items of quadratic_roots: (r1, r2, exact discriminant).
py::Result<std::vector<V>> roots_of(const V& a, const V& b, const V& c) {
    VN_TRY(V roots, quadratic_roots(a, b, c));
    return items_of(roots);
}

// The integer 2 times the double pi.
Num two_pi() { return 2 * flt(std::numbers::pi); }

}  // namespace

// ---- [SECTION] homogeneous equations ----------------------------------------------

py::Result<V> characteristic_roots(V a, V b, V c) {
    VN_CHECK(finite({a, b, c}));
    VN_CHECK(require({nonzero(a)}, "a must not be 0 (the equation would be first order)"));
    VN_TRY(std::vector<V> roots, roots_of(a, b, c));
    const V& D = roots[2];
    std::string_view type;
    std::string_view form;
    VN_TRY(bool positive, lt(0, D));
    if (positive) {
        type = "two distinct real roots";
        form = "y = C1 e^(r1 t) + C2 e^(r2 t)";
    } else if (is_zero(D)) {
        type = "one repeated real root";
        form = "y = (C1 + C2 t) e^(r t)";
    } else {
        type = "complex conjugate roots";
        form = "y = e^(alpha t) (C1 cos(beta t) + C2 sin(beta t)), alpha = Re r1, beta = Im r1";
    }
    return out_dict({out_clean("r1", roots[0]), out_clean("r2", roots[1]),
                     out_clean("discriminant", float_of(D)), out("roots_type", py::new_str(type)),
                     out("damping", damping_class(a, b, c, D)),
                     out("solution_form", py::new_str(form))});
}

Runner run_characteristic_roots(const ProcedureRow&, py::Result<V> result, const Inputs& inputs) {
    return run_with_relation(
        std::move(result), inputs, [](const V& input_dict, const V& outputs) -> py::Result<V> {
            VN_TRY(V a, py::get_item(input_dict, py::new_str("a")));
            VN_TRY(V b, py::get_item(input_dict, py::new_str("b")));
            VN_TRY(V c, py::get_item(input_dict, py::new_str("c")));
            return check_characteristic_roots(outputs, a, b, c, input_dict,
                                              positional<characteristic_roots>);
        });
}

py::Result<V> second_order_homogeneous_ivp(V a, V b, V c, V y0, V v0, V t) {
    VN_CHECK(finite({a, b, c, y0, v0, t}));
    VN_CHECK(require({nonzero(a)}, "a must not be 0"));
    VN_TRY(std::vector<V> roots, roots_of(a, b, c));
    VN_TRY(V y, homogeneous_ivp_solution(a, b, c, y0, v0, t));
    return out_dict({out_clean("y", y), out("damping", damping_class(a, b, c, roots[2]))});
}

// ---- [SECTION] free oscillations --------------------------------------------------

py::Result<V> damped_oscillator_parameters(V m, V c, V k) {
    VN_CHECK(finite({m, c, k}));
    VN_CHECK(require({positive(m), non_negative(c), positive(k)}, "needs m > 0, c >= 0, k > 0"));
    // sqrt(k/m) and c / (2 sqrt(m k)) as m 2^e, so that k/m or m k leaving the double
    // range does not spoil a representable frequency or ratio.
    VN_TRY(auto w, wides(m, c, k));
    const auto [wm, wc, wk] = w;
    V omega0 = flt(wide_sqrt(wk / wm));
    V zeta = flt(wc / (wide(2.0) * wide_sqrt(wm * wk)));
    VN_TRY(auto exact, fractions(m, c, k));
    const auto& [M, C, K] = exact;
    VN_TRY(V D, eval(pow(C, 2) - 4 * M * K));
    // Critical damping is c^2 = 4 m k exactly, where the ratio is 1 whatever the
    // doubles of c / (2 sqrt(m k)) round to; beside it the ratio is shown on its side of 1.
    if (is_zero(D)) zeta = flt(1.0);
    VN_TRY(bool over, lt(0, D));
    VN_TRY(bool under, lt(D, 0));
    const Out omega0_out = out_clean("omega0", omega0);
    const Out zeta_out = out("zeta", clean_beside(zeta, 1.0, over ? 1 : (under ? -1 : 0)));
    const Out damping = out("damping", damping_class(m, c, k, D));
    if (!under) return out_dict({omega0_out, zeta_out, damping});
    // The damped frequency only follows outputs that all stand.
    VN_CHECK(out_dict({omega0_out, zeta_out, damping}));
    // 4mk - c^2 in doubles; where the exact radicand is positive but the
    // doubles round it to zero or below (a nearly critical oscillator),
    // the exact value is taken instead, so the damped frequency is the
    // small positive number it is rather than a division by zero.
    auto damped_frequency = [&]() -> py::Result<Wide> {
        Wide rad = wide(4.0) * wm * wk - wc * wc;
        if (!(rad.m > 0.0)) {
            VN_TRY(rad, wide_of(float_of(-D)));
        }
        return wide_sqrt(rad) / (wide(2.0) * wm);
    };
    VN_TRY(Wide omega_d, damped_frequency());
    // 2 pi is a Float, whose Wide never fails: omega_d is cleaned in its place.
    VN_TRY(Wide wtau, wide_of(two_pi()));
    return out_dict({omega0_out, zeta_out, damping, out_clean("omega_d", flt(omega_d)),
                     out_clean("period_d", flt(wtau / omega_d))});
}

py::Result<V> simple_harmonic_motion(V m, V k, V x0, V v0, V t) {
    VN_CHECK(finite({m, k, x0, v0, t}));
    VN_CHECK(require({positive(m), positive(k)}, "needs m > 0 and k > 0"));
    // x0 cos(w t) + (v0 / w) sin(w t) with w = sqrt(k/m), every product and quotient as
    // m 2^e: k/m, w t or v0/w may leave the double range while x does not.
    VN_TRY(auto w_in, wides(k, m, t, x0, v0));
    const auto [wk, wm, wt, wx0, wv0] = w_in;
    const Wide ww = wide_sqrt(wk / wm);
    V w = flt(ww);
    VN_TRY(V cos_wt, eval(cos(flt(ww * wt))));
    VN_TRY(V sin_wt, eval(sin(flt(ww * wt))));
    VN_TRY(auto w_cs, wides(cos_wt, sin_wt));
    const auto [c, sn] = w_cs;
    const Wide v0w = wv0 / ww;
    // hypot of two Floats never fails, so x is cleaned in its place among the outputs.
    VN_TRY(V amp, eval(hypot(x0, flt(v0w))));
    return out_dict({out_clean("x", flt(wx0 * c + v0w * sn)), out_clean("amplitude", amp),
                     out_clean("omega", w), out_clean("period", quotient(two_pi(), w))});
}

// ---- [SECTION] forced oscillations and resonance -----------------------------------

namespace {

// b == 0 and |c - a w^2| <= 1e-13 (|c| + |a w^2|), on the exact values.
py::Result<bool> resonant_forcing(const V& a, const V& b, const V& c, const V& w) {
    VN_TRY(auto exact, fractions(a, b, c, w));
    const auto& [A, B, C, W] = exact;
    if (!is_zero(B)) return false;
    VN_TRY(V ten13, eval(pow(Num(10), 13)));
    V tol_args[2] = {num(1), ten13};
    VN_TRY(V tol, py::builtin_fraction(tol_args));
    VN_TRY(V AWW, eval(A * W * W));
    return le(abs(C - AWW), tol * (abs(C) + abs(AWW)));
}

}  // namespace

py::Result<V> forced_oscillator_ivp(V a, V b, V c, V F0, V w, V y0, V v0, V t) {
    VN_CHECK(finite({a, b, c, F0, w, y0, v0, t}));
    VN_CHECK(require({nonzero(a), positive(w)}, "needs a != 0 and w > 0"));
    VN_TRY(bool resonant, resonant_forcing(a, b, c, w));
    V y;
    if (resonant) {
        VN_TRY(V yp, eval(F0 / (2 * a * w) * t * sin(w * t)));
        VN_TRY(y, complete_ivp_solution(a, b, c, y0, v0, t, yp, flt(0.0), flt(0.0)));
    } else {
        // The zero-state response Re(F0 f[r1, r2, i w] / a) and the free motion from y0, v0:
        // near resonance the particular solution F0 / (c - a w^2 + i b w) is huge and its
        // homogeneous correction cancels it, while this form stays of the answer's size.
        VN_TRY(auto f, floats(w, F0));
        const auto [wd, fd] = f;
        const std::complex<long double> forcing[1] = {{0.0L, static_cast<long double>(wd)}};
        VN_TRY(std::complex<long double> zs, zero_state_response(a, b, c, forcing, t));
        VN_TRY(y,
               forced_ivp_solution(a, b, c, y0, v0, t, {static_cast<long double>(fd) * zs.real()}));
    }
    return out_dict({out_clean("y", y), out("resonant", py::new_bool(resonant))});
}

py::Result<V> undamped_resonance(V m, V k, V F0, V t) {
    VN_CHECK(finite({m, k, F0, t}));
    VN_CHECK(require({positive(m), positive(k)}, "needs m > 0 and k > 0"));
    // F0 t sin(w0 t) / (2 m w0) with w0 = sqrt(k/m), as m 2^e throughout: k/m, 2 m w0 or
    // the coefficient may leave the double range while y does not.
    VN_TRY(auto w_in, wides(k, m, F0, t));
    const auto [wk, wm, wf, wt] = w_in;
    const Wide ww = wide_sqrt(wk / wm);
    V w0 = flt(ww);
    const Wide m2w = wide(2.0) * wm * ww;
    VN_TRY(Wide sn, wide_of(sin(flt(ww * wt))));
    V y = flt(wf / m2w * wt * sn);
    V envelope = flt(Wide{std::fabs(wf.m), wf.e} * wt / m2w);
    return out_dict({out_clean("y", y), out_clean("envelope", envelope), out_clean("omega0", w0)});
}

py::Result<V> steady_state_amplitude(V a, V b, V c, V F0, V w) {
    VN_CHECK(finite({a, b, c, F0, w}));
    VN_CHECK(require({positive(a), positive(b), positive(c), positive(w)},
                     "needs a, b, c > 0 (damped oscillator) and w > 0"));
    // c - a w^2 and b w as m 2^e, brought to a common scale before hypot and atan2: both
    // may leave the double range (or underflow) together while the amplitude, the gain
    // and the angle do not.
    VN_TRY(auto w_in, wides(a, b, c, w, F0));
    const auto [wa, wb, wc, ww, wf] = w_in;
    const Wide D = wc - wa * ww * ww;
    const Wide B = wb * ww;
    const std::int64_t shift = std::max(D.m == 0.0 ? B.e : D.e, B.m == 0.0 ? D.e : B.e);
    const double Ds = narrow(Wide{D.m, D.e - shift});
    const double Bs = narrow(Wide{B.m, B.e - shift});
    const Wide den = wide(std::hypot(Ds, Bs)) * Wide{0.5, shift + 1};
    V amp = flt(Wide{std::fabs(wf.m), wf.e} / den);
    V gain = flt(wide(1.0) / den);
    return out_dict({out_clean("amplitude", amp), out_clean("phase_lag", flt(std::atan2(Bs, Ds))),
                     out_clean("gain", gain)});
}

py::Result<V> practical_resonance(V m, V c, V k, V F0) {
    VN_CHECK(finite({m, c, k, F0}));
    VN_CHECK(require({positive(m), positive(c), positive(k)}, "needs m, c, k > 0"));
    // k/m - (c c)/((n m) m), as m 2^e: c c, (n m) m and the quotients may leave the
    // double range while the frequency and the amplitude do not.
    VN_TRY(auto w_in, wides(k, m, c));
    const auto [wk, wm, wc] = w_in;
    auto shifted = [&](double n) { return wk / wm - wc * wc / (wide(n) * wm * wm); };
    Wide wr2 = shifted(2.0);
    VN_TRY(V abs_f, eval(abs(F0)));
    // A peak needs c^2 < 2 m k, decided on the numbers as typed: c^2 = 2 m k has none.
    VN_TRY(auto exact, fractions(m, c, k));
    const auto& [M, C, K] = exact;
    VN_TRY(V gap, eval(2 * M * K - C * C));
    VN_TRY(bool no_peak, le(gap, 0));
    if (!no_peak && !(wr2.m > 0.0)) {
        // A peak the doubles of k/m - c^2/(2 m^2) round away: its exact square.
        VN_TRY(wr2, wide_of(float_of(gap / (2 * M * M))));
    }
    if (no_peak) {
        return out_dict({out("omega_r", flt(0.0)), out_clean("amplitude_max", abs_f / k),
                         out("has_peak", py::new_bool(false))});
    }
    // abs_f is a number, whose Wide never fails: omega_r is cleaned in its place.
    VN_TRY(Wide wf, wide_of(abs_f));
    V amp = flt(wf / (wc * wide_sqrt(shifted(4.0))));
    return out_dict({out_clean("omega_r", flt(wide_sqrt(wr2))), out_clean("amplitude_max", amp),
                     out("has_peak", py::new_bool(true))});
}

// ---- [SECTION] undetermined coefficients ------------------------------------------

py::Result<V> undetermined_coefficients_exponential(V a, V b, V c, V F, V s, V y0, V v0, V t) {
    VN_CHECK(finite({a, b, c, F, s, y0, v0, t}));
    VN_CHECK(require({nonzero(a)}, "a must not be 0"));
    VN_TRY(auto coefficients, fractions(a, b, c, s));
    const auto& [A_, B_, C_, S_] = coefficients;
    VN_TRY(V P, eval(A_ * S_ * S_ + B_ * S_ + C_));
    VN_TRY(V dP, eval(2 * A_ * S_ + B_));
    // F over a nonzero exact value. A value so small that it becomes 0.0 as a
    // double leaves a coefficient beyond every double: refused with a message.
    auto over = [&](const V& exact) -> py::Result<V> {
        VN_TRY(V d, eval(float_of(exact)));
        if (is_zero(d))
            return refuse(
                "the forcing exponent s is too close to a characteristic root (the particular "
                "coefficient overflows)");
        return eval(F / d);
    };
    std::int64_t mult = 0;
    V A;
    if (!is_zero(P)) {
        VN_TRY(A, over(P));
    } else if (!is_zero(dP)) {
        mult = 1;
        VN_TRY(A, over(dP));
    } else {
        mult = 2;
        VN_TRY(A, eval(F / (2 * a)));
    }
    // y as the zero-state response F f[r1, r2, s] / a plus the free motion from y0, v0: with
    // s near a root (not at one exactly) A e^(s t) is huge and its homogeneous correction
    // cancels it, while the divided difference stays of the answer's size.
    VN_TRY(auto f, floats(s, F));
    const auto [sd, fd] = f;
    const std::complex<long double> forcing[1] = {{static_cast<long double>(sd), 0.0L}};
    VN_TRY(std::complex<long double> zs, zero_state_response(a, b, c, forcing, t));
    const long double zero_state = static_cast<long double>(fd) * zs.real();
    if (!std::isfinite(static_cast<double>(zero_state))) return refuse(kExponentTooLarge);
    VN_TRY(V y, forced_ivp_solution(a, b, c, y0, v0, t, {zero_state}));
    return out_dict(
        {out_clean("y", y), out_clean("A", A), out("resonance_multiplicity", py::new_int(mult))});
}

py::Result<V> undetermined_coefficients_polynomial(V a, V b, V c, V p, V y0, V v0, V t) {
    VN_CHECK(finite({a, b, c, y0, v0, t}));
    VN_CHECK(require({nonzero(a)}, "a must not be 0"));
    VN_CHECK(require({nonzero(c)},
                     "c must not be 0 (integrate once: the equation is first order in y')"));
    VN_TRY(std::vector<V> coeffs, items_of(p));
    const std::size_t n = coeffs.size();
    if (n < 1 || n > 5)
        return refuse(
            "the forcing polynomial has degree at most 4 (1 to 5 coefficients p0, p1, ...)");
    const std::int64_t N = static_cast<std::int64_t>(n) - 1;
    std::vector<V> q(n + 2, flt(0.0));
    for (std::int64_t k = N; k >= 0; --k) {
        VN_TRY(q[k],
               eval((coeffs[k] - b * (k + 1) * q[k + 1] - a * (k + 2) * (k + 1) * q[k + 2]) / c));
    }
    q.resize(n);
    // y as the zero-state response to each p_k t^k, p_k k! f[r1, r2, 0 (k + 1 times)] / a,
    // plus the free motion from y0, v0: the particular polynomial q is huge where c is
    // small against the other coefficients, and q(t) minus its homogeneous correction
    // would cancel.
    std::vector<long double> terms;
    std::vector<std::complex<long double>> zeros;
    long double k_factorial = 1.0L;
    for (std::int64_t k = 0; k <= N; ++k) {
        zeros.emplace_back(0.0L, 0.0L);
        if (k > 0) k_factorial *= static_cast<long double>(k);
        VN_TRY(double pk, py::to_float(coeffs[static_cast<std::size_t>(k)]));
        VN_TRY(std::complex<long double> zs, zero_state_response(a, b, c, zeros, t));
        terms.push_back(static_cast<long double>(pk) * k_factorial * zs.real());
    }
    VN_TRY(V y, forced_ivp_solution(a, b, c, y0, v0, t, terms));
    return out_dict({out_clean("y", y), out("particular", cleaned_list(q))});
}

// ---- [SECTION] Cauchy-Euler and boundary-value problems ---------------------------

py::Result<V> cauchy_euler_ivp(V a, V b, V c, V y1, V v1, V t) {
    VN_CHECK(finite({a, b, c, y1, v1, t}));
    VN_CHECK(require({nonzero(a), positive(t)}, "needs a != 0 and t > 0"));
    // The indicial equation a m^2 + (b - a) m + c = 0 with b - a exact on the numbers
    // as typed, so that its repeated roots are found as such.
    VN_TRY(auto exact, fractions(a, b));
    VN_TRY(V p, eval(exact[1] - exact[0]));
    VN_TRY(std::vector<V> roots, roots_of(a, p, c));
    VN_TRY(V p2, eval(b - a));
    VN_TRY(V x, eval(log(t)));
    VN_TRY(V y, homogeneous_ivp_solution(a, p2, c, y1, v1, x));
    return out_dict({out_clean("y", y), out_clean("m1", roots[0]), out_clean("m2", roots[1])});
}

namespace {

// The homogeneous equation y'' + p y' + q y = 0 as e^(m s) times C(s) or S(s),
// m = -p/2, S(s) = sinh(w s)/w, sin(w s)/w or s as D = m^2 - q is > 0, < 0 or 0
// (w = sqrt|D|).
struct BvpModes {
    double m = 0.0;
    double w = 0.0;
    int kind = 0;  // +1 hyperbolic, -1 oscillatory, 0 double root
};

// sinh(z)/z and sin(z)/z, 1 at z = 0.
double sinh_ratio(double z) { return z == 0.0 ? 1.0 : std::sinh(z) / z; }
double sin_ratio(double z) { return z == 0.0 ? 1.0 : std::sin(z) / z; }

// S(a)/S(L) for 0 <= a <= L as e^E F, with b = L - a measured on its own: the
// ratio of sinh or sin as a / L times the two ratios sinh(z)/z for a short
// interval, and as e^(-w b) (1 - e^(-2 w a))/(1 - e^(-2 w L)) for a long one,
// so that neither sinh overflows nor a short a underflows.
std::pair<double, double> mode_ratio(const BvpModes& h, double a, double b, double L) {
    const double wL = h.w * L;
    if (h.kind > 0 && wL > 0.5) {
        return {-h.w * b, std::expm1(-2.0 * h.w * a) / std::expm1(-2.0 * wL)};
    }
    if (h.kind < 0 && wL > 1.0) return {0.0, std::sin(h.w * a) / std::sin(wL)};
    const double scale = a / L;
    if (h.kind > 0) return {0.0, scale * (sinh_ratio(h.w * a) / sinh_ratio(wL))};
    if (h.kind < 0) return {0.0, scale * (sin_ratio(h.w * a) / sin_ratio(wL))};
    return {0.0, scale};
}

Wide exp_factor(double exponent, double factor) { return wide_exp(exponent) * wide(factor); }

// C(L)/S(L): w coth(w L), w cot(w L) or 1/L.
double cosine_over_sine(const BvpModes& h, double L) {
    const double wL = h.w * L;
    if (h.kind > 0 && wL > 0.5) {
        const double e2 = std::expm1(-2.0 * wL);
        return h.w * (-(2.0 + e2) / e2);
    }
    if (h.kind < 0 && wL > 1.0) return h.w * (std::cos(wL) / std::sin(wL));
    if (h.kind > 0) return std::cosh(wL) / (L * sinh_ratio(wL));
    if (h.kind < 0) return std::cos(wL) / (L * sin_ratio(wL));
    return 1.0 / L;
}

// e^(-m L)/S(L), the slope at xa of the solution that is 0 there and 1 at xb.
Wide slope_of_right_mode(const BvpModes& h, double L) {
    const double wL = h.w * L;
    if (h.kind > 0 && wL > 0.5) {
        return exp_factor(-(h.m + h.w) * L, -2.0 * h.w / std::expm1(-2.0 * wL));
    }
    if (h.kind < 0 && wL > 1.0) return exp_factor(-h.m * L, h.w / std::sin(wL));
    double s = L;
    if (h.kind > 0) s = L * sinh_ratio(wL);
    if (h.kind < 0) s = L * sin_ratio(wL);
    return exp_factor(-h.m * L, 1.0 / s);
}

}  // namespace

py::Result<V> boundary_value_problem(V p, V q, V r, V xa, V xb, V ya, V yb, V x) {
    // The solution is written from the two end values without cancelling
    // modes: y = yp(x) + (ya - yp(xa)) phi_a(x) + (yb - yp(xb)) phi_b(x), with
    // phi_a = e^(m a) S(b)/S(L) and phi_b = e^(-m b) S(a)/S(L) (a = x - xa,
    // b = xb - x) formed as ratios that stay in range. For p = 0 and q != 0 the
    // part of the constant particular solution is r/q (1 - phi_a - phi_b), whose
    // bracket is the product -2 sin(w a/2) sin(w b/2)/cos(w L/2) (sinh and
    // cosh for q < 0), so that a large r/q does not cancel near the ends. The
    // ends themselves answer ya and yb.
    VN_CHECK(finite({p, q, r, xa, xb, ya, yb, x}));
    VN_CHECK(require({more(xb, xa)}, "needs xa < xb"));
    auto [yp, dyp] = bvp_particular(p, q, r);
    auto at = [](const V& f, const V& v) -> py::Result<double> {
        VN_TRY(V value, py::call(f, std::span(&v, 1)));
        return py::to_float(value);
    };
    VN_TRY(auto d_in, floats(p, q, r, xa, xb, ya, yb, x));
    const auto [pd, qd, rd, xad, xbd, yad, ybd, xd] = d_in;
    BvpModes h;
    h.m = -pd / 2.0;
    const Wide D = wide(h.m) * wide(h.m) - wide(qd);
    h.kind = D.m > 0.0 ? 1 : (D.m < 0.0 ? -1 : 0);
    h.w = narrow(wide_sqrt(h.kind < 0 ? wide(0.0) - D : D));
    const double L = narrow(wide(xbd) - wide(xad));
    // Eigenvalue case: S(L) = 0, which only an oscillatory mode reaches. The
    // test is relative to w L, the size of the rounding of the phase.
    if (h.kind < 0) {
        const double wL = h.w * L;
        if (!(std::fabs(std::sin(wL)) > 1e-12 * wL)) {
            return refuse("the boundary value problem has no unique solution (an eigenvalue case)");
        }
    }
    VN_TRY(double ypa, at(yp, xa));
    VN_TRY(double ypb, at(yp, xb));
    VN_TRY(double dypa, at(dyp, xa));
    const double Ca = yad - ypa, Cb = ybd - ypb;
    if (xd < xad || xd > xbd) return refuse("x must lie in [xa, xb]");
    const bool constant_part = pd == 0.0 && qd != 0.0;
    const Wide R = wide(rd) / wide(qd);
    const Wide da = wide(-cosine_over_sine(h, L)) + wide(h.m);
    const Wide db = slope_of_right_mode(h, L);
    Wide slope;
    if (constant_part) {
        // (1 - phi_a - phi_b)'(xa) = (C(L) - 1)/S(L): w tanh(w L/2) or -w tan(w L/2).
        const double half_phase = h.w * L / 2.0;
        const double bracket_slope =
            h.kind > 0 ? h.w * std::tanh(half_phase) : -h.w * std::tan(half_phase);
        slope = wide(yad) * da + wide(ybd) * db + R * wide(bracket_slope);
    } else {
        slope = wide(dypa) + wide(Ca) * da + wide(Cb) * db;
    }
    const Out slope_out = out_clean("slope_a", flt(slope));
    VN_CHECK(slope_out);
    double y = 0.0;
    if (xd == xad) {
        y = yad;
    } else if (xd == xbd) {
        y = ybd;
    } else {
        const double a = narrow(wide(xd) - wide(xad));
        const double b = narrow(wide(xbd) - wide(xd));
        auto [ea, fa] = mode_ratio(h, b, a, L);
        auto [eb, fb] = mode_ratio(h, a, b, L);
        const Wide phi_a = exp_factor(ea + h.m * a, fa);
        const Wide phi_b = exp_factor(eb - h.m * b, fb);
        std::vector<V> terms;
        if (constant_part) {
            double bracket = 0.0;
            if (h.kind > 0) {
                const double wa = h.w * a, wb = h.w * b, wL = h.w * L;
                bracket = std::exp((wa + wb - wL) / 2.0) * std::expm1(-wa) * std::expm1(-wb) /
                          (1.0 + std::exp(-wL));
            } else {
                bracket = -2.0 * std::sin(h.w * a / 2.0) * std::sin(h.w * b / 2.0) /
                          std::cos(h.w * L / 2.0);
            }
            terms = {flt(wide(yad) * phi_a), flt(wide(ybd) * phi_b), flt(R * wide(bracket))};
        } else {
            VN_TRY(double ypx, at(yp, x));
            terms = {flt(ypx), flt(wide(Ca) * phi_a), flt(wide(Cb) * phi_b)};
        }
        VN_TRY(V total, sum(terms));
        VN_TRY(V guarded, check_cancellation(total, py::new_tuple(std::move(terms))));
        VN_TRY(y, py::to_float(guarded));
    }
    return out_dict({out_clean("y", flt(y)), slope_out});
}

}  // namespace procedures
