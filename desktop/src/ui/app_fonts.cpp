// The program's fonts and families, the glyph set they are baked with, and
// their installation into a Dear ImGui font atlas.
#include "ui/app_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/json.h"
#include "base/panic.h"
#include "base/utf8.h"
#include "model_resources_embedded.h"
#include "platform/files.h"
#include "platform/version.h"
#include "resources_embedded.h"
#include "ui/atlas_cache.h"

namespace app {
namespace {

constexpr std::array<Family, kFamilyCount> kFamilies = {Family::Proportional, Family::Monospace,
                                                        Family::Bold,         Family::Math,
                                                        Family::MathIt,       Family::MathBf};

// The nine embedded fonts: short name and embedded file.
struct EmbeddedFont {
    std::string_view name;
    std::string_view file;
};
constexpr EmbeddedFont kEmbeddedFonts[] = {
    {"ui", "LiberationSans-Regular.ttf"},
    {"ui-bold", "LiberationSans-Bold.ttf"},
    {"ui-mono", "NotoSansMono-Regular.ttf"},
    {"sans", "DejaVuSans.ttf"},
    {"bold", "DejaVuSans-Bold.ttf"},
    {"mono", "DejaVuSansMono.ttf"},
    {"serif", "DejaVuSerif.ttf"},
    {"serif-it", "DejaVuSerif-Italic.ttf"},
    {"serif-bf", "DejaVuSerif-Bold.ttf"},
};

constexpr std::u32string_view kScreenCodePoints =
    U"☰☀☾✕▾‹›•…′″‴−±∓×÷·∗∘√∂ℓ∞→←↑↓⇒⇔↦≤≥≠≈∈()[]{}|‖⌊⌋⌈⌉⟨⟩∑∏∫∬∭∮∯";

NamedFont* find_font(FontDefinitions& defs, std::string_view name) {
    for (NamedFont& f : defs.fonts)
        if (f.name == name) return &f;
    return nullptr;
}

const NamedFont* find_font(const FontDefinitions& defs, std::string_view name) {
    for (const NamedFont& f : defs.fonts)
        if (f.name == name) return &f;
    return nullptr;
}

std::vector<std::string>& family_list(FontDefinitions& defs, std::string_view name) {
    for (FontFamily& f : defs.families)
        if (f.name == name) return f.fonts;
    defs.families.push_back({std::string(name), {}});
    return defs.families.back().fonts;
}

// Puts the font names at the front of the list, each once.
void put_front(std::vector<std::string>& list, std::initializer_list<std::string_view> names) {
    std::vector<std::string> front(names.begin(), names.end());
    for (std::string& n : list)
        if (std::find(front.begin(), front.end(), n) == front.end()) front.push_back(std::move(n));
    list = std::move(front);
}

void sort_unique(std::vector<char32_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The name an atlas font carries: "{family} {size}".
std::string bake_name(Family family, float size) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s %g", std::string(family_name(family)).c_str(),
                  static_cast<double>(size));
    return buf;
}

// The bakes of every family, in family order (the measured use of the screens
// and the formulas: a size a family never draws from is not baked).
constexpr float kProportionalBakes[] = {15.0f, 21.0f};
constexpr float kMonospaceBakes[] = {15.0f};
constexpr float kBoldBakes[] = {15.0f, 21.0f, 30.0f};
constexpr float kMathBakes[] = {10.0f, 15.0f, 21.0f, 44.0f};
constexpr float kMathItBakes[] = {10.0f, 15.0f, 21.0f};
constexpr float kMathBfBakes[] = {15.0f, 21.0f};
constexpr std::array<std::span<const float>, kFamilyCount> kBakes = {
    kProportionalBakes, kMonospaceBakes, kBoldBakes, kMathBakes, kMathItBakes, kMathBfBakes};

// The place of the family's first bake among the atlas's fonts.
std::size_t first_font(Family family) {
    std::size_t at = 0;
    for (std::size_t f = 0; f < static_cast<std::size_t>(family); ++f) at += kBakes[f].size();
    return at;
}

std::size_t font_count() { return first_font(Family::MathBf) + std::size(kMathBfBakes); }

// True when the atlas holds exactly the fonts install_fonts makes, built.
bool holds_program_fonts(const ImFontAtlas& atlas) {
    if (!atlas.IsBuilt() || atlas.Fonts.Size != static_cast<int>(font_count())) return false;
    for (Family f : kFamilies) {
        const std::span<const float> sizes = bake_sizes(f);
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const ImFont* font = atlas.Fonts[static_cast<int>(first_font(f) + k)];
            if (font->ConfigData == nullptr || bake_name(f, sizes[k]) != font->ConfigData->Name)
                return false;
        }
    }
    return true;
}

