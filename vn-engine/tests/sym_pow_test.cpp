// Powers, exact roots and function values.
#include "exact/sym_pow.h"

#include <gtest/gtest.h>

#include "exact/sym_eval.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

// Pins the canonical forms that powers and function applications are built into, down to the
// stored order of factors. Most cases build an expression through the short helpers and compare
// its structural dump, so two forms of equal value still count as different. Later tests cover the
// helpers for splitting perfect powers and detecting a leading minus, then the size limit on exact
// powers. That limit is observed through build_checked, which runs a builder and reports whether a
// power was refused during it.
TEST(ExprPow, SpecialBasesAndExponents) {
    ExprRef x = S("x");
    // The order of the rules shows where they collide: exponent 0 gives 1 even for bases 0 and
    // zoo, but nan wins over it. 0**x stays a node because the result depends on the sign of x, as
    // the cases for 2 and -1 show.
    check_dumps({
        {pw(x, N(0)), "1"},
        {pw(N(0), N(0)), "1"},
        {pw(zoo(), N(0)), "1"},
        {pw(nan(), N(0)), "nan"},
        {pw(x, nan()), "nan"},
        {pw(x, N(1)), "x"},
        {pw(N(1), x), "1"},
        {pw(N(1), zoo()), "1"},
        {pw(E(), x), "exp[x]"},
        {pw(E(), N(1)), "E"},
        {pw(zoo(), x), "nan"},
        {pw(zoo(), N(-1)), "0"},
        {pw(zoo(), N(2)), "zoo"},
        {pw(N(0), N(-1)), "zoo"},
        {pw(N(0), N(2)), "0"},
        {pw(N(0), Q(-1, 2)), "zoo"},
        {pw(N(0), Q(1, 2)), "0"},
        {pw(N(0), x), "Pow[0, x]"},
        {pw(x, zoo()), "Pow[x, zoo]"},
    });
}

// Perfect powers leave the root and the exponent of what remains is reduced. For 72**(-3/2), 72 =
// 6**2 * 2 gives 1/216 * 2**(-3/2), and 2**(-3/2) = 1/4 * 2**(1/2), so the result is 1/864 *
// 2**(1/2). A negative base under a cube root is left alone. Note that 2**(-1/2) and (1/2)**(1/2)
// have equal values but different stored forms.
TEST(ExprPow, ExactRationalPowersAndRoots) {
    check_dumps({
        {pw(N(-2), N(3)), "-8"},
        {pw(Q(2, 3), N(-2)), "9/4"},
        {pw(Q(4, 9), Q(1, 2)), "2/3"},
        {pw(Q(1, 4), Q(1, 2)), "1/2"},
        {pw(N(-8), Q(1, 3)), "Pow[-8, 1/3]"},
        {pw(N(2), Q(1, 3)), "Pow[2, 1/3]"},
        {pw(N(16), Q(3, 4)), "8"},
        {pw(N(4), Q(1, 2)), "2"},
        {pw(N(8), Q(1, 2)), "Mul[2, Pow[2, 1/2]]"},
        {pw(N(12), Q(1, 2)), "Mul[2, Pow[3, 1/2]]"},
        {pw(N(8), Q(2, 3)), "4"},
        {pw(N(2), Q(3, 2)), "Mul[2, Pow[2, 1/2]]"},
        {pw(N(2), Q(-1, 2)), "Mul[1/2, Pow[2, 1/2]]"},
        {pw(Q(1, 2), Q(1, 2)), "Pow[2, -1/2]"},
        {pw(Q(2, 3), Q(1, 2)), "Mul[Pow[2, 1/2], Pow[3, -1/2]]"},
        {pw(N(2), Q(1, 2)), "Pow[2, 1/2]"},
        {pw(N(72), Q(-3, 2)), "Mul[1/864, Pow[2, 1/2]]"},
        // A square of a prime past the trial bound is found only as the whole rest.
        {sqrt_(mul({N(2), N(100003), N(100003)})), "Pow[20001200018, 1/2]"},
        {sqrt_(mul({N(100003), N(100003)})), "100003"},
        // Exponents beyond 64 bits and root degrees of 2**32 leave the power.
        {pw(N(2), sym::make_number(sym::Rational(sym::BigInt(1) << 64))),
         "Pow[2, 18446744073709551616]"},
        {pw(N(2), sym::make_number(sym::Rational(sym::BigInt(1), sym::BigInt(1) << 32))),
         "Pow[2, 1/4294967296]"},
    });
}

