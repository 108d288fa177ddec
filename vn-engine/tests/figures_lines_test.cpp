// Line plot, series path data, legend and complex plane.
#include "figures/figures_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "figures/figkit.h"
#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::LinePoint;
using figures::LineSeries;

constexpr LinePoint kNoMark{};

LineSeries series(std::string name, const std::vector<double>& ys) {
    LineSeries s{std::move(name), {}};
    for (std::size_t i = 0; i < ys.size(); ++i)
        s.points.push_back({true, static_cast<double>(i), ys[i]});
    return s;
}

// [axes] -------------------------------------------------------------------------------

TEST(LinePlotAxes, X) {
    struct Case {
        double lo, hi;
        bool pad, log;
        double want_lo, want_hi;
        bool want_log;
    };
    constexpr Case kCases[] = {
        {2, 2, false, false, 1.776, 2.224, false},  // equal ends force the margins
        {0, 0, false, false, -1.12, 1.12, false},
        {0, 10, false, false, 0, 10, false},
        {0, 10, true, false, -0.6, 10.6, false},
        {0, 100, false, true, 0, 100, false},  // log needs x_min > 0
        {1, 100, true, true, 1 / 1.3, 130, true},
        {1, 100, false, true, 1, 100, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
        figkit::PlotAxis a = figures::line_plot_x_axis(c.lo, c.hi, c.pad, c.log);
        EXPECT_NEAR(a.min, c.want_lo, 1e-12);
        EXPECT_NEAR(a.max, c.want_hi, 1e-12);
        EXPECT_EQ(a.log, c.want_log);
        EXPECT_EQ(a.pixel_start, 96);
        EXPECT_EQ(a.pixel_end, 504);
    }
}

TEST(LinePlotAxes, Y) {
    std::vector<double> wide = {1, 2000};
    auto log = figures::line_plot_y_axis(wide, kNoMark, false);
    ASSERT_TRUE(log.has_value());
    EXPECT_TRUE(log->log);
    EXPECT_NEAR(log->min, 1 / 1.3, 1e-12);
    EXPECT_NEAR(log->max, 2600, 1e-9);
    auto lin = figures::line_plot_y_axis(wide, kNoMark, true);
    EXPECT_FALSE(lin->log);
    EXPECT_NEAR(lin->min, 1 - 0.06 * 1999, 1e-9);

    // Ratio exactly 1000: linear; p10 = 2, p90 = 1000 leave no outlier to cut.
    std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1000};
    auto kept = figures::line_plot_y_axis(ten, kNoMark, false);
    EXPECT_FALSE(kept->log);
    EXPECT_NEAR(kept->max, 1000 + 0.06 * 999, 1e-9);

    // 1 .. 19 and one outlier: p10 = 3, p90 = 19, d = 16: the range 1 .. 35.
    std::vector<double> outlier;
    for (int i = 1; i <= 19; ++i) outlier.push_back(i);
    outlier.push_back(1e6);
    auto cut = figures::line_plot_y_axis(outlier, kNoMark, true);
    EXPECT_NEAR(cut->min, -1.04, 1e-12);
    EXPECT_NEAR(cut->max, 37.04, 1e-12);
    // A marked point widens the cut range again.
    auto marked = figures::line_plot_y_axis(outlier, LinePoint{true, 0, 50}, true);
    EXPECT_NEAR(marked->max, 50 + 0.06 * 49, 1e-12);

    EXPECT_FALSE(figures::line_plot_y_axis({}, kNoMark, false).has_value());
    auto flat = figures::line_plot_y_axis({5, 5, std::nan("")}, kNoMark, false);
    EXPECT_NEAR(flat->min, 4.44, 1e-12);
}

// [path data] --------------------------------------------------------------------------

