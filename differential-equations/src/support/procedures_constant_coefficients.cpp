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

#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "methods/py_methods.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "exact/sym_rational.h"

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
    VN_TRY(py::Value w, pymath::call_math("sqrt", D));
    VN_TRY(py::Value ca, py::op_truediv(c, a));
    VN_TRY(py::Value r_plus, py::op_add(m, w));
    VN_TRY(py::Value r_minus, py::op_sub(m, w));
    VN_TRY(bool m_negative, py::op_lt(m, py::new_int(0)));
    if (m_negative) {
        VN_TRY(r_plus, py::op_truediv(ca, r_minus));
    } else {
        VN_TRY(r_minus, py::op_truediv(ca, r_plus));
    }
    VN_TRY(py::Value my0, py::op_mul(m, y0));
    VN_TRY(py::Value slope, py::op_sub(v0, my0));
    VN_TRY(py::Value A, py::op_truediv(slope, w));
    VN_TRY(py::Value k_plus, py::op_add(y0, A));
    VN_TRY(py::Value k_minus, py::op_sub(y0, A));
    VN_TRY(py::Value x_plus, py::op_mul(r_plus, t));
    VN_TRY(py::Value x_minus, py::op_mul(r_minus, t));
    py::Result<py::Value> e_plus = pymath::call_math("exp", x_plus);
    if (!e_plus.ok()) return py::fail(kSolutionOverflows);
    py::Result<py::Value> e_minus = pymath::call_math("exp", x_minus);
    if (!e_minus.ok()) return py::fail(kSolutionOverflows);
    VN_TRY(py::Value p, py::op_mul(k_plus, e_plus.value()));
    VN_TRY(py::Value q, py::op_mul(k_minus, e_minus.value()));
    VN_TRY(py::Value T1, py::op_truediv(p, py::new_int(2)));
    VN_TRY(py::Value T2, py::op_truediv(q, py::new_int(2)));
    VN_TRY(py::Value sum, py::op_add(T1, T2));
    VN_TRY(py::Value finite, pymath::call_math("isfinite", sum));
    if (!py::truthy(finite)) return py::fail(kSolutionOverflows);
    return check_cancellation(sum, tuple2(T1, T2));
}

// sqrt(d) for an exact d >= 0 (a Fraction or an Int). A d whose double is
// normal takes math.sqrt as it always did; one beyond the double range, or
// in its subnormal end, is scaled by an even power of two first, so that
// a square root that is itself representable is not lost to an overflow or
// an underflow of d on the way.
py::Result<py::Value> sqrt_exact(const py::Value& d) {
    if (!d.is(py::Kind::Fraction)) return pymath::call_math("sqrt", d);
    const sym::Rational& q = d.as_fraction();
    if (std::isnormal(sym::rational_to_f64(q))) return pymath::call_math("sqrt", d);
    if (sgn(q) == 0) return py::new_float(0.0);
    const long e = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
    const long half_shift = e >= 0 ? e / 2 : -((1 - e) / 2);
    sym::Rational scaled = q;
    if (half_shift >= 0) {
        mpq_div_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(),
                     static_cast<mp_bitcnt_t>(2 * half_shift));
    } else {
        mpq_mul_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(),
                     static_cast<mp_bitcnt_t>(-2 * half_shift));
    }
    const double root = std::sqrt(sym::rational_to_f64(scaled));
    return py::new_float(std::ldexp(root, static_cast<int>(half_shift)));
}