TEST(ExprPow, PowersOfComposites) {
    ExprRef x = S("x"), y = S("y");
    ExprRef ax = fn(FuncKind::Abs, x);
    // Abs[x]**2 becomes x**2, and sqrt(x**2) becomes Abs[x], which treats symbols as real.
    // sqrt(x**4) needs no Abs because x**2 cannot be negative. Integer exponents spread over a
    // product and multiply into an inner power, while fractional ones such as 1/3 leave x**2
    // inside, since merging would change the result for negative x.
    check_dumps({
        {pw(ax, N(2)), "Pow[x, 2]"},
        {pw(ax, N(3)), "Pow[Abs[x], 3]"},
        {sqrt_(pw(x, N(2))), "Abs[x]"},
        {sqrt_(pw(x, N(4))), "Pow[x, 2]"},
        {sqrt_(pw(pi(), N(2))), "Pow[Pow[pi, 2], 1/2]"},
        {pw(sqrt_(x), N(2)), "x"},
        {pw(pw(x, N(2)), N(3)), "Pow[x, 6]"},
        {pw(pw(x, N(2)), Q(1, 3)), "Pow[Pow[x, 2], 1/3]"},
        {pw(fn(FuncKind::exp, x), N(2)), "exp[Mul[2, x]]"},
        {pw(mul({N(2), x}), N(2)), "Mul[4, Pow[x, 2]]"},
        {pw(mul({x, y}), N(-1)), "Mul[Pow[x, -1], Pow[y, -1]]"},
        {pw(mul({N(2), x}), Q(1, 2)), "Pow[Mul[2, x], 1/2]"},
    });
}

TEST(ApplyFunction, TrigonometricExactValues) {
    // Builds the angle n/d * pi as a product, the shape from which exact values are recognised.
    auto pim = [](std::int64_t n, std::uint64_t d) { return mul({Q(n, d), pi()}); };
    // Angles are reduced before the lookup: 13/6 pi is a full turn past pi/6 and gives 1/2, and
    // 7/6 pi is half a turn past it and gives -1/2. At pi/5 no closed form is substituted, yet the
    // minus of -pi/5 is still moved out. Poles such as tan at pi/2 give zoo.
    check_dumps({
        {fn(FuncKind::sin, N(0)), "0"},
        {fn(FuncKind::cos, N(0)), "1"},
        {fn(FuncKind::tan, N(0)), "0"},
        {fn(FuncKind::sec, N(0)), "1"},
        {fn(FuncKind::csc, N(0)), "zoo"},
        {fn(FuncKind::cot, N(0)), "zoo"},
        {fn(FuncKind::sin, pi()), "0"},
        {fn(FuncKind::cos, pi()), "-1"},
        {fn(FuncKind::sin, pim(1, 6)), "1/2"},
        {fn(FuncKind::cos, pim(1, 6)), "Mul[1/2, Pow[3, 1/2]]"},
        {fn(FuncKind::sin, pim(1, 4)), "Mul[1/2, Pow[2, 1/2]]"},
        {fn(FuncKind::tan, pim(1, 4)), "1"},
        {fn(FuncKind::tan, pim(1, 6)), "Mul[1/3, Pow[3, 1/2]]"},
        {fn(FuncKind::tan, pim(1, 2)), "zoo"},
        {fn(FuncKind::cot, pim(1, 2)), "0"},
        {fn(FuncKind::sin, pim(7, 6)), "-1/2"},
        {fn(FuncKind::sin, pim(-1, 6)), "-1/2"},
        {fn(FuncKind::cos, pim(2, 3)), "-1/2"},
        {fn(FuncKind::sin, pim(1, 5)), "sin[Mul[1/5, pi]]"},
        {fn(FuncKind::sin, pim(-1, 5)), "Mul[-1, sin[Mul[1/5, pi]]]"},
        {fn(FuncKind::sec, pim(1, 3)), "2"},
        {fn(FuncKind::csc, pim(1, 4)), "Pow[2, 1/2]"},
        {fn(FuncKind::sin, pim(13, 6)), "1/2"},
    });
}

