// The figure kit's plot: ranges, ticks, axes, the finished body and the
// drawing operations.
#include "figures/figkit_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figkit.h"
#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figkit::Plot;
using figkit::PlotAxis;
using figkit::Point;
using figkit::TextStyle;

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
        // Less than about two decades: 1, 2 and 5 times the powers of ten,
        // else every whole multiple, else round values as on a linear axis.
        {2, 8, true, {2, 3, 4, 5, 6, 7, 8}},
        {0.67, 7.2, true, {1, 2, 5}},
        {1.1, 1.9, true, {1.2, 1.4, 1.6, 1.8}},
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
    // The last label would pass the figure's edge (516 with its margin): it
    // moves left by 504 + 2 x 14 x 1233 / 2048 - 516 = 4.86 pixels.
    std::string last = tick("504.0", "0.35");
    const std::string at = "x=\"504.0\" y=\"298\"";
    last.replace(last.find(at), at.size(), "x=\"499.1\" y=\"298\"");
    std::string want = tick("96.0", "0.1") + tick("177.6", "0.15") + tick("259.2", "0.2") +
                       tick("340.8", "0.25") + tick("422.4", "0.3") + last +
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

// The text of the first element that starts with `head`, or "".
std::string text_after(const std::string& body, const std::string& head) {
    std::size_t at = body.find(head);
    if (at == std::string::npos) return "";
    std::size_t open = body.find('>', at) + 1;
    return body.substr(open, body.find("</text>", open) - open);
}

TEST(Axes, LabelsAreCutToTheirRoom) {
    PlotAxis x = figkit::x_axis(0, 1);
    std::string text;
    figkit::axes(text, &x, &x, std::string(70, 'x'), std::string(40, 'y'), "");
    // Cut to 62 and 34 characters, then to the room they have: 508 pixels
    // across, 310 along the left edge (bold 15, "x" 1401 and "y" 1336 units
    // of 2048, "." 780: 46 x and "..." fit, 22 y and "...").
    const TextStyle bold{figkit::Face::sans_bold, 15};
    std::string xl = text_after(text, "<text class=\"vnp-l\" x=\"300.0\" y=\"326\"");
    std::string yl = text_after(text, "<text class=\"vnp-l\" transform=");
    EXPECT_TRUE(xl.ends_with("...")) << xl;
    EXPECT_TRUE(yl.ends_with("...")) << yl;
    EXPECT_LE(figkit::text_width(xl, bold), 508.0);
    EXPECT_LE(figkit::text_width(yl, bold), 310.0);
    EXPECT_GT(figkit::text_width(xl + "xxx", bold), 508.0);
    EXPECT_GT(figkit::text_width(yl + "yyy", bold), 310.0);
    // Numbers up to a million in plain decimals, beyond with an exponent.
    std::string big;
    PlotAxis wide = figkit::x_axis(0, 5e6);
    figkit::axes(big, &wide, nullptr, "", "", "");
    EXPECT_NE(big.find(">1e+06</text>"), std::string::npos);
    std::string mid;
    PlotAxis tens = figkit::x_axis(0, 50000);
    figkit::axes(mid, &tens, nullptr, "", "", "");
    EXPECT_NE(mid.find(">10000</text>"), std::string::npos);
    EXPECT_EQ(mid.find("e+04"), std::string::npos);
}

TEST(Axes, TickLabelsThatWouldTouchAreThinned) {
    // Seven ticks 58 pixels apart with labels 67 pixels wide ("0.000124"):
    // every other label is left out, each grid line stays.
    PlotAxis x = figkit::x_axis(0.0001234, 0.0001304);
    std::string text;
    figkit::axes(text, &x, nullptr, "", "", "");
    EXPECT_EQ(figtest::count(text, "<line class=\"vnp-g\""), 7u);
    std::vector<figtest::TextBox> labels = figtest::text_boxes(text);
    EXPECT_EQ(labels.size(), 4u);
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i].box.x0, labels[i - 1].box.x1);
}

