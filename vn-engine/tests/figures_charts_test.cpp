// Decision map, heat-map cells and bars.
#include "figures/figures_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::BarSeries;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// [decision map] -----------------------------------------------------------------------

TEST(DecisionMap, CellsClippedToThePlotArea) {
    // x and y values 1 and 3: axes 0.88 .. 3.12, cell edges 0, 2 and 4.
    std::string body =
        figures::draw_decision_map({1, 3}, {1, 3}, {{0, 0, "a"}, {1, 1, "b"}, {1, 0, "zz"}},
                                   {"a", "b"}, 2, 2, "x", "y", "Map");
    // Categories without a known meaning: violet, then rose.
    EXPECT_EQ(body.rfind("<rect class=\"vnp-b3\" x=\"96.0\" y=\"161.0\" width=\"204.0\" "
                         "height=\"117.0\"/>"
                         "<rect class=\"vnp-b\" x=\"300.0\" y=\"44.0\" width=\"204.0\" "
                         "height=\"117.0\"/>"
                         // An unknown category takes the first one's colour.
                         "<rect class=\"vnp-b3\" x=\"300.0\" y=\"161.0\"",
                         0),
              0u);
    EXPECT_NE(body.find("<circle class=\"vnp-k\" cx=\"300.0\" cy=\"161.0\" r=\"8\"/>"
                        "<circle class=\"vnp-m\" cx=\"300.0\" cy=\"161.0\" r=\"4\"/>"),
              std::string::npos);
    EXPECT_NE(body.find(">b</text>"), std::string::npos);
    EXPECT_BODY_XML(body);
}

TEST(DecisionMap, OneColourForEachMeaning) {
    using V = std::vector<std::size_t>;
    struct Case {
        std::vector<std::string> categories;
        V colours;  // 0 rose, 1 green, 2 violet, 3 grey
    };
    const Case cases[] = {
        {{"yes", "no"}, V{1, 0}},
        {{"no", "yes"}, V{0, 1}},
        {{"False", "True"}, V{0, 1}},
        {{"unstable", "stable"}, V{0, 1}},
        {{"asymptotically stable", "unstable node"}, V{1, 0}},
        {{"underdamped", "overdamped", "undamped"}, V{2, 0, 3}},
        {{"stable node", "stable focus"}, V{1, 2}},
        // Stable without being drawn in, and neither: grey; a saddle has no
        // fixed colour.
        {{"stable (not asymptotically)", "unstable", "saddle"}, V{3, 0, 2}},
        {{"semi-stable", "Stable"}, V{3, 1}},
        {{"center", "converges", "diverges"}, V{3, 1, 0}},
        {{"a", "b", "c", "d", "e"}, V{2, 0, 1, 3, 0}},
        {{}, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categories.empty() ? "" : c.categories.front());
        EXPECT_EQ(figures::category_colours(c.categories), c.colours);
    }
    // The legend's swatches are the cells' colours, whatever the order.
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"yes", "no"}, std::vector<std::string>{"no", "yes"}}) {
        std::string body = figures::draw_decision_map(
            {1, 2, 3}, {1, 2, 3}, {{0, 0, "yes"}, {2, 2, "no"}}, order, 2, 2, "", "", "");
        EXPECT_NE(body.find("<rect class=\"vnp-b2\" x=\"96.0\""), std::string::npos);
        const std::size_t legend = body.find("y=\"28\"");
        ASSERT_NE(legend, std::string::npos);
        const std::string swatches = body.substr(body.rfind("<rect", legend));
        EXPECT_NE(swatches.find("class=\"vnp-b2\""), std::string::npos);
        EXPECT_NE(swatches.find("class=\"vnp-b\""), std::string::npos);
        EXPECT_LT(swatches.find(order[0] == "yes" ? "vnp-b2" : "vnp-b\""),
                  swatches.find(order[0] == "yes" ? "vnp-b\"" : "vnp-b2"));
    }
    // A verdict that holds on a line is drawn as one, in its colour.
    std::string lined = figures::draw_decision_map({1, 2}, {1, 2}, {{0, 0, "overdamped"}},
                                                   {"overdamped", "undamped"}, 1, 1, "", "", "",
                                                   {{0.96, "undamped"}, {99, "undamped"}});
    EXPECT_EQ(figtest::count(lined, "style=\"stroke-width:3\""), 1u);
    // x 0.96 on the axis 0.94 .. 2.06: 96 + 408 x 0.02 / 1.12.
    EXPECT_NE(lined.find("<path class=\"vnp-c4\" style=\"stroke-width:3\" "
                         "d=\"M103.3,44 L103.3,278\"/>"),
              std::string::npos);
}

