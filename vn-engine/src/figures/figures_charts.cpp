// Decision map, heat-map cells and bars.
#include "figures/figures_charts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/num.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figkit_text.h"
#include "figures/figures_lines.h"

namespace figures {
namespace {

using figkit::f0;
using figkit::f1;
using figkit::f2;

// An axis over first .. last of the grid values, widened when needed, with
// margins of 6 % of its span.
std::pair<double, double> grid_range(const std::vector<double>& v) {
    // Only the first and last values are read, so the grid must be non-empty and ascending. A span
    // of 10 gets a margin of 0.6 on each side.
    auto [lo, hi] = figkit::widen_range(v.front(), v.back());
    double m = 0.06 * (hi - lo);
    return {lo - m, hi + m};
}

// The lower and upper edge of the cell of grid value i: halfway to the
// neighbours, half a step beyond the first and last values.
std::pair<double, double> cell_edges(const std::vector<double>& v, std::size_t i) {
    std::size_t n = v.size();
    // A single value has no neighbour to measure a step from, and v[1] would lie past the end. The
    // cell gets no width, so the map leaves it out.
    if (n == 1) return {v[0], v[0]};
    // Neighbouring cells share an edge, so no gap shows between them: values 0, 1, 3 give cells
    // -0.5 to 0.5, 0.5 to 2 and 2 to 4.
    double low = i == 0 ? v[0] - (v[1] - v[0]) / 2.0 : (v[i - 1] + v[i]) / 2.0;
    double high = i + 1 == n ? v[i] + (v[i] - v[i - 1]) / 2.0 : (v[i] + v[i + 1]) / 2.0;
    return {low, high};
}

// Rounds up in whole numbers: 16 over 16 gives 1, 17 over 16 gives 2. Zero over anything gives 0,
// so callers raise the result to at least 1 before using it as a loop step.
std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

// [SECTION] Decision map ---------------------------------------------------------------

std::string draw_decision_map(const std::vector<double>& x_values,
                              const std::vector<double>& y_values,
                              const std::vector<DecisionCell>& cells,
                              const std::vector<std::string>& categories, double point_x,
                              double point_y, std::string_view x_label, std::string_view y_label,
                              std::string_view title, const std::vector<DecisionLine>& lines) {
    // grid_range reads the front and back of each vector, which an empty one does not have.
    if (x_values.empty() || y_values.empty()) return {};
    auto [x0, x1] = grid_range(x_values);
    auto [y0, y1] = grid_range(y_values);
    figkit::PlotAxis x = figkit::x_axis(x0, x1);
    figkit::PlotAxis y = figkit::y_axis(y0, y1);
    const std::vector<std::size_t> colours = category_colours(categories);
    auto colour_of = [&](const std::string& category) {
        // For a missing category find stops at the end, which equals colours.size() because
        // category_colours returns one colour per category; the bound test below then catches it.
        std::size_t index = static_cast<std::size_t>(
            std::find(categories.begin(), categories.end(), category) - categories.begin());
        // A category outside the list takes the first one's colour.
        return index < colours.size() ? colours[index] : colours.empty() ? 0 : colours[0];
    };

    std::string body;
    for (const DecisionCell& cell : cells) {
        // cell_edges indexes the grid without a check of its own, so the column and row must be
        // tested first.
        if (cell.column >= x_values.size() || cell.row >= y_values.size()) continue;
        auto [left, right] = cell_edges(x_values, cell.column);
        auto [bottom, top] = cell_edges(y_values, cell.row);
        // Outer cells can reach past the axis margin and are clipped to the plot: values 0 to 4 in
        // steps of 1 put the last edge at 4.5, while the axis ends at 4.24. Pixels grow downwards,
        // so the cell's top gives the smaller y.
        double px = std::max(figkit::axis_pixel(x, left), figkit::kPlotLeft);
        double pr = std::min(figkit::axis_pixel(x, right), figkit::kPlotRight);
        double py = std::max(figkit::axis_pixel(y, top), figkit::kPlotTop);
        double pb = std::min(figkit::axis_pixel(y, bottom), figkit::kPlotBottom);
        // The negated test drops cells clipped to nothing and also those whose edges are NaN,
        // since every comparison with NaN is false.
        if (!(pr > px && pb > py)) continue;
        body += "<rect class=\"" + std::string(kSwatchClasses[colour_of(cell.category)]) +
                "\" x=\"" + f1(px) + "\" y=\"" + f1(py) + "\" width=\"" + f1(pr - px) +
                "\" height=\"" + f1(pb - py) + "\"/>";
    }
    // SVG paints in document order, so the lines follow the cells that would otherwise cover them;
    // the axes and the user's point come later still and stay visible over both.
    for (const DecisionLine& line : lines) {
        const double px = figkit::axis_pixel(x, line.x);
        if (!(px >= figkit::kPlotLeft && px <= figkit::kPlotRight)) continue;
        body += "<path class=\"" +
                std::string(figkit::line_class(static_cast<unsigned>(colour_of(line.category)))) +
                "\" style=\"stroke-width:3\" d=\"M" + f1(px) + ",44 L" + f1(px) + ",278\"/>";
    }
    figkit::axes(body, &x, &y, x_label, y_label, title);
    std::string cx = f1(figkit::axis_pixel(x, point_x));
    std::string cy = f1(figkit::axis_pixel(y, point_y));
    body += "<circle class=\"vnp-k\" cx=\"" + cx + "\" cy=\"" + cy +
            "\" r=\"8\"/><circle class=\"vnp-m\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"4\"/>";
    std::vector<LegendEntry> legend;
    // Every category is listed, even one that no cell uses.
    for (std::size_t i = 0; i < categories.size(); ++i)
        legend.push_back({categories[i], std::string(kSwatchClasses[colours[i]])});
    draw_legend(body, legend);
    return body;
}

// [SECTION] Heat-map cells -------------------------------------------------------------

std::string tail_label(std::string_view text, std::size_t n) {
    // Lengths are counted in characters, not bytes, so a cut never splits a UTF-8 sequence. With n
    // = 6, "velocity" keeps its last 4 characters and becomes "..city".
    std::size_t count = utf8::count(text);
    if (count <= n) return std::string(text);
    // The subtraction is unsigned and would wrap round to a huge number for n below 2.
    std::size_t keep = n >= 2 ? n - 2 : 0;
    return ".." + std::string(text.substr(utf8::byte_of_char(text, count - keep)));
}

std::string heat_map_cells(const std::vector<std::vector<double>>& rows,
                           const std::vector<std::string>& row_labels,
                           const std::vector<std::string>& column_labels, std::string_view title) {
    std::string body;
    figkit::title_text(body, title);
    std::size_t nr = rows.size();
    // The first row sets the cell size and the centring, but the loop below draws each row at its
    // own length, so rows should be equally long.
    std::size_t nc = rows.empty() ? 0 : rows.front().size();
    double r_count = static_cast<double>(nr);
    double c_count = static_cast<double>(nc);
    // The tightest of width, height and the 70 limit wins: 4 columns by 3 rows allow 98.5 and
    // 84.7, so cells are 70 wide and x0 is 110 + (394 - 280) / 2 = 167. An empty table divides by
    // zero in floating point, which gives infinity and leaves 70.
    double cell = std::min({394.0 / c_count, 254.0 / r_count, 70.0});
    double x0 = 110.0 + (394.0 - cell * c_count) / 2.0;
    double fs = std::min(std::max(0.32 * cell, 8.0), 14.0);
    double ls = std::min(std::max(0.6 * cell, 8.0), 12.0);

    // Infinite values are kept out of the scale; one of them would push every finite cell down to
    // the faintest shade.
    double scale = 0.0;
    for (const auto& row : rows)
        for (double v : row)
            if (std::isfinite(v)) scale = std::max(scale, std::fabs(v));

    bool numbers = nr * nc <= 144;
    for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            double v = rows[r][c];
            double x = x0 + static_cast<double>(c) * cell;
            double y = 52.0 + static_cast<double>(r) * cell;
            // A value that is not finite has no shade or number, so its cell ends here. Its frame
            // takes the full cell, while filled cells are 1 pixel smaller and leave a gap.
            if (!std::isfinite(v)) {
                body += "<rect class=\"vnp-f\" x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" width=\"" +
                        f1(cell) + "\" height=\"" + f1(cell) + "\"/>";
                continue;
            }
            // Shades run from 0.12 at zero to 0.90 at the largest magnitude; half of it gives
            // 0.51, just enough for the dark number class below. The test on scale avoids 0 / 0 in
            // a table of zeros.
            double opacity = scale > 0.0 ? 0.78 * std::fabs(v) / scale + 0.12 : 0.12;
            body += "<rect class=\"" + std::string(v < 0.0 ? "vnp-hn" : "vnp-hp") + "\" x=\"" +
                    f1(x) + "\" y=\"" + f1(y) + "\" width=\"" + f1(cell - 1.0) + "\" height=\"" +
                    f1(cell - 1.0) + "\" fill-opacity=\"" + f2(opacity) + "\"/>";
            if (numbers) {
                // The number fits its cell (set smaller when needed, left out
                // below 6 pixels), dark on a strong fill so that it reads.
                const std::string text = num::format_significant(v, 3);
                // Text width grows in proportion to its size, so the width at size 1 tells which
                // size fits: a cell of 39.4 and a width of 3 allow 34.4 / 3 = 11.5, floored to 11.
                const double per_pixel = figkit::text_width(text, {figkit::Face::mono, 1.0});
                const double size = std::floor(std::min(fs, (cell - 5.0) / per_pixel));
                if (size >= 6.0) {
                    // SVG places text by its baseline, so y is lowered by 0.35 of the size to
                    // centre the number in its cell.
                    body += "<text class=\"" +
                            std::string(opacity > 0.5 ? "vnp-ht vnp-hd" : "vnp-ht") + "\" x=\"" +
                            f1(x + cell / 2.0) + "\" y=\"" + f1(y + cell / 2.0 + 0.35 * size) +
                            "\" text-anchor=\"middle\" font-size=\"" + f0(size) + "\">" +
                            figkit::xml_escape(text) + "</text>";
                }
            }
        }
    }
    if (!row_labels.empty()) {
        // At most 16 row labels are written when there is one per row: 40 rows give a step of 3
        // and label rows 0, 3, 6 up to 39.
        std::size_t step = std::max<std::size_t>(ceil_div(nr, 16), 1);
        for (std::size_t i = 0; i < row_labels.size(); i += step) {
            body += "<text class=\"vnp-lt\" x=\"" + f1(x0 - 5.0) + "\" y=\"" +
                    f1(52.0 + (static_cast<double>(i) + 0.5) * cell + 4.0) +
                    "\" text-anchor=\"end\" font-size=\"" + f0(ls) + "\">" +
                    figkit::xml_escape(figkit::truncate(row_labels[i], 10)) + "</text>";
        }
    }
    if (!column_labels.empty()) {
        std::size_t step = std::max<std::size_t>(ceil_div(nc, 16), 1);
        // A label may spread over all the columns its step skips, at 7.5 pixels a character: 20
        // columns 19.7 wide have a step of 2, so 39.4 / 7.5 leaves 5 characters. The limit stays
        // between 2 and 8.
        double fit = std::floor(cell * static_cast<double>(step) / 7.5);
        std::size_t limit = fit >= 8.0 ? 8 : fit <= 2.0 ? 2 : static_cast<std::size_t>(fit);
        for (std::size_t i = 0; i < column_labels.size(); i += step) {
            body += "<text class=\"vnp-lt\" x=\"" + f1(x0 + (static_cast<double>(i) + 0.5) * cell) +
                    "\" y=\"" + f1(52.0 + r_count * cell + 15.0) +
                    "\" text-anchor=\"middle\" font-size=\"" + f0(ls) + "\">" +
                    figkit::xml_escape(tail_label(column_labels[i], limit)) + "</text>";
        }
    }
    return body;
}

