// Figure rasterising: the attribute pass (path clipping, number limits and
// their text), the dark greys, straight alpha, pixel sizes, and a sample
// figure compared with reviewed pictures in both themes.
//
// With VELNOR_WRITE_TEST_DATA set, the sample test writes the sample figure
// and its pictures into desktop/tests/data instead of comparing (for review).
// With VELNOR_WRITE_MODEL_FIGURES set to a folder, the model-figure test
// writes every model figure there as a PNG picture (for review).
#include "platform/figure_raster.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "figures/figkit.h"
#include "figures/figures_lines.h"
#include "model_figures/model_figures.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

const std::string kData = "desktop/tests/data/";

TEST(RasterText, NumberText) {
    struct Case {
        double x;
        const char* want;
    };
    constexpr Case kCases[] = {
        {12.5, "12.5"}, {4520, "4520"},  {0.004, "0"},       {-0.004, "-0"},       {-4000, "-4000"},
        {1.005, "1"},   {2.675, "2.67"}, {100000, "100000"}, {-100000, "-100000"}, {0.1, "0.1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(figure_raster::number_text(c.x), c.want);
    }
}

TEST(RasterText, ClampNumbers) {
    struct Case {
        const char* in;
        const char* want;
    };
    constexpr Case kCases[] = {
        {"0,0 200000,-300000", "0,0 100000,-100000"},
        {"1e400", "0"},
        {"abc", "abc"},
        {"1.2.3", "1.2.3"},
        {"100000", "100000"},
        {"-1e6", "-100000"},
        {"2e5px", "100000px"},
        {"1e+06 5", "100000 5"},
        {"3-250000", "3-100000"},  // the sign is copied; the number after it is held
        {"e5", "e5"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figure_raster::clamp_numbers(c.in), c.want);
    }
}

TEST(RasterText, ClipPath) {
    struct Case {
        const char* in;
        const char* want;
    };
    constexpr Case kCases[] = {
        {"M0,0 L10,10", "M0,0 L10,10"},
        {"M0,0 L1e6,0", "M0,0 L4520,0"},
        {"M-5000,0 L5000,0", "M-4000,0 L4520,0"},
        {"M-5000,-5000 L-4500,-4500", "M0,0"},
        {"M0,0 L5000,0 L0,0", "M0,0 L4520,0 L0,0"},
        {"M0,0 L5000,0 L5000,100 L0,100", "M0,0 L4520,0 M4520,100 L0,100"},
        {"L5000,0 L0,0", "M4520,0 L0,0"},    // an L at the very start moves
        {"M0,0 10,-8000", "M0,0 L5,-4000"},  // later pairs of an M draw
        {"M0-9000L1-9000", "M0,0"},
        // Not plain: never clipped, numbers beyond 100000 held instead.
        {"M0,0 C5000,0 1e6,0 1,1", "M0,0 C5000,0 100000,0 1,1"},
        {"M0,0 L1,1 Z", "M0,0 L1,1 Z"},
        {"M0,0 l200000,0", "M0,0 l100000,0"},
        {"M0,0 L5000", "M0,0 L5000"},    // an odd count of numbers
        {"5000,0 L1,1", "5000,0 L1,1"},  // a number before any command
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figure_raster::clip_path(c.in), c.want);
    }
}

TEST(RasterText, AttributePass) {
    struct Case {
        const char* in;
        const char* want;
    };
    constexpr Case kCases[] = {
        {"<circle cx=\"200000\" r=\"5\"/>", "<circle cx=\"100000\" r=\"5\"/>"},
        {"<path d=\"M0,0 L1e6,0\"/>", "<path d=\"M0,0 L4520,0\"/>"},
        // No space before the name: the value is copied however large.
        {"<rect y=\"1\"cx=\"900000\"/>", "<rect y=\"1\"cx=\"900000\"/>"},
        {"<rect\nx=\"900000\"/>", "<rect\nx=\"900000\"/>"},
        {"<rect data-x=\"900000\"/>", "<rect data-x=\"900000\"/>"},
        {"<text class=\"a\" x=\"1e400\">t</text>", "<text class=\"a\" x=\"0\">t</text>"},
        {"<g points=\"0,0 200000,-300000\"/>", "<g points=\"0,0 100000,-100000\"/>"},
        {"<rect x=\"900000", "<rect x=\"900000"},  // no closing quote: copied
        {"x=\"900000\"", "x=\"900000\""},          // the name starts the text
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figure_raster::tame_attributes(c.in), c.want);
    }
}

TEST(RasterText, DarkGreys) {
    EXPECT_EQ(figure_raster::dark_greys(".t{fill:#85828f}.l{fill:#7f7c8a}.g{stroke:#8a879455}"),
              ".t{fill:#b4b1bf}.l{fill:#b9b6c4}.g{stroke:#a19eac55}");
    EXPECT_EQ(figure_raster::dark_greys("#85828F #e0306f"), "#85828F #e0306f");
}

