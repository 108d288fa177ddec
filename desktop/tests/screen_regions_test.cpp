// Regions of the window named by steps, pictures of it, cropping and the
// picture a recording takes.
#include "automation/screen_regions.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

using automation::PixelRect;

// The expected rectangle counts for rows without an error; a refused row leaves it as {} and is
// judged by its message alone, letter for letter.
struct RegionCase {
    std::string_view name;
    std::uint32_t width, height;
    float scale;
    PixelRect want;
    std::string error;  // empty: no error
};

// Rectangles hold left, top, right and bottom before scaling: ask_box is 100 wide, which at scale
// 1.5 makes the 150 expected below. The map keeps its names sorted, and the error for an unknown
// region lists them in that order.
const std::map<std::string, app::Rect> kRegions = {
    {"ask_box", {10.25f, 20.0f, 110.25f, 40.0f}},
    {"1,2,3,4", {0.0f, 0.0f, 10.0f, 10.0f}},  // a name that also reads as numbers
    {"compute_button", {100.0f, 100.0f, 200.0f, 130.0f}},
};

std::string no_size(const std::string& name) {
    return "the region \"" + name + "\" has no width or height: give x,y,w,h with w and h above 0";
}

// A region is cut at the window's far edges: 1550 + 100 passes 1600, so a width of 50 is left, and
// 980 + 50 passes 1000, so a height of 20. A corner drops its fraction (7.9 gives 7), but a width
// of 0.4 still names one pixel. A corner at 1600 is already outside, as the last column is 1599.
TEST(FindRegion, NamesNumbersAndClipping) {
    const RegionCase kCases[] = {
        // 10.25 x 1.5 = 15.375 rounds to 15.
        {"ask_box", 1600, 1000, 1.5f, {15, 30, 150, 30}, ""},
        {"0,0,100,50", 1600, 1000, 1.0f, {0, 0, 100, 50}, ""},
        {"1550,980,100,50", 1600, 1000, 1.0f, {1550, 980, 50, 20}, ""},
        // The negative corner is raised to 0; the size stays.
        {"-10,-10,30,30", 1600, 1000, 1.0f, {0, 0, 30, 30}, ""},
        // Mend: a size of nothing names no pixel (it was taken as the one at
        // the corner, and a screenshot of it wrote a 1 x 1 picture).
        {"10,10,0,0", 1600, 1000, 1.0f, {}, no_size("10,10,0,0")},
        {"0,0,-5,-5", 1600, 1000, 1.0f, {}, no_size("0,0,-5,-5")},
        {"0,0,5,-0", 1600, 1000, 1.0f, {}, no_size("0,0,5,-0")},
        {"0,0,0.4,5", 1600, 1000, 1.0f, {0, 0, 1, 5}, ""},
        {"10, 20, abc, 30, 40", 1600, 1000, 1.0f, {10, 20, 30, 40}, ""},
        {" 7.9 ,8.2, 1e1 ,2", 1600, 1000, 1.0f, {7, 8, 10, 2}, ""},
        {"1,2,3,4", 1600, 1000, 2.0f, {0, 0, 20, 20}, ""},  // the name wins
        {"2000,10,50,50",
         1600,
         1000,
         1.0f,
         {},
         "the region \"2000,10,50,50\" is outside the window"},
        {"10,20,30",
         1600,
         1000,
         1.0f,
         {},
         "no region \"10,20,30\" on screen: give x,y,w,h in pixels or one of 1,2,3,4, ask_box, "
         "compute_button"},
        {"result:1",
         1600,
         1000,
         1.0f,
         {},
         "no region \"result:1\" on screen: give x,y,w,h in pixels or one of 1,2,3,4, ask_box, "
         "compute_button"},
        {"1600,0,10,10", 1600, 1000, 1.0f, {}, "the region \"1600,0,10,10\" is outside the window"},
    };
    for (const RegionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto got = automation::find_region_in(c.name, kRegions, c.width, c.height, c.scale);
        if (c.error.empty()) {
            ASSERT_TRUE(got.ok()) << got.error();
            EXPECT_EQ(got.value(), c.want);
        } else {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error(), c.error);
        }
    }
}

