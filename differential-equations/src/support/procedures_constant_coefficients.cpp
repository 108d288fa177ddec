// Quadratic roots and damping classes, second-order initial-value solutions,
// the characteristic-roots self-check and the boundary-value callbacks.
//
// Index: file-local helpers (the exponent form of the hyperbolic case, exact
// square roots, well-separated real modes); eigenvalues_2x2, quadratic_roots,
// damping_class; the fundamental pair and homogeneous_ivp_solution;
// complete_ivp_solution; characteristic_points, zero_state_response and
// forced_ivp_solution; check_characteristic_roots; bvp_particular.
#include "support/procedures_constant_coefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <span>

#include "exact/sym_rational.h"
#include "methods/py_methods.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {
namespace {

const py::PyError kSolutionOverflows = py::PyError::value("the solution overflows");

// The hyperbolic case written as two exponentials, e^((m+w)t) and
// e^((m-w)t), so that a stiff overdamped problem whose cosh(wt) alone
// overflows (while the product with e^(mt) is moderate) is answered. The root
// of smaller magnitude comes from c/a divided by the larger one, which avoids
// the cancellation in m + w when m is close to -w.
py::Result<py::Value> hyperbolic_by_exponents(const py::Value& a, const py::Value& c,
                                              const py::Value& m, const py::Value& D,
                                              const py::Value& y0, const py::Value& v0,
                                              const py::Value& t) {
    VN_TRY(py::Value w, eval(sqrt(D)));
    VN_TRY(py::Value ca, eval(c / a));
    VN_TRY(py::Value r_plus, eval(m + w));
    VN_TRY(py::Value r_minus, eval(m - w));
    VN_TRY(bool m_negative, lt(m, 0));
    if (m_negative) {
        VN_TRY(r_plus, eval(ca / r_minus));
    } else {
        VN_TRY(r_minus, eval(ca / r_plus));
    }
    VN_TRY(py::Value A, eval((v0 - m * y0) / w));
    VN_TRY(py::Value k_plus, eval(y0 + A));
    VN_TRY(py::Value k_minus, eval(y0 - A));
    VN_TRY(py::Value x_plus, eval(r_plus * t));
    VN_TRY(py::Value x_minus, eval(r_minus * t));
    const py::Result<py::Value> e_plus = eval(exp(x_plus));
    if (!e_plus.ok()) return py::fail(kSolutionOverflows);
    const py::Result<py::Value> e_minus = eval(exp(x_minus));
    if (!e_minus.ok()) return py::fail(kSolutionOverflows);
    const Num p = k_plus * e_plus.value();
    const Num q = k_minus * e_minus.value();
    VN_TRY(py::Value T1, eval(p / 2));
    VN_TRY(py::Value T2, eval(q / 2));
    VN_TRY(py::Value sum, eval(T1 + T2));
    VN_TRY(bool finite, is_finite(sum));
    if (!finite) return py::fail(kSolutionOverflows);
    return check_cancellation(sum, tuple2(T1, T2));
}

// For two real roots whose modes part by e^2 or more over t (sqrt(disc) |t| / |a| >= 2,
// the case in which cosh and sinh of the half difference are large):
// y0 e^(rs t) + (v0 - rs y0) f[rb, rs], rs the root of smaller rs t. A mode the data
// leave out (v0 = rs y0, or v0 = rb y0 with the roles exchanged) then adds nothing, where
// y0 cosh + slope sinh / w is a difference of two huge values. nullopt for other roots.
py::Result<std::optional<py::Value>> separated_modes_solution(
    const py::Value& a, const py::Value& b, const py::Value& c, const py::Value& y0,
    const py::Value& v0, const py::Value& t) {
    VN_TRY(py::Value roots, quadratic_roots(a, b, c));
    const std::vector<py::Value>& r = roots.as_tuple().items;
    VN_TRY(bool real_distinct, lt(0, r[2]));
    if (!real_distinct) return std::optional<py::Value>();
    VN_TRY(py::Value root_d, sqrt_exact(r[2]));
    VN_TRY(auto d_in, floats(root_d, a, t));
    const auto [sd, ad, td] = d_in;
    const long double T = td;
    const long double spread =
        static_cast<long double>(sd) / std::fabs(static_cast<long double>(ad));
    if (!(spread * std::fabs(T) >= 2.0L)) return std::optional<py::Value>();
    VN_TRY(auto r_in, floats(r[0], r[1]));
    const auto [r1, r2] = r_in;
    const long double rs = td >= 0.0 ? r1 : r2;
    const long double rb = td >= 0.0 ? r2 : r1;
    VN_TRY(auto y_in, floats(y0, v0));
    const auto [y0d, v0d] = y_in;
    const long double Y0 = y0d, V0 = v0d;
    const LongComplex pts[2] = {rb, rs};
    const long double T1 = Y0 == 0.0L ? 0.0L : Y0 * std::exp(rs * T);
    const long double K = V0 - rs * Y0;
    const long double T2 = K == 0.0L ? 0.0L : K * exp_divided_difference(pts, T).real();
    const double sum = static_cast<double>(T1 + T2);
    if (!std::isfinite(sum)) {
        // The message of the exponential factor e^(m t), m = -b / (2a), where that one
        // alone overflows.
        VN_CHECK(eval(guarded_exp(-b / (2 * a) * t)));
        return py::fail(kSolutionOverflows);
    }
    VN_TRY(py::Value checked,
           check_cancellation(py::new_float(sum), tuple2(py::new_float(static_cast<double>(T1)),
                                                         py::new_float(static_cast<double>(T2)))));
    return std::optional<py::Value>(std::move(checked));
}

}  // namespace

