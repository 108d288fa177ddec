// The figure kit's plot: axes that map data to pixels (linear or log10),
// round ticks, the frame with its labels and title, the drawing operations
// (lines, dashed lines, areas, dots, arrows, texts, marked points), smooth
// curves through computed points, a line longer than the window has pixel
// columns thinned to what they show, and the finished SVG body with the
// drawing clipped to the plot area.
//
// The plot area of a 340-high figure spans x 96 .. 504 and y 278 (bottom) ..
// 44 (top). Nothing here fails: what cannot be drawn is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figkit_text.h"

namespace figkit {

inline constexpr double kPlotLeft = 96.0;
inline constexpr double kPlotRight = 504.0;
inline constexpr double kPlotTop = 44.0;
inline constexpr double kPlotBottom = 278.0;
// A legend along the top edge may reach left to here, clear of the y-axis
// label (which stands at x 2 .. 20).
inline constexpr double kLegendLeft = 24.0;

// One axis: the data range and the pixels of its two ends.
struct PlotAxis {
    double min = 0.0;
    double max = 1.0;
    double pixel_start = 0.0;  // the pixel of min
    double pixel_end = 0.0;    // the pixel of max
    bool log = false;          // base-10 logarithmic
};

// A point in data coordinates.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct PlotLegendItem {
    std::string label;
    unsigned series = 0;
    bool dashed = false;  // its line drawn dashed (a curve over another)
};

// A text waiting to be placed when the plot is finished: its wish (the pixel
// point and anchor the drawing asked for) and whether it labels a marked
// point (placed first, beside the point).
struct PendingText {
    std::string anchor;
    std::string cls;
    std::string text;
    double px = 0.0;
    double py = 0.0;
    bool mark = false;
};

// The box that labels of a plot stay in: the plot area, 2 pixels in.
Box label_bounds();

// A plot under construction. The back and main layers are clipped to the plot
// area when the plot is finished; the over layer is not. The drawing
// operations write the main layer (shapes) or the over layer (texts, marks);
// callers may fill the back layer with what must lie under everything else.
struct Plot {
    std::string back;
    std::string main;
    std::string over;
    std::string x_label;
    std::string y_label;
    std::string title;
    std::vector<PlotLegendItem> legend;
    PlotAxis x;
    PlotAxis y;
    std::vector<PendingText> texts;  // placed by plot_finish
    Occupied occupied;               // curves, dots and marks drawn so far, in pixels
};

// The series classes by index modulo 4: "vnp-c".."vnp-c4" and "vnp-d".."vnp-d4".
std::string_view line_class(unsigned series);
std::string_view dot_class(unsigned series);

// --- Making a plot ---------------------------------------------------------------

// The axes of a 340-high figure over a data range: x over pixels 96 -> 504,
// y over 278 -> 44, both linear.
PlotAxis x_axis(double min, double max);
PlotAxis y_axis(double min, double max);
// The range widened when lo >= hi or its width is not finite: by 1 when lo is
// 0, else by 10 % of |lo|, on both sides.
std::pair<double, double> widen_range(double lo, double hi);

// A plot with these axes and texts, its layers and legend empty.
Plot new_plot(const PlotAxis& x, const PlotAxis& y, std::string_view x_label,
              std::string_view y_label, std::string_view title);
// A plot over the ranges, each widened when needed and given margins of 6 %
// of its width on both sides.
Plot plot_for_ranges(std::string_view x_label, std::string_view y_label, std::string_view title,
                     double x_min, double x_max, double y_min, double y_max);
// A plot with one data unit equally long on both axes, centred on the finite
// values of xs and ys (-1 and 1 for both when either holds none).
Plot plot_for_data(const std::vector<double>& xs, const std::vector<double>& ys,
                   std::string_view x_label, std::string_view y_label, std::string_view title);

// The pixel of a value on an axis (not finite for 0 or less on a log axis).
double axis_pixel(const PlotAxis& axis, double v);
// The pixels of a data point.
std::pair<double, double> plot_to_pixel(const Plot& plot, double x, double y);
// The data values at the plot area's edges: x left, x right, y bottom, y top.
struct VisibleRange {
    double x_low, x_high, y_low, y_high;
};
VisibleRange plot_visible_range(const Plot& plot);

