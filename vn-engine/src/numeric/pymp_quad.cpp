// Numeric integration in double precision: the tanh-sinh rule with nested
// levels, the adaptive 15-point Gauss-Kronrod rule with infinite ends mapped
// onto [0, 1], and the multiprecision sum.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "numeric/pymp.h"

namespace pymp {

namespace {

// Neumaier's compensated sum of one component.
struct Compensated {
    double sum = 0, comp = 0;
    void add(double v) {
        double t = sum + v;
        // The part of the smaller operand lost in t is recovered by subtracting from the larger
        // one first, and collected in comp. Adding 1, 1e100, 1 and -1e100 leaves sum at 0 and comp
        // at 2, so the true total is sum + comp, which the reader of this struct has to form.
        if (std::fabs(sum) >= std::fabs(v)) {
            comp += (sum - t) + v;
        } else {
            comp += (v - t) + sum;
        }
        sum = t;
    }
};

// f at a tanh-sinh node; a node that rounding put on or beyond an end counts
// as 0 when f fails there or gives a non-finite value.
NumResult<Cplx> call_complex_at_node(double a, double b, const ComplexFn& f, double x) {
    // min and max make the test work for a reversed interval too. Strictly inside, an error of f
    // is passed on unchanged.
    if (x > std::min(a, b) && x < std::max(a, b)) return f(x);
    auto r = f(x);
    if (!r.ok()) return Cplx(0, 0);
    Cplx v = r.value();
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return Cplx(0, 0);
    return v;
}

}  // namespace

// Each doubling of the precision above 30 bits allows one more level. For 53 bits log2(53/30) is
// about 0.82, so 4.82 is cut to 4 and the result is 6; for 120 bits it is 8. Below 30 bits the
// maximum with 0 holds it at 6.
std::uint64_t quad_default_degree(std::uint64_t p) {
    double l = std::log2(static_cast<double>(p) / 30);
    double m = std::max(l, 0.0);
    return static_cast<std::uint64_t>(std::trunc(m + 4)) + 2;
}

// Level k uses step h = 2^-k and evaluates only the nodes that earlier levels did not have; the
// old sum is recovered from prev. It stops once the error estimate reaches eps. If maxdegree runs
// out first, the last value is returned with its larger estimate, so the caller has to look at the
// error.
NumResult<QuadResult> quad_tanh_sinh(const ComplexFn& f, double a, double b, std::uint64_t p,
                                     std::uint64_t maxdegree) {
    const double pd = static_cast<double>(p);
    // The cap on the exponent keeps the conversion to int in range for very large p.
    const double eps = std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(p + 2, 100000)));
    const double cut = std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(p + 10, 100000)));
    const double mid = (a + b) * 0.5, half = (b - a) * 0.5, hw = half * 1.5707963267948966;
    std::vector<Cplx> results;
    Cplx prev(0, 0);
    double prevL = 0;
    double err = 0;
    for (std::uint64_t k = 1; k <= maxdegree; ++k) {
        const double h = std::ldexp(1.0, -static_cast<int>(k));
        Compensated sr, si;
        double A = 0, step = 2 * h;
        // Level 1 takes the centre and t = 0.5, 1, 1.5 and so on. Level 2 has h = 0.25 and step
        // 0.5, so it visits 0.25, 0.75, 1.25, which fall exactly between the old nodes.
        if (k == 1) {
            VN_TRY(Cplx fm, f(mid));
            sr.sum = fm.real() * hw;
            si.sum = fm.imag() * hw;
            A = cabs(fm) * std::fabs(hw);
            step = h;
        }
        const std::uint64_t nodes = 20 * (std::uint64_t{1} << k);
        for (std::uint64_t j = 0; j <= nodes; ++j) {
            double t = h + static_cast<double>(j) * step;
            double u = 1.5707963267948966 * std::sinh(t);
            // d is 1 - tanh(u), the relative distance of the node from the end. Computed this way
            // it stays accurate when tanh(u) itself would round to 1. It shrinks so fast that the
            // break below comes long before the node limit.
            double d = 2 / (std::exp(2 * u) + 1);
            if (d <= cut) break;
            double cu = std::cosh(u);
            double w = std::cosh(t) * hw / (cu * cu);
            // Both nodes are placed by their distance from the nearer end, so each level is
            // symmetric and points crowd towards a singular end without an early collapse onto it.
            VN_TRY(Cplx fp, call_complex_at_node(a, b, f, b - d * half));
            VN_TRY(Cplx fn, call_complex_at_node(a, b, f, a + d * half));
            Cplx s = fp + fn;
            sr.add(w * s.real());
            si.add(w * s.imag());
            A += std::fabs(w) * (cabs(fp) + cabs(fn));
        }
        Cplx I((sr.sum + sr.comp), (si.sum + si.comp));
        // prev was multiplied by the previous step, which is 2h, so dividing by 2h gives back the
        // bare sum of the old nodes. L below follows the same rule for the sum of absolute values.
        if (k > 1) I += Cplx(prev.real() / (2 * h), prev.imag() / (2 * h));
        I = Cplx(h * I.real(), h * I.imag());
        double L = h * (prevL / (2 * h) + A);
        results.push_back(I);
        prev = I;
        prevL = L;
        if (k == 1) continue;
        // The scale for the rounding test includes L, so an integral whose positive and negative
        // parts cancel is not held to a tolerance near zero.
        double mag = 2.2250738585072014e-308;
        double absI = cabs(I);
        if (!std::isnan(absI)) mag = std::max(mag, absI);
        if (!std::isnan(L)) mag = std::max(mag, L);
        std::size_t n = results.size();
        if (n == 2) {
            err = cabs(results[1] - results[0]);
        } else {
            const Cplx& i0 = results[n - 1];
            const Cplx& i1 = results[n - 2];
            const Cplx& i2 = results[n - 3];
            double d1v = cabs(i0 - i1), d2v = cabs(i0 - i2);
            // Three equal results are handled first, since both logarithms below would be minus
            // infinity and their quotient NaN.
            if (i0 == i1 && i1 == i2) {
                err = 0;
            } else {
                double D1 = std::log10(d1v), D2 = std::log10(d2v);
                // Estimates the next error from how fast the last two differences shrank. With d1v
                // = 1e-8 and d2v = 1e-4 the logarithms are -8 and -4, both candidates are -16 and
                // err is 1e-16. The exponent is kept between -p and 0.
                double e = std::fmin(0.0, std::fmax(std::fmax(D1 * D1 / D2, 2 * D1), -pd));
                e = std::trunc(e);
                if (std::isnan(e)) e = 0;
                e = std::clamp(e, -2147483648.0, 2147483647.0);
                err = std::pow(10.0, e);
            }
            // Once the last differences are at the rounding level of doubles, further levels
            // cannot improve the value, so the target counts as reached.
            if (d1v <= 1e-14 * mag && d2v <= 1e-13 * mag) err = std::min(err, eps);
        }
        if (err <= eps) break;
    }
    return QuadResult{prev, err};
}

