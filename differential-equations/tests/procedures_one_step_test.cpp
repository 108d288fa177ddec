// The explicit one-step methods and their stability polynomials.
#include "support/procedures_one_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "procedures_test_util.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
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

// The slope f(t, y) = t + y, with t in a[0] and y in a[1]. Through y(0) = 1 the exact solution is
// 2 e^t - t - 1, which is 1.2428055 at t = 0.2, so the results below close in on it as the order
// of the method rises.
py::Value rhs_t_plus_y() {
    return py::new_function([](py::Args a) { return py::op_add(a[0], a[1]); });
}

TEST(OneStep, MethodsOnTPlusY) {
    struct Case {
        const char* method;
        double y_n;
    };
    // Two steps of 0.1 by hand. Euler: 1 + 0.1 * 1 = 1.1, then 1.1 + 0.1 * (0.1 + 1.1) = 1.22.
    // Heun: slopes 1 and 1.2 give 1.11, then 1.21 and 1.431 give 1.24205. Midpoint agrees with
    // Heun because this f is linear in t and y.
    const Case cases[] = {
        {"euler", 1.22}, {"heun", 1.24205}, {"midpoint", 1.24205}, {"rk4", 1.2428051417}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto r = procedures::one_step_solve(py::new_str(c.method), rhs_t_plus_y(), F(0), F(1),
                                            F(0.1), I(2));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // The text of the key list pins the order of the result as well as its names.
        EXPECT_EQ(py::repr(py::call_method(r.value(), "keys", {}).value()), "['y_n', 't_n']");
        EXPECT_EQ(item(r.value(), "y_n"), c.y_n);
        EXPECT_EQ(item(r.value(), "t_n"), 0.2);
    }
}

TEST(OneStep, StepsAndTimes) {
    auto one = procedures::one_step_solve(py::new_str("euler"), rhs_constant(1), F(0.5), F(0),
                                          F(0.25), I(1));
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(item(one.value(), "t_n"), 0.75);
    EXPECT_EQ(item(one.value(), "y_n"), 0.25);
    auto three =
        procedures::one_step_solve(py::new_str("euler"), rhs_constant(0), F(0), F(1), F(0.1), I(3));
    ASSERT_TRUE(three.ok());
    // In doubles both 0.1 + 0.1 + 0.1 and 3 * 0.1 are 0.30000000000000004, so equality with 0.3
    // requires a time reported without that rounding tail.
    EXPECT_EQ(item(three.value(), "t_n"), 0.3);
    // The largest accepted n. The time must still be exactly 10, with no drift from ten thousand
    // rounded steps.
    auto many = procedures::one_step_solve(py::new_str("euler"), rhs_constant(0), F(0), F(1),
                                           F(0.001), I(10000));
    ASSERT_TRUE(many.ok());
    EXPECT_EQ(item(many.value(), "t_n"), 10.0);
}

TEST(OneStep, Refusals) {
    const char* kFinite = "every input must be a finite number";
    const char* kStep = "the step h must be positive";
    const char* kCount = "the number of steps n must be between 1 and 10000";
    const char* kOverflow = "the numerical solution overflows";
    struct Case {
        const char* name;
        py::Value f;
        double y0, h;
        std::int64_t n;
        const char* message;
    };
    // An infinite h is positive, so it takes the finiteness check to refuse it. The large state
    // has slope 0 and never grows: it is refused for its size alone, far below the double range. A
    // NaN slope is reported as an overflow too.
    const Case cases[] = {
        {"h = 0", rhs_constant(0), 1, 0, 1, kStep},
        {"negative h", rhs_constant(0), 1, -0.5, 1, kStep},
        {"infinite h", rhs_constant(0), 1, INFINITY, 1, kFinite},
        {"NaN h", rhs_constant(0), 1, NAN, 1, kFinite},
        {"n = 0", rhs_constant(0), 1, 0.1, 0, kCount},
        {"n = 10001", rhs_constant(0), 1, 0.1, 10001, kCount},
        {"large y", rhs_constant(0), 1e150, 0.1, 5, kOverflow},
        {"NaN slope", rhs_constant(NAN), 1, 0.1, 5, kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = procedures::one_step_solve(py::new_str("rk4"), c.f, F(0), F(c.y0), F(c.h), I(c.n));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), py::value_error(c.message));
    }
    // An error raised by f itself must come back unchanged, not turned into the overflow message.
    auto f_fails = procedures::one_step_solve(
        py::new_str("heun"), py::new_function([](py::Args) -> py::Result<py::Value> {
            return py::fail(py::value_error("the expression is not finite there"));
        }),
        F(0), F(1), F(0.1), I(2));
    ASSERT_FALSE(f_fails.ok());
    EXPECT_EQ(f_fails.error(), py::value_error("the expression is not finite there"));
}

