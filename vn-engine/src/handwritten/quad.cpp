// Tanh-sinh quadrature on runtime values with a per-thread node cache, and
// the Gauss-Kronrod path for infinite intervals.
#include "handwritten/quad.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "numeric/pymp.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"

namespace handwritten {

namespace {

constexpr std::int64_t kQuadBits = 70;  // 20 decimal digits

py::Result<py::Value> mpf_of(double x) { return pympf::mpf(py::new_float(x)); }

py::Result<py::Value> finite_result(std::string_view name, double x) {
    if (!std::isfinite(x))
        return py::fail(py::PyError::value(std::string(name) + " is not finite"));
    return py::new_float(x);
}

// Changes the working precision that later mpf operations use, so each caller holds a
// PrecisionGuard first.
py::Result<std::uint64_t> set_bits(std::uint64_t bits) {
    return pympf::set_working_precision("workprec", py::new_int(static_cast<std::int64_t>(bits)));
}

// Works only above 53 bits; callers raise the precision before asking.
py::Result<py::Value> pi_now() {
    const std::uint64_t p = pympf::working_precision();
    if (p <= 53) return py::fail(py::PyError::unsupported("mp pi"));
    return pympf::mpf_result(pympf::cached_pi(p));
}

// An empty answer means the extended exp does not handle x and becomes Unsupported; otherwise the
// inner result, value or error, is passed on.
py::Result<py::Value> exp_now(const py::Value& x) {
    auto r = pympf::call_function_extended("exp", x);
    if (!r) return py::fail(py::PyError::unsupported("mp exp"));
    return std::move(*r);
}

py::Result<double> abs_float(const py::Value& v) {
    VN_TRY(double x, py::to_float(v));
    return std::fabs(x);
}

// max ignoring NaN operands.
double max_nan(double a, double b) {
    // A NaN operand gives way to the other one. The error estimate needs this when l1 and l2 are
    // both 0 and their quotient is 0 / 0.
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
}

}  // namespace

py::Result<py::Value> integrand_at(const py::Value& f, const py::Value& x) {
    if (!f.is(py::Kind::Function)) return py::fail(py::PyError::type("object is not callable"));
    VN_TRY(py::Value y, py::call(f, py::Args(&x, 1)));
    if (y.is(py::Kind::Complex))
        return py::fail(py::PyError::value("the expression is not real there"));
    return y;
}

// The cache owns the nodes. No entry is removed and each sits behind its own unique_ptr, so the
// returned pointer stays good while the cache grows, but only for the life of this thread.
py::Result<const TanhSinhNodes*> tanh_sinh_nodes(int degree, std::uint64_t precision) {
    thread_local std::map<std::pair<int, std::uint64_t>, std::unique_ptr<TanhSinhNodes>> cache;
    const auto key = std::pair{degree, precision};
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();

    pympf::PrecisionGuard guard;
    // Forty extra bits absorb the rounding of the long chain of products below; the cache key
    // keeps the precision asked for.
    VN_CHECK(set_bits(precision + 40));
    VN_TRY(py::Value one, pympf::mpf(py::new_int(1)));
    VN_TRY(py::Value two, pympf::mpf(py::new_int(2)));
    VN_TRY(py::Value pi, pi_now());
    VN_TRY(py::Value four, pympf::mpf(py::new_int(4)));
    VN_TRY(py::Value pi4, py::op_truediv(pi, four));
    const double tol = std::ldexp(1.0, -static_cast<int>(precision) - 10);
    // Each degree holds only the points the coarser ones lack. Degree 1 takes t = 0.5, 1, 1.5 and
    // so on; degree 2 starts at 0.25 with step 0.5, giving 0.25, 0.75, 1.25. The point t = 0 is
    // left to tanh_sinh_sum.
    VN_TRY(py::Value t0, mpf_of(std::ldexp(1.0, -degree)));
    py::Value h = t0;
    if (degree != 1) {
        VN_TRY(py::Value twice, py::op_mul(t0, two));
        h = std::move(twice);
    }
    VN_TRY(py::Value e0, exp_now(t0));
    // a and b are pi/4 times e^t and e^-t, so a - b is (pi/2) sinh t and a + b is (pi/2) cosh t.
    // Multiplying by u and ur moves t on by h without a new exponential for each.
    VN_TRY(py::Value a, py::op_mul(pi4, e0));
    VN_TRY(py::Value b, py::op_truediv(pi4, e0));
    VN_TRY(py::Value u, exp_now(h));
    VN_TRY(py::Value ur, py::op_truediv(one, u));
    auto nodes = std::make_unique<TanhSinhNodes>();
    const long limit = 20L * (1L << degree) + 1;
    for (long k = 0; k < limit; ++k) {
        VN_TRY(py::Value diff, py::op_sub(a, b));
        VN_TRY(py::Value c, exp_now(diff));
        VN_TRY(py::Value d, py::op_truediv(one, c));
        VN_TRY(py::Value cpd, py::op_add(c, d));
        VN_TRY(py::Value co, py::op_truediv(cpd, two));
        VN_TRY(py::Value cmd, py::op_sub(c, d));
        VN_TRY(py::Value si, py::op_truediv(cmd, two));
        // x = tanh((pi/2) sinh t), and the weight is its derivative in t, (pi/2) cosh t /
        // cosh^2((pi/2) sinh t).
        VN_TRY(py::Value x, py::op_truediv(si, co));
        VN_TRY(py::Value apb, py::op_add(a, b));
        VN_TRY(py::Value co2, py::op_mul(co, co));
        VN_TRY(py::Value w, py::op_truediv(apb, co2));
        VN_TRY(py::Value xm1, py::op_sub(x, one));
        VN_TRY(double gap, abs_float(xm1));
        // Ends the list before x gets within tol of 1, and that last point is not stored. The loop
        // limit is only a backstop.
        if (gap <= tol) break;
        nodes->nodes.emplace_back(std::move(x), std::move(w));
        VN_TRY(py::Value na, py::op_mul(a, u));
        VN_TRY(py::Value nb, py::op_mul(b, ur));
        a = std::move(na);
        b = std::move(nb);
    }
    // Taken before the move into the cache, which leaves nodes empty.
    const TanhSinhNodes* out = nodes.get();
    cache[key] = std::move(nodes);
    return out;
}

// Sums the integrals between neighbouring points, refining each on its own, and adds up their
// error estimates. maxdegree must be at least 2 for an estimate to exist; with 0 there would be no
// result to add.
py::Result<std::pair<py::Value, double>> tanh_sinh_sum(const py::Value& f,
                                                       const std::vector<py::Value>& points,
                                                       int maxdegree) {
    // Read before the precision is raised: eps and the node cache key both depend on the caller's
    // precision. At 70 bits eps is 2^-72, about 2.1e-22.
    const std::uint64_t p0 = pympf::working_precision();
    const double eps = std::ldexp(1.0, 1 - static_cast<int>(p0)) / 8.0;
    pympf::PrecisionGuard guard;
    VN_CHECK(set_bits(p0 + 20));
    VN_TRY(py::Value two, pympf::mpf(py::new_int(2)));
    py::Value half_pi;
    {
        pympf::PrecisionGuard inner;
        // half_pi is the weight at t = 0 and is computed with the same 40 extra bits as the cached
        // weights.
        VN_CHECK(set_bits(p0 + 40));
        VN_TRY(py::Value pi, pi_now());
        VN_TRY(py::Value two40, pympf::mpf(py::new_int(2)));
        VN_TRY(py::Value hp, py::op_truediv(pi, two40));
        half_pi = std::move(hp);
    }
    VN_TRY(py::Value total, pympf::mpf(py::new_int(0)));
    VN_TRY(py::Value zero, pympf::mpf(py::new_int(0)));
    double error_sum = 0.0;
    // Written as i + 1 < size so that an empty list does not wrap around; fewer than two points
    // give 0.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const py::Value& x0 = points[i];
        const py::Value& x1 = points[i + 1];
        VN_TRY(py::Value gap, py::op_sub(x0, x1));
        VN_TRY(double gapf, py::to_float(gap));
        // An empty interval adds nothing and f is not called for it.
        if (gapf == 0.0) continue;
        VN_TRY(py::Value width, py::op_sub(x1, x0));
        // c is the signed half-width and d the midpoint, so a node x maps to d + c x and reversed
        // limits change the sign of the result.
        VN_TRY(py::Value c, py::op_truediv(width, two));
        VN_TRY(py::Value sum_ends, py::op_add(x1, x0));
        VN_TRY(py::Value d, py::op_truediv(sum_ends, two));
        std::vector<py::Value> results;
        double err = 0.0;
        for (int degree = 1; degree <= maxdegree; ++degree) {
            VN_TRY(const TanhSinhNodes* nodes, tanh_sinh_nodes(degree, p0));
            std::vector<std::pair<py::Value, py::Value>> terms;
            // The centre has no mirror image, so it is added once, at the first degree, and
            // reaches later degrees through the carried sum.
            if (degree == 1) {
                VN_TRY(py::Value wc, py::op_mul(c, half_pi));
                VN_TRY(py::Value fd, integrand_at(f, d));
                terms.emplace_back(std::move(wc), std::move(fd));
            }
            // Only positive nodes are stored; each serves both d + c x and d - c x with the same
            // weight.
            for (const auto& [x, w] : nodes->nodes) {
                VN_TRY(py::Value cw, py::op_mul(c, w));
                VN_TRY(py::Value cx, py::op_mul(c, x));
                VN_TRY(py::Value right, py::op_add(d, cx));
                VN_TRY(py::Value left, py::op_sub(d, cx));
                VN_TRY(py::Value fr, integrand_at(f, right));
                VN_TRY(py::Value fl, integrand_at(f, left));
                terms.emplace_back(cw, std::move(fr));
                terms.emplace_back(std::move(cw), std::move(fl));
            }
            py::Value s;
            {
                pympf::PrecisionGuard wide;
                // Products and their sum are formed at 4 p0 + 600 bits, 880 for p0 = 70, so that
                // terms of very different size or opposite sign lose little before the one
                // rounding below.
                VN_CHECK(set_bits(4 * p0 + 600));
                std::vector<py::Value> products;
                products.reserve(terms.size());
                for (const auto& [w, v] : terms) {
                    VN_TRY(py::Value pr, py::op_mul(w, v));
                    products.push_back(std::move(pr));
                }
                auto summed = pymp::fsum_mp(py::Args(products.data(), products.size()));
                if (!summed) return py::fail(py::PyError::unsupported("mp fsum"));
                VN_TRY(py::Value sv, std::move(*summed));
                s = std::move(sv);
            }
            // Adding zero back at p0 + 20 bits rounds the wide sum to the precision of this scope.
            VN_TRY(py::Value rounded, py::op_add(s, zero));
            s = std::move(rounded);
            VN_TRY(py::Value h, mpf_of(std::ldexp(1.0, -degree)));
            // The last result is its step times the sum of its terms. Dividing by that step, 2h,
            // recovers the bare sum, so f is not evaluated again at old points. At degree 2, h is
            // 1/4 and the degree 1 result is divided by 1/2.
            if (!results.empty()) {
                VN_TRY(py::Value h2, py::op_mul(h, two));
                VN_TRY(py::Value carried, py::op_truediv(results.back(), h2));
                VN_TRY(py::Value sum, py::op_add(carried, s));
                s = std::move(sum);
            }
            VN_TRY(py::Value hs, py::op_mul(h, s));
            results.push_back(std::move(hs));
            if (degree >= 2) {
                const std::size_t n = results.size();
                VN_TRY(py::Value d1v, py::op_sub(results[n - 1], results[n - 2]));
                VN_TRY(double d1, abs_float(d1v));
                if (n == 2) {
                    err = d1;
                } else {
                    VN_TRY(py::Value d2v, py::op_sub(results[n - 1], results[n - 3]));
                    VN_TRY(double d2, abs_float(d2v));
                    VN_TRY(py::Value d3v, py::op_sub(results[n - 2], results[n - 3]));
                    VN_TRY(double d3, abs_float(d3v));
                    // Three equal results mean no error; this also keeps log10 from getting zeros
                    // for both differences.
                    if (d1 == 0.0 && d3 == 0.0) {
                        err = 0.0;
                    } else {
                        const double l1 = std::log10(d1), l2 = std::log10(d2);
                        // Guesses the next error from the last two differences. With d1 = 1e-10
                        // and d2 = 1e-5, l1 * l1 / l2 and 2 * l1 are both -20, so err is 1e-20.
                        // The exponent is kept between -p0 and 0.
                        double m = max_nan(max_nan(l1 * l1 / l2, 2 * l1), -static_cast<double>(p0));
                        double dd = std::isnan(m) ? 0.0 : std::min(0.0, m);
                        // The cast drops the fraction toward zero, so -20.7 becomes -20 and the
                        // estimate is rounded up.
                        err = std::pow(10.0, static_cast<double>(static_cast<std::int32_t>(dd)));
                    }
                }
                if (err <= eps) break;
            }
        }
        VN_TRY(py::Value next, py::op_add(total, results.back()));
        total = std::move(next);
        error_sum += err;
    }
    return std::pair{std::move(total), error_sum};
}

