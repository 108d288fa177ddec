// Characteristic polynomials and Routh arrays on exact fractions.
#include "support/procedures_linear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "procedures_test_util.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"
#include "runtime/pyfrac.h"

namespace {
namespace VN_FILE_ID {

using proctest::I;

// Serves both as a matrix row and as a coefficient list. An empty brace list gives an empty list,
// which the refusal test of routh_array relies on.
py::Value ints(std::initializer_list<std::int64_t> xs) {
    std::vector<py::Value> v;
    for (std::int64_t x : xs) v.push_back(I(x));
    return py::new_list(std::move(v));
}

// Coefficients come leading one first, and comparing the repr checks their order, their values and
// that each is a Fraction even for integer input. For [[1, 2], [3, 4]] the trace is 5 and the
// determinant 4 - 6 = -2, hence x^2 - 5x - 2.
TEST(CharacteristicPolynomial, Matrices) {
    struct Case {
        py::Value A;
        const char* want;
    };
    // The 3x3 case by hand: the trace is -6, which gives 6; the principal 2x2 minors 3 + 2 + 6
    // give 11; the determinant is -4, and its sign flips for odd size, which gives 4.
    const Case cases[] = {
        {py::new_list({ints({1, 2}), ints({3, 4})}),
         "[Fraction(1, 1), Fraction(-5, 1), Fraction(-2, 1)]"},
        {py::new_list({ints({-1, 2, 0}), ints({0, -3, 1}), ints({1, 0, -2})}),
         "[Fraction(1, 1), Fraction(6, 1), Fraction(11, 1), Fraction(4, 1)]"},
        // A float entry as typed: 0.1 is 1/10, not the value of its double.
        {py::new_list({py::new_list({py::new_float(0.1)})}), "[Fraction(1, 1), Fraction(-1, 10)]"},
        {py::new_list({py::new_list({py::new_float(0.6), py::new_float(-0.09)}),
                       py::new_list({py::new_float(1.0), py::new_float(0.0)})}),
         "[Fraction(1, 1), Fraction(-3, 5), Fraction(9, 100)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::characteristic_polynomial(c.A);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    // The second row has one entry for a 2x2 matrix. Only the kind of the error is fixed here, not
    // its message.
    auto short_row = procedures::characteristic_polynomial(py::new_list({ints({1, 2}), ints({3})}));
    ASSERT_FALSE(short_row.ok());
    EXPECT_EQ(short_row.error().kind(), py::PyError::Kind::Index);
    // NaN has no fraction, so the conversion of the entry must fail with this exact message before
    // any polynomial is formed.
    auto text =
        procedures::characteristic_polynomial(py::new_list({py::new_list({py::new_float(NAN)})}));
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), py::value_error("cannot convert NaN to integer ratio"));
}

// One recorded run: the matrix as tagged cell texts, the repr of its coefficients and the budget
// steps the run must count.
struct RecordedPolynomial {
    std::vector<std::vector<const char*>> cells;
    const char* want;
    std::uint64_t steps;
};

// The included text lands inside the initializer, so it has to consist of brace-enclosed elements
// in the field order cells, want, steps.
const RecordedPolynomial kRecorded[] = {
#include "procedures_linear_oracle.inc"
};

// A double cell as the exact value of its double (a Fraction), the value the recording
// was made with.
py::Value cell_value(std::string_view cell) {
    // The number starts after two characters, of which only the first is looked at: 'f' is a
    // double, 'i' an Int and anything else a Fraction. substr throws on a cell shorter than two
    // characters.
    const std::string text(cell.substr(2));
    if (cell[0] == 'f') {
        const py::Value d = py::new_float(std::strtod(text.c_str(), nullptr));
        // Going through Fraction keeps the binary value: "0.1" becomes
        // 3602879701896397/36028797018963968. Handing the Float itself to the routine would mean
        // 1/10 instead, and the recorded coefficients would not match.
        return py::builtin_fraction(std::span(&d, 1)).value();
    }
    py::Value t = py::new_str(text);
    // The result is unwrapped without a check, here and in the other branches, so a recorded cell
    // must be valid text for its tag.
    if (cell[0] == 'i') return py::builtin_int(t).value();
    return py::builtin_fraction(std::span(&t, 1)).value();
}

py::Value matrix_of(const std::vector<std::vector<const char*>>& cells) {
    std::vector<py::Value> rows;
    for (const auto& row : cells) {
        std::vector<py::Value> entries;
        for (const char* c : row) entries.push_back(cell_value(c));
        rows.push_back(py::new_list(std::move(entries)));
    }
    return py::new_list(std::move(rows));
}

// The polynomials and the budget steps of the Faddeev-LeVerrier routine, for
// matrices of doubles over the whole exponent range, integers, fractions,
// nilpotent and diagonal-dominant matrices of size 1 to 8.
TEST(CharacteristicPolynomial, SameAsFaddeevLeVerrier) {
    for (const RecordedPolynomial& c : kRecorded) {
        SCOPED_TRACE(c.want);
        // Built before the counter is read, so that converting the cells cannot add to the steps
        // charged to the polynomial.
        const py::Value A = matrix_of(c.cells);
        const std::uint64_t before = py::budget_counter();
        auto r = procedures::characteristic_polynomial(A);
        // Taken straight after the call, before repr or any error text is made, for the same
        // reason.
        const std::uint64_t steps = py::budget_counter() - before;
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
        // An exact count, so a faster algorithm still has to charge the budget as the recorded one
        // did.
        EXPECT_EQ(steps, c.steps);
    }
}

// A budget too short for the whole polynomial runs out at the same counted
// operation as Faddeev-LeVerrier: "work limit" after allowance + 1 steps.
TEST(CharacteristicPolynomial, BudgetRunsOutInside) {
    // The 3x3 matrix from the Matrices test, whose whole polynomial costs 390 steps.
    const py::Value A = py::new_list({ints({-1, 2, 0}), ints({0, -3, 1}), ints({1, 0, -2})});
    // The allowances stop at the very first step, the second, somewhere inside, and one short of
    // the end; 390 is just enough.
    for (std::uint64_t allowance : {0, 1, 17, 389, 390}) {
        SCOPED_TRACE(allowance);
        // A round that runs out leaves the flag set, so it is cleared before the next one, whose
        // check would otherwise see the old state.
        py::clear_budget_exhausted();
        const std::uint64_t before = py::budget_counter();
        // The limit is an absolute counter value, not a number of steps, hence the sum with the
        // current count.
        py::set_budget_limit(before + allowance);
        auto r = procedures::characteristic_polynomial(A);
        // Lifted before any ASSERT can leave the test, since the limit is global and would
        // otherwise cut short the tests that follow.
        py::set_budget_limit(std::numeric_limits<std::uint64_t>::max());
        if (allowance >= 390) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(py::budget_counter() - before, 390u);
            EXPECT_FALSE(py::budget_exhausted());
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), py::PyError::unsupported("work limit"));
            // The step that breaks the limit is itself counted. With 389 allowed the counter
            // therefore also moves by 390, the same as a full run, and only the error and the flag
            // tell the two apart.
            EXPECT_EQ(py::budget_counter() - before, allowance + 1);
            EXPECT_TRUE(py::budget_exhausted());
        }
    }
    py::clear_budget_exhausted();
}

