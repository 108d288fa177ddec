// Tests of the numeric library core: E1 and the incomplete gamma function
// (against MPFR), zeta, orthogonal polynomials, the bracketed root,
// quadrature, the multiprecision sum and polynomial roots in both precisions.
#include "numeric/pymp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mp_test_util.h"

namespace {
namespace VN_FILE_ID {

using pymp::Cplx;
using pympf::Mpf;
using Kind = pympf::NumError::Kind;
// Stands in for an undefined input in the error, zeta and ordering cases below. NaN compares
// unequal even to itself, so results that should be NaN are checked with isnan instead of
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using mptest::ulps;

// ---------------------------------------------------------------- E1

// E1(x) = -Ei(-x), which MPFR gives for negative arguments.
Mpf e1_reference(double x, std::uint64_t prec) {
    // The callers ask for at least 100 bits, so the double -x fits exactly, and the final negation
    // is exact too. The one rounding in the reference is that of mpfr_eint.
    Mpf r(prec), m(prec);
    mpfr_set_d(m.raw(), -x, MPFR_RNDN);
    mpfr_eint(r.raw(), m.raw(), MPFR_RNDN);
    mpfr_neg(r.raw(), r.raw(), MPFR_RNDN);
    return r;
}

// The two precision classes are held to different standards: at 53 bits the result must equal the
// reference once both are doubles, while at 100 and 300 bits it may differ by one unit in the last
// place.
TEST(E1, AgreesWithMpfr) {
    const double xs[] = {1e-5, 0.5, 1, 2.5, 10, 19.9, 20, 35.5, 100, 700};
    for (std::uint64_t P : {53, 100, 300}) {
        for (double x : xs) {
            SCOPED_TRACE("E1(" + std::to_string(x) + ") at " + std::to_string(P));
            auto r = pymp::e1_mp(Mpf::from_double(x), P);
            ASSERT_TRUE(r.ok());
            // The reference is taken at 200 bits and rounded to a double at the end, so equality
            // here demands the correctly rounded double and not merely a close one.
            if (P == 53) {
                EXPECT_EQ(pympf::mpf_to_f64(r.value()), pympf::mpf_to_f64(e1_reference(x, 200)));
            } else {
                EXPECT_EQ(r.value().prec(), P);
                EXPECT_LE(ulps(r.value(), e1_reference(x, P), P), 1);
            }
        }
    }
}

TEST(E1, SpecialValuesAndErrors) {
    // These two are set to infinities below. A Mpf given just a precision, as in the first check,
    // serves as the NaN input.
    Mpf inf(64), ninf(64);
    mpfr_set_inf(inf.raw(), 1);
    mpfr_set_inf(ninf.raw(), -1);
    EXPECT_TRUE(pymp::e1_mp(Mpf(64), 53).value().is_nan());
    EXPECT_TRUE(pymp::e1_mp(Mpf::zero(), 53).value().is_inf());
    // Negative zero has to count as zero and give infinity. A check on the sign bit alone would
    // send it to the error for negative arguments.
    EXPECT_TRUE(pymp::e1_mp(Mpf::from_double(-0.0), 100).value().is_inf());
    EXPECT_TRUE(pymp::e1_mp(inf, 100).value().is_zero());
    // Special values come before the precision limit.
    EXPECT_TRUE(pymp::e1_mp(inf, 400).value().is_zero());
    struct Case {
        Mpf x;
        std::uint64_t P;
        const char* message;
    };
    // Minus infinity is refused like a finite negative argument, although plus infinity has a
    // value. 301 is the first precision past the limit; 300 itself is computed in AgreesWithMpfr.
    const Case cases[] = {
        {Mpf::from_i64(-1), 53, "mpmath.e1 of a negative argument (complex)"},
        {ninf, 100, "mpmath.e1 of a negative argument (complex)"},
        {Mpf::from_i64(1), 301, "mpmath.e1 above 300 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = pymp::e1_mp(c.x, c.P);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), Kind::Unsupported);
        EXPECT_EQ(r.error().message(), c.message);
    }
}

// ---------------------------------------------------------------- incomplete gamma

double gamma_inc_reference(double s, double x) {
    // mpfr_gamma_inc is the upper function, the integral from x to infinity. Working at 300 bits
    // and converting once at the end keeps the reference error down to the final rounding to a
    // double.
    Mpf r(300), a(300), z(300);
    mpfr_set_d(a.raw(), s, MPFR_RNDN);
    mpfr_set_d(z.raw(), x, MPFR_RNDN);
    mpfr_gamma_inc(r.raw(), a.raw(), z.raw(), MPFR_RNDN);
    return mpfr_get_d(r.raw(), MPFR_RNDN);
}

TEST(GammaInc, AgreesWithMpfr) {
    struct Case {
        double s, x;
    };
    // The pairs lie on both sides of x = s, for example (50, 45) and (10, 12), because the usual
    // series and continued fraction each converge well on one side.
    const Case cases[] = {{2, 0.5}, {1, 1},     {1, 3},      {0.5, 2}, {3.5, 1},
                          {10, 12}, {7.25, 30}, {0.1, 0.01}, {50, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.s) + ", " + std::to_string(c.x));
        double want = gamma_inc_reference(c.s, c.x);
        auto r = pymp::gammainc(false, c.s, c.x);
        ASSERT_TRUE(r.ok());
        // The tolerance is relative because the results differ hugely in size: the pair (1, 3)
        // gives about 0.05, while (50, 45) is of the order of 1e62.
        EXPECT_NEAR(r.value(), want, 1e-13 * std::fabs(want));
        auto reg = pymp::gammainc(true, c.s, c.x);
        EXPECT_NEAR(reg.value(), want / std::tgamma(c.s),
                    1e-13 * std::fabs(want / std::tgamma(c.s)));
    }
    // With a lower limit of 0 the integral is the whole gamma function, and Gamma(2) = 1, so the
    // plain and the regularized form agree at exactly 1.
    EXPECT_EQ(pymp::gammainc(false, 2, 0).value(), 1.0);
    EXPECT_EQ(pymp::gammainc(true, 2, 0).value(), 1.0);
    // For order 1 the function reduces to exp(-x). The absolute tolerances follow the size of the
    // result, 0.37 and then 0.05, and allow about three units in the last place in both checks.
    EXPECT_NEAR(pymp::gammainc(false, 1, 1).value(), std::exp(-1.0), 2e-16);
    EXPECT_NEAR(pymp::gammainc(false, 1, 3).value(), std::exp(-3.0), 2e-17);
}

TEST(GammaInc, Errors) {
    struct Case {
        double s, x;
        bool regularized;
        Kind kind;
        const char* message;
    };
    // A NaN order must be reported like an order <= 0, which a bare s <= 0 comparison would miss,
    // since it is false for NaN. In the last row Gamma(200) is about 4e372, beyond the largest
    // double of about 1.8e308, so the plain form overflows.
    const Case cases[] = {
        {0, 1, false, Kind::Unsupported, "mpmath.gammainc of an order <= 0"},
        {-1, 1, false, Kind::Unsupported, "mpmath.gammainc of an order <= 0"},
        {kNaN, 1, true, Kind::Unsupported, "mpmath.gammainc of an order <= 0"},
        {2, -1, false, Kind::Unsupported, "mpmath.gammainc of a negative lower limit"},
        {200, 1, false, Kind::Overflow, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = pymp::gammainc(c.regularized, c.s, c.x);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.message);
    }
    // The same arguments succeed when regularized: the part of the integral below 1 is negligible,
    // so the ratio rounds to 1. The result must therefore not be formed by dividing by an
    // overflowed Gamma(200).
    EXPECT_EQ(pymp::gammainc(true, 200, 1).value(), 1.0);
}

// ---------------------------------------------------------------- zeta, polynomials

TEST(Zeta, AgreesWithMpfr) {
    for (double s : {1.5, 2.0, 3.0, 4.5, 10.0, 30.0, 59.5}) {
        SCOPED_TRACE(s);
        Mpf r(200), x(200);
        mpfr_set_d(x.raw(), s, MPFR_RNDN);
        mpfr_zeta(r.raw(), x.raw(), MPFR_RNDN);
        double want = mpfr_get_d(r.raw(), MPFR_RNDN);
        // The bound allows one unit in the last place near 1 and two at zeta(1.5), which is about
        // 2.61.
        EXPECT_NEAR(pymp::zeta(s).value(), want, 4e-16 * want);
    }
    // 2^-61 is far below half the spacing of doubles at 1, so the expected sum on the right is
    // itself exactly 1.0.
    EXPECT_EQ(pymp::zeta(61).value(), 1 + std::pow(2.0, -61) + std::pow(3.0, -61));
    // The pole has its own error kind, so s = 1 must be told apart before the general refusal,
    // whose message also covers s <= 1.
    auto pole = pymp::zeta(1);
    EXPECT_EQ(pole.error().kind(), Kind::Value);
    EXPECT_EQ(pole.error().message(), "zeta(1) is a pole");
    auto below = pymp::zeta(0.5);
    EXPECT_EQ(below.error().kind(), Kind::Unsupported);
    EXPECT_EQ(below.error().message(), "mpmath.zeta for s <= 1");
    // NaN is passed through as a value and must not fall into either error branch.
    EXPECT_TRUE(std::isnan(pymp::zeta(kNaN).value()));
}

TEST(OrthogonalPoly, ExactValues) {
    struct Case {
        bool legendre;
        std::uint64_t n;
        sym::Rational x;
        double want;
    };
    // With the flag false the values are Chebyshev polynomials of the first kind: T_2(1/2) = 2/4 -
    // 1 = -0.5 and T_3(2) = 32 - 6 = 26. T_5000(1/2) is cos(5000 pi/3); 5000 leaves 2 modulo 6, so
    // it equals cos(2 pi/3) = -0.5. With the flag true, P_2(1/2) = (3/4 - 1)/2 = -0.125.
    const Case cases[] = {
        {false, 0, sym::Rational(7, 3), 1.0},    {true, 1, sym::Rational(1, 3), 1.0 / 3},
        {false, 2, sym::Rational(1, 2), -0.5},   {true, 2, sym::Rational(1, 2), -0.125},
        {true, 3, sym::Rational(1, 2), -0.4375}, {false, 5000, sym::Rational(1, 2), -0.5},
        {false, 3, sym::Rational(2), 26},        {true, 4, sym::Rational(-1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n));
        // Exact equality is fair because the argument is rational; a floating recurrence of 5000
        // steps could drift away from -0.5.
        EXPECT_EQ(pymp::orthogonal_poly(c.legendre, c.n, c.x), c.want);
    }
    // Beyond the double range there is no double: NaN.
    EXPECT_TRUE(std::isnan(pymp::orthogonal_poly(false, 2000, sym::Rational(1000))));
}

// ---------------------------------------------------------------- findroot

TEST(FindRoot, Bisection) {
    // The midpoint of [0, 2] is the root itself, so the result can be compared exactly.
    auto f = [](double x) -> pympf::NumResult<double> { return x - 1; };
    EXPECT_EQ(pymp::findroot_bracket(f, 0, 2).value(), 1.0);
    auto g = [](double x) -> pympf::NumResult<double> { return x * x - 2; };
    // The tolerance is just over 2^-52, the spacing of doubles between 1 and 2, so the answer may
    // be at most one double away. The next check swaps the ends: the bracket need not be in
    // ascending order.
    EXPECT_NEAR(pymp::findroot_bracket(g, 0, 2).value(), std::sqrt(2.0), 2.3e-16);
    EXPECT_NEAR(pymp::findroot_bracket(g, 2, 0).value(), std::sqrt(2.0), 2.3e-16);
    // An end where f is zero is returned before any bisection.
    auto h = [](double x) -> pympf::NumResult<double> { return x - 3; };
    // h(10) = 7 and h(3) = 0, so there is no strict sign change. Testing the signs before testing
    // the ends for zero would reject this bracket.
    EXPECT_EQ(pymp::findroot_bracket(h, 3, 10).value(), 3.0);
    // f is 1 and 2 at the ends, both positive, so the bracket is refused even though f has a root
    // at 1 outside it.
    auto none = pymp::findroot_bracket(f, 2, 3);
    EXPECT_EQ(none.error().kind(), Kind::Unsupported);
    EXPECT_EQ(none.error().message(), "mpmath.findroot: no sign change in the bracket");
}

TEST(FindRoot, APoleIsNotARoot) {
    // The values at the ends are about -0.77 and 0.59, a valid sign change, but it comes from the
    // pole at 0.3. Halving the bracket closes in on a point where the function grows without
    // bound, so narrowing alone cannot prove a root.
    auto inv = [](double x) -> pympf::NumResult<double> { return 1 / (x - 0.3); };
    auto r = pymp::findroot_bracket(inv, -1, 2);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), Kind::Unsupported);
    EXPECT_EQ(r.error().message(), "mpmath.findroot: the sign change in the bracket is not a root");
    // tan changes sign on [1, 2] through its pole at pi/2 and on [3, 3.5] through its true zero at
    // pi. The first must fail and the second succeed.
    auto tan = [](double x) -> pympf::NumResult<double> { return std::tan(x); };
    EXPECT_FALSE(pymp::findroot_bracket(tan, 1, 2).ok());
    EXPECT_NEAR(pymp::findroot_bracket(tan, 3, 3.5).value(), M_PI, 1e-15);
    // An error of f is returned as it is.
    auto bad = [](double x) -> pympf::NumResult<double> {
        // The root 0.5 lies in the bracket [0, 1], but evaluating the end x = 1 already fails, and
        // that error takes precedence.
        if (x > 0.9) return pympf::fail(pympf::NumError::value("boom"));
        return x - 0.5;
    };
    EXPECT_EQ(pymp::findroot_bracket(bad, 0, 1).error().message(), "boom");
}