TEST(RasterPixels, Unpremultiply) {
    struct Case {
        std::uint32_t argb;
        std::uint8_t want[4];
    };
    constexpr Case kCases[] = {
        {0x80800000u, {255, 0, 0, 128}},  // half-transparent pure red
        {0xff102030u, {0x10, 0x20, 0x30, 255}},
        {0x00000000u, {0, 0, 0, 0}},
        {0x40202020u, {128, 128, 128, 64}},  // 32 / (64/255) + 0.5 = 128.0
        {0x01010101u, {255, 255, 255, 1}},
        {0x80404040u, {128, 128, 128, 128}},  // 127.5 + 0.5 rounds up
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.argb);
        std::uint8_t out[4];
        figure_raster::unpremultiply(c.argb, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << i;
    }
}

TEST(RasterPixels, SizesAndFailures) {
    const std::string box =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\">"
        "<rect x=\"10\" y=\"10\" width=\"50\" height=\"50\" fill=\"red\"/></svg>";
    auto two = figure_raster::rasterize_figure(box, false, 2.0F);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->width, 1040u);
    EXPECT_EQ(two->height, 680u);
    EXPECT_EQ(two->svg_width, 520.0F);
    EXPECT_EQ(two->svg_height, 340.0F);
    ASSERT_EQ(two->pixels.size(), 1040u * 680u * 4u);
    // Inside the square: opaque red; outside: fully transparent.
    std::size_t inside = (40u * 1040u + 40u) * 4u;
    EXPECT_EQ(two->pixels[inside + 0], 255);
    EXPECT_EQ(two->pixels[inside + 1], 0);
    EXPECT_EQ(two->pixels[inside + 3], 255);
    EXPECT_EQ(two->pixels[3], 0);

    // At scale 10 a 520-wide figure is held at 4096 pixels (a flat one, so
    // that the check stays cheap).
    auto ten = figure_raster::rasterize_figure(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"1.01\"/>", false, 10.0F);
    ASSERT_TRUE(ten.has_value());
    EXPECT_EQ(ten->width, 4096u);
    EXPECT_EQ(ten->height, 11u);

    auto thin = figure_raster::rasterize_figure(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"10\"/>", false, 1.0F);
    ASSERT_TRUE(thin.has_value());
    EXPECT_EQ(thin->width, 1u);

    EXPECT_FALSE(figure_raster::rasterize_figure("", false, 1.0F).has_value());
    EXPECT_FALSE(figure_raster::rasterize_figure("<svg", false, 1.0F).has_value());
    EXPECT_FALSE(figure_raster::rasterize_figure("plain text", true, 1.0F).has_value());
}

// Each thread draws in one buffer of its own: what a larger figure left in it
// must not show in the next one, so the pixels equal those of a thread that
// draws the figure first.
TEST(RasterBuffer, ReusedBufferGivesTheSamePixelsAsAFreshThread) {
    const std::string sample = testfiles::read_text(kData + "sample_figure.svg");
    ASSERT_FALSE(sample.empty());
    const std::string box =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\">"
        "<rect x=\"10\" y=\"10\" width=\"50\" height=\"50\" fill=\"#4080c0\" "
        "fill-opacity=\"0.5\"/></svg>";
    struct Draw {
        const std::string* svg;
        bool dark;
        float scale;
    };
    const Draw order[] = {
        {&sample, false, 2.0F}, {&box, true, 1.0F}, {&sample, true, 1.0F}, {&box, false, 3.0F}};
    std::vector<std::vector<std::uint8_t>> reused;
    for (const Draw& d : order) {
        auto p = figure_raster::rasterize_figure(*d.svg, d.dark, d.scale);
        ASSERT_TRUE(p.has_value());
        reused.push_back(p->pixels);
    }
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::uint8_t> fresh;
        std::thread([&] {
            auto p = figure_raster::rasterize_figure(*order[i].svg, order[i].dark, order[i].scale);
            if (p) fresh = p->pixels;
        }).join();
        ASSERT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == reused[i]);
    }
}

TEST(StatedSize, RootWidthAndHeightElseTheViewBox) {
    struct Case {
        std::string_view svg;
        float width, height;  // 0: no size
    };
    constexpr Case kCases[] = {
        {R"(<svg class="vnp" viewBox="0 0 520 340" width="520" height="364"><style>)", 520, 364},
        {R"(<?xml version="1.0"?><svg width="12.5px" height='7'>)", 12.5, 7},
        {R"(<svg viewBox="0,0 300,150" width="100%" height="50%">)", 300, 150},
        {R"(<svg viewBox="10 20 30 40">)", 30, 40},
        // A stroke-width or data-height is no size; the first element's only.
        {R"(<svg stroke-width="3" data-height="9" viewBox="0 0 8 6"><rect width="1" height="2"/>)",
         8, 6},
        {R"(<svg width="0" height="340">)", 0, 0},
        {R"(<svg width="-5" height="340" viewBox="0 0 1 2">)", 1, 2},
        {R"(<svg viewBox="0 0 520">)", 0, 0},
        {"<svg", 0, 0},
        {"plain text", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.svg);
        auto got = figure_raster::stated_size(c.svg);
        if (c.width == 0) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->first, c.width);
        EXPECT_EQ(got->second, c.height);
    }
}

// [the sample figure] -------------------------------------------------------------------

