// The figure kit's composites: matrix and field heat maps, sample points,
// several-line plots and stacked panels.
#include "figures/figkit_composite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figures/figures_charts.h"
#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MatrixHeatMap, BlankCellsWithoutFrames) {
    std::string plain = figures::heat_map_cells({{1, kNaN}}, {}, {}, "M");
    std::string kit = figkit::matrix_heat_map({{1, kNaN}}, {}, {}, "M");
    EXPECT_NE(plain.find("class=\"vnp-f\""), std::string::npos);
    EXPECT_EQ(kit.find("class=\"vnp-f\""), std::string::npos);
    EXPECT_EQ(kit.size(), plain.size() - (plain.find("/>", plain.find("vnp-f")) + 2 -
                                          plain.find("<rect class=\"vnp-f\"")));
    EXPECT_BODY_XML(kit);
    EXPECT_EQ(figkit::matrix_heat_map({}, {}, {}, "M"), "");
    EXPECT_EQ(figkit::matrix_heat_map({{}}, {}, {}, "M"), "");
}

TEST(SamplePoints, EvenAndGeometric) {
    struct Case {
        std::size_t n;
        double a, b;
        bool geometric;
        std::vector<double> want;
    };
    const Case cases[] = {
        {5, 1, 16, true, {1, 2, 4, 8, 16}},
        {5, 0, 1, true, {0, 0.25, 0.5, 0.75, 1}},  // a = 0: even spacing
        {3, -1, 1, false, {-1, 0, 1}},
        {2, 5, 5, true, {5, 5}},
        {1, 3, 9, false, {3}},
        {0, 3, 9, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<double> got = figkit::sample_points(c.n, c.a, c.b, c.geometric);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12);
    }
}

TEST(FieldHeatMap, CellsOnALogAxis) {
    using Row = std::vector<std::optional<double>>;
    std::string body = figkit::field_heat_map(
        {1, 10, 100}, {0, 1}, {Row{0.0, 1.0}, Row{2.0, std::nullopt, 9.0}, Row{1.0, 1.0}, Row{5.0}},
        10, 0.5, "x", "y", "Field", true);
    // Columns from 1 to sqrt 10, to sqrt 1000, to 100; rows halfway between
    // the y values; the third entry of a row and the fourth row are not drawn
    // but count for the key (0, the shades, 9).
    EXPECT_EQ(body.rfind("<rect class=\"vnp-hp\" x=\"96.0\" y=\"161.0\" width=\"102.6\" "
                         "height=\"117.6\" fill-opacity=\"0.08\"/>",
                         0),
              0u);
    EXPECT_NE(body.find("x=\"198.0\" y=\"161.0\" width=\"204.6\" height=\"117.6\""),
              std::string::npos);
    EXPECT_NE(body.find("x=\"402.0\" y=\"44.0\" width=\"102.6\" height=\"117.6\""),
              std::string::npos);
    // Five cells, and the key's six shades from 0.08 to 0.90.
    EXPECT_EQ(figtest::count(body, "<rect class=\"vnp-hp\""), 5u + 6u);
    EXPECT_NE(body.find("<circle class=\"vnp-k\" cx=\"300.0\" cy=\"161.0\" r=\"8\"/>"),
              std::string::npos);
    // The key names no colour: its ends are the shades themselves, which
    // read the same way on a light and on a dark background.
    EXPECT_EQ(body.find("light"), std::string::npos);
    EXPECT_EQ(body.find("dark"), std::string::npos);
    const std::size_t lo = body.find(">0</text>"), hi = body.find(">9</text>");
    const std::size_t faint =
        body.find("y=\"28\" width=\"10\" height=\"10\" fill-opacity=\"0.08\"");
    const std::size_t strong =
        body.find("y=\"28\" width=\"10\" height=\"10\" fill-opacity=\"0.90\"");
    ASSERT_NE(lo, std::string::npos);
    ASSERT_NE(hi, std::string::npos);
    EXPECT_LT(lo, faint);
    EXPECT_LT(faint, strong);
    EXPECT_LT(strong, hi);
    EXPECT_BODY_XML(body);
}