TEST(ApplyFunction, SignsInverseHyperbolicExpLogAbs) {
    ExprRef x = S("x"), y = S("y");
    // Odd functions move a minus outside and even ones drop it; acos is neither and keeps it. For
    // sums, sin(1 - x) is flipped to -sin(-1 + x) but sin(x - y) is not, in line with
    // reads_negative below. At zoo, sin and exp give nan while log and Abs stay zoo.
    check_dumps({
        {fn(FuncKind::sin, neg(x)), "Mul[-1, sin[x]]"},
        {fn(FuncKind::cos, neg(x)), "cos[x]"},
        {fn(FuncKind::tan, neg(x)), "Mul[-1, tan[x]]"},
        {fn(FuncKind::sec, neg(x)), "sec[x]"},
        {fn(FuncKind::sin, add({N(1), neg(x)})), "Mul[-1, sin[Add[-1, x]]]"},
        {fn(FuncKind::sin, add({x, neg(y)})), "sin[Add[x, Mul[-1, y]]]"},
        {fn(FuncKind::asin, neg(x)), "Mul[-1, asin[x]]"},
        {fn(FuncKind::acos, neg(x)), "acos[Mul[-1, x]]"},
        {fn(FuncKind::cosh, neg(x)), "cosh[x]"},
        {fn(FuncKind::sinh, N(-2)), "Mul[-1, sinh[2]]"},
        {fn(FuncKind::Abs, neg(x)), "Abs[x]"},
        {fn(FuncKind::Abs, Q(-3, 2)), "3/2"},
        {fn(FuncKind::asin, N(1)), "Mul[1/2, pi]"},
        {fn(FuncKind::asin, N(-1)), "Mul[-1/2, pi]"},
        {fn(FuncKind::acos, N(0)), "Mul[1/2, pi]"},
        {fn(FuncKind::acos, N(1)), "0"},
        {fn(FuncKind::acos, N(-1)), "pi"},
        {fn(FuncKind::atan, N(1)), "Mul[1/4, pi]"},
        {fn(FuncKind::atan, N(-1)), "Mul[-1/4, pi]"},
        {fn(FuncKind::sinh, N(0)), "0"},
        {fn(FuncKind::tanh, N(0)), "0"},
        {fn(FuncKind::atan, N(0)), "0"},
        {fn(FuncKind::cosh, N(0)), "1"},
        {fn(FuncKind::exp, N(0)), "1"},
        {fn(FuncKind::exp, N(1)), "E"},
        {fn(FuncKind::exp, fn(FuncKind::log, x)), "x"},
        {fn(FuncKind::log, fn(FuncKind::exp, x)), "x"},
        {fn(FuncKind::log, N(1)), "0"},
        {fn(FuncKind::log, E()), "1"},
        {fn(FuncKind::log, N(0)), "zoo"},
        {fn(FuncKind::log, N(-1)), "log[-1]"},
        {fn(FuncKind::Abs, fn(FuncKind::Abs, x)), "Abs[x]"},
        {fn(FuncKind::Abs, pw(x, N(2))), "Pow[x, 2]"},
        {fn(FuncKind::Abs, pw(x, N(-2))), "Pow[x, -2]"},
        {fn(FuncKind::sin, zoo()), "nan"},
        {fn(FuncKind::exp, zoo()), "nan"},
        {fn(FuncKind::log, zoo()), "zoo"},
        {fn(FuncKind::Abs, zoo()), "zoo"},
        {fn(FuncKind::cosh, nan()), "nan"},
        {fn(FuncKind::Abs, nan()), "nan"},
    });
}

