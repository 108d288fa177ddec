// The expression model: the expression order, the coefficient split, sharing.
#include "exact/sym.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;
using sym::Ordering;

// Covers the base of the expression model: the order that sorts children, the split of a product
// into number and rest, the reference counts behind shared nodes, and conversions between exact
// numbers and machine types. Expressions are built canonically first, so comparisons see sorted
// children and reduced fractions. The order has to be consistent in both directions, since stored
// child order depends on it.
TEST(ExprOrder, StrictlyIncreasingChains) {
    // Each list is in strictly ascending expression order.
    const std::vector<std::vector<ExprRef>> chains = {
        {Q(1, 2), N(1), pi(), E(), S("Z"), S("a")},
        {S("x"), S("x1"), S("y")},
        {N(7), pi(), E(), S("a"), add({S("x"), N(1)}), mul({N(2), S("x")}), pw(S("x"), N(2)),
         fn(FuncKind::sin, S("x")), zoo(), nan()},
        // -1*x before 2*x (first children), 2*x before x*y (Number before Symbol).
        {neg(S("x")), mul({N(2), S("x")}), mul({S("x"), S("y")})},
        // FuncKind decides before the argument.
        {fn(FuncKind::sin, S("x")), fn(FuncKind::sin, S("y")), fn(FuncKind::cos, S("x"))},
    };
    // Swapping the arguments must give the opposite answer; a comparison that returned Less both
    // ways would otherwise pass.
    for (const auto& chain : chains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            SCOPED_TRACE(dump(chain[i]) + " < " + dump(chain[i + 1]));
            EXPECT_EQ(sym::expr_cmp(chain[i], chain[i + 1]), Ordering::Less);
            EXPECT_EQ(sym::expr_cmp(chain[i + 1], chain[i]), Ordering::Greater);
        }
    }
}

TEST(ExprOrder, EqualExactlyForSameTree) {
    // Equality here relies on the builders: both sums store their children in the same order, and
    // 2/4 is reduced to 1/2 before the comparison.
    EXPECT_EQ(sym::expr_cmp(add({S("x"), N(1)}), add({N(1), S("x")})), Ordering::Equal);
    EXPECT_EQ(sym::expr_cmp(pi(), sym::make_constant(sym::ExprKind::Pi)), Ordering::Equal);
    EXPECT_EQ(sym::expr_cmp(Q(2, 4), Q(1, 2)), Ordering::Equal);
    // A prefix child list sorts first.
    EXPECT_EQ(sym::expr_cmp(mul({S("x"), S("y")}), mul({S("x"), S("y"), S("z")})), Ordering::Less);
    // Pow: base first, then exponent.
    EXPECT_EQ(sym::expr_cmp(pw(S("x"), N(3)), pw(S("y"), N(2))), Ordering::Less);
    EXPECT_EQ(sym::expr_cmp(pw(S("x"), N(2)), pw(S("x"), N(3))), Ordering::Less);
}

TEST(SplitCoefficient, Cases) {
    struct Case {
        ExprRef in;
        const char* coeff;
        const char* rest;
    };
    // The input always equals coeff * rest. A product left with one factor becomes that factor,
    // not a Mul of one, and a bare number moves wholly into coeff with rest 1.
    const Case cases[] = {
        {mul({N(-3), S("x"), S("y")}), "-3", "Mul[x, y]"},
        {mul({N(-3), S("x")}), "-3", "x"},
        {mul({S("x"), S("y")}), "1", "Mul[x, y]"},
        {N(5), "5", "1"},
        {pw(S("x"), N(2)), "1", "Pow[x, 2]"},
        {pi(), "1", "pi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dump(c.in));
        auto [coeff, rest] = sym::split_coefficient(c.in);
        EXPECT_EQ(coeff.get_str(), c.coeff);
        EXPECT_EQ(dump(rest), c.rest);
    }
}

TEST(Sharing, CopiesShareSubtreesAndOutliveTheOriginal) {
    ExprRef big = add({S("x"), mul({N(2), S("y")}), fn(FuncKind::sin, S("z"))});
    ExprRef copy = big;
    EXPECT_TRUE(copy.same(big));
    // Copying a handle adds a reference to the same node and duplicates nothing.
    EXPECT_EQ(big->ref_count(), 2u);
    // Binding by reference takes no count of its own. It is the handle copy in held that raises
    // the child's count by exactly one.
    const ExprRef& child = big->children()[0];
    std::uint32_t before = child->ref_count();
    ExprRef held = child;
    EXPECT_EQ(child->ref_count(), before + 1);
    // Releasing the original handle must leave the tree intact for copy, which becomes its sole
    // owner.
    big = ExprRef();
    EXPECT_EQ(str(copy), "x + 2*y + sin(z)");
    EXPECT_EQ(copy->ref_count(), 1u);
}

TEST(RationalHelpers, SmallRationalAndDoubles) {
    EXPECT_EQ(sym::small_rational(-6, 4).get_str(), "-3/2");
    EXPECT_EQ(sym::small_rational(0, 7).get_str(), "0");
    // The extremes of both parameter types: 2**63 and 2**64 - 1 share no factor, so nothing
    // cancels, and the sign must survive although -INT64_MIN does not fit in 64 signed bits.
    EXPECT_EQ(sym::small_rational(INT64_MIN, UINT64_MAX).get_str(),
              "-9223372036854775808/18446744073709551615");
    // Correct rounding: 1/3 and 1/10 match the decimal literal's double.
    EXPECT_EQ(sym::rational_to_f64(sym::small_rational(1, 3)), 1.0 / 3.0);
    EXPECT_EQ(sym::rational_to_f64(sym::small_rational(1, 10)), 0.1);
    // 2**-1074 is the smallest subnormal; 3 * 2**-1076 rounds to it.
    sym::Rational tiny(sym::BigInt(3), sym::BigInt(1) << 1076);
    EXPECT_EQ(sym::rational_to_f64(tiny), 4.9406564584124654e-324);
    // 2**1024 is just past the largest double and converts to infinity, unlike exact_root_to_f64,
    // which gives NaN for a value out of range.
    sym::Rational huge(sym::BigInt(1) << 1024);
    EXPECT_TRUE(std::isinf(sym::rational_to_f64(huge)));
    // -2**63 is the lowest value that fits, and 2**63 is one above the highest, so it yields an
    // empty result instead of wrapping.
    EXPECT_EQ(sym::bigint_to_i64(sym::BigInt("-9223372036854775808")).value(), INT64_MIN);
    EXPECT_FALSE(sym::bigint_to_i64(sym::BigInt("9223372036854775808")).has_value());
}

}  // namespace VN_FILE_ID
}  // namespace
