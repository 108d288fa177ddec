// Quadratic roots, damping classes, second-order solutions, the
// characteristic-roots self-check and the boundary-value callbacks.
#include "support/procedures_constant_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>

#include "procedures_test_util.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using proctest::F;
using proctest::I;

// The third tuple item is the exact discriminant b^2 - 4ac as a Fraction: for 1, -3, 2 it is 9 - 8
// = 1. Real roots come back in ascending order whatever the sign of a, and a complex pair has the
// positive imaginary part first.
TEST(QuadraticRoots, Cases) {
    struct Case {
        py::Value a, b, c;
        const char* want;  // repr of the tuple
    };
    // The row -1, 0, 1 pins the ordering: (-b - sqrt(d)) / (2a) = -2 / -2 = 1 is the larger root
    // there, yet -1.0 must come first.
    const Case cases[] = {
        {I(1), I(-3), I(2), "(1.0, 2.0, Fraction(1, 1))"},
        {I(2), I(4), I(2), "(-1.0, -1.0, Fraction(0, 1))"},
        {I(1), I(0), I(4), "(2j, -2j, Fraction(-16, 1))"},
        {I(-1), I(0), I(1), "(-1.0, 1.0, Fraction(4, 1))"},
        {I(1), I(3), I(2), "(-2.0, -1.0, Fraction(1, 1))"},
        // Repeated on the typed decimals (0.2^2 = 4 * 0.01), though not on their doubles.
        {F(1.0), F(0.2), F(0.01), "(-0.1, -0.1, Fraction(0, 1))"},
        {F(1.0), F(0.6), F(0.09), "(-0.3, -0.3, Fraction(0, 1))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::quadratic_roots(c.a, c.b, c.c);
        ASSERT_TRUE(r.ok());
        // Comparing the repr pins the types as well as the numbers: integer coefficients must
        // still give float roots, and the discriminant must stay a Fraction.
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // A tiny negative discriminant of the typed values is a complex pair, not a repeated
    // root.
    auto pair = procedures::quadratic_roots(F(1.0), F(0.6), F(0.0900000000000001));
    // Here d = 0.36 - 0.3600000000000004 = -4e-16, so a tolerance on d that treated it as zero
    // would fail the next check.
    ASSERT_TRUE(pair.ok());
    EXPECT_TRUE(pair.value().as_tuple().items[0].is(py::Kind::Complex));
    // With a = 0 there is no quadratic to solve, and the refusal is a division by zero rather than
    // a value error. The message is left open; just the kind is checked.
    auto zero = procedures::quadratic_roots(I(0), I(0), I(1));
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.error().kind(), py::PyError::Kind::ZeroDivision);
    auto nan = procedures::quadratic_roots(F(NAN), I(1), I(1));
    ASSERT_FALSE(nan.ok());
    EXPECT_EQ(nan.error(), py::value_error("cannot convert NaN to integer ratio"));
}

// Coefficients near the ends of the double range whose roots are representable:
// neither 2a, b + sqrt(d) nor sqrt(-d) may overflow on the way (expected values
// from 50-digit arithmetic).
TEST(QuadraticRoots, CoefficientsAtTheEndsOfTheRange) {
    // The largest finite double, so 2a with a = kMax is already infinite.
    constexpr double kMax = 1.7976931348623157e308;
    struct Case {
        double a, b, c;
        double first_re, first_im, second_re, second_im;  // r1 and r2 as returned
    };
    // In the last row the roots differ by over 600 orders of magnitude: r1 is about -b/a =
    // -8.99e307, and r2 is about -c/b = 1/1.8e308 = 5.56e-309. Taking r2 from -b + sqrt(d) would
    // cancel to nothing.
    const Case cases[] = {
        {kMax, 3.0, 3.6542986805613853e-31, -8.344026969402006113e-309, 4.5086263055653928672e-170,
         -8.344026969402006113e-309, -4.5086263055653928672e-170},
        {kMax, -5.649451628455999e-178, 2.2250738585072014e-308, 0.0, 1.1125369292536007533e-308,
         0.0, -1.1125369292536007533e-308},
        {kMax, 0.0, kMax, 0.0, 1.0, 0.0, -1.0},
        {2.0, kMax, -1.0, -8.9884656743115785407e307, 0.0, 5.5626846462680040753e-309, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        SCOPED_TRACE(c.c);
        auto r = procedures::quadratic_roots(F(c.a), F(c.b), F(c.c));
        ASSERT_TRUE(r.ok());
        const std::vector<py::Value>& items = r.value().as_tuple().items;
        const double want[2][2] = {{c.first_re, c.first_im}, {c.second_re, c.second_im}};
        for (int i = 0; i < 2; ++i) {
            // Reading each root as a complex pair lets one comparison serve both real and complex
            // rows; a real root is expected to have imaginary part 0.
            std::optional<py::ComplexPair> z = py::as_complex(items[static_cast<std::size_t>(i)]);
            ASSERT_TRUE(z);
            // The tolerance is relative, so an expected 0 must be met exactly. For subnormal
            // expectations such as 5.56e-309 it shrinks to one or two steps of the smallest
            // subnormal.
            EXPECT_NEAR(z->re, want[i][0], 1e-15 * std::fabs(want[i][0]));
            EXPECT_NEAR(z->im, want[i][1], 1e-15 * std::fabs(want[i][1]));
        }
    }
}

// The discriminant d is passed in, not derived from a, b and c. The last row shows what that
// means: with b = 0 the answer is "undamped" even though d = 5 disagrees with 0 - 16 = -16.
TEST(DampingClass, Cases) {
    const char* kNot = "not a damped oscillator (needs a, c of one sign and b of that sign or 0)";
    struct Case {
        std::int64_t a, b, c, d;
        const char* want;
    };
    // Multiplying the equation by -1 must not change its class, hence the row with all
    // coefficients negative. A b of the opposite sign to a and c feeds the motion instead of
    // damping it, and a c of the opposite sign to a gives no restoring force.
    const Case cases[] = {
        {1, 3, 2, 1, "overdamped"},
        {1, 2, 1, 0, "critically damped"},
        {1, 1, 1, -3, "underdamped"},
        {1, 0, 4, -16, "undamped"},
        {-1, -2, -1, 0, "critically damped"},
        {1, -1, 1, -3, kNot},
        {1, 0, -4, 16, kNot},
        {1, 0, 4, 5, "undamped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::damping_class(I(c.a), I(c.b), I(c.c), I(c.d));
        // The kNot text is an ordinary successful result, not an error, so those rows must pass
        // this assertion too.
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_str(), c.want);
    }
}

// The problem is a y'' + b y' + c y = 0 with y(0) = y0 and y'(0) = v0, evaluated at t.
TEST(HomogeneousIvp, Values) {
    struct Case {
        const char* name;
        double a, b, c, y0, v0, t;
        // The tolerance is absolute, so it has to be scaled to the answer by hand: 1e160 against
        // 5.2e173 is a relative 2e-14. A tolerance of 0 demands the exact double.
        double want, tol;
    };
    // The moderate rows can be checked by hand: cos 1 = 0.5403, (1 + t) e^(-t) = 2/e = 0.7358, 2
    // e^(-1) - e^(-2) = 0.6004, and e^(-1) (cos 2 + sin(2)/2) = 0.01416. In the stiff row the half
    // difference of the roots is about 500, so w t is about 1000, while cosh leaves the double
    // range near 710.
    const Case cases[] = {
        {"undamped, closed form", 1, 0, 1, 1, 0, 1, 0.5403023058681398, 1e-15},
        {"critically damped, series", 1, 2, 1, 1, 0, 1, 0.7357588823428847, 1e-15},
        {"t = 0", 1, 3, 2, 1.5, 2, 0, 1.5, 0.0},
        {"overdamped", 1, 3, 2, 1, 0, 1, 0.600423599106272, 1e-14},
        {"underdamped", 1, 2, 5, 1, 0, 1, 0.01416404894540483, 1e-15},
        // cosh(w t) alone overflows here; the answer is moderate.
        {"stiff overdamped", 1, 1000, 1, 1, 0, 2, 0.9980029946763158, 1e-13},
        // Only one mode present: y = e^(-2t) (e^-1600 underflows), y = 1 (the mode e^t
        // left out), y = e^-40 and y = 1 for y' = 2000 y' with y'(0) = 0; cosh and sinh of
        // the half difference would be huge and cancel.
        {"decaying mode alone", 1, 3, 2, 1, -2, 800, 0.0, 0.0},
        {"growing mode left out", 1, -1, 0, 1, 0, 800, 1.0, 0.0},
        {"fast mode left out", 1, 0, -1, 1, -1, 40, 4.2483542552915889953e-18, 1e-31},
        {"constant solution of a fast equation", 1, -2000, 0, 1, 0, 1, 1.0, 0.0},
        {"backwards in time", 1, 3, 2, 1, -1, -400, 5.2214696897641439506e173, 1e160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r =
            procedures::homogeneous_ivp_solution(F(c.a), F(c.b), F(c.c), F(c.y0), F(c.v0), F(c.t));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_NEAR(r.value().as_float(), c.want, c.tol);
    }
}

TEST(HomogeneousIvp, Refusals) {
    struct Case {
        double a, b, c, y0, v0, t;
        const char* message;
    };
    // The first row asks for cosh 800 and the second contains e^2000; changing v0 to 0 in the
    // second gives the constant solution accepted above. In the third, each term is about 3.8e7,
    // where neighbouring doubles lie 7.5e-9 apart, so an answer near 3e-9 has no correct digit
    // left.
    const Case cases[] = {
        {1, 0, -1, 1, 0, 800, "the solution overflows"},
        {1, -2000, 0, 1, 1, 1, "the result overflows (exponent too large)"},
        // y0 cosh 2 + v0 sinh 2 with data of size 1e7 whose answer is about 3e-9.
        {1, 0, -1, 1e7, -10373147.20727548, 2,
         "the result is lost to cancellation between large terms (ill-conditioned inputs)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r =
            procedures::homogeneous_ivp_solution(F(c.a), F(c.b), F(c.c), F(c.y0), F(c.v0), F(c.t));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
}

TEST(HomogeneousIvp, CompleteWithZeroParticularMatches) {
    auto h = procedures::homogeneous_ivp_solution(F(1), F(0.5), F(3), F(1), F(-2), F(1.7));
    auto c = procedures::complete_ivp_solution(F(1), F(0.5), F(3), F(1), F(-2), F(1.7), F(0), F(0),
                                               F(0));
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(c.ok());
    // Exact equality is intended: adding a zero particular solution must not change even the last
    // bit.
    EXPECT_EQ(h.value().as_float(), c.value().as_float());
    // y = 1 + e^(-t) solves y'' + y' = 0 with y(0) = 2, y'(0) = -1; split as
    // the particular 1 and the homogeneous rest.
    auto s =
        procedures::complete_ivp_solution(F(1), F(1), F(0), F(2), F(-1), F(1), F(1), F(1), F(0));
    // The last three arguments describe the particular solution y = 1: two values of 1 and the
    // initial slope 0. The homogeneous part then starts from 2 - 1 = 1 and -1 - 0 = -1, which
    // gives e^(-t), and the sum at t = 1 is 1.3679.
    ASSERT_TRUE(s.ok());
    EXPECT_NEAR(s.value().as_float(), 1.0 + std::exp(-1.0), 1e-15);
}

// The characteristic_roots compute as the check needs it: the roots, the
// discriminant and the damping text.
py::Result<py::Value> roots_compute(std::vector<py::Value> in) {
    VN_TRY(py::Value t, procedures::quadratic_roots(in[0], in[1], in[2]));
    // This refers into the tuple held by t, so t has to stay alive until the entries are built.
    const auto& r = t.as_tuple().items;
    // The damping class uses the exact discriminant returned with the roots. It serves that
    // purpose alone and gets no entry in the dictionary.
    VN_TRY(py::Value damping, procedures::damping_class(in[0], in[1], in[2], r[2]));
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str("r1"), r[0]});
    e.push_back({py::new_str("r2"), r[1]});
    e.push_back({py::new_str("damping"), damping});
    return py::new_dict(std::move(e));
}

// Builds the same coefficients keyed by name, which the check takes in addition to the separate a,
// b and c; callers must keep the two in agreement.
py::Value inputs_abc(py::Value a, py::Value b, py::Value c) {
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str("a"), a});
    e.push_back({py::new_str("b"), b});
    e.push_back({py::new_str("c"), c});
    return py::new_dict(std::move(e));
}

TEST(CharacteristicRootsCheck, Residuals) {
    struct Case {
        const char* name;
        double a, b, c;
        const char* damping;  // null: as computed
        // Inclusive bounds on the residual. The lower bound matters for the altered damping text:
        // a check that always returned 0 would pass every other row.
        double min, max;
    };
    // In the last two rows the roots are about +-1e308 i, and about -1e300 and -1e-300. Each root
    // fits in a double although intermediate products or squares may not.
    const Case cases[] = {
        {"two real roots", 1, 3, 2, nullptr, 0.0, 0.0},
        {"b = 0, imaginary pair", 1, 0, 4, nullptr, 0.0, 0.0},
        {"c = 0, a zero root", 1, 1, 0, nullptr, 0.0, 0.0},
        {"complex pair", 2, 1, 3, nullptr, 0.0, 1e-15},
        {"damping text differs", 1, 3, 2, "overdamped!", 1.0, 1.0},
        // r1 * r2 = 1e616 overflows; the check runs on scaled roots.
        {"roots near the top of the range", 1e-308, 0, 1e308, nullptr, 0.0, 1e-15},
        {"large real roots", 1e-300, 1, 1e-300, nullptr, 0.0, 1e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        py::Value in = inputs_abc(F(c.a), F(c.b), F(c.c));
        auto out = roots_compute({F(c.a), F(c.b), F(c.c)});
        ASSERT_TRUE(out.ok());
        // The text is replaced after the roots are computed, so the roots stay correct and the
        // residual of 1 comes from the text alone.
        if (c.damping) {
            ASSERT_TRUE(
                py::set_item(out.value(), py::new_str("damping"), py::new_str(c.damping)).ok());
        }
        auto r = procedures::check_characteristic_roots(out.value(), F(c.a), F(c.b), F(c.c), in,
                                                        roots_compute);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_GE(r.value().as_float(), c.min);
        EXPECT_LE(r.value().as_float(), c.max);
    }
}

TEST(CharacteristicRootsCheck, Errors) {
    py::Value in = inputs_abc(F(1), F(3), F(2));
    std::vector<py::DictEntry> e;
    // The text spells the correct root -2 but is still refused, not parsed. This dictionary also
    // has no damping entry, so the expected error shows that the root's type is rejected before
    // that absence matters.
    e.push_back({py::new_str("r1"), py::new_str("-2")});
    e.push_back({py::new_str("r2"), F(-1)});
    auto bad = procedures::check_characteristic_roots(py::new_dict(std::move(e)), F(1), F(3), F(2),
                                                      in, roots_compute);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), py::unsupported_operand("complex"));
    auto missing = procedures::check_characteristic_roots(py::new_dict({}), F(1), F(3), F(2), in,
                                                          roots_compute);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind(), py::PyError::Kind::Key);
}