// det(x I - A) of a rational matrix by Gaussian elimination.
sym::Rational det_shifted(std::vector<std::vector<sym::Rational>> m, const sym::Rational& x) {
    const std::size_t n = m.size();
    for (std::size_t i = 0; i < n; ++i) {
        // m is passed by value, so the caller's matrix survives being overwritten here: off the
        // diagonal an entry a becomes -a, on it x - a.
        for (std::size_t j = 0; j < n; ++j) m[i][j] = (i == j ? x : sym::Rational(0)) - m[i][j];
    }
    sym::Rational det = 1;
    // After round c the entries below the diagonal in column c are zero, and det holds the product
    // of the pivots so far with the sign of the row swaps.
    for (std::size_t c = 0; c < n; ++c) {
        // Any nonzero pivot will do, because the arithmetic is exact and there is no rounding
        // error to keep small by picking the largest.
        std::size_t p = c;
        while (p < n && m[p][c] == 0) ++p;
        // A column without a pivot means a singular matrix, which is what happens when x is an
        // eigenvalue of A.
        if (p == n) return 0;
        if (p != c) {
            std::swap(m[p], m[c]);
            // Swapping two rows changes the sign of the determinant.
            det = -det;
        }
        det *= m[c][c];
        for (std::size_t r = c + 1; r < n; ++r) {
            // Kept in a variable because the loop below overwrites m[r][c] in its first pass, at k
            // = c.
            const sym::Rational f = m[r][c] / m[c][c];
            for (std::size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
        }
    }
    return det;
}

// The coefficients agree with determinants of x I - A at n + 1 points, for
// random matrices of small fractions and of doubles at mixed scales.
TEST(CharacteristicPolynomial, AgreesWithDeterminants) {
    // The fixed seed makes a failing trial repeat with the same standard library.
    std::mt19937_64 rng(2024);
    for (int trial = 0; trial < 60; ++trial) {
        const std::size_t n = 1 + static_cast<std::size_t>(trial % 8);
        std::vector<std::vector<sym::Rational>> exact(n, std::vector<sym::Rational>(n));
        std::vector<py::Value> rows;
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<py::Value> row;
            for (std::size_t j = 0; j < n; ++j) {
                // Sizes cycle through 1 to 8 with the trial, so even trials, the fractions, have
                // odd sizes, and odd trials, the doubles, have even ones.
                if (trial % 2 == 0) {
                    // The cast comes before the subtraction because rng() is unsigned and would
                    // wrap below zero. Numerators run from -20 to 20, denominators from 1 to 9.
                    const auto num = static_cast<long>(rng() % 41) - 20;
                    const auto den = static_cast<long>(1 + rng() % 9);
                    exact[i][j] = sym::Rational(num, den);
                    // Numerator and denominator can share a factor, as in 6/4, and must be in
                    // lowest terms before the value is compared or used in arithmetic.
                    exact[i][j].canonicalize();
                    row.push_back(py::new_fraction(exact[i][j]));
                } else {
                    const double mant = std::uniform_real_distribution<double>(-1, 1)(rng);
                    // Exponents from -100 to 99 put very large and very small entries in one
                    // matrix, where double arithmetic would lose the small ones.
                    const double d = std::ldexp(mant, static_cast<int>(rng() % 200) - 100);
                    // The entry as typed: the rational of the double's shortest text.
                    exact[i][j] = *pyfrac::fraction_from_float(d);
                    row.push_back(py::new_float(d));
                }
            }
            rows.push_back(py::new_list(std::move(row)));
        }
        auto r = procedures::characteristic_polynomial(py::new_list(std::move(rows)));
        ASSERT_TRUE(r.ok());
        const auto& c = r.value().as_list().items;
        ASSERT_EQ(c.size(), n + 1);
        // The points -1 to n - 1 are n + 1 in number, which fixes a polynomial of degree n, so
        // agreement at all of them means that every coefficient is right.
        for (long x = -1; x < static_cast<long>(n); ++x) {
            sym::Rational p = 0;
            // Horner's rule, leading coefficient first. For [1, -5, -2] at x = 2, p runs through
            // 1, -3 and -8, and det(2I - A) is also -8.
            for (const py::Value& ck : c) p = p * sym::Rational(x) + ck.as_fraction();
            EXPECT_EQ(p, det_shifted(exact, sym::Rational(x))) << "trial " << trial << " x " << x;
        }
    }
}

