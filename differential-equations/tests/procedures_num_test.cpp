// Formulas over runtime values: the values and kinds they give, the order in which
// they run and where they stop. Expected numbers are CPython's for the same
// expressions (python3, IEEE doubles).
#include "support/procedures_num.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/py_compare.h"
#include "runtime/py_error.h"

namespace {
namespace VN_FILE_ID {

using procedures::Num;

py::Value F(double x) { return py::new_float(x); }
py::Value I(std::int64_t x) { return py::new_int(x); }

// The work-budget steps counted while f runs.
std::uint64_t steps_of(const std::function<void()>& f) {
    // The counter is global and only its difference is used, so earlier work does not matter, but
    // whatever f does is counted, checks inside it included.
    const std::uint64_t before = py::budget_counter();
    f();
    return py::budget_counter() - before;
}

TEST(NumFormulas, ValuesAndKinds) {
    const py::Value T = F(5730.0), p = F(0.25), x = F(0.7), h = F(3.0), L = F(2.0);
    const py::Value seven = I(7), two = I(2), minus_seven = I(-7);
    struct Case {
        const char* name;
        // Each formula is evaluated while the table is built. An error does not throw but stays in
        // the Num until the loop asks ok().
        Num got;
        py::Kind kind;
        double want;
    };
    using namespace procedures;
    // An int literal leaves an Int formula Int, while a double literal makes it Float. The
    // remainder takes the divisor's sign, so -7 % 2 is 1 where C++ gives -1. maximum returns one
    // of its operands unchanged, kind included, and keeps the first unless the second is greater,
    // which NaN never is.
    const Case cases[] = {
        {"-T ln p / ln 2", -T * log(p) / log(Num(2)), py::Kind::Float, 11460.0},
        {"Int times Int stays Int", 2 * seven, py::Kind::Int, 14},
        {"a double literal is a Float", 2.0 * seven, py::Kind::Float, 14.0},
        {"Int / Int is a true quotient", Num(1) / 3, py::Kind::Float, 0.3333333333333333},
        {"left to right: 0.1 + 0.2 * 3", 0.1 + F(0.2) * 3, py::Kind::Float, 0.7000000000000001},
        {"brackets: (0.1 + 0.2) * 3", (0.1 + F(0.2)) * 3, py::Kind::Float, 0.9000000000000001},
        {"Int % Int", seven % 2, py::Kind::Int, 1},
        {"floored remainder", minus_seven % two, py::Kind::Int, 1},
        {"Int ** Int exactly", pow(two, 10), py::Kind::Int, 1024},
        {"Float ** Float", pow(F(2.0), 0.5), py::Kind::Float, 1.4142135623730951},
        {"abs of an Int", abs(minus_seven), py::Kind::Int, 7},
        {"float()", float_of(seven), py::Kind::Float, 7.0},
        {"atanh", atanh(F(0.5)), py::Kind::Float, 0.5493061443340548},
        {"degrees of atan", degrees(atan(F(1.0))), py::Kind::Float, 45.0},
        {"expm1", expm1(F(1e-10)), py::Kind::Float, 1.00000000005e-10},
        {"log1p", log1p(F(1e-10)), py::Kind::Float, 9.999999999500001e-11},
        {"tanh", tanh(F(0.5)), py::Kind::Float, 0.46211715726000974},
        {"log2", log2(F(10.0)), py::Kind::Float, 3.321928094887362},
        {"mu cos(mu L) + h sin(mu L)", x * cos(x * L) + h * sin(x * L), py::Kind::Float,
         3.0753261899955495},
        {"max(1.0, |-7|) is the Int", maximum(1.0, abs(minus_seven)), py::Kind::Int, 7},
        {"max keeps the first of equals", maximum(two, F(2.0)), py::Kind::Int, 2},
        {"max against NaN keeps 1.0", maximum(1.0, F(std::nan(""))), py::Kind::Float, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.got.ok()) << py::debug_py_error(c.got.error());
        // The kind is settled first because the accessor below has to match it. It also catches a
        // 14.0 where the Int 14 is wanted.
        ASSERT_EQ(c.got.get().kind(), c.kind);
        if (c.kind == py::Kind::Int) {
            EXPECT_EQ(c.got.get().as_int(), static_cast<std::int64_t>(c.want));
        } else {
            EXPECT_EQ(c.got.get().as_float(), c.want);  // the same double, not a near one
        }
    }
}

// The first error in the written order is the result, whichever operand C++ would
// have built first, and nothing after it runs.
TEST(NumFormulas, FirstErrorInWrittenOrderStopsTheRest) {
    using namespace procedures;
    const py::Value minus_one = F(-1.0), one = F(1.0), zero = F(0.0), a = F(2.0), b = F(3.0);
    struct Case {
        const char* name;
        // A function rather than a finished Num, so that the formula runs inside steps_of and its
        // steps can be counted.
        std::function<Num()> make;
        py::PyError want;
        std::uint64_t steps;  // counted steps before the error
    };
    // A failing log costs no step, but a division is counted before it fails, which is why 1 / 0
    // shows one step and log(-1) none.
    const Case cases[] = {
        {"log(-1) before 1 / 0", [&] { return Num(log(minus_one) + one / zero); },
         py::value_error("math domain error"), 0},
        {"1 / 0 before log(-1)", [&] { return Num(one / zero + log(minus_one)); },
         py::PyError::zero_division(), 1},
        {"a * b runs, then log(-1) stops the rest",
         [&] { return Num(a * b + log(minus_one) * (a + b)); },
         py::value_error("math domain error"), 1},
        {"a Num's error passes on without any step",
         [&] {
             // failed already holds its error, so the product returns it and a + b is never added.
             Num failed = sqrt(minus_one);
             return Num(failed * (a + b));
         },
         py::value_error("math domain error"), 0},
        {"a called function's error",
         [&] {
             const py::Value f = py::new_function(
                 [](py::Args) -> py::Result<py::Value> { return py::fail(py::value_error("f")); });
             // The one step is the a * b of the argument. The call then fails, and the second a *
             // b does not run.
             return Num(call(f, a * b) + a * b);
         },
         py::value_error("f"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Num is filled in from within the lambda, so it waits in an optional until the counted
        // run creates it.
        std::optional<Num> got;
        const std::uint64_t steps = steps_of([&] { got.emplace(c.make()); });
        ASSERT_FALSE(got->ok());
        EXPECT_EQ(got->error(), c.want);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(NumFormulas, CountsOneStepPerOperatorAndComparison) {
    using namespace procedures;
    const py::Value a = F(1.5), b = F(2.5), c = F(-3.0), d = F(4.0);
    // Two products, one quotient, one sum and one difference.
    EXPECT_EQ(steps_of([&] { EXPECT_TRUE(eval(a * b + c * d - a / b).ok()); }), 5u);
    // Unary minus, abs and % add nothing to the count.
    EXPECT_EQ(steps_of([&] { EXPECT_TRUE(eval(-a * abs(c) % b).ok()); }), 1u);  // * only
    // The sum, the product and the comparison itself.
    EXPECT_EQ(steps_of([&] { EXPECT_TRUE(lt(c + d, a * b).value()); }), 3u);
    EXPECT_EQ(steps_of([&] { EXPECT_FALSE(le(d, a).value()); }), 1u);
}

TEST(NumFormulas, CallsTakeTheirArgumentsInOrder) {
    using namespace procedures;
    std::vector<double> seen;
    // seen is captured by reference, so it is declared before f and outlives it.
    const py::Value f = py::new_function([&seen](py::Args args) -> py::Result<py::Value> {
        for (const py::Value& v : args) seen.push_back(v.as_float());
        return py::new_float(10.0);
    });
    const py::Value t = F(1.0), y = F(2.0);
    // The arguments reach f as 1.5, 4.0 and 3.0, each computed before the call, and its result
    // 10.0 is divided by 4.
    Num r = call(f, t + 0.5, y * y, 3.0) / 4;
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.get().as_float(), 2.5);
    EXPECT_EQ(seen, (std::vector<double>{1.5, 4.0, 3.0}));
}

TEST(NumFormulas, WorkLimitEndsTheFormulaAtTheFirstStepBeyondIt) {
    using namespace procedures;
    const py::Value a = F(1.0), b = F(2.0);
    const std::uint64_t saved = py::budget_limit();
    // Two more steps are allowed, so the first two additions pass and the third one ends the
    // formula.
    py::set_budget_limit(py::budget_counter() + 2);
    Num r = a + b + a + b;
    py::set_budget_limit(saved);
    // The flag is read, then cleared, before the first ASSERT, so that even a failing test leaves
    // no exhausted budget behind.
    const bool exhausted = py::budget_exhausted();
    py::clear_budget_exhausted();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), py::work_limit_error());
    EXPECT_TRUE(exhausted);
}

}  // namespace VN_FILE_ID
}  // namespace
