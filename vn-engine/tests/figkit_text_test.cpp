// The figure kit's text measure and label placement: styles of the style
// sheet's classes, widths and boxes, crossings, the choice of a free place,
// cut texts and legend rows.
#include "figures/figkit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/figkit.h"

namespace {
namespace VN_FILE_ID {

using figkit::Box;
using figkit::Face;
using figkit::TextStyle;

// DejaVu Sans Mono sets every character 1233 units of a 2048-unit em wide.
constexpr double kMonoEm = 1233.0 / 2048.0;

TEST(FigureText, StylesOfTheClasses) {
    struct Case {
        const char* cls;
        double font_size;
        Face face;
        double size;
    };
    constexpr Case kCases[] = {
        {"vnp-t", 0, Face::mono, 14},
        {"vnp-l", 0, Face::sans_bold, 15},
        {"vnp-mt", 0, Face::mono, 15},
        {"vnp-lt", 0, Face::sans, 13},
        {"vnp-bt", 0, Face::sans_bold, 13},
        {"vnp-vt", 0, Face::mono, 13},
        {"vnp-ht", 9, Face::mono, 9},
        {"vnp-ht vnp-hd", 0, Face::mono, 12},
        {"vnp-bt vnp-hd", 0, Face::sans_bold, 13},
        {"", 0, Face::sans, 12},
        {"vnp-zz", 10, Face::sans, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cls);
        TextStyle s = figkit::text_style(c.cls, c.font_size);
        EXPECT_EQ(s.face, c.face);
        EXPECT_EQ(s.size, c.size);
    }
}

TEST(FigureText, WidthsAndBoxes) {
    const TextStyle mono{Face::mono, 10.0};
    // Every monospace character is one advance wide, Greek and signs too.
    EXPECT_NEAR(figkit::text_width("abcd", mono), 4 * kMonoEm * 10, 1e-9);
    EXPECT_NEAR(figkit::text_width("\xce\xbb=-1", mono), 4 * kMonoEm * 10, 1e-9);
    EXPECT_EQ(figkit::text_width("", mono), 0.0);
    // Widths grow with the size and add up over the characters.
    const TextStyle sans{Face::sans, 13.0};
    const TextStyle big{Face::sans, 26.0};
    EXPECT_NEAR(figkit::text_width("Wave", big), 2 * figkit::text_width("Wave", sans), 1e-9);
    EXPECT_NEAR(figkit::text_width("Wave", sans),
                figkit::text_width("Wa", sans) + figkit::text_width("ve", sans), 1e-9);
    // Proportional: an "i" is narrower than an "m"; bold is wider.
    EXPECT_LT(figkit::text_width("i", sans), figkit::text_width("m", sans));
    EXPECT_GT(figkit::text_width("Mass", {Face::sans_bold, 13.0}),
              figkit::text_width("Mass", sans));

    const double w = 4 * kMonoEm * 10;
    struct Case {
        const char* anchor;
        double x0;
    };
    constexpr Case kCases[] = {
        {"start", 100.0}, {"middle", 100.0 - 2 * kMonoEm * 10}, {"end", 100.0 - 4 * kMonoEm * 10}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.anchor);
        Box b = figkit::text_box("abcd", mono, 100.0, 50.0, c.anchor);
        EXPECT_NEAR(b.x0, c.x0, 1e-9);
        EXPECT_NEAR(b.x1 - b.x0, w, 1e-9);
        EXPECT_NEAR(b.y0, 50.0 - 9.28, 1e-9);
        EXPECT_NEAR(b.y1, 50.0 + 2.36, 1e-9);
    }
}

TEST(FigureText, OverlapsInsideAndCrossings) {
    const Box a{0, 0, 10, 10};
    EXPECT_TRUE(figkit::overlaps(a, {5, 5, 15, 15}));
    EXPECT_FALSE(figkit::overlaps(a, {10, 0, 20, 10}));  // sharing an edge is not overlapping
    EXPECT_TRUE(figkit::inside({0, 0, 10, 10}, a));
    EXPECT_FALSE(figkit::inside({-1, 0, 5, 5}, a));
    struct Case {
        double ax, ay, bx, by;
        bool crosses;
    };
    constexpr Case kCases[] = {
        {-5, 5, 15, 5, true},     // straight through
        {-5, -5, 15, 15, true},   // the diagonal
        {5, 5, 6, 6, true},       // wholly inside
        {12, -5, 12, 15, false},  // beside, parallel
        {-5, 12, 20, 30, false},  // below it
        {-10, 5, -1, 5, false},   // stops short
        {-2, 7, 4, 13, true},     // clips a corner
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.ax) + "," + std::to_string(c.ay));
        EXPECT_EQ(figkit::segment_crosses(a, c.ax, c.ay, c.bx, c.by), c.crosses);
    }
}

