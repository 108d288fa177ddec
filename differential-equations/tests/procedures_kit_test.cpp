// The guard list and the range-safe arithmetic of the procedure kit. Expected values
// are 40-digit mpmath results of the same expressions on the inputs.
#include "support/procedures_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "exact/sym_rational.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_error.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using procedures::Wide;

double value_of(const py::Result<py::Value>& r) {
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return std::nan("");
    return r.value().as_float();
}

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RangeSafe, ValuesWhoseIntermediatesLeaveTheRange) {
    using F = py::Value (*)(double);
    const F f = py::new_float;
    struct Case {
        const char* name;
        std::function<py::Result<py::Value>()> run;
        double want;  // relative tolerance 1e-13; exact for 0 and +-inf
    };
    const Case cases[] = {
        {"product back in range", [&] { return procedures::product(f(1e-300), f(1e300)); }, 1.0},
        {"product beyond the range", [&] { return procedures::product(f(1e200), f(1e200)); }, kInf},
        {"product below the range", [&] { return procedures::product(f(1e-200), f(1e-200)); }, 0.0},
        {"mul_div", [&] { return procedures::mul_div(f(1e300), f(1e300), f(1e300)); }, 1e300},
        {"mul_div of tiny values",
         [&] { return procedures::mul_div(f(1e-300), f(1e-300), f(1e-300)); }, 1e-300},
        {"quotient", [&] { return procedures::quotient(f(1e-300), f(1e300)); }, 0.0},
        {"exp_times: e^1400 overflows alone",
         [&] { return procedures::exp_times(f(1e-300), f(1400)); }, 1.028666660851989183e308},
        {"exp_times: e^-1000 underflows alone",
         [&] { return procedures::exp_times(f(1e300), f(-1000)); }, 5.0759588975494567653e-135},
        {"exp_times of 0", [&] { return procedures::exp_times(f(0.0), f(1e300)); }, 0.0},
        {"power within the range", [&] { return procedures::power(f(1e-300), f(-0.5)); }, 1e150},
        {"power beyond the range", [&] { return procedures::power(f(10.0), f(400.0)); }, kInf},
        {"power of exact integers", [&] { return procedures::power(py::new_int(2), f(-2.0)); },
         0.25},
        {"sqrt_prod large", [&] { return procedures::sqrt_prod(f(1e300), f(1e300)); }, 1e300},
        {"sqrt_prod tiny", [&] { return procedures::sqrt_prod(f(1e-300), f(1e-300)); }, 1e-300},
        {"log_ratio", [&] { return procedures::log_ratio(f(1e-300), f(1e300)); },
         -1381.5510557964274104108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = value_of(c.run());
        if (c.want == 0.0 || std::isinf(c.want)) {
            EXPECT_EQ(got, c.want);
        } else {
            EXPECT_NEAR(got, c.want, 1e-13 * std::fabs(c.want));
        }
    }
}

// Exponents far beyond the double range only decide overflow or underflow, but
// that decision must be right, and quotients of two such exponentials keep their
// digits (e^x / e^(x - 10) = e^10 = 22026.465794806716517 to 20 digits).
TEST(RangeSafe, ExponentialsOfHugeArguments) {
    const double e10 = 22026.465794806716517;
    for (double x : {1e6, 1e9, 1e12, 3e13}) {
        SCOPED_TRACE(x);
        const double ratio =
            procedures::narrow(procedures::wide_exp(x) / procedures::wide_exp(x - 10.0));
        EXPECT_NEAR(ratio, e10, 1e-13 * e10);
    }
    auto decayed = procedures::exp_times(py::new_float(1e300), py::new_float(-2.147e13));
    ASSERT_TRUE(decayed.ok());
    EXPECT_EQ(decayed.value().as_float(), 0.0);
    auto grown = procedures::exp_times(py::new_float(-5.7e138), py::new_float(2.147e13));
    ASSERT_FALSE(grown.ok());
    EXPECT_EQ(grown.error().kind(), py::PyError::Kind::Value);
}

TEST(RangeSafe, Errors) {
    const py::Value zero = py::new_float(0.0);
    const py::Value one = py::new_float(1.0);
    EXPECT_EQ(procedures::quotient(one, zero).error(), py::PyError::zero_division());
    EXPECT_EQ(procedures::mul_div(one, one, zero).error(), py::PyError::zero_division());
    EXPECT_EQ(procedures::power(zero, py::new_float(-1.0)).error().kind(),
              py::PyError::Kind::ZeroDivision);
    EXPECT_EQ(procedures::sqrt_prod(one, py::new_float(-1.0)).error(),
              py::value_error("math domain error"));
    EXPECT_EQ(procedures::log_ratio(py::new_float(-1.0), one).error(),
              py::value_error("math domain error"));
}

// The formula functions beyond the math module's: the square root of an exact
// value far outside the double range, copysign, hypot and sum.
TEST(FormulaFunctions, ExactRootsSignsHypotAndSums) {
    const py::Value big = py::op_pow(py::new_int(10), py::new_int(600)).value();
    const py::Value huge = py::builtin_fraction(std::span(&big, 1)).value();
    const py::Value one_over[2] = {py::new_int(1), big};
    const py::Value tiny = py::builtin_fraction(one_over).value();
    EXPECT_NEAR(value_of(procedures::sqrt_exact(huge)), 1e300, 1e-15 * 1e300);
    EXPECT_NEAR(value_of(procedures::sqrt_exact(tiny)), 1e-300, 1e-15 * 1e-300);
    EXPECT_EQ(value_of(procedures::sqrt_exact(py::new_int(16))), 4.0);
    EXPECT_EQ(value_of(procedures::eval(procedures::sqrt_exact(procedures::Num(huge) * tiny))),
              1.0);
    const py::Value three = py::new_int(3);
    const double neg = value_of(procedures::eval(procedures::copysign(three, -0.0)));
    EXPECT_EQ(neg, -3.0);
    EXPECT_TRUE(std::signbit(neg));
    EXPECT_NEAR(value_of(procedures::eval(procedures::hypot(py::new_float(3e200), 4e200))), 5e200,
                1e-15 * 5e200);
    const py::Value half = py::new_fraction(sym::Rational(1, 2));
    const py::Value total = procedures::sum({py::new_int(1), py::new_float(0.5), half}).value();
    EXPECT_EQ(py::repr(total), "2.0");
    EXPECT_EQ(py::repr(procedures::sum({}, py::new_int(0)).value()), "0");
}

// An output is cleaned to 12 digits in its place among the entries, and the dict
// carries the error of the first entry that has one.
TEST(Outputs, CleanedInPlaceFirstErrorWins) {
    using procedures::out;
    using procedures::out_clean;
    const py::Value third = py::new_float(1.0 / 3.0);
    auto ok = procedures::out_dict({out_clean("a", third), out("b", py::new_int(2))});
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(py::repr(ok.value()), "{'a': 0.333333333333, 'b': 2}");
    const py::Value inf = py::new_float(kInf);
    const py::PyError overflow = py::value_error("the result is not finite (it overflows)");
    auto bad = procedures::out_dict(
        {out("a", third), out_clean("b", inf), out_clean("c", procedures::quotient(third, 0.0))});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), overflow);
    auto second = procedures::out_dict(
        {out_clean("c", procedures::quotient(third, 0.0)), out_clean("b", inf)});
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), py::PyError::zero_division());
}

