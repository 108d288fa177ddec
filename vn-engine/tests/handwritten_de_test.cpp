// Tests of the helper module differential_equations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "py_test_util.h"
#include "runtime/py_compare.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using handwritten::differential_equations::clean_result;
using handwritten::differential_equations::finite_number;
using py::PyError;
using pytest::V;

TEST(Round12, Cases) {
    struct Case {
        double in, want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Twelve significant digits are kept, not twelve decimals: 123456789012345 becomes
    // 123456789012000, and 1e-300 sized values keep their digits. The largest double rounds down
    // to 1.79769313486e308 and so stays finite, and the smallest subnormal survives. Infinities
    // pass through unchanged.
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
        // Exact equality is meant: the result has to be the very double that the shortened decimal
        // reads as, so that it prints without stray digits.
        EXPECT_EQ(handwritten::round12(c.in), c.want);
    }
    // -0.0 compares equal to 0.0, so the sign bit has to be checked separately to see that the
    // minus is dropped.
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
    // round12 lets infinity and NaN through, but here both are errors, and NaN gets the same
    // overflow message.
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
    // The last entry is beyond the range of 64-bit integers, yet an integer of that size is still
    // accepted and converted.
    const Case good[] = {{"3", 3.0}, {"-2.5", -2.5}, {"0", 0.0}, {"100000000000000000000", 1e20}};
    for (const Case& c : good) {
        SCOPED_TRACE(c.in);
        auto r = finite_number(V(c.in));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.want);
    }
    // In Python True is an int and a Fraction is a number, but neither is accepted here; nor are
    // numbers in quotes, complex values with a zero imaginary part or one-entry lists.
    const char* bad[] = {"True", "Fraction(1, 2)", "'3'",           "inf", "-inf",
                         "nan",  "None",           "complex(1, 0)", "[1]"};
    for (const char* in : bad) {
        SCOPED_TRACE(in);
        auto r = finite_number(V(in));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), PyError::value("every input must be a finite number"));
    }
    // An integer too large for a double is of the right type, so it does not get the message
    // above: the conversion's own overflow error comes back.
    auto r = finite_number(py::int_from_bigint(pytest::pow10(399)));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), PyError::Kind::Overflow);
}

// Functions of this module are looked up with the module name and a colon in front, so the tests
// pass the bare name.
py::Result<py::Value> de(std::string_view name, std::vector<py::Value> args) {
    return handwritten::call(std::string("differential_equations:") + std::string(name),
                             py::Args(args.data(), args.size()));
}

