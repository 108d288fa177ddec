// The curve and sensitivity figure: which points make a figure, its labels,
// title and caption (from points given here), and the sweep itself on the
// synthetic models (visiting order, the whole-step path, refinement).
#include "figures/figures_curve.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::SweepParam;
using figures::SweepPoint;

figures::AnswerOutput out(std::string name, std::string unit, std::string meaning, double v) {
    return {std::move(name), std::move(unit), std::move(meaning), json::Value::number(v)};
}

SweepPoint point(double x, std::optional<double> y, std::optional<std::string> cat = {}) {
    return {{y}, x, std::move(cat)};
}

class Curve : public ::testing::Test {
  protected:
    void SetUp() override {
        facts.outputs = {out("v", "m/s", "speed", 2.0), out("ok", "", "is it fine", 0)};
        facts.outputs[1].value = json::Value::boolean(true);
        facts.summary = "v = 2 m/s";
        param.input = "m";
        param.label = "Mass";
        param.unit = "kg";
        param.value = 1.0;
        param.plotted = {{"v", std::nullopt}};
    }
    std::optional<figures::BuiltFigure> draw(std::vector<SweepPoint> points,
                                             std::vector<double> too_long = {}) {
        auto f = figures::curve_figure(facts, param, std::move(points), too_long);
        if (f) {
            EXPECT_BODY_XML(f->body);
        }
        return f;
    }
    figures::AnswerFacts facts;
    SweepParam param;
};

TEST_F(Curve, TitleCaptionAndMark) {
    std::vector<SweepPoint> points;
    for (int i = 0; i < 9; ++i) points.push_back(point(0.25 + 0.1875 * i, 1.0 + i));
    auto f = draw(points);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Speed as mass varies");
    EXPECT_EQ(f->caption,
              "Speed as m runs from 0.25 to 1.75 kg, every other input as you entered it (9 "
              "solutions). Marked: your m = 1 kg gives v = 2.");
    EXPECT_NE(f->body.find(">v = 2 at m = 1</text>"), std::string::npos);
    EXPECT_NE(f->body.find(">Speed (m/s)</text>"), std::string::npos);
}

TEST_F(Curve, EntriesAndNumbersInTextsLeadLongTitles) {
    // Titles whose first 32 characters tell the figures apart: an entry of a
    // matrix or a number in a text is named by its symbol, and a title too
    // long to show whole starts with it.
    std::vector<SweepPoint> points;
    for (int i = 0; i < 9; ++i) points.push_back(point(0.25 + 0.1875 * i, 1.0 + i));
    param.input = "A";
    param.label = "matrix A of x' = A x (2x2), row 1 column 2";
    param.element = true;
    param.columns = 2;
    param.index = 1;
    auto f = draw(points);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Speed as A[1,2] varies");
    facts.outputs[0].meaning = "number of eigenvalues with positive real part";
    param.index = 2;
    f = draw(points);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "As A[2,1] varies: number of eigenvalues with positive real part");

    param.element = false;
    param.columns.reset();
    param.index = 0;
    param.input = "F";
    param.text = "(s + 2)";
    param.label = "the number 2 in F";
    f = draw(points);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title,
              "As the number 2 in F varies: number of eigenvalues with positive real part");
    facts.outputs[0].meaning = "speed";
    f = draw(points);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Speed as the number 2 in F varies");
}

TEST_F(Curve, EnoughUsefulPoints) {
    EXPECT_FALSE(draw({point(0.5, 1), point(1.5, 2)}));
    param.whole = true;
    EXPECT_TRUE(draw({point(0.5, 1), point(1.5, 2)}));
    EXPECT_FALSE(draw({point(0.5, 1), point(1.5, 1 + 1e-13)}));  // flat
}

TEST_F(Curve, CategoriesShadeBands) {
    param.categorical = "ok";
    auto f = draw({point(0.5, 1, "yes"), point(1.0, 2, "yes"), point(1.5, 3, "no")});
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find(" Shaded by is it fine: yes, no."), std::string::npos);
    // Two bands, yes green and no rose, and their swatches in the same
    // colours at the legend's strength.
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-s2\""), 1u);
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-s\""), 1u);
    EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-b2\" x=\"104\""), 1u);
    EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-b\" x=\"104\""), 1u);

    // Flat values with two categories: bands alone, named after the category.
    auto flat = draw({point(0.5, 2, "yes"), point(1.0, 2, "yes"), point(1.5, 2, "no")});
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->title, "Is it fine as mass varies");
    EXPECT_EQ(flat->body.find("class=\"vnp-c\""), std::string::npos);
    EXPECT_EQ(flat->caption.find("Marked"), std::string::npos);

    // Five categories: no shading, and flat values then give nothing.
    std::vector<SweepPoint> five;
    for (int i = 0; i < 5; ++i) five.push_back(point(0.5 + i, 2, std::string(1, char('a' + i))));
    EXPECT_FALSE(draw(five));
}

