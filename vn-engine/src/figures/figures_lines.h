// Line drawings shared by the answer figures and the model's figures: the
// line plot with bands, legend and a marked point, the path data of one
// series, the legend along the top edge, and the complex plane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figkit_plot.h"

namespace figures {

// A point of a series; a point that is not present is skipped everywhere.
struct LinePoint {
    bool present = false;
    double x = 0.0;
    double y = 0.0;
    // Added where the curve bends, beside the evenly spread points: it does
    // not count towards the bulk from which a robust y range is taken (the
    // bulk would otherwise grow with the points solved near a pole).
    bool refined = false;
};

struct LineSeries {
    std::string name;
    std::vector<LinePoint> points;
    // The series colour (0 rose, 1 green, 2 violet, 3 grey) when the series
    // has a meaning of its own (a stable run green, an unstable one rose);
    // else its position in the list, modulo 4.
    std::optional<unsigned> colour = std::nullopt;
};

// One entry of a shaded band list: consecutive entries with the same label
// form one band reaching halfway to the neighbouring entries.
struct BandEntry {
    double x = 0.0;
    std::optional<std::string> label;
};

// The swatch classes of the first four bands or series, in order.
inline constexpr std::string_view kSwatchClasses[] = {"vnp-b", "vnp-b2", "vnp-b3", "vnp-b4"};

// A legend entry: its name and its swatch class ("vnp-b", "vnp-b2", ...).
struct LegendEntry {
    std::string name;
    std::string style;
};

// How the y range of a line plot takes its values: `robust` leaves out the
// few values far beyond the bulk of the others (a pole's; a peak sampled
// closely has many values near its top and stays in view), `whole` shows
// every value (a curve whose values are all finite, such as a resonance).
enum class YRange : std::uint8_t { robust, whole };

// The body of a line plot: bands with their legend, the axes (x over
// x_min..x_max, widened when the ends are equal and padded by 6 % with pad_x;
// log10 when log_x allows it; y chosen from the data, log10 for wide positive
// data unless linear_y, and the y range as `y_range` says), the series
// clipped to the plot area (dots for short series or with pad_x; with
// `smooth` each series is drawn as a monotone cubic through its points), a
// legend for two or more series and the marked point with its label, beside
// the point and clear of the curves.
std::string line_plot(const std::vector<LineSeries>& series, const std::vector<BandEntry>& bands,
                      std::string_view x_label, double x_min, double x_max,
                      std::string_view y_label, const LinePoint& mark, std::string_view mark_label,
                      std::string_view title, bool pad_x, bool log_x, bool linear_y,
                      bool smooth = false, YRange y_range = YRange::robust);

// The axes the line plot chooses: x over x_min..x_max (log10 when log_x and
// 0 < x_min < x_max; equal ends or pad_x add margins), and y over the y
// values (the mark's y last), none without values.
figkit::PlotAxis line_plot_x_axis(double x_min, double x_max, bool pad_x, bool log_x);
// The robust range's bulk is taken from `bulk` when it holds at least 10
// values (the evenly spread points' values), else from ys.
std::optional<figkit::PlotAxis> line_plot_y_axis(const std::vector<double>& ys,
                                                 const LinePoint& mark, bool linear_y,
                                                 YRange y_range = YRange::robust,
                                                 const std::vector<double>& bulk = {});

// The pixel pieces of one series on two axes: points that cannot be drawn
// start a new piece, and so does a jump through zero across more than 60 %
// of the plot height. A series of more than figkit::kWholeLinePoints points
// is taken through those figkit::thinned_indices keeps of it (a run of
// points also ends where y changes sign).
std::vector<std::vector<figkit::Pixel>> series_pieces(const std::vector<LinePoint>& points,
                                                      const figkit::PlotAxis& x,
                                                      const figkit::PlotAxis& y);
// The path data of those pieces: straight segments, or with `smooth` (for a
// series of at most figkit::kWholeLinePoints points) monotone cubic ones;
// empty when no point can be drawn.
std::string series_path_data(const std::vector<LinePoint>& points, const figkit::PlotAxis& x,
                             const figkit::PlotAxis& y, bool smooth = false);

// Appends up to four named entries (the last four) right-aligned along the
// top edge of the plot area, in list order from left to right.
void draw_legend(std::string& body, const std::vector<LegendEntry>& entries);

// A named complex number of the complex plane.
struct ComplexPoint {
    std::string name;
    double re = 0.0;
    double im = 0.0;
};

// The body of the complex plane at equal scale on both axes: tracks as lines
// (track i in line class i modulo 4), the dashed unit circle when asked for,
// and the named points labelled "{name} = {value}", stepping down 16 pixels
// per point.
std::string complex_plane(const std::vector<std::vector<std::pair<double, double>>>& tracks,
                          const std::vector<ComplexPoint>& points, bool unit_circle,
                          std::string_view title);

}  // namespace figures
