// The font atlas kept in the cache file: read back, it is the atlas the build
// made, to the last pixel, glyph and lookup entry; a cache that is damaged,
// made for other fonts or cannot be written only means building again.
#include "ui/atlas_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "test_files.h"
#include "ui/app_fonts.h"

namespace {
namespace VN_FILE_ID {

// An ImGui context of its own (with its own font atlas), gone with the scope.
struct Context {
    ImGuiContext* context = ImGui::CreateContext();
    Context() { ImGui::GetIO().IniFilename = nullptr; }
    ~Context() { ImGui::DestroyContext(context); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ImFontAtlas& atlas() const {
        ImGui::SetCurrentContext(context);
        return *ImGui::GetIO().Fonts;
    }
};

template <class T>
bool same_bytes(const ImVector<T>& a, const ImVector<T>& b) {
    return a.Size == b.Size &&
           (a.Size == 0 || std::memcmp(a.Data, b.Data, sizeof(T) * std::size_t(a.Size)) == 0);
}

int config_index(const ImFontAtlas& atlas, const ImFontConfig* cfg) {
    return cfg == nullptr ? -1 : static_cast<int>(cfg - atlas.ConfigData.Data);
}

// Every output of the build the screens read, compared field by field.
void expect_same_atlas(const ImFontAtlas& a, const ImFontAtlas& b) {
    ASSERT_TRUE(a.IsBuilt());
    ASSERT_TRUE(b.IsBuilt());
    ASSERT_EQ(a.TexWidth, b.TexWidth);
    ASSERT_EQ(a.TexHeight, b.TexHeight);
    ASSERT_NE(a.TexPixelsAlpha8, nullptr);
    ASSERT_NE(b.TexPixelsAlpha8, nullptr);
    EXPECT_EQ(std::memcmp(a.TexPixelsAlpha8, b.TexPixelsAlpha8,
                          std::size_t(a.TexWidth) * std::size_t(a.TexHeight)),
              0);
    EXPECT_EQ(a.TexUvScale.x, b.TexUvScale.x);
    EXPECT_EQ(a.TexUvScale.y, b.TexUvScale.y);
    EXPECT_EQ(a.TexUvWhitePixel.x, b.TexUvWhitePixel.x);
    EXPECT_EQ(a.TexUvWhitePixel.y, b.TexUvWhitePixel.y);
    EXPECT_EQ(std::memcmp(a.TexUvLines, b.TexUvLines, sizeof a.TexUvLines), 0);
    EXPECT_EQ(a.PackIdMouseCursors, b.PackIdMouseCursors);
    EXPECT_EQ(a.PackIdLines, b.PackIdLines);
    EXPECT_TRUE(same_bytes(a.CustomRects, b.CustomRects));
    ASSERT_EQ(a.Fonts.Size, b.Fonts.Size);
    for (int i = 0; i < a.Fonts.Size; ++i) {
        SCOPED_TRACE(a.Fonts[i]->GetDebugName());
        const ImFont& fa = *a.Fonts[i];
        const ImFont& fb = *b.Fonts[i];
        EXPECT_EQ(fa.FontSize, fb.FontSize);
        EXPECT_EQ(fa.Scale, fb.Scale);
        EXPECT_EQ(fa.Ascent, fb.Ascent);
        EXPECT_EQ(fa.Descent, fb.Descent);
        EXPECT_EQ(fa.FallbackAdvanceX, fb.FallbackAdvanceX);
        EXPECT_EQ(fa.FallbackChar, fb.FallbackChar);
        EXPECT_EQ(fa.EllipsisChar, fb.EllipsisChar);
        EXPECT_EQ(fa.DotChar, fb.DotChar);
        EXPECT_EQ(fa.ConfigDataCount, fb.ConfigDataCount);
        EXPECT_EQ(config_index(a, fa.ConfigData), config_index(b, fb.ConfigData));
        EXPECT_EQ(fa.MetricsTotalSurface, fb.MetricsTotalSurface);
        EXPECT_EQ(std::memcmp(fa.Used4kPagesMap, fb.Used4kPagesMap, sizeof fa.Used4kPagesMap), 0);
        EXPECT_TRUE(same_bytes(fa.Glyphs, fb.Glyphs));
        EXPECT_TRUE(same_bytes(fa.IndexAdvanceX, fb.IndexAdvanceX));
        EXPECT_TRUE(same_bytes(fa.IndexLookup, fb.IndexLookup));
        ASSERT_NE(fb.FallbackGlyph, nullptr);
        EXPECT_EQ(fa.FallbackGlyph - fa.Glyphs.Data, fb.FallbackGlyph - fb.Glyphs.Data);
        EXPECT_EQ(fb.ContainerAtlas, &b);
        EXPECT_FALSE(fb.DirtyLookupTables);
        const char* text = "y(t) = e^{-kt} · ∂u/∂t …";
        const ImVec2 wa = fa.CalcTextSizeA(fa.FontSize, 1e9f, 120.0f, text);
        const ImVec2 wb = fb.CalcTextSizeA(fb.FontSize, 1e9f, 120.0f, text);
        EXPECT_EQ(wa.x, wb.x);
        EXPECT_EQ(wa.y, wb.y);
    }
}

TEST(FontCache, TheAtlasReadBackIsTheAtlasTheBuildMade) {
    testfiles::TempDir dir;
    const std::filesystem::path cache = dir.path / "fonts.cache";
    Context built, read_back, uncached;
    EXPECT_EQ(app::install_fonts(built.context, cache), app::FontsFrom::Built);
    ASSERT_TRUE(std::filesystem::exists(cache));
    EXPECT_EQ(app::install_fonts(read_back.context, cache), app::FontsFrom::Cache);
    EXPECT_EQ(app::install_fonts(read_back.context, cache), app::FontsFrom::Installed);
    EXPECT_EQ(app::install_fonts(uncached.context), app::FontsFrom::Built);
    expect_same_atlas(uncached.atlas(), built.atlas());
    expect_same_atlas(built.atlas(), read_back.atlas());
    // The texture the renderer uploads is the same.
    unsigned char *pa = nullptr, *pb = nullptr;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    built.atlas().GetTexDataAsRGBA32(&pa, &wa, &ha);
    read_back.atlas().GetTexDataAsRGBA32(&pb, &wb, &hb);
    ASSERT_TRUE(pa != nullptr && pb != nullptr && wa == wb && ha == hb);
    EXPECT_EQ(std::memcmp(pa, pb, std::size_t(wa) * std::size_t(ha) * 4), 0);
}

TEST(FontCache, ADamagedOrForeignCacheIsBuiltAgainAndRewritten) {
    testfiles::TempDir dir;
    const std::filesystem::path cache = dir.path / "fonts.cache";
    Context reference;
    ASSERT_EQ(app::install_fonts(reference.context, cache), app::FontsFrom::Built);
    const std::string good = testfiles::read_text(cache);
    ASSERT_GT(good.size(), 1000u);
    auto flipped = [&good](std::size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x40);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"another file", "not a font atlas at all"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"one byte more", good + "x"},
        {"a byte of the magic", flipped(0)},
        {"a byte of the key", flipped(24)},
        {"a byte of the glyphs", flipped(good.size() / 8)},
        {"a byte of the pixels", flipped(good.size() - 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfiles::write_text(cache, c.bytes);
        Context again;
        EXPECT_EQ(app::install_fonts(again.context, cache), app::FontsFrom::Built);
        expect_same_atlas(reference.atlas(), again.atlas());
        EXPECT_EQ(testfiles::read_text(cache), good);
    }
}

TEST(FontCache, ACacheThatCannotBeWrittenOnlyMeansBuilding) {
    testfiles::TempDir dir;
    const std::filesystem::path cache = dir.path / "no such folder" / "fonts.cache";
    for (int start = 0; start < 2; ++start) {
        Context c;
        EXPECT_EQ(app::install_fonts(c.context, cache), app::FontsFrom::Built);
        EXPECT_TRUE(c.atlas().IsBuilt());
    }
    EXPECT_FALSE(std::filesystem::exists(cache));
}

// An image is taken back only by an atlas holding the fonts it was made
// from; another atlas is left as it was.
TEST(FontCache, AnImageFitsOnlyTheFontsItWasMadeFrom) {
    Context program;
    ASSERT_EQ(app::install_fonts(program.context), app::FontsFrom::Built);
    const std::uint64_t key = 42;
    const std::string image = atlas_cache::image(program.atlas(), key);
    ASSERT_FALSE(image.empty());

    Context other;
    ImFontAtlas& atlas = other.atlas();
    atlas.AddFontDefault();
    EXPECT_FALSE(atlas_cache::restore(atlas, image, key));
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr);
    EXPECT_TRUE(atlas.Fonts[0]->Glyphs.empty());
    // Its own build is unaffected.
    EXPECT_TRUE(atlas.Build());

