// Free symbols and evaluation in doubles.
#include "exact/sym_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::EvalFailure;
using sym::FuncKind;

// The list is taken by value, extended in place by collect_symbols and returned, so a test can
// pass names that were already collected.
std::vector<std::string> symbols_of(const ExprRef& e, std::vector<std::string> start = {}) {
    sym::collect_symbols(*e, start);
    return start;
}

TEST(CollectSymbols, OrderOfFirstAppearance) {
    ExprRef x = S("x"), y = S("y");
    using V = std::vector<std::string>;
    // pi and E are constants rather than symbols, so the list stays empty and the expression
    // counts as constant.
    EXPECT_EQ(symbols_of(add({mul({N(2), pi()}), E()})), V{});
    EXPECT_TRUE(sym::is_constant_expr(add({mul({N(2), pi()}), E()})));
    EXPECT_EQ(symbols_of(add({x, mul({x, y})})), (V{"x", "y"}));
    EXPECT_EQ(symbols_of(pw(fn(FuncKind::exp, x), y)), (V{"x", "y"}));
    EXPECT_EQ(symbols_of(add({fn(FuncKind::sin, x), fn(FuncKind::cos, x)})), V{"x"});
    // A name already in the list keeps its place and is not added again: starting from y, only x
    // is appended.
    EXPECT_EQ(symbols_of(add({x, y}), {"y"}), (V{"y", "x"}));
    // y*x + sin(z)**t: the product is stored [x, y].
    EXPECT_EQ(symbols_of(add({mul({y, x}), pw(fn(FuncKind::sin, S("z")), S("t"))})),
              (V{"x", "y", "z", "t"}));
    EXPECT_FALSE(sym::is_constant_expr(fn(FuncKind::sin, x)));
}

// The name is copied into a std::string that the lambda owns, so the lookup does not depend on the
// lifetime of the caller's pointer. Any other symbol is reported as unbound.
sym::SymbolLookup bind(const char* name, double v) {
    std::string n = name;
    return [n, v](std::string_view s) -> std::optional<double> {
        if (s == n) return v;
        return std::nullopt;
    };
}

// When a value is given, the failure column is not read; such rows carry kU only as a filler.
struct Case {
    ExprRef e;
    std::optional<double> value;  // expected value, or...
    EvalFailure failure;          // ...this failure when value is empty
};

// Values are compared for exact equality, without a tolerance, so an expected value must be
// computed with the same operations in the same order as the evaluator. A failed ASSERT leaves
// only this helper: the remaining rows are dropped, while the calling test goes on.
void check(const std::vector<Case>& cases, const sym::SymbolLookup& lookup) {
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        auto r = sym::expr_to_f64(*c.e, lookup);
        if (c.value) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.value(), *c.value);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), c.failure);
        }
    }
}

constexpr auto kU = EvalFailure::Undefined;
constexpr auto kD = EvalFailure::NotReal;  // outside the real domain
// Default construction leaves the optional empty, which sends check() to its failure branch.
constexpr std::optional<double> kFail;

TEST(ExprToF64, NothingBound) {
    ExprRef x = S("x");
    // A one followed by 400 zeros exceeds the largest double, about 1.8e308. The conversion has to
    // report a failure instead of handing back infinity.
    ExprRef huge = sym::make_number(sym::Rational(sym::BigInt("1" + std::string(400, '0'))));
    // The sum in the first row is written starting from 0.0 because the strict evaluator adds that
    // way, and regrouping it could change the last bit. The cube root of -8 is refused as NotReal:
    // a fractional power of a negative base does not fall back to the real root -2.
    check(
        {
            {add({Q(1, 3), pi()}), 0.0 + 1.0 / 3.0 + 3.141592653589793, kU},
            {x, kFail, kU},
            {zoo(), kFail, kU},
            {nan(), kFail, kU},
            {huge, kFail, kU},
            {E(), 2.718281828459045, kU},
            {mul({Q(1, 2), sqrt_(N(2))}), 0.5 * std::sqrt(2.0), kU},
            {fn(FuncKind::log, N(-1)), kFail, kD},
            {pw(N(-8), Q(1, 3)), kFail, kD},
            {fn(FuncKind::exp, N(1000)), kFail, kU},
            {add({mul({N(-1), fn(FuncKind::sin, N(2))}), N(1)}), 1.0 + -1.0 * std::sin(2.0), kU},
        },
        sym::lookup_nothing());
    // An empty lookup binds nothing too.
    EXPECT_FALSE(sym::expr_to_f64(*x, sym::SymbolLookup()).ok());
}