TEST(SeriesPath, GapsAndJumpsThroughZero) {
    figkit::PlotAxis x = figkit::x_axis(0, 408);
    // y = 1 at pixel row 50 and y = -1 at row 270: a jump of 220 rows.
    double span = 2.0 * 234.0 / 220.0;
    double lo = -1.0 - 8.0 / 234.0 * span;
    figkit::PlotAxis y{lo, lo + span, 278, 44, false};
    EXPECT_EQ(figures::series_path_data({{true, 0, 1}, {true, 10, -1}}, x, y),
              "M96.0,50.0 M106.0,270.0");
    figkit::PlotAxis tall = figkit::y_axis(-5, 5);  // the same points 46.8 rows apart
    EXPECT_EQ(figures::series_path_data({{true, 0, 1}, {true, 10, -1}}, x, tall),
              "M96.0,137.6 L106.0,184.4");
    // Points not present, or not positive on a log axis, lift the pen.
    figkit::PlotAxis logy = figkit::y_axis(1, 100);
    logy.log = true;
    EXPECT_EQ(figures::series_path_data({{true, 0, 1},
                                         {true, 1, 10},
                                         {true, 2, 0},
                                         {false, 3, 10},
                                         {true, 4, 100},
                                         {true, 5, 10}},
                                        x, logy),
              "M96.0,278.0 L97.0,161.0 M100.0,44.0 L101.0,161.0");
    EXPECT_EQ(figures::series_path_data({{false, 0, 1}}, x, tall), "");
}

// A sawtooth of 5000 points between -3.5 and 3.5 (8 teeth) with 10 points
// missing: its path keeps at most four points per pixel column (and a few
// more where y changes sign), lifts the pen exactly where the whole series
// does (the first point, after the gap, and at each of the 7 drops through
// zero, which jump about 163.5 rows), and keeps the ends and the extremes.
TEST(SeriesPath, LongSeriesThinnedWithItsJumpsAndGaps) {
    const figkit::PlotAxis x = figkit::x_axis(0, 408);
    const figkit::PlotAxis y = figkit::y_axis(-5, 5);  // row = 278 - (y + 5) * 23.4
    constexpr int kCount = 5000;
    std::vector<LinePoint> saw;
    for (int i = 0; i < kCount; ++i) {
        const double t = static_cast<double>(i % 625) / 625.0;
        saw.push_back({i < 3000 || i >= 3010, 408.0 * i / (kCount - 1), 7.0 * t - 3.5});
    }
    // The pen lifts of the whole series, counted here from the rule itself.
    std::size_t lifts = 0;
    bool previous = false;
    for (int i = 0; i < kCount; ++i) {
        if (!saw[i].present) {
            previous = false;
            continue;
        }
        const bool jump = previous && saw[i - 1].y * saw[i].y < 0.0 &&
                          std::fabs(saw[i - 1].y - saw[i].y) * 23.4 > 140.4;
        if (!previous || jump) ++lifts;
        previous = true;
    }
    ASSERT_EQ(lifts, 9u);

    const std::string d = figures::series_path_data(saw, x, y);
    const auto words = static_cast<std::size_t>(std::count(d.begin(), d.end(), ' ') + 1);
    EXPECT_LE(words, 4u * (817u + 16u));
    EXPECT_GE(words, 800u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(d.begin(), d.end(), 'M')), lifts);
    auto at = [&](int i) {
        return figkit::f1(figkit::axis_pixel(x, saw[i].x)) + "," +
               figkit::f1(figkit::axis_pixel(y, saw[i].y));
    };
    EXPECT_TRUE(d.starts_with("M" + at(0)));
    EXPECT_TRUE(d.ends_with("L" + at(kCount - 1)));
    // The top of the third tooth (i = 1874) and the foot of the fourth.
    EXPECT_NE(d.find("L" + at(1874) + " M" + at(1875)), std::string::npos);
    // The pen comes down again on the first point after the gap.
    EXPECT_NE(d.find("M" + at(3010)), std::string::npos);
}

