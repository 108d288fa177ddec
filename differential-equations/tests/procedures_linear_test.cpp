// Characteristic polynomials and Routh arrays on exact fractions.
#include "support/procedures_linear.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/py_text.h"
#include "procedures_test_util.h"

namespace {

using proctest::I;

py::Value ints(std::initializer_list<std::int64_t> xs) {
    std::vector<py::Value> v;
    for (std::int64_t x : xs) v.push_back(I(x));
    return py::new_list(std::move(v));
}

TEST(CharacteristicPolynomial, Matrices) {
    struct Case {
        py::Value A;
        const char* want;
    };
    const Case cases[] = {
        {py::new_list({ints({1, 2}), ints({3, 4})}),
         "[Fraction(1, 1), Fraction(-5, 1), Fraction(-2, 1)]"},
        {py::new_list({ints({-1, 2, 0}), ints({0, -3, 1}), ints({1, 0, -2})}),
         "[Fraction(1, 1), Fraction(6, 1), Fraction(11, 1), Fraction(4, 1)]"},
        {py::new_list({py::new_list({py::new_float(0.1)})}),
         "[Fraction(1, 1), Fraction(-3602879701896397, 36028797018963968)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::characteristic_polynomial(c.A);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    auto short_row = procedures::characteristic_polynomial(py::new_list({ints({1, 2}), ints({3})}));
    ASSERT_FALSE(short_row.ok());
    EXPECT_EQ(short_row.error().kind(), py::PyError::Kind::Index);
    auto text =
        procedures::characteristic_polynomial(py::new_list({py::new_list({py::new_float(NAN)})}));
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), py::value_error("cannot convert NaN to integer ratio"));
}

TEST(RouthArray, Regular) {
    struct Case {
        py::Value coeffs;
        const char* want;
    };
    const Case cases[] = {
        {ints({1, 6, 11, 6}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(10, 1), Fraction(6, 1)], 0)"},
        {ints({1, 1, 2, 24}),
         "([Fraction(1, 1), Fraction(1, 1), Fraction(-22, 1), Fraction(24, 1)], 2)"},
        {ints({1, 2, 3, 4, 5}),
         "([Fraction(1, 1), Fraction(2, 1), Fraction(1, 1), Fraction(-6, 1), Fraction(5, 1)], 2)"},
        {ints({-1, -6, -11, -6}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(10, 1), Fraction(6, 1)], 0)"},
        {ints({0, 1, 3, 2}), "([Fraction(1, 1), Fraction(3, 1), Fraction(2, 1)], 0)"},
        {ints({1, 2}), "([Fraction(1, 1), Fraction(2, 1)], 0)"},
        {ints({1, -2}), "([Fraction(1, 1), Fraction(-2, 1)], 1)"},
        {ints({1, 6, 11, 4}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(31, 3), Fraction(4, 1)], 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::routh_array(c.coeffs);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

TEST(RouthArray, Refusals) {
    const char* kDegree = "the polynomial needs degree >= 1";
    const char* kLong =
        "the Routh array has a zero in its first column (a special case the test does not "
        "handle): this version decides regular cases only";
    const char* kShort =
        "the Routh array has a zero in its first column: this version decides regular cases only";
    struct Case {
        py::Value coeffs;
        const char* message;
    };
    const Case cases[] = {
        {ints({5}), kDegree}, {ints({0, 5}), kDegree},  {ints({0, 0}), kDegree},
        {ints({}), kDegree},  {ints({1, 0, 1}), kLong}, {ints({1, 1, 0}), kShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(py::repr(c.coeffs));
        auto r = procedures::routh_array(c.coeffs);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
}

}  // namespace
