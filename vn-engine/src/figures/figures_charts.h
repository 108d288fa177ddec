// Grid and bar drawings shared by the answer figures and the model's
// figures: the decision map, the heat-map cells of a table of numbers and
// grouped bars. Each gives an SVG body for the figure document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_colours.h"

namespace figures {

// One filled cell of a decision map: grid column, grid row and category.
struct DecisionCell {
    std::size_t column = 0;
    std::size_t row = 0;
    std::string category;
};

// A verdict that holds on a line of a decision map rather than over cells
// (the damping case at c = 0 exactly): drawn as a vertical line at x.
struct DecisionLine {
    double x = 0.0;
    std::string category;
};

// A decision map: cells reaching halfway to their neighbouring grid values,
// filled in their category's colour ("vnp-b".."vnp-b4" by
// `category_colours`), the lines of line verdicts, the axes (6 % margins) on
// top, a ring and dot at the user's point and a legend of the categories in
// the same colours. Cells outside the grid are left out.
std::string draw_decision_map(const std::vector<double>& x_values,
                              const std::vector<double>& y_values,
                              const std::vector<DecisionCell>& cells,
                              const std::vector<std::string>& categories, double point_x,
                              double point_y, std::string_view x_label, std::string_view y_label,
                              std::string_view title, const std::vector<DecisionLine>& lines = {});

// A table of numbers as square cells shaded by size and sign ("vnp-hp" for
// zero or more, "vnp-hn" below zero), the numbers written in when there are
// at most 144 cells, an empty framed cell for a value that is not finite, and
// row and column labels. The columns are those of the first row.
std::string heat_map_cells(const std::vector<std::vector<double>>& rows,
                           const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view title);
// The text, or ".." and its last n - 2 characters when it is longer than n
// (n at least 2).
std::string tail_label(std::string_view text, std::size_t n);

// One series of grouped bars: entry k is the value of group k (none: no bar).
struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;
};

// Grouped bars standing on the zero line (on the bottom edge of a log10 axis
// for positive data spanning more than 10000), value labels for at most 16
// bars, group labels along the bottom and a legend for two or more series.
// With one series, highlighted groups are drawn in "vnp-b" and the others in
// "vnp-b4". Empty without groups or values.
std::string bar_chart(const std::vector<std::string>& groups, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_label,
                      std::string_view y_label, std::string_view title);

}  // namespace figures