TEST(ExprToF64, XIsTwo) {
    ExprRef x = S("x");
    // With x = 2 the base x - 3 is -1: its square and cube roots are not real, yet the integer
    // power 3 gives -1. The base x - 2 is 0, which fails under a negative exponent but has the
    // root 0.0. Underflow is no failure, so x**-2000 is 0.0 while x**2000 fails. For a base of -2
    // the computed exponent decides: 2.0 is integral and gives 4.0, whereas 0.5 is refused.
    check(
        {
            {pw(x, N(2)), 4.0, kU},
            {pw(x, N(-1)), 0.5, kU},
            {sqrt_(x), std::sqrt(2.0), kU},
            {sqrt_(add({x, N(-3)})), kFail, kD},
            {pw(add({x, N(-3)}), Q(1, 3)), kFail, kD},
            {pw(add({x, N(-3)}), N(3)), -1.0, kU},
            {pw(add({x, N(-2)}), N(-1)), kFail, kU},
            {pw(add({x, N(-2)}), Q(-1, 2)), kFail, kU},
            {sqrt_(add({x, N(-2)})), 0.0, kU},
            {pw(x, sym::make_int(1LL << 40)), kFail, kU},
            // An overflowing integer power is a failure (never an infinity).
            {pw(x, N(2000)), kFail, kU},
            {pw(x, N(-2000)), 0.0, kU},
            {pw(x, pi()), std::pow(2.0, 3.141592653589793), kU},
            {pw(N(-2), x), 4.0, kU},
            {pw(N(-2), mul({Q(1, 4), x})), kFail, kD},
        },
        bind("x", 2.0));
}

TEST(ExprToF64, XIsHalf) {
    ExprRef x = S("x");
    // With x = 0.5 the shifted arguments land just where a rule changes. asin sees 1.5 and acos
    // -1.5, both outside [-1, 1] and so NotReal. log of -0.5 is NotReal as well, but log of
    // exactly 0 is Undefined, as are cot and csc at 0.
    check(
        {
            {fn(FuncKind::asin, x), std::asin(0.5), kU},
            {fn(FuncKind::asin, add({x, N(1)})), kFail, kD},
            {fn(FuncKind::acos, add({x, N(-2)})), kFail, kD},
            {fn(FuncKind::log, add({x, N(-1)})), kFail, kD},
            {fn(FuncKind::log, add({x, Q(-1, 2)})), kFail, kU},
            {fn(FuncKind::cot, add({x, Q(-1, 2)})), kFail, kU},
            {fn(FuncKind::csc, add({x, Q(-1, 2)})), kFail, kU},
            {fn(FuncKind::sec, x), 1.0 / std::cos(0.5), kU},
            {fn(FuncKind::tanh, x), std::tanh(0.5), kU},
            {fn(FuncKind::Abs, add({x, N(-3)})), 2.5, kU},
        },
        bind("x", 0.5));
    // tan near pi/2 is large but finite.
    auto r = sym::expr_to_f64(*fn(FuncKind::tan, x), bind("x", 1.5707963267948966));
    ASSERT_TRUE(r.ok());
    // The double bound here lies about 6e-17 below the true pi/2, so the tangent is near 1.6e16
    // and no pole is hit.
    EXPECT_GT(r.value(), 1e15);
}

TEST(ExprToF64, NonFiniteLookupIsUndefined) {
    ExprRef x = S("x");
    // A lookup that does supply a value can still fail: expr_to_f64 rejects infinity and NaN even
    // for a bare symbol.
    for (double v : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto r = sym::expr_to_f64(*x, bind("x", v));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), kU);
    }
}

