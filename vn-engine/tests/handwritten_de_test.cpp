// Tests of the helper module differential_equations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "handwritten/differential_equations.h"
#include "py_test_util.h"

namespace {

using handwritten::differential_equations::clean_result;
using handwritten::differential_equations::finite_number;
using py::PyError;
using pytest::V;

TEST(Round12, Cases) {
    struct Case {
        double in, want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.1 + 0.2, 0.3},
        {2.0 / 3.0, 0.666666666667},
        {-2.0 / 3.0, -0.666666666667},
        {1.0, 1.0},
        {123456789012345.0, 123456789012000.0},
        {1.234567890125e-300, 1.23456789013e-300},
        {5e-324, 5e-324},
        {1.7976931348623157e308, 1.79769313486e308},
        {inf, inf},
        {-inf, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(handwritten::round12(c.in), c.want);
    }
    const double z = handwritten::round12(-0.0);
    EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(std::signbit(z));
    EXPECT_TRUE(std::isnan(handwritten::round12(std::nan(""))));
    // The module's own name reaches the same routine.
    EXPECT_EQ(handwritten::differential_equations::round12(0.1 + 0.2), 0.3);
}

TEST(CleanResult, RoundsAndRefusesNonFinite) {
    EXPECT_EQ(clean_result(0.1 + 0.2).value(), 0.3);
    EXPECT_FALSE(std::signbit(clean_result(-0.0).value()));
    for (double x : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto r = clean_result(x);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("the result is not finite (it overflows)"));
    }
}

TEST(FiniteNumber, Cases) {
    struct Case {
        const char* in;
        double want;
    };
    const Case good[] = {{"3", 3.0}, {"-2.5", -2.5}, {"0", 0.0}, {"100000000000000000000", 1e20}};
    for (const Case& c : good) {
        SCOPED_TRACE(c.in);
        auto r = finite_number(V(c.in));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.want);
    }
    const char* bad[] = {"True", "Fraction(1, 2)", "'3'", "inf", "-inf", "nan", "None",
                         "complex(1, 0)", "[1]"};
    for (const char* in : bad) {
        SCOPED_TRACE(in);
        auto r = finite_number(V(in));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("every input must be a finite number"));
    }
    auto r = finite_number(py::int_from_bigint(pytest::pow10(399)));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Overflow);
}

}  // namespace