// Two records are filled so that a mix-up shows: the region of the last frame is found, (110 - 10)
// x 1.5 = 150 wide and (60 - 20) x 1.5 = 60 high, and the one recorded for the present frame is
// not.
TEST(FindRegion, ReadsTheLastFrameOfTheState) {
    app::AppState s;
    s.last_screen_record.regions["ask_box"] = {10.0f, 20.0f, 110.0f, 60.0f};
    s.screen_record.regions["compute_button"] = {0.0f, 0.0f, 10.0f,
                                                 10.0f};  // this frame's: not yet
    auto got = automation::find_region("ask_box", s, 1000, 1000, 1.5f);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), (PixelRect{15, 30, 150, 60}));
    EXPECT_FALSE(automation::find_region("compute_button", s, 1000, 1000, 1.0f).ok());
}

// Parts that are no number are skipped without ending the walk: x, the empty part, 1e, e3 and "4
// 5" give nothing, so an empty result means the text is used up.
TEST(NextRegionNumber, PassesOverWhatDoesNotRead) {
    automation::NumberSplitter sp{"1, x,-2.5e1,,+3.,.5,1e,e3,4 5"};
    std::vector<float> got;
    while (auto v = automation::next_region_number(sp)) got.push_back(*v);
    EXPECT_EQ(got, (std::vector<float>{1.0f, -25.0f, 3.0f, 0.5f}));
    EXPECT_FALSE(automation::next_region_number(sp));
}

// Red holds the column and green the row, so a pixel tells where it came from. Both are cut to a
// byte, so positions are unique up to 256 in each direction.
window::Rgba numbered_picture(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
    window::Rgba p{w, h, {}};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            p.pixels.insert(p.pixels.end(),
                            {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, alpha});
    return p;
}

TEST(ScreenshotPicture, NeedsEveryPixel) {
    window::Rgba p = numbered_picture(3, 2, 128);
    auto whole = automation::screenshot_picture(p);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value().pixels, p.pixels);  // alpha unchanged
    // One pixel of four bytes is taken off: 20 bytes remain where 3 x 2 x 4 = 24 are needed.
    p.pixels.resize(p.pixels.size() - 4);
    auto short_one = automation::screenshot_picture(p);
    ASSERT_FALSE(short_one.ok());
    EXPECT_EQ(short_one.error(), "the picture has no pixels");
    auto empty = automation::screenshot_picture(window::Rgba{0, 0, {}});
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().pixels.empty());
    // A size whose byte count overflows is refused, not wrapped.
    EXPECT_FALSE(
        automation::screenshot_picture(window::Rgba{0xffffffffu, 0xffffffffu, {1, 2, 3, 4}}).ok());
}

TEST(Crop, KeepsExactlyTheRegionsPixels) {
    window::Rgba p = numbered_picture(5, 4, 255);
    window::Rgba c = automation::crop(p, PixelRect{1, 2, 3, 2});
    ASSERT_EQ(c.width, 3u);
    ASSERT_EQ(c.height, 2u);
    ASSERT_EQ(c.pixels.size(), 3u * 2u * 4u);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x) {
            // The region starts at column 1 and row 2, so the pixel at (0, 0) of the cut must
            // carry red 1 and green 2.
            EXPECT_EQ(c.pixels[(y * 3 + x) * 4], x + 1);
            EXPECT_EQ(c.pixels[(y * 3 + x) * 4 + 1], y + 2);
        }
}

TEST(KeepFramePixels, OpaqueCountedAndEndsAHighlight) {
    record::StartSettings settings;  // no video: frames are counted only
    record::Picture first{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)};
    auto rec = record::start_recording(settings, first);
    ASSERT_TRUE(rec.ok()) << rec.error();
    record::Recorder& r = rec.value();
    const std::uint64_t before = r.generation;
    // A ring must be set before the call, or its absence afterwards would prove nothing.
    r.ring = record::Ring{{0.1f, 0.1f, 0.2f, 0.2f}, 0, r.frames + 100};
    automation::keep_frame_pixels(r, numbered_picture(4, 4, 9));
    EXPECT_EQ(r.generation, before + 1);
    EXPECT_FALSE(r.ring);
    ASSERT_EQ(r.window.rgba.size(), 64u);
    // The picture came in with alpha 9, so 255 in every fourth byte shows that alpha was replaced
    // on the way.
    for (std::size_t i = 3; i < r.window.rgba.size(); i += 4) EXPECT_EQ(r.window.rgba[i], 255);
    EXPECT_EQ(r.window.rgba[4], 1);  // the second pixel's red: its x
}

}  // namespace VN_FILE_ID
}  // namespace
