// Sums and products: flattening, like terms, like bases, zoo and nan, the
// stored order, and independence from the order of the parts.
#include "exact/sym_arith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

TEST(AddMany, Cases) {
    ExprRef x = S("x"), y = S("y");
    check_dumps({
        {add({}), "0"},
        {add({x}), "x"},
        {add({N(2), N(3)}), "5"},
        {add({x, neg(x)}), "0"},
        {add({x, N(1), N(-1)}), "x"},
        {add({x, zoo()}), "zoo"},
        {add({zoo(), zoo()}), "nan"},
        {add({nan(), zoo()}), "nan"},
        {add({x, nan()}), "nan"},
        {add({mul({N(2), x}), mul({N(3), x})}), "Mul[5, x]"},
        {add({mul({x, y}), mul({N(2), x, y})}), "Mul[3, x, y]"},
        {add({add({x, N(1)}), add({x, N(-1)})}), "Mul[2, x]"},
        // Number first, then the expression order (Symbol y before the Mul 2*x).
        {add({y, mul({N(2), x}), N(3)}), "Add[3, y, Mul[2, x]]"},
        // x*y and 2*x*z are not like terms.
        {add({mul({x, y}), mul({N(2), x, S("z")})}), "Add[Mul[2, x, z], Mul[x, y]]"},
        {add({Q(1, 2), Q(1, 3)}), "5/6"},
    });
}

TEST(MulMany, Cases) {
    ExprRef x = S("x"), y = S("y");
    check_dumps({
        {mul({}), "1"},
        {mul({x}), "x"},
        {mul({N(2), N(3)}), "6"},
        {mul({N(0), x}), "0"},
        {mul({N(0), zoo()}), "nan"},
        {mul({x, zoo()}), "zoo"},
        {mul({nan(), N(0)}), "nan"},
        {mul({x, x}), "Pow[x, 2]"},
        {mul({x, div(N(1), x)}), "1"},
        {mul({N(2), add({x, N(1)})}), "Add[2, Mul[2, x]]"},
        {mul({y, x}), "Mul[x, y]"},
        {mul({N(3), y, N(2), x}), "Mul[6, x, y]"},
        // Like bases.
        {mul({sqrt_(x), sqrt_(x)}), "x"},
        {mul({fn(FuncKind::exp, S("a")), fn(FuncKind::exp, S("b"))}), "exp[Add[a, b]]"},
        {mul({E(), fn(FuncKind::exp, x)}), "exp[Add[1, x]]"},
        {mul({E(), E()}), "exp[2]"},
        {mul({sqrt_(N(2)), sqrt_(N(2))}), "2"},
        {mul({pw(N(2), Q(1, 2)), pw(N(2), Q(1, 3))}), "Pow[2, 5/6]"},
        {mul({sqrt_(N(2)), sqrt_(N(3))}), "Mul[Pow[2, 1/2], Pow[3, 1/2]]"},
        {mul({pw(x, N(2)), pw(y, N(2))}), "Mul[Pow[x, 2], Pow[y, 2]]"},
        // A root that comes back as a product gives its number to the coefficient.
        {mul({sqrt_(N(8)), x}), "Mul[2, x, Pow[2, 1/2]]"},
        {mul({sqrt_(mul({N(2), x})), sqrt_(mul({N(2), x}))}), "Mul[2, x]"},
        // The coefficient is distributed only over a lone sum.
        {mul({N(2), add({x, N(1)}), y}), "Mul[2, y, Add[1, x]]"},
        {neg(add({x, neg(y)})), "Add[y, Mul[-1, x]]"},
        // A zero base whose exponents add up to a negative number.
        {mul({pw(N(0), x), pw(N(0), add({neg(x), N(-1)}))}), "zoo"},
        // Exponents that add up to nan make the whole product nan.
        {mul({pw(x, zoo()), pw(x, zoo())}), "nan"},
    });
}

