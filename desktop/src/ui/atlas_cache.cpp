// The font atlas as bytes and back. The image is read on this machine only,
// by the same build, so values are written in the machine's own byte order.
#include "ui/atlas_cache.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace atlas_cache {
namespace {

// Opens an image and is also hashed into the key, so changing this text turns away images written
// before the change, first at the prefix test in restore.
constexpr std::string_view kMagic = "velnor font atlas 1\n";

// The most pixels an image may announce (a 4096 × 16384 texture) and the most
// fonts, glyphs and lookup entries, so that a damaged count is refused before
// anything is allocated for it.
constexpr std::uint64_t kMaxPixels = 4096ull * 16384ull;
// Bounds the fonts an image may announce, tested before the vector of FontImage is made.
constexpr std::uint32_t kMaxFonts = 1024;
// Bounds the length of a single vector in an image, 1,048,576 elements, tested before the vector
// is resized. Custom rectangles fall under it as well as glyphs and lookup entries.
constexpr std::uint32_t kMaxEntries = 1u << 20;
// The largest pixel coordinate, glyph extent or advance an image may hold
// (the texture's largest side), and the largest font size and scale.
constexpr float kMaxCoordinate = 16384.0f;
constexpr float kMaxFontSize = 1024.0f;
constexpr float kMaxScale = 64.0f;

// v is a number (not NaN, not infinite) from lo to hi.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }
// Both components must lie in the one range, so a NaN in either fails the vector.
bool within(const ImVec2& v, float lo, float hi) {
    return within(v.x, lo, hi) && within(v.y, lo, hi);
}
bool within(const ImVec4& v, float lo, float hi) {
    return within(v.x, lo, hi) && within(v.y, lo, hi) && within(v.z, lo, hi) && within(v.w, lo, hi);
}

// A 64-bit hash of bytes: four multiply-rotate lanes over 32-byte blocks,
// then the tail and a final mix. Fast enough for the fonts' megabytes at
// every start; not meant to resist an adversary.
class Hasher {
  public:
    // Takes whole 32-byte blocks, then whole 8-byte words into lane 0, then the last 0 to 7 bytes
    // into lane 1. With 40 bytes, one block feeds the four lanes, the remaining word goes to lane
    // 0 and an empty tail still stirs lane 1. Each call mixes in its own tail, so adding data in
    // two pieces is not the same as adding it in one.
    void add(std::span<const std::byte> bytes) {
        const std::byte* p = bytes.data();
        std::size_t n = bytes.size();
        while (n >= 32) {
            for (std::size_t k = 0; k < 4; ++k) lane_[k] = round(lane_[k], load(p + 8 * k));
            p += 32;
            n -= 32;
        }
        while (n >= 8) {
            lane_[0] = round(lane_[0], load(p));
            p += 8;
            n -= 8;
        }
        // The tail is padded with zeros and its length goes in beside it; otherwise one byte and
        // the same byte followed by a zero would bring the same word here.
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        lane_[1] = round(lane_[1], tail ^ (std::uint64_t{n} << 56));
        length_ += bytes.size();
    }
    // Hashes the value's bytes as they lie in memory, so the width of the type counts: the same
    // number in 32 and in 64 bits is different input.
    template <class T>
    void add_value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(std::as_bytes(std::span<const T>(&v, 1)));
    }
    // The length goes in first so that neighbouring texts cannot trade characters: "ab" then "c"
    // differs from "a" then "bc".
    void add_text(std::string_view s) {
        add_value(s.size());
        add(std::as_bytes(std::span<const char>(s.data(), s.size())));
    }
    // Leaves the lanes as they are, so more can be added afterwards. The lanes are folded one
    // after another into the scaled total length, which makes their order count. The closing
    // shifts carry high bits down, which multiplication alone cannot do.
    std::uint64_t value() const {
        std::uint64_t h = length_ * kPrime;
        for (std::uint64_t l : lane_) h = round(h, l);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    }