TEST(FieldHeatMap, KeysAndEmptyCases) {
    using Row = std::vector<std::optional<double>>;
    std::string equal = figkit::field_heat_map({0, 1}, {0, 1}, {Row{3.0, 3.0}, Row{3.0, 3.0}}, 0, 0,
                                               "", "", "", false);
    EXPECT_EQ(figtest::count(equal, "fill-opacity=\"0.50\""), 4u + 6u);
    std::string tiny =
        figkit::field_heat_map({0, 1}, {0, 1}, {Row{1e-15, 1.0}}, 0, 0, "", "", "", false);
    EXPECT_NE(tiny.find(">0</text>"), std::string::npos);
    EXPECT_NE(tiny.find(">1</text>"), std::string::npos);
    EXPECT_EQ(figkit::field_heat_map({0}, {0, 1}, {Row{1.0}}, 0, 0, "", "", "", false), "");
    EXPECT_EQ(figkit::field_heat_map({0, 1}, {0, 1}, {Row{std::nullopt}}, 0, 0, "", "", "", false),
              "");
}

TEST(MultiLinePlot, RangeFromTheData) {
    figures::LinePoint none{};
    EXPECT_EQ(figkit::multi_line_plot({{"a", {{kNaN, 1}, {kNaN, 2}}}}, "x", "y", "", none, "",
                                      false, false),
              "");
    // Only the marked point has a finite x: 3 .. 3 becomes 2.7 .. 3.3, then
    // the line plot's margins.
    std::string marked = figkit::multi_line_plot({{"a", {{kNaN, 1}}}}, "x", "y", "",
                                                 figures::LinePoint{true, 3, 1}, "m", false, false);
    EXPECT_NE(marked.find("<circle class=\"vnp-m\" cx=\"300.0\""), std::string::npos);
    std::string two =
        figkit::multi_line_plot({{"a", {{0, 0}, {1, 1}, {2, kNaN}}}, {"b", {{0, 1}, {4, 0}}}}, "x",
                                "y", "T", none, "", false, false);
    // No x margins: the data's own ends are the plot's edges.
    EXPECT_NE(two.find("<path class=\"vnp-c\" d=\"M96.0,"), std::string::npos);
    EXPECT_NE(two.find("<path class=\"vnp-c2\" d=\"M96.0,56.5 L504.0,265.5\"/>"),
              std::string::npos);
    EXPECT_NE(two.find(">b</text>"), std::string::npos);  // a legend for two series
    EXPECT_BODY_XML(two);
    EXPECT_BODY_XML(marked);
}

TEST(StackPanels, ClipIdsStayApart) {
    figkit::Stacked s =
        figkit::stack_panels("<g clip-path=\"url(#CLIPID)\"/>",
                             "<clipPath id=\"CLIPID\"/><g clip-path=\"url(#CLIPID)\"/>");
    EXPECT_EQ(s.height, 680);
    EXPECT_EQ(s.body,
              "<g transform=\"translate(0,0)\"><g clip-path=\"url(#CLIPID0)\"/></g>"
              "<g transform=\"translate(0,340)\"><clipPath id=\"CLIPID1\"/>"
              "<g clip-path=\"url(#CLIPID1)\"/></g>");
    std::string doc = figkit::svg_document("vnm-a-b", "", "", s.height, s.body);
    EXPECT_NE(doc.find("url(#vnm-a-b-k0)"), std::string::npos);
    EXPECT_NE(doc.find("id=\"vnm-a-b-k1\""), std::string::npos);
    EXPECT_NE(doc.find("height=\"680\""), std::string::npos);
    EXPECT_XML(doc);
}

}  // namespace VN_FILE_ID
}  // namespace