TEST(FigureText, APlaceThatIsFree) {
    const TextStyle mono{Face::mono, 10.0};
    const Box bounds{0, 0, 200, 100};
    figkit::LabelCandidates label;
    label.text = "abcd";
    label.style = mono;
    label.positions = {{20, 30}, {20, 60}, {120, 60}};

    // Nothing in the way: the first wish.
    figkit::Occupied free;
    figkit::Placed p = figkit::place_label(free, label, bounds);
    EXPECT_EQ(p.x, 20.0);
    EXPECT_EQ(p.baseline, 30.0);

    // A curve through the first place and a label on the second: the third.
    figkit::Occupied busy;
    busy.add_line({{0, 26}, {200, 26}});
    busy.add_box({15, 50, 60, 62});
    p = figkit::place_label(busy, label, bounds);
    EXPECT_EQ(p.x, 120.0);
    EXPECT_EQ(p.baseline, 60.0);
    EXPECT_EQ(busy.cost(p.box), 0.0);

    // Every place taken: the least crowded one (a small overlap costs less
    // than a larger one or a crossing).
    busy.add_box({110, 58, 125, 62});
    p = figkit::place_label(busy, label, bounds);
    EXPECT_EQ(p.x, 120.0);
    EXPECT_EQ(p.baseline, 60.0);

    // A wish that passes the bounds moves inside them (with room for writing
    // the position to a tenth).
    label.positions = {{190, 5}};
    p = figkit::place_label(free, label, bounds);
    EXPECT_TRUE(figkit::inside(p.box, bounds));
    EXPECT_NEAR(p.box.x1, 200.0, 0.1);
    EXPECT_NEAR(p.box.y0, 0.0, 0.1);
}

TEST(FigureText, PositionsAroundAPoint) {
    const TextStyle mono{Face::mono, 10.0};
    auto around = figkit::positions_around(100, 50, 30, mono, 10);
    ASSERT_EQ(around.size(), 48u);
    // The rings stand 10, 25, 45, 70, 100 and 140 pixels out.
    constexpr double kRings[] = {10, 25, 45, 70, 100, 140};
    for (std::size_t ring = 0; ring < 6; ++ring)
        EXPECT_EQ(around[8 * ring].first - 100, kRings[ring]);
    // Right of the point first, centred on it; then left of it.
    Box right = figkit::text_box("x", mono, around[0].first, around[0].second, "start");
    EXPECT_EQ(around[0].first, 110.0);
    EXPECT_NEAR((right.y0 + right.y1) / 2.0, 50.0, 1e-9);
    EXPECT_EQ(around[1].first, 100.0 - 10 - 30);
    // None of the first ring's boxes covers the point.
    for (std::size_t i = 0; i < 8; ++i) {
        Box b{around[i].first, around[i].second - 9.28, around[i].first + 30,
              around[i].second + 2.36};
        EXPECT_FALSE(b.x0 < 100 && 100 < b.x1 && b.y0 < 50 && 50 < b.y1) << i;
    }
}