// Which of the baked code points a font has, in the order of
// baked_code_points(): read with FreeType as the atlas builder reads it
// (FT_Get_Char_Index on the face's Unicode map); ImGui's own default font
// counts as covering printable Latin-1.
std::vector<bool> coverage(const NamedFont& font, FT_Library library) {
    const std::vector<char32_t>& cps = baked_code_points();
    std::vector<bool> has(cps.size(), false);
    if (font.data.empty()) {
        for (std::size_t i = 0; i < cps.size(); ++i)
            has[i] = (cps[i] >= 0x20 && cps[i] <= 0x7E) || (cps[i] >= 0xA0 && cps[i] <= 0xFF);
        return has;
    }
    FT_Face face = nullptr;
    const auto* bytes = reinterpret_cast<const FT_Byte*>(font.data.data());
    if (library == nullptr ||
        FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(font.data.size()), 0, &face) != 0)
        return has;
    for (std::size_t i = 0; i < cps.size(); ++i) has[i] = FT_Get_Char_Index(face, cps[i]) != 0;
    FT_Done_Face(face);
    return has;
}

// Code points as ImGui glyph ranges: inclusive pairs, zero-terminated.
std::vector<ImWchar> ranges_of(const std::vector<char32_t>& cps) {
    std::vector<ImWchar> r;
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i;
        while (j + 1 < cps.size() && cps[j + 1] == cps[j] + 1) ++j;
        r.push_back(static_cast<ImWchar>(cps[i]));
        r.push_back(static_cast<ImWchar>(cps[j]));
        i = j + 1;
    }
    r.push_back(0);
    return r;
}

// One font of a family's chain with the glyphs it supplies there: the baked
// code points it has that no font before it in the chain has.
struct ChainPart {
    std::string font;
    std::vector<ImWchar> ranges;  // zero-terminated; the atlas keeps a pointer to it
};

// The chain of every family, each font with what it supplies, in fallback
// order; a font that supplies nothing is left out, except the first, which
// gives the family its metrics. Built once per process (the atlas keeps
// pointers to the ranges).
//
// The atlas builder takes a glyph from the first font of a family that has
// it and never from a later one, so handing each font only the glyphs it
// supplies bakes the same glyphs into the same places, while the fonts that
// would add nothing are never loaded.
const std::vector<std::vector<ChainPart>>& family_chains() {
    static const std::vector<std::vector<ChainPart>> chains = [] {
        const FontDefinitions defs = program_definitions(default_definitions());
        const std::vector<char32_t>& cps = baked_code_points();
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        std::vector<std::pair<std::string, std::vector<bool>>> covered;
        covered.reserve(defs.fonts.size());  // references into it stay valid
        auto coverage_of = [&](const NamedFont& font) -> const std::vector<bool>& {
            for (const auto& [name, has] : covered)
                if (name == font.name) return has;
            covered.emplace_back(font.name, coverage(font, library));
            return covered.back().second;
        };
        std::vector<std::vector<ChainPart>> out;
        for (Family family : kFamilies) {
            std::vector<ChainPart> chain;
            std::vector<bool> taken(cps.size(), false);
            for (const std::string& name : family_fonts(defs, family_name(family))) {
                const NamedFont* font = find_font(defs, name);
                if (font == nullptr) continue;
                const std::vector<bool>& has = coverage_of(*font);
                std::vector<char32_t> supplied;
                for (std::size_t i = 0; i < cps.size(); ++i) {
                    if (!has[i] || taken[i]) continue;
                    taken[i] = true;
                    supplied.push_back(cps[i]);
                }
                if (supplied.empty() && !chain.empty()) continue;
                chain.push_back({name, ranges_of(supplied)});
            }
            out.push_back(std::move(chain));
        }
        if (library != nullptr) FT_Done_FreeType(library);
        return out;
    }();
    return chains;
}

