// Figure rasterising for the screen: a figure's SVG text becomes straight
// (not premultiplied) RGBA pixels at a scale and in a theme. Before drawing,
// geometric attribute values with far-out numbers are tamed (straight-line
// paths clipped to a window around the figure, other numbers held within
// +-100000) and, in the dark theme, the style sheet's three greys are
// lightened. Drawing uses the figure font set only (platform/svg.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace figure_raster {

// Figure pixels. Their buffer goes back to the rasteriser's few kept buffers
// when they are dropped, so that the next figure does not draw into fresh
// memory.
struct FigurePixels {
    FigurePixels() = default;
    FigurePixels(const FigurePixels&) = default;
    FigurePixels& operator=(const FigurePixels&) = default;
    FigurePixels(FigurePixels&& o) noexcept;
    FigurePixels& operator=(FigurePixels&& o) noexcept;
    ~FigurePixels();

    std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, straight alpha, rows top down
    float svg_width = 0.0F;            // the document's size in its own units
    float svg_height = 0.0F;
    std::uint32_t width = 0;  // the pixel size, each 1 .. 4096
    std::uint32_t height = 0;
};

// The pixels of an SVG text at `scale` pixels per unit, in the dark theme or
// the light one; none for an empty text, a text that does not parse or a
// drawing failure. Pure apart from the shared font set; any thread may call it.
// The canvas it draws in and the pixels it returns come from a few buffers
// kept for the process, so that a figure costs no fresh memory.
std::optional<FigurePixels> rasterize_figure(std::string_view svg, bool dark, float scale);

// The pixel extent of `size` document units at `scale`: ceil(size x scale),
// held to 1 .. 4096 (not a number and negative sizes give 1).
std::uint32_t pixel_extent(float size, float scale);

// The width and height that the root element of an SVG text states in its
// width and height attributes (plain numbers, "px" allowed), else in its
// viewBox; none when neither gives two positive finite numbers. Read from the
// text alone, before (and without) parsing the document.
std::optional<std::pair<float, float>> stated_size(std::string_view svg);

// The SVG text after the attribute pass: the values of the geometric
// attributes ("d" by clip_path, "x", "y", "r", "cx", "cy", "x1", "y1", "x2",
// "y2", "rx", "ry", "width", "height", "points" by clamp_numbers), each only
// when its name follows a space.
std::string tame_attributes(std::string_view svg);
// The text with the light theme's greys #85828f, #7f7c8a and #8a8794 replaced
// by #b4b1bf, #b9b6c4 and #a19eac.
std::string dark_greys(std::string_view svg);

// A "d" value: a path of M and L commands with a coordinate beyond +-3000 is
// rebuilt with its segments clipped to x -4000 .. 4520, y -4000 .. 4340
// ("M0,0" when nothing is left); other plain paths stay as they are; any
// other path goes to clamp_numbers.
std::string clip_path(std::string_view value);
// The value with every number beyond +-100000 held at that limit (a number
// that overflows a double becomes "0"); unreadable numbers stay as written.
std::string clamp_numbers(std::string_view value);
// x with two decimals, trailing zeros and a bare point removed ("12.5",
// "4520", "0", "-0").
std::string number_text(double x);

// Straight RGBA of one premultiplied ARGB word (alpha in the top byte).
void unpremultiply(std::uint32_t argb, std::uint8_t out[4]);

}  // namespace figure_raster