py::Result<py::Value> eigenvalues_2x2(const py::Value& a, const py::Value& b, const py::Value& c,
                                      const py::Value& d) {
    VN_TRY(auto exact, fractions(a, b, c, d));
    const auto& [A, B, C, D] = exact;
    // The discriminant (a - d)^2 + 4 b c, exact: a trace and determinant
    // rounded first would cancel near a double eigenvalue.
    const Num diff = A - D;
    const Num diff2 = diff * diff;
    VN_TRY(py::Value BC, eval(B * C));
    VN_TRY(py::Value disc, eval(diff2 + 4 * BC));
    VN_TRY(py::Value quarter, eval(disc / 4));
    VN_TRY(py::Value m, eval(float_of((A + D) / 2)));
    VN_TRY(bool real_distinct, lt(0, disc));
    if (real_distinct) {
        // The eigenvalue of larger magnitude without cancellation, the other
        // as det / that one, in exact arithmetic before the one rounding.
        VN_TRY(py::Value h, sqrt_exact(quarter));
        VN_TRY(py::Value sh, eval(copysign(h, m)));
        VN_TRY(py::Value big_clean, eval(cleaned(m + sh)));
        py::Value small = py::new_float(0.0);
        if (!py::eq(big_clean, py::new_int(0))) {
            VN_TRY(py::Value det, eval(A * D - BC));
            // The computed eigenvalue as the exact value of its double.
            VN_TRY(py::Value big_exact, py::builtin_fraction(std::span(&big_clean, 1)));
            VN_TRY(small, eval(float_of(det / big_exact)));
        }
        VN_TRY(py::Value sorted,
               py::builtin_sorted(tuple2(std::move(big_clean), std::move(small)), false));
        const std::vector<py::Value>& rs = sorted.as_list().items;
        return tuple2(rs[0], rs[1]);
    }
    if (py::eq(disc, py::new_int(0))) return tuple2(m, m);
    VN_TRY(py::Value im, eval(sqrt_exact(-quarter)));
    VN_TRY(py::Value nim, eval(-im));
    py::Value p1[2] = {m, im};
    py::Value p2[2] = {m, nim};
    VN_TRY(py::Value r1, pymp::mpc(p1));
    VN_TRY(py::Value r2, pymp::mpc(p2));
    return tuple2(std::move(r1), std::move(r2));
}

