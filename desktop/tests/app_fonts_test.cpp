// The font definitions and families, the baked glyph set, and the fonts as
// installed into an ImGui context: every character of the built-in documents
// must have a glyph of its own in every family and size.
#include "ui/app_fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/utf8.h"
#include "model_resources_embedded.h"
#include "resources_embedded.h"

namespace {
namespace VN_FILE_ID {

using Names = std::vector<std::string>;

TEST(FontDefinitions, FamiliesAreTheFallbackListsInOrder) {
    const app::FontDefinitions defs = app::program_definitions(app::default_definitions());
    struct Case {
        const char* family;
        Names fonts;
    };
    const Case cases[] = {
        {"proportional", {"ui", "sans", "toolkit"}},
        {"monospace", {"ui-mono", "mono", "toolkit", "sans"}},
        {"bold", {"ui-bold", "bold", "sans", "ui", "sans", "toolkit"}},
        {"math", {"serif", "ui", "sans", "toolkit"}},
        {"math-it", {"serif-it", "serif", "ui", "sans", "toolkit"}},
        {"math-bf", {"serif-bf", "serif", "ui", "sans", "toolkit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(app::family_fonts(defs, c.family), c.fonts);
    }
    EXPECT_EQ(defs.families.size(), 6u);
    EXPECT_EQ(defs.fonts.size(), 10u);  // the nine and the toolkit's own
    for (const app::NamedFont& f : defs.fonts) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.data.empty(), f.name == app::kToolkitFont);
    }
}

TEST(FontDefinitions, ApplyingThemTwiceChangesNothing) {
    const app::FontDefinitions once = app::program_definitions(app::default_definitions());
    EXPECT_EQ(app::program_definitions(once), once);
}

TEST(FontDefinitions, GlyphsComeFromTheFirstFontOfTheFamilyThatHasThem) {
    const app::FontDefinitions defs = app::program_definitions(app::default_definitions());
    struct Case {
        const char* family;
        char32_t cp;
        const char* source;
    };
    const Case cases[] = {
        {"math-it", U'α', "serif-it"},  // Greek identifiers are DejaVu Serif Italic
        {"math-it", U'x', "serif-it"},
        {"math", U'ℓ', "ui"},       // DejaVu Serif lacks it, Liberation Sans has it
        {"math-it", U'ℒ', "sans"},  // only DejaVu Sans has it
        {"math", U'∮', "sans"},
        {"math-bf", U'ℝ', "serif"},   // DejaVu Serif Bold lacks it
        {"monospace", U'∑', "mono"},  // Noto Sans Mono lacks it
        {"monospace", U'☰', "sans"},  // no monospaced font has it
        {"bold", U'ℒ', "bold"},
        {"math", U'中', ""},  // no font has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(static_cast<unsigned>(c.cp)));
        EXPECT_EQ(app::glyph_source(defs, c.family, c.cp), c.source);
    }
    // The math families never reach a monospaced font.
    for (const char* family : {"math", "math-it", "math-bf"}) {
        for (const std::string& f : app::family_fonts(defs, family)) {
            SCOPED_TRACE(std::string(family) + " " + f);
            EXPECT_TRUE(f != "ui-mono" && f != "mono");
        }
    }
}

TEST(GlyphSet, StringCodePointsReadEscapesAndSkipEverythingOutsideStrings) {
    struct Case {
        std::string_view json;
        std::u32string_view expected;
    };
    const Case cases[] = {
        {R"([1.5e3, true, null, {}])", U""},
        {R"({"ab": "ba"})", U"ab"},
        {R"({"a\u00e9\n": "\ud83d\ude00 x\"y\\"})", U"\n \"\\axy\u00e9\U0001F600"},
        {R"(["\/\t", "ỹ∂"])", U"\t/ỹ∂"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json));
        const std::vector<char32_t> got = app::json_string_code_points({c.json});
        EXPECT_EQ(std::u32string(got.begin(), got.end()), std::u32string(c.expected));
    }
}