// ---------------------------------------------------------------- quadrature

pymp::ComplexFn real_fn(double (*f)(double)) {
    // The closure copies the function pointer, so it holds no reference to the caller's data.
    // Lambdas without captures convert to this pointer type; integrands that capture or can fail
    // are written directly as a ComplexFn.
    return [f](double x) -> pympf::NumResult<Cplx> { return Cplx(f(x), 0); };
}

TEST(Quad, AgreesWithReferences) {
    struct Case {
        const char* name;
        double (*f)(double);
        double a, b, want;
    };
    // The square root has an infinite slope at 0, which strains rules that expect smooth
    // integrands. The reversed row checks that swapping the limits flips the sign.
    const Case cases[] = {
        {"x^2", [](double x) { return x * x; }, 0, 1, 1.0 / 3},
        {"exp", [](double x) { return std::exp(x); }, 0, 1, M_E - 1},
        {"sin", [](double x) { return std::sin(x); }, 0, M_PI, 2},
        {"sqrt", [](double x) { return std::sqrt(x); }, 0, 1, 2.0 / 3},
        {"1/(1+x^2)", [](double x) { return 1 / (1 + x * x); }, -1, 1, M_PI / 2},
        {"x^2 reversed", [](double x) { return x * x; }, 1, 0, -1.0 / 3},
    };
    // The integrands and results stay doubles at every p, so the tolerance does not tighten with
    // it. Here p changes the working setting and the default degree.
    for (std::uint64_t p : {53, 100, 300}) {
        for (const auto& c : cases) {
            for (bool gk : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(p) +
                             (gk ? " GK" : " TS"));
                auto r = pymp::quad_points(real_fn(c.f), {c.a, c.b}, gk, p,
                                           pymp::quad_default_degree(p));
                ASSERT_TRUE(r.ok());
                EXPECT_NEAR(r.value().value.real(), c.want, 4e-15 * std::fabs(c.want));
                EXPECT_EQ(r.value().value.imag(), 0);
                // This only bounds the reported estimate from above; the true accuracy is checked
                // against the reference value.
                EXPECT_LT(r.value().error, 1e-10);
            }
        }
    }
}