TEST(SeriesPath, SmoothPiecesOfCubicsThroughTheSamePoints) {
    const figkit::PlotAxis x = figkit::x_axis(0, 408);
    const figkit::PlotAxis y = figkit::y_axis(-5, 5);
    // Two pieces (a point is missing): 3 and 2 points, 2 and 1 cubic
    // segments, each ending on a point of the straight path.
    const std::vector<LinePoint> points = {{true, 0, 1},   {true, 10, 2},  {true, 20, 1},
                                           {false, 30, 0}, {true, 40, -1}, {true, 50, 0}};
    const std::string straight = figures::series_path_data(points, x, y);
    const std::string smooth = figures::series_path_data(points, x, y, true);
    EXPECT_EQ(straight, "M96.0,137.6 L106.0,114.2 L116.0,137.6 M136.0,184.4 L146.0,161.0");
    EXPECT_EQ(figtest::count(smooth, " C"), 3u);
    EXPECT_EQ(figtest::count(smooth, "M"), 2u);
    for (const char* p :
         {"M96.0,137.6", " 106.0,114.2 C", " 116.0,137.6 M136.0,184.4", " 146.0,161.0"})
        EXPECT_NE(smooth.find(p), std::string::npos) << p;
    // The peak at x = 10 is a sample's own: the curve is flat there.
    EXPECT_NE(smooth.find(",114.2 106.0,114.2 C"), std::string::npos) << smooth;
}

// [line plot] --------------------------------------------------------------------------

TEST(LinePlot, DotsForShortSeriesOnly) {
    auto dots = [](std::size_t n, bool pad) {
        std::vector<double> ys(n, 1.0);
        for (std::size_t i = 0; i < n; ++i) ys[i] = static_cast<double>(i % 7);
        std::string body = figures::line_plot({series("s", ys)}, {}, "x", 0, static_cast<double>(n),
                                              "y", kNoMark, "", "", pad, false, false);
        EXPECT_BODY_XML(body);
        return figtest::count(body, "<circle class=\"vnp-d\"");
    };
    EXPECT_EQ(dots(12, false), 12u);
    EXPECT_EQ(dots(13, false), 0u);
    EXPECT_EQ(dots(100, true), 64u);
}

TEST(LinePlot, BandsLegendsAndMark) {
    std::vector<figures::BandEntry> bands = {
        {0, "a"}, {1, "a"}, {2, "b"}, {3, std::nullopt}, {4, "b"}};
    std::vector<LineSeries> five;
    // Five lines apart (one covering another would be drawn dashed).
    for (int i = 0; i < 5; ++i) {
        const double d = 0.1 * i;
        five.push_back(series("s" + std::to_string(i), {1 + d, 2 + d, 3 + d, 4 + d, 5 + d}));
    }
    std::string body = figures::line_plot(five, bands, "x", 0, 4, "y", LinePoint{true, 3.9, 4},
                                          "0123456789", "Title", false, false, false);
    EXPECT_BODY_XML(body);
    // Three bands: a over 0 .. 1.5, b over 1.5 .. 2.5 and b over 3.5 .. 4,
    // in the colours of categories without a known meaning (violet, rose).
    EXPECT_NE(
        body.find("<rect class=\"vnp-s3\" x=\"96.0\" y=\"44\" width=\"153.0\" height=\"234\"/>"),
        std::string::npos);
    EXPECT_NE(body.find("<rect class=\"vnp-s\" x=\"249.0\" y=\"44\" width=\"102.0\""),
              std::string::npos);
    EXPECT_NE(body.find("<rect class=\"vnp-s\" x=\"453.0\" y=\"44\" width=\"51.0\""),
              std::string::npos);
    // The band legend: a at 254, b at 270, its swatches the bands' colours
    // at the legend's strength.
    EXPECT_NE(body.find("<rect class=\"vnp-b3\" x=\"104\" y=\"245.0\" width=\"12\" height=\"10\"/>"
                        "<text class=\"vnp-lt\" x=\"120\" y=\"254.0\">a</text>"),
              std::string::npos);
    // The series legend shows the last four of five.
    EXPECT_EQ(body.find(">s0</text>"), std::string::npos);
    EXPECT_NE(body.find(">s4</text>"), std::string::npos);
    // The mark at px 493.8 has no room on the right: its label goes left of
    // it, inside the plot area and clear of the legends.
    std::vector<figtest::TextBox> texts = figtest::text_boxes(body);
    auto label = std::find_if(texts.begin(), texts.end(),
                              [](const figtest::TextBox& t) { return t.text == "0123456789"; });
    ASSERT_NE(label, texts.end());
    EXPECT_LE(label->box.x1, 493.8);
    const std::size_t dot = body.find("<circle class=\"vnp-m\"");
    ASSERT_NE(dot, std::string::npos);
    const std::string tag = body.substr(dot, body.find('>', dot) - dot);
    const double cx = std::stod(figtest::attribute(tag, "cx"));
    const double cy = std::stod(figtest::attribute(tag, "cy"));
    EXPECT_NEAR(cx, 493.8, 0.05);
    EXPECT_FALSE(figkit::overlaps(label->box, {cx - 6, cy - 6, cx + 6, cy + 6}));
    EXPECT_TRUE(figkit::inside(label->box, figkit::label_bounds()));
    for (const figtest::TextBox& t : texts) {
        if (&t == &*label) continue;
        EXPECT_FALSE(figkit::overlaps(t.box, label->box)) << t.text;
    }
}