TEST(Axes, LongTitlesAreSetSmallerAndKeptInside) {
    struct Case {
        std::size_t length;
        const char* size;  // the font-size attribute, "" for none
        bool cut;
    };
    // Monospace 15: 9.03 pixels a character, 512 pixels of room.
    constexpr Case kCases[] = {
        {40, "", false}, {50, "", false}, {60, "14", false}, {70, "12", false}, {100, "11", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        std::string text;
        figkit::title_text(text, std::string(c.length, 't'));
        const std::string head = "<text class=\"vnp-mt\"";
        std::size_t at = text.find("font-size=\"");
        std::string attr = at == std::string::npos ? "" : text.substr(at + 11, 2);
        EXPECT_EQ(attr, c.size);
        std::string title = text_after(text, head);
        EXPECT_EQ(title.ends_with("..."), c.cut);
        const double px = c.size[0] ? std::stod(c.size) : 15.0;
        const double w = figkit::text_width(title, {figkit::Face::mono, px});
        const double x = std::stod(text.substr(text.find("x=\"") + 3));
        EXPECT_GE(x, 4.0);
        EXPECT_LE(x + w, 516.0 + 1e-6);
        EXPECT_NEAR(x, c.length <= 46 ? 96.0 : std::max(4.0, 516.0 - w), 0.1);
    }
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
                        // DejaVu Sans 13: "b" 8.25 and "alpha" 36.04 pixels wide;
                        // the entries in the order they were added.
                        "<path class=\"vnp-c\" d=\"M407.7,33 L421.7,33\"/>"
                        "<text class=\"vnp-lt\" x=\"425.7\" y=\"37\">alpha</text>"
                        "<path class=\"vnp-c2\" d=\"M469.7,33 L483.7,33\"/>"
                        "<text class=\"vnp-lt\" x=\"487.7\" y=\"37\">b</text>"),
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

// The placed texts of a finished plot: (class, text) with their boxes.
struct Placed {
    std::string cls, text;
    figkit::Box box;
};
std::vector<Placed> placed_texts(const std::string& body, std::size_t from) {
    std::vector<Placed> out;
    for (std::size_t at = body.find("<text class=\"", from); at != std::string::npos;
         at = body.find("<text class=\"", at + 1)) {
        std::size_t q = body.find('"', at + 13);
        std::string cls = body.substr(at + 13, q - at - 13);
        double x = std::stod(body.substr(body.find("x=\"", at) + 3));
        double y = std::stod(body.substr(body.find("y=\"", at) + 3));
        std::size_t open = body.find('>', at) + 1;
        std::string text = body.substr(open, body.find("</text>", open) - open);
        out.push_back({cls, text, figkit::text_box(text, figkit::text_style(cls), x, y, "start")});
    }
    return out;
}

TEST(Drawing, TextsArePlacedInsideAndApart) {
    Plot p = pixel_plot();
    std::string head = figkit::plot_finish(p);
    // Texts that ask for places outside the plot area, on a line, and on
    // each other.
    figkit::plot_line(p, {{0, 100}, {408, 100}}, 0);  // across at pixel y 178
    figkit::plot_text(p, "end", "vnp-lt", std::string(30, 'a'), 4, 258);
    figkit::plot_text(p, "start", "vnp-mt", std::string(10, 'b'), 384, -122);
    figkit::plot_text(p, "middle", "vnp-vt", "c < d", 204, 100);
    figkit::plot_text(p, "middle", "vnp-vt", "e > f", 204, 100);
    figkit::plot_text(p, "start", "vnp-lt", "", 1, 1);      // empty: nothing
    figkit::plot_text(p, "start", "vnp-lt", "x", kNaN, 1);  // no place: nothing
    std::string body = figkit::plot_finish(p);
    std::vector<Placed> texts = placed_texts(body, head.size());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2].text, "c &lt; d");
    const figkit::Box bounds = figkit::label_bounds();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].text);
        EXPECT_TRUE(figkit::inside(texts[i].box, bounds));
        EXPECT_FALSE(figkit::segment_crosses(texts[i].box, 96, 178, 504, 178));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(figkit::overlaps(texts[i].box, texts[j].box)) << texts[j].text;
    }
    EXPECT_BODY_XML(body);
}

