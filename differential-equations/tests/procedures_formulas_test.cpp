// Equilibrium classes, growth laws and the function values handed to
// quadrature and bisection.
#include "support/procedures_formulas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "methods/py_methods.h"
#include "numeric/pymp.h"
#include "procedures_test_util.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using proctest::call1;
using proctest::F;
using proctest::I;
using proctest::item;
using proctest::rhs_constant;

// Each row gives trace, determinant and two matrix flags, and the answer is compared as the Python
// repr of a (type, stability) tuple, so a change of wording or quoting fails here too.
TEST(Equilibrium, Classify2x2) {
    struct Case {
        double tr, det;
        bool scalar, zero;
        const char* want;
    };
    // The type follows from the discriminant tr^2 - 4 det: (-3, 2) gives 9 - 8 = 1, a node, while
    // (2, 2) gives 4 - 8 = -4, a spiral. At (-2, 1) it is 0, and the scalar flag alone separates
    // the star from the degenerate node. The zero flag does the same for the two (0, 0) rows. The
    // last row has a determinant of 1e-300, which must still count as positive and not as a line
    // of equilibria.
    const Case cases[] = {
        {-3, 2, false, false, "('stable node', 'asymptotically stable')"},
        {3, 2, false, false, "('unstable node', 'unstable')"},
        {2, 2, false, false, "('unstable spiral', 'unstable')"},
        {-2, 2, false, false, "('stable spiral', 'asymptotically stable')"},
        {-2, 1, true, false, "('stable star (proper node)', 'asymptotically stable')"},
        {-2, 1, false, false, "('stable degenerate node', 'asymptotically stable')"},
        {2, 1, false, false, "('unstable degenerate node', 'unstable')"},
        {0, 1, false, false, "('center', 'stable (not asymptotically)')"},
        {-0.0, 1, false, false, "('center', 'stable (not asymptotically)')"},
        {5, -1, false, false, "('saddle', 'unstable')"},
        {0, 0, false, true,
         "('degenerate (every point an equilibrium)', 'stable (not asymptotically)')"},
        {0, 0, false, false, "('degenerate (shear)', 'unstable')"},
        {-1, 0, false, false, "('degenerate (line of equilibria)', 'stable (not asymptotically)')"},
        {1, 0, false, false, "('degenerate (line of equilibria)', 'unstable')"},
        {-1, 1e-300, false, false, "('stable node', 'asymptotically stable')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::classify_equilibrium_2x2(F(c.tr), F(c.det), py::new_bool(c.scalar),
                                                      py::new_bool(c.zero));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // A trace that is not a number has to come back as an error result, not as a classification.
    auto bad = procedures::classify_equilibrium_2x2(py::new_str("x"), F(1), py::new_bool(false),
                                                    py::new_bool(false));
    EXPECT_FALSE(bad.ok());
}

// A caller that judges the signs itself (against the noise of its values) gets the
// type of those signs, whatever trace and determinant the rounded values would give.
TEST(Equilibrium, ClassifyFromSigns) {
    // The first three arguments are the signs of trace, determinant and discriminant, followed by
    // the same two flags as above. Here the discriminant sign 0 selects the degenerate node. The
    // function returns a plain value, so there is no error state to check first.
    EXPECT_EQ(py::repr(procedures::classify_equilibrium_signs(-1, 1, 0, false, false)),
              "('stable degenerate node', 'asymptotically stable')");
    EXPECT_EQ(py::repr(procedures::classify_equilibrium_signs(0, 1, -1, false, false)),
              "('center', 'stable (not asymptotically)')");
    EXPECT_EQ(py::repr(procedures::classify_equilibrium_signs(1, 1, 1, false, false)),
              "('unstable node', 'unstable')");
    EXPECT_EQ(py::repr(procedures::classify_equilibrium_signs(0, 0, 0, false, true)),
              "('degenerate (every point an equilibrium)', 'stable (not asymptotically)')");
}

TEST(Equilibrium, MapStability) {
    struct Case {
        py::Value m;
        const char* want;
    };
    // The label depends on the size of the multiplier: below 1 is stable, exactly 1 is neutral
    // with either sign, above 1 is unstable. The 1.0000001 row keeps any tolerance around 1
    // narrower than 1e-7.
    const Case cases[] = {{F(-0.5), "stable"},
                          {I(1), "neutral"},
                          {I(-1), "neutral"},
                          {F(1.0000001), "unstable"},
                          {I(-2), "unstable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(py::repr(c.m));
        auto r = procedures::map_stability_label(c.m);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_str(), c.want);
    }
}

TEST(GrowthLaws, TwoPointRate) {
    // Arguments run t1, y1, t2, y2. The rate is ln(y2 / y1) / (t2 - t1), here ln(e) / 1 = 1, and
    // y0 is the curve's value at t = 0.
    auto r = procedures::two_point_growth_rate(I(0), I(1), I(1), F(std::exp(1.0)));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(py::repr(r.value()), "{'k': 1.0, 'y0': 1.0}");
    // Two negative values are valid because their ratio is positive: ln(-8 / -2) / 2 = ln(4) / 2 =
    // 0.693147..., and y0 keeps the sign.
    auto neg = procedures::two_point_growth_rate(I(0), I(-2), I(2), I(-8));
    ASSERT_TRUE(neg.ok());
    EXPECT_EQ(py::repr(neg.value()), "{'k': 0.69314718056, 'y0': -2.0}");
    // The zero second value must be rejected before the first one is used. If the text were used
    // in arithmetic first, a different error would be expected.
    auto zero = procedures::two_point_growth_rate(I(0), py::new_str("never read"), I(1), I(0));
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.error(), py::value_error("math domain error"));
    // Equal times leave t2 - t1 = 0 as the divisor. The values 1 and 2 are valid, so the failure
    // comes from the times alone.
    auto same_t = procedures::two_point_growth_rate(I(1), I(1), I(1), I(2));
    ASSERT_FALSE(same_t.ok());
    EXPECT_EQ(same_t.error().kind(), py::PyError::Kind::ZeroDivision);
}