TEST(LinePlot, VerdictBandsKeepTheirColoursWhateverComesFirst) {
    // "no" first, then "yes": rose for no, green for yes, in the bands and in
    // their key alike; the same order the other way round keeps them.
    for (const auto& [first, second] :
         {std::pair<std::string, std::string>{"no", "yes"}, {"yes", "no"}}) {
        SCOPED_TRACE(first);
        std::vector<figures::BandEntry> bands = {{0, first}, {1, first}, {2, second}, {3, second}};
        const std::string body = figures::line_plot({series("s", {1, 2, 3, 4})}, bands, "x", 0, 3,
                                                    "y", LinePoint{}, "", "", false, false, false);
        auto band_of = [&](const std::string& verdict) {
            const std::size_t at = body.find(">" + verdict + "</text>");
            const std::size_t swatch = body.rfind("<rect class=\"", at);
            return figtest::attribute(body.substr(swatch, at - swatch), "class");
        };
        EXPECT_EQ(band_of("yes"), "vnp-b2");
        EXPECT_EQ(band_of("no"), "vnp-b");
        const std::string first_band = first == "yes" ? "vnp-s2" : "vnp-s";
        EXPECT_NE(body.find("<rect class=\"" + first_band + "\" x=\"96.0\" y=\"44\""),
                  std::string::npos);
    }
}

TEST(LinePlot, WithoutValuesOnlyTheAxes) {
    std::string body = figures::line_plot({{"s", {{false, 1, 1}}}}, {}, "x", 0, 1, "y", kNoMark, "",
                                          "", false, false, false);
    EXPECT_EQ(body.find("clipPath"), std::string::npos);
    EXPECT_NE(body.find("<rect class=\"vnp-f\""), std::string::npos);
    EXPECT_BODY_XML(body);
}

TEST(LinePlot, MarkNearTheTop) {
    std::string body = figures::line_plot({series("s", {0, 10})}, {}, "x", 0, 1, "y",
                                          LinePoint{true, 0.5, 10}, "top", "", false, false, false);
    // y = 10 sits at row 56.5 of the axis -0.6 .. 10.6; the label stands to
    // its right, centred on it (monospace 15: ascent 13.92, descent 3.54),
    // inside the plot area.
    EXPECT_NE(body.find("<circle class=\"vnp-m\" cx=\"300.0\" cy=\"56.5\" r=\"6\"/>"
                        "<text class=\"vnp-mt\" x=\"310.0\" y=\"61.7\">top</text>"),
              std::string::npos);
}

// [legend] -----------------------------------------------------------------------------

TEST(Legend, GoldenPlacement) {
    std::string body;
    figures::draw_legend(body, {{"one", "vnp-b"}, {"", "vnp-b2"}, {"three", "vnp-b3"}});
    // DejaVu Sans 13: "three" 34.68 and "one" 24.19 pixels wide, each entry
    // a 16-pixel swatch before its label and 6 pixels after it.
    EXPECT_EQ(body,
              "<rect class=\"vnp-b\" x=\"401.1\" y=\"28\" width=\"12\" height=\"10\"/>"
              "<text class=\"vnp-lt\" x=\"417.1\" y=\"37\">one</text>"
              "<rect class=\"vnp-b3\" x=\"447.3\" y=\"28\" width=\"12\" height=\"10\"/>"
              "<text class=\"vnp-lt\" x=\"463.3\" y=\"37\">three</text>");
    EXPECT_BODY_XML(body);
}