TEST(DecisionMap, EdgeCases) {
    // A single column has no width: no cell, but axes, ring and legend.
    std::string thin =
        figures::draw_decision_map({2}, {1, 2, 3}, {{0, 1, "a"}}, {"a"}, 2, 2, "", "", "");
    // Cells come first in the body; without them it opens with the axes.
    EXPECT_EQ(thin.rfind("<line class=\"vnp-g\"", 0), 0u);
    EXPECT_NE(thin.find("<circle class=\"vnp-k\""), std::string::npos);
    EXPECT_NE(thin.find(">a</text>"), std::string::npos);
    // Equal ends 0 and 0 widen to -1 .. 1 before the margins: 0 is the middle.
    std::string flat = figures::draw_decision_map({0, 0}, {0, 0}, {}, {}, 0, 0, "", "", "");
    EXPECT_NE(flat.find("cx=\"300.0\" cy=\"161.0\""), std::string::npos);
    // A fifth category reuses the first colour; a point far outside is drawn.
    std::string five = figures::draw_decision_map({0, 1}, {0, 1}, {{0, 0, "e"}},
                                                  {"a", "b", "c", "d", "e"}, 100, -100, "", "", "");
    EXPECT_EQ(five.rfind("<rect class=\"vnp-b\"", 0), 0u);
    EXPECT_NE(five.find("<circle class=\"vnp-k\" cx=\"36546.4\" cy=\"21158.3\""),
              std::string::npos);
    // Cells outside the grid are left out; so is everything without a grid.
    EXPECT_EQ(figures::draw_decision_map({0, 1}, {0, 1}, {{5, 0, "a"}}, {"a"}, 0, 0, "", "", "")
                  .rfind("<line class=\"vnp-g\"", 0),
              0u);
    EXPECT_EQ(figures::draw_decision_map({}, {0, 1}, {}, {}, 0, 0, "", "", ""), "");
    for (const std::string& b : {thin, flat, five}) EXPECT_BODY_XML(b);
}

// [heat-map cells] ---------------------------------------------------------------------

TEST(HeatMapCells, LayoutAndShades) {
    std::string two =
        figures::heat_map_cells({{1, -2}, {0, kNaN}}, {"r1", "r2"}, {"c1", "c2"}, "T");
    // Cells of 70 (the cap), centred: x0 = 110 + (394 - 140) / 2 = 237.
    EXPECT_EQ(two.rfind("<text class=\"vnp-mt\" x=\"96\" y=\"20\">T</text>"
                        "<rect class=\"vnp-hp\" x=\"237.0\" y=\"52.0\" width=\"69.0\" "
                        "height=\"69.0\" fill-opacity=\"0.51\"/>"
                        // Dark on a strong fill.
                        "<text class=\"vnp-ht vnp-hd\" x=\"272.0\" y=\"91.9\" "
                        "text-anchor=\"middle\" font-size=\"14\">1</text>"
                        "<rect class=\"vnp-hn\" x=\"307.0\" y=\"52.0\" width=\"69.0\" "
                        "height=\"69.0\" fill-opacity=\"0.90\"/>",
                        0),
              0u);
    // Zero shades least; a NaN is an empty framed cell of the full size.
    EXPECT_NE(two.find("fill-opacity=\"0.12\"/>"), std::string::npos);
    EXPECT_NE(two.find("<rect class=\"vnp-f\" x=\"307.0\" y=\"122.0\" width=\"70.0\" "
                       "height=\"70.0\"/>"),
              std::string::npos);
    EXPECT_NE(two.find("<text class=\"vnp-lt\" x=\"232.0\" y=\"91.0\" text-anchor=\"end\" "
                       "font-size=\"12\">r1</text>"),
              std::string::npos);
    EXPECT_NE(two.find("<text class=\"vnp-lt\" x=\"272.0\" y=\"207.0\" text-anchor=\"middle\" "
                       "font-size=\"12\">c1</text>"),
              std::string::npos);
    EXPECT_BODY_XML(two);
}

