// The program's fonts: the nine embedded fonts under short names, the font
// families as ordered fallback lists, and their installation into a Dear ImGui
// context.
//
// ImGui bakes glyphs into a texture at fixed sizes, while the screens and the
// math layout ask for any size. Each family is therefore baked at a ladder of
// sizes (`app::bake_sizes`) and drawn scaled from the smallest bake at least
// as large as the size asked (`app::family_font`). A family is baked only at
// the sizes its text is drawn from: the screens' text at 15 and 21 points
// (headings at 30), the formulas also at 10 and, for their large operators and
// delimiters, at 44. A larger bake takes a size that has none of its own.
// Only the glyphs the program can show are baked: printable Latin-1, the Greek
// letters, every character of the built-in documents and the screens' own
// symbols (`app::baked_code_points`).
//
// A family is one ImGui font per bake size, merged from its fallback list in
// order: a glyph comes from the first font that has it, as ImGui never lets a
// merged font overwrite a glyph an earlier one gave. Each font of the list is
// handed only the glyphs it supplies there (those no earlier font has), and a
// font that supplies none is left out, so the builder loads no font for
// nothing; the atlas refers to the embedded font bytes instead of copying
// them for every family and size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImGuiContext;

namespace app {

// The families the screens and the math layout ask for.
enum class Family : std::uint8_t { Proportional, Monospace, Bold, Math, MathIt, MathBf };
inline constexpr std::size_t kFamilyCount = 6;

// The family's name in the definitions: "proportional", "monospace", "bold",
// "math", "math-it", "math-bf".
std::string_view family_name(Family family);

// The name under which the definitions hold ImGui's own default font.
inline constexpr std::string_view kToolkitFont = "toolkit";

// One named font: TrueType bytes, or empty bytes for ImGui's own default font.
struct NamedFont {
    std::string name;
    std::string_view data;
    bool operator==(const NamedFont& o) const = default;
};

// A family: font names in fallback order.
struct FontFamily {
    std::string name;
    std::vector<std::string> fonts;
    bool operator==(const FontFamily& o) const = default;
};

struct FontDefinitions {
    std::vector<NamedFont> fonts;
    std::vector<FontFamily> families;
    bool operator==(const FontDefinitions& o) const = default;
};

// The toolkit's own definitions: its default font "toolkit" alone in the
// "proportional" and "monospace" families.
FontDefinitions default_definitions();

// The definitions with the nine embedded fonts added ("ui", "ui-bold",
// "ui-mono", "sans", "bold", "mono", "serif", "serif-it", "serif-bf") and the
// families edited and added: proportional "ui", "sans", defaults; monospace
// "ui-mono", "mono", defaults, "sans"; "bold" "ui-bold", "bold", "sans" and
// the proportional list; "math", "math-it", "math-bf" their serif face, then
// "serif" (unless that is the face), then the proportional list. A font or
// family already present is replaced, so applying it twice changes nothing.
FontDefinitions program_definitions(FontDefinitions defs);

// The fonts of a family in fallback order; empty for an unknown family.
std::vector<std::string> family_fonts(const FontDefinitions& defs, std::string_view family);

// The name of the first font of the family that has a glyph for the code
// point (read with FreeType; ImGui's default font counts as covering printable
// Latin-1); empty when none has it.
std::string glyph_source(const FontDefinitions& defs, std::string_view family, char32_t cp);

// Every code point of the strings (keys and texts) of these JSON documents,
// ascending, each once; escapes are read as the characters they stand for.
// The documents are taken to be well formed (`json::each_string`).
std::vector<char32_t> json_string_code_points(std::initializer_list<std::string_view> documents);

// Every code point used in the texts and keys of the built-in documents (the
// catalog, the model description and the distribution pack), ascending,
// control characters left out.
std::vector<char32_t> document_code_points();

// The characters the screens and the math layout draw of their own: icons
// (☰ ☀ ☾ ✕ ▾ ‹ ›), the bullet, primes, minus, delimiters and big operators.
std::u32string_view screen_code_points();

// The code points baked into every family, ascending: printable ASCII and
// Latin-1, the Greek letters, the documents' and the screens' code points
// (those ImGui can hold, up to U+FFFF) and U+FFFD.
const std::vector<char32_t>& baked_code_points();

// The sizes (points, one point one pixel) a family is baked at, ascending:
// proportional 15 and 21; monospace 15; bold 15, 21 and 30; math 10, 15, 21
// and 44; math-it 10, 15 and 21; math-bf 15 and 21.
std::span<const float> bake_sizes(Family family);

// Where install_fonts took the fonts from: they were installed already, they
// were built, or they were read back from the cache.
enum class FontsFrom : std::uint8_t { Installed, Built, Cache };

// Installs the program's fonts into the context's font atlas and builds it:
// the default definitions edited by program_definitions, every family baked at
// every size, the default font the proportional family at 15. Does nothing
// when the atlas already holds exactly these fonts. An atlas that was turned
// into a renderer texture before must be uploaded again afterwards. The
// embedded fonts failing to build is a broken build: it panics with "the
// embedded fonts build".
//
// With a cache file, the built atlas is read back from it when it was written
// for the same build inputs and program version (`atlas_cache`), and written
// there after a build otherwise; a cache that cannot be read or written only
// means building.
FontsFrom install_fonts(ImGuiContext* context, const std::filesystem::path& cache = {});

// The font to draw the family at this size with, from the current context:
// the family's smallest bake at least that large, else its largest; null when
// the context's fonts were not installed by install_fonts. Draw with
// ImDrawList::AddText(font, size, ...), which scales from the bake.
ImFont* family_font(Family family, float size);

}  // namespace app