py::Result<py::Value> quadratic_roots(const py::Value& a, const py::Value& b, const py::Value& c) {
    VN_TRY(auto exact, fractions(a, b, c));
    const auto& [A, B, C] = exact;
    VN_TRY(py::Value d, eval(B * B - 4 * A * C));
    VN_TRY(bool positive, lt(0, d));
    if (positive) {
        VN_TRY(py::Value s, sqrt_exact(d));
        VN_TRY(py::Value sb, eval(copysign(s, b)));
        VN_TRY(py::Value bs, eval(b + sb));
        VN_TRY(double bs_d, py::to_float(bs));
        py::Value r1, r2;
        if (std::isfinite(bs_d)) {
            VN_TRY(py::Value q, eval(-bs / 2));
            VN_TRY(r1, eval(q / a));
            VN_TRY(r2, eval(c / q));
        } else {
            // b + sign(b) sqrt(d) leaves the double range (b or sqrt(d) near its top):
            // the same roots from q/2 = -(b/4 + sign(b) sqrt(d/16)), which stays in
            // range, as r1 = 2 (q/2) / a and r2 = (c/2) / (q/2) without overflow.
            VN_TRY(py::Value s4, eval(sqrt_exact(d / 16)));
            VN_TRY(py::Value s4b, eval(copysign(s4, b)));
            VN_TRY(py::Value half_q, eval(-(b / 4 + s4b)));
            VN_TRY(r1, mul_div(half_q, 2, a));
            VN_TRY(r2, mul_div(c, 0.5, half_q));
        }
        VN_TRY(py::Value sorted, py::builtin_sorted(tuple2(std::move(r1), std::move(r2)), false));
        const std::vector<py::Value>& rs = sorted.as_list().items;
        return py::new_tuple({rs[0], rs[1], d});
    }
    VN_TRY(py::Value re, eval(float_of(-B / (2 * A))));
    if (py::eq(d, py::new_int(0))) return py::new_tuple({re, re, d});
    VN_TRY(re, eval(re + 0.0));
    // Im r = sqrt(-d) / (2|a|) taken as sqrt(-d/4) / |a|: the same double where
    // both are in range, and neither sqrt(-d) nor 2|a| can overflow on the way
    // (a near the top of the range with a tiny c has a representable Im r).
    VN_TRY(py::Value root, eval(sqrt_exact(-d / 4)));
    VN_TRY(py::Value im, quotient(root, abs(a)));
    VN_TRY(py::Value nim, eval(-im));
    py::Value p1[2] = {re, im};
    py::Value p2[2] = {re, nim};
    VN_TRY(py::Value r1, pymp::mpc(p1));
    VN_TRY(py::Value r2, pymp::mpc(p2));
    return py::new_tuple({std::move(r1), std::move(r2), std::move(d)});
}

py::Result<py::Value> damping_class(const py::Value& a0, const py::Value& b0, const py::Value& c0,
                                    const py::Value& d) {
    py::Value a = a0, b = b0, c = c0;
    VN_TRY(bool flip, lt(a, 0));
    if (flip) {
        VN_TRY(a, eval(-a));
        VN_TRY(b, eval(-b));
        VN_TRY(c, eval(-c));
    }
    VN_TRY(bool c_positive, lt(0, c));
    bool damped = false;
    if (c_positive) {
        VN_TRY(damped, le(0, b));
    }
    if (!damped) {
        return py::new_str(
            "not a damped oscillator (needs a, c of one sign and b of that sign or 0)");
    }
    if (py::eq(b, py::new_int(0))) return py::new_str("undamped");
    VN_TRY(bool over, lt(0, d));
    if (over) return py::new_str("overdamped");
    if (py::eq(d, py::new_int(0))) return py::new_str("critically damped");
    return py::new_str("underdamped");
}

