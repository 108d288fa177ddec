// Probing sweep parameters on the synthetic line y = k x + n (x in metres, n
// a whole number) and the plans it makes.
#include "figures/figures_probe.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::SweepParam;
using figures::SweepPlan;

class Probe : public ::testing::Test {
  protected:
    // The plans of one request's parameters with a budget of `limit` solves;
    // `solved` is how many solves probing made.
    std::vector<SweepPlan> plans(std::string_view inputs, std::uint64_t limit = 120) {
        auto facts = model.facts("line", inputs);
        EXPECT_TRUE(facts);
        figures::FigureBudget budget = model.budget("line", limit);
        std::vector<SweepParam> params = figures::sweep_params(*facts, budget);
        int before = model.calls;
        std::vector<SweepPlan> out = figures::probe_params(budget, *facts, std::move(params));
        solved = model.calls - before;
        return out;
    }
    figtest::SynthModel model;
    int solved = 0;
};

TEST_F(Probe, TheFirstProbeThatMovesAnOutputWins) {
    auto ps = plans(R"({"x":"2","k":"3","n":"0"})");
    ASSERT_EQ(ps.size(), 3u);
    // x: 1.2 and 2.8 give 3.6 and 8.4 against 6: |3.6 - 6| / (3.6 + 6) = 0.25.
    EXPECT_EQ(ps[0].param.input, "x");
    EXPECT_DOUBLE_EQ(ps[0].score, 0.25);
    EXPECT_FALSE(ps[0].param.wide || ps[0].param.by_factors || ps[0].param.int_steps);
    EXPECT_FALSE(ps[0].param.step);
    ASSERT_EQ(ps[0].param.plotted.size(), 1u);
    EXPECT_EQ(ps[0].param.plotted[0].name, "y");
    EXPECT_EQ(ps[0].param.categorical, "sign");  // the answer's, nothing flipped
    // n = 0 is whole: d = 1, so 1 (and not -1, below the window) is tried.
    EXPECT_EQ(ps[2].param.input, "n");
    EXPECT_TRUE(ps[2].param.whole);
}

TEST_F(Probe, AFlippedCategoryScoresOne) {
    // At x = 0 the first probe gives -1.5 and 1.5 against 0 (change 1) and
    // flips the sign: 1 + 1.
    auto ps = plans(R"({"x":"0","k":"3","n":"0"})");
    ASSERT_FALSE(ps.empty());
    EXPECT_EQ(ps[0].param.input, "x");
    EXPECT_DOUBLE_EQ(ps[0].score, 2.0);
    EXPECT_EQ(ps[0].param.categorical, "sign");
}

TEST_F(Probe, AnInputThatMovesNothingIsDropped) {
    // k = 0: y = n whatever x is. x = 4 is tried in its three local probes, the
    // two step probes, the wide one and the factor one (16 solves) and dropped;
    // k (0) and n (1) each win their first probe of two values.
    auto ps = plans(R"({"x":"4","k":"0","n":"1"})");
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0].param.input, "k");
    EXPECT_EQ(ps[1].param.input, "n");
    EXPECT_EQ(solved, 16 + 2 + 2);
}

TEST_F(Probe, LowBudgetPlansTheFirstParameterWithoutSolving) {
    auto ps = plans(R"({"x":"7.5","k":"3","n":"20"})", 9);
    EXPECT_EQ(solved, 0);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_DOUBLE_EQ(ps[0].score, 1.0);
    EXPECT_FALSE(ps[0].param.explicit_values);  // 9 solves left: nothing fixed

    auto few = plans(R"({"x":"7.5","k":"3","n":"20"})", 4);
    ASSERT_EQ(few.size(), 1u);
    ASSERT_TRUE(few[0].param.explicit_values);
    EXPECT_EQ(*few[0].param.explicit_values, (std::vector<double>{5.25, 9.75}));
}

TEST(ProbeFractions, WholeValueWithTwoSolvesLeft) {
    // The first parameter is a whole number of 20: fractions of it, whole,
    // below it and without repeats (0.0625 x 20 and 0.03125 x 20 both give 1).
    figtest::SynthModel model;
    figures::AnswerFacts facts = *model.facts("line", R"({"x":"1","k":"1","n":"20"})");
    figures::FigureBudget budget = model.budget("line", 2);
    SweepParam n;
    n.input = "n";
    n.whole = true;
    n.value = 20;
    auto ps = figures::probe_params(budget, facts, {n});
    ASSERT_EQ(ps.size(), 1u);
    ASSERT_TRUE(ps[0].param.explicit_values);
    EXPECT_EQ(*ps[0].param.explicit_values, (std::vector<double>{10, 5, 15, 3, 8, 1, 18}));
    EXPECT_TRUE(ps[0].param.by_factors);
}

}  // namespace VN_FILE_ID
}  // namespace