// Limits that are not finite go to Gauss-Kronrod. Finite ones get one tanh-sinh pass over the
// whole interval, then, if its estimate is too large, a second over 16 equal pieces.
py::Result<py::Value> quad(const py::Value& f, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        VN_TRY(pymp::QuadResult q, pymp::quad_gauss_kronrod(f, a, b));
        const double re = q.value.real();
        if (q.value.imag() != 0.0 || std::isnan(q.value.imag())) {
            return py::fail(py::PyError::value("the expression is not real there"));
        }
        // Asked as "small enough", so a NaN error estimate falls through to the convergence error.
        if (q.error <= 1e-12 * std::max(std::fabs(re), 1.0))
            return finite_result("the integral", re);
        return py::fail(py::PyError::value("the integral did not converge numerically"));
    }
    pympf::PrecisionGuard guard;
    // Set before the limits are converted, and read by tanh_sinh_sum as its p0.
    VN_CHECK(set_bits(kQuadBits));
    VN_TRY(py::Value am, mpf_of(a));
    VN_TRY(py::Value bm, mpf_of(b));
    // For 70 bits this is 4 + 1.22, cut to 5, plus 2, so 7 degrees.
    const int maxdegree =
        static_cast<int>(4 + std::max(0.0, std::log2(static_cast<double>(kQuadBits) / 30.0))) + 2;
    VN_TRY(auto first, tanh_sinh_sum(f, {am, bm}, maxdegree));
    VN_TRY(double v, py::to_float(first.first));
    double err = first.second;
    // Below size 1 the tolerance is absolute. The retry replaces both v and err, whichever
    // estimate was smaller.
    if (err > 1e-15 * std::max(std::fabs(v), 1.0)) {
        VN_TRY(py::Value width, py::op_sub(bm, am));
        VN_TRY(py::Value sixteen, pympf::mpf(py::new_int(16)));
        VN_TRY(py::Value h, py::op_truediv(width, sixteen));
        std::vector<py::Value> points;
        for (int i = 0; i < 16; ++i) {
            VN_TRY(py::Value step, py::op_mul(py::new_int(i), h));
            VN_TRY(py::Value p, py::op_add(am, step));
            points.push_back(std::move(p));
        }
        // The end is bm itself, not am + 16 h, so rounding cannot shift it. From 0 to 8 the points
        // are 0, 0.5, up to 7.5, then 8.
        points.push_back(bm);
        VN_TRY(auto retry, tanh_sinh_sum(f, points, 10));
        VN_TRY(double rv, py::to_float(retry.first));
        v = rv;
        err = retry.second;
    }
    // Looser than the retry threshold: an estimate between 1e-15 and 1e-12 after the retry is
    // still accepted.
    if (err > 1e-12 * std::max(std::fabs(v), 1.0)) {
        return py::fail(py::PyError::value("the integral did not converge numerically"));
    }
    return finite_result("the integral", v);
}

}  // namespace handwritten