// One evaluation core, three modes: the same expression at the edges of its
// domain, as each mode's rules word it.
TEST(EvalCore, ModesAtTheDomainEdges) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    using R = std::variant<double, EvalFailure>;
    constexpr auto U = EvalFailure::Undefined, Z = EvalFailure::ZeroDivision,
                   NR = EvalFailure::NotReal, O = EvalFailure::Overflow;
    const ExprRef x = S("x");
    // The column at is the value bound to x. The other three hold what each mode must return for
    // it, either a double or a failure.
    struct Row {
        ExprRef e;
        double at;
        R strict, plain, guarded;
    };
    // In these rows Strict never yields a non-finite number: poles, overflow and non-finite input
    // all become Undefined. Plain lets infinities and NaN through, but reports division by zero
    // and arguments outside the real domain. Guarded turns the latter into Undefined and a finite
    // input that overflows into Overflow, yet keeps Abs(-inf) = inf. In the last row y is unbound,
    // which is Undefined in each mode.
    const Row rows[] = {
        {fn(FuncKind::csc, x), 0.0, U, Z, Z},
        {fn(FuncKind::cot, x), 0.0, U, Z, Z},
        {fn(FuncKind::sec, x), 0.0, 1.0, 1.0, 1.0},
        {fn(FuncKind::log, x), 0.0, U, -kInf, U},
        {fn(FuncKind::log, x), -1.0, NR, NR, U},
        {fn(FuncKind::log, x), kNaN, U, kNaN, kNaN},
        {fn(FuncKind::asin, x), 2.0, NR, NR, U},
        {fn(FuncKind::acos, x), -1.5, NR, NR, U},
        {sqrt_(x), -1.0, NR, NR, U},
        {pw(x, Q(1, 3)), -8.0, NR, NR, U},
        {pw(x, N(-1)), 0.0, U, Z, Z},
        {pw(x, Q(-1, 2)), 0.0, U, Z, Z},
        {pw(x, N(2)), 1e200, U, kInf, O},
        {fn(FuncKind::exp, x), 1000.0, U, kInf, O},
        {fn(FuncKind::sinh, x), -1000.0, U, -kInf, O},
        {fn(FuncKind::cosh, x), 1000.0, U, kInf, O},
        {fn(FuncKind::sin, x), kInf, U, kNaN, U},
        {fn(FuncKind::tan, x), -kInf, U, kNaN, U},
        {fn(FuncKind::atan, x), kInf, U, 1.5707963267948966, 1.5707963267948966},
        {fn(FuncKind::tanh, x), kInf, U, 1.0, 1.0},
        {fn(FuncKind::Abs, x), -kInf, U, kInf, kInf},
        {add({x, S("y")}), 1.0, U, U, U},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(str(r.e) + " at " + std::to_string(r.at));
        // Pairs each mode with its column by pointer, so one loop body serves all three and the
        // trace can show the mode's number.
        const std::pair<sym::FloatMode, const R*> modes[] = {{sym::FloatMode::Strict, &r.strict},
                                                             {sym::FloatMode::Plain, &r.plain},
                                                             {sym::FloatMode::Guarded, &r.guarded}};
        for (const auto& [mode, want] : modes) {
            SCOPED_TRACE(static_cast<int>(mode));
            auto got = sym::eval_double(*r.e, bind("x", r.at), mode);
            if (const double* v = std::get_if<double>(want)) {
                ASSERT_TRUE(got.ok());
                // NaN is unequal to itself, so an expected NaN needs its own check.
                if (std::isnan(*v)) {
                    EXPECT_TRUE(std::isnan(got.value()));
                } else {
                    EXPECT_EQ(got.value(), *v);
                }
            } else {
                ASSERT_FALSE(got.ok());
                EXPECT_EQ(got.error(), std::get<EvalFailure>(*want));
            }
        }
    }
    // Strict adds from +0.0, the others from the first term: -0.0 + -0.0.
    auto lookup = [](std::string_view) -> std::optional<double> { return -0.0; };
    const ExprRef sum = add({x, S("y")});
    // -0.0 == 0.0 holds, so only the sign bit can tell the two starting points apart: 0.0 + -0.0
    // is +0.0, while -0.0 + -0.0 stays -0.0.
    EXPECT_FALSE(std::signbit(sym::eval_double(*sum, lookup, sym::FloatMode::Strict).value()));
    EXPECT_TRUE(std::signbit(sym::eval_double(*sum, lookup, sym::FloatMode::Plain).value()));
}

}  // namespace VN_FILE_ID
}  // namespace