TEST(Quad, InfiniteEndsUseGaussKronrod) {
    // All three calls pass false for the Gauss-Kronrod flag, yet an infinite end is expected to
    // select that rule. Together they cover an infinite upper end, both ends and a lower end.
    auto r = pymp::quad_points(real_fn([](double x) { return std::exp(-x); }), {0, HUGE_VAL}, false,
                               53, 6);
    EXPECT_NEAR(r.value().value.real(), 1.0, 1e-15);
    auto g = pymp::quad_points(real_fn([](double x) { return std::exp(-x * x); }),
                               {-HUGE_VAL, HUGE_VAL}, false, 53, 6);
    EXPECT_NEAR(g.value().value.real(), std::sqrt(M_PI), 4e-15);
    auto lo = pymp::quad_points(real_fn([](double x) { return std::exp(x); }), {-HUGE_VAL, 0},
                                false, 53, 6);
    EXPECT_NEAR(lo.value().value.real(), 1.0, 1e-15);
}

TEST(Quad, PointsDegreesAndEnds) {
    auto sq = real_fn([](double x) { return x * x; });
    EXPECT_EQ(pymp::quad_points(sq, {1, 1}, false, 53, 6).value().value, Cplx(0, 0));
    // The points form a chain of intervals whose integrals are added: 1/3 over [0, 1] plus 7/3
    // over [1, 2] gives 8/3.
    auto three = pymp::quad_points(sq, {0, 1, 2}, false, 53, 6);
    EXPECT_NEAR(three.value().value.real(), 8.0 / 3, 1e-15);
    auto one = pymp::quad_points(sq, {0}, false, 53, 6);
    EXPECT_EQ(one.error().kind(), Kind::Type);
    EXPECT_EQ(one.error().message(), "quad needs at least two points");
    // One level reports error 0.
    auto l1 = pymp::quad_tanh_sinh(sq, 0, 1, 53, 1);
    EXPECT_EQ(l1.value().error, 0);
    EXPECT_NEAR(l1.value().value.real(), 1.0 / 3, 1e-3);
    EXPECT_EQ(pymp::quad_default_degree(53), 6u);
    EXPECT_EQ(pymp::quad_default_degree(70), 7u);
    EXPECT_EQ(pymp::quad_default_degree(120), 8u);
    // log(1 - x) fails at x = 1; nodes rounded onto the end count as 0.
    pymp::ComplexFn lg = [](double x) -> pympf::NumResult<Cplx> {
        // The integral over [0, 1] is -1. Tanh-sinh nodes crowd so closely to the ends that some
        // round to exactly 1, where this function fails.
        if (x >= 1) return pympf::fail(pympf::NumError::value("math domain error"));
        return Cplx(std::log(1 - x), 0);
    };
    auto r = pymp::quad_points(lg, {0, 1}, false, 53, 6);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.value().value.real(), -1.0, 1e-14);
    // The same failure inside the interval is returned.
    auto inside = pymp::quad_points(lg, {0, 2}, false, 53, 6);
    // Over [0, 2] the failing points from 1 onward include interior nodes, so dropping them would
    // silently give a wrong integral.
    EXPECT_EQ(inside.error().message(), "math domain error");
}