TEST(Drawing, MarkedPoints) {
    Plot p = pixel_plot();
    std::size_t head = figkit::plot_finish(p).size();
    figkit::plot_mark_point(p, "a long label here", 394, 78);  // px 490: label to the left
    EXPECT_EQ(p.over,
              "<circle class=\"vnp-k\" cx=\"490.0\" cy=\"200.0\" r=\"8\"/>"
              "<circle class=\"vnp-m\" cx=\"490.0\" cy=\"200.0\" r=\"4\"/>");
    figkit::plot_mark_point(p, "top", 10, 228);  // py 50: label below or beside
    figkit::plot_mark_point(p, "", 10, 100);     // no label: ring and dot only
    figkit::plot_mark_point(p, "out", -2, 100);  // px 94: outside
    figkit::plot_mark_point(p, "out", kNaN, 100);
    EXPECT_EQ(figtest::count(p.over, "<circle"), 6u);
    std::string body = figkit::plot_finish(p);
    std::vector<Placed> texts = placed_texts(body, head + p.over.size());
    ASSERT_EQ(texts.size(), 2u);
    const figkit::Box bounds = figkit::label_bounds();
    for (const Placed& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_TRUE(figkit::inside(t.box, bounds));
        // Beside its point, clear of every ring.
        for (auto [cx, cy] : {std::pair{490.0, 200.0}, {106.0, 50.0}, {106.0, 178.0}})
            EXPECT_FALSE(figkit::overlaps(t.box, {cx - 8, cy - 8, cx + 8, cy + 8}));
    }
    // The long label ends left of its point, within 40 pixels of it.
    EXPECT_LT(texts[0].box.x1, 482.0);
    EXPECT_GT(texts[0].box.x1, 440.0);
    EXPECT_NEAR((texts[0].box.y0 + texts[0].box.y1) / 2.0, 200.0, 12.0);
    figkit::plot_mark_point(p, "a < \"b\" & c", 10, 100);
    body = figkit::plot_finish(p);
    EXPECT_NE(body.find(">a &lt; &quot;b&quot; &amp; c</text>"), std::string::npos);
    EXPECT_BODY_XML(body);
}

// [long lines] -------------------------------------------------------------------------

// The pen moves of a path's data ("M96.0,278.0 L97.0,277.0"): the command
// and the pixels as written.
struct Move {
    char command;
    std::string x, y;
};
std::vector<Move> moves_of(std::string_view d) {
    std::vector<Move> out;
    std::size_t i = 0;
    while (i < d.size()) {
        std::size_t end = d.find(' ', i);
        if (end == std::string_view::npos) end = d.size();
        std::string_view word = d.substr(i, end - i);
        std::size_t comma = word.find(',');
        out.push_back(
            {word[0], std::string(word.substr(1, comma - 1)), std::string(word.substr(comma + 1))});
        i = end + 1;
    }
    return out;
}
// The data of the only path of a layer.
std::string only_path_data(const std::string& layer) {
    std::size_t d = layer.find(" d=\"");
    EXPECT_EQ(layer.find(" d=\"", d + 1), std::string::npos);
    std::size_t start = d + 4;
    return layer.substr(start, layer.find('"', start) - start);
}

// 10,000 points of a wave across the whole plot area with one spike up and
// one down: the line is drawn with at most four points per pixel column of
// the window (816 columns, one more where a run straddles the right edge),
// starts and ends where the series does, and still reaches the spikes.
TEST(LongLines, ThinnedToTheColumnsWithEndsAndExtremes) {
    constexpr int kCount = 10000;
    std::vector<Point> wave;
    for (int i = 0; i < kCount; ++i) {
        double y = 117.0 + 80.0 * std::sin(i * 0.05);
        if (i == 5003) y = 231.5;  // the highest: pixel row 46.5
        if (i == 7001) y = 1.25;   // the lowest
        wave.push_back({408.0 * i / (kCount - 1), y});
    }
    for (bool dashed : {false, true}) {
        SCOPED_TRACE(dashed);
        Plot p = pixel_plot();
        if (dashed) {
            figkit::plot_dashed_line(p, wave, 1);
        } else {
            figkit::plot_line(p, wave, 1);
        }
        std::vector<Move> moves = moves_of(only_path_data(p.main));
        EXPECT_LE(moves.size(), 4u * 817u);
        EXPECT_GE(moves.size(), 816u);
        EXPECT_EQ(std::count_if(moves.begin(), moves.end(),
                                [](const Move& m) { return m.command == 'M'; }),
                  1);
        auto at = [&](int i) {
            auto [px, py] = figkit::plot_to_pixel(p, wave[i].x, wave[i].y);
            return figkit::f1(px) + "," + figkit::f1(py);
        };
        auto has = [&](int i) {
            return std::any_of(moves.begin(), moves.end(),
                               [&](const Move& m) { return m.x + "," + m.y == at(i); });
        };
        EXPECT_EQ(moves.front().x + "," + moves.front().y, at(0));
        EXPECT_EQ(moves.back().x + "," + moves.back().y, at(kCount - 1));
        EXPECT_EQ(at(5003).substr(at(5003).find(',') + 1), "46.5");
        EXPECT_TRUE(has(5003));
        EXPECT_TRUE(has(7001));
        // In order along x.
        for (std::size_t k = 1; k < moves.size(); ++k)
            EXPECT_LE(std::stod(moves[k - 1].x), std::stod(moves[k].x));
    }
}

