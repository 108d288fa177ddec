// Ready-made pieces of the figure kit for the model's own figures: a matrix
// heat map, sample positions, a heat map over a field on real axes, a plot of
// several named lines and two panels stacked into one figure. None fails.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_lines.h"

namespace figkit {

// The heat-map cells of a matrix (figures::heat_map_cells) without the frames
// of cells that hold no finite value; empty without rows or columns.
std::string matrix_heat_map(const std::vector<std::vector<double>>& rows,
                            const std::vector<std::string>& row_labels,
                            const std::vector<std::string>& column_labels, std::string_view title);

// n positions from a to b, both included: geometric when asked and both ends
// are above 0, else evenly spaced (n of 0 or 1 gives as many positions).
std::vector<double> sample_points(std::size_t n, double a, double b, bool geometric);

// A heat map of values over an x grid and a y grid: rows[i][k] belongs to
// xs[i] and ys[k]; cells reach halfway to their neighbours (geometric mean on
// a log x axis), shaded from 0.08 to 0.90 opacity; with the axes, a marked
// point and the key "{lo} [shades] {hi}" (the six shades from 0.08 to 0.90
// drawn between the two numbers, so that the key reads the same way in a
// light and a dark theme). Empty with fewer than 2 grid
// values on either axis or no value.
std::string field_heat_map(const std::vector<double>& xs, const std::vector<double>& ys,
                           const std::vector<std::vector<std::optional<double>>>& rows,
                           double mark_x, double mark_y, std::string_view x_label,
                           std::string_view y_label, std::string_view title, bool log_x);

// One named series of (x, y) pairs.
struct XYSeries {
    std::string name;
    std::vector<std::pair<double, double>> points;
    // The series colour, as figures::LineSeries takes it.
    std::optional<unsigned> colour = std::nullopt;
};

// A line plot of the series over the range of their finite x values (and the
// marked point's x), without x margins; empty when there is no finite x.
// With `smooth`, each series is drawn as a monotone cubic through its points
// (for values of a function sampled along x; node values stay straight);
// `y_range` as the line plot takes it.
std::string multi_line_plot(const std::vector<XYSeries>& series, std::string_view x_label,
                            std::string_view y_label, std::string_view title,
                            const figures::LinePoint& mark, std::string_view mark_label, bool log_x,
                            bool linear_y, bool smooth = false,
                            figures::YRange y_range = figures::YRange::robust);

// Two 340-high panels one above the other in a 680-high figure; each panel's
// clip ids get their own number (CLIPID0, CLIPID1).
struct Stacked {
    std::string body;
    double height = 680.0;
};
Stacked stack_panels(std::string_view top, std::string_view bottom);

}  // namespace figkit
