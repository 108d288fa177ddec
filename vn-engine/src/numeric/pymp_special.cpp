// Special functions of the numeric library: E1 in multiprecision, the
// incomplete gamma function, zeta, orthogonal polynomials, and the bracketed
// root.
#include <cmath>
#include <limits>
#include <string>

#include "numeric/pymath.h"
#include "numeric/pymp.h"

namespace pymp {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Kept as text so that it can be parsed at the working precision of each call. Its 100 digits
// carry about 332 bits, which bounds the precision e1_mp can serve.
constexpr const char* kEulerGamma =
    "0."
    "5772156649015328606065120900824024310421593359399235988057672348848677267776646709369470632917"
    "467495";

Mpf at(std::uint64_t prec) { return Mpf(prec); }

// |v| as the nearest double.
double abs_f64(const Mpf& v) { return std::fabs(pympf::mpf_to_f64(v)); }

// Uses E1(x) = -gamma - ln(x) - sum of (-x)^k / (k * k!). T holds (-x)^k / k! and is carried from
// term to term; q is T divided by k once more.
NumResult<Mpf> e1_series(const Mpf& x, double d, std::uint64_t p) {
    // Terms grow to about e^d while the result is about e^-d, so close to 3d leading bits cancel.
    // At d = 10 that adds 30 bits to the 64 guard bits.
    std::uint64_t w = p + 64 + static_cast<std::uint64_t>(std::floor(3 * d));
    Mpf gamma = pympf::parse_mpf(kEulerGamma, w);
    pympf::MpConstants& mc = pympf::mp_constants();
    (void)mc;
    double eps = std::ldexp(1.0, -static_cast<int>(w + 4));
    Mpf T = pympf::int_to_mpf(w, 1);
    Mpf S = Mpf::zero(w);
    Mpf q = at(w);
    // Takes the precision of x, which makes the negation exact.
    Mpf negx = at(x.prec());
    mpfr_neg(negx.raw(), x.raw(), MPFR_RNDN);
    bool done = false;
    for (unsigned long k = 1; k <= 100000; ++k) {
        mpfr_mul(T.raw(), T.raw(), negx.raw(), MPFR_RNDN);
        mpfr_div_ui(T.raw(), T.raw(), k, MPFR_RNDN);
        mpfr_div_ui(q.raw(), T.raw(), k, MPFR_RNDN);
        mpfr_add(S.raw(), S.raw(), q.raw(), MPFR_RNDN);
        // Terms grow until k passes x, so a small term counts as convergence only after that
        // point.
        if (static_cast<double>(k) > d && (abs_f64(q) <= abs_f64(S) * eps || q.is_zero())) {
            done = true;
            break;
        }
    }
    if (!done) return pympf::fail(NumError::unsupported("mpmath.e1 series did not converge"));
    Mpf lnx = at(w);
    mpfr_log(lnx.raw(), x.raw(), MPFR_RNDN);
    Mpf r = at(w);
    mpfr_neg(r.raw(), gamma.raw(), MPFR_RNDN);
    mpfr_sub(r.raw(), r.raw(), lnx.raw(), MPFR_RNDN);
    mpfr_sub(r.raw(), r.raw(), S.raw(), MPFR_RNDN);
    return r;
}

// Evaluates e^-x / (x+1 - 1/(x+3 - 4/(x+5 - ...))) from the front by Lentz's method: C and D are
// the running ratios, and H is multiplied by their product until that product is 1 within eps.
NumResult<Mpf> e1_continued_fraction(const Mpf& x, std::uint64_t p) {
    std::uint64_t c = p + 32;
    pympf::MpConstants& mc = pympf::mp_constants();
    double eps = std::ldexp(1.0, -static_cast<int>(c));
    Mpf b = at(c), C = at(c), D = at(c), H = at(c), a = at(c), t = at(c), delta = at(c);
    mpfr_add_ui(b.raw(), x.raw(), 1, MPFR_RNDN);
    // A huge start value stands in for infinity, so that a/C practically vanishes in the first
    // step.
    mpfr_set_d(C.raw(), 1e300, MPFR_RNDN);
    mpfr_ui_div(D.raw(), 1, b.raw(), MPFR_RNDN);
    mpfr_set(H.raw(), D.raw(), MPFR_RNDN);
    bool done = false;
    for (long i = 1; i <= 99999; ++i) {
        mpfr_set_si(a.raw(), -i * i, MPFR_RNDN);
        mpfr_add_ui(b.raw(), b.raw(), 2, MPFR_RNDN);
        mpfr_mul(t.raw(), a.raw(), D.raw(), MPFR_RNDN);
        mpfr_add(t.raw(), t.raw(), b.raw(), MPFR_RNDN);
        mpfr_ui_div(D.raw(), 1, t.raw(), MPFR_RNDN);
        mpfr_div(t.raw(), a.raw(), C.raw(), MPFR_RNDN);
        mpfr_add(C.raw(), b.raw(), t.raw(), MPFR_RNDN);
        mpfr_mul(delta.raw(), C.raw(), D.raw(), MPFR_RNDN);
        mpfr_mul(H.raw(), H.raw(), delta.raw(), MPFR_RNDN);
        mpfr_sub_ui(t.raw(), delta.raw(), 1, MPFR_RNDN);
        if (abs_f64(t) < eps) {
            done = true;
            break;
        }
    }
    if (!done)
        return pympf::fail(NumError::unsupported("mpmath.e1 continued fraction did not converge"));
    Mpf negx = at(x.prec());
    mpfr_neg(negx.raw(), x.raw(), MPFR_RNDN);
    Mpf e = pympf::exp_fixed_point(negx, c, mc);
    Mpf r = at(c);
    mpfr_mul(r.raw(), H.raw(), e.raw(), MPFR_RNDN);
    return r;
}

}  // namespace

