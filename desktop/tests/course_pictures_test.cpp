// Thumbnails and contact sheets: the grab arguments, the title fit and the
// overlay's coordinates, the sheet's times and labels, ffmpeg failures, and
// both pictures made from a real test-pattern video.
#include "course/course_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/png.h"
#include "platform/process.h"
#include "record/record.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;

fs::path temp_folder(const char* name) {
    fs::path p = fs::temp_directory_path() /
                 (std::string("vn-course-pic-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The y attribute of the n-th element that starts with tag.
std::string attribute_y(const std::string& svg, const std::string& tag, int n) {
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = svg.find(tag, i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return "";
    }
    std::size_t y = svg.find(" y=\"", at) + 4;
    return svg.substr(y, svg.find('"', y) - y);
}

TEST(CoursePictures, GrabArguments) {
    EXPECT_EQ(course::grab_arguments(12.3454, "/v/a.mp4", 1280, 720, "/v/f.png"),
              (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "12.345",
                                        "-i", "/v/a.mp4", "-frames:v", "1", "-vf", "scale=1280:720",
                                        "/v/f.png"}));
    auto tile = course::grab_arguments(0, "-odd.mp4", 384, 216, "sheet00.png");
    EXPECT_EQ(tile[5], "0.000");
    EXPECT_EQ(tile[7], "./-odd.mp4");  // never read as an option
    EXPECT_EQ(tile[11], "scale=384:216");
}

TEST(CoursePictures, ThumbnailLayout) {
    // One line at 84: L = 92.4, T = 16.8 + (720 - 92.4) / 2 = 330.6.
    auto fit = course::fit_title("Intro");
    ASSERT_EQ(fit.size, 84);
    ASSERT_EQ(fit.lines, std::vector<std::string>{"Intro"});
    std::string svg = course::thumbnail_svg(fit, "Lesson 1 of 3");
    EXPECT_EQ(attribute_y(svg, "<text", 0), "297");
    EXPECT_EQ(attribute_y(svg, "<text", 1), "406");
    EXPECT_EQ(attribute_y(svg, "<rect x=\"64\"", 0), "449");
    EXPECT_NE(svg.find(">LESSON 1 OF 3</text>"), std::string::npos);
    EXPECT_NE(svg.find("font-size=\"84\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#eeedf3\">VELNOR</text>"), std::string::npos);
    EXPECT_TRUE(record::render_svg(svg, 1280, 720).has_value());

    // Escaped, drawn as written; the kicker in capitals.
    std::string odd = course::thumbnail_svg(course::fit_title("Tom & <Jerry>"), "a&b <c>");
    EXPECT_NE(odd.find(">Tom &amp; &lt;Jerry&gt;</text>"), std::string::npos);
    EXPECT_NE(odd.find(">A&amp;B &lt;C&gt;</text>"), std::string::npos);
    EXPECT_TRUE(record::render_svg(odd, 1280, 720).has_value());
}

TEST(CoursePictures, LongTitlesShrink) {
    const std::string title =
        "Second order linear equations with constant coefficients and their characteristic "
        "roots";
    auto fit = course::fit_title(title);
    EXPECT_LT(fit.size, 84);
    EXPECT_LE(fit.lines.size(), 3u);
    for (const auto& line : fit.lines)
        EXPECT_LE(record::text_width(line, static_cast<float>(fit.size), true), 700.0f) << line;
    // At the size before, the title did not fit.
    auto at = record::wrap_text(title, static_cast<float>(fit.size + 4), 700.0f, true);
    bool fitted = at.size() <= 3;
    for (const auto& line : at)
        fitted = fitted && record::text_width(line, static_cast<float>(fit.size + 4), true) <= 700;
    EXPECT_FALSE(fitted);

    // Never below 44, whatever the wrap gives.
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "Word ";
    auto small = course::fit_title(huge + "Supercalifragilisticexpialidociouslylonger");
    EXPECT_EQ(small.size, 44);
    EXPECT_GT(small.lines.size(), 3u);
}

TEST(CoursePictures, SheetTimesAndLabels) {
    // 48 s: the middles of 24 parts of 2 s.
    auto t = course::contact_sheet_times(48.0, 47.9667);
    for (std::size_t k = 0; k < course::kSheetTiles; ++k)
        EXPECT_DOUBLE_EQ(t[k], 2.0 * static_cast<double>(k) + 1.0) << k;
    EXPECT_EQ(course::sheet_label(t[0]), "0:01.0");
    EXPECT_EQ(course::sheet_label(t[23]), "0:47.0");
    // Length 0: the first frame 24 times.
    for (double v : course::contact_sheet_times(0.0, 0.0)) EXPECT_EQ(v, 0.0);
    // A short video (0.5 s at 30 fps): no time after the last frame's start,
    // 14 / 30 s, cut to 0.466.
    auto s = course::contact_sheet_times(0.5, 14.0 / 30.0);
    EXPECT_DOUBLE_EQ(s[0], 0.010);  // round(0.5 / 48 s) to milliseconds
    for (double v : s) EXPECT_LE(v, 0.466);
    EXPECT_DOUBLE_EQ(s[23], 0.466);

    struct Case {
        double seconds;
        const char* label;
    };
    constexpr Case kLabels[] = {{65.2, "1:05.2"},
                                {0.0499, "0:00.0"},
                                {59.95, "0:59.9"},
                                {3600.0, "60:00.0"},
                                {125.678, "2:05.6"}};
    for (const Case& c : kLabels) EXPECT_EQ(course::sheet_label(c.seconds), c.label) << c.seconds;

    std::string svg = course::contact_sheet_svg(t);
    EXPECT_NE(svg.find("<text x=\"12\" y=\"246\" font-family=\"Liberation Sans\" font-size=\"20\" "
                       "fill=\"#d6d4dd\">0:01.0</text>"),
              std::string::npos);
    // Tile 23: column 5, row 3.
    EXPECT_NE(svg.find("<text x=\"1972\" y=\"1008\""), std::string::npos);
}

TEST(CoursePictures, FfmpegFailures) {
    fs::path dir = temp_folder("fail");
    auto missing =
        course::make_thumbnail("/no/such/ffmpeg", dir / "v.mp4", 0, "T", "K", dir, dir / "t.png");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "could not start ffmpeg: No such file or directory");
    EXPECT_FALSE(fs::exists(dir / "t.png"));

    auto ffmpeg = record::find_ffmpeg();
    if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
    auto bad = course::make_contact_sheet(*ffmpeg, dir / "none.mp4", 10, 9.9, dir, dir / "c.png");
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().starts_with("ffmpeg failed: ")) << bad.error();
    EXPECT_NE(bad.error().find("none.mp4"), std::string::npos) << bad.error();
    EXPECT_EQ(bad.error().find('\n'), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "c.png"));

    auto unreadable = course::read_png(dir / "none.png");
    ASSERT_FALSE(unreadable.ok());
    EXPECT_TRUE(
        unreadable.error().starts_with("could not read " + (dir / "none.png").string() + ": "));
    course::Picture short_picture{2, 2, std::vector<std::uint8_t>(15, 0)};
    auto saved = course::save_png(short_picture, dir / "s.png");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "picture size");
    course::Picture one{1, 1, {1, 2, 3, 255}};
    auto nowhere = course::save_png(one, dir / "no" / "s.png");
    ASSERT_FALSE(nowhere.ok());
    EXPECT_TRUE(nowhere.error().starts_with("could not write " + (dir / "no" / "s.png").string()));
    fs::remove_all(dir);
}