// The documents' code points are those of the strings of their parse trees.
void collect_code_points(const json::Value& v, std::vector<char32_t>& out) {
    auto add_text = [&out](std::string_view s) {
        for (std::size_t i = 0; i < s.size();) out.push_back(utf8::decode(s, i));
    };
    switch (v.kind()) {
    case json::Kind::String:
        add_text(v.as_string());
        break;
    case json::Kind::Array:
        for (const json::Value& item : v.items()) collect_code_points(item, out);
        break;
    case json::Kind::Object:
        for (const json::Member& m : v.members()) {
            add_text(m.key);
            collect_code_points(m.value, out);
        }
        break;
    case json::Kind::Null:
    case json::Kind::Bool:
    case json::Kind::Number:
        break;
    }
}

TEST(GlyphSet, DocumentCodePointsAreThoseOfTheParsedDocuments) {
    std::vector<char32_t> expected;
    for (std::string_view text :
         {resources::embedded("catalog.json"), resources::embedded("model.json"),
          model_resources::embedded("pack.json")}) {
        auto parsed = json::parse(text);
        ASSERT_TRUE(parsed.ok());
        collect_code_points(parsed.value(), expected);
    }
    std::erase_if(expected, [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(app::document_code_points(), expected);
}

TEST(GlyphSet, HoldsTheDocumentsAndTheScreensCharacters) {
    const std::vector<char32_t> docs = app::document_code_points();
    const std::vector<char32_t>& baked = app::baked_code_points();
    EXPECT_TRUE(std::is_sorted(baked.begin(), baked.end()));
    for (char32_t c : std::u32string_view(U"ỹ′″ℒℝ∓∗αωΔΣ∂∫≤≥−")) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_TRUE(std::binary_search(docs.begin(), docs.end(), c));
    }
    EXPECT_FALSE(std::binary_search(docs.begin(), docs.end(), U'\n'));
    for (char32_t c : docs) EXPECT_TRUE(std::binary_search(baked.begin(), baked.end(), c));
    for (char32_t c : std::u32string_view(U"☰☀☾✕▾‹›•‴⟨⟩∯éµ°²\uFFFD")) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_TRUE(std::binary_search(baked.begin(), baked.end(), c));
    }
}

// An ImGui context with the program's fonts installed.
class InstalledFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().IniFilename = nullptr;
        app::install_fonts(context_);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }
    ImGuiContext* context_ = nullptr;
};

TEST_F(InstalledFonts, NoCharacterOfTheDocumentsOrScreensFallsBackToAMissingGlyph) {
    const std::vector<char32_t> docs = app::document_code_points();
    std::vector<char32_t> wanted(docs.begin(), docs.end());
    for (char32_t c : app::screen_code_points()) wanted.push_back(c);
    const app::Family families[] = {app::Family::Proportional, app::Family::Monospace,
                                    app::Family::Bold,         app::Family::Math,
                                    app::Family::MathIt,       app::Family::MathBf};
    for (app::Family f : families) {
        for (float size : app::bake_sizes(f)) {
            const ImFont* font = app::family_font(f, size);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->FontSize, size);
            for (char32_t c : wanted) {
                SCOPED_TRACE(std::string(app::family_name(f)) + " " +
                             std::to_string(static_cast<unsigned>(c)));
                EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
            }
        }
    }
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    EXPECT_LE(atlas.TexWidth, 4096);
    EXPECT_LE(atlas.TexHeight, 4096);
}

// The atlas keeps pointers to the embedded fonts instead of a copy per family
// and size, and never owns them; each font of a family is handed only the
// glyphs it is the first of its family to have (sampled at the ends of its
// ranges), so a font that would add nothing is not in the atlas at all.
TEST_F(InstalledFonts, FontsAreSharedAndEachSuppliesItsOwnGlyphs) {
    const app::FontDefinitions defs = app::program_definitions(app::default_definitions());
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    std::size_t sampled = 0;
    for (const ImFontConfig& cfg : atlas.ConfigData) {
        SCOPED_TRACE(cfg.Name);
        EXPECT_FALSE(cfg.FontDataOwnedByAtlas);
        const app::NamedFont* font = nullptr;
        for (const app::NamedFont& f : defs.fonts)
            if (!f.data.empty() && f.data.data() == cfg.FontData) font = &f;
        ASSERT_NE(font, nullptr) << "a copy of a font, or the toolkit's own";
        const std::string name(cfg.Name);
        const std::string family = name.substr(0, name.find(' '));
        if (name.substr(name.find(' ') + 1) != "15") continue;
        ASSERT_NE(cfg.GlyphRanges, nullptr);
        ASSERT_NE(cfg.GlyphRanges[0], 0);
        for (const ImWchar* r = cfg.GlyphRanges; r[0] != 0; r += 2) {
            for (ImWchar cp : {r[0], r[1]}) {
                SCOPED_TRACE(static_cast<unsigned>(cp));
                EXPECT_EQ(app::glyph_source(defs, family, cp), font->name);
                ++sampled;
            }
        }
    }
    EXPECT_GT(sampled, 50u);
}