TEST(BinaryForms, NegDivCoefficientTimes) {
    ExprRef x = S("x"), y = S("y");
    check_dumps({
        {neg(add({x, N(-1)})), "Add[1, Mul[-1, x]]"},
        {neg(neg(x)), "x"},
        {div(x, N(2)), "Mul[1/2, x]"},
        {div(N(1), x), "Pow[x, -1]"},
        {div(x, N(0)), "zoo"},
        {div(N(0), N(0)), "nan"},
        {sym::coefficient_times(0, x), "0"},
        {sym::coefficient_times(5, N(1)), "5"},
        {sym::coefficient_times(1, mul({x, y})), "Mul[x, y]"},
        {sym::coefficient_times(3, mul({x, y})), "Mul[3, x, y]"},
        {sym::coefficient_times(2, add({x, y})), "Add[Mul[2, x], Mul[2, y]]"},
    });
}

// The same expression assembled from its parts in shuffled orders (and with
// sub-sums and sub-products grouped differently) gives one tree and one text.
TEST(CanonicalForm, ShuffledPartsGiveIdenticalTrees) {
    ExprRef x = S("x"), y = S("y"), z = S("z");
    const std::vector<ExprRef> terms = {
        mul({N(3), x, y}),
        pw(x, N(2)),
        N(-7),
        fn(FuncKind::sin, add({x, N(1)})),
        mul({Q(-1, 2), pw(z, N(-1))}),
        sqrt_(N(12)),
        pi(),
        mul({N(2), fn(FuncKind::exp, y)}),
        x,
        mul({N(-1), x, y}),
        div(y, add({x, N(1)})),
        pw(N(2), x),
    };
    const std::vector<ExprRef> factors = {
        x,
        pw(y, Q(1, 3)),
        N(6),
        add({x, z}),
        fn(FuncKind::log, y),
        sqrt_(N(2)),
        E(),
        Q(5, 3),
        pw(x, N(-3)),
        fn(FuncKind::exp, z),
        pi(),
    };
    ExprRef want_sum = sym::expr_add_many(sym::ExprList(terms));
    ExprRef want_prod = sym::expr_mul_many(sym::ExprList(factors));
    std::string want_sum_text = str(want_sum), want_prod_text = str(want_prod);
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<ExprRef> t = terms, f = factors;
        std::shuffle(t.begin(), t.end(), rng);
        std::shuffle(f.begin(), f.end(), rng);
        // Group a random prefix into a nested sum / product first.
        std::size_t cut = rng() % t.size();
        ExprRef inner = sym::expr_add_many(sym::ExprList(t.begin(), t.begin() + cut));
        sym::ExprList rest(t.begin() + cut, t.end());
        rest.push_back(inner);
        std::shuffle(rest.begin(), rest.end(), rng);
        ExprRef sum = sym::expr_add_many(std::move(rest));
        std::size_t fcut = rng() % f.size();
        ExprRef finner = sym::expr_mul_many(sym::ExprList(f.begin(), f.begin() + fcut));
        sym::ExprList frest(f.begin() + fcut, f.end());
        frest.push_back(finner);
        std::shuffle(frest.begin(), frest.end(), rng);
        ExprRef prod = sym::expr_mul_many(std::move(frest));
        EXPECT_EQ(sym::expr_cmp(sum, want_sum), sym::Ordering::Equal);
        EXPECT_EQ(dump(sum), dump(want_sum));
        EXPECT_EQ(str(sum), want_sum_text);
        EXPECT_EQ(sym::expr_cmp(prod, want_prod), sym::Ordering::Equal);
        EXPECT_EQ(dump(prod), dump(want_prod));
        EXPECT_EQ(str(prod), want_prod_text);
    }
}

TEST(CanonicalForm, LargeSumCollectsLikeTerms) {
    // sum over i of (i mod 7) * x_(i mod 50), built from 2000 terms.
    sym::ExprList terms;
    for (int i = 0; i < 2000; ++i) {
        terms.push_back(mul({N(i % 7), S(("x" + std::to_string(i % 50)).c_str())}));
    }
    ExprRef s = sym::expr_add_many(std::move(terms));
    ASSERT_TRUE(s->is(sym::ExprKind::Add));
    EXPECT_EQ(s->children().size(), 50u);
    // x0 collects i = 0, 50, ..., 1950: (i mod 7) summed over those i.
    int want = 0;
    for (int i = 0; i < 2000; i += 50) want += i % 7;
    EXPECT_EQ(dump(s->children()[0]), "Mul[" + std::to_string(want) + ", x0]");
}

}  // namespace VN_FILE_ID
}  // namespace
