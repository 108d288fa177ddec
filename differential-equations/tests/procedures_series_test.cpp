// Fourier sine coefficients of polynomial profiles and Laplace transforms of
// exponential-polynomial terms.
#include "support/procedures_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "procedures_test_util.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using proctest::F;
using proctest::I;
// Checks the series and transform helpers against known values: sine coefficients of a polynomial
// on [0, L], the wide-range numbers behind them, the reading of polynomials from text, and Laplace
// transforms of term lists. Polynomials travel as coefficient lists with the constant first, so
// index m holds the factor of x^m. Most tests walk a table of cases under SCOPED_TRACE, so a
// failure names its row. Success is asserted before a value is read and failure before an error is
// read, and a failed assertion ends the whole test, leaving later rows unrun.
py::Value C(double re, double im) { return py::new_complex(re, im); }

TEST(SineCoefficient, Polynomials) {
    struct Case {
        const char* name;
        py::Value coeffs;
        std::int64_t n;
        double want;
    };
    // Closed forms on [0, 1]: 4/pi for f = 1, 2/pi and -1/pi for f = x, 8/pi^3 for x - x^2. An
    // empty list is the zero polynomial, not an error.
    const Case cases[] = {
        {"f = 1, n = 1", py::new_list({F(1.0)}), 1, 1.2732395447351628},
        {"f = 1, n = 2", py::new_list({F(1.0)}), 2, 0.0},
        {"f = x, n = 1", py::new_list({F(0.0), F(1.0)}), 1, 0.6366197723675814},
        {"f = x, n = 2", py::new_list({F(0.0), F(1.0)}), 2, -0.3183098861837907},
        {"f = x - x^2, n = 1", py::new_list({F(0.0), F(1.0), F(-1.0)}), 1, 0.25801227546559596},
        {"no coefficients", py::new_list({}), 3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::sine_coefficient_of_polynomial(c.coeffs, I(1), I(c.n));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // Compared bit for bit, so even a change in the order of rounding inside the helper can
        // fail here.
        EXPECT_EQ(r.value().as_float(), c.want);
    }
    // The length divides in b_n = (2/L) times the integral, so L = 0 must come back as a
    // ZeroDivision error rather than an infinity or NaN.
    auto zero_l = procedures::sine_coefficient_of_polynomial(py::new_list({F(1.0)}), I(0), I(1));
    ASSERT_FALSE(zero_l.ok());
    EXPECT_EQ(zero_l.error().kind(), py::PyError::Kind::ZeroDivision);
}

// Lengths near the ends of the double range: L^m and the integrals (about L^(m+1)) leave
// the range although b_n (about L^m) does not. Expected values: mpmath at 80 digits, from
// b_n = 2 sum a_m L^m (integral of x^m sin(n pi x) over [0, 1]).
TEST(SineCoefficient, ExtremeLengths) {
    const double inf = std::numeric_limits<double>::infinity();
    const py::Value x6 = py::new_list({F(0), F(0), F(0), F(0), F(0), F(0), F(1)});
    struct Case {
        const char* name;
        py::Value coeffs;
        double L;
        std::int64_t n;
        double want;
    };
    // For x^6 with L = 1e50 the integral is near 1e350 while b_1 is near 1e299; L = 1e-50 mirrors
    // this at the small end. With L = 1.7e308 even 2L overflows, though b_1 = 2L/pi fits. In the
    // last row the profile is symmetric about L/2 and the n = 2 sine antisymmetric, so terms near
    // 2^1200 must cancel to exactly zero.
    const Case cases[] = {
        {"x^6, L = 1e50", x6, 1e50, 1, 1.0076773046265729717e+299},
        {"x, L = 1e300", py::new_list({F(0), F(1)}), 1e300, 3, 2.1220659078919379217e+299},
        {"x, L = 1.7e308", py::new_list({F(0), F(1)}), 1.7e308, 1, 1.0822536130248882443e+308},
        {"x^6, L = 1e-50", x6, 1e-50, 7, 8.5442844757778129718e-302},
        {"1, L = 5e-324 (n pi / L beyond the range)", py::new_list({F(1)}), 5e-324, 1,
         1.2732395447351626862},
        {"x^6, L = 1e-60 (b_n below the range)", x6, 1e-60, 1, 0.0},
        {"x^6, L = 1e100 (b_n above the range)", x6, 1e100, 1, inf},
        {"x (2^600 - x), n = 2: exact cancellation",
         py::new_list({F(0), F(std::ldexp(1.0, 600)), F(-1)}), std::ldexp(1.0, 600), 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::sine_coefficient_of_polynomial(c.coeffs, F(c.L), I(c.n));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        const double got = r.value().as_float();
        // A relative tolerance is useless here: it is 0 for a wanted zero, and inf - inf is NaN,
        // which would fail EXPECT_NEAR even on the right answer.
        if (c.want == 0.0 || std::isinf(c.want)) {
            EXPECT_EQ(got, c.want);
        } else {
            EXPECT_NEAR(got, c.want, 1e-14 * std::fabs(c.want));
        }
    }
    // Beyond the range as m 2^e: ln b_1 of x^6 on [0, 1e100].
    auto wide = procedures::sine_coefficient_wide(x6, F(1e100), I(1));
    ASSERT_TRUE(wide.ok());
    EXPECT_NEAR(procedures::wide_log(wide.value()), 1379.2561186875295827, 1e-12);
    // Terms of about 6e599 that cancel to 1e-7 of their size are refused there too.
    auto lost = procedures::sine_coefficient_of_polynomial(
        py::new_list({F(1), F(-2 * (1 - 1e-7) / 1e300)}), F(1e300), I(1));
    ASSERT_FALSE(lost.ok());
    EXPECT_EQ(
        lost.error(),
        py::value_error(
            "the result is lost to cancellation between large terms (ill-conditioned inputs)"));
}

TEST(PolynomialScale, SumOfMagnitudes) {
    auto small =
        procedures::polynomial_scale(py::new_list({F(0.25), F(0), F(0), F(0), F(-1), F(1)}), F(2));
    ASSERT_TRUE(small.ok());
    // Magnitudes at x = 2: 0.25 + 16 + 32 = 48.25. Keeping the sign of the x^4 coefficient would
    // give 16.25.
    EXPECT_EQ(procedures::narrow(small.value()), 48.25);
    // 1 + (1e300)^6, beyond the range.
    auto large = procedures::polynomial_scale(
        py::new_list({F(1), F(0), F(0), F(0), F(0), F(0), F(1)}), F(1e300));
    ASSERT_TRUE(large.ok());
    // ln(1e1800) = 1800 ln 10 = 4144.653; the added 1 is far too small to show.
    EXPECT_NEAR(procedures::wide_log(large.value()), 4144.6531673892822315, 1e-12);
}

// The tests of text reading run once the expression reader is linked into
// the hand-written helpers; until then parse_text refuses every text.
TEST(PolynomialCoefficients, Texts) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Products are expanded, missing powers are filled with 0.0, and integers and fractions both
    // come out as floats: 1/2 becomes 0.5. The list ends at the highest power present, so "3"
    // gives a single item.
    const Case cases[] = {
        {"x - x**2", "[0.0, 1.0, -1.0]"},
        {"(x+1)**2", "[1.0, 2.0, 1.0]"},
        {"x**6 + 1/2", "[0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0]"},
        {"3", "[3.0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = procedures::polynomial_coefficients(py::new_str(c.text), I(6));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(PolynomialCoefficients, Refusals) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The limit of 6 is the second argument of the call below. sqrt(2)*x is a polynomial in x, so
    // it gets the message about coefficients rather than the one about form.
    const Case cases[] = {
        {"x**7 + x", "polynomials up to degree 6 are supported"},
        {"sin(x)", "this capability needs f(x) to be a polynomial in x"},
        {"1/x", "this capability needs f(x) to be a polynomial in x"},
        {"sqrt(2)*x", "the polynomial needs rational coefficients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = procedures::polynomial_coefficients(py::new_str(c.text), I(6));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
    // A second variable is refused too; only the error kind is pinned, not its wording.
    auto other_name = procedures::polynomial_coefficients(py::new_str("x + t"), I(6));
    ASSERT_FALSE(other_name.ok());
    EXPECT_EQ(other_name.error().kind(), py::PyError::Kind::Value);
}

TEST(SineCoefficient, AppendValues) {
    // The existing item must stay in front, with the new ones following in their given order.
    std::vector<py::Value> to{I(1)};
    procedures::append_values(to, {I(2), I(3)});
    EXPECT_EQ(py::repr_values(to), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LaplaceOfTerms, Values) {
    struct Case {
        const char* name;
        py::Value terms;
        double s;
        const char* want;
    };
    // A term (c, k, a) stands for c t^k e^(at) and transforms to c k!/(s - a)^(k+1): the first row
    // gives 2!/(5 - 3)^3 = 0.25. The conjugate pair for sin 2t sums to 2/(1 + 4) = 0.4 with no
    // imaginary part. A term may be a tuple or a list, and an empty sum prints as the integer 0,
    // not 0.0.
    const Case cases[] = {
        {"t^2 e^(3t)", py::new_list({py::new_tuple({I(1), I(2), I(3)})}), 5.0, "0.25"},
        {"constant", py::new_list({py::new_list({I(1), I(0), I(0)})}), 2.0, "0.5"},
        {"sin 2t",
         py::new_list({py::new_tuple({C(0, -0.5), I(0), C(0, 2)}),
                       py::new_tuple({C(0, 0.5), I(0), C(0, -2)})}),
         1.0, "0.4"},
        {"no terms", py::new_list({}), 1.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::laplace_of_terms(c.terms, F(c.s), I(1));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(LaplaceOfTerms, Errors) {
    struct Case {
        const char* name;
        py::Value terms;
        py::PyError want;
    };
    // All rows use s = 2. The power must be a true integer: 2.0 and true are refused despite their
    // whole values. In the cancellation row, 5e19 and about -5.0000000025e19 leave only -2.5e10.
    // In the last row s - a is 0, the divisor.
    const Case cases[] = {
        {"complex coefficient", py::new_list({py::new_tuple({C(0, 1), I(0), I(0)})}),
         py::value_error("the function is not real")},
        {"float power", py::new_list({py::new_tuple({I(1), F(2.0), I(0)})}),
         py::PyError::type("factorial() only accepts integral values")},
        {"bool power", py::new_list({py::new_tuple({I(1), py::new_bool(true), I(0)})}),
         py::PyError::type("factorial() only accepts integral values")},
        {"negative power", py::new_list({py::new_tuple({I(1), I(-1), I(0)})}),
         py::value_error("factorial() not defined for negative values")},
        {"huge power", py::new_list({py::new_tuple({I(1), I(200001), I(0)})}),
         py::PyError::unsupported("an integer beyond 64 bits")},
        {"two elements", py::new_list({py::new_tuple({I(1), I(0)})}), py::value_error("unpack")},
        {"not iterable", py::new_list({I(1)}), py::PyError::type("object is not iterable")},
        {"cancellation",
         py::new_list(
             {py::new_tuple({F(1e20), I(0), I(0)}), py::new_tuple({F(-1e20), I(0), F(1e-9)})}),
         py::value_error(
             "the result is lost to cancellation between large terms (ill-conditioned inputs)")},
        {"s equal to an exponent", py::new_list({py::new_tuple({I(1), I(0), I(2)})}),
         py::PyError::zero_division()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::laplace_of_terms(c.terms, F(2.0), I(1));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