TEST(RangeSafe, WideArithmeticRoundsLikeDoublesInRange) {
    // Within the normal range the m 2^e operations are the double operations.
    const double xs[] = {3.0, -0.1, 1e-300, 7e250, 2.5e-10};
    for (double a : xs) {
        for (double b : xs) {
            SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
            const double prod = a * b;
            if (std::isfinite(prod) && std::fabs(prod) >= 0x1p-1022) {
                EXPECT_EQ(procedures::narrow(procedures::wide(a) * procedures::wide(b)), prod);
            }
            EXPECT_EQ(procedures::narrow(procedures::wide(a) + procedures::wide(b)), a + b);
            EXPECT_EQ(procedures::narrow(procedures::wide(a) - procedures::wide(b)), a - b);
        }
    }
    // Odd negative powers keep their sign; sqrt of an odd exponent is exact.
    EXPECT_EQ(procedures::narrow(procedures::wide_pow(procedures::wide(-2.0), 3.0)), -8.0);
    EXPECT_EQ(procedures::narrow(procedures::wide_sqrt(procedures::wide(8.0))), std::sqrt(8.0));
    // 3 2^-1074.5 2^1074: a power of 2 far below the range, brought back.
    const Wide w = procedures::wide(3.0) * procedures::wide_exp2(-1074.5) *
                   procedures::wide(0x1p1000) * procedures::wide(0x1p74);
    EXPECT_NEAR(procedures::narrow(w), 2.1213203435596425732, 1e-15);
}