TEST(HeatMapCells, NumbersLabelsAndZeros) {
    auto table = [](std::size_t rows, std::size_t cols, double v) {
        return std::vector<std::vector<double>>(rows, std::vector<double>(cols, v));
    };
    EXPECT_EQ(figtest::count(figures::heat_map_cells(table(12, 12, 1), {}, {}, ""), "vnp-ht"),
              144u);
    EXPECT_EQ(figtest::count(figures::heat_map_cells(table(13, 12, 1), {}, {}, ""), "vnp-ht"), 0u);
    std::string zeros = figures::heat_map_cells(table(3, 3, 0), {}, {}, "");
    EXPECT_EQ(figtest::count(zeros, "class=\"vnp-hp\""), 9u);
    EXPECT_EQ(figtest::count(zeros, "fill-opacity=\"0.12\""), 9u);

    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) labels.push_back("row" + std::to_string(i));
    std::string forty = figures::heat_map_cells(table(40, 2, 1), labels, {}, "");
    EXPECT_EQ(figtest::count(forty, "text-anchor=\"end\""), 14u);  // every third row
    EXPECT_NE(forty.find(">row39</text>"), std::string::npos);

    // Eight columns of 49.25: column labels of at most 6 characters keep their end.
    std::string cols = figures::heat_map_cells(table(1, 8, 1), {}, {"abcdefghijk"}, "");
    EXPECT_NE(cols.find(">..hijk</text>"), std::string::npos);
    for (const std::string& b : {zeros, forty, cols}) EXPECT_BODY_XML(b);
    EXPECT_EQ(figures::tail_label("banana", 6), "banana");
    EXPECT_EQ(figures::tail_label("bananas", 6), "..anas");
    EXPECT_EQ(figures::tail_label("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3), "..\xc3\xa9");
}

// [bars] -------------------------------------------------------------------------------

TEST(Bars, ScaleChoice) {
    std::vector<std::string> two = {"a", "b"};
    std::string log = figures::bar_chart(two, {{"s", {1.0, 20000.0}}}, {}, "", "", "");
    std::string lin = figures::bar_chart(two, {{"s", {1.0, 10000.0}}}, {}, "", "", "");
    // Log10 from 1/1.3 to 26000: decades as ticks, bars on the bottom edge.
    EXPECT_NE(log.find(">10000</text>"), std::string::npos);
    EXPECT_EQ(log.find(">2000</text>"), std::string::npos);
    EXPECT_NE(log.find("y=\"272.1\" width=\"59.0\" height=\"5.9\"/>"), std::string::npos);
    // Linear from -600 to 10600: bars stand on the zero line at row 265.5, and
    // a bar of 1 is held at 0.5 high.
    EXPECT_NE(lin.find(">2000</text>"), std::string::npos);
    EXPECT_NE(lin.find("y=\"265.4\" width=\"59.0\" height=\"0.5\"/>"), std::string::npos);
    EXPECT_NE(lin.find("y=\"56.5\" width=\"59.0\" height=\"208.9\"/>"), std::string::npos);
    // All zero: -1.12 .. 1.12, so zero lies in the middle and bars are 0.5 high.
    std::string zero = figures::bar_chart(two, {{"s", {0.0, 0.0}}}, {}, "", "", "");
    EXPECT_NE(zero.find("y=\"161.0\" width=\"59.0\" height=\"0.5\"/>"), std::string::npos);
    for (const std::string& b : {log, lin, zero}) EXPECT_BODY_XML(b);
}

TEST(Bars, NegativeValuesAndLabels) {
    std::string body = figures::bar_chart({"neg", "pos"}, {{"s", {-5.0, 3.0}}}, {}, "x", "y", "T");
    EXPECT_NE(
        body.find("<rect class=\"vnp-b\" x=\"168.0\" y=\"134.9\" width=\"59.0\" "
                  "height=\"130.6\"/><text class=\"vnp-bt\" x=\"198.0\" y=\"278.5\" "
                  "text-anchor=\"middle\">-5</text>"
                  "<text class=\"vnp-t\" x=\"198.0\" y=\"298\" text-anchor=\"middle\">neg</text>"),
        std::string::npos);
    // The label of 3 would rise above the plot: it is held at 55.
    EXPECT_NE(body.find("<text class=\"vnp-bt\" x=\"402.0\" y=\"55.0\" "
                        "text-anchor=\"middle\">3</text>"),
              std::string::npos);
    EXPECT_BODY_XML(body);
}

TEST(Bars, CountsHighlightsAndLegend) {
    auto groups = [](std::size_t n) {
        std::vector<std::string> g;
        for (std::size_t i = 0; i < n; ++i) g.push_back("group" + std::to_string(i) + "xyzxyzw");
        return g;
    };
    auto ones = [](std::size_t n) { return std::vector<std::optional<double>>(n, 1.0); };
    EXPECT_EQ(
        figtest::count(figures::bar_chart(groups(16), {{"s", ones(16)}}, {}, "", "", ""), "vnp-bt"),
        16u);
    EXPECT_EQ(
        figtest::count(figures::bar_chart(groups(17), {{"s", ones(17)}}, {}, "", "", ""), "vnp-bt"),
        0u);
    // Group labels are cut to their slots (monospace 14, 8.43 pixels a
    // character): 15 groups label every other slot, 54.4 - 6 pixels each;
    // 8 groups every slot, 51 - 6.
    std::string fifteen = figures::bar_chart(groups(15), {{"s", ones(15)}}, {}, "", "", "");
    EXPECT_EQ(figtest::count(fifteen, "text-anchor=\"middle\">gr...</text>"), 8u);
    std::string eight = figures::bar_chart(groups(8), {{"s", ones(8)}}, {}, "", "", "");
    EXPECT_EQ(figtest::count(eight, "text-anchor=\"middle\">gr...</text>"), 8u);
    std::vector<figtest::TextBox> labels = figtest::text_boxes(eight);
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_FALSE(figkit::overlaps(labels[i].box, labels[i - 1].box)) << labels[i].text;

    std::string lit = figures::bar_chart(groups(4), {{"s", ones(4)}}, {0, 2}, "", "", "");
    EXPECT_EQ(figtest::count(lit, "<rect class=\"vnp-b\" "), 2u);
    EXPECT_EQ(figtest::count(lit, "<rect class=\"vnp-b4\" "), 2u);
    std::string two =
        figures::bar_chart(groups(4), {{"s", ones(4)}, {"t", ones(4)}}, {0, 2}, "", "", "");
    // Two series ignore the highlights: four bars and a legend swatch each.
    EXPECT_EQ(figtest::count(two, "<rect class=\"vnp-b\" "), 5u);
    EXPECT_EQ(figtest::count(two, "<rect class=\"vnp-b2\" "), 5u);
    EXPECT_NE(two.find(">t</text>"), std::string::npos);

    std::string one = figures::bar_chart({"only"}, {{"s", {2.0}}}, {}, "", "", "");
    EXPECT_NE(one.find("<rect class=\"vnp-b\" x=\"270.0\""), std::string::npos);
    EXPECT_NE(one.find("width=\"59.0\""), std::string::npos);

    EXPECT_EQ(figures::bar_chart({}, {{"s", {1.0}}}, {}, "", "", ""), "");
    EXPECT_EQ(figures::bar_chart({"a"}, {{"s", {std::nullopt}}}, {}, "", "", ""), "");
    // A short series leaves later groups without its bar.
    std::string gap = figures::bar_chart({"a", "b"}, {{"s", {1.0}}}, {}, "", "", "");
    EXPECT_EQ(figtest::count(gap, "<rect class=\"vnp-b\""), 1u);
    for (const std::string& b : {fifteen, lit, two, one, gap}) EXPECT_BODY_XML(b);
}

}  // namespace VN_FILE_ID
}  // namespace