// Adds one family at one size: its first font, then the others merged in
// order, each with the glyphs it supplies.
void add_family(ImFontAtlas& atlas, const FontDefinitions& defs, Family family, float size) {
    const std::string name = bake_name(family, size);
    bool first = true;
    for (const ChainPart& part : family_chains()[static_cast<std::size_t>(family)]) {
        const NamedFont* font = find_font(defs, part.font);
        if (font == nullptr) continue;
        // An empty range list would mean "every glyph" to ImGui: a first font
        // that supplies nothing gets a range it cannot fill.
        static const ImWchar kNothing[] = {0xFFFF, 0xFFFF, 0};
        ImFontConfig cfg;
        cfg.SizePixels = size;
        cfg.MergeMode = !first;
        cfg.GlyphRanges = part.ranges.size() > 1 ? part.ranges.data() : kNothing;
        cfg.EllipsisChar = static_cast<ImWchar>(0x2026);
        std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name.c_str());
        if (font->data.empty()) {
            cfg.FontDataOwnedByAtlas = false;
            atlas.AddFontDefault(&cfg);
        } else {
            // The atlas copies font data it is told it does not own (a copy
            // per family and size, tens of megabytes in all); told it owns it,
            // it keeps the pointer. It must never free the embedded bytes, so
            // ownership is taken back right after.
            cfg.FontDataOwnedByAtlas = true;
            void* data = const_cast<char*>(font->data.data());
            atlas.AddFontFromMemoryTTF(data, static_cast<int>(font->data.size()), size, &cfg,
                                       cfg.GlyphRanges);
            atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        }
        first = false;
    }
}

// Glyphs under two pixels high or wide (an underscore, a hyphen, a dot, at
// 15 px one pixel high) are drawn smaller than their bake at 12 to 14 points:
// a quad under one pixel high can then fall between two rows of pixel
// centres and not be drawn at all, on one renderer and not on another (their
// rules for a centre on an edge differ), and "attack_rate" reads "attack
// rate". Each such quad grows by a quarter pixel on both sides into the
// transparent padding around every glyph of the atlas, so that it always
// spans a pixel centre; at its baked size it covers the same pixels as
// before.
void widen_thin_glyphs(ImFontAtlas& atlas) {
    if (atlas.TexWidth <= 0 || atlas.TexHeight <= 0 || atlas.TexGlyphPadding < 1) return;
    constexpr float kGrow = 0.25f, kThin = 2.0f;
    const float du = kGrow / static_cast<float>(atlas.TexWidth);
    const float dv = kGrow / static_cast<float>(atlas.TexHeight);
    for (ImFont* font : atlas.Fonts) {
        for (ImFontGlyph& g : font->Glyphs) {
            if (!g.Visible) continue;
            if (g.Y1 - g.Y0 < kThin) {
                g.Y0 -= kGrow;
                g.Y1 += kGrow;
                g.V0 -= dv;
                g.V1 += dv;
            }
            if (g.X1 - g.X0 < kThin) {
                g.X0 -= kGrow;
                g.X1 += kGrow;
                g.U0 -= du;
                g.U1 += du;
            }
        }
    }
}

// ImGui indexes every font's glyphs in tables as long as its highest code
// point: with the replacement character U+FFFD (the glyph drawn for a
// character no font has) that is 65,534 entries of 6 bytes per font. The
// tables are cut after the highest other glyph: a code point past them is
// drawn with the fallback glyph, which is U+FFFD's, exactly as before.
void compact_lookup_tables(ImFontAtlas& atlas) {
    for (ImFont* font : atlas.Fonts) {
        int highest = -1;
        for (const ImFontGlyph& g : font->Glyphs)
            if (g.Codepoint != font->FallbackChar)
                highest = std::max(highest, static_cast<int>(g.Codepoint));
        const int size = highest + 1;
        if (size <= 0 || size >= font->IndexLookup.Size || size >= font->IndexAdvanceX.Size)
            continue;
        ImVector<ImWchar> lookup;
        lookup.resize(size);
        std::memcpy(lookup.Data, font->IndexLookup.Data, sizeof(ImWchar) * std::size_t(size));
        font->IndexLookup.swap(lookup);
        ImVector<float> advance;
        advance.resize(size);
        std::memcpy(advance.Data, font->IndexAdvanceX.Data, sizeof(float) * std::size_t(size));
        font->IndexAdvanceX.swap(advance);
    }
}