py::Result<std::optional<py::Value>> hyperbolic_pair(const py::Value& D, const py::Value& t) {
    VN_TRY(bool positive, lt(0, D));
    if (!positive) return std::optional<py::Value>();
    VN_TRY(py::Value w, eval(sqrt(D)));
    VN_TRY(py::Value C, eval(cosh(w * t)));
    VN_TRY(py::Value S, eval(sinh(w * t) / w));
    return std::optional<py::Value>(tuple2(std::move(C), std::move(S)));
}

py::Result<py::Value> fundamental_pair(const py::Value& D, const py::Value& t) {
    VN_TRY(py::Value z, eval(D * t * t));
    VN_TRY(bool series, lt(abs(z), 1));
    if (series) {
        py::Value C = py::new_float(1.0), S = t, term_c = py::new_float(1.0), term_s = t;
        std::int64_t k = 1;
        VN_TRY(py::Value abs_t, eval(abs(t)));
        VN_TRY(py::Value t_scale, max_of({py::new_float(1.0), abs_t}));
        VN_TRY(py::Value s_tol, eval(1e-18 * t_scale));
        for (;;) {
            // (2k - 1) 2k and 2k (2k + 1), the factorial steps of cosh and sinh.
            VN_TRY(py::Value k2, eval(2 * num(k)));
            VN_TRY(py::Value k2m1, eval(k2 - 1));
            VN_TRY(py::Value k2p1, eval(k2 + 1));
            VN_TRY(term_c, eval(term_c * (z / (k2m1 * k2))));
            VN_TRY(term_s, eval(term_s * (z / (k2 * k2p1))));
            VN_TRY(C, eval(C + term_c));
            VN_TRY(S, eval(S + term_s));
            ++k;
            VN_TRY(bool c_small, lt(abs(term_c), 1e-18));
            if (!c_small) continue;
            VN_TRY(bool s_small, lt(abs(term_s), s_tol));
            if (s_small) break;
        }
        return tuple2(std::move(C), std::move(S));
    }
    py::Result<std::optional<py::Value>> hyp = hyperbolic_pair(D, t);
    if (!hyp.ok()) {
        if (hyp.error().kind() == py::PyError::Kind::Overflow) return py::fail(kSolutionOverflows);
        return py::fail(std::move(hyp).error());
    }
    if (hyp.value()) return std::move(*hyp.value());
    VN_TRY(py::Value w, eval(sqrt(-D)));
    VN_TRY(py::Value C, eval(cos(w * t)));
    VN_TRY(py::Value S, eval(sin(w * t) / w));
    return tuple2(std::move(C), std::move(S));
}

py::Result<py::Value> homogeneous_ivp_solution(const py::Value& a, const py::Value& b,
                                               const py::Value& c, const py::Value& y0,
                                               const py::Value& v0, const py::Value& t) {
    VN_TRY(std::optional<py::Value> separated, separated_modes_solution(a, b, c, y0, v0, t));
    if (separated) return std::move(*separated);
    VN_TRY(py::Value m, eval(-b / (2 * a)));
    VN_TRY(py::Value D, eval(m * m - c / a));
    VN_TRY(py::Value E, eval(guarded_exp(m * t)));
    py::Result<py::Value> pair = fundamental_pair(D, t);
    if (!pair.ok()) {
        if (pair.error() == kSolutionOverflows) {
            return hyperbolic_by_exponents(a, c, m, D, y0, v0, t);
        }
        return py::fail(std::move(pair).error());
    }
    const py::Tuple& cs = pair.value().as_tuple();
    VN_TRY(py::Value T1, eval(y0 * cs.items[0]));
    VN_TRY(py::Value T2, eval((v0 - m * y0) * cs.items[1]));
    VN_TRY(py::Value sum, eval(T1 + T2));
    VN_TRY(py::Value checked, check_cancellation(sum, tuple2(T1, T2)));
    return eval(E * checked);
}

