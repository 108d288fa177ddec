// A built Dear ImGui font atlas kept as bytes, so that a later start takes it
// back instead of rasterising every glyph again.
//
// Building the program's atlas (fifteen fonts merged from fallback chains,
// rasterised with FreeType) is the largest share of the window's start-up that
// is the program's own. What the build produces is plain data: the texture's
// pixels, its texture coordinates, and each font's glyphs, metrics and lookup
// tables. `atlas_cache::image` writes that data; `atlas_cache::restore` puts it
// back into an atlas that was given the same fonts (the same AddFont calls)
// but not built.
//
// An image is tied to what the build was asked: `atlas_cache::key` hashes
// every input of the build (each font's bytes and configuration, the glyph
// ranges, the atlas's flags, the toolkit's and FreeType's versions and a salt
// such as the program's version). An image made for another key, or damaged,
// is refused as a whole and the atlas is left as it was, to be built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ImFontAtlas;

namespace atlas_cache {

// The most bytes an image can hold: the largest texture (64 MiB of pixels)
// with room for every font's tables. A larger file is no image.
inline constexpr std::uint64_t kMaxBytes = 96ull << 20;

// The hash of everything the atlas's build depends on: the atlas's flags,
// padding and builder flags, each font configuration with its font bytes and
// glyph ranges, ImGui's version, FreeType's version (`freetype_version`, as
// major * 10000 + minor * 100 + patch) and the salt.
std::uint64_t key(const ImFontAtlas& atlas, std::uint32_t freetype_version, std::string_view salt);

// The built atlas as bytes under the key; empty when the atlas is not built
// or holds colour pixels.
std::string image(const ImFontAtlas& atlas, std::uint64_t key);

// Takes the image back into an atlas holding the same fonts, unbuilt: its
// texture, texture coordinates and every font's glyphs, metrics and lookup
// tables. False, with the atlas untouched, when the image was made under
// another key, is damaged (a count, index or number out of its range, even
// under a matching checksum), or does not fit the atlas's fonts.
bool restore(ImFontAtlas& atlas, std::string_view bytes, std::uint64_t key);

}  // namespace atlas_cache