using LongComplex = std::complex<long double>;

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
    VN_TRY(bool real_distinct, py::op_lt(py::new_int(0), r[2]));
    if (!real_distinct) return std::optional<py::Value>();
    VN_TRY(py::Value root_d, sqrt_exact(r[2]));
    VN_TRY(double sd, py::to_float(root_d));
    VN_TRY(double ad, py::to_float(a));
    VN_TRY(double td, py::to_float(t));
    const long double T = td;
    const long double spread = static_cast<long double>(sd) / std::fabs(static_cast<long double>(ad));
    if (!(spread * std::fabs(T) >= 2.0L)) return std::optional<py::Value>();
    VN_TRY(double r1, py::to_float(r[0]));
    VN_TRY(double r2, py::to_float(r[1]));
    const long double rs = td >= 0.0 ? r1 : r2;
    const long double rb = td >= 0.0 ? r2 : r1;
    VN_TRY(double y0d, py::to_float(y0));
    VN_TRY(double v0d, py::to_float(v0));
    const long double Y0 = y0d, V0 = v0d;
    const LongComplex pts[2] = {rb, rs};
    const long double T1 = Y0 == 0.0L ? 0.0L : Y0 * std::exp(rs * T);
    const long double K = V0 - rs * Y0;
    const long double T2 = K == 0.0L ? 0.0L : K * exp_divided_difference(pts, T).real();
    const double sum = static_cast<double>(T1 + T2);
    if (!std::isfinite(sum)) {
        // The message of the exponential factor e^(m t), m = -b / (2a), where that one
        // alone overflows.
        VN_TRY(py::Value nb, py::op_neg(b));
        VN_TRY(py::Value a2, py::op_mul(py::new_int(2), a));
        VN_TRY(py::Value m, py::op_truediv(nb, a2));
        VN_TRY(py::Value mt, py::op_mul(m, t));
        VN_CHECK(guarded_exp(mt));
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
    VN_TRY(py::Value A, fraction_of(a));
    VN_TRY(py::Value B, fraction_of(b));
    VN_TRY(py::Value C, fraction_of(c));
    VN_TRY(py::Value D, fraction_of(d));
    // The discriminant (a - d)^2 + 4 b c, exact: a trace and determinant
    // rounded first would cancel near a double eigenvalue.
    VN_TRY(py::Value diff, py::op_sub(A, D));
    VN_TRY(py::Value diff2, py::op_mul(diff, diff));
    VN_TRY(py::Value BC, py::op_mul(B, C));
    VN_TRY(py::Value BC4, py::op_mul(py::new_int(4), BC));
    VN_TRY(py::Value disc, py::op_add(diff2, BC4));
    VN_TRY(py::Value quarter, py::op_truediv(disc, py::new_int(4)));
    VN_TRY(py::Value T, py::op_add(A, D));
    VN_TRY(py::Value half_T, py::op_truediv(T, py::new_int(2)));
    VN_TRY(py::Value m, py::builtin_float(half_T));
    VN_TRY(bool real_distinct, py::op_lt(py::new_int(0), disc));
    if (real_distinct) {
        // The eigenvalue of larger magnitude without cancellation, the other
        // as det / that one, in exact arithmetic before the one rounding.
        VN_TRY(py::Value h, sqrt_exact(quarter));
        VN_TRY(py::Value sh, py::copysign(h, m));
        VN_TRY(py::Value big, py::op_add(m, sh));
        VN_TRY(py::Value big_clean, clean_result(big));
        py::Value small = py::new_float(0.0);
        if (!py::eq(big_clean, py::new_int(0))) {
            VN_TRY(py::Value AD, py::op_mul(A, D));
            VN_TRY(py::Value det, py::op_sub(AD, BC));
            VN_TRY(py::Value big_exact, fraction_of(big_clean));
            VN_TRY(py::Value q, py::op_truediv(det, big_exact));
            VN_TRY(small, py::builtin_float(q));
        }
        VN_TRY(py::Value sorted,
               py::builtin_sorted(tuple2(std::move(big_clean), std::move(small)), false));
        const std::vector<py::Value>& rs = sorted.as_list().items;
        return tuple2(rs[0], rs[1]);
    }
    if (py::eq(disc, py::new_int(0))) return tuple2(m, m);
    VN_TRY(py::Value neg_quarter, py::op_neg(quarter));
    VN_TRY(py::Value im, sqrt_exact(neg_quarter));
    VN_TRY(py::Value nim, py::op_neg(im));
    py::Value p1[2] = {m, im};
    py::Value p2[2] = {m, nim};
    VN_TRY(py::Value r1, pymp::mpc(p1));
    VN_TRY(py::Value r2, pymp::mpc(p2));
    return tuple2(std::move(r1), std::move(r2));
}