// The cache key of the atlas as install_fonts sets it up: the build's
// inputs, FreeType's version and the program's version.
std::uint64_t atlas_key(const ImFontAtlas& atlas) {
    FT_Int major = 0, minor = 0, patch = 0;
    if (FT_Library library = nullptr; FT_Init_FreeType(&library) == 0) {
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
    }
    const auto freetype = static_cast<std::uint32_t>(major * 10000 + minor * 100 + patch);
    return atlas_cache::key(atlas, freetype, version::kText);
}

}  // namespace

std::string_view family_name(Family family) {
    switch (family) {
    case Family::Proportional:
        return "proportional";
    case Family::Monospace:
        return "monospace";
    case Family::Bold:
        return "bold";
    case Family::Math:
        return "math";
    case Family::MathIt:
        return "math-it";
    case Family::MathBf:
        return "math-bf";
    }
    return "proportional";
}

FontDefinitions default_definitions() {
    FontDefinitions defs;
    defs.fonts.push_back({std::string(kToolkitFont), {}});
    defs.families.push_back({"proportional", {std::string(kToolkitFont)}});
    defs.families.push_back({"monospace", {std::string(kToolkitFont)}});
    return defs;
}

FontDefinitions program_definitions(FontDefinitions defs) {
    for (const EmbeddedFont& e : kEmbeddedFonts) {
        std::string_view data = resources::embedded(e.file);
        if (NamedFont* f = find_font(defs, e.name)) {
            f->data = data;
        } else {
            defs.fonts.push_back({std::string(e.name), data});
        }
    }
    std::vector<std::string>& proportional = family_list(defs, "proportional");
    put_front(proportional, {"ui", "sans"});
    const std::vector<std::string> prop = proportional;

    std::vector<std::string>& mono = family_list(defs, "monospace");
    put_front(mono, {"ui-mono", "mono"});
    mono.erase(std::remove(mono.begin(), mono.end(), "sans"), mono.end());
    mono.push_back("sans");

    std::vector<std::string>& bold = family_list(defs, "bold");
    bold = {"ui-bold", "bold", "sans"};
    bold.insert(bold.end(), prop.begin(), prop.end());

    constexpr std::pair<std::string_view, std::string_view> kMath[] = {
        {"math", "serif"}, {"math-it", "serif-it"}, {"math-bf", "serif-bf"}};
    for (auto [family, face] : kMath) {
        std::vector<std::string>& list = family_list(defs, family);
        list = {std::string(face)};
        if (face != "serif") list.push_back("serif");
        list.insert(list.end(), prop.begin(), prop.end());
    }
    return defs;
}

std::vector<std::string> family_fonts(const FontDefinitions& defs, std::string_view family) {
    for (const FontFamily& f : defs.families)
        if (f.name == family) return f.fonts;
    return {};
}

std::string glyph_source(const FontDefinitions& defs, std::string_view family, char32_t cp) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return {};
    std::string found;
    for (const std::string& name : family_fonts(defs, family)) {
        const NamedFont* font = find_font(defs, name);
        if (font == nullptr) continue;
        bool has = false;
        if (font->data.empty()) {
            has = (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF);
        } else {
            FT_Face face = nullptr;
            const auto* bytes = reinterpret_cast<const FT_Byte*>(font->data.data());
            if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(font->data.size()), 0,
                                   &face) == 0) {
                has = FT_Get_Char_Index(face, cp) != 0;
                FT_Done_Face(face);
            }
        }
        if (has) {
            found = name;
            break;
        }
    }
    FT_Done_FreeType(library);
    return found;
}