// ---------------------------------------------------------------- Gauss-Kronrod

namespace {

// The 15-point Kronrod abscissae (positive half, centre last), the Kronrod
// weights and the weights of the embedded 7-point Gauss rule (QUADPACK qk15).
constexpr double kXgk[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double kWgk[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr double kWg[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                           0.381830050505118944950369775488975,
                           0.417959183673469387755102040816327};

// One piece of the interval with its own integral and error. The pieces in the list always cover
// the whole interval without overlap.
struct Record {
    double a, b;
    Cplx value;
    double error;
};

// IEEE total order of doubles (errors are compared this way).
QuadResult sums(const std::vector<Record>& list) {
    // -0.0 is the neutral start for addition: starting at +0.0 would lose the sign of a negative
    // zero.
    Cplx total(-0.0, -0.0);
    double E = -0.0;
    for (const auto& r : list) {
        total += r.value;
        E += r.error;
    }
    return {total, E};
}

}  // namespace

// Evaluates g at 15 points and forms two rules from them; the distance between the rules is the
// error estimate, taken per component. An error of g at one point ends the call.
NumResult<QuadResult> gk15(const ComplexFn& g, double x, double y) {
    double c = (x + y) * 0.5, h = (y - x) * 0.5;
    VN_TRY(Cplx fc, g(c));
    Cplx K = kWgk[7] * fc;
    Cplx G = kWg[3] * fc;
    for (int i = 0; i < 7; ++i) {
        double d = kXgk[i] * h;
        VN_TRY(Cplx lo, g(c - d));
        VN_TRY(Cplx hi, g(c + d));
        Cplx s = lo + hi;
        K += kWgk[i] * s;
        // The Gauss nodes are the odd entries of the abscissa table, so i = 1, 3, 5 take weights
        // 0, 1, 2, and the centre, handled above, takes weight 3.
        if (i % 2 == 1) G += kWg[(i - 1) / 2] * s;
    }
    Cplx diff = K - G;
    return QuadResult{Cplx(h * K.real(), h * K.imag()),
                      std::fabs(h * diff.real()) + std::fabs(h * diff.imag())};
}

// Bisects the piece with the largest error until the total is within 1e-14 of the value. It needs
// a < b, which quad_gauss_kronrod ensures by swapping. The totals are summed afresh in each round,
// so no rounding drift builds up from replaced pieces.
NumResult<QuadResult> gk_adaptive(const ComplexFn& g, double a, double b) {
    std::vector<Record> list;
    VN_TRY(QuadResult first, gk15(g, a, b));
    list.push_back({a, b, first.value, first.error});
    int splits = 0;
    for (;;) {
        QuadResult s = sums(list);
        if (s.error <= std::max(1e-14 * cabs(s.value), 1e-300)) return s;
        std::size_t pick = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            // Comparing by total order also ranks NaN errors, which ordinary comparisons would
            // pass over. Among equals the last one is taken.
            if (total_key(list[i].error) >= total_key(list[pick].error)) pick = i;
        }
        Record r = list[pick];
        list[pick] = list.back();
        list.pop_back();
        double m = (r.a + r.b) * 0.5;
        // Between neighbouring doubles the midpoint falls on an end and no split is possible; the
        // search then stops with what it has.
        if (r.a < m && m < r.b) {
            VN_TRY(QuadResult left, gk15(g, r.a, m));
            list.push_back({r.a, m, left.value, left.error});
            VN_TRY(QuadResult right, gk15(g, m, r.b));
            list.push_back({m, r.b, right.value, right.error});
            // After 4000 splits the current total is returned with its estimate instead of an
            // error. That is 8001 calls of gk15, or about 120,000 evaluations of g.
            if (++splits == 4000) return sums(list);
        } else {
            VN_TRY(QuadResult again, gk15(g, r.a, r.b));
            list.push_back({r.a, r.b, again.value, again.error});
            return sums(list);
        }
    }
}

NumResult<QuadResult> quad_gauss_kronrod(const ComplexFn& f, double a, double b) {
    if (a == b) return QuadResult{Cplx(0, 0), 0};
    if (a > b) {
        VN_TRY(QuadResult r, quad_gauss_kronrod(f, b, a));
        return QuadResult{-r.value, r.error};
    }
    auto upper = [&f](double lo) {
        return ComplexFn([&f, lo](double t) -> NumResult<Cplx> {
            // Substitutes x = lo + (1 - t)/t: t = 1 is the finite end, t = 0.5 is lo + 1, and t
            // towards 0 runs to infinity. The division by t squared is the matching derivative.
            // The end t = 0 is not a node, because the largest abscissa lies below 1.
            VN_TRY(Cplx v, f(lo + (1 - t) / t));
            double tt = t * t;
            return Cplx(v.real() / tt, v.imag() / tt);
        });
    };
    auto lower = [&f](double hi) {
        return ComplexFn([&f, hi](double t) -> NumResult<Cplx> {
            VN_TRY(Cplx v, f(hi - (1 - t) / t));
            double tt = t * t;
            return Cplx(v.real() / tt, v.imag() / tt);
        });
    };
    bool a_inf = std::isinf(a), b_inf = std::isinf(b);
    if (!a_inf && !b_inf) return gk_adaptive(f, a, b);
    // With a < b ensured above, an infinite b here is plus infinity and, on the next line, an
    // infinite a is minus infinity. Two infinite ends are split at 0 and their errors added.
    if (!a_inf) return gk_adaptive(upper(a), 0, 1);
    if (!b_inf) return gk_adaptive(lower(b), 0, 1);
    VN_TRY(QuadResult lo, gk_adaptive(lower(0), 0, 1));
    VN_TRY(QuadResult hi, gk_adaptive(upper(0), 0, 1));
    return QuadResult{lo.value + hi.value, lo.error + hi.error};
}

// Integrates from each point to the next and adds values and errors. Points may descend, which
// makes that stretch count negatively, and repeated points contribute nothing. A stretch with an
// infinite end uses Gauss-Kronrod even if tanh-sinh was asked for, since the latter needs a finite
// midpoint.
NumResult<QuadResult> quad_points(const ComplexFn& f, const std::vector<double>& points,
                                  bool gauss_kronrod, std::uint64_t p, std::uint64_t maxdegree) {
    if (points.size() < 2) return pympf::fail(NumError::type("quad needs at least two points"));
    QuadResult total{Cplx(0, 0), 0};
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        double a = points[i], b = points[i + 1];
        if (a == b) continue;
        QuadResult part;
        if (gauss_kronrod || !std::isfinite(a) || !std::isfinite(b)) {
            VN_TRY(part, quad_gauss_kronrod(f, a, b));
        } else {
            VN_TRY(part, quad_tanh_sinh(f, a, b, p, maxdegree));
        }
        total.value += part.value;
        total.error += part.error;
    }
    return total;
}

// ---------------------------------------------------------------- fsum

Mpf fsum_mp_core(const std::vector<Mpf>& items, std::uint64_t P) {
    // The 64 extra bits absorb the rounding of the individual additions; the result is rounded to
    // P only at the end. No items give zero.
    Mpf sum = Mpf::zero(P + 64);
    for (const auto& v : items) mpfr_add(sum.raw(), sum.raw(), v.raw(), MPFR_RNDN);
    Mpf r(P);
    mpfr_set(r.raw(), sum.raw(), MPFR_RNDN);
    return r;
}

}  // namespace pymp