TEST_F(Curve, EmptyAndTooLongPointsInTheCaption) {
    param.value = 5;
    std::vector<SweepPoint> points;
    for (int i = 1; i <= 9; ++i)
        points.push_back(point(i, i >= 4 && i <= 6 ? std::optional<double>(i) : std::nullopt));
    auto f = draw(points, {4.2, 8});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption,
              "Speed as m runs from 4 to 6 kg, every other input as you entered it (3 "
              "solutions). 1 value that would take too long to compute here is left out. "
              "Marked: your m = 5 kg gives v = 2.");
    points.push_back(point(4.5, std::nullopt));
    auto gap = draw(points);
    ASSERT_TRUE(gap);
    EXPECT_NE(gap->caption.find(" Values in this range where the inputs admit no answer (1 of 4) "
                                "are left out."),
              std::string::npos);
}

TEST_F(Curve, VerticalLabels) {
    facts.outputs[0].meaning = "speed of the cart along the long inclined track";
    auto f = draw({point(0.5, 1), point(1.0, 2), point(1.5, 3)});
    ASSERT_TRUE(f);
    EXPECT_NE(f->body.find(">v (m/s)</text>"), std::string::npos);

    facts.outputs = {out("a", "m", "", 1), out("b", "m", "", 2), out("c", "m", "", 3)};
    param.plotted = {{"a", std::nullopt}, {"b", std::nullopt}, {"c", std::nullopt}};
    std::vector<SweepPoint> three;
    for (int i = 0; i < 3; ++i) three.push_back({{1.0 + i, 2.0 * i, 3.0 - i}, 0.5 * (i + 1), {}});
    auto g = draw(three);
    ASSERT_TRUE(g);
    EXPECT_NE(g->body.find(">Value (m)</text>"), std::string::npos);
}

// Further trials go where a curve turns or bends, never along a straight
// stretch: the midpoints of the intervals next to the bend.
TEST(Sweep, VariationTrialsFollowTheBends) {
    struct Case {
        const char* name;
        std::vector<double> ys;
        std::vector<double> want;
    };
    const Case cases[] = {
        {"straight", {0, 1, 2, 3, 4}, {}},
        {"flat", {2, 2, 2, 2, 2}, {}},
        {"zigzag", {0, 1, 0, 1, 0}, {0.5, 1.5, 2.5, 3.5}},
        // A jump across most of the plot is found first, alone.
        {"late rise", {0, 0, 0, 0, 10}, {3.5}},
        {"bend", {0, 0, 0, 1, 2}, {1.5, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SweepPoint> points;
        for (std::size_t i = 0; i < c.ys.size(); ++i)
            points.push_back(point(static_cast<double>(i), c.ys[i]));
        EXPECT_EQ(figures::variation_trials(points, 1), c.want);
    }
}

TEST(Sweep, VisitsCoarseToFine) {
    figtest::SynthModel m;
    auto facts = m.facts("line", R"({"x":"4","k":"2","n":"0"})");
    figures::FigureBudget budget = m.budget("line");
    SweepParam x;
    x.input = "x";
    x.label = "Position";
    x.value = 4;
    x.plotted = {{"y", std::nullopt}};
    m.line_seen.clear();
    auto f = figures::sweep_figure(budget, *facts, x, 9);
    ASSERT_TRUE(f);
    std::vector<double> xs;
    for (const auto& [sx, sn] : m.line_seen) xs.push_back(sx);
    EXPECT_EQ(xs, (std::vector<double>{1, 7, 2.5, 5.5, 1.75, 3.25, 4.75, 6.25}));
    EXPECT_NE(f->caption.find("(9 solutions)"), std::string::npos);
}

TEST(Sweep, WholeStepsOutwardWithinTheMinimum) {
    figtest::SynthModel m;
    auto facts = m.facts("line", R"({"x":"1","k":"1","n":"3"})");
    figures::FigureBudget budget = m.budget("line");
    SweepParam n;
    n.input = "n";
    n.label = "whole count";
    n.value = 3;
    n.whole = true;
    n.int_steps = true;
    n.min_given = true;
    n.plotted = {{"y", std::nullopt}};
    m.line_seen.clear();
    auto f = figures::sweep_figure(budget, *facts, n, 9);
    ASSERT_TRUE(f);
    std::vector<double> ns;
    for (const auto& [sx, sn] : m.line_seen) ns.push_back(sn);
    // 2, 4, 1, 5, 0, 6, then only upward until 16 points hold values.
    EXPECT_EQ(ns, (std::vector<double>{2, 4, 1, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(Sweep, RefinesWhereTheAnswersAre) {
    // Answers only for 4.5 <= x <= 5.5: the first pass finds the user's
    // point alone, the second fills the interval between its neighbours.
    figtest::SynthModel m;
    auto facts = m.facts("narrow", R"({"x":"5"})");
    figures::FigureBudget budget = m.budget("narrow");
    SweepParam x;
    x.input = "x";
    x.label = "position";
    x.value = 5;
    x.plotted = {{"y", std::nullopt}};
    int before = m.calls;
    auto f = figures::sweep_figure(budget, *facts, x, 9);
    EXPECT_EQ(m.calls - before, 8 + 24);
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find("(15 solutions)"), std::string::npos);
    EXPECT_EQ(f->caption.find("admit no answer"), std::string::npos);
}

}  // namespace VN_FILE_ID
}  // namespace
