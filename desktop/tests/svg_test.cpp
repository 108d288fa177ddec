// SVG drawing confined to the built-in fonts: the two font sets, their
// generic families, and text drawn while the system offers no font at all.
#include "platform/svg.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "figures/figkit.h"
#include "figures/figkit_text.h"

namespace {
namespace VN_FILE_ID {

// Takes every system font away from this process (the font sets must not
// need them), once, before anything asks fontconfig for its default set.
void empty_system_fonts() {
    static const bool done = [] {
        FcConfig* empty = FcConfigCreate();
        FcConfigBuildFonts(empty);
        return FcConfigSetCurrent(empty) == FcTrue;
    }();
    ASSERT_TRUE(done);
}

// The canvas of a one-text document drawn with the figure font set.
svg::Canvas draw_text(std::string_view family, std::string_view weight, std::string_view text) {
    std::string doc =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"40\">"
        "<text x=\"4\" y=\"28\" font-size=\"20\" font-family=\"" +
        std::string(family) + "\" font-weight=\"" + std::string(weight) + "\">" +
        std::string(text) + "</text></svg>";
    auto parsed = svg::parse(doc);
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error());
    if (!parsed.ok()) return {};
    auto canvas = svg::render(parsed.value(), svg::figure_font_set(), 1.0, 200, 40);
    EXPECT_TRUE(canvas.ok()) << (canvas.ok() ? "" : canvas.error());
    return canvas.ok() ? std::move(canvas).value() : svg::Canvas{};
}

std::size_t inked(const svg::Canvas& c) {
    std::size_t n = 0;
    for (std::uint32_t px : c.argb) n += (px >> 24) != 0 ? 1 : 0;
    return n;
}

TEST(FontSets, HoldOnlyTheBuiltInFonts) {
    empty_system_fonts();
    EXPECT_EQ(svg::font_families(svg::figure_font_set()),
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));
    EXPECT_EQ(svg::font_families(svg::title_font_set()),
              (std::vector<std::string>{"DejaVu Sans", "Liberation Sans"}));
}

// Runs with the system's own fonts in place (in a process of its own under
// CTest): a family the system offers but the set does not hold still falls
// back to the set's default family.
TEST(FontSets, SystemFontsAreNeverUsed) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans Mono"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    bool offered = match != nullptr &&
                   FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                   std::string(reinterpret_cast<const char*>(family)) == "Noto Sans Mono";
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (!offered) GTEST_SKIP() << "the system offers no Noto Sans Mono";
    EXPECT_EQ(svg::matched_family(svg::figure_font_set(), "Noto Sans Mono", false), "DejaVu Sans");
    EXPECT_EQ(svg::matched_family(svg::title_font_set(), "Liberation Serif", false),
              "Liberation Sans");
    EXPECT_EQ(svg::font_families(svg::figure_font_set()),
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));
}