// Works with at least 64 bits. For P up to 53 the 64-bit result is returned as it is, otherwise it
// is rounded to P. The limits at 0 (infinity) and plus infinity (zero) are answered before the
// sign test, so -0 counts as zero and not as a negative argument.
NumResult<Mpf> e1_mp(const Mpf& x, std::uint64_t P) {
    std::uint64_t p = P < 64 ? 64 : P;
    std::uint64_t out = P <= 53 ? p : P;
    if (x.is_nan()) return Mpf(out);
    if (x.is_zero()) {
        Mpf r(out);
        mpfr_set_inf(r.raw(), 1);
        return r;
    }
    if (x.is_inf() && !x.negative()) return Mpf::zero(out);
    if (x.negative())
        return pympf::fail(NumError::unsupported("mpmath.e1 of a negative argument (complex)"));
    if (P > 300) return pympf::fail(NumError::unsupported("mpmath.e1 above 300 bits"));
    double d = pympf::mpf_to_f64(x);
    // The series loses more bits to cancellation as x grows, while the continued fraction
    // converges faster, so they change over at 20.
    NumResult<Mpf> e1 = d < 20 ? e1_series(x, d, p) : e1_continued_fraction(x, p);
    if (!e1.ok()) return e1;
    bool overflow = false;
    Mpf r = pympf::round_to_prec_checked(e1.value(), p, &overflow);
    if (overflow) return pympf::fail(NumError::overflow());
    if (P <= 53) return r;
    Mpf rp = pympf::round_to_prec_checked(r, P, &overflow);
    if (overflow) return pympf::fail(NumError::overflow());
    return rp;
}

// ---------------------------------------------------------------- gamma family