TEST(Quad, ComplexIntegrand) {
    pymp::ComplexFn f = [](double x) -> pympf::NumResult<Cplx> {
        return Cplx(std::cos(x), std::sin(x));
    };
    // The integrand is exp(ix), whose integral up to pi/2 is 1 + i, so both components are checked
    // against nonzero values.
    auto r = pymp::quad_points(f, {0, M_PI / 2}, false, 53, 6);
    EXPECT_NEAR(r.value().value.real(), 1.0, 1e-15);
    EXPECT_NEAR(r.value().value.imag(), 1.0, 1e-15);
}

TEST(FsumMp, SumsAtGuardPrecision) {
    // The double 0.1 is slightly above one tenth, so ten copies add up to slightly more than 1.
    // Adding them in plain doubles gives 0.9999999999999999 instead, which the last check would
    // catch.
    std::vector<Mpf> items(10, Mpf::from_double(0.1));
    Mpf s = pymp::fsum_mp_core(items, 200);
    // Ten times a 53-bit value fits easily in 200 bits, so the reference is exact and bitwise
    // equality can be required.
    Mpf want = Mpf::from_double(0.1, 200);
    mpfr_mul_ui(want.raw(), want.raw(), 10, MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(s.raw(), want.raw()));
    EXPECT_GT(mpfr_cmp_ui(s.raw(), 1), 0);
}