// Round tick values: on a linear axis steps of 1, 2, 5 or 10 times a power of
// ten (about five steps, at most 12 ticks); on a log axis powers of ten, every
// m-th decade so that there are about six, and where that gives fewer than
// three (less than about two decades) 1, 2 and 5 times the powers, else every
// whole multiple, else round values as on a linear axis.
std::vector<double> axis_ticks(const PlotAxis& axis);

// Appends grid lines and tick labels of the given axes, the frame, the axis
// labels (cut to 62 and 34 characters, then to the width they have: 508 and
// 310 pixels) and the title. A tick label that would pass the figure's edge
// moves inside it; one that would touch the label before it is left out
// (its grid line stays).
void axes(std::string& text, const PlotAxis* x, const PlotAxis* y, std::string_view x_label,
          std::string_view y_label, std::string_view title);
// Appends the title line (nothing for an empty title): at x 96, moved left
// when it would pass x 516, set smaller (down to 11 pixels) and then cut when
// it is wider than the figure.
void title_text(std::string& text, std::string_view title);
// The SVG body of the plot: axes, the clipped back and main layers, the over
// layer, the last four legend entries (labels cut to fit between x 24 and
// 504) and the pending texts, each placed inside the plot area where it
// crosses no curve and touches no mark or text placed before it (marks'
// labels first).
std::string plot_finish(const Plot& plot);

// --- Long lines ----------------------------------------------------------------------

// The window draws figures at twice their size: two pixel columns per unit.
inline constexpr double kColumnsPerUnit = 2.0;
// The most points a line is drawn with as it is given: one per pixel column
// of the plot area (408 units wide) in the window. A longer line is thinned.
inline constexpr std::size_t kWholeLinePoints = 816;

// A point of a polyline in pixels as its drawing sees it: `drawn` false for a
// point the pen skips; `joins` true when the line runs on to it from the point
// before without lifting the pen.
struct PathPixel {
    double x = 0.0;
    double y = 0.0;
    bool drawn = false;
    bool joins = false;
};

// The indices (ascending) of the points that draw a polyline as the eye sees
// it: every point of a line of at most kWholeLinePoints points; of a longer
// one, each point not drawn (the pen's lifts stay where they are) and, of
// every run of joined points inside one pixel column (x times
// kColumnsPerUnit, rounded down), its first, lowest, highest and last point.
// The line between runs, its ends, and each column's lowest and highest
// reach are those of the whole line.
std::vector<std::size_t> thinned_indices(const std::vector<PathPixel>& pixels);

// --- Drawing on a plot -------------------------------------------------------------

// The path data of a polyline: "M" or "L" with the pixels to one decimal;
// points whose pixels are not finite or beyond 100000 lift the pen.
std::string path_data(const Plot& plot, const std::vector<Point>& points);

// The points of a polyline that plot_line draws: all of them, or for a line
// longer than kWholeLinePoints those thinned_indices keeps.
std::vector<Point> drawn_points(const Plot& plot, const std::vector<Point>& points);

// A polyline through the points drawn_points keeps.
void plot_line(Plot& plot, const std::vector<Point>& points, unsigned series);
// Dashed "6 4" in the line class of index 0 to 3, thinned as plot_line.
void plot_dashed_line(Plot& plot, const std::vector<Point>& points, unsigned class_index);
// A closed outline through exactly four points in "vnp-c2"; nothing when a
// point cannot be drawn.
void plot_area(Plot& plot, const std::vector<Point>& points);
void plot_dots(Plot& plot, unsigned series, double x, double y, double radius);
// A shaft and a filled head (at most 8 pixels long) from (x1, y1) to (x2, y2);
// nothing for an arrow of 0.5 pixels or less.
void plot_arrow(Plot& plot, unsigned series, double x1, double y1, double x2, double y2);
// Dashed grey lines along y = 0 and along x = value across the visible range.
void plot_zero_line(Plot& plot);
void plot_vline(Plot& plot, double value);
// Appends raw SVG to the main layer.
void plot_append(Plot& plot, std::string_view text);
// A text at a data point in a text class ("vnp-mt", "vnp-vt", "vnp-lt",
// "vnp-bt") and anchor ("start", "middle", "end"), placed when the plot is
// finished: there when that is free and inside the plot area, else at the
// nearest free place above, below or beside it.
void plot_text(Plot& plot, std::string_view anchor, std::string_view cls, std::string_view text,
               double x, double y);