std::pair<double, double> incomplete_gamma_pq(double s, double x) {
    // Returns the lower and upper regularized parts, which add up to 1. At or below 0 everything
    // lies in the upper part.
    if (x <= 0) return {0.0, 1.0};
    if (x == HUGE_VAL) return {1.0, 0.0};
    auto lg = pymath::lgamma(s);
    double g = lg.ok() ? lg.value() : HUGE_VAL;
    // Formed from logarithms, because x^s and gamma(s) overflow separately long before their
    // quotient does.
    double f = std::exp(s * std::log(x) - x - g);
    // Below s + 1 each series term is smaller than the one before. For s = 1 and x = 0.5 the sum
    // is about 1.2974 and f about 0.3033, giving 0.3935 = 1 - e^-0.5. Above it, the continued
    // fraction yields the upper part directly.
    if (x < s + 1) {
        double a = s, t = 1 / s, sum = t;
        for (int n = 0; n < 100000; ++n) {
            a = a + 1;
            t = (x / a) * t;
            sum = sum + t;
            if (std::fabs(sum) * 1e-17 > std::fabs(t)) break;
        }
        return {f * sum, 1 - f * sum};
    }
    double b = x + 1 - s;
    double c = 9.999999999999999e299;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i <= 99999; ++i) {
        double a = -i * (i - s);
        b = b + 2;
        double t = a * d + b;
        // A denominator near zero is replaced by a tiny value, here and for c below, so that one
        // bad step does not stop the recurrence with an infinity.
        d = std::fabs(t) < 1e-300 ? 9.999999999999999e299 : 1 / t;
        c = b + a / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        double delta = c * d;
        h = h * delta;
        if (std::fabs(delta - 1) < 1e-17) break;
    }
    return {1 - f * h, f * h};
}

NumResult<double> gammainc(bool regularized, double s, double x) {
    // Written as a negation so that a NaN order is refused too.
    if (!(s > 0)) return pympf::fail(NumError::unsupported("mpmath.gammainc of an order <= 0"));
    // Below zero the integral is complex for most orders; it is refused rather
    // than read as a lower limit of 0.
    if (x < 0)
        return pympf::fail(NumError::unsupported("mpmath.gammainc of a negative lower limit"));
    auto [P, Q] = incomplete_gamma_pq(s, x);
    // The upper part Q is used directly when it is the smaller one; 1 - P would lose its leading
    // digits there.
    double R = P < 0.5 ? 1 - P : Q;
    if (regularized) return R;
    auto g = pymath::gamma(s);
    if (!g.ok()) return pympf::fail(NumError::overflow());
    return R * g.value();
}

// ---------------------------------------------------------------- zeta

NumResult<double> zeta(double s) {
    if (s == 1) return pympf::fail(NumError::value("zeta(1) is a pole"));
    if (s < 1) return pympf::fail(NumError::unsupported("mpmath.zeta for s <= 1"));
    if (s > 60) return (std::pow(2.0, -s) + 1) + std::pow(3.0, -s);
    static constexpr double kC[10] = {
        0.08333333333333333,    -0.001388888888888889,   3.3068783068783064e-05,
        -8.267195767195768e-07, 2.08767569878681e-08,    -5.284190138687493e-10,
        1.338253653068468e-11,  -3.3896802963225827e-13, 8.586062056277845e-15,
        -2.174868698558062e-16,
    };
    double S = 0;
    // Runs from the smallest term to the largest to keep the rounding error low.
    for (int n = 11; n >= 1; --n) S += std::pow(static_cast<double>(n), -s);
    double I = std::pow(12.0, 1 - s) / (s - 1);
    double H = std::pow(12.0, -s) * 0.5;
    double result = (H + I) + S;
    double P = s;
    double pw = std::pow(12.0, -1 - s);
    for (int k = 1; k <= 10; ++k) {
        if (k > 1) {
            // P is the product s(s+1)...(s+2k-2): for k = 2 it gains the factors s+1 and s+2. The
            // power of 12 falls by two per step, hence the 144.
            P = ((s + 2 * k - 3) * (s + 2 * k - 2)) * P;
            pw = pw / 144;
        }
        result = result + kC[k - 1] * P * pw;
    }
    return result;
}

// ---------------------------------------------------------------- orthogonal polynomials