std::vector<char32_t> json_string_code_points(std::initializer_list<std::string_view> documents) {
    // A bit per code point: the documents' half a megabyte of text marks a
    // few hundred distinct characters.
    std::vector<std::uint64_t> seen(0x110000 / 64, 0);
    for (std::string_view text : documents) {
        (void)json::each_string(text, [&seen](std::string_view s) {
            for (std::size_t i = 0; i < s.size();) {
                const char32_t c = utf8::decode(s, i);
                if (c < 0x110000) seen[c / 64] |= std::uint64_t{1} << (c % 64);
            }
        });
    }
    std::vector<char32_t> out;
    for (std::size_t w = 0; w < seen.size(); ++w)
        for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
            out.push_back(static_cast<char32_t>(w * 64 + std::size_t(std::countr_zero(bits))));
    return out;
}

std::vector<char32_t> document_code_points() {
    std::vector<char32_t> out = json_string_code_points({resources::embedded("catalog.json"),
                                                         resources::embedded("model.json"),
                                                         model_resources::embedded("pack.json")});
    std::erase_if(out, [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
    return out;
}

std::u32string_view screen_code_points() { return kScreenCodePoints; }

const std::vector<char32_t>& baked_code_points() {
    static const std::vector<char32_t> cps = [] {
        std::vector<char32_t> v;
        for (char32_t c = 0x20; c <= 0x7E; ++c) v.push_back(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c) v.push_back(c);
        for (char32_t c = 0x391; c <= 0x3C9; ++c)
            if (c != 0x3A2) v.push_back(c);                       // U+03A2 is unassigned
        for (char32_t c : {0x3D1, 0x3D5, 0x3F5}) v.push_back(c);  // ϑ ϕ ϵ
        std::vector<char32_t> docs = document_code_points();
        v.insert(v.end(), docs.begin(), docs.end());
        v.insert(v.end(), kScreenCodePoints.begin(), kScreenCodePoints.end());
        v.push_back(0xFFFD);
        // ImGui holds 16-bit characters; surrogates are not characters.
        v.erase(
            std::remove_if(v.begin(), v.end(),
                           [](char32_t c) { return c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF); }),
            v.end());
        sort_unique(v);
        return v;
    }();
    return cps;
}

FontsFrom install_fonts(ImGuiContext* context, const std::filesystem::path& cache) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas& atlas = *io.Fonts;
    FontsFrom from = FontsFrom::Installed;
    if (!holds_program_fonts(atlas)) {
        const FontDefinitions defs = program_definitions(default_definitions());
        atlas.Clear();
        // The texture as high as the glyphs need, not the next power of two.
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
        atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
        for (Family f : kFamilies)
            for (float size : bake_sizes(f)) add_family(atlas, defs, f, size);
        from = FontsFrom::Built;
        const std::uint64_t key = cache.empty() ? 0 : atlas_key(atlas);
        if (!cache.empty()) {
            // The cache is the program's own file: a link, a special file or
            // a size no atlas has is refused without reading, and the fonts
            // are built.
            if (auto bytes =
                    files::read_regular(cache, atlas_cache::kMaxBytes, files::Links::Refuse);
                bytes.ok() && atlas_cache::restore(atlas, bytes.value(), key))
                from = FontsFrom::Cache;
        }
        if (from == FontsFrom::Built) {
            if (!atlas.Build()) panic::raise("the embedded fonts build");
            compact_lookup_tables(atlas);
            // A cache that cannot be written only means building again next
            // time.
            if (!cache.empty()) {
                if (std::string bytes = atlas_cache::image(atlas, key); !bytes.empty())
                    (void)files::write_whole(cache, bytes);
            }
        }
        // After the cache is written or read: the cache holds the glyphs as
        // built.
        widen_thin_glyphs(atlas);
    }
    io.FontDefault = family_font(Family::Proportional, 15.0f);
    ImGui::SetCurrentContext(previous);
    return from;
}

std::span<const float> bake_sizes(Family family) {
    return kBakes[static_cast<std::size_t>(family)];
}

ImFont* family_font(Family family, float size) {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (atlas.Fonts.Size != static_cast<int>(font_count())) return nullptr;
    const std::span<const float> sizes = bake_sizes(family);
    std::size_t bake = sizes.size() - 1;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (sizes[k] >= size) {
            bake = k;
            break;
        }
    }
    return atlas.Fonts[static_cast<int>(first_font(family) + bake)];
}

}  // namespace app