TEST(FontSets, GenericFamilies) {
    empty_system_fonts();
    struct Case {
        const svg::FontSet& set;
        const char* families;
        bool bold;
        const char* want;
    };
    const Case cases[] = {
        {svg::figure_font_set(), "monospace", false, "DejaVu Sans Mono"},
        {svg::figure_font_set(), "serif", false, "DejaVu Sans"},
        {svg::figure_font_set(), "system-ui, sans-serif", true, "DejaVu Sans Bold"},
        {svg::figure_font_set(), "ui-monospace,Menlo,Consolas,monospace", false,
         "DejaVu Sans Mono"},
        {svg::figure_font_set(), "Times New Roman", false, "DejaVu Sans"},
        {svg::title_font_set(), "Times New Roman", false, "Liberation Sans"},
        {svg::title_font_set(), "sans-serif", true, "Liberation Sans Bold"},
        {svg::title_font_set(), "DejaVu Sans", true, "DejaVu Sans Bold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.families);
        EXPECT_EQ(svg::matched_family(c.set, c.families, c.bold), c.want);
    }
}

TEST(FontSets, TextIsDrawnWithoutAnySystemFont) {
    empty_system_fonts();
    svg::Canvas mono = draw_text("monospace", "normal", "x = 12.5");
    EXPECT_GT(inked(mono), 100u);
    // Generic names draw exactly the fonts they map to.
    EXPECT_EQ(mono.argb, draw_text("DejaVu Sans Mono", "normal", "x = 12.5").argb);
    EXPECT_EQ(draw_text("serif", "normal", "Wave").argb,
              draw_text("DejaVu Sans", "normal", "Wave").argb);
    EXPECT_NE(draw_text("serif", "600", "Wave").argb, draw_text("serif", "normal", "Wave").argb);
    // Another thread draws the same with its own font map.
    svg::Canvas there;
    std::thread([&] { there = draw_text("monospace", "normal", "x = 12.5"); }).join();
    EXPECT_EQ(there.argb, mono.argb);
}

// The figure kit measures texts with the advance widths of the figure fonts:
// what the rasteriser inks for the same texts (laid out with those fonts,
// shaping, kerning and the families the style sheet's classes name) lies
// inside the kit's box, and fills most of its width, so boxes that keep apart
// keep the drawn texts apart without wasting room.
TEST(FigureFonts, TheKitMeasuresTextsAsTheRasteriserSetsThem) {
    empty_system_fonts();
    struct Case {
        const char* cls;
        const char* text;
    };
    constexpr Case kCases[] = {
        {"vnp-lt", "Temperature T(t) as initial temperature varies"},
        {"vnp-lt", "Wave AV To: WAVY"},
        {"vnp-l", "Damping coefficient c (kg/s)"},
        {"vnp-bt", "stable node, unstable focus"},
        {"vnp-t", "-0.000125"},
        {"vnp-mt", "r1 = -1.5 + 1.658i"},
        {"vnp-vt", "x0 (1, 0)"},
        {"vnp-mt", "\xce\xbb_n = 39.48 \xe2\x88\x92 \xcf\x80"},
        {"", "undamped underdamped"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string body = "<text class=\"" + std::string(c.cls) + "\" x=\"10\" y=\"100\">" +
                                 figkit::xml_escape(c.text) + "</text>";
        auto parsed = svg::parse(figkit::svg_document("m", "", "", 340, body));
        ASSERT_TRUE(parsed.ok());
        auto box = svg::measure(parsed.value(), svg::figure_font_set());
        ASSERT_TRUE(box.ok());
        const figkit::Box ours =
            figkit::text_box(c.text, figkit::text_style(c.cls), 10, 100, "start");
        const svg::Box& ink = box.value();
        EXPECT_GE(ink.x, ours.x0 - 0.5);
        EXPECT_LE(ink.x + ink.width, ours.x1 + 0.5);
        EXPECT_GE(ink.y, ours.y0 - 0.5);
        EXPECT_LE(ink.y + ink.height, ours.y1 + 0.5);
        EXPECT_GE(ink.width, 0.92 * (ours.x1 - ours.x0) - 3.0);
    }
}

TEST(Documents, SizesAndErrors) {
    auto sized =
        svg::parse("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\"/>");
    ASSERT_TRUE(sized.ok());
    EXPECT_EQ(sized.value().width(), 520);
    EXPECT_EQ(sized.value().height(), 340);
    auto boxed = svg::parse("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 20\"/>");
    ASSERT_TRUE(boxed.ok());
    EXPECT_EQ(boxed.value().width(), 30);
    EXPECT_FALSE(svg::parse("<svg xmlns=\"http://www.w3.org/2000/svg\"/>").ok());
    EXPECT_FALSE(svg::parse("not svg at all").ok());
    EXPECT_FALSE(svg::parse("<svg><g></svg>").ok());
}

// Drawing into a buffer the caller holds: whatever it held is cleared first,
// so the words equal a fresh canvas's; a buffer of another length is refused.
TEST(Documents, DrawingIntoAHeldBuffer) {
    auto doc = svg::parse(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
        "<circle cx=\"10\" cy=\"5\" r=\"4\" fill=\"#30a050\" fill-opacity=\"0.5\"/></svg>");
    ASSERT_TRUE(doc.ok());
    auto fresh = svg::render(doc.value(), svg::figure_font_set(), 2.0, 40, 20);
    ASSERT_TRUE(fresh.ok());
    std::vector<std::uint32_t> held(40 * 20, 0xFFFFFFFFu);
    ASSERT_TRUE(svg::render_into(doc.value(), svg::figure_font_set(), 2.0, 40, 20, held).ok());
    EXPECT_TRUE(held == fresh.value().argb);
    EXPECT_GT(inked(fresh.value()), 0u);
    std::vector<std::uint32_t> wrong(40 * 19);
    auto refused = svg::render_into(doc.value(), svg::figure_font_set(), 2.0, 40, 20, wrong);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "the pixel buffer does not match the size");
}

// ---------------------------------------------------------------------------
// Font folders that runs left
// ---------------------------------------------------------------------------

namespace fs = std::filesystem;

// A run of this program in a child: it makes its font folder in base, writes
// a font into it, says the folder's path on the pipe and then waits for a
// byte on `go` (or is killed outright when `go` is -1).
pid_t font_folder_run(const std::string& base, int say, int go) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int lock = -1;
    const std::string folder = svg::detail::make_font_folder(base, &lock);
    std::ofstream(folder + "/DejaVuSans.ttf") << "font bytes";
    (void)!::write(say, folder.data(), folder.size());
    ::close(say);
    if (go < 0) ::raise(SIGKILL);
    char byte = 0;
    (void)!::read(go, &byte, 1);
    std::_Exit(0);
}