// [complex plane] ----------------------------------------------------------------------

TEST(ComplexPlane, EqualScaleAndSteppedLabels) {
    std::string body = figures::complex_plane({}, {{"a", 3, 4}, {"b", -1, 0}}, false, "Roots");
    EXPECT_BODY_XML(body);
    // w = 2.32: the imaginary axis runs -0.32 .. 4.32, so 0 sits at row 261.9.
    EXPECT_NE(body.find("<line class=\"vnp-g\" x1=\"96\" y1=\"261.9\""), std::string::npos);
    EXPECT_NE(body.find("<circle class=\"vnp-m\" cx=\"400.9\" cy=\"60.1\" r=\"6\"/>"),
              std::string::npos);
    EXPECT_NE(body.find("<circle class=\"vnp-m\" cx=\"199.1\" cy=\"261.9\" r=\"6\"/>"),
              std::string::npos);
    // Each label beside its point, inside the plot area, apart from the
    // other label and off both points.
    std::vector<figtest::TextBox> texts = figtest::text_boxes(body);
    std::vector<figtest::TextBox> labels;
    for (const figtest::TextBox& t : texts)
        if (t.text == "a = 3 + 4i" || t.text == "b = -1") labels.push_back(t);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_FALSE(figkit::overlaps(labels[0].box, labels[1].box));
    for (const figtest::TextBox& t : labels) {
        SCOPED_TRACE(t.text);
        EXPECT_TRUE(figkit::inside(t.box, figkit::label_bounds()));
        for (auto [cx, cy] : {std::pair{400.9, 60.1}, {199.1, 261.9}})
            EXPECT_FALSE(figkit::overlaps(t.box, {cx - 6, cy - 6, cx + 6, cy + 6}));
    }
    EXPECT_LT(std::hypot(labels[0].box.x0 - 400.9, labels[0].box.y1 - 60.1), 120.0);
    EXPECT_NE(body.find(">Real part</text>"), std::string::npos);
    EXPECT_NE(body.find(">Imaginary part</text>"), std::string::npos);
    EXPECT_EQ(body.find("stroke-dasharray"), std::string::npos);
}

TEST(ComplexPlane, UnitCircleAndTracks) {
    std::vector<std::vector<std::pair<double, double>>> tracks(5, {{0.1, 0.1}, {0.2, 0.1}});
    std::string body = figures::complex_plane(tracks, {}, true, "");
    EXPECT_BODY_XML(body);
    EXPECT_EQ(figtest::count(body, "<path class=\"vnp-c\" d="), 2u);  // tracks 0 and 4
    // The view holds -1 .. 1 both ways; the circle's radius is one unit.
    EXPECT_NE(body.find("<circle class=\"vnp-c4\" stroke-dasharray=\"5 4\" cx=\"300.0\" "
                        "cy=\"161.0\" r=\"100.9\"/>"),
              std::string::npos);
}

// A series that would cover an earlier one is drawn dashed over it, and its
// legend entry names the one it covers.
TEST(LinePlot, ACoveringSeriesIsDashed) {
    std::string body = figures::line_plot(
        {series("u[2]", {1, 2, 3}), series("u[3]", {3, 2, 1}), series("u[4]", {1, 2, 3})}, {}, "x",
        0, 2, "y", LinePoint{}, "", "", false, false, false);
    EXPECT_BODY_XML(body);
    EXPECT_EQ(figtest::count(body, "stroke-dasharray=\"6 4\""), 1u);
    EXPECT_NE(body.find("<path class=\"vnp-c3\" stroke-dasharray=\"6 4\" d="), std::string::npos);
    EXPECT_NE(body.find(">u[4] (= u[2])</text>"), std::string::npos);
    EXPECT_NE(body.find(">u[3]</text>"), std::string::npos);
}

}  // namespace VN_FILE_ID
}  // namespace