// ---------------------------------------------------------------- polyroots in doubles

std::vector<Cplx> reals(std::initializer_list<double> xs) {
    std::vector<Cplx> v;
    for (double x : xs) v.emplace_back(x, 0);
    return v;
}

TEST(PolyrootsF64, Cases) {
    struct Case {
        std::vector<Cplx> coeffs;
        std::vector<Cplx> want;
        bool trivial;
    };
    // Coefficients run from the highest power down: {1, -6, 11, -6} is x^3 - 6x^2 + 11x - 6 with
    // roots 1, 2 and 3. An empty list or a lone constant, even 0, succeeds as trivial with no
    // roots. The wanted roots are in sorted order because they are compared by index.
    const Case cases[] = {
        {reals({1, 0, -1}), reals({-1, 1}), false},
        {reals({1, -6, 11, -6}), reals({1, 2, 3}), false},
        {reals({2, -4}), reals({2}), false},
        {reals({1, 0}), reals({0}), false},
        {reals({}), {}, true},
        {reals({0}), {}, true},
        {reals({5}), {}, true},
        {{Cplx(1, 0), Cplx(0, -1)}, {Cplx(0, 1)}, false},
        {reals({1, 0, 1}), {Cplx(0, -1), Cplx(0, 1)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coeffs.size());
        auto r = pymp::polyroots_f64_core(c.coeffs, 50);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().trivial, c.trivial);
        ASSERT_EQ(r.value().roots.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(r.value().roots[i].real(), c.want[i].real(), 1e-15);
            EXPECT_NEAR(r.value().roots[i].imag(), c.want[i].imag(), 1e-15);
        }
    }
    // The root 0 is cleared to exactly zero and the estimate has its floor.
    auto z = pymp::polyroots_f64_core(reals({1, 0}), 50);
    EXPECT_EQ(z.value().roots[0], Cplx(0, 0));
    // The floor is 2^-52, so even the exactly representable roots -1 and 1 do not report an error
    // of zero.
    auto e = pymp::polyroots_f64_core(reals({1, 0, -1}), 50);
    EXPECT_EQ(e.value().error, 2.220446049250313e-16);
}