TEST(GrowthLaws, Logistic) {
    struct Case {
        double P0, r, K, t, want;
    };
    // The expected values follow K / (1 + (K / P0 - 1) e^(-r t)). With P0 = 10 and K = 100 the
    // factor is 9, so t = ln 9 at r = 1 gives 100 / (1 + 1) = 50. Starting at P0 = K makes the
    // factor 0 and the population stays at 100.
    const Case cases[] = {{10, 0.5, 100, 0, 10.0},
                          {10, 0.5, 100, 10, 94.2825618574},
                          {10, 1, 100, std::log(9.0), 50.0},
                          {100, 0.5, 100, 7, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::logistic_solution(F(c.P0), F(c.r), F(c.K), F(c.t));
        ASSERT_TRUE(r.ok());
        // Exact equality works because results are rounded to 12 significant digits, which removes
        // last-bit differences.
        EXPECT_EQ(item(r.value(), "P"), c.want);
    }
    // e^1000 overflows a double but not the recomputation, whose value
    // 100 / (9 e^1000) is below the doubles: 0, as the answer itself is.
    auto decayed = procedures::logistic_solution(F(10), F(-1), F(100), F(1000));
    ASSERT_TRUE(decayed.ok());
    EXPECT_EQ(item(decayed.value(), "P"), 0.0);
    // K / P0 and t2 - t1 beyond the doubles do not fail the recomputations.
    auto huge_ratio = procedures::logistic_solution(F(1e-300), F(1), F(1e10), F(1000));
    ASSERT_TRUE(huge_ratio.ok());
    EXPECT_EQ(item(huge_ratio.value(), "P"), 1e10);
    // The time span is 2e308, and t = 0 lies halfway, so y0 is the geometric mean of 1 and 2.
    auto wide = procedures::two_point_growth_rate(F(-1e308), I(1), F(1e308), I(2));
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(item(wide.value(), "y0"), 1.41421356237);  // sqrt(2), shown to 12 digits
    // An initial population of 0 is reported as a division by zero, not as the constant solution
    // 0.
    auto zero = procedures::logistic_solution(F(0), F(1), F(100), F(1));
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.error().kind(), py::PyError::Kind::ZeroDivision);
}