// Divided differences of x -> e^(x t) against 400-digit mpmath values of the recurrence on
// the same points (repeated zeros as points 1e-60 apart): nearly coincident complex points,
// modes that part by e^800, points 1e300 apart, a negative t, and the seven points of a
// quartic forcing with a tight and with a spread cluster.
TEST(ExpDividedDifference, Values) {
    using C = std::complex<long double>;
    struct Case {
        const char* name;
        std::vector<C> points;
        long double t;
        C want;
    };
    const std::vector<C> zeros4(4, C(0.0L)), zeros5(5, C(0.0L));
    auto with = [](std::vector<C> head, const std::vector<C>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"modes e^-800 and e^-1600", {C(-1.0L), C(-2.0L)}, 800.0L, C(3.6678745841776872135e-348L)},
        {"nearly coincident complex",
         {C(0.0L, 2.0L), C(-5e-13, 2.0L)},
         3.0L,
         C(2.8805108599489376785L, -0.83824649459614893356L)},
        {"points 1e300 apart",
         {C(-1e300L), C(-1.0L), C(0.0L)},
         1.0L,
         C(6.3212055882855764522e-301L)},
        {"negative t", {C(1.0L), C(3.0L)}, -1.0L, C(-0.15904618640178918931L)},
        {"complex pair and zero",
         {C(-0.5L, 2.0L), C(-0.5L, -2.0L), C(0.0L)},
         3.0L,
         C(0.18855142503181410906L)},
        {"repeated point", {C(0.5L), C(0.5L), C(0.5L)}, 2.0L, C(5.4365636569180904707L)},
        {"tight cluster of seven", with({C(-421.8), C(-0.0457)}, zeros5), 0.00267L,
         C(4.3234505084970595156e-19L)},
        {"spread cluster of six", with({C(72.7), C(-0.00135)}, zeros4), 0.8166L,
         C(29853978471982701.665L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const C got = procedures::exp_divided_difference(c.points, c.t);
        EXPECT_LE(std::abs(got - c.want), 1e-15L * std::abs(c.want));
    }
}

// ---- The guard list ------------------------------------------------------------------

const char kNeeds[] = "needs L > 0, t >= 0, 0 <= x <= L and 1 <= N <= 500";

// The message of a refusal, "ok", or the debug form of another error.
std::string outcome(const py::Result<vn::Unit>& r) {
    if (r.ok()) return "ok";
    if (r.error().kind() == py::PyError::Kind::Value) return r.error().message();
    return py::debug_py_error(r.error());
}

TEST(GuardList, FirstFailingGuardRefusesWithTheMessage) {
    using namespace procedures;
    const py::Value L = py::new_float(2.0), t0 = py::new_float(0.0), x_in = py::new_float(1.5),
                    x_out = py::new_float(2.5), N = py::new_int(500), N_big = py::new_int(501),
                    text = py::new_str("a");
    struct Case {
        const char* name;
        py::Result<vn::Unit> got;
        std::string want;
    };
    const Case cases[] = {
        {"all hold",
         require({positive(L), non_negative(t0), inside(0, x_in, L), inside(1, N, 500)}, kNeeds),
         "ok"},
        {"t = 0 passes t >= 0", require({non_negative(t0)}, kNeeds), "ok"},
        {"t = 0 fails t > 0", require({positive(t0)}, kNeeds), kNeeds},
        {"x beyond L", require({positive(L), inside(0, x_out, L)}, kNeeds), kNeeds},
        {"N beyond 500", require({inside(1, N_big, 500)}, kNeeds), kNeeds},
        {"nonzero and distinct", require({nonzero(L), distinct(L, x_in)}, kNeeds), "ok"},
        {"0.0 equals the integer 0", require({nonzero(t0)}, kNeeds), kNeeds},
        {"strict and loose bounds", require({less(0, x_in), at_most(x_in, 1.5)}, kNeeds), "ok"},
        {"more is not <=", require({more(x_in, 1.5)}, kNeeds), kNeeds},
        {"at_least is not <", require({at_least(x_in, 1.5)}, kNeeds), "ok"},
        {"a formula operand", require({less(x_in, L / 2 + 1)}, kNeeds), "ok"},
        {"decided", require({holds(true), holds(false)}, kNeeds), kNeeds},
        {"an even count", require({even(N)}, kNeeds), "ok"},
        {"an odd count", require({even(py::new_int(7))}, kNeeds), kNeeds},
        {"a finite value", require({finite_value(L)}, kNeeds), "ok"},
        {"an infinite value",
         require({finite_value(py::new_float(std::numeric_limits<double>::infinity()))}, kNeeds),
         kNeeds},
        // An error of a comparison is returned as it is, not turned into the refusal.
        {"text against 0", require({positive(text)}, kNeeds),
         py::debug_py_error(py::op_le(text, py::new_int(0)).error())},
        // The refusal comes from the first failing guard: the text is never compared.
        {"stops at the first failure", require({positive(t0), positive(text)}, kNeeds), kNeeds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.got), c.want);
    }
}