TEST(PolyrootsF64, Errors) {
    struct Case {
        std::vector<Cplx> coeffs;
        std::int64_t maxsteps;
        Kind kind;
        const char* message;
    };
    // A zero leading coefficient is refused even when later ones are nonzero, as in {0, 1, 2}. In
    // the non-convergence row, dividing 1e300 by the leading 1e-320 overflows a double. 1000001 is
    // the first step count over the limit.
    const Case cases[] = {
        {reals({0, 1, 2}), 50, Kind::Value, "Input to polyroots must not be the zero polynomial"},
        {reals({0, 0}), 50, Kind::Value, "Input to polyroots must not be the zero polynomial"},
        {reals({1, kNaN}), 50, Kind::Value, "Input to polyroots must have finite coefficients"},
        {reals({1, 0, HUGE_VAL}), 50, Kind::Value,
         "Input to polyroots must have finite coefficients"},
        {reals({1e-320, 1e300, 1}), 50, Kind::Unsupported, "polyroots did not converge"},
        {reals({1, 2}), 1000001, Kind::Value,
         "polyroots: maxsteps 1000001 is too large (at most 1000000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = pymp::polyroots_f64_core(c.coeffs, c.maxsteps);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.message);
    }
    // Small or negative maxsteps still allow 200 sweeps.
    EXPECT_TRUE(pymp::polyroots_f64_core(reals({1, -6, 11, -6}), -7).ok());
}

TEST(PolyrootsF64, HigherDegrees) {
    // (x - 1)(x - 2)...(x - 10) and x^20 - 1.
    std::vector<double> p{1};
    // Multiplies p by (x - r): q[i] takes the product with x and q[i + 1] the product with -r. So
    // {1} becomes {1, -1} and then {1, -3, 2}. The coefficients are integers far below 2^53, hence
    // exact in doubles.
    for (int r = 1; r <= 10; ++r) {
        std::vector<double> q(p.size() + 1, 0);
        for (std::size_t i = 0; i < p.size(); ++i) {
            q[i] += p[i];
            q[i + 1] -= r * p[i];
        }
        p = q;
    }
    std::vector<Cplx> c;
    for (double v : p) c.emplace_back(v, 0);
    auto r = pymp::polyroots_f64_core(c, 50);
    ASSERT_TRUE(r.ok());
    // The roots of this polynomial react strongly to rounding in the coefficients, so the
    // tolerance is far looser than for the cubic above.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(r.value().roots[i].real(), i + 1, 1e-8);
    std::vector<Cplx> u(21, Cplx(0, 0));
    u[0] = 1;
    u[20] = -1;
    auto ur = pymp::polyroots_f64_core(u, 50);
    ASSERT_TRUE(ur.ok());
    ASSERT_EQ(ur.value().roots.size(), 20u);
    for (const auto& z : ur.value().roots) EXPECT_NEAR(std::abs(z), 1.0, 1e-13);
    // The roots are ordered by the size of the imaginary part first. Of the twenty, -1 and 1 are
    // the real ones, so they come ahead of the complex pairs, the smaller first.
    EXPECT_EQ(ur.value().roots[0], Cplx(-1, 0));
    EXPECT_EQ(ur.value().roots[1], Cplx(1, 0));
}

TEST(PolyrootsF64, SortOrder) {
    // |im| in the total order (NaN last), then re with -0.0 before +0.0; stable.
    std::vector<Cplx> v{Cplx(1, kNaN),     Cplx(0.0, -2), Cplx(-0.0, 2),
                        Cplx(5, HUGE_VAL), Cplx(3, -0.0), Cplx(-1, 0.0)};
    // The elements at -1 and 3 have imaginary parts of either zero sign and must tie, leaving the
    // real part to decide. The two with |im| = 2 are then separated purely by the sign of their
    // zero real parts.
    pymp::sort_polyroots_f64(v);
    EXPECT_EQ(v[0], Cplx(-1, 0));
    EXPECT_EQ(v[1], Cplx(3, 0));
    // The sign bit is read because -0.0 == 0.0, so an equality check could not tell these two
    // elements apart.
    EXPECT_TRUE(std::signbit(v[2].real()));
    EXPECT_EQ(v[2].imag(), 2);
    EXPECT_FALSE(std::signbit(v[3].real()));
    EXPECT_EQ(v[4].real(), 5);
    EXPECT_TRUE(std::isnan(v[5].imag()));
}

// ---------------------------------------------------------------- polyroots at extended precision

pympf::MpCoeff real_coeff(double v) { return {{Mpf::from_double(v), Mpf::zero()}, false}; }

TEST(PolyrootsMp, SquareRootOfTwo) {
    // The iteration gets ten bits more than the target precision P, so that its own rounding stays
    // below the two units allowed in the results.
    for (std::uint64_t P : {100, 300}) {
        SCOPED_TRACE(P);
        auto r =
            pympf::polyroots_iterate(P, {real_coeff(1), real_coeff(0), real_coeff(-2)}, P + 10, 50);
        ASSERT_TRUE(r.ok());
        const auto& roots = r.value().roots;
        ASSERT_EQ(roots.size(), 2u);
        Mpf want(P);
        mpfr_sqrt_ui(want.raw(), 2, MPFR_RNDN);
        EXPECT_FALSE(roots[1].complex);
        EXPECT_LE(ulps(roots[1].z.re, want, P), 2);
        // The negative root sorts first. Negation is exact, so the same reference serves for both
        // roots.
        mpfr_neg(want.raw(), want.raw(), MPFR_RNDN);
        EXPECT_LE(ulps(roots[0].z.re, want, P), 2);
        Mpf floor(P);
        // The floor is 2^(1-P), for example 2^-99 at 100 bits, matching the 2^-52 of the double
        // version. P is unsigned, so without the cast 1 - P would wrap around to a huge exponent.
        mpfr_set_ui_2exp(floor.raw(), 1, 1 - static_cast<long>(P), MPFR_RNDN);
        EXPECT_GE(mpfr_cmp(r.value().error.raw(), floor.raw()), 0);
    }
}

TEST(PolyrootsMp, ComplexRootsAndErrors) {
    auto r = pympf::polyroots_iterate(100, {real_coeff(1), real_coeff(0), real_coeff(1)}, 110, 50);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().roots.size(), 2u);
    EXPECT_TRUE(r.value().roots[0].complex);
    EXPECT_EQ(pympf::mpf_to_f64(r.value().roots[0].z.re), 0.0);
    EXPECT_EQ(pympf::mpf_to_f64(r.value().roots[0].z.im), -1.0);
    EXPECT_EQ(pympf::mpf_to_f64(r.value().roots[1].z.im), 1.0);

    // A zero leading coefficient is a division error here, whereas the double version reports it
    // as a bad value.
    auto zero_lead = pympf::polyroots_iterate(100, {real_coeff(0), real_coeff(1)}, 110, 50);
    EXPECT_EQ(zero_lead.error().kind(), Kind::ZeroDivision);
    // The step count is taken literally: zero steps means no convergence, without the minimum of
    // 200 sweeps that the double version grants.
    auto none =
        pympf::polyroots_iterate(100, {real_coeff(1), real_coeff(0), real_coeff(-2)}, 110, 0);
    EXPECT_EQ(none.error().kind(), Kind::Other);
    EXPECT_EQ(none.error().message(), "NoConvergence");
    auto nan = pympf::polyroots_iterate(100, {real_coeff(1), real_coeff(kNaN)}, 110, 50);
    EXPECT_EQ(nan.error().kind(), Kind::Value);
    EXPECT_EQ(nan.error().message(), "Input to polyroots must have finite coefficients");
    // A complex leading coefficient 2 + 0i divides by complex division.
    pympf::MpCoeff lead{{Mpf::from_i64(2), Mpf::zero()}, true};
    auto c = pympf::polyroots_iterate(100, {lead, real_coeff(-6)}, 110, 50);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(pympf::mpf_to_f64(c.value().roots[0].z.re), 3.0);
}

