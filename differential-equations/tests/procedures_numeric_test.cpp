// One-step methods, stability polynomials, equilibrium classes, growth laws
// and the numeric callbacks.
#include "support/procedures_numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "handwritten/handwritten.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "methods/py_methods.h"
#include "runtime/py_text.h"
#include "numeric/pymp.h"

namespace {

py::Value F(double x) { return py::new_float(x); }
py::Value I(std::int64_t x) { return py::new_int(x); }

// Arguments arrive in the order t, y.
py::Value rhs_t_plus_y() {
    return py::new_function([](py::Args a) { return py::op_add(a[0], a[1]); });
}
// Ignores its arguments, so it serves as f(t, y) for the solver and as a function of one variable
// for the integrands. With NaN it stands for a slope that is undefined.
py::Value rhs_constant(double c) {
    return py::new_function([c](py::Args) -> py::Result<py::Value> { return py::new_float(c); });
}

py::Result<py::Value> call1(const py::Value& f, const py::Value& x) {
    return py::call(f, std::span(&x, 1));
}

// Expects the key to be present and its value to be a Float; an Int there would not suit as_float.
double item(const py::Value& dict, const char* key) {
    return py::get_item(dict, py::new_str(key)).value().as_float();
}

// Two steps of 0.1 from y(0) = 1. Euler goes 1, 1.1, then 1.1 + 0.1*(0.1 + 1.1) = 1.22. Heun and
// midpoint agree because f is linear in t and y; both pass through 1.11.
TEST(OneStep, MethodsOnTPlusY) {
    struct Case {
        const char* method;
        double y_n;
    };
    const Case cases[] = {
        {"euler", 1.22}, {"heun", 1.24205}, {"midpoint", 1.24205}, {"rk4", 1.2428051417}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto r = procedures::one_step_solve(py::new_str(c.method), rhs_t_plus_y(), F(0), F(1),
                                            F(0.1), I(2));
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // The order of the keys is part of the result: y_n before t_n.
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
    // Equality on purpose: adding 0.1 three times in doubles gives 0.30000000000000004, and the
    // returned time must be 0.3.
    EXPECT_EQ(item(three.value(), "t_n"), 0.3);
    // 10000 is the largest step count accepted; one more is refused in the test below.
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
    // An infinite or NaN h gets the message on finite input, not the one on a positive step. The
    // value 1e150 is finite and its slope is 0, yet it is refused, so the bound lies well below
    // the largest double. A NaN slope is reported as overflow as well.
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
    // An error raised by f itself comes back unchanged instead of being turned into the overflow
    // message.
    auto f_fails = procedures::one_step_solve(
        py::new_str("heun"), py::new_function([](py::Args) -> py::Result<py::Value> {
            return py::fail(py::value_error("the expression is not finite there"));
        }),
        F(0), F(1), F(0.1), I(2));
    ASSERT_FALSE(f_fails.ok());
    EXPECT_EQ(f_fails.error(), py::value_error("the expression is not finite there"));
}

// A FloatFunction of f(t, y) from its text.
py::Value user_function(const char* text) {
    const py::Value arg = py::new_str(text);
    // Unwrapped without a check, so the text must parse. An expression undefined at some points,
    // such as sqrt(t - 1), is fine, since that shows only when it is called.
    return handwritten::call("differential_equations:_fn", std::span(&arg, 1)).value();
}

// The outcome of a solve and the work-budget steps it counted.
struct Counted {
    // Either the repr of the result or "!" and the error text, so success and failure compare as
    // one string.
    std::string outcome;
    std::uint64_t steps = 0;
    bool exhausted = false;
};

Counted counted_solve(const char* method, const py::Value& f, double t0, double y0, double h,
                      std::int64_t n, std::uint64_t allowance) {
    // The flag may still be set from earlier work, and it is part of what is reported below.
    py::clear_budget_exhausted();
    const std::uint64_t before = py::budget_counter();
    // Here an allowance of 0 means no limit at all; any other value is added to the current count,
    // as the limit is absolute.
    py::set_budget_limit(allowance == 0 ? std::numeric_limits<std::uint64_t>::max()
                                        : before + allowance);
    auto r = procedures::one_step_solve(py::new_str(method), f, F(t0), F(y0), F(h), I(n));
    // Lifted before the outcome is put into words, so that making the text cannot itself run out
    // of budget.
    py::set_budget_limit(std::numeric_limits<std::uint64_t>::max());
    // The parts of a braced list are evaluated left to right, so the counter and the flag are read
    // after the text is made. The flag is cleared only once it has been copied.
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
            // The wrapper holds its own reference to the same f and hides its type from the
            // solver, so that the two runs differ only in how the solver does its arithmetic.
            const py::Value plain = py::new_function(
                [fast](py::Args a) -> py::Result<py::Value> { return py::call(fast, a); });
            // A small allowance ends the solve within its first counted operations, a larger one
            // further on. If one path counted in another order, the step totals could still agree
            // without a limit, but the outcomes would part at one of these cuts.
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

TEST(Stability, TableAndBoundary) {
    const py::Value& table = procedures::stability_coefficients();
    EXPECT_EQ(py::repr(table),
              "{'euler': [1, 1], 'heun': [1, 1, 0.5], 'midpoint': [1, 1, 0.5], 'rk4': [1, 1, 0.5, "
              "0.16666666666666666, 0.041666666666666664]}");
    // Each call hands back the same shared table rather than a fresh copy, so a change made
    // through one caller would reach the others.
    EXPECT_TRUE(table.same_block(procedures::stability_coefficients()));
    py::Value euler = py::get_item(table, py::new_str("euler")).value();
    // The gap takes x as a distance along the negative real axis and gives |R(-x)| - 1. For Euler
    // R(z) = 1 + z, so x = 2 gives |1 - 2| - 1 = 0, x = 1 gives -1 and x = 3 gives 1. Negative
    // means stable.
    py::Value gap = procedures::stability_boundary_gap(euler);
    struct Case {
        double x, want;
    };
    for (const Case& c : {Case{2, 0}, Case{1, -1}, Case{3, 1}}) {
        SCOPED_TRACE(c.x);
        auto r = call1(gap, F(c.x));
        ASSERT_TRUE(r.ok());
        // Goes through to_float because the coefficients are Ints here and the result need not be
        // a Float.
        EXPECT_EQ(py::to_float(r.value()).value(), c.want);
    }
    py::Value rk4 = py::get_item(table, py::new_str("rk4")).value();
    // The end of the real stability interval of rk4. It is no exact double, hence a tolerance
    // instead of equality.
    auto near_root = call1(procedures::stability_boundary_gap(rk4), F(2.785293563405282));
    ASSERT_TRUE(near_root.ok());
    EXPECT_NEAR(near_root.value().as_float(), 0.0, 1e-13);
}

TEST(Equilibrium, Classify2x2) {
    struct Case {
        double tr, det;
        bool scalar, zero;
        const char* want;
    };
    // The sign of tr^2 - 4 det parts nodes from spirals: (-3, 2) gives 1, a node, and (-2, 2)
    // gives -4, a spiral. Where it is 0, the scalar flag tells a star from a degenerate node, and
    // the zero flag tells the zero matrix from a shear. With det = 0 and a nonzero trace, its sign
    // decides stability.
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
    // Text in place of the trace must fail; the kind of error is left open.
    auto bad = procedures::classify_equilibrium_2x2(py::new_str("x"), F(1), py::new_bool(false),
                                                    py::new_bool(false));
    EXPECT_FALSE(bad.ok());
}

TEST(Equilibrium, MapStability) {
    struct Case {
        py::Value m;
        const char* want;
    };
    // The label depends on |m| against 1, exactly: 1.0000001 is already unstable, while 1 and -1
    // are neutral. Ints and Floats are both accepted.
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
    // The arguments are t1, y1, t2, y2 and the rate is ln(y2/y1)/(t2 - t1), here ln(e)/1 = 1.
    auto r = procedures::two_point_growth_rate(I(0), I(1), I(1), F(std::exp(1.0)));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(py::repr(r.value()), "{'k': 1.0, 'y0': 1.0}");
    // Two negative values work because their ratio is positive: ln(-8/-2)/2 = ln 4 / 2 = 0.693...,
    // with y0 keeping its sign.
    auto neg = procedures::two_point_growth_rate(I(0), I(-2), I(2), I(-8));
    ASSERT_TRUE(neg.ok());
    EXPECT_EQ(py::repr(neg.value()), "{'k': 0.69314718056, 'y0': -2.0}");
    // The text in place of y1 would cause a different error if it were used, so this fixes that y2
    // = 0 is refused first.
    auto zero = procedures::two_point_growth_rate(I(0), py::new_str("never read"), I(1), I(0));
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.error(), py::value_error("math domain error"));
    // Equal times leave t2 - t1 = 0 as the divisor.
    auto same_t = procedures::two_point_growth_rate(I(1), I(1), I(1), I(2));
    ASSERT_FALSE(same_t.ok());
    EXPECT_EQ(same_t.error().kind(), py::PyError::Kind::ZeroDivision);
}

TEST(GrowthLaws, Logistic) {
    struct Case {
        double P0, r, K, t, want;
    };
    // From P = K/(1 + (K - P0)/P0 * e^(-rt)): with P0 = 10 and K = 100 the factor is 9, so t = 0
    // gives 100/10 = 10 and t = ln 9 gives 100/2 = 50. Starting at K stays at K.
    const Case cases[] = {{10, 0.5, 100, 0, 10.0},
                          {10, 0.5, 100, 10, 94.2825618574},
                          {10, 1, 100, std::log(9.0), 50.0},
                          {100, 0.5, 100, 7, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::logistic_solution(F(c.P0), F(c.r), F(c.K), F(c.t));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(item(r.value(), "P"), c.want);
    }
    // A negative rate makes the exponent -rt = 1000, and e^1000 is beyond the range of a double.
    auto overflow = procedures::logistic_solution(F(10), F(-1), F(100), F(1000));
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(overflow.error(), py::value_error("the result overflows (exponent too large)"));
    // P0 = 0 is a divisor in the formula, so it gives a division error rather than the constant
    // solution 0.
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
    // The convolution case wants 0.25, not 0.75, which fixes that the first function gets the
    // integration variable and the second gets t minus it. The Robin cases follow sin(x) + x
    // cos(x): 1 at pi/2 and -pi at pi.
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
        // A second argument is always passed, and each callback must leave it alone.
        py::Value args[2] = {c.arg, py::new_str("ignored")};
        auto r = py::call(c.f, args);
        ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
        // The doubles nearest pi/2 and pi do not make the cosine or sine exactly zero, hence the
        // small tolerance. to_float is needed because a callback may pass an Int through, as the
        // velocity case does.
        EXPECT_NEAR(py::to_float(r.value()).value(), c.want, 1e-15);
    }
    auto no_arg = py::call(procedures::float_function(), {});
    ASSERT_FALSE(no_arg.ok());
    EXPECT_EQ(no_arg.error(), py::PyError::type("float() takes one argument"));
    auto bad_text = call1(procedures::float_function(), py::new_str("abc"));
    ASSERT_FALSE(bad_text.ok());
    EXPECT_EQ(bad_text.error(), py::value_error("could not convert string to float: 'abc'"));
    // Building an integrand from something that is not a function succeeds; the error comes only
    // when the integrand is called.
    auto not_callable = call1(procedures::velocity_integrand(I(3)), F(1));
    ASSERT_FALSE(not_callable.ok());
    EXPECT_EQ(not_callable.error(), py::PyError::type("object is not callable"));
}

TEST(Callbacks, ConvolutionUnderQuadrature) {
    py::Value one = rhs_constant(1);
    py::Value f = procedures::convolution_integrand(one, one, I(2));
    // The integrand is 1 * 1 and the points run from 0 to t = 2, so the integral is the length
    // 2.0. This drives the callback through the quadrature's own numbers instead of plain Floats
    // made by the test.
    auto r = pymp::quad(f, py::new_list({I(0), I(1), I(2)}), {});
    ASSERT_TRUE(r.ok()) << py::debug_py_error(r.error());
    EXPECT_NEAR(py::to_float(r.value()).value(), 2.0, 1e-14);
}

}  // namespace