  private:
    static constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    // Copies the word out because p may have any alignment.
    static std::uint64_t load(const std::byte* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. The rotation by 31 brings
    // high bits back to the low end before the last multiplication spreads them upwards again.
    static std::uint64_t round(std::uint64_t acc, std::uint64_t v) {
        acc ^= v * 0xC2B2AE3D27D4EB4Full;
        acc = (acc << 31) | (acc >> 33);
        return acc * kPrime;
    }
    // The lanes start from different values, so the same word fed to two of them leaves different
    // states.
    std::array<std::uint64_t, 4> lane_ = {1, 2, 3, 4};
    std::uint64_t length_ = 0;
};

// Hashes a buffer in a single add. The checksum has to be computed this way on both sides, since
// splitting the bytes over several adds changes the result.
std::uint64_t hash_bytes(std::string_view bytes) {
    Hasher h;
    h.add(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
    return h.value();
}

// Appends values to an image.
class Writer {
  public:
    // Writes the raw bytes with nothing to name their type, so the reading side has to ask for the
    // same types in the same order.
    template <class T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // Writes a 32-bit count and then the elements: three floats take 4 + 12 = 16 bytes, and an
    // empty vector just the 4 of its count.
    template <class T>
    void put_vector(const ImVector<T>& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        put(static_cast<std::uint32_t>(v.Size));
        if (v.Size > 0)
            out_.append(reinterpret_cast<const char*>(v.Data), sizeof(T) * std::size_t(v.Size));
    }
    void put_bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
    // Gives out the buffer itself, so that image can move it away instead of copying the pixels.
    std::string& text() { return out_; }

  private:
    std::string out_;
};

// Reads values back, refusing any read past the end.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    // The position stays at or below the size of the input, so the subtraction cannot wrap. A
    // refused read leaves both v and the position unchanged.
    template <class T>
    bool get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (in_.size() - at_ < sizeof v) return false;
        std::memcpy(&v, in_.data() + at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    // Divides the bytes left by the element size instead of multiplying the announced count, which
    // keeps the test free of overflow. With 10 bytes left, floats allow 10 / 4 = 2, so a count of
    // 3 is refused before the resize.
    template <class T>
    bool get_vector(std::vector<T>& v) {
        std::uint32_t n = 0;
        if (!get(n) || n > kMaxEntries || (in_.size() - at_) / sizeof(T) < n) return false;
        v.resize(n);
        if (n > 0) std::memcpy(v.data(), in_.data() + at_, sizeof(T) * n);
        at_ += sizeof(T) * n;
        return true;
    }
    // The view points into the caller's bytes; restore copies from it before it returns.
    std::optional<std::string_view> take(std::size_t n) {
        if (in_.size() - at_ < n) return std::nullopt;
        std::string_view s = in_.substr(at_, n);
        at_ += n;
        return s;
    }
    bool at_end() const { return at_ == in_.size(); }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
};

// What a build gives one font, kept apart until the whole image has been
// read and checked.
struct FontImage {
    float fallback_advance_x = 0, font_size = 0, scale = 0, ascent = 0, descent = 0;
    // A place in the atlas's ConfigData, standing in for the pointer the font holds. It is -1 when
    // the configuration was not found there, which restore refuses.
    std::int32_t config = -1;
    std::int16_t config_count = 0;
    ImWchar fallback_char = 0, ellipsis_char = 0, dot_char = 0;
    std::int32_t metrics_total_surface = 0;
    // A place in glyphs, or -1 for a font without a fallback glyph.
    std::int32_t fallback_glyph = -1;
    // Has the exact size of the font's own page map, so one get fills it and one memcpy hands it
    // on.
    std::array<ImU8, sizeof(ImFont::Used4kPagesMap)> pages{};
    std::vector<ImFontGlyph> glyphs;
    std::vector<float> index_advance_x;
    std::vector<ImWchar> index_lookup;
};

// The narrowing to int holds because get_vector lets no vector grow past kMaxEntries.
template <class T>
void assign(ImVector<T>& to, const std::vector<T>& from) {
    to.resize(static_cast<int>(from.size()));
    if (!from.empty()) std::memcpy(to.Data, from.data(), sizeof(T) * from.size());
}

// Compares addresses and not contents, since two configurations may agree in every field.
int index_of_config(const ImFontAtlas& atlas, const ImFontConfig* cfg) {
    for (int i = 0; i < atlas.ConfigData.Size; ++i)
        if (&atlas.ConfigData[i] == cfg) return i;
    return -1;
}

}  // namespace

// What lies behind a pointer is hashed, not the address, because addresses change from one run to
// the next. The order of the adds is part of the key: moving a line turns away existing images
// just as a new field would.
std::uint64_t key(const ImFontAtlas& atlas, std::uint32_t freetype_version, std::string_view salt) {
    Hasher h;
    h.add_text(kMagic);
    h.add_text(salt);
    h.add_value(std::int32_t{IMGUI_VERSION_NUM});
    h.add_value(freetype_version);
    // ImGui can be built with 16-bit or 32-bit characters, and the width decides how large each
    // lookup entry in an image is.
    h.add_value(static_cast<std::int32_t>(sizeof(ImWchar)));
    h.add_value(atlas.Flags);
    h.add_value(atlas.TexDesiredWidth);
    h.add_value(atlas.TexGlyphPadding);
    h.add_value(atlas.FontBuilderFlags);
    h.add_value(atlas.Fonts.Size);
    // Fonts share their bytes across sizes and families: each is hashed once.
    std::vector<std::pair<const void*, std::uint64_t>> data_hashes;
    for (const ImFontConfig& cfg : atlas.ConfigData) {
        // Stays 0 for a configuration that holds no font bytes.
        std::uint64_t data_hash = 0;
        auto known = std::find_if(data_hashes.begin(), data_hashes.end(),
                                  [&](const auto& e) { return e.first == cfg.FontData; });
        if (known != data_hashes.end()) {
            data_hash = known->second;
        } else if (cfg.FontData != nullptr && cfg.FontDataSize > 0) {
            data_hash = hash_bytes(std::string_view(static_cast<const char*>(cfg.FontData),
                                                    std::size_t(cfg.FontDataSize)));
            data_hashes.emplace_back(cfg.FontData, data_hash);
        }
        h.add_value(data_hash);
        h.add_value(cfg.FontDataSize);
        h.add_value(cfg.FontNo);
        h.add_value(cfg.SizePixels);
        h.add_value(cfg.OversampleH);
        h.add_value(cfg.OversampleV);
        h.add_value(cfg.PixelSnapH);
        h.add_value(cfg.GlyphExtraSpacing);
        h.add_value(cfg.GlyphOffset);
        h.add_value(cfg.GlyphMinAdvanceX);
        h.add_value(cfg.GlyphMaxAdvanceX);
        h.add_value(cfg.MergeMode);
        h.add_value(cfg.FontBuilderFlags);
        h.add_value(cfg.RasterizerMultiply);
        h.add_value(cfg.EllipsisChar);
        // The name sits in a fixed array; stopping at its terminator keeps leftover bytes behind
        // it out of the key.
        h.add_text(std::string_view(cfg.Name, strnlen(cfg.Name, sizeof cfg.Name)));
        // The target font enters as its position in Fonts. One that is not in the list gives
        // Fonts.Size, a position no font has.
        h.add_value(static_cast<std::int32_t>(
            std::find(atlas.Fonts.begin(), atlas.Fonts.end(), cfg.DstFont) - atlas.Fonts.begin()));
        // The ranges end at the first 0, so {0x20, 0xFF, 0} counts as 2. The count is hashed
        // before the values, which keeps one configuration's ranges from running into the fields
        // of the next.
        std::size_t ranges = 0;
        if (cfg.GlyphRanges != nullptr)
            while (cfg.GlyphRanges[ranges] != 0) ++ranges;
        h.add_value(ranges);
        if (ranges > 0) h.add(std::as_bytes(std::span<const ImWchar>(cfg.GlyphRanges, ranges)));
    }
    return h.value();
}

// The payload is built first because the header holds its checksum. The result is 20 bytes of
// magic, 8 of key and 8 of checksum, so the payload starts at byte 36. The order of the puts is
// the format: restore has to read the same fields in the same order.
std::string image(const ImFontAtlas& atlas, std::uint64_t key) {
    if (!atlas.IsBuilt() || atlas.TexPixelsAlpha8 == nullptr || atlas.TexPixelsUseColors ||
        atlas.TexWidth <= 0 || atlas.TexHeight <= 0)
        return {};
    Writer w;
    w.put(atlas.TexWidth);
    w.put(atlas.TexHeight);
    w.put(atlas.TexUvScale);
    w.put(atlas.TexUvWhitePixel);
    w.put(atlas.TexUvLines);
    w.put(atlas.PackIdMouseCursors);
    w.put(atlas.PackIdLines);
    w.put_vector(atlas.CustomRects);
    w.put(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        w.put(font->FallbackAdvanceX);
        w.put(font->FontSize);
        w.put(font->Scale);
        w.put(font->Ascent);
        w.put(font->Descent);
        // The pointer is written as an index, since its address means nothing to a later run.
        w.put(static_cast<std::int32_t>(index_of_config(atlas, font->ConfigData)));
        w.put(font->ConfigDataCount);
        w.put(font->FallbackChar);
        w.put(font->EllipsisChar);
        w.put(font->DotChar);
        w.put(font->MetricsTotalSurface);
        // The distance from the first glyph is the fallback glyph's index, which survives the move
        // to another buffer.
        w.put(static_cast<std::int32_t>(
            font->FallbackGlyph ? font->FallbackGlyph - font->Glyphs.Data : -1));
        w.put(font->Used4kPagesMap);
        w.put_vector(font->Glyphs);
        w.put_vector(font->IndexAdvanceX);
        w.put_vector(font->IndexLookup);
    }
    // No count goes before the pixels, one byte each: the width and height at the front give their
    // number.
    w.put_bytes(atlas.TexPixelsAlpha8, std::size_t(atlas.TexWidth) * std::size_t(atlas.TexHeight));
    std::string payload = std::move(w.text());
    std::string out(kMagic);
    // Covers the payload alone; the magic and the key are compared directly.
    const std::uint64_t check = hash_bytes(payload);
    out.append(reinterpret_cast<const char*>(&key), sizeof key);
    out.append(reinterpret_cast<const char*>(&check), sizeof check);
    out += payload;
    return out;
}

// Works in two halves. The first reads into locals and returns false on a mismatch; the second
// writes to the atlas and has no failing return. A new check belongs in the first half, because
// returning false after ClearTexData would leave the atlas half changed.
bool restore(ImFontAtlas& atlas, std::string_view bytes, std::uint64_t key) {
    if (bytes.size() > kMaxBytes || !bytes.starts_with(kMagic)) return false;
    bytes.remove_prefix(kMagic.size());
    std::uint64_t stored_key = 0, check = 0;
    if (bytes.size() < sizeof stored_key + sizeof check) return false;
    std::memcpy(&stored_key, bytes.data(), sizeof stored_key);
    std::memcpy(&check, bytes.data() + sizeof stored_key, sizeof check);
    bytes.remove_prefix(sizeof stored_key + sizeof check);
    // The key is compared first, so an image made for other fonts is turned away without hashing
    // its megabytes.
    if (stored_key != key || hash_bytes(bytes) != check) return false;

    Reader r(bytes);
    int width = 0, height = 0;
    ImVec2 uv_scale, uv_white;
    decltype(ImFontAtlas::TexUvLines) uv_lines;
    int pack_cursors = 0, pack_lines = 0;
    std::vector<ImFontAtlasCustomRect> rects;
    std::uint32_t font_count = 0;
    if (!r.get(width) || !r.get(height) || !r.get(uv_scale) || !r.get(uv_white) ||
        !r.get(uv_lines) || !r.get(pack_cursors) || !r.get(pack_lines) || !r.get_vector(rects) ||
        !r.get(font_count))
        return false;
    // The signs are tested before the casts, which would turn a negative side into a huge one, and
    // the product is taken in 64 bits. Equal font counts let the loops below pair fonts[i] with
    // atlas.Fonts[i].
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxPixels ||
        font_count > kMaxFonts || font_count != std::uint32_t(atlas.Fonts.Size))
        return false;
    // Numbers are checked as counts are: the toolkit asserts on a scale of 0
    // and draws nothing sensible with NaN coordinates.
    if (uv_scale.x != 1.0f / float(width) || uv_scale.y != 1.0f / float(height) ||
        !within(uv_white, 0.0f, 1.0f))
        return false;
    for (const ImVec4& line : uv_lines)
        if (!within(line, 0.0f, 1.0f)) return false;
    // Custom rectangles belong to no font here; one that names a font would
    // carry a pointer the image cannot hold.
    for (const ImFontAtlasCustomRect& rect : rects) {
        if (rect.Font != nullptr || !within(rect.GlyphAdvanceX, -kMaxCoordinate, kMaxCoordinate) ||
            !within(rect.GlyphOffset, -kMaxCoordinate, kMaxCoordinate))
            return false;
        // A rectangle that was not packed has no place in the texture, so its position is not
        // tested.
        if (rect.IsPacked() && (rect.X + rect.Width > width || rect.Y + rect.Height > height))
            return false;
    }
    // An atlas without rectangles accepts however many the image holds; one that has some must
    // have the same number.
    if (rects.size() != std::size_t(atlas.CustomRects.Size) && !atlas.CustomRects.empty())
        return false;
    std::vector<FontImage> fonts(font_count);
    for (FontImage& f : fonts) {
        if (!r.get(f.fallback_advance_x) || !r.get(f.font_size) || !r.get(f.scale) ||
            !r.get(f.ascent) || !r.get(f.descent) || !r.get(f.config) || !r.get(f.config_count) ||
            !r.get(f.fallback_char) || !r.get(f.ellipsis_char) || !r.get(f.dot_char) ||
            !r.get(f.metrics_total_surface) || !r.get(f.fallback_glyph) || !r.get(f.pages) ||
            !r.get_vector(f.glyphs) || !r.get_vector(f.index_advance_x) ||
            !r.get_vector(f.index_lookup))
            return false;
        // The font's configurations are a run inside ConfigData. With 15 configurations, a run of
        // 2 from place 13 ends at 15 and passes, while a run of 3 is refused. A font without
        // glyphs can pass only with a fallback of -1.
        if (f.config < 0 || f.config >= atlas.ConfigData.Size || f.config_count < 1 ||
            f.config + f.config_count > atlas.ConfigData.Size || f.fallback_glyph < -1 ||
            f.fallback_glyph >= std::int32_t(f.glyphs.size()))
            return false;
        // Every lookup entry is a glyph's place or "none".
        for (ImWchar at : f.index_lookup)
            if (at != static_cast<ImWchar>(-1) && at >= f.glyphs.size()) return false;
        const float extent = kMaxCoordinate;
        // The lower limits are above zero, so a zero or negative size, scale or fallback advance
        // is refused, while ascent and descent may have either sign.
        if (!within(f.font_size, 1.0f / 64.0f, kMaxFontSize) ||
            !within(f.scale, 1.0f / kMaxScale, kMaxScale) ||
            !within(f.fallback_advance_x, 1.0f / 64.0f, extent) ||
            !within(f.ascent, -extent, extent) || !within(f.descent, -extent, extent) ||
            f.metrics_total_surface < 0)
            return false;
        // Advances and corners may be negative, as a glyph can reach left of its origin or above
        // it; texture coordinates stay within the texture, 0 to 1.
        for (const ImFontGlyph& g : f.glyphs)
            if (!within(g.AdvanceX, -extent, extent) || !within(g.X0, -extent, extent) ||
                !within(g.Y0, -extent, extent) || !within(g.X1, -extent, extent) ||
                !within(g.Y1, -extent, extent) || !within(g.U0, 0.0f, 1.0f) ||
                !within(g.V0, 0.0f, 1.0f) || !within(g.U1, 0.0f, 1.0f) || !within(g.V1, 0.0f, 1.0f))
                return false;
        for (float advance : f.index_advance_x)
            if (!within(advance, -extent, extent)) return false;
    }
    const std::optional<std::string_view> pixels = r.take(std::size_t(width) * std::size_t(height));
    // Bytes left over mean the fields were not read as they were written, so they are refused like
    // missing ones.
    if (!pixels || !r.at_end()) return false;
    // Each font must be the one its configuration makes.
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (atlas.ConfigData[fonts[i].config].DstFont != atlas.Fonts[static_cast<int>(i)])
            return false;