TEST(PolyrootsMp, WilkinsonTenAt300Bits) {
    // The same expansion as in the double case, but in big integers. The largest coefficient,
    // 12753576, needs 24 bits, so the 64-bit conversion below is exact and any error in the roots
    // comes from the iteration.
    std::vector<mpz_class> p{1};
    for (int r = 1; r <= 10; ++r) {
        std::vector<mpz_class> q(p.size() + 1, 0);
        for (std::size_t i = 0; i < p.size(); ++i) {
            q[i] += p[i];
            q[i + 1] -= r * p[i];
        }
        p = q;
    }
    std::vector<pympf::MpCoeff> c;
    for (const auto& v : p) c.push_back({{pympf::int_to_mpf(64, v), Mpf::zero()}, false});
    // Ill-conditioned: the corrections settle near 2^-300 only with extra bits.
    auto r = pympf::polyroots_iterate(300, c, 400, 500);
    ASSERT_TRUE(r.ok());
    for (int i = 0; i < 10; ++i) {
        const auto& z = r.value().roots[i];
        EXPECT_FALSE(z.complex);
        Mpf want = pympf::int_to_mpf(300, i + 1);
        EXPECT_LE(ulps(z.z.re, want, 300), 1e10);  // about 2^-260 relative
    }
}

TEST(PolyrootsMp, Ordering) {
    auto mk = [](double re, double im) {
        return pympf::MpCoeff{{Mpf::from_double(re), Mpf::from_double(im)}, true};
    };
    // 2 + i must precede 3 - i, which shows that the absolute imaginary part is compared; the
    // signed one would put 3 - i first. The NaN real part keeps its input place between -1 and 0
    // instead of moving to the end.
    std::vector<pympf::MpCoeff> v{mk(3, -1), mk(-1, 0), mk(2, 1), mk(kNaN, 0), mk(0, 0)};
    pympf::sort_polyroots(v);
    EXPECT_EQ(pympf::mpf_to_f64(v[0].z.re), -1.0);
    EXPECT_TRUE(v[1].z.re.is_nan());
    EXPECT_EQ(pympf::mpf_to_f64(v[2].z.re), 0.0);
    EXPECT_EQ(pympf::mpf_to_f64(v[3].z.re), 2.0);
    EXPECT_EQ(pympf::mpf_to_f64(v[4].z.re), 3.0);
    // The result depends on where the NaN stands. In first place it stays the maximum, because no
    // later value compares greater than it; in the middle it never replaces the 3, and 5 wins.
    std::vector<Mpf> m{Mpf(64), Mpf::from_i64(3), Mpf::from_i64(5)};
    EXPECT_TRUE(pympf::max_mpf(m).is_nan());
    std::vector<Mpf> m2{Mpf::from_i64(3), Mpf(64), Mpf::from_i64(5)};
    EXPECT_EQ(pympf::mpf_to_f64(pympf::max_mpf(m2)), 5.0);
}

}  // namespace VN_FILE_ID
}  // namespace