TEST(Helpers, SplitPerfectPowerAndReadsNegative) {
    // A row states n = s**q * t, for example 72 = 6**2 * 2.
    struct PP {
        const char* n;
        unsigned long q;
        const char* s;
        const char* t;
    };
    // 20001200018 is 2 * 100003**2, yet s stays 1. Callers therefore cannot rely on t being free
    // of q-th powers, only on the product being right. The last row takes a degree far above the
    // bit length of 96, where no factor can be extracted.
    const PP pps[] = {
        {"72", 2, "6", "2"},
        {"1", 3, "1", "1"},
        {"1024", 5, "4", "1"},
        {"20001200018", 2, "1", "20001200018"},
        {"10000600009", 2, "100003", "1"},
        {"96", 4294967295UL, "1", "96"},
    };
    for (const PP& c : pps) {
        SCOPED_TRACE(c.n);
        auto [s, t] = sym::split_perfect_power(sym::BigInt(c.n), c.q);
        EXPECT_EQ(s.get_str(), c.s);
        EXPECT_EQ(t.get_str(), c.t);
    }
    ExprRef x = S("x"), y = S("y");
    struct RN {
        ExprRef e;
        bool negative;
    };
    // What counts is the sign that the printed form starts with, not the first stored child: x - 1
    // stores -1 first but reads as positive, whereas 1 - x prints as -x + 1 and reads as negative.
    const RN rns[] = {
        {N(-2), true},
        {neg(x), true},
        {mul({N(-3), x, y}), true},
        {add({neg(x), neg(y)}), true},
        {add({x, N(-1)}), false},
        {add({N(1), neg(x)}), true},
        {x, false},
    };
    for (const RN& c : rns) {
        SCOPED_TRACE(dump(c.e));
        EXPECT_EQ(sym::reads_negative(c.e), c.negative);
    }
    // No leading minus gives an empty result; otherwise the value is the negated expression, so 1
    // - x yields -1 + x.
    EXPECT_FALSE(sym::split_leading_minus(x).has_value());
    EXPECT_EQ(dump(*sym::split_leading_minus(add({N(1), neg(x)}))), "Add[-1, x]");
}

// Exact powers over the size rule are not computed: the power stays a node
// and build_checked reports Overflow.
TEST(ExactPowerLimit, RefusedPowersReportOverflow) {
    auto two_pow = [](std::int64_t n) { return pw(N(2), N(n)); };
    auto ok = sym::build_checked([&] { return two_pow(4194304); });
    ASSERT_TRUE(ok.ok());
    // 2**n has n + 1 bits, so the largest accepted power of two is one bit longer than the figure
    // in the message. The next exponent is the first one refused.
    EXPECT_EQ(sym::bit_length(ok.value()->number().get_num()), 4194305u);

    auto refused = sym::build_checked([&] { return two_pow(4194305); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), sym::BuildFailure::Overflow);
    EXPECT_EQ(sym::build_failure_message(refused.error()), "an exact power beyond 4194304 bits");

    // (10**30)**200000, a power reached through like bases, and one reached
    // through a power of a product.
    ExprRef big = pw(N(10), N(30));
    // 10**30 takes 100 bits, so this power would need about 20 million.
    EXPECT_FALSE(sym::build_checked([&] { return pw(big, N(200000)); }).ok());
    ExprRef x = S("x");
    // Like bases add their exponents: x + (2**40 - x) cancels to 2**40, and only then does an
    // oversized power of 3 appear.
    EXPECT_FALSE(sym::build_checked([&] {
                     return mul({pw(N(3), x), pw(N(3), add({sym::make_int(1LL << 40), neg(x)}))});
                 }).ok());
    // The integer exponent spreads over the product, which produces 2**1000000000.
    EXPECT_FALSE(sym::build_checked([&] { return pw(mul({N(2), x}), N(1000000000)); }).ok());
    // Left as a node, the refused power has no exact value but prints.
    auto node = pw(N(3), sym::make_int(1LL << 40));
    EXPECT_EQ(str(node), "3**1099511627776");
    // The flag is per call: a later small power is fine, and an outer check
    // still sees a refusal made inside an inner one.
    EXPECT_TRUE(sym::build_checked([&] { return two_pow(10); }).ok());
    // The outer builder's own value is only 2**3, so its failure can come from nothing but the
    // refused 2**5000000 inside.
    auto outer = sym::build_checked([&] {
        auto inner = sym::build_checked([&] { return two_pow(5000000); });
        EXPECT_FALSE(inner.ok());
        return two_pow(3);
    });
    EXPECT_FALSE(outer.ok());
    // Roots of large numbers are unaffected: the root is smaller than the base.
    EXPECT_TRUE(sym::build_checked([&] { return sqrt_(pw(N(2), N(4000000))); }).ok());
}

}  // namespace VN_FILE_ID
}  // namespace