// A ring and a dot at the point (inside the plot area or one pixel around it)
// and the label (cut to 34 characters), placed when the plot is finished
// beside the point where it is free.
void plot_mark_point(Plot& plot, std::string_view label, double x, double y);
void plot_legend_entry(Plot& plot, std::string_view label, unsigned series, bool dashed = false);

// Whether every point of the polyline `a` lies within `within` pixels of the
// polyline `b` as drawn on the plot: a curve that the other one covers.
bool coincides(const Plot& plot, const std::vector<Point>& a, const std::vector<Point>& b,
               double within = 1.5);

// A marked point's label that had to stand further than this from the point
// (no nearer place was free) is tied to it by a thin leader line.
inline constexpr double kLeaderFrom = 24.0;
// The leader of a label placed at `label` for the point (px, py): a thin grey
// path from the point's ring to the label, or the empty text when the label
// is near.
std::string leader_path(const Box& label, double px, double py);

// --- Smooth curves --------------------------------------------------------------------
//
// A curve through computed points is drawn with one cubic segment between
// neighbouring points, through the same points: no more values are needed.

// A point of a curve with its velocity: the derivative of (x, y) by the
// curve's parameter t at that point, in data units per unit of t.
struct CurvePoint {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;
    double dy = 0.0;
};

// A pixel point.
using Pixel = std::pair<double, double>;

// How a smooth line passes points whose velocity is not known: `function`
// for the graph of a function of x (monotone cubic Hermite in pixels, so that
// it never overshoots its points: a run that rises or falls between two
// points does so along its segment), `path` for a path in the plane
// (centripetal Catmull-Rom, which neither loops nor cusps between points). A
// `function` piece whose pixel x does not rise strictly is drawn as a `path`.
enum class Smooth : std::uint8_t { function, path };

// The cubic Bezier control points of the segments of a piece of pixel points
// (n points give n - 1 segments, each as its two inner control points).
std::vector<std::pair<Pixel, Pixel>> smooth_controls(const std::vector<Pixel>& piece, Smooth kind);
// Path data of one piece: "M" at its first point, then one "C" segment per
// further point ("C{c1x},{c1y} {c2x},{c2y} {x},{y}", one decimal each); an
// "L" where a control point lies beyond 100000 pixels; empty for no point.
std::string smooth_piece_data(const std::vector<Pixel>& piece, Smooth kind);

// Path data of a curve through points with known velocities: between two
// drawable points the cubic Hermite segment through both with both
// velocities (control points P0 + V0 dt / 3 and P1 - V1 dt / 3, dt the step
// of t), a straight segment on a logarithmic axis or where a control point's
// pixel is not finite or beyond 100000; points that cannot be drawn lift the
// pen.
std::string curve_path_data(const Plot& plot, const std::vector<CurvePoint>& points);
// A curve through points with known velocities in the line class of the
// series; it takes its room among the plot's occupied pixels as drawn.
void plot_curve(Plot& plot, const std::vector<CurvePoint>& points, unsigned series);
// A smooth line through the points in the line class of the series, dashed
// "6 4" when asked (a line longer than kWholeLinePoints is drawn straight, as
// plot_line draws it).
void plot_smooth_line(Plot& plot, const std::vector<Point>& points, unsigned series, Smooth kind,
                      bool dashed = false);
// An arrow head at (x, y) pointing along the direction (dx, dy) in data
// units, on a short straight shaft that runs into it along that direction;
// nothing when the direction has no pixel length.
void plot_arrow_along(Plot& plot, unsigned series, double x, double y, double dx, double dy);

// The pixels a cubic segment passes, sampled evenly by its parameter
// (`steps` segments, both ends included), for the room a curve takes.
std::vector<Pixel> bezier_samples(const Pixel& p0, const Pixel& c1, const Pixel& c2,
                                  const Pixel& p1, int steps);

}  // namespace figkit