// A line of up to 816 points is drawn through every one of them, as before;
// one point more and a line packed into few columns is thinned.
TEST(LongLines, ShortLinesKeepEveryPoint) {
    for (std::size_t count : {816u, 817u}) {
        SCOPED_TRACE(count);
        std::vector<Point> dense;
        for (std::size_t i = 0; i < count; ++i)
            dense.push_back({static_cast<double>(i % 7) * 0.01, static_cast<double>((i + 5) % 13)});
        Plot p = pixel_plot();
        figkit::plot_line(p, dense, 0);
        std::size_t drawn = moves_of(only_path_data(p.main)).size();
        if (count == 816) {
            EXPECT_EQ(drawn, 816u);
            EXPECT_EQ(only_path_data(p.main), figkit::path_data(p, dense));
        } else {
            // x 0 .. 0.06 is one pixel column: the first (y 5), the highest
            // (y 12, i = 7), the lowest (y 0, i = 8) and the last.
            EXPECT_EQ(drawn, 4u);
        }
    }
}

// The kept indices of small patterns after 820 points that each have a
// column of their own (kept, the line being long): runs are cut by a new
// column, a point not drawn and a point that does not join, and of each run
// the first, lowest, highest and last stay in order.
TEST(LongLines, ThinnedIndicesKeepRunEndsAndExtremes) {
    using figkit::PathPixel;
    struct Case {
        const char* name;
        std::vector<PathPixel> tail;
        std::vector<std::size_t> kept;  // indices into the tail
    };
    const Case cases[] = {
        {"one column",
         {{10.0, 5, true, true},
          {10.1, 9, true, true},
          {10.2, 1, true, true},
          {10.3, 7, true, true},
          {10.4, 3, true, true}},
         {0, 1, 2, 4}},
        {"the lowest first",
         {{10.0, 1, true, true},
          {10.1, 4, true, true},
          {10.2, 2, true, true},
          {10.3, 3, true, true}},
         {0, 1, 3}},
        {"two columns",
         {{10.0, 5, true, true},
          {10.1, 6, true, true},
          {10.2, 5.5, true, true},
          {10.3, 4, true, true},
          {10.6, 8, true, true},
          {10.7, 2, true, true},
          {10.8, 3, true, true},
          {10.9, 3.5, true, true}},
         {0, 1, 3, 4, 5, 7}},
        {"a point not drawn",
         {{10.0, 5, true, true},
          {10.05, 9, true, true},
          {10.1, 7, true, true},
          {10.12, 6, true, true},
          {0.0, 0, false, false},
          {10.2, 1, true, false},
          {10.3, 7, true, true},
          {10.35, 4, true, true},
          {10.4, 3, true, true}},
         {0, 1, 3, 4, 5, 6, 8}},
        {"a point that does not join",
         {{10.0, 5, true, true},
          {10.1, 9, true, true},
          {10.15, 8, true, true},
          {10.2, 1, true, false},
          {10.3, 7, true, true},
          {10.35, 6, true, true},
          {10.4, 3, true, true}},
         {0, 1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathPixel> pixels;
        for (int k = 0; k < 820; ++k) pixels.push_back({1000.0 + k, 0.0, true, true});
        pixels.insert(pixels.end(), c.tail.begin(), c.tail.end());
        std::vector<std::size_t> want;
        for (std::size_t k = 0; k < 820; ++k) want.push_back(k);
        for (std::size_t k : c.kept) want.push_back(820 + k);
        EXPECT_EQ(figkit::thinned_indices(pixels), want);
    }
    // Up to 816 points all stay, whatever their columns.
    std::vector<PathPixel> few(816, {10.0, 1.0, true, true});
    EXPECT_EQ(figkit::thinned_indices(few).size(), 816u);
}

// [smooth curves] -----------------------------------------------------------------------

using figkit::CurvePoint;
using figkit::Pixel;
using figkit::Smooth;

// The points of path data: each piece's start, then every segment's
// control points (none for a straight one) and end.
struct Segment {
    Pixel from;
    std::vector<Pixel> controls;
    Pixel to;
};
std::vector<Segment> segments(std::string_view d) {
    std::vector<Segment> out;
    Pixel at{0, 0};
    std::size_t i = 0;
    auto number = [&]() {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        std::size_t used = 0;
        const double v = std::stod(std::string(d.substr(i)), &used);
        i += used;
        return v;
    };
    auto pixel = [&]() {
        const double x = number();
        return Pixel{x, number()};
    };
    while (i < d.size()) {
        const char c = d[i++];
        if (c == ' ') continue;
        if (c == 'M') {
            at = pixel();
        } else if (c == 'L') {
            Pixel to = pixel();
            out.push_back({at, {}, to});
            at = to;
        } else if (c == 'C') {
            Pixel c1 = pixel(), c2 = pixel(), to = pixel();
            out.push_back({at, {c1, c2}, to});
            at = to;
        }
    }
    return out;
}

// The middle of a segment (t = 1/2 of the cubic, or of the chord).
Pixel middle(const Segment& s) {
    if (s.controls.empty())
        return {(s.from.first + s.to.first) / 2, (s.from.second + s.to.second) / 2};
    return figkit::bezier_samples(s.from, s.controls[0], s.controls[1], s.to, 2)[1];
}

TEST(SmoothCurves, HermiteSegmentsTakeTheVelocities) {
    Plot p = pixel_plot();
    // From (0, 0) moving (30, 60) to (30, 30) moving (30, -30) in one unit of
    // t: the control points are P0 + V0/3 = (10, 20) and P1 - V1/3 = (20, 40).
    EXPECT_EQ(figkit::curve_path_data(p, {{0, 0, 0, 30, 60}, {1, 30, 30, 30, -30}}),
              "M96.0,278.0 C106.0,258.0 116.0,238.0 126.0,248.0");
    // A point that cannot be drawn lifts the pen; a logarithmic axis draws
    // straight segments.
    EXPECT_EQ(figkit::curve_path_data(
                  p, {{0, 0, 0, 1, 1}, {1, kNaN, 0, 1, 1}, {2, 10, 10, 1, 1}, {3, 20, 10, 0, 0}}),
              "M96.0,278.0 M106.0,268.0 C106.3,267.7 116.0,268.0 116.0,268.0");
    Plot log = figkit::new_plot(figkit::x_axis(1, 100), figkit::y_axis(0, 10), "", "", "");
    log.x.log = true;
    EXPECT_EQ(figkit::curve_path_data(log, {{0, 1, 0, 1, 1}, {1, 10, 5, 1, 1}}),
              "M96.0,278.0 L300.0,161.0");

    // Eight points of a circle of radius 100 with their true velocities:
    // each cubic keeps within 0.15 pixels of the circle, where the chords
    // fall 7.6 pixels inside it.
    std::vector<CurvePoint> circle;
    for (int k = 0; k <= 8; ++k) {
        const double t = k * 3.141592653589793 / 4;
        circle.push_back({t, 200 + 100 * std::cos(t), 117 + 100 * std::sin(t), -100 * std::sin(t),
                          100 * std::cos(t)});
    }
    const std::vector<Segment> arcs = segments(figkit::curve_path_data(p, circle));
    ASSERT_EQ(arcs.size(), 8u);
    for (const Segment& s : arcs) {
        ASSERT_EQ(s.controls.size(), 2u);
        const Pixel m = middle(s);
        EXPECT_NEAR(std::hypot(m.first - 296, m.second - 161), 100.0, 0.15);
    }
}

TEST(SmoothCurves, FunctionsAndPathsThroughTheirPoints) {
    // Nine samples of a sine wave of amplitude 80 over one period in pixels:
    // the monotone cubics pass through every sample and, halfway between
    // them, keep closer to the wave than a third of the chords' miss (2.3 to
    // 5.6 pixels), and closer than the chords on the two end segments.
    std::vector<Pixel> wave;
    for (int k = 0; k <= 8; ++k) {
        const double x = 100 + 40 * k;
        wave.push_back({x, 150 - 80 * std::sin(k * 3.141592653589793 / 4)});
    }
    const std::vector<Segment> parts = segments(figkit::smooth_piece_data(wave, Smooth::function));
    ASSERT_EQ(parts.size(), 8u);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        EXPECT_NEAR(parts[k].from.first, wave[k].first, 0.05);
        EXPECT_NEAR(parts[k].to.second, wave[k + 1].second, 0.05);
        const Pixel m = middle(parts[k]);
        const double want = 150 - 80 * std::sin((m.first - 100) / 40 * 3.141592653589793 / 4);
        const double chord = (wave[k].second + wave[k + 1].second) / 2;
        const double wave_at_chord =
            150 - 80 * std::sin((static_cast<double>(k) + 0.5) * 3.141592653589793 / 4);
        // The end segments know their slope from one side only.
        const double share = k == 0 || k + 1 == parts.size() ? 1.0 : 1.0 / 3;
        EXPECT_LT(std::fabs(m.second - want), share * std::fabs(chord - wave_at_chord)) << k;
    }
    // A step stays within its levels: flat runs stay flat, the rise does not
    // overshoot.
    const std::vector<Pixel> step = {{0, 50}, {10, 50}, {20, 10}, {30, 10}, {40, 10}};
    for (const auto& [c1, c2] : figkit::smooth_controls(step, Smooth::function)) {
        EXPECT_GE(c1.second, 10.0);
        EXPECT_LE(c1.second, 50.0);
        EXPECT_GE(c2.second, 10.0);
        EXPECT_LE(c2.second, 50.0);
    }
    EXPECT_EQ(figkit::smooth_controls(step, Smooth::function)[3].first.second, 10.0);

    // A path: twelve points of a circle of radius 100, closed, through every
    // point and within 0.6 pixels of the circle between them. A function
    // whose x turns back is drawn as a path.
    std::vector<Pixel> ring;
    for (int k = 0; k <= 12; ++k) {
        const double a = k * 3.141592653589793 / 6;
        ring.push_back({300 + 100 * std::cos(a), 160 + 100 * std::sin(a)});
    }
    for (Smooth kind : {Smooth::path, Smooth::function}) {
        const std::vector<Segment> arcs = segments(figkit::smooth_piece_data(ring, kind));
        ASSERT_EQ(arcs.size(), 12u);
        for (std::size_t k = 1; k + 1 < arcs.size(); ++k) {
            const Pixel m = middle(arcs[k]);
            EXPECT_NEAR(std::hypot(m.first - 300, m.second - 160), 100.0, 0.6) << k;
        }
    }
    EXPECT_EQ(figkit::smooth_piece_data({{1, 2}}, Smooth::path), "M1.0,2.0");
    EXPECT_EQ(figkit::smooth_piece_data({}, Smooth::path), "");
}

TEST(SmoothCurves, SmoothLinesTakeTheirRoomAndArrowsFollowThem) {
    // A half circle drawn smooth through five points: a label where the curve
    // bulges past its chords (more than 3 pixels from them) is not free.
    Plot p = pixel_plot();
    std::vector<Point> half;
    for (int k = 0; k <= 4; ++k) {
        const double a = k * 3.141592653589793 / 4;
        half.push_back({200 + 100 * std::cos(a), 100 + 100 * std::sin(a)});
    }
    figkit::plot_smooth_line(p, half, 1, Smooth::path);
    EXPECT_EQ(p.main.rfind("<path class=\"vnp-c2\" d=\"M396.0,178.0 C", 0), 0u);
    EXPECT_EQ(figtest::count(p.main, " C"), 4u);
    // Halfway between the first two points the circle stands 7.6 pixels
    // outside the chord; a box just off the chord there touches the curve.
    const double a = 3.141592653589793 / 8;
    const Pixel at{96 + 200 + 99 * std::cos(a), 278 - (100 + 99 * std::sin(a))};
    const figkit::Box near_arc{at.first - 1, at.second - 1, at.first + 1, at.second + 1};
    EXPECT_GT(p.occupied.cost(near_arc), 0.0);
    // An arrow along the direction (0, 1) at (50, 50): its tip there, its
    // shaft straight below it.
    Plot q = pixel_plot();
    figkit::plot_arrow_along(q, 0, 50, 50, 0, 1);
    EXPECT_EQ(q.main,
              "<path class=\"vnp-c\" d=\"M146.0,244.0 L146.0,236.0\"/>"
              "<path class=\"vnp-d\" d=\"M146.0,228.0 L149.6,236.0 L142.4,236.0 Z\"/>");
}

}  // namespace VN_FILE_ID
}  // namespace