// The callbacks are a particular solution of y'' + p y' + q y = r and its derivative. The form
// depends on the first nonzero coefficient: r/q, then (r/p) x, then r x^2 / 2.
TEST(BoundaryCallbacks, Cases) {
    struct Case {
        const char* name;
        py::Value p, q, r, x;
        const char* yp;
        const char* dyp;
    };
    // With r = 4 and x = 3, p = q = 0 gives 4 * 9 / 2 = 18 and slope 4 * 3 = 12. That slope stays
    // an integer for integer inputs, hence "12" beside "12.0". Zero is tested exactly: 0.0 counts
    // as zero, but 1e-300 selects the constant r/q.
    const Case cases[] = {
        {"q != 0", I(0), I(2), I(4), I(7), "2.0", "0.0"},
        {"q = 0, p != 0", I(2), I(0), I(4), I(3), "6.0", "2.0"},
        {"p = q = 0", I(0), I(0), I(4), I(3), "18.0", "12"},
        {"p = q = 0, float r", I(0), I(0), F(4.0), I(3), "18.0", "12.0"},
        {"float zero q", I(2), F(0.0), I(4), I(3), "6.0", "2.0"},
        {"tiny q", I(2), F(1e-300), I(4), I(3), "3.9999999999999996e+300", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [yp, dyp] = procedures::bvp_particular(c.p, c.q, c.r);
        auto y = py::call(yp, std::span(&c.x, 1));
        auto dy = py::call(dyp, std::span(&c.x, 1));
        ASSERT_TRUE(y.ok());
        ASSERT_TRUE(dy.ok());
        EXPECT_EQ(py::repr(y.value()), c.yp);
        EXPECT_EQ(py::repr(dy.value()), c.dyp);
    }
    auto [constant, zero] = procedures::bvp_particular(I(0), I(2), I(4));
    // The constant solution never needs x, so a call without arguments succeeds.
    auto no_arg = py::call(constant, {});
    ASSERT_TRUE(no_arg.ok());
    EXPECT_EQ(no_arg.value().as_float(), 2.0);
    auto [linear, slope] = procedures::bvp_particular(I(2), I(0), I(4));
    // The linear solution does need x; without it the call must return a multiplication type error
    // instead of reading past the empty argument list.
    auto fails = py::call(linear, {});
    ASSERT_FALSE(fails.ok());
    EXPECT_EQ(fails.error(), py::unsupported_operand("*"));
}

}  // namespace VN_FILE_ID
}  // namespace