TEST(FigureText, LabelsKeepClearOfCurvesAndFarOnesGetALeader) {
    // A label stands beside a curve, not on it: a curve 2 pixels from a box
    // costs, one 4 pixels from it does not.
    const Box box{0, 0, 10, 10};
    for (const auto& [y, busy] : {std::pair{12.0, true}, std::pair{14.0, false}}) {
        figkit::Occupied o;
        o.add_line({{-20, y}, {30, y}});
        EXPECT_EQ(o.cost(box) > 0.0, busy) << y;
    }
    // A label 80 pixels right of its point is tied to it from the point's
    // ring (9 pixels out) to 2 pixels short of the label; a near one is not.
    const Box far{100, 44, 150, 56};
    auto leader = figkit::leader_line(far, 20, 50, 9, 24);
    ASSERT_TRUE(leader.has_value());
    EXPECT_NEAR(leader->first.first, 29.0, 1e-9);
    EXPECT_NEAR(leader->first.second, 50.0, 1e-9);
    EXPECT_NEAR(leader->second.first, 98.0, 1e-9);
    EXPECT_NEAR(leader->second.second, 50.0, 1e-9);
    EXPECT_FALSE(figkit::leader_line({40, 44, 90, 56}, 20, 50, 9, 24).has_value());
}

TEST(FigureText, CutToFit) {
    const TextStyle mono{Face::mono, 10.0};
    EXPECT_EQ(figkit::fit_text("short", mono, 100.0), "short");
    // 10 characters of 6.02 fit in 61 pixels: 7 kept and "...".
    EXPECT_EQ(figkit::fit_text("a long label text", mono, 61.0), "a long...");
    for (double room : {20.0, 45.0, 80.0, 200.0}) {
        SCOPED_TRACE(room);
        std::string cut = figkit::fit_text("Temperature of the coffee after cooling", mono, room);
        EXPECT_LE(figkit::text_width(cut, mono), room + 1e-9);
        EXPECT_TRUE(cut.ends_with("..."));
    }
}

TEST(FigureText, LegendRows) {
    const TextStyle mono{Face::mono, 10.0};
    const double em = kMonoEm * 10;
    // Fits: entries from the right edge leftwards, the first one leftmost.
    figkit::LegendRow row = figkit::legend_row({"aa", "bbb"}, mono, 18, 8, 500, 400);
    ASSERT_EQ(row.x.size(), 2u);
    EXPECT_NEAR(row.x[1], 500 - (18 + 3 * em + 8), 1e-9);
    EXPECT_NEAR(row.x[0], row.x[1] - (18 + 2 * em + 8), 1e-9);
    EXPECT_EQ(row.labels[0], "aa");

    // Too wide: the longest label is cut first until the row fits.
    row = figkit::legend_row({"short", "a very long legend entry"}, mono, 18, 8, 500, 150);
    double total = 0;
    for (const std::string& l : row.labels) total += 18 + figkit::text_width(l, mono) + 8;
    EXPECT_LE(total, 150.0);
    EXPECT_EQ(row.labels[0], "short");
    EXPECT_TRUE(row.labels[1].ends_with("..."));
    EXPECT_GE(row.x[0], 350.0);
}

TEST(FigureText, NumbersAsTheAnswersWriteThem) {
    struct Case {
        double x;
        const char* text;
    };
    constexpr Case kCases[] = {
        {11460.0, "11460"},       {11460.4, "11460"},   {-11460.0, "-11460"},
        {10000.0, "10000"},       {123456.7, "123500"}, {999.94, "999.9"},
        {1234567.0, "1.235e+06"}, {999999.4, "1e+06"},  {0.000123456, "0.0001235"},
        {1.5e-05, "1.5e-05"},     {0.0, "0"},           {2.5, "2.5"},
        {std::nan(""), "nan"},    {-INFINITY, "-inf"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(figkit::number_text(c.x), c.text);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