TEST_F(InstalledFonts, FamiliesAreDrawnFromTheSmallestBakeAtLeastAsLarge) {
    struct Case {
        app::Family family;
        float size;
        float bake;
    };
    using F = app::Family;
    constexpr Case kCases[] = {
        {F::Math, 5.0f, 10.0f},          {F::Math, 10.0f, 10.0f},    {F::Math, 14.5f, 15.0f},
        {F::Math, 15.5f, 21.0f},         {F::Math, 21.0f, 21.0f},    {F::Math, 21.5f, 44.0f},
        {F::Math, 60.0f, 44.0f},         {F::MathIt, 36.75f, 21.0f}, {F::Proportional, 9.0f, 15.0f},
        {F::Proportional, 16.0f, 21.0f}, {F::Bold, 26.0f, 30.0f},    {F::Bold, 40.0f, 30.0f},
        {F::Monospace, 21.0f, 15.0f},    {F::MathBf, 12.0f, 15.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(app::family_name(c.family)) + " " + std::to_string(c.size));
        EXPECT_EQ(app::family_font(c.family, c.size)->FontSize, c.bake);
    }
    EXPECT_EQ(ImGui::GetIO().FontDefault, app::family_font(app::Family::Proportional, 15.0f));
}

// The screens draw small text (12 to 14 points) from the 15-pixel bakes. A
// glyph whose quad is then under a pixel high or wide (the underscore is one
// pixel high at 15 px) may cover no pixel centre and vanish, as it did on the
// OpenGL renderers: every glyph spans at least one pixel at 12 points.
TEST_F(InstalledFonts, EveryGlyphSpansAPixelInSmallText) {
    constexpr float kSmallest = 12.0f;
    for (app::Family f : {app::Family::Proportional, app::Family::Monospace, app::Family::Bold}) {
        const ImFont* font = app::family_font(f, kSmallest);
        ASSERT_NE(font, nullptr);
        const float scale = kSmallest / font->FontSize;
        std::size_t checked = 0;
        for (const ImFontGlyph& g : font->Glyphs) {
            if (!g.Visible) continue;
            SCOPED_TRACE(std::string(app::family_name(f)) + " " + std::to_string(g.Codepoint));
            EXPECT_GE((g.Y1 - g.Y0) * scale, 1.0f);
            EXPECT_GE((g.X1 - g.X0) * scale, 1.0f);
            ++checked;
        }
        EXPECT_GT(checked, 90u);
        const ImFontGlyph* underscore = font->FindGlyphNoFallback('_');
        ASSERT_NE(underscore, nullptr);
        EXPECT_TRUE(underscore->Visible);
    }
}

TEST_F(InstalledFonts, InstallingAgainKeepsTheBuiltFonts) {
    const ImFont* before = app::family_font(app::Family::Math, 21.0f);
    const int count = ImGui::GetIO().Fonts->Fonts.Size;
    app::install_fonts(context_);
    EXPECT_EQ(app::family_font(app::Family::Math, 21.0f), before);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, count);
    // An atlas holding other fonts is replaced.
    ImGui::GetIO().Fonts->Clear();
    ImGui::GetIO().Fonts->AddFontDefault();
    EXPECT_EQ(app::family_font(app::Family::Math, 21.0f), nullptr);
    app::install_fonts(context_);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, count);
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
}

}  // namespace VN_FILE_ID
}  // namespace