py::Result<py::Value> quadratic_roots(const py::Value& a, const py::Value& b, const py::Value& c) {
    VN_TRY(py::Value A, fraction_of(a));
    VN_TRY(py::Value B, fraction_of(b));
    VN_TRY(py::Value C, fraction_of(c));
    VN_TRY(py::Value BB, py::op_mul(B, B));
    VN_TRY(py::Value A4, py::op_mul(py::new_int(4), A));
    VN_TRY(py::Value AC4, py::op_mul(A4, C));
    VN_TRY(py::Value d, py::op_sub(BB, AC4));
    VN_TRY(bool positive, py::op_lt(py::new_int(0), d));
    if (positive) {
        VN_TRY(py::Value s, sqrt_exact(d));
        VN_TRY(py::Value sb, py::copysign(s, b));
        VN_TRY(py::Value bs, py::op_add(b, sb));
        VN_TRY(double bs_d, py::to_float(bs));
        py::Value r1, r2;
        if (std::isfinite(bs_d)) {
            VN_TRY(py::Value nbs, py::op_neg(bs));
            VN_TRY(py::Value q, py::op_truediv(nbs, py::new_int(2)));
            VN_TRY(r1, py::op_truediv(q, a));
            VN_TRY(r2, py::op_truediv(c, q));
        } else {
            // b + sign(b) sqrt(d) leaves the double range (b or sqrt(d) near its top):
            // the same roots from q/2 = -(b/4 + sign(b) sqrt(d/16)), which stays in
            // range, as r1 = 2 (q/2) / a and r2 = (c/2) / (q/2) without overflow.
            VN_TRY(py::Value d16, py::op_truediv(d, py::new_int(16)));
            VN_TRY(py::Value s4, sqrt_exact(d16));
            VN_TRY(py::Value s4b, py::copysign(s4, b));
            VN_TRY(py::Value b4, py::op_truediv(b, py::new_int(4)));
            VN_TRY(py::Value sum, py::op_add(b4, s4b));
            VN_TRY(py::Value half_q, py::op_neg(sum));
            VN_TRY(r1, mul_div(half_q, py::new_int(2), a));
            VN_TRY(r2, mul_div(c, py::new_float(0.5), half_q));
        }
        VN_TRY(py::Value sorted, py::builtin_sorted(tuple2(std::move(r1), std::move(r2)), false));
        const std::vector<py::Value>& rs = sorted.as_list().items;
        return py::new_tuple({rs[0], rs[1], d});
    }
    VN_TRY(py::Value nB, py::op_neg(B));
    VN_TRY(py::Value A2, py::op_mul(py::new_int(2), A));
    VN_TRY(py::Value exact_re, py::op_truediv(nB, A2));
    VN_TRY(py::Value re, py::builtin_float(exact_re));
    if (py::eq(d, py::new_int(0))) return py::new_tuple({re, re, d});
    VN_TRY(re, py::op_add(re, py::new_float(0.0)));
    // Im r = sqrt(-d) / (2|a|) taken as sqrt(-d/4) / |a|: the same double where
    // both are in range, and neither sqrt(-d) nor 2|a| can overflow on the way
    // (a near the top of the range with a tiny c has a representable Im r).
    VN_TRY(py::Value nd, py::op_neg(d));
    VN_TRY(py::Value nd4, py::op_truediv(nd, py::new_int(4)));
    VN_TRY(py::Value root, sqrt_exact(nd4));
    VN_TRY(py::Value abs_a, py::builtin_abs(a));
    VN_TRY(py::Value im, quotient(root, abs_a));
    VN_TRY(py::Value nim, py::op_neg(im));
    py::Value p1[2] = {re, im};
    py::Value p2[2] = {re, nim};
    VN_TRY(py::Value r1, pymp::mpc(p1));
    VN_TRY(py::Value r2, pymp::mpc(p2));
    return py::new_tuple({std::move(r1), std::move(r2), std::move(d)});
}