// Each guard is tested only while every one before it holds, and inside() compares the
// upper bound only when the lower holds: exactly the comparisons a chain of `if`s makes.
TEST(GuardList, TestsOnlyWhatTheChainWouldTest) {
    using namespace procedures;
    const py::Value zero = py::new_float(0.0), one = py::new_float(1.0), two = py::new_float(2.0);
    int custom_calls = 0;
    auto counted = [&]() -> py::Result<bool> {
        ++custom_calls;
        return true;
    };
    struct Case {
        const char* name;
        std::function<py::Result<vn::Unit>()> run;
        std::uint64_t steps;
        int calls;
    };
    const Case cases[] = {
        {"every guard holds",
         [&] {
             return require({positive(one), inside(zero, one, two), satisfies(counted)}, "m");
         },
         3, 1},
        {"the first fails",
         [&] {
             return require({positive(zero), satisfies(counted)}, "m");
         },
         1, 0},
        {"the lower bound fails", [&] { return require({inside(one, zero, two / 0)}, "m"); }, 1, 0},
        {"a formula operand after a failure is not evaluated",
         [&] {
             return require({less(one, zero), less(zero, one / two)}, "m");
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        custom_calls = 0;
        const std::uint64_t before = py::budget_counter();
        (void)c.run();
        EXPECT_EQ(py::budget_counter() - before, c.steps);
        EXPECT_EQ(custom_calls, c.calls);
    }
}

// The kit functions take formulas as operands and evaluate them, in order, before they
// do anything else.
TEST(GuardList, KitFunctionsEvaluateFormulaOperandsFirst) {
    using namespace procedures;
    const py::Value t = py::new_float(3.0), T = py::new_float(1.5), m = py::new_float(-1.0);
    py::Result<py::Value> q = quotient(-t, T * 2);
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.value().as_float(), -1.0);
    // The first operand's error wins over the second's.
    py::Result<py::Value> bad = quotient(log(m), t / 0.0);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), py::value_error("math domain error"));
}

// operands() evaluates in the order written and stops at the first error; min_of and
// max_of are Python's min() and max() (the first of equal values wins).
TEST(GuardList, OperandsAndExtremes) {
    using namespace procedures;
    const py::Value a = py::new_float(2.0), m = py::new_float(-1.0);
    auto got = operands(Arg(a * 3), Arg(1), Arg(-a));
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value()[0].as_float(), 6.0);
    EXPECT_EQ(got.value()[1].as_int(), 1);
    EXPECT_EQ(got.value()[2].as_float(), -2.0);

    const std::uint64_t before = py::budget_counter();
    auto failed = operands(Arg(log(m)), Arg(a * a));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), py::value_error("math domain error"));
    EXPECT_EQ(py::budget_counter() - before, 0u);  // a * a never ran

    auto smallest = min_of({py::new_float(3.0), py::new_float(-0.5), py::new_int(2)});
    ASSERT_TRUE(smallest.ok());
    EXPECT_EQ(smallest.value().as_float(), -0.5);
    auto first_of_equals = min_of({py::new_int(2), py::new_float(2.0)});
    ASSERT_TRUE(first_of_equals.ok());
    EXPECT_TRUE(first_of_equals.value().is(py::Kind::Int));
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// A typed number is the rational of its shortest decimal text: exact on paper where the
// doubles are not (0.6^2 = 4 * 0.09), integers and Fractions as they are, and a NaN or
// infinity refused as Fraction() refuses it.
TEST(TypedNumbers, DecimalTextOfEachDouble) {
    struct Case {
        py::Value x;
        const char* want;
    };
    const Case cases[] = {
        {py::new_float(0.1), "Fraction(1, 10)"},
        {py::new_float(0.09), "Fraction(9, 100)"},
        {py::new_float(-1.4), "Fraction(-7, 5)"},
        {py::new_float(0.30000000000000004), "Fraction(7500000000000001, 25000000000000000)"},
        {py::new_float(2.5e20), "Fraction(250000000000000000000, 1)"},
        {py::new_float(-0.0), "Fraction(0, 1)"},
        {py::new_int(7), "Fraction(7, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto r = procedures::fraction_of(c.x);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(py::repr(r.value()), c.want);
    }
    auto tiny = procedures::fraction_of(py::new_float(1e-300));
    ASSERT_TRUE(tiny.ok());
    EXPECT_EQ(py::repr(tiny.value()), "Fraction(1, 1" + std::string(300, '0') + ")");
    // 0.6^2 - 4 * 0.09 is 0 on the typed values.
    auto s = procedures::fractions(py::new_float(0.6), py::new_float(0.09));
    ASSERT_TRUE(s.ok());
    const auto& [b, c] = s.value();
    auto d = py::op_sub(py::op_mul(b, b).value(), py::op_mul(py::new_int(4), c).value());
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(py::eq(d.value(), py::new_int(0)));
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto r = procedures::fraction_of(py::new_float(bad));
        EXPECT_FALSE(r.ok());
    }
}