py::Result<py::Value> complete_ivp_solution(const py::Value& a, const py::Value& b,
                                            const py::Value& c, const py::Value& y0,
                                            const py::Value& v0, const py::Value& t,
                                            const py::Value& yp_t, const py::Value& yp0,
                                            const py::Value& vp0) {
    VN_TRY(py::Value Y0, eval(y0 - yp0));
    VN_TRY(py::Value V0, eval(v0 - vp0));
    VN_TRY(py::Value yh, homogeneous_ivp_solution(a, b, c, Y0, V0, t));
    VN_TRY(py::Value sum, eval(yp_t + yh));
    return check_cancellation(sum, tuple2(yp_t, yh));
}

py::Result<std::array<std::complex<long double>, 2>> characteristic_points(const py::Value& a,
                                                                           const py::Value& b,
                                                                           const py::Value& c) {
    VN_TRY(py::Value roots, quadratic_roots(a, b, c));
    std::array<LongComplex, 2> pts;
    for (std::size_t i = 0; i < 2; ++i) {
        std::optional<py::ComplexPair> z = py::as_complex(roots.as_tuple().items[i]);
        if (!z) return py::fail(py::unsupported_operand("complex"));
        pts[i] = LongComplex(z->re, z->im);
    }
    return pts;
}

py::Result<std::complex<long double>> zero_state_response(const py::Value& a, const py::Value& b,
                                                          const py::Value& c,
                                                          std::span<const LongComplex> forcing,
                                                          const py::Value& t) {
    VN_TRY(auto roots, characteristic_points(a, b, c));
    VN_TRY(double ad, py::to_float(a));
    VN_TRY(double td, py::to_float(t));
    std::vector<LongComplex> pts(roots.begin(), roots.end());
    pts.insert(pts.end(), forcing.begin(), forcing.end());
    return exp_divided_difference(pts, td) / static_cast<long double>(ad);
}

py::Result<py::Value> forced_ivp_solution(const py::Value& a, const py::Value& b,
                                          const py::Value& c, const py::Value& y0,
                                          const py::Value& v0, const py::Value& t,
                                          const std::vector<long double>& zero_state_terms) {
    VN_TRY(py::Value yh, homogeneous_ivp_solution(a, b, c, y0, v0, t));
    VN_TRY(double yhd, py::to_float(yh));
    long double total = yhd;
    std::vector<py::Value> terms;
    for (long double term : zero_state_terms) {
        const double d = static_cast<double>(term);
        if (!std::isfinite(d))
            return py::fail(py::value_error("the result is not finite (it overflows)"));
        total += term;
        terms.push_back(py::new_float(d));
    }
    terms.push_back(std::move(yh));
    return check_cancellation(py::new_float(static_cast<double>(total)),
                              py::new_tuple(std::move(terms)));
}

namespace {

// How far a reported root may lie from the true one by its own rounding: four
// units in its last place, and at least four of the smallest subnormal (a
// root below the double range is reported as 0 or a few subnormal units).
long double root_slack(const LongComplex& r) {
    return 4.0L * std::max(std::abs(r) * 0x1p-52L, 0x1p-1074L);
}

// |value| against the size of the terms that formed it plus the change that
// the roots' own rounding (slack, already multiplied through) can cause: at
// most 1e-9 when the relation holds to nine digits beyond that rounding.
long double relation_residual(long double value, long double terms, long double slack) {
    const long double scale = terms + 1e9L * slack;
    if (scale == 0) return value == 0 ? 0.0L : 1.0L;
    return value / scale;
}

}  // namespace

