// Complex arithmetic on pairs of runtime values, and the distinct roots of a
// rational polynomial with multiplicities by square-free splitting and the
// simultaneous (Durand-Kerner) iteration.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "exact/sym_order.h"
#include "handwritten/differential_equations.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"

namespace handwritten::differential_equations {

namespace {

constexpr int kMaxSweeps = 500;
constexpr std::uint64_t kExtraBits = 300;

py::Result<py::Value> mpf_zero() { return pympf::mpf(py::new_int(0)); }

// float() of a part, 0.0 when it does not convert (the sort keys).
double float_or_zero(const py::Value& v) {
    auto r = py::to_float(v);
    return r.ok() ? r.value() : 0.0;
}

// hypot of two doubles with the infinity-before-NaN rule.
double abs_of(double re, double im) {
    if (std::isinf(re) || std::isinf(im)) return INFINITY;
    if (std::isnan(re) || std::isnan(im)) return NAN;
    double v[2] = {std::fabs(re), std::fabs(im)};
    return pymath::vector_norm(v, 2, false, std::max(v[0], v[1]));
}

// The rational p/q as mpf(p) / q at the working precision.
py::Result<py::Value> rational_value(const sym::Rational& r) {
    VN_TRY(py::Value p, pympf::mpf(py::int_from_bigint(r.get_num())));
    return py::op_truediv(p, py::int_from_bigint(r.get_den()));
}

// The start (0.4 + 0.9i)^i in doubles, by repeated squaring.
std::pair<double, double> start_point(std::size_t i) {
    double rr = 1.0, ri = 0.0, br = 0.4, bi = 0.9;
    for (std::size_t e = i; e != 0; e >>= 1) {
        if (e & 1) {
            const double nr = rr * br - ri * bi;
            ri = rr * bi + ri * br;
            rr = nr;
        }
        const double sr = br * br - bi * bi;
        bi = 2.0 * br * bi;
        br = sr;
    }
    return {rr, ri};
}

void sort_roots(std::vector<ComplexPair>& roots) {
    sym::engine_sort_by_key(
        roots,
        [](const ComplexPair& z) {
            return std::pair<double, double>{float_or_zero(z.re), float_or_zero(z.im)};
        },
        [](std::pair<double, double> a, std::pair<double, double> b) {
            return sym::polyroot_f64_less(a, b);
        });
}

// |z|^2 at the working precision (no rounding to doubles: roots far outside the
// double range are compared too).
py::Result<py::Value> norm_squared(const ComplexPair& z) {
    VN_TRY(py::Value rr, py::op_mul(z.re, z.re));
    VN_TRY(py::Value ii, py::op_mul(z.im, z.im));
    return py::op_add(rr, ii);
}

// Newton's steps on one simple root of the monic polynomial, until a step is
// below 2^-bits of the root itself. The simultaneous iteration stops on an
// absolute step, which leaves the roots of a factor whose roots spread over
// hundreds of orders of magnitude (after the scaling, some still far below 1)
// with only a few correct digits; these steps give each root its digits
// relative to its own size.
py::Result<ComplexPair> polish_root(const std::vector<ComplexPair>& monic, ComplexPair z,
                                    std::uint64_t bits) {
    constexpr int kMaxSteps = 100;
    // 2^-bits as an mpf: beyond 1074 bits it is below every double.
    VN_TRY(py::Value two, pympf::mpf(py::new_int(2)));
    VN_TRY(py::Value tolerance2,
           py::op_pow(two, py::new_int(-2 * static_cast<std::int64_t>(bits))));
    for (int step = 0; step < kMaxSteps; ++step) {
        ComplexPair p = monic[0];
        VN_TRY(py::Value zero, mpf_zero());
        ComplexPair dp{zero, zero};
        for (std::size_t k = 1; k < monic.size(); ++k) {
            VN_TRY(ComplexPair dz, complex_mul(dp, z));
            VN_TRY(dp, complex_add(dz, p));
            VN_TRY(ComplexPair pz, complex_mul(p, z));
            VN_TRY(p, complex_add(pz, monic[k]));
        }
        VN_TRY(std::optional<ComplexPair> q, complex_div(p, dp));
        if (!q) break;  // a zero derivative: leave the root as it is
        VN_TRY(ComplexPair next, complex_sub(z, *q));
        z = std::move(next);
        VN_TRY(py::Value step2, norm_squared(*q));
        VN_TRY(py::Value size2, norm_squared(z));
        VN_TRY(py::Value limit2, py::op_mul(size2, tolerance2));
        VN_TRY(bool done, py::op_le(step2, limit2));
        if (done) break;
    }
    return z;
}

// The roots of one square-free factor of degree >= 2 (coefficients highest
// degree first, at the working precision).
py::Result<std::vector<ComplexPair>> iterate_factor(const std::vector<py::Value>& coeffs) {
    const std::uint64_t wp = pympf::working_precision();
    // Beyond about 1070 bits the step size is below every double: the
    // smallest subnormal then stands for the tolerance (the iteration
    // converges quadratically, so the last step is far smaller still).
    const double eps = std::max(std::ldexp(1.0, 1 - static_cast<int>(wp)),
                                std::numeric_limits<double>::denorm_min());
    const std::size_t n = coeffs.size() - 1;
    std::vector<ComplexPair> z;
    {
        pympf::PrecisionGuard guard;
        VN_CHECK(pympf::set_working_precision(
            "workprec", py::new_int(static_cast<std::int64_t>(wp + kExtraBits))));
        VN_TRY(py::Value zero, mpf_zero());
        std::vector<ComplexPair> monic;
        for (const py::Value& c : coeffs) {
            VN_TRY(py::Value q, py::op_truediv(c, coeffs[0]));
            monic.push_back({std::move(q), zero});
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto [re, im] = start_point(i);
            VN_TRY(py::Value zr, pympf::mpf(py::new_float(re)));
            VN_TRY(py::Value zi, pympf::mpf(py::new_float(im)));
            z.push_back({std::move(zr), std::move(zi)});
        }
        std::vector<double> delta(n, 1.0);
        auto converged = [&delta, eps] {
            double m = 0.0;
            for (double d : delta) {
                if (d > m) m = d;  // NaN entries never win
            }
            return m < eps;
        };
        int sweeps = 0;
        while (!converged()) {
            if (sweeps == kMaxSweeps) return py::fail(py::PyError::other("NoConvergence"));
            ++sweeps;
            for (std::size_t i = 0; i < n; ++i) {
                ComplexPair v = monic[0];
                for (std::size_t k = 1; k < monic.size(); ++k) {
                    VN_TRY(ComplexPair prod, complex_mul(v, z[i]));
                    VN_TRY(ComplexPair sum, complex_add(prod, monic[k]));
                    v = std::move(sum);
                }
                for (std::size_t j = 0; j < n; ++j) {
                    if (j == i) continue;
                    VN_TRY(ComplexPair diff, complex_sub(z[i], z[j]));
                    VN_TRY(std::optional<ComplexPair> q, complex_div(v, diff));
                    if (q) v = std::move(*q);  // equal approximations: skip the factor
                }
                VN_TRY(ComplexPair next, complex_sub(z[i], v));
                z[i] = std::move(next);
                VN_TRY(double vr, py::to_float(v.re));
                VN_TRY(double vi, py::to_float(v.im));
                delta[i] = abs_of(vr, vi);
            }
        }
        // A zero constant term is the only way to a zero root: then the tiny
        // approximation is that root. Otherwise every root is polished to its own
        // digits, and a part is dropped only when it is below eps of the root's size.
        const bool zero_root_possible = py::eq(monic.back().re, zero);
        for (ComplexPair& root : z) {
            VN_TRY(double re, py::to_float(root.re));
            VN_TRY(double im, py::to_float(root.im));
            if (zero_root_possible && abs_of(re, im) < eps) {
                root = {zero, zero};
                continue;
            }
            VN_TRY(root, polish_root(monic, std::move(root), static_cast<std::uint64_t>(wp) + 20));
            VN_TRY(py::Value size2, norm_squared(root));
            VN_TRY(py::Value re2, py::op_mul(root.re, root.re));
            VN_TRY(py::Value im2, py::op_mul(root.im, root.im));
            VN_TRY(py::Value eps_v, pympf::mpf(py::new_float(eps)));
            VN_TRY(py::Value eps2, py::op_mul(eps_v, eps_v));
            VN_TRY(py::Value limit2, py::op_mul(size2, eps2));
            VN_TRY(bool im_tiny, py::op_lt(im2, limit2));
            VN_TRY(bool re_tiny, py::op_lt(re2, limit2));
            if (im_tiny) {
                root.im = zero;
            } else if (re_tiny) {
                root.re = zero;
            }
        }
        if (z.size() > 1) sort_roots(z);
    }
    // Back at the caller's precision: round every part to it.
    VN_TRY(py::Value zero, mpf_zero());
    for (ComplexPair& root : z) {
        VN_TRY(py::Value re, py::op_add(root.re, zero));
        VN_TRY(py::Value im, py::op_add(root.im, zero));
        root = {std::move(re), std::move(im)};
    }
    return z;
}

}  // namespace

py::Result<ComplexPair> complex_from_real(const py::Value& x) {
    VN_TRY(py::Value zero, mpf_zero());
    return ComplexPair{x, std::move(zero)};
}

py::Result<ComplexPair> complex_add(const ComplexPair& a, const ComplexPair& b) {
    VN_TRY(py::Value re, py::op_add(a.re, b.re));
    VN_TRY(py::Value im, py::op_add(a.im, b.im));
    return ComplexPair{std::move(re), std::move(im)};
}

py::Result<ComplexPair> complex_sub(const ComplexPair& a, const ComplexPair& b) {
    VN_TRY(py::Value re, py::op_sub(a.re, b.re));
    VN_TRY(py::Value im, py::op_sub(a.im, b.im));
    return ComplexPair{std::move(re), std::move(im)};
}

py::Result<ComplexPair> complex_mul(const ComplexPair& a, const ComplexPair& b) {
    VN_TRY(py::Value rr, py::op_mul(a.re, b.re));
    VN_TRY(py::Value ii, py::op_mul(a.im, b.im));
    VN_TRY(py::Value re, py::op_sub(rr, ii));
    VN_TRY(py::Value ri, py::op_mul(a.re, b.im));
    VN_TRY(py::Value ir, py::op_mul(a.im, b.re));
    VN_TRY(py::Value im, py::op_add(ri, ir));
    return ComplexPair{std::move(re), std::move(im)};
}

py::Result<std::optional<ComplexPair>> complex_div(const ComplexPair& a, const ComplexPair& b) {
    VN_TRY(py::Value rr, py::op_mul(b.re, b.re));
    VN_TRY(py::Value ii, py::op_mul(b.im, b.im));
    VN_TRY(py::Value d, py::op_add(rr, ii));
    VN_TRY(double df, py::to_float(d));
    VN_TRY(double bre, py::to_float(b.re));
    VN_TRY(double bim, py::to_float(b.im));
    if (df == 0.0 && bre == 0.0 && bim == 0.0) return std::optional<ComplexPair>{};
    VN_TRY(py::Value p1, py::op_mul(a.re, b.re));
    VN_TRY(py::Value p2, py::op_mul(a.im, b.im));
    VN_TRY(py::Value nre, py::op_add(p1, p2));
    VN_TRY(py::Value p3, py::op_mul(a.im, b.re));
    VN_TRY(py::Value p4, py::op_mul(a.re, b.im));
    VN_TRY(py::Value nim, py::op_sub(p3, p4));
    VN_TRY(py::Value re, py::op_truediv(nre, d));
    VN_TRY(py::Value im, py::op_truediv(nim, d));
    return std::optional<ComplexPair>{ComplexPair{std::move(re), std::move(im)}};
}

py::Result<ComplexPair> complex_exp(const ComplexPair& z) {
    auto fn = [](std::string_view name, const py::Value& x) -> py::Result<py::Value> {
        auto r = pympf::call_function_extended(name, x);
        if (!r) return py::fail(py::PyError::unsupported("mp function"));
        return std::move(*r);
    };
    VN_TRY(py::Value mag, fn("exp", z.re));
    VN_TRY(py::Value c, fn("cos", z.im));
    VN_TRY(py::Value s, fn("sin", z.im));
    VN_TRY(py::Value re, py::op_mul(mag, c));
    VN_TRY(py::Value im, py::op_mul(mag, s));
    return ComplexPair{std::move(re), std::move(im)};
}

py::Result<double> complex_abs(const ComplexPair& z) {
    VN_TRY(double re, py::to_float(z.re));
    VN_TRY(double im, py::to_float(z.im));
    return abs_of(re, im);
}

py::Result<std::vector<PoleEntry>> find_poles(const pysym::Poly& denominator) {
    std::vector<PoleEntry> out;
    const auto [lead, factors] = pysym::poly_sqf_list(denominator);
    (void)lead;
    for (const auto& [factor, multiplicity] : factors) {
        const auto mult = static_cast<std::uint32_t>(multiplicity);
        if (factor.coeffs.size() == 2) {
            const sym::Rational root_exact = -factor.coeffs[0] / factor.coeffs[1];
            VN_TRY(py::Value root, rational_value(root_exact));
            VN_TRY(ComplexPair z, complex_from_real(root));
            out.push_back({std::move(z), mult});
            continue;
        }
        if (factor.coeffs.size() < 2) continue;
        // The roots are found for u = s / 2^k, with 2^k near the geometric
        // mean |c0 / cn|^(1/n) of their sizes: the iteration starts on the
        // unit circle and its tests are absolute, so roots of size 1e-150
        // would otherwise be taken for 0 and roots of size 1e150 would not
        // be reached. The scaling by a power of two is exact.
        const std::size_t n = factor.coeffs.size() - 1;
        long k = 0;
        const sym::Rational& c0 = factor.coeffs.front();
        const sym::Rational& cn = factor.coeffs.back();
        if (sgn(c0) != 0) {
            const sym::Rational ratio = abs(c0 / cn);
            const long bits = static_cast<long>(mpz_sizeinbase(ratio.get_num_mpz_t(), 2)) -
                              static_cast<long>(mpz_sizeinbase(ratio.get_den_mpz_t(), 2));
            k = bits / static_cast<long>(n);
        }
        pysym::Coeffs scaled = factor.coeffs;
        for (std::size_t i = 0; i <= n; ++i) {
            const long shift = k * static_cast<long>(i);
            if (shift >= 0) {
                mpq_mul_2exp(scaled[i].get_mpq_t(), scaled[i].get_mpq_t(),
                             static_cast<mp_bitcnt_t>(shift));
            } else {
                mpq_div_2exp(scaled[i].get_mpq_t(), scaled[i].get_mpq_t(),
                             static_cast<mp_bitcnt_t>(-shift));
            }
        }
        const pysym::Coeffs high_first = pysym::poly_coeffs_reversed(scaled);
        std::vector<py::Value> coeffs;
        for (const sym::Rational& c : high_first) {
            VN_TRY(py::Value v, rational_value(c));
            coeffs.push_back(std::move(v));
        }
        VN_TRY(std::vector<ComplexPair> roots, iterate_factor(coeffs));
        sym::Rational unit(1);
        if (k >= 0) {
            mpq_mul_2exp(unit.get_mpq_t(), unit.get_mpq_t(), static_cast<mp_bitcnt_t>(k));
        } else {
            mpq_div_2exp(unit.get_mpq_t(), unit.get_mpq_t(), static_cast<mp_bitcnt_t>(-k));
        }
        VN_TRY(py::Value scale, rational_value(unit));
        for (ComplexPair& u : roots) {
            VN_TRY(py::Value re, py::op_mul(u.re, scale));
            VN_TRY(py::Value im, py::op_mul(u.im, scale));
            out.push_back({ComplexPair{std::move(re), std::move(im)}, mult});
        }
    }
    return out;
}

}  // namespace handwritten::differential_equations