TEST(Callbacks, Values) {
    py::Value identity = py::new_function([](py::Args a) -> py::Result<py::Value> { return a[0]; });
    py::Value one = rhs_constant(1);
    struct Case {
        const char* name;
        py::Value f;
        py::Value arg;
        double want;
    };
    // The convolution row shows that the first function gets the integration variable itself:
    // identity gives 0.25, where t - 0.25 would give 0.75. In the final size row the argument
    // equals the first parameter, which leaves 2 * 0.01 = 0.02. The Robin rows match x cos(x) +
    // sin(x), which is 1 at pi/2 and -pi at pi.
    const Case cases[] = {
        {"convolution", procedures::convolution_integrand(identity, one, I(1)), F(0.25), 0.25},
        {"velocity", procedures::velocity_integrand(identity), I(3), 3.0},
        {"final size", procedures::final_size_residual(F(0.99), I(2), F(0.01)), F(0.99), 0.02},
        {"robin at pi/2", procedures::robin_residual(I(1), I(1)), F(M_PI / 2), 1.0},
        {"robin at pi", procedures::robin_residual(I(1), I(1)), F(M_PI), -3.141592653589793},
        {"float of int", procedures::float_function(), I(3), 3.0},
        {"float of text", procedures::float_function(), py::new_str("2.5"), 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra second argument checks that each callable in the table reads only its first
        // one.
        py::Value args[2] = {c.arg, py::new_str("ignored")};
        auto r = py::call(c.f, args);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // The tolerance is needed because cos(pi/2) and sin(pi) are about 1e-16 in doubles, not 0.
        EXPECT_NEAR(py::to_float(r.value()).value(), c.want, 1e-15);
    }
    auto no_arg = py::call(procedures::float_function(), {});
    ASSERT_FALSE(no_arg.ok());
    EXPECT_EQ(no_arg.error(), py::PyError::type("float() takes one argument"));
    auto bad_text = call1(procedures::float_function(), py::new_str("abc"));
    ASSERT_FALSE(bad_text.ok());
    EXPECT_EQ(bad_text.error(), py::value_error("could not convert string to float: 'abc'"));
    // Wrapping a non-function succeeds; the type error appears only when the integrand is called.
    auto not_callable = call1(procedures::velocity_integrand(I(3)), F(1));
    ASSERT_FALSE(not_callable.ok());
    EXPECT_EQ(not_callable.error(), py::PyError::type("object is not callable"));
}

TEST(Callbacks, ConvolutionUnderQuadrature) {
    py::Value one = rhs_constant(1);
    // With both functions equal to 1 the integral from 0 to t is t itself, so t = 2 gives 2.
    py::Value f = procedures::convolution_integrand(one, one, I(2));
    auto r = pymp::quad(f, py::new_list({I(0), I(1), I(2)}), {});
    ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
    EXPECT_NEAR(py::to_float(r.value()).value(), 2.0, 1e-14);
}

// The relaxation base + (start - base) e^x keeps its digits for short times and its range
// for large exponents (40-digit mpmath references).
TEST(Relaxation, ShortTimesAndLargeExponents) {
    struct Case {
        const char* name;
        double base, start, x, want;
    };
    // In the short time row, forming 1 - e^x by subtraction would carry a rounding error of up to
    // about 5.5e-17, some 0.1 percent of 5e-14, far outside the tolerance below.
    constexpr Case kCases[] = {
        // The mixing tank at t = 1e-12: 20 (1 - e^(-5e-14)).
        {"short time", 20.0, 0.0, -5e-14, 9.99999999999975e-13},
        {"long time", 20.0, 0.0, -50.0, 20.0},
        // 1e-300 + (1e10 - 1e-300) e^(-1000): e^(-1000) alone underflows.
        {"vanished mode", 1e-300, 1e10, -1000.0, 1.0e-300},
        // -1e308 + 2e308 e^-1: the difference of the ends overflows alone.
        {"wide difference", -1e308, 1e308, -1.0, -2.6424111765711535681e307},
        {"at the start", 3.0, 7.0, 0.0, 7.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::relaxation(F(c.base), F(c.start), F(c.x));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // The tolerance is relative because the expected values run from 1e-300 to about 1e307. A
        // row expecting 0 would therefore demand an exact match.
        EXPECT_NEAR(r.value().as_float(), c.want, 1e-13 * std::fabs(c.want));
    }
}

TEST(Relaxation, LogOfPowerOverExponential) {
    // n (log1p(u) - u) on both sides of the series threshold 1/64.
    EXPECT_NEAR(procedures::log1p_minus_times(0.1, 10.0), -0.046898201956751399560, 1e-16);
    // For small u the result is close to -n u^2 / 2, here -3 * 2^-41 = -1.364e-12. Subtracting u
    // from log1p(u) directly would leave errors near 1e-22, well above the 1e-26 allowed.
    EXPECT_NEAR(procedures::log1p_minus_times(0x1p-20, 3.0), -1.3642411852982747535e-12, 1e-26);
    EXPECT_EQ(procedures::log1p_minus_times(0.0, 5.0), 0.0);
}

}  // namespace VN_FILE_ID
}  // namespace
