// Named and numbered regions of the window, and the pictures cut to them.
#include "automation/screen_regions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/text.h"
#include "base/utf8.h"

namespace automation {
namespace {

// A decimal number as a whole piece: optional sign, digits with an optional
// point (at least one digit), an optional exponent.
std::optional<float> read_float(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && text::is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && text::is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && text::is_digit(s[i])) ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    std::string text(s);
    if (text.front() == '+') text.erase(0, 1);
    return std::strtof(text.c_str(), nullptr);
}

// Rounds half away from zero (std::round does).
float round_half_away(float v) { return std::round(v); }

// A float to an unsigned 32-bit integer: the fraction dropped, values above
// the range the largest value (the caller has raised it to 0 or 1 already).
std::uint32_t to_u32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::optional<float> next_region_number(NumberSplitter& sp) {
    while (!sp.done) {
        std::size_t comma = sp.text.find(',', sp.at);
        std::string_view piece;
        if (comma == std::string_view::npos) {
            piece = sp.text.substr(sp.at);
            sp.done = true;
        } else {
            piece = sp.text.substr(sp.at, comma - sp.at);
            sp.at = comma + 1;
        }
        if (auto v = read_float(text::trim(piece))) return v;
    }
    return std::nullopt;
}

vn::Result<PixelRect, std::string> find_region_in(std::string_view name,
                                                  const std::map<std::string, app::Rect>& regions,
                                                  std::uint32_t width, std::uint32_t height,
                                                  float s) {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (auto it = regions.find(std::string(name)); it != regions.end()) {
        const app::Rect& r = it->second;
        x = round_half_away(r.x0 * s);
        y = round_half_away(r.y0 * s);
        w = round_half_away((r.x1 - r.x0) * s);
        h = round_half_away((r.y1 - r.y0) * s);
    } else {
        std::vector<float> numbers;
        NumberSplitter sp{name};
        while (auto v = next_region_number(sp)) numbers.push_back(*v);
        if (numbers.size() != 4) {
            std::string names;
            for (const auto& [key, rect] : regions) names += (names.empty() ? "" : ", ") + key;
            return vn::Err{"no region \"" + std::string(name) +
                           "\" on screen: give x,y,w,h in pixels or one of " + names};
        }
        x = numbers[0], y = numbers[1], w = numbers[2], h = numbers[3];
        // A size of nothing (or less) names no pixel: it is refused, never
        // taken as the one pixel at the corner.
        if (!(w > 0.0f) || !(h > 0.0f))
            return vn::Err{"the region \"" + std::string(name) +
                           "\" has no width or height: give x,y,w,h with w and h above 0"};
    }
    // A rectangle wholly left of or above the picture is outside it, though
    // raising its corner to 0 would give pixels of the picture's own corner.
    // (NaN fails every comparison: such a rectangle goes on below.)
    if (x + std::max(1.0f, w) <= 0.0f || y + std::max(1.0f, h) <= 0.0f)
        return vn::Err{"the region \"" + std::string(name) + "\" is outside the window"};
    // NaN fails every comparison: std::max keeps the bound then.
    std::uint32_t x0 = to_u32(std::max(0.0f, x));
    std::uint32_t y0 = to_u32(std::max(0.0f, y));
    std::uint32_t cw = to_u32(std::max(1.0f, w));
    std::uint32_t ch = to_u32(std::max(1.0f, h));
    std::uint32_t out_w = std::min(x0 >= width ? 0u : width - x0, cw);
    std::uint32_t out_h = std::min(y0 >= height ? 0u : height - y0, ch);
    if (out_w == 0 || out_h == 0)
        return vn::Err{"the region \"" + std::string(name) + "\" is outside the window"};
    return PixelRect{x0, y0, out_w, out_h};
}

vn::Result<PixelRect, std::string> find_region(std::string_view name, const app::AppState& state,
                                               std::uint32_t width, std::uint32_t height,
                                               float pixels_per_point) {
    return find_region_in(name, state.last_screen_record.regions, width, height, pixels_per_point);
}

vn::Result<window::Rgba, std::string> screenshot_picture(const window::Rgba& image) {
    std::uint64_t need = 0;
    bool overflow = __builtin_mul_overflow(std::uint64_t{image.width}, std::uint64_t{4}, &need) ||
                    __builtin_mul_overflow(need, std::uint64_t{image.height}, &need);
    if (overflow || image.pixels.size() < need)
        return vn::Err{std::string("the picture has no pixels")};
    window::Rgba out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.assign(image.pixels.begin(),
                      image.pixels.begin() + static_cast<std::ptrdiff_t>(need));
    return out;
}

window::Rgba crop(const window::Rgba& picture, const PixelRect& r) {
    window::Rgba out;
    out.width = r.width;
    out.height = r.height;
    out.pixels.resize(std::size_t{r.width} * r.height * 4);
    const std::size_t src_row = std::size_t{picture.width} * 4;
    const std::size_t row = std::size_t{r.width} * 4;
    for (std::uint32_t y = 0; y < r.height; ++y)
        std::memcpy(out.pixels.data() + y * row,
                    picture.pixels.data() + (std::size_t{r.y} + y) * src_row + std::size_t{r.x} * 4,
                    row);
    return out;
}

record::Picture recorder_picture(const window::Rgba& picture) {
    record::Picture out;
    out.width = picture.width;
    out.height = picture.height;
    out.rgba = picture.pixels;
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

void keep_frame_pixels(record::Recorder& recorder, const window::Rgba& picture) {
    // The recorder's own installer forces alpha, counts the picture and ends
    // a highlight from the second picture on.
    record::set_window_picture(recorder, recorder_picture(picture));
}

}  // namespace automation