// Each method's stability polynomial R(z) is its one step on y' = lambda y
// from y = 1 with step 1 at z = lambda: the table's coefficients evaluated in
// doubles against the closed form and against one_step_solve.
// A FloatFunction of f(t, y) from its text.
py::Value user_function(const char* text) {
    const py::Value arg = py::new_str(text);
    return handwritten::call("differential_equations:_fn", std::span(&arg, 1)).value();
}

// The outcome of a solve and the work-budget steps it counted.
struct Counted {
    std::string outcome;
    std::uint64_t steps = 0;
    bool exhausted = false;
};

// Runs one solve under a budget and leaves the shared budget state as later solves need it: no
// limit and a cleared flag. An allowance of 0 means no limit.
Counted counted_solve(const char* method, const py::Value& f, double t0, double y0, double h,
                      std::int64_t n, std::uint64_t allowance) {
    py::clear_budget_exhausted();
    const std::uint64_t before = py::budget_counter();
    // The counter keeps running from one solve to the next, so the limit is an absolute value: the
    // count before the solve plus the allowance.
    py::set_budget_limit(allowance == 0 ? std::numeric_limits<std::uint64_t>::max()
                                        : before + allowance);
    auto r = procedures::one_step_solve(py::new_str(method), f, F(t0), F(y0), F(h), I(n));
    py::set_budget_limit(std::numeric_limits<std::uint64_t>::max());
    // Braced initialisers run left to right, and the exhausted flag has to be read here, before it
    // is cleared below. The leading "!" keeps an error from passing for a result with the same
    // text.
    Counted c{r.ok() ? py::repr(r.value()) : "!" + py::debug_py_error(r.error()),
              py::budget_counter() - before, py::budget_exhausted()};
    py::clear_budget_exhausted();
    return c;
}

// With a FloatFunction the steps run on doubles; the same f behind a plain
// Function runs them through the value operators. Both give the same result
// or error, count the same budget steps, and run out of budget at the same
// operation.
TEST(OneStep, DoublesMatchTheValueOperators) {
    struct Case {
        const char* f;
        double t0, y0, h;
        std::int64_t n;
    };
    // With h = 0.125 the time reaches 0.5 exactly after four steps, so the division by zero is
    // really hit. The solution of y' = y^2 from 1 is 1 / (1 - t), which blows up at t = 1, well
    // inside the 200 steps.
    const Case cases[] = {
        // clang-format off
        {"t - 0.5*y", 0.0, 1.0, 1e-3, 1000},
        {"y*sin(t) + t^2 - 3*y/7", -1.25, 0.3, 0.01, 300},
        {"1/(t - 0.5)", 0.0, 1.0, 0.125, 10},  // f fails at t = 0.5
        {"y^2", 0.0, 1.0, 0.1, 200},           // the state passes 1e100
        {"exp(y)", 0.0, 1.0, 0.1, 200},        // f overflows
        {"sqrt(t - 1)", 0.0, 1.0, 0.1, 5},     // f undefined at once
        // clang-format on
    };
    for (const char* method : {"euler", "heun", "midpoint", "rk4"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + " " + c.f);
            const py::Value fast = user_function(c.f);
            // The wrapper forwards to the same f, so the two solves differ only in the type of the
            // function, which selects the path.
            const py::Value plain = py::new_function(
                [fast](py::Args a) -> py::Result<py::Value> { return py::call(fast, a); });
            // The first entry, 0, is the run without a limit. Neighbouring allowances such as 22,
            // 23 and 24 move the cut by one step, so a path that counts an operation early or late
            // shows up.
            for (std::uint64_t allowance : {0, 1, 6, 7, 22, 23, 24, 250, 2501}) {
                SCOPED_TRACE(allowance);
                const Counted a = counted_solve(method, fast, c.t0, c.y0, c.h, c.n, allowance);
                const Counted b = counted_solve(method, plain, c.t0, c.y0, c.h, c.n, allowance);
                EXPECT_EQ(a.outcome, b.outcome);
                EXPECT_EQ(a.steps, b.steps);
                EXPECT_EQ(a.exhausted, b.exhausted);
            }
        }
    }
}