std::string said_folder(int from) {
    char buf[4096];
    const ssize_t n = ::read(from, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// Mend: a run killed outright left its font folder (2.6 MB) in the temporary
// folder for ever. The next start removes it; the folder of a run that lives
// stays, and so does all that is no font folder of this user.
TEST(FontFolders, AKilledRunsFolderGoesALiveRunsStays) {
    std::string base = (fs::temp_directory_path() / "velnor-test-fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    int killed_says[2], live_says[2], go[2];
    ASSERT_EQ(::pipe(killed_says), 0);
    ASSERT_EQ(::pipe(live_says), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t killed = font_folder_run(base, killed_says[1], -1);
    const std::string killed_folder = said_folder(killed_says[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const pid_t live = font_folder_run(base, live_says[1], go[0]);
    const std::string live_folder = said_folder(live_says[0]);
    ASSERT_TRUE(svg::detail::font_folder_name(fs::path(killed_folder).filename().string()));
    ASSERT_TRUE(fs::exists(fs::path(killed_folder) / "DejaVuSans.ttf"));
    ASSERT_TRUE(fs::exists(fs::path(live_folder) / "DejaVuSans.ttf"));

    // Folders without a lock file: a new one (a run that has not taken its
    // lock yet) stays, one two hours old goes.
    const fs::path fresh = fs::path(base) / "velnor-fonts-fresh1";
    const fs::path old = fs::path(base) / "velnor-fonts-old123";
    fs::create_directories(fresh);
    fs::create_directories(old / "inner");
    const std::time_t then = std::time(nullptr) - 2 * 3600;
    const utimbuf times{then, then};
    ASSERT_EQ(::utime(old.c_str(), &times), 0);
    // Names of another form, a file and a link are never touched.
    const fs::path other = fs::path(base) / "velnor-fonts-abc";
    const fs::path file = fs::path(base) / "velnor-fonts-ABCDEF";
    const fs::path link = fs::path(base) / "velnor-fonts-LINKED";
    fs::create_directories(other);
    std::ofstream(file) << "x";
    fs::create_directory_symlink(old, link);

    svg::detail::remove_left_font_folders_in(base);
    EXPECT_FALSE(fs::exists(killed_folder));
    EXPECT_TRUE(fs::exists(fs::path(live_folder) / "DejaVuSans.ttf"));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(fs::symlink_status(old)));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::is_symlink(link));

    // Once the live run has ended without removing its folder, it goes too.
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ASSERT_EQ(::waitpid(live, &status, 0), live);
    svg::detail::remove_left_font_folders_in(base);
    EXPECT_FALSE(fs::exists(live_folder));
    for (int fd : {killed_says[0], killed_says[1], live_says[0], live_says[1], go[0], go[1]})
        ::close(fd);
    fs::remove_all(base);
}

}  // namespace VN_FILE_ID
}  // namespace