// The result is a tuple of the first column, the number of roots right of the imaginary axis and
// the number on it. For 1, 6, 11, 6 the rows are 1 11 / 6 6 / 10 / 6, with 10 = (6*11 - 1*6)/6.
TEST(RouthArray, Regular) {
    struct Case {
        py::Value coeffs;
        const char* want;
    };
    // Sign changes down the column give the second number: 1, 1, -22, 24 changes twice. A
    // polynomial with all signs flipped gives the same column, and a leading zero is dropped, so
    // 0, 1, 3, 2 is s^2 + 3s + 2.
    const Case cases[] = {
        {ints({1, 6, 11, 6}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(10, 1), Fraction(6, 1)], 0, 0)"},
        {ints({1, 1, 2, 24}),
         "([Fraction(1, 1), Fraction(1, 1), Fraction(-22, 1), Fraction(24, 1)], 2, 0)"},
        {ints({1, 2, 3, 4, 5}),
         "([Fraction(1, 1), Fraction(2, 1), Fraction(1, 1), Fraction(-6, 1), Fraction(5, 1)], 2, "
         "0)"},
        {ints({-1, -6, -11, -6}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(10, 1), Fraction(6, 1)], 0, 0)"},
        {ints({0, 1, 3, 2}), "([Fraction(1, 1), Fraction(3, 1), Fraction(2, 1)], 0, 0)"},
        {ints({1, 2}), "([Fraction(1, 1), Fraction(2, 1)], 0, 0)"},
        {ints({1, -2}), "([Fraction(1, 1), Fraction(-2, 1)], 1, 0)"},
        {ints({1, 6, 11, 4}),
         "([Fraction(1, 1), Fraction(6, 1), Fraction(31, 3), Fraction(4, 1)], 0, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::routh_array(c.coeffs);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
}

// Arrays with zeros in the first column: the counts right of and on the imaginary
// axis are those of the factored polynomials, and a zero row is completed by the
// derivative of its auxiliary polynomial (s^4 + 2 s^2 + 1: rows 1 2 1 / 4 4 / 1 1 /
// 2 / 1) while a zero leading a nonzero row leaves no column (None).
TEST(RouthArray, ZerosInTheFirstColumn) {
    struct Case {
        const char* factors;
        py::Value coeffs;
        // Both count roots with multiplicity, so (s^2 + 1)^2 has four on the axis.
        std::int64_t right, axis;
        const char* column;  // repr, "None" without a finite column
    };
    // For s^4 + s^2 + 1 the second row is zero and becomes 4 2, the derivative of the first; then
    // come 1/2 1, -6 and 1, with two sign changes. For s^4 - 1 the replaced row 4 0 leads to 0 -1,
    // so there is no column, yet the counts are still given.
    const Case cases[] = {
        {"(s + 1)(s^2 + 1)", ints({1, 1, 1, 1}), 0, 2,
         "[Fraction(1, 1), Fraction(1, 1), Fraction(2, 1), Fraction(1, 1)]"},
        {"s^2 + 4", ints({1, 0, 4}), 0, 2, "[Fraction(1, 1), Fraction(2, 1), Fraction(4, 1)]"},
        {"s^2 - 5", ints({1, 0, -5}), 1, 0, "[Fraction(1, 1), Fraction(2, 1), Fraction(-5, 1)]"},
        {"(s + 2)(s - 1)(s + 1)", ints({1, 2, -1, -2}), 1, 0,
         "[Fraction(1, 1), Fraction(2, 1), Fraction(4, 1), Fraction(-2, 1)]"},
        {"(s^2 + 1)^2", ints({1, 0, 2, 0, 1}), 0, 4,
         "[Fraction(1, 1), Fraction(4, 1), Fraction(1, 1), Fraction(2, 1), Fraction(1, 1)]"},
        {"s^2 (s + 1)", ints({1, 1, 0, 0}), 0, 2,
         "[Fraction(1, 1), Fraction(1, 1), Fraction(2, 1), Fraction(2, 1)]"},
        {"s (s^2 + 2 s + 3)", ints({1, 2, 3, 0}), 0, 1,
         "[Fraction(1, 1), Fraction(2, 1), Fraction(3, 1), Fraction(3, 1)]"},
        {"(s - 1)(s^2 + 1)", ints({1, -1, 1, -1}), 1, 2,
         "[Fraction(1, 1), Fraction(-1, 1), Fraction(-2, 1), Fraction(-1, 1)]"},
        {"s^4 + s^3 + 2 s^2 + 2 s + 3", ints({1, 1, 2, 2, 3}), 2, 0, "None"},
        {"(s^5 - 1) / (s - 1)", ints({1, 1, 1, 1, 1}), 2, 0, "None"},
        {"(s^2 + s + 1)(s^2 - s + 1)", ints({1, 0, 1, 0, 1}), 2, 0,
         "[Fraction(1, 1), Fraction(4, 1), Fraction(1, 2), Fraction(-6, 1), Fraction(1, 1)]"},
        {"s^4 - 1", ints({1, 0, 0, 0, -1}), 1, 2, "None"},
        {"s^8 - 1", ints({1, 0, 0, 0, 0, 0, 0, 0, -1}), 3, 2, "None"},
        {"s^3", ints({1, 0, 0, 0}), 0, 3,
         "[Fraction(1, 1), Fraction(3, 1), Fraction(6, 1), Fraction(6, 1)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factors);
        auto r = procedures::routh_array(c.coeffs);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        const py::Tuple& t = r.value().as_tuple();
        EXPECT_EQ(py::repr(t.items[0]), c.column);
        EXPECT_EQ(t.items[1].as_int(), c.right);
        EXPECT_EQ(t.items[2].as_int(), c.axis);
    }
}

TEST(RouthArray, Refusals) {
    const char* kDegree = "the polynomial needs degree >= 1";
    // A constant, a constant behind a leading zero, the zero polynomial and an empty list: the
    // degree is judged after leading zeros are dropped, and all four get the same message.
    const py::Value cases[] = {ints({5}), ints({0, 5}), ints({0, 0}), ints({})};
    for (const py::Value& c : cases) {
        SCOPED_TRACE(py::repr(c));
        auto r = procedures::routh_array(c);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(kDegree));
    }
}

}  // namespace VN_FILE_ID
}  // namespace