// While a solve's scope is open, the double of an input typed "a/b" reads as that ratio;
// a double that two inputs share but read differently, a closed scope, and another
// solve's scope inside it leave the shortest decimal text.
TEST(TypedNumbers, RatiosTypedByTheInputsOfTheRunningSolve) {
    const double five_ninths = 5.0 / 9.0;  // 0.5555555555555556
    const char* decimal = "Fraction(1388888888888889, 2500000000000000)";
    auto read = [](double x) {
        return py::repr(procedures::fraction_of(py::new_float(x)).value());
    };

    engine::InputTable inputs{{"c", five_ninths}, {"dt", 0.9}, {"dx", 0.5}};
    inputs.typed_ratios.emplace("c", sym::Rational(5, 9));
    EXPECT_EQ(read(five_ninths), decimal);
    {
        const procedures::TypedRatios scope(inputs);
        EXPECT_EQ(read(five_ninths), "Fraction(5, 9)");
        EXPECT_EQ(read(0.9), "Fraction(9, 10)");
        EXPECT_EQ(read(-five_ninths), "Fraction(-1388888888888889, 2500000000000000)");
        {
            const procedures::TypedRatios other(engine::InputTable{{"a", 0.25}});
            EXPECT_EQ(read(five_ninths), decimal);
        }
        EXPECT_EQ(read(five_ninths), "Fraction(5, 9)");
    }
    EXPECT_EQ(read(five_ninths), decimal);

    // The same double typed as 5/9 and as its 16 digits, or inside a vector: no reading
    // wins. Typed as 10/18 beside 5/9 it is the same ratio.
    struct Case {
        engine::InputTable inputs;
        const char* want;
    };
    Case cases[] = {
        {{{"c", five_ninths}, {"k", five_ninths}}, decimal},
        {{{"c", five_ninths}, {"w", std::vector<double>{1.0, five_ninths}}}, decimal},
        {{{"c", five_ninths}, {"A", std::vector<std::vector<double>>{{five_ninths}}}}, decimal},
        {{{"c", five_ninths}, {"k", five_ninths}}, "Fraction(5, 9)"},
    };
    cases[3].inputs.typed_ratios.emplace("k", sym::Rational(5, 9));  // typed 10/18
    for (Case& c : cases) {
        c.inputs.typed_ratios.emplace("c", sym::Rational(5, 9));
        const procedures::TypedRatios scope(c.inputs);
        EXPECT_EQ(read(five_ninths), c.want);
    }
}

// A value decided beside a bound is never shown as the bound itself.
TEST(TypedNumbers, CleanBesideABound) {
    struct Case {
        double x, bound;
        int side;
        double want;
    };
    const Case cases[] = {
        {0.99999999999999994, 1.0, -1, 0.999999999999},
        {1.0000000000000002, 1.0, 1, 1.00000000001},
        {0.5000000000000001, 0.5, 1, 0.500000000001},
        {0.49999999999999994, 0.5, -1, 0.499999999999},
        {1.0000000000000002, 1.0, 0, 1.0},  // on the bound: as cleaned
        {0.9, 1.0, -1, 0.9},                // clearly beside it: as cleaned
        {1000.0000000000001, 1000.0, 1, 1000.00000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto r = procedures::clean_beside(py::new_float(c.x), c.bound, c.side);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_float(), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