TEST(Stability, PolynomialsMatchTheMethods) {
    const py::Value& table = procedures::stability_coefficients();
    // Both calls must hand out the same shared block, not equal copies.
    EXPECT_TRUE(table.same_block(procedures::stability_coefficients()));
    EXPECT_EQ(py::builtin_len(table).value().as_int(), 4);
    struct Case {
        const char* method;
        double (*closed)(double z);
    };
    // Each polynomial is the series of e^z cut off at the order of the method, so Heun and
    // midpoint, both of order two, share one.
    const Case cases[] = {
        {"euler", [](double z) { return 1 + z; }},
        {"heun", [](double z) { return 1 + z + z * z / 2; }},
        {"midpoint", [](double z) { return 1 + z + z * z / 2; }},
        {"rk4", [](double z) { return 1 + z + z * z / 2 + z * z * z / 6 + z * z * z * z / 24; }},
    };
    for (const Case& c : cases) {
        for (double z : {-0.5, 0.3, -2.5}) {
            SCOPED_TRACE(std::string(c.method) + " at z = " + std::to_string(z));
            py::Value coefficients = py::get_item(table, py::new_str(c.method)).value();
            double R = 0.0, power = 1.0;
            // Coefficients run from the constant term upwards. For rk4 at z = -2.5 the sum is 1 -
            // 2.5 + 3.125 - 2.6041667 + 1.6276042 = 0.6484375.
            for (const py::Value& ck : coefficients.as_list().items) {
                R += py::to_float(ck).value() * power;
                power *= z;
            }
            EXPECT_NEAR(R, c.closed(z), 1e-15);
            py::Value f =
                py::new_function([z](py::Args a) { return py::op_mul(py::new_float(z), a[1]); });
            auto step =
                procedures::one_step_solve(py::new_str(c.method), f, I(0), I(1), I(1), I(1));
            ASSERT_TRUE(step.ok()) << py::debug_py_error(step.error());
            EXPECT_NEAR(item(step.value(), "y_n"), R, 1e-12);
        }
    }
}

TEST(Stability, BoundaryGap) {
    const py::Value& table = procedures::stability_coefficients();
    py::Value euler = py::get_item(table, py::new_str("euler")).value();
    py::Value gap = procedures::stability_boundary_gap(euler);
    struct Case {
        double x, want;
    };
    // The expected values are those of |R(-x)| - 1. With R(z) = 1 + z, x = 3 gives |-2| - 1 = 1,
    // and x = 2 lies on the boundary.
    for (const Case& c : {Case{2, 0}, Case{1, -1}, Case{3, 1}}) {
        SCOPED_TRACE(c.x);
        auto r = call1(gap, F(c.x));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::to_float(r.value()).value(), c.want);
    }
    py::Value rk4 = py::get_item(table, py::new_str("rk4")).value();
    // For rk4 the gap vanishes where the real stability interval ends, near z = -2.785.
    auto near_root = call1(procedures::stability_boundary_gap(rk4), F(2.785293563405282));
    ASSERT_TRUE(near_root.ok());
    EXPECT_NEAR(near_root.value().as_float(), 0.0, 1e-13);
}

}  // namespace VN_FILE_ID
}  // namespace