// The sample figure: a line plot of two series with a shaded band, a legend,
// a marked point, ticks, axis labels and a title (every text class of the
// line plot), written by the figure kit.
std::string sample_figure() {
    std::vector<figures::LineSeries> series(2);
    series[0].name = "position";
    series[1].name = "velocity";
    for (int i = 0; i <= 40; ++i) {
        double t = i * 0.25;
        series[0].points.push_back({true, t, std::exp(-0.3 * t) * std::cos(2 * t)});
        series[1].points.push_back({true, t, -std::exp(-0.3 * t) * std::sin(2 * t)});
    }
    std::vector<figures::BandEntry> bands = {{0, "transient"}, {2, "transient"}, {4, std::nullopt}};
    std::string body = figures::line_plot(
        series, bands, "Time t (s)", 0, 10, "Value (m)", {true, 5, std::exp(-1.5) * std::cos(10.0)},
        "x(5) = -0.1872", "Damped oscillator", false, false, false);
    return figkit::svg_document("vnr-sample-1", "Damped oscillator",
                                "Position and velocity over time.", 340, body);
}

// Pixels that differ clearly from the reviewed picture (any channel of the
// straight colours by more than 24, judged only where either is visible).
std::size_t differing_pixels(const figure_raster::FigurePixels& p, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << path;
    std::size_t differing = p.width * p.height;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        static_cast<std::uint32_t>(cairo_image_surface_get_width(s)) == p.width &&
        static_cast<std::uint32_t>(cairo_image_surface_get_height(s)) == p.height) {
        differing = 0;
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (std::uint32_t y = 0; y < p.height; ++y) {
            for (std::uint32_t x = 0; x < p.width; ++x) {
                std::uint32_t word = *reinterpret_cast<const std::uint32_t*>(
                    data + y * static_cast<std::uint32_t>(stride) + x * 4);
                std::uint8_t ref[4];
                figure_raster::unpremultiply(word, ref);
                const std::uint8_t* got = &p.pixels[(y * p.width + x) * 4];
                int worst = std::abs(int{ref[3]} - int{got[3]});
                if (ref[3] > 32 && got[3] > 32)
                    for (int i = 0; i < 3; ++i)
                        worst = std::max(worst, std::abs(int{ref[i]} - int{got[i]}));
                if (worst > 24) ++differing;
            }
        }
    }
    cairo_surface_destroy(s);
    return differing;
}

TEST(RasterSample, MatchesTheReviewedPictures) {
    std::string svg = sample_figure();
    if (std::getenv("VELNOR_WRITE_TEST_DATA") != nullptr) {
        std::ofstream(kData + "sample_figure.svg", std::ios::binary) << svg;
    }
    std::string stored = testfiles::read_text(kData + "sample_figure.svg");
    ASSERT_FALSE(stored.empty());
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto pixels = figure_raster::rasterize_figure(stored, dark, 1.0F);
        ASSERT_TRUE(pixels.has_value());
        EXPECT_EQ(pixels->width, 520u);
        EXPECT_EQ(pixels->height, 340u);
        std::string png = kData + (dark ? "sample_figure_dark.png" : "sample_figure_light.png");
        if (std::getenv("VELNOR_WRITE_TEST_DATA") != nullptr) testfiles::write_png(*pixels, png);
        // A different font or a lost text changes thousands of pixels.
        EXPECT_LE(differing_pixels(*pixels, png), 100u);
    }
    // The stored sample is what the kit draws today.
    EXPECT_EQ(stored, svg);
}

// Every capability with figures of its own draws all of them for its worked
// example, the way the window shows them, and each one rasterises.
TEST(RasterModelFigures, EveryKeyDrawsItsFigures) {
    const char* out = std::getenv("VELNOR_WRITE_MODEL_FIGURES");
    compute::ModelLink link = compute::builtin_model();
    std::size_t drawn = 0;
    for (std::string_view key : model_figures::figure_keys()) {
        SCOPED_TRACE(std::string(key));
        std::optional<data::CapabilityForm> form = data::find_capability(key);
        ASSERT_TRUE(form.has_value());
        auto [computed, request] = compute::compute_request(link, *form);
        ASSERT_TRUE(computed.solved) << computed.message;
        std::string prefix(key);
        std::replace(prefix.begin(), prefix.end(), '_', '-');
        prefix += "-";
        std::size_t mine = 0;
        for (const compute::FigureImage& f :
             compute::answer_figures(link.engine, request, false, 1.0F)) {
            if (!f.slug.starts_with(prefix) || f.slug.find("-live-") != std::string::npos) continue;
            ++mine;
            SCOPED_TRACE(f.slug);
            ASSERT_NE(f.pixels, nullptr);
            EXPECT_EQ(f.pixels->width, 520u);
            EXPECT_GE(f.pixels->height, 340u);
            if (out != nullptr)
                testfiles::write_png(*f.pixels, std::string(out) + "/" + f.slug + ".png");
        }
        EXPECT_EQ(mine, model_figures::builders_for(key).size());
        drawn += mine;
    }
    EXPECT_EQ(drawn, 42u);
}

}  // namespace VN_FILE_ID
}  // namespace