py::Result<py::Value> damping_class(const py::Value& a0, const py::Value& b0, const py::Value& c0,
                                    const py::Value& d) {
    py::Value a = a0, b = b0, c = c0;
    VN_TRY(bool flip, py::op_lt(a, py::new_int(0)));
    if (flip) {
        VN_TRY(a, py::op_neg(a));
        VN_TRY(b, py::op_neg(b));
        VN_TRY(c, py::op_neg(c));
    }
    VN_TRY(bool c_positive, py::op_lt(py::new_int(0), c));
    bool damped = false;
    if (c_positive) {
        VN_TRY(damped, py::op_le(py::new_int(0), b));
    }
    if (!damped) {
        return py::new_str(
            "not a damped oscillator (needs a, c of one sign and b of that sign or 0)");
    }
    if (py::eq(b, py::new_int(0))) return py::new_str("undamped");
    VN_TRY(bool over, py::op_lt(py::new_int(0), d));
    if (over) return py::new_str("overdamped");
    if (py::eq(d, py::new_int(0))) return py::new_str("critically damped");
    return py::new_str("underdamped");
}

py::Result<std::optional<py::Value>> hyperbolic_pair(const py::Value& D, const py::Value& t) {
    VN_TRY(bool positive, py::op_lt(py::new_int(0), D));
    if (!positive) return std::optional<py::Value>();
    VN_TRY(py::Value w, pymath::call_math("sqrt", D));
    VN_TRY(py::Value wt, py::op_mul(w, t));
    VN_TRY(py::Value C, pymath::call_math("cosh", wt));
    VN_TRY(py::Value wt2, py::op_mul(w, t));
    VN_TRY(py::Value sh, pymath::call_math("sinh", wt2));
    VN_TRY(py::Value S, py::op_truediv(sh, w));
    return std::optional<py::Value>(tuple2(std::move(C), std::move(S)));
}

