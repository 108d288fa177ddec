// Anti-aliased 2-D drawing onto opaque RGBA pictures (cairo): filled and
// stroked paths and pictures drawn with an opacity, each blended source-over,
// in the order given. Used for the overlays of recorded frames.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace paint {

// One piece of a path outline, in pixels.
enum class Verb : std::uint8_t { Move, Line, Curve, Close };
struct PathOp {
    Verb verb = Verb::Move;
    double x[3] = {0, 0, 0};  // Move, Line: point 0; Curve: two controls, then the end
    double y[3] = {0, 0, 0};
};
using Path = std::vector<PathOp>;

// Path building.
void move_to(Path& path, double x, double y);
void line_to(Path& path, double x, double y);
void curve_to(Path& path, double x1, double y1, double x2, double y2, double x3, double y3);
void close(Path& path);

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    double alpha = 1.0;  // 0 .. 1
};

enum class Cap : std::uint8_t { Butt, Round };
enum class Join : std::uint8_t { Miter, Round };

// A picture to draw: premultiplied RGBA bytes, rows from the top without gaps.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// One drawing operation.
enum class Kind : std::uint8_t { Fill, Stroke, Image };
struct Item {
    Kind kind = Kind::Fill;
    Path path;                // Fill, Stroke
    Color color;              // Fill, Stroke
    double width = 1.0;       // Stroke
    Cap cap = Cap::Butt;      // Stroke
    Join join = Join::Miter;  // Stroke
    double miter_limit = 4.0;
    const Picture* picture = nullptr;  // Image: drawn at (x, y), nearest pixel
    double x = 0.0, y = 0.0;
    double opacity = 1.0;  // Image
};

// Draws the items in order onto rgba (width x height, every alpha 255, rows
// without gaps); the picture stays opaque. Does nothing for an empty picture
// or a size that cairo cannot hold.
void draw(std::span<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
          std::span<const Item> items);

}  // namespace paint