double orthogonal_poly(bool legendre, std::uint64_t n, const sym::Rational& x) {
    // The only rounding of the whole computation. A value beyond the double range is reported as
    // NaN, not as infinity.
    auto to_double = [](const sym::Rational& q) {
        Mpf r(53);
        mpfr_set_q(r.raw(), q.get_mpq_t(), MPFR_RNDN);
        double d = mpfr_get_d(r.raw(), MPFR_RNDN);
        return std::isinf(d) ? kNaN : d;
    };
    if (n == 0) return 1.0;
    if (n == 1) return to_double(x);
    sym::Rational p0 = 1, p1 = x;
    // p0 and p1 hold degrees k-1 and k. At x = 1/2 the Legendre step gives (3/4 - 1)/2 = -1/8 for
    // degree 2, the other one 1/2 - 1 = -1/2. Exact fractions matter because the subtraction
    // cancels heavily at high degrees.
    for (std::uint64_t k = 1; k < n; ++k) {
        sym::Rational next;
        if (legendre) {
            sym::Rational kk(static_cast<long>(k));
            next = ((2 * kk + 1) * x * p1 - kk * p0) / (kk + 1);
        } else {
            next = 2 * x * p1 - p0;
        }
        next.canonicalize();
        p0 = std::move(p1);
        p1 = std::move(next);
    }
    return to_double(p1);
}

// ---------------------------------------------------------------- findroot

namespace {

// The sign bit as +1/-1; NaN for NaN (it equals nothing).
double sign_of(double y) { return std::isnan(y) ? kNaN : (std::signbit(y) ? -1.0 : 1.0); }

}  // namespace

// Bisection on a bracket given in either order. Zeros at the ends are returned before the signs
// are compared, since 0.0 would count as positive there.
NumResult<double> findroot_bracket(const RealFn& f, double a, double b) {
    VN_TRY(double fa, f(a));
    VN_TRY(double fb, f(b));
    if (fa == 0) return a;
    if (fb == 0) return b;
    if (sign_of(fa) == sign_of(fb)) {
        return pympf::fail(NumError::unsupported("mpmath.findroot: no sign change in the bracket"));
    }
    // A sign change may be a pole (1/x on [-1, 2]); the point found is only a
    // root when |f| there is small next to the values at the ends.
    const double fa0 = std::fabs(fa), fb0 = std::fabs(fb);
    // Compares with the values at the original ends, not the shrunken ones. For 1/x on [-1, 2]
    // these are 1 and 0.5, while |f| near 0 is enormous, so the point is refused. A NaN value
    // fails both comparisons as well.
    auto checked = [&](double x, double fx) -> NumResult<double> {
        double v = std::fabs(fx);
        if (v <= std::min(fa0, fb0) || v <= 1e-8 * std::max(fa0, fb0)) return x;
        return pympf::fail(
            NumError::unsupported("mpmath.findroot: the sign change in the bracket is not a root"));
    };
    for (int i = 0; i < 200; ++i) {
        double mid = (b + a) * 0.5;
        // The midpoint is no longer strictly inside once a and b are neighbouring doubles, so the
        // bracket cannot shrink further. A value already known at that end is reused instead of
        // calling f again.
        if (!(mid > std::min(a, b) && mid < std::max(a, b))) {
            if (mid == a) return checked(mid, fa);
            if (mid == b) return checked(mid, fb);
            VN_TRY(double fm, f(mid));
            return checked(mid, fm);
        }
        VN_TRY(double fm, f(mid));
        if (fm == 0) return mid;
        // Replaces the end whose sign matches, so a and b keep opposite signs and the crossing
        // stays between them.
        if (sign_of(fm) == sign_of(fa)) {
            a = mid;
            fa = fm;
        } else {
            b = mid;
            fb = fm;
        }
    }
    // Reached when 200 halvings did not bring the ends together; the last midpoint must pass the
    // same check.
    double mid = (b + a) * 0.5;
    VN_TRY(double fm, f(mid));
    return checked(mid, fm);
}

}  // namespace pymp
