// The two-input decision map on the synthetic line (the sign of k x + n) and
// the genotype figures on the synthetic cross (dominant letters counted).
#include "figures/figures_decision.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::SweepParam;

SweepParam param(std::string input, double v) {
    SweepParam p;
    p.input = input;
    p.label = input;
    p.value = v;
    p.categorical = "sign";
    return p;
}

TEST(DecisionMap, SignOverTwoInputs) {
    figtest::SynthModel m;
    auto facts = m.facts("line", R"({"x":"0","k":"0","n":"0"})");
    figures::FigureBudget budget = m.budget("line");
    int before = m.calls;
    // 120 solves left: m = 72, a side of 8; each parameter has 7 trial values.
    auto f = figures::decision_map_figure(budget, *facts, param("x", 0), param("k", 0));
    EXPECT_EQ(m.calls - before, 49);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Sign of y over x and k");
    EXPECT_EQ(f->caption,
              "Sign of y for 49 7 x 7 combinations of x and k around your inputs (the other "
              "inputs as entered); the ring marks your inputs, which give zero. Blank cells admit "
              "no answer.");
    EXPECT_NE(f->body.find(">positive</text>"), std::string::npos);
    EXPECT_BODY_XML(f->body);

    figures::FigureBudget small = m.budget("line", 24);
    EXPECT_FALSE(figures::decision_map_figure(small, *facts, param("x", 0), param("k", 0)));
    // One category everywhere (k and x above 0): no figure.
    auto pos = m.facts("line", R"({"x":"2","k":"3","n":"0"})");
    figures::FigureBudget b = m.budget("line");
    EXPECT_FALSE(figures::decision_map_figure(b, *pos, param("x", 2), param("k", 3)));
}

TEST(DecisionMap, PickEvenly) {
    std::vector<double> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(figures::pick_evenly(ten, 4), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(figures::pick_evenly({1, 2}, 5), (std::vector<double>{1, 2}));
    EXPECT_TRUE(figures::pick_evenly({}, 5).empty());
}

TEST(Genotypes, BarsAndSquare) {
    figtest::SynthModel m;
    auto facts = m.facts("cross", R"({"P":"AaBb","Q":"aabb"})");
    figures::FigureBudget budget = m.budget("cross");
    int before = m.calls;
    auto figs = figures::genotype_figures(budget, *facts);
    EXPECT_EQ(m.calls - before, 4 + 8);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(figs[0].title, "Dominant letters for each genotype of each gene of Q");
    EXPECT_EQ(figs[0].caption,
              "Each bar: dominant letters with one gene of Q changed to the genotype under it, "
              "every other gene and input as you entered them. Highlighted: your Q = aabb, which "
              "gives dom = 2.");
    // Groups AA Aa aa BB Bb bb give 4 3 2 4 3 2; aa and bb are the user's.
    EXPECT_EQ(figtest::count(figs[0].body, "<rect class=\"vnp-b\""), 2u);
    EXPECT_NE(figs[0].body.find(">4</text>"), std::string::npos);
    EXPECT_EQ(figs[1].title, "Dominant letters for every genotype of the first gene of P and Q");
    EXPECT_EQ(figs[1].caption,
              "Each cell: dominant letters with the first gene of P (row) and of Q (column) as "
              "labelled, every other gene and input as you entered them (your P = AaBb, Q = aabb; "
              "dom = 2).");
    // Row AA and column AA: AABb and AAbb, 5 dominant letters.
    EXPECT_NE(figs[1].body.find(">5</text>"), std::string::npos);
    EXPECT_NE(figs[1].body.find(">P AA</text>"), std::string::npos);
    EXPECT_BODY_XML(figs[0].body);
    EXPECT_BODY_XML(figs[1].body);
}

TEST(Genotypes, ReadingAndLimits) {
    figtest::SynthModel m;
    auto differ = m.facts("cross", R"({"P":"AaBb","Q":"Aa"})");
    figures::FigureBudget b1 = m.budget("cross");
    EXPECT_TRUE(figures::genotype_figures(b1, *differ).empty());
    auto spaced = m.facts("cross", R"({"P":" AaBb ","Q":"Aa Bb"})");
    auto inputs = figures::genotype_inputs(*spaced);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].text, "AaBb");
    auto mixed = m.facts("cross", R"({"P":"Ab","Q":"aA"})");
    ASSERT_EQ(figures::genotype_inputs(*mixed).size(), 1u);
    EXPECT_EQ(figures::gene_genotypes("aA"), (std::vector<std::string>{"AA", "aA", "aa"}));
    EXPECT_EQ(figures::gene_genotypes("AA"), (std::vector<std::string>{"AA", "Aa", "aa"}));
    EXPECT_EQ(figures::gene_letters({"Aa", "Bb"}), "ab");
    EXPECT_EQ(figures::genotype_with_gene({"Aa", "Bb"}, 1, "bb"), "Aabb");

    // Nine solves left, three genes: the bars (6 solves) but not the square.
    auto three = m.facts("cross", R"({"P":"AaBbCc","Q":"aabbcc"})");
    figures::FigureBudget b9 = m.budget("cross", 9);
    EXPECT_EQ(figures::genotype_figures(b9, *three).size(), 1u);
}

}  // namespace VN_FILE_ID
}  // namespace