py::Result<py::Value> check_characteristic_roots(const py::Value& out, const py::Value& a0,
                                                 const py::Value& b0, const py::Value& c0,
                                                 const py::Value& inputs, ComputeFn compute) {
    // The relations are evaluated in long double, whose exponent range holds
    // every product of three doubles: no term overflows or underflows, and
    // each relation is measured against its own terms, never against a
    // target that cancels (Vieta's sum of two opposite roots) or that
    // rounding to the double range has emptied (a subnormal c / a).
    VN_TRY(auto d_in, floats(a0, b0, c0));
    const auto [ad, bd, cd] = d_in;
    const long double a = ad, b = bd, c = cd;
    LongComplex roots[2];
    long double slack[2];
    for (int i = 0; i < 2; ++i) {
        VN_TRY(py::Value r, py::get_item(out, py::new_str(i == 0 ? "r1" : "r2")));
        std::optional<py::ComplexPair> z = py::as_complex(r);
        if (!z) return py::fail(py::unsupported_operand("complex"));
        roots[i] = LongComplex(z->re, z->im);
        slack[i] = root_slack(roots[i]);
    }
    long double worst = 0;
    // Substitution: each root in the polynomial, relative to its terms' size.
    for (int i = 0; i < 2; ++i) {
        const LongComplex r = roots[i];
        const LongComplex arr = a * r * r;
        const LongComplex br = b * r;
        const long double terms = std::abs(arr) + std::abs(br) + std::abs(c);
        const long double derivative = std::abs(2.0L * a * r + b);
        worst = std::max(worst,
                         relation_residual(std::abs(arr + br + c), terms, derivative * slack[i]));
    }
    // Vieta's relations.
    const LongComplex sum = roots[0] + roots[1] + b / a;
    worst =
        std::max(worst, relation_residual(std::abs(sum),
                                          std::abs(roots[0]) + std::abs(roots[1]) + std::abs(b / a),
                                          slack[0] + slack[1]));
    const LongComplex product = roots[0] * roots[1];
    worst = std::max(
        worst, relation_residual(std::abs(product - c / a), std::abs(product) + std::abs(c / a),
                                 std::abs(roots[1]) * slack[0] + std::abs(roots[0]) * slack[1]));
    if (!(worst == worst)) worst = 1.0L;
    py::Value residual = py::new_float(static_cast<double>(worst));
    // The damping text against a fresh run of the procedure.
    py::Value key = py::new_str("damping");
    VN_TRY(py::Value reported, py::call_method(out, "get", std::span(&key, 1)));
    std::vector<py::Value> args;
    for (const char* name : {"a", "b", "c"}) {
        VN_TRY(py::Value v, py::get_item(inputs, py::new_str(name)));
        args.push_back(std::move(v));
    }
    VN_TRY(py::Value fresh, compute(std::move(args)));
    VN_TRY(py::Value recomputed, py::get_item(fresh, key));
    VN_TRY(py::Value m_damp, value_mismatch(reported, recomputed));
    return max_of({residual, m_damp});
}

std::pair<py::Value, py::Value> bvp_particular(const py::Value& p, const py::Value& q,
                                               const py::Value& r) {
    if (!py::eq(q, py::new_int(0))) {
        py::Value yp = py::new_function([r, q](py::Args args) -> py::Result<py::Value> {
            (void)first_arg(args);
            return eval(r / q);
        });
        py::Value dyp = py::new_function([](py::Args args) -> py::Result<py::Value> {
            py::Value x = first_arg(args);
            (void)x;
            return py::new_float(0.0);
        });
        return {std::move(yp), std::move(dyp)};
    }
    if (!py::eq(p, py::new_int(0))) {
        py::Value yp = py::new_function([r, p](py::Args args) -> py::Result<py::Value> {
            return eval(r * first_arg(args) / p);
        });
        py::Value dyp = py::new_function([r, p](py::Args args) -> py::Result<py::Value> {
            (void)first_arg(args);
            return eval(r / p);
        });
        return {std::move(yp), std::move(dyp)};
    }
    py::Value yp = py::new_function([r](py::Args args) -> py::Result<py::Value> {
        const py::Value x = first_arg(args);
        return eval(r * x * x / 2);
    });
    py::Value dyp = py::new_function(
        [r](py::Args args) -> py::Result<py::Value> { return eval(r * first_arg(args)); });
    return {std::move(yp), std::move(dyp)};
}

}  // namespace procedures