    // Checked whole: now the atlas takes it.
    atlas.ClearTexData();
    // Taken from ImGui's allocator because the atlas frees the pixels itself.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels->size()));
    std::memcpy(atlas.TexPixelsAlpha8, pixels->data(), pixels->size());
    atlas.TexPixelsUseColors = false;
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.TexUvScale = uv_scale;
    atlas.TexUvWhitePixel = uv_white;
    std::memcpy(atlas.TexUvLines, uv_lines, sizeof uv_lines);
    atlas.PackIdMouseCursors = pack_cursors;
    atlas.PackIdLines = pack_lines;
    assign(atlas.CustomRects, rects);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const FontImage& f = fonts[i];
        ImFont* font = atlas.Fonts[static_cast<int>(i)];
        // Has to come before the assignments below, since it empties the tables and resets the
        // metrics they fill.
        font->ClearOutputData();
        assign(font->Glyphs, f.glyphs);
        assign(font->IndexAdvanceX, f.index_advance_x);
        assign(font->IndexLookup, f.index_lookup);
        font->FallbackAdvanceX = f.fallback_advance_x;
        font->FontSize = f.font_size;
        font->Scale = f.scale;
        font->Ascent = f.ascent;
        font->Descent = f.descent;
        font->ContainerAtlas = &atlas;
        font->ConfigData = &atlas.ConfigData[f.config];
        font->ConfigDataCount = f.config_count;
        font->FallbackChar = f.fallback_char;
        font->EllipsisChar = f.ellipsis_char;
        font->DotChar = f.dot_char;
        font->MetricsTotalSurface = f.metrics_total_surface;
        // Points into the font's own glyph vector, so it can be set only after that vector has its
        // final contents.
        font->FallbackGlyph = f.fallback_glyph < 0 ? nullptr : &font->Glyphs[f.fallback_glyph];
        std::memcpy(font->Used4kPagesMap, f.pages.data(), f.pages.size());
        // ClearOutputData marked the tables as out of date; they have been filled from the image,
        // so there is nothing to rebuild.
        font->DirtyLookupTables = false;
    }
    // Set last, once the texture and the fonts agree with each other.
    atlas.TexReady = true;
    return true;
}

}  // namespace atlas_cache
