// The figure kit's text measure and label placement. Figures are drawn with
// three of the program's built-in fonts (DejaVu Sans, DejaVu Sans Bold and
// DejaVu Sans Mono); the kit carries their advance widths, so a label is
// measured as the rasteriser will set it, and a label is placed where its box
// stays inside its bounds and off the curves, marks and other labels already
// drawn.
//
// Boxes are in the figure's pixels (x to the right, y down). A text's box runs
// from its baseline up by the fonts' ascent (0.928 em) and down by their
// descent (0.236 em).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace figkit {

enum class Face : std::uint8_t { sans, sans_bold, mono };

struct TextStyle {
    Face face = Face::sans;
    double size = 12.0;
};

// The style of a text element of the style sheet's class: "vnp-t" monospace
// 14, "vnp-l" bold 15, "vnp-mt" monospace 15, "vnp-lt" 13, "vnp-bt" bold 13,
// "vnp-vt" monospace 13, "vnp-ht" monospace 12; anything else the document's
// sans-serif 12. `font_size` above 0 (a font-size attribute) replaces the
// class's size. Several classes separated by spaces: the first known one.
TextStyle text_style(std::string_view cls, double font_size = 0.0);

// The advance width of a text in pixels: each character's width in its face
// (a character the monospace face lacks is set in DejaVu Sans, as the
// rasteriser falls back to it; characters outside the table count 0.6 em).
double text_width(std::string_view text, const TextStyle& style);

// The text cut with "..." (`truncate`) to the most characters whose width is
// at most `max_width`; the text itself when it fits.
std::string fit_text(std::string_view text, const TextStyle& style, double max_width);

// The fonts' ascent and descent as fractions of the size.
inline constexpr double kAscent = 0.928;
inline constexpr double kDescent = 0.236;

struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// The box of a text set at (x, baseline) with the SVG anchor "start",
// "middle" or "end".
Box text_box(std::string_view text, const TextStyle& style, double x, double baseline,
             std::string_view anchor);
// A box grown by `pad` on every side.
Box padded(const Box& b, double pad);
// Whether two boxes share more than an edge.
bool overlaps(const Box& a, const Box& b);
// Whether `inner` lies inside `outer` (edges included).
bool inside(const Box& inner, const Box& outer);
// Whether the segment (ax, ay)..(bx, by) passes through the box.
bool segment_crosses(const Box& box, double ax, double ay, double bx, double by);

// What a drawing already occupies: boxes of texts and marks, and the curves
// as polylines in pixels.
struct Occupied {
    std::vector<Box> boxes;
    std::vector<std::vector<std::pair<double, double>>> lines;

    void add_box(const Box& box) { boxes.push_back(box); }
    void add_line(std::vector<std::pair<double, double>> points);
    // How badly a box collides: overlapping area with the boxes plus a
    // fixed charge for every curve segment that crosses it or passes within
    // 3 pixels of it; 0 when it is free.
    double cost(const Box& box) const;
};

// A text to place: its style and anchor, and the baseline positions to try
// in order of preference.
struct LabelCandidates {
    std::string_view text;
    TextStyle style;
    std::vector<std::pair<double, double>> positions;  // (x, baseline)
    std::string_view anchor = "start";
};

// The place of a label: the first candidate whose box lies inside `bounds`
// and collides with nothing; else the candidate that collides least, moved
// inside the bounds. Returns the chosen (x, baseline) and its box.
struct Placed {
    double x = 0.0;
    double baseline = 0.0;
    Box box;
};
Placed place_label(const Occupied& occupied, const LabelCandidates& label, const Box& bounds);

// A legend row laid out from `right` leftwards: each entry is `lead` pixels
// of swatch and gap, its label, and `gap` pixels before the next; the first
// entry ends up leftmost. Labels are cut, the longest first and to no fewer
// than 6 characters, until the row fits in `width`. Gives the cut labels and
// the x of each entry's swatch, in entry order.
struct LegendRow {
    std::vector<std::string> labels;
    std::vector<double> x;
};
LegendRow legend_row(const std::vector<std::string>& labels, const TextStyle& style, double lead,
                     double gap, double right, double width);

// The baseline positions around a point (px, py) for a label of width w in
// a style, `gap` pixels away from the point: right, left, above, below and
// the four corners, then the same 2.5, 4.5, 7, 10 and 14 times as far out;
// all with the anchor "start".
std::vector<std::pair<double, double>> positions_around(double px, double py, double w,
                                                        const TextStyle& style, double gap);

// The leader from a marked point (px, py) to its label when the label stands
// more than `far` pixels from it: from the point's ring (`ring` pixels out)
// to 2 pixels short of the nearest point of the label's box; none when the
// label is near.
std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>> leader_line(
    const Box& label, double px, double py, double ring, double far);

}  // namespace figkit