// Both pictures from a real 2-second test pattern: their sizes, the overlay
// darkening the left, the tiles where the layout puts them, and no frame file
// left behind.
TEST(CoursePictures, FromARealVideo) {
    auto ffmpeg = record::find_ffmpeg();
    if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
    fs::path dir = temp_folder("real");
    fs::path video = dir / "v.mp4";
    auto made =
        process::start(*ffmpeg,
                       {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                        "color=c=white:size=640x360:rate=30", "-t", "2", "-c:v", "libx264",
                        "-preset", "ultrafast", "-pix_fmt", "yuv420p", video.string()},
                       {process::Stream::Null, process::Stream::Null, process::Stream::Inherit});
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(made.value().finish({}, process::Limit(120000)).ok());

    auto thumb = course::make_thumbnail(*ffmpeg, video, 0.8, "Phase lines & you", "Lesson 2 of 5",
                                        dir, dir / "t.png");
    ASSERT_TRUE(thumb.ok()) << thumb.error();
    auto t = png::read_rgba(dir / "t.png");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().width, 1280u);
    EXPECT_EQ(t.value().height, 720u);
    auto px = [](const png::Image& im, std::uint32_t x, std::uint32_t y) {
        return &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
    };
    // The gradient: nearly black at the left edge, the white frame at the right.
    EXPECT_LT(px(t.value(), 2, 100)[0], 30);
    EXPECT_GT(px(t.value(), 1278, 100)[0], 230);
    EXPECT_EQ(px(t.value(), 1278, 100)[3], 255);
    // The accent bar, 8 pixels high from x 64, where the layout puts it.
    const std::string svg =
        course::thumbnail_svg(course::fit_title("Phase lines & you"), "Lesson 2 of 5");
    const auto bar = static_cast<std::uint32_t>(std::stoi(attribute_y(svg, "<rect x=\"64\"", 0)));
    EXPECT_GT(px(t.value(), 120, bar + 4)[0], 200);
    EXPECT_LT(px(t.value(), 120, bar + 4)[1], 100);

    auto sheet = course::make_contact_sheet(*ffmpeg, video, 2.0, 59.0 / 30.0, dir, dir / "c.png");
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    auto c = png::read_rgba(dir / "c.png");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.value().width, 2360u);
    EXPECT_EQ(c.value().height, 1024u);
    // The background between tiles and a white tile of the last row.
    EXPECT_EQ(px(c.value(), 2, 2)[0], 0x0b);
    EXPECT_EQ(px(c.value(), 2, 2)[2], 0x10);
    EXPECT_GT(px(c.value(), 5 * 392 + 8 + 100, 3 * 254 + 8 + 100)[0], 230);
    EXPECT_EQ(px(c.value(), 5 * 392 + 8 + 390, 3 * 254 + 8 + 100)[0], 0x0b);  // past the tile
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "v.mp4" || name == "t.png" || name == "c.png") << name;
    }
    fs::remove_all(dir);
}

}  // namespace VN_FILE_ID
}  // namespace