TEST(LinearSystem, Solutions) {
    struct Case {
        std::string_view a, x0, t, want;
    };
    // The first row is a rotation, giving cos 1 and -sin 1, and x1 repeats the first entry of x.
    // With t = 1e300 the coupled decaying systems still answer 0; a growing matrix with a negative
    // t decays in the same way. In the row with 1e30 the first component starts at 0 and stays 0,
    // so its overflowing factor does no harm, while the second is 2/e.
    const Case cases[] = {
        {"[[0, 1], [-1, 0]]", "[1, 0]", "1",
         "{'x': [0.540302305868, -0.841470984808], 'x1': 0.540302305868}"},
        {"[[-1]]", "[2]", "1", "{'x': [0.735758882343], 'x1': 0.735758882343}"},
        {"((1, 2), (3, 4))", "(1, 1)", "0.5",
         "{'x': [8.9575768075, 18.5978401341], 'x1': 8.9575768075}"},
        {"[[-2, 1, 0], [1, -2, 1], [0, 1, -2]]", "[1, 2, 3]", "2.5",
         "{'x': [0.38800504197, 0.558088214318, 0.401480935968], 'x1': 0.38800504197}"},
        {"[[-50]]", "[1]", "1", "{'x': [1.92874984796e-22], 'x1': 1.92874984796e-22}"},
        {"[[1, 2], [3, 4]]", "[1, 2]", "0", "{'x': [1.0, 2.0], 'x1': 1.0}"},
        {"[[1, 2], [3, 4]]", "[0, 0]", "3", "{'x': [0.0, 0.0], 'x1': 0.0}"},
        // Exact zero components are answered, not taken for cancellation.
        {"[[1, 2], [3, 4]]", "[1, 0]", "0", "{'x': [1.0, 0.0], 'x1': 1.0}"},
        {"[[1, 0], [0, 2]]", "[1, 0]", "1", "{'x': [2.71828182846, 0.0], 'x1': 2.71828182846}"},
        // A component small against the other rows but not against its own
        // terms is answered.
        {"[[-1, 0], [0, -20]]", "[1, 1]", "1",
         "{'x': [0.367879441171, 2.06115362244e-09], 'x1': 0.367879441171}"},
        {"[[-1, 0, 0], [0, -50, 0], [0, 0, -700]]", "[1, 1, 1]", "1",
         "{'x': [0.367879441171, 1.92874984796e-22, 9.85967654376e-305], 'x1': 0.367879441171}"},
        // A t too large for the squarings: diagonal systems component by
        // component, decaying ones below the double range as 0.
        {"[[-1]]", "[1]", "1e300", "{'x': [0.0], 'x1': 0.0}"},
        {"[[-1e300]]", "[1]", "1e300", "{'x': [0.0], 'x1': 0.0}"},
        {"[[-1e30, 0], [0, -1]]", "[1, 1e300]", "700",
         "{'x': [0.0, 9.85967654376e-05], 'x1': 0.0}"},
        {"[[1e30, 0], [0, -1]]", "[0, 2]", "1", "{'x': [0.0, 0.735758882343], 'x1': 0.0}"},
        {"[[-1, 0.5], [0.25, -1]]", "[1, 2]", "1e300", "{'x': [0.0, 0.0], 'x1': 0.0}"},
        {"[[1, 0.5], [0.25, 1]]", "[1, 2]", "-1e300", "{'x': [0.0, 0.0], 'x1': 0.0}"},
        {"[[-1, 1], [0, -1]]", "[1, 1]", "1e300", "{'x': [0.0, 0.0], 'x1': 0.0}"},
    };
    // The solution may be worked out at another mpf precision. That setting is shared, so it is
    // read once here and compared after every call: a call that left it changed would alter the
    // digits of later computations.
    const std::uint64_t before = pympf::working_precision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto r = de("linear_system_solution", {V(c.a), V(c.x0), V(c.t)});
        ASSERT_TRUE(r.ok()) << pytest::show(r);
        // Comparing the printed form checks the rounding to 12 digits, the order of the keys and
        // that entries are floats ("0.0", not "0") at once.
        EXPECT_EQ(py::repr(r.value()), c.want);
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

TEST(LinearSystem, Refusals) {
    struct Case {
        // A list of arguments instead of three fields, because some cases pass two or four
        // arguments. A wrong count gets the same message as an input that is not finite.
        std::vector<std::string_view> args;
        PyError want;
    };
    // A lone [[1e30]] overflows, but the coupled matrix with 1e30 needs the matrix exponential and
    // is refused as too large. So is the rotation at t = 1e300, which neither grows nor decays. In
    // the cancellation case each component is e^-20, about 2.1e-9, left over from two terms of
    // about 2.4e8. The 7 x 7 case also has a short x0, yet A is reported: its size is checked
    // first.
    const Case cases[] = {
        {{"[[1]]", "[1]"}, PyError::value("every input must be a finite number")},
        {{"[[1]]", "[1]", "True"}, PyError::value("every input must be a finite number")},
        {{"[[1]]", "[1]", "inf"}, PyError::value("every input must be a finite number")},
        {{"[[1]]", "[1]", "1", "4"}, PyError::value("every input must be a finite number")},
        {{"[]", "[]", "1"}, PyError::value("A must be square, of size 1 to 6")},
        {{"[[1, 2, 3], [4, 5, 6]]", "[1, 2]", "1"},
         PyError::value("A must be square, of size 1 to 6")},
        {{"[[1] * 7] * 7", "[1]", "1"}, PyError::value("A must be square, of size 1 to 6")},
        {{"[[1, 2], [3, 4]]", "[1, 2, 3]", "1"}, PyError::value("x0 needs one entry per row of A")},
        {{"[[1e308, 1e308], [0, 1]]", "[1, 2]", "10"},
         PyError::value("the result is not finite (it overflows)")},
        {{"[[1e30]]", "[1]", "1"}, PyError::value("the result is not finite (it overflows)")},
        {{"[[1e30, 1], [0, 1]]", "[1, 1]", "1"},
         PyError::value("the entries of A t are too large for the matrix exponential")},
        {{"[[0, 1], [-1, 0]]", "[1, 0]", "1e300"},
         PyError::value("the entries of A t are too large for the matrix exponential")},
        {{"[[1000]]", "[1]", "1000"}, PyError::value("the result is not finite (it overflows)")},
        {{"[[0, 1], [1, 0]]", "[1, -1]", "20"},
         PyError::value("a component is lost to cancellation (it is near zero)")},
        {{"[[1, 'a'], [0, 1]]", "[1, 2]", "1"}, PyError::type("a number is required")},
        {{"[[1, 0], [0, 1]]", "[1, None]", "1"}, PyError::type("a number is required")},
        {{"5", "[1]", "1"}, PyError::type("object is not iterable")},
    };
    const std::uint64_t before = pympf::working_precision();
    for (const Case& c : cases) {
        std::vector<py::Value> args;
        for (auto a : c.args) {
            // "[[1] * 7] * 7" stands for a 7 x 7 matrix of ones.
            if (a == "[[1] * 7] * 7") {
                std::vector<py::Value> rows;
                for (int i = 0; i < 7; ++i) rows.push_back(V("[1, 1, 1, 1, 1, 1, 1]"));
                args.push_back(py::new_list(std::move(rows)));
            } else {
                args.push_back(V(a));
            }
        }
        // The arguments are printed as the trace because one matrix appears in several cases and
        // would not identify the failing one.
        SCOPED_TRACE(py::repr(py::new_list(args)));
        auto r = de("linear_system_solution", args);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
        // The error paths must restore the precision too, including those that give up in the
        // middle of the exponential.
        EXPECT_EQ(pympf::working_precision(), before);
    }
}

// The steps the work budget counts during one call, and its result.
struct CountedCall {
    py::Result<py::Value> result;
    // A difference of two counter readings, so it does not depend on what earlier tests have used.
    std::uint64_t steps = 0;
};

// The counter is read before the literals are turned into values, so any steps this takes are part
// of the count. They are the same for equal texts, which keeps repeated requests comparable.
CountedCall counted_linear_solution(std::string_view a, std::string_view x0, std::string_view t) {
    const std::uint64_t before = py::budget_counter();
    py::Result<py::Value> r = de("linear_system_solution", {V(a), V(x0), V(t)});
    return {std::move(r), py::budget_counter() - before};
}

// x(t) of x' = A x for A = [[0, 1], [-2, -3]] (eigenvalues -1 and -2) in closed form.
std::vector<double> companion_solution(double x1, double x2, double t) {
    // The eigenvectors are (1, -1) for -1 and (1, -2) for -2, so the start gives c1 + c2 = x1 and
    // -c1 - 2 c2 = x2. For the start (1, 0.5) this makes c1 = 2.5 and c2 = -1.5: the sum is 1, and
    // -2.5 + 3 = 0.5.
    const double c1 = 2 * x1 + x2, c2 = -x1 - x2;
    return {c1 * std::exp(-t) + c2 * std::exp(-2 * t),
            -c1 * std::exp(-t) - 2 * c2 * std::exp(-2 * t)};
}

// Requests with one A at a few times from several starts, as the linear
// portrait makes them, interleaved and then all asked again: every answer
// matches the closed form, the second round gives the same values bit for bit,
// and every request counts the same budget steps whether its e^(A t) is made
// or found made (each start has two non-zero entries, so the product E x0
// counts the same steps for all of them).
TEST(LinearSystem, RepeatedTimesAnswerAndCountAsNew) {
    const char* a = "[[0, 1], [-2, -3]]";
    const char* times[] = {"0.371", "1.137", "2.903"};
    const double starts[][2] = {{1.0, 0.5}, {-0.75, 1.0}, {0.25, -2.0}};
    std::vector<std::string> first;
    // One count per time, since requests at different times may need different work. The first
    // request at a time sets it, and later ones from any start and in either round must match it.
    std::optional<std::uint64_t> steps[3];
    for (int round = 0; round < 2; ++round) {
        // Position in the list of first answers. It starts again at 0 in each round, and both
        // rounds run through the starts and times in the same order, so equal positions mean equal
        // requests.
        std::size_t k = 0;
        for (const auto& s : starts) {
            for (int i = 0; i < 3; ++i) {
                // repr writes a float so that it reads back as the same double, so the request
                // starts from exactly the values given to the closed form.
                const std::string x0 = "[" + py::repr(py::new_float(s[0])) + ", " +
                                       py::repr(py::new_float(s[1])) + "]";
                SCOPED_TRACE(std::string(times[i]) + " " + x0);
                CountedCall c = counted_linear_solution(a, x0, times[i]);
                ASSERT_TRUE(c.result.ok()) << pytest::show(c.result);
                py::Result<py::Value> xs = py::get_item(c.result.value(), py::new_str("x"));
                ASSERT_TRUE(xs.ok());
                const std::vector<double> want =
                    companion_solution(s[0], s[1], std::stod(times[i]));
                for (std::size_t j = 0; j < 2; ++j) {
                    const double got = xs.value().as_list().items[j].as_float();
                    // Rounding to 12 significant digits may shift a value by up to 5e-12 of its
                    // size. The bound of 1e-11 leaves room for that; it is relative above 1 and
                    // absolute below.
                    EXPECT_NEAR(got, want[j], 1e-11 * std::max(1.0, std::fabs(want[j])));
                }
                if (round == 0) {
                    first.push_back(py::repr(c.result.value()));
                } else {
                    // Equal repr texts mean equal doubles, so this is stricter than the closeness
                    // check above.
                    EXPECT_EQ(py::repr(c.result.value()), first[k]);
                }
                ++k;
                if (!steps[i]) steps[i] = c.steps;
                EXPECT_EQ(c.steps, *steps[i]);
            }
        }
    }
}

// A request whose e^(A t) was made before runs out of work units at exactly
// the budget that stops a new computation: one step short of the whole
// request fails with the work limit (also when the exponential's own steps do
// not fit), the whole request's steps suffice.
TEST(LinearSystem, RepeatedRequestStopsAtTheSameWorkLimit) {
    const char* a = "[[0.5, -1.25], [2, -0.75]]";
    const char* x0 = "[1, 2]";
    const char* t = "0.8125";
    // This call does two jobs: it measures the steps of the whole request, and it makes the
    // exponential that the calls in the loop ask for again.
    CountedCall made = counted_linear_solution(a, x0, t);
    ASSERT_TRUE(made.result.ok()) << pytest::show(made.result);
    // Guards the cases below: rooms of 5 and 0 steps are only meaningful as early stops if the
    // whole request needs far more.
    ASSERT_GT(made.steps, 100u);

    struct Case {
        std::uint64_t room;
        bool solved;
    };
    // The first two cases pin the limit to the exact step: the full count is enough, and one step
    // less is not.
    const Case cases[] = {{made.steps, true}, {made.steps - 1, false}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::uint64_t saved_limit = py::budget_limit();
        py::clear_budget_exhausted();
        // The limit is a reading of the running counter, not an allowance per call, so the room is
        // added to the present count. The exhausted flag is cleared beforehand so that it tells
        // about this call alone.
        py::set_budget_limit(py::budget_counter() + c.room);
        py::Result<py::Value> r = de("linear_system_solution", {V(a), V(x0), V(t)});
        // The flag is copied before it is cleared. The old limit is put back before any assertion,
        // because a failing ASSERT leaves the test at once and would otherwise leave the tiny
        // limit in force for later tests.
        const bool exhausted = py::budget_exhausted();
        py::set_budget_limit(saved_limit);
        py::clear_budget_exhausted();
        EXPECT_EQ(exhausted, !c.solved);
        if (c.solved) {
            ASSERT_TRUE(r.ok()) << pytest::show(r);
            EXPECT_EQ(py::repr(r.value()), py::repr(made.result.value()));
        } else {
            ASSERT_FALSE(r.ok()) << pytest::show(r);
            // Running out of work is reported as an unsupported operation, not as a value error,
            // so it cannot be confused with a refusal of the inputs.
            EXPECT_EQ(r.error(), PyError::unsupported("work limit"));
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