// [SECTION] Bars -----------------------------------------------------------------------

std::string bar_chart(const std::vector<std::string>& groups, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_label,
                      std::string_view y_label, std::string_view title) {
    // The infinite starting values let the first number replace both limits.
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const BarSeries& s : series) {
        for (const std::optional<double>& v : s.values) {
            if (!v) continue;
            any = true;
            if (std::isnan(*v)) continue;
            max = std::max(max, *v);
            min = std::min(min, *v);
        }
    }
    if (groups.empty() || !any) return {};

    figkit::PlotAxis y;
    // A minimum above zero means that no value is zero or negative, which a log axis could not
    // place. Values from 0.01 to 1000 have a ratio of 100000 and get an axis from about 0.0077 to
    // 1300.
    if (min > 0.0 && max / min > 10000.0) {
        y = figkit::y_axis(min / 1.3, min < max ? 1.3 * max : 1.3 * 10.0 * min);
        y.log = true;
    } else {
        // Zero is always taken into the linear range because the bars stand on it: values 5 to 8
        // give 0 to 8, then -0.48 to 8.48 with the margins.
        double top = std::max(max, 0.0);
        double bottom = std::min(min, 0.0);
        // Values that are all zero leave no span to scale by; the pad makes it -1 to 1 before the
        // margins are added.
        if (!(top > bottom && std::isfinite(top - bottom))) {
            double pad = bottom == 0.0 ? 1.0 : 0.1 * std::fabs(min);
            top += pad;
            bottom -= pad;
        }
        double m = 0.06 * (top - bottom);
        y = figkit::y_axis(bottom - m, top + m);
    }

    std::string body;
    // The axes go in before the bars, so the bars are painted over them. Groups have no numeric
    // scale, hence the null x axis; their names are written in the loop below.
    figkit::axes(body, nullptr, &y, x_label, y_label, title);

    double g_count = static_cast<double>(groups.size());
    std::size_t ns = std::max<std::size_t>(series.size(), 1);
    double s_count = static_cast<double>(ns);
    double slot = 408.0 / g_count;
    // The series of a group share 78 % of its slot, which leaves a gap between groups. Four groups
    // of two series have slots of 102 and bars 39.78 wide; the first group is centred on 147, with
    // its bars starting at 107.22 and 147.
    double w = std::min(0.78 * slot / s_count, 60.0);
    double baseline = y.log ? figkit::kPlotBottom : figkit::axis_pixel(y, 0.0);
    bool labels = ns * groups.size() <= 16;
    // With several series the colours already tell the series apart and match the legend, so
    // highlighting applies to a single one.
    bool highlight = series.size() == 1 && !highlighted.empty();
    std::size_t label_step = std::max<std::size_t>(ceil_div(groups.size(), 14), 1);
    std::size_t label_chars = groups.size() >= 9 ? 6 : 12;

    for (std::size_t k = 0; k < groups.size(); ++k) {
        double centre = 96.0 + (static_cast<double>(k) + 0.5) * slot;
        for (std::size_t s = 0; s < series.size(); ++s) {
            // A series may be shorter than the list of groups; its missing entries leave their
            // places empty, and the other bars do not shift.
            if (k >= series[s].values.size() || !series[s].values[k]) continue;
            double v = *series[s].values[k];
            if (y.log && !(v > 0.0)) continue;
            double left = centre - s_count * w / 2.0 + static_cast<double>(s) * w;
            double py = figkit::axis_pixel(y, v);
            // A negative value lies below the baseline on screen, so the rectangle then starts at
            // the baseline; SVG needs the upper edge and a positive height. The least height of
            // 0.5 keeps a zero value visible.
            double top = std::min(py, baseline);
            double height = std::max(std::fabs(py - baseline), 0.5);
            std::string_view cls = kSwatchClasses[s % 4];
            if (highlight) {
                bool on = std::find(highlighted.begin(), highlighted.end(), k) != highlighted.end();
                cls = on ? "vnp-b" : "vnp-b4";
            }
            body += "<rect class=\"" + std::string(cls) + "\" x=\"" + f1(left) + "\" y=\"" +
                    f1(top) + "\" width=\"" + f1(std::max(w - 1.0, 1.0)) + "\" height=\"" +
                    f1(height) + "\"/>";
            if (labels) {
                // The label goes beyond the bar's free end: below a negative bar, above any other.
                // The floor of 55 stops it from climbing further up on a tall bar.
                double ty = !y.log && v < 0.0 ? top + height + 13.0 : top - 4.0;
                body += "<text class=\"vnp-bt\" x=\"" + f1(left + w / 2.0) + "\" y=\"" +
                        f1(std::max(ty, 55.0)) + "\" text-anchor=\"middle\">" +
                        figkit::xml_escape(figkit::number_text(v)) + "</text>";
            }
        }
        if (k % label_step == 0) {
            // Cut to the room of its slots, so that neighbours stay apart.
            const std::string label = figkit::fit_text(
                figkit::truncate(groups[k], label_chars), figkit::text_style("vnp-t"),
                slot * static_cast<double>(label_step) - 6.0);
            body += "<text class=\"vnp-t\" x=\"" + f1(centre) +
                    "\" y=\"298\" text-anchor=\"middle\">" + figkit::xml_escape(label) + "</text>";
        }
    }
    if (series.size() > 1) {
        std::vector<LegendEntry> legend;
        // The same s % 4 as for the bars keeps legend and bars in step; from the fifth series on,
        // colours repeat.
        for (std::size_t s = 0; s < series.size(); ++s)
            legend.push_back({series[s].name, std::string(kSwatchClasses[s % 4])});
        draw_legend(body, legend);
    }
    return body;
}

}  // namespace figures
