// The figure kit's plot: ranges, ticks, axes, the finished body and the
// drawing operations.
#include "figures/figkit_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "figures_test_util.h"

namespace {

using figkit::Plot;
using figkit::PlotAxis;
using figkit::Point;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plot whose pixels are data + 96 across and 278 - data up, so that data
// and pixels are easy to tell apart and to compute.
Plot pixel_plot() {
    return figkit::new_plot(figkit::x_axis(0, 408), figkit::y_axis(0, 234), "", "", "");
}

// [ranges] -----------------------------------------------------------------------------

TEST(PlotRanges, ForRanges) {
    struct Case {
        double lo, hi, want_lo, want_hi;
    };
    constexpr Case kCases[] = {
        {0, 10, -0.6, 10.6},
        {5, 5, 4.44, 5.56},   // widened to 4.5 .. 5.5 first
        {0, 0, -1.12, 1.12},  // widened to -1 .. 1 first
        // Reversed: widened by 0.3 to 2.7 .. 1.3, then the (negative) margins.
        {3, 1, 2.7 - 0.06 * (1.3 - 2.7), 1.3 + 0.06 * (1.3 - 2.7)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lo);
        Plot p = figkit::plot_for_ranges("", "", "", c.lo, c.hi, c.lo, c.hi);
        EXPECT_NEAR(p.x.min, c.want_lo, 1e-12);
        EXPECT_NEAR(p.x.max, c.want_hi, 1e-12);
        EXPECT_NEAR(p.y.min, c.want_lo, 1e-12);
        EXPECT_NEAR(p.y.max, c.want_hi, 1e-12);
        EXPECT_EQ(p.x.pixel_start, 96);
        EXPECT_EQ(p.x.pixel_end, 504);
        EXPECT_EQ(p.y.pixel_start, 278);
        EXPECT_EQ(p.y.pixel_end, 44);
        EXPECT_FALSE(p.x.log || p.y.log);
    }
}

TEST(PlotRanges, ForDataHasEqualScales) {
    Plot p = figkit::plot_for_data({0, 2}, {0, 1}, "", "", "");
    double w = 1.16 * 408.0 / 234.0;
    EXPECT_NEAR(p.x.min, 1 - w, 1e-12);
    EXPECT_NEAR(p.x.max, 1 + w, 1e-12);
    EXPECT_NEAR(p.y.min, -0.66, 1e-12);
    EXPECT_NEAR(p.y.max, 1.66, 1e-12);
    // A data unit is as long across as up.
    EXPECT_NEAR(408 / (p.x.max - p.x.min), 234 / (p.y.max - p.y.min), 1e-9);

    // No finite y: both axes use -1 and 1, whatever the x values.
    Plot e = figkit::plot_for_data({5, 7, kNaN}, {kNaN}, "", "", "");
    EXPECT_NEAR(e.y.min, -1.16, 1e-12);
    EXPECT_NEAR(e.x.min, -1.16 * 408 / 234, 1e-12);
}

TEST(PlotRanges, PixelsAndVisibleRange) {
    Plot p = figkit::new_plot(figkit::x_axis(1, 1000), figkit::y_axis(-1, 5), "", "", "");
    p.x.log = true;
    auto [px, py] = figkit::plot_to_pixel(p, 10, 2);
    EXPECT_NEAR(px, 96 + 408.0 / 3, 1e-9);
    EXPECT_NEAR(py, 161, 1e-9);
    EXPECT_FALSE(std::isfinite(figkit::plot_to_pixel(p, 0, 0).first));
    figkit::VisibleRange r = figkit::plot_visible_range(p);
    EXPECT_NEAR(r.x_low, 1, 1e-9);
    EXPECT_NEAR(r.x_high, 1000, 1e-9);
    EXPECT_NEAR(r.y_low, -1, 1e-12);
    EXPECT_NEAR(r.y_high, 5, 1e-12);
}

// [ticks] ------------------------------------------------------------------------------

TEST(Ticks, LinearAndLog) {
    struct Case {
        double min, max;
        bool log;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, 10, false, {0, 2, 4, 6, 8, 10}},
        {-0.6, 10.6, false, {0, 2, 4, 6, 8, 10}},
        {0.1, 0.35, false, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
        {-1, 1, false, {-1, -0.5, 0, 0.5, 1}},
        {-0.7, 0.3, false, {-0.6, -0.4, -0.2, 0, 0.2}},
        {3, 3, false, {3}},
        {3, kInf, false, {3}},
        {1, 1000, true, {1, 10, 100, 1000}},
        {1, 1e12, true, {1, 1e3, 1e6, 1e9, 1e12}},
        {2, 8, true, {4}},
        {0.001, 1e6, true, {1e-3, 1e-1, 10, 1e3, 1e5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        PlotAxis a = figkit::x_axis(c.min, c.max);
        a.log = c.log;
        std::vector<double> got = figkit::axis_ticks(a);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-12 * std::max(1.0, std::fabs(c.want[i])));
    }
    // The zero tick is exactly 0 (the sum of the steps is not), and a range
    // whose steps do not move the sum stops at 12 ticks.
    PlotAxis z = figkit::x_axis(-0.7, 0.3);
    EXPECT_EQ(figkit::axis_ticks(z)[3], 0.0);
    EXPECT_FALSE(std::signbit(figkit::axis_ticks(z)[3]));
    PlotAxis flat = figkit::x_axis(1e17, 1e17 + 64);
    EXPECT_LE(figkit::axis_ticks(flat).size(), 12u);
    // A log axis from 0 spans billions of decades on paper; the decade
    // arithmetic is 64-bit, so the tick count stays small and finite.
    PlotAxis wide = figkit::x_axis(0.0, 1e300);
    wide.log = true;
    std::vector<double> ticks = figkit::axis_ticks(wide);
    EXPECT_GE(ticks.size(), 1u);
    EXPECT_LE(ticks.size(), 7u);
}

// [axes] -------------------------------------------------------------------------------

TEST(Axes, GoldenTicksOfTenthsAndFrame) {
    PlotAxis x = figkit::x_axis(0.1, 0.35);
    std::string text;
    figkit::axes(text, &x, nullptr, "", "", "");
    auto tick = [](const char* px, const char* label) {
        return std::string("<line class=\"vnp-g\" x1=\"") + px + "\" y1=\"44\" x2=\"" + px +
               "\" y2=\"278\"/><text class=\"vnp-t\" x=\"" + px +
               "\" y=\"298\" text-anchor=\"middle\">" + label + "</text>";
    };
    std::string want = tick("96.0", "0.1") + tick("177.6", "0.15") + tick("259.2", "0.2") +
                       tick("340.8", "0.25") + tick("422.4", "0.3") + tick("504.0", "0.35") +
                       "<rect class=\"vnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    EXPECT_EQ(text, want);
    EXPECT_BODY_XML(text);
}

TEST(Axes, GoldenLogAxisOfTwelveDecades) {
    PlotAxis y = figkit::y_axis(1, 1e12);
    y.log = true;
    std::string text;
    figkit::axes(text, nullptr, &y, "", "Count", "A & B");
    auto tick = [](const char* py, const char* ty, const char* label) {
        return std::string("<line class=\"vnp-g\" x1=\"96\" y1=\"") + py + "\" x2=\"504\" y2=\"" +
               py + "\"/><text class=\"vnp-t\" x=\"90\" y=\"" + ty + "\" text-anchor=\"end\">" +
               label + "</text>";
    };
    std::string want = tick("278.0", "283.0", "1") + tick("219.5", "224.5", "1000") +
                       tick("161.0", "166.0", "1e+06") + tick("102.5", "107.5", "1e+09") +
                       tick("44.0", "49.0", "1e+12") +
                       "<rect class=\"vnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
                       "<text class=\"vnp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
                       "text-anchor=\"middle\">Count</text>"
                       "<text class=\"vnp-mt\" x=\"96\" y=\"20\">A &amp; B</text>";
    EXPECT_EQ(text, want);
    EXPECT_BODY_XML(text);
}

TEST(Axes, LabelsAreCut) {
    PlotAxis x = figkit::x_axis(0, 1);
    std::string text;
    figkit::axes(text, &x, &x, std::string(70, 'x'), std::string(40, 'y'), "");
    EXPECT_NE(text.find("<text class=\"vnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" +
                        std::string(59, 'x') + "...</text>"),
              std::string::npos);
    EXPECT_NE(text.find(">" + std::string(31, 'y') + "...</text>"), std::string::npos);
    std::string big;
    PlotAxis wide = figkit::x_axis(0, 5e6);
    figkit::axes(big, &wide, nullptr, "", "", "");
    EXPECT_NE(big.find(">1e+06</text>"), std::string::npos);
}

// [finish] -----------------------------------------------------------------------------

TEST(Finish, BareBodyAndGoldenLegend) {
    Plot p = figkit::new_plot(figkit::x_axis(0, 10), figkit::y_axis(0, 10), "", "", "");
    std::string bare = figkit::plot_finish(p);
    std::string ticks;
    figkit::axes(ticks, &p.x, &p.y, "", "", "");
    EXPECT_EQ(bare, ticks +
                        "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" "
                        "height=\"234\"/></clipPath><g clip-path=\"url(#CLIPID)\"></g>");

    figkit::plot_legend_entry(p, "alpha", 0);
    figkit::plot_legend_entry(p, "b", 1);
    p.back = "<rect x=\"0\"/>";
    p.main = "<circle r=\"1\"/>";
    p.over = "<text>o</text>";
    std::string body = figkit::plot_finish(p);
    EXPECT_NE(body.find("<g clip-path=\"url(#CLIPID)\"><rect x=\"0\"/><circle r=\"1\"/></g>"
                        "<text>o</text>"
                        "<path class=\"vnp-c2\" d=\"M471.0,33 L485.0,33\"/>"
                        "<text class=\"vnp-lt\" x=\"489.0\" y=\"37\">b</text>"
                        "<path class=\"vnp-c\" d=\"M410.0,33 L424.0,33\"/>"
                        "<text class=\"vnp-lt\" x=\"428.0\" y=\"37\">alpha</text>"),
              std::string::npos);
    EXPECT_BODY_XML(body);
}

TEST(Finish, LegendShowsTheLastFour) {
    Plot p = pixel_plot();
    for (unsigned i = 0; i < 5; ++i) figkit::plot_legend_entry(p, "s" + std::to_string(i), i);
    std::string body = figkit::plot_finish(p);
    EXPECT_EQ(body.find(">s0<"), std::string::npos);
    for (const char* s : {">s1<", ">s2<", ">s3<", ">s4<"})
        EXPECT_NE(body.find(s), std::string::npos);
    EXPECT_NE(body.find("<path class=\"vnp-c\" d=\"M"), std::string::npos);  // series 4 -> class 0
}

// [drawing] ----------------------------------------------------------------------------

TEST(Drawing, PathDataLiftsThePen) {
    struct Case {
        std::vector<Point> points;
        const char* want;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {kNaN, 5}, {20, 0}, {30, 4}},
         "M96.0,278.0 L106.0,268.0 M116.0,278.0 L126.0,274.0"},
        {{{0, 0}, {150000, 0}, {2, 2}}, "M96.0,278.0 M98.0,276.0"},
        {{{1, 1}}, "M97.0,277.0"},
        {{{kNaN, 1}, {kInf, 2}}, ""},
        {{}, ""},
    };
    Plot p = pixel_plot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(figkit::path_data(p, c.points), c.want);
    }
}