py::Result<py::Value> fundamental_pair(const py::Value& D, const py::Value& t) {
    VN_TRY(py::Value Dt, py::op_mul(D, t));
    VN_TRY(py::Value z, py::op_mul(Dt, t));
    VN_TRY(py::Value abs_z, py::builtin_abs(z));
    VN_TRY(bool series, py::op_lt(abs_z, py::new_int(1)));
    if (series) {
        py::Value C = py::new_float(1.0), S = t, term_c = py::new_float(1.0), term_s = t;
        std::int64_t k = 1;
        VN_TRY(py::Value abs_t, py::builtin_abs(t));
        VN_TRY(py::Value t_scale, max_of({py::new_float(1.0), abs_t}));
        VN_TRY(py::Value s_tol, py::op_mul(py::new_float(1e-18), t_scale));
        for (;;) {
            VN_TRY(py::Value k2, py::op_mul(py::new_int(2), py::new_int(k)));
            VN_TRY(py::Value k2m1, py::op_sub(k2, py::new_int(1)));
            VN_TRY(py::Value k2p1, py::op_add(k2, py::new_int(1)));
            VN_TRY(py::Value den_c, py::op_mul(k2m1, k2));
            VN_TRY(py::Value f_c, py::op_truediv(z, den_c));
            VN_TRY(term_c, py::op_mul(term_c, f_c));
            VN_TRY(py::Value den_s, py::op_mul(k2, k2p1));
            VN_TRY(py::Value f_s, py::op_truediv(z, den_s));
            VN_TRY(term_s, py::op_mul(term_s, f_s));
            VN_TRY(C, py::op_add(C, term_c));
            VN_TRY(S, py::op_add(S, term_s));
            ++k;
            VN_TRY(py::Value abs_c, py::builtin_abs(term_c));
            VN_TRY(bool c_small, py::op_lt(abs_c, py::new_float(1e-18)));
            if (!c_small) continue;
            VN_TRY(py::Value abs_s, py::builtin_abs(term_s));
            VN_TRY(bool s_small, py::op_lt(abs_s, s_tol));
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
    VN_TRY(py::Value nD, py::op_neg(D));
    VN_TRY(py::Value w, pymath::call_math("sqrt", nD));
    VN_TRY(py::Value wt, py::op_mul(w, t));
    VN_TRY(py::Value C, pymath::call_math("cos", wt));
    VN_TRY(py::Value wt2, py::op_mul(w, t));
    VN_TRY(py::Value sn, pymath::call_math("sin", wt2));
    VN_TRY(py::Value S, py::op_truediv(sn, w));
    return tuple2(std::move(C), std::move(S));
}

py::Result<py::Value> homogeneous_ivp_solution(const py::Value& a, const py::Value& b,
                                               const py::Value& c, const py::Value& y0,
                                               const py::Value& v0, const py::Value& t) {
    VN_TRY(std::optional<py::Value> separated, separated_modes_solution(a, b, c, y0, v0, t));
    if (separated) return std::move(*separated);
    VN_TRY(py::Value nb, py::op_neg(b));
    VN_TRY(py::Value a2, py::op_mul(py::new_int(2), a));
    VN_TRY(py::Value m, py::op_truediv(nb, a2));
    VN_TRY(py::Value mm, py::op_mul(m, m));
    VN_TRY(py::Value ca, py::op_truediv(c, a));
    VN_TRY(py::Value D, py::op_sub(mm, ca));
    VN_TRY(py::Value mt, py::op_mul(m, t));
    VN_TRY(py::Value E, guarded_exp(mt));
    py::Result<py::Value> pair = fundamental_pair(D, t);
    if (!pair.ok()) {
        if (pair.error() == kSolutionOverflows) {
            return hyperbolic_by_exponents(a, c, m, D, y0, v0, t);
        }
        return py::fail(std::move(pair).error());
    }
    const py::Tuple& cs = pair.value().as_tuple();
    VN_TRY(py::Value T1, py::op_mul(y0, cs.items[0]));
    VN_TRY(py::Value my0, py::op_mul(m, y0));
    VN_TRY(py::Value slope, py::op_sub(v0, my0));
    VN_TRY(py::Value T2, py::op_mul(slope, cs.items[1]));
    VN_TRY(py::Value sum, py::op_add(T1, T2));
    VN_TRY(py::Value checked, check_cancellation(sum, tuple2(T1, T2)));
    return py::op_mul(E, checked);
}

py::Result<py::Value> complete_ivp_solution(const py::Value& a, const py::Value& b,
                                            const py::Value& c, const py::Value& y0,
                                            const py::Value& v0, const py::Value& t,
                                            const py::Value& yp_t, const py::Value& yp0,
                                            const py::Value& vp0) {
    VN_TRY(py::Value Y0, py::op_sub(y0, yp0));
    VN_TRY(py::Value V0, py::op_sub(v0, vp0));
    VN_TRY(py::Value yh, homogeneous_ivp_solution(a, b, c, Y0, V0, t));
    VN_TRY(py::Value sum, py::op_add(yp_t, yh));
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
    VN_TRY(double ad, py::to_float(a0));
    VN_TRY(double bd, py::to_float(b0));
    VN_TRY(double cd, py::to_float(c0));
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
            py::Value x = first_arg(args);
            (void)x;
            return py::op_truediv(r, q);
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
            py::Value x = first_arg(args);
            VN_TRY(py::Value rx, py::op_mul(r, x));
            return py::op_truediv(rx, p);
        });
        py::Value dyp = py::new_function([r, p](py::Args args) -> py::Result<py::Value> {
            py::Value x = first_arg(args);
            (void)x;
            return py::op_truediv(r, p);
        });
        return {std::move(yp), std::move(dyp)};
    }
    py::Value yp = py::new_function([r](py::Args args) -> py::Result<py::Value> {
        py::Value x = first_arg(args);
        VN_TRY(py::Value rx, py::op_mul(r, x));
        VN_TRY(py::Value rxx, py::op_mul(rx, x));
        return py::op_truediv(rxx, py::new_int(2));
    });
    py::Value dyp = py::new_function([r](py::Args args) -> py::Result<py::Value> {
        py::Value x = first_arg(args);
        return py::op_mul(r, x);
    });
    return {std::move(yp), std::move(dyp)};
}

}  // namespace procedures