    // Keys differ as soon as one input of the build does.
    Context a, b;
    a.atlas().AddFontDefault();
    b.atlas().AddFontDefault();
    EXPECT_EQ(atlas_cache::key(a.atlas(), 1, "1.0"), atlas_cache::key(b.atlas(), 1, "1.0"));
    EXPECT_NE(atlas_cache::key(a.atlas(), 1, "1.0"), atlas_cache::key(a.atlas(), 1, "1.1"));
    EXPECT_NE(atlas_cache::key(a.atlas(), 1, "1.0"), atlas_cache::key(a.atlas(), 2, "1.0"));
    b.atlas().ConfigData[0].SizePixels += 1.0f;
    EXPECT_NE(atlas_cache::key(a.atlas(), 1, "1.0"), atlas_cache::key(b.atlas(), 1, "1.0"));
}

// What stands at the cache's name may be no cache at all: a FIFO (which
// would block an open for ever), a link to an endless device or to a good
// image, a file larger than any atlas. Each is refused without being read
// through and the fonts are built; a good image takes the place of a link or
// a file, and a FIFO is left as it stands.
TEST(FontCache, AnythingButAPlainFileOfAnAtlasSizeIsBuiltAgain) {
    testfiles::TempDir dir;
    const std::filesystem::path cache = dir.path / "fonts.cache";
    const std::filesystem::path kept = dir.path / "kept.cache";
    Context reference;
    ASSERT_EQ(app::install_fonts(reference.context, kept), app::FontsFrom::Built);
    const std::string good = testfiles::read_text(kept);
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    // A FIFO is read as no cache and the fonts are built; it is not replaced
    // (no output of the program takes the place of what is no regular file),
    // so no cache is written in its place.
    {
        std::filesystem::remove(cache);
        ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
        Context again;
        EXPECT_EQ(app::install_fonts(again.context, cache), app::FontsFrom::Built);
        expect_same_atlas(reference.atlas(), again.atlas());
        EXPECT_EQ(std::filesystem::symlink_status(cache).type(), std::filesystem::file_type::fifo);
    }
    const Case cases[] = {
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", cache); }},
        {"a link to /dev/urandom", [&] { std::filesystem::create_symlink("/dev/urandom", cache); }},
        {"a link to a good image", [&] { std::filesystem::create_symlink(kept, cache); }},
        {"larger than any atlas",
         [&] {
             testfiles::write_text(cache, good);
             ASSERT_EQ(::truncate(cache.c_str(), off_t(atlas_cache::kMaxBytes) + 1), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cache);
        c.plant();
        Context again;
        EXPECT_EQ(app::install_fonts(again.context, cache), app::FontsFrom::Built);
        expect_same_atlas(reference.atlas(), again.atlas());
        EXPECT_FALSE(std::filesystem::is_symlink(cache));
        EXPECT_EQ(testfiles::read_text(cache), good);
    }
    EXPECT_EQ(testfiles::read_text(kept), good);
}

// An image whose checksum and key are right but whose numbers cannot be a
// font's (a size, scale or advance of 0, NaN or infinite, coordinates out of
// the texture) is refused as damaged: the fonts are built instead.
TEST(FontCache, AnImageWithNumbersNoAtlasHasIsBuiltAgain) {
    testfiles::TempDir dir;
    const std::filesystem::path cache = dir.path / "fonts.cache";
    Context reference;
    ASSERT_EQ(app::install_fonts(reference.context, cache), app::FontsFrom::Built);
    const std::string good = testfiles::read_text(cache);
    // The key follows the magic line.
    std::uint64_t key = 0;
    const std::size_t magic = good.find('\n') + 1;
    std::memcpy(&key, good.data() + magic, sizeof key);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(ImFontAtlas&)> spoil;
    };
    const Case cases[] = {
        {"scale 0", [](ImFontAtlas& a) { a.Fonts[0]->Scale = 0.0f; }},
        {"scale NaN", [&](ImFontAtlas& a) { a.Fonts[1]->Scale = nan; }},
        {"font size 0", [](ImFontAtlas& a) { a.Fonts[0]->FontSize = 0.0f; }},
        {"font size NaN", [&](ImFontAtlas& a) { a.Fonts[2]->FontSize = nan; }},
        {"fallback advance 0", [](ImFontAtlas& a) { a.Fonts[0]->FallbackAdvanceX = 0.0f; }},
        {"fallback advance NaN", [&](ImFontAtlas& a) { a.Fonts[0]->FallbackAdvanceX = nan; }},
        {"ascent infinite", [&](ImFontAtlas& a) { a.Fonts[0]->Ascent = inf; }},
        {"a glyph's advance NaN", [&](ImFontAtlas& a) { a.Fonts[0]->Glyphs[3].AdvanceX = nan; }},
        {"a glyph's texture coordinate past the texture",
         [](ImFontAtlas& a) { a.Fonts[0]->Glyphs[3].U1 = 1.5f; }},
        {"an advance entry infinite",
         [&](ImFontAtlas& a) { a.Fonts[0]->IndexAdvanceX[65] = -inf; }},
        {"the texture scale", [](ImFontAtlas& a) { a.TexUvScale.x *= 2.0f; }},
        {"the white pixel NaN", [&](ImFontAtlas& a) { a.TexUvWhitePixel.y = nan; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context spoiled;
        ASSERT_EQ(app::install_fonts(spoiled.context), app::FontsFrom::Built);
        c.spoil(spoiled.atlas());
        const std::string image = atlas_cache::image(spoiled.atlas(), key);
        ASSERT_FALSE(image.empty());
        ASSERT_NE(image, good);
        testfiles::write_text(cache, image);
        Context again;
        EXPECT_EQ(app::install_fonts(again.context, cache), app::FontsFrom::Built);
        expect_same_atlas(reference.atlas(), again.atlas());
        EXPECT_EQ(testfiles::read_text(cache), good);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