TEST(Drawing, LinesAreasAndDots) {
    Plot p = pixel_plot();
    figkit::plot_line(p, {{0, 0}, {1, 1}}, 5);
    figkit::plot_line(p, {{kNaN, 0}}, 0);  // nothing drawable: nothing written
    figkit::plot_dashed_line(p, {{0, 0}, {1, 0}}, 3);
    figkit::plot_area(p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    figkit::plot_area(p, {{0, 0}, {kNaN, 0}, {1, 1}, {0, 1}});  // a gap: not written
    figkit::plot_dots(p, 2, 4, 4, 3.5);
    figkit::plot_dots(p, 0, kNaN, 4, 3);
    EXPECT_EQ(p.main,
              "<path class=\"vnp-c2\" d=\"M96.0,278.0 L97.0,277.0\"/>"
              "<path class=\"vnp-c4\" stroke-dasharray=\"6 4\" d=\"M96.0,278.0 L97.0,278.0\"/>"
              "<path class=\"vnp-c2\" d=\"M96.0,278.0 L97.0,278.0 L97.0,277.0 L96.0,277.0 Z\"/>"
              "<circle class=\"vnp-d3\" cx=\"100.0\" cy=\"274.0\" r=\"3.5\"/>");
    EXPECT_BODY_XML(figkit::plot_finish(p));
}

TEST(Drawing, Arrows) {
    Plot p = pixel_plot();
    figkit::plot_arrow(p, 0, 0, 0, 0.4, 0);  // 0.4 pixels: not drawn
    EXPECT_EQ(p.main, "");
    figkit::plot_arrow(p, 1, 0, 0, 10, 0);  // head 5 long, 2.25 wide each side
    EXPECT_EQ(p.main,
              "<path class=\"vnp-c2\" d=\"M96.0,278.0 L101.0,278.0\"/>"
              "<path class=\"vnp-d2\" d=\"M106.0,278.0 L101.0,280.2 L101.0,275.8 Z\"/>");
    p.main.clear();
    figkit::plot_arrow(p, 0, 0, 0, 0, 100);  // head 8 long
    EXPECT_EQ(p.main,
              "<path class=\"vnp-c\" d=\"M96.0,278.0 L96.0,186.0\"/>"
              "<path class=\"vnp-d\" d=\"M96.0,178.0 L99.6,186.0 L92.4,186.0 Z\"/>");
    EXPECT_BODY_XML(p.main);
}

TEST(Drawing, ReferenceLines) {
    Plot p = figkit::new_plot(figkit::x_axis(0, 10), figkit::y_axis(-1, 5), "", "", "");
    figkit::plot_vline(p, 2);
    figkit::plot_zero_line(p);
    EXPECT_EQ(p.main,
              "<path class=\"vnp-c4\" stroke-dasharray=\"6 4\" d=\"M177.6,278.0 L177.6,44.0\"/>"
              "<path class=\"vnp-c4\" stroke-dasharray=\"6 4\" d=\"M96.0,239.0 L504.0,239.0\"/>");
}

TEST(Drawing, TextsStayInside) {
    struct Case {
        const char* anchor;
        const char* cls;
        std::string text;
        double px, py;
        const char* want;
    };
    const Case cases[] = {
        {"end", "vnp-lt", std::string(30, 'a'), 100, 20,
         "<text class=\"vnp-lt\" x=\"233.0\" y=\"56.0\" text-anchor=\"end\">"},
        {"start", "vnp-mt", std::string(10, 'b'), 480, 400,
         "<text class=\"vnp-mt\" x=\"421.2\" y=\"334.0\" text-anchor=\"start\">"},
        {"middle", "vnp-vt", "c < d", 300, 100,
         "<text class=\"vnp-vt\" x=\"300.0\" y=\"100.0\" text-anchor=\"middle\">c &lt; d</text>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        Plot p = pixel_plot();
        figkit::plot_text(p, c.anchor, c.cls, c.text, c.px - 96, 278 - c.py);
        EXPECT_EQ(p.over.substr(0, std::string(c.want).size()), c.want);
        EXPECT_BODY_XML(p.over);
    }
    Plot p = pixel_plot();
    figkit::plot_text(p, "start", "vnp-lt", "", 1, 1);
    figkit::plot_text(p, "start", "vnp-lt", "x", kNaN, 1);
    EXPECT_EQ(p.over, "");
}

TEST(Drawing, MarkedPoints) {
    Plot p = pixel_plot();
    figkit::plot_mark_point(p, "a long label here", 394, 78);  // px 490: label to the left
    EXPECT_EQ(p.over,
              "<circle class=\"vnp-k\" cx=\"490.0\" cy=\"200.0\" r=\"8\"/>"
              "<circle class=\"vnp-m\" cx=\"490.0\" cy=\"200.0\" r=\"4\"/>"
              "<text class=\"vnp-mt\" x=\"478.0\" y=\"190.0\" text-anchor=\"end\">"
              "a long label here</text>");
    p.over.clear();
    figkit::plot_mark_point(p, "top", 10, 228);  // py 50: label below
    EXPECT_NE(p.over.find("x=\"118.0\" y=\"72.0\" text-anchor=\"start\">top</text>"),
              std::string::npos);
    p.over.clear();
    figkit::plot_mark_point(p, "", 10, 100);  // no label: ring and dot only
    EXPECT_EQ(figtest::count(p.over, "<circle"), 2u);
    EXPECT_EQ(p.over.find("<text"), std::string::npos);
    p.over.clear();
    figkit::plot_mark_point(p, "out", -2, 100);  // px 94: outside
    figkit::plot_mark_point(p, "out", kNaN, 100);
    EXPECT_EQ(p.over, "");
    figkit::plot_mark_point(p, "a < \"b\" & c", 10, 100);
    EXPECT_NE(p.over.find(">a &lt; &quot;b&quot; &amp; c</text>"), std::string::npos);
    EXPECT_BODY_XML(figkit::plot_finish(p));
}

}  // namespace
