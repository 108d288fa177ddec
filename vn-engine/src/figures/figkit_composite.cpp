// The figure kit's composites: matrix and field heat maps, sample points,
// several-line plots and stacked panels.
#include "figures/figkit_composite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/num.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figures_charts.h"

namespace figkit {
namespace {

// The edges of the cell of grid value i: halfway to its neighbours (the
// geometric mean on a log axis); the outer cells end at the outer values.
std::pair<double, double> field_edges(const std::vector<double>& v, std::size_t i, bool log) {
    // Neighbouring cells compute their common edge from the same two values, so they meet exactly.
    // On a linear grid 0, 2, 6 the cell of 2 runs from 1 to 4; on a log grid 1, 10, 100 the cell
    // of 10 runs from about 3.16 to 31.6.
    auto mid = [log](double a, double b) { return log ? std::sqrt(a * b) : (a + b) / 2.0; };
    double low = i == 0 ? v[0] : mid(v[i - 1], v[i]);
    double high = i + 1 == v.size() ? v.back() : mid(v[i], v[i + 1]);
    return {low, high};
}

}  // namespace

// Takes the finished markup of the shared heat map and copies it without the elements that start
// with the frame's class, each cut from its "<rect" through its "/>". This depends on the class
// attribute coming first in those rectangles.
std::string matrix_heat_map(const std::vector<std::vector<double>>& rows,
                            const std::vector<std::string>& row_labels,
                            const std::vector<std::string>& column_labels, std::string_view title) {
    if (rows.empty() || rows.front().empty()) return {};
    std::string cells = figures::heat_map_cells(rows, row_labels, column_labels, title);
    constexpr std::string_view kFrame = "<rect class=\"vnp-f\"";
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = cells.find(kFrame, start);
        if (at == std::string::npos) break;
        out.append(cells, start, at - start);
        std::size_t close = cells.find("/>", at);
        start = close == std::string::npos ? cells.size() : close + 2;
    }
    out.append(cells, start, std::string::npos);
    return out;
}

std::vector<double> sample_points(std::size_t n, double a, double b, bool geometric) {
    std::vector<double> out;
    // One position or none is settled here, because the step below divides by n - 1.
    if (n < 2) {
        if (n == 1) out.push_back(a);
        return out;
    }
    // Geometric spacing needs the ratio and the powers of positive ends. For three points from 1
    // to 100 it gives 1, 10, 100, where even spacing gives 1, 50.5, 100.
    bool geo = geometric && a > 0.0 && b > 0.0;
    double last = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / last;
        out.push_back(geo ? a * std::pow(b / a, t) : a + (b - a) * t);
    }
    return out;
}

std::string field_heat_map(const std::vector<double>& xs, const std::vector<double>& ys,
                           const std::vector<std::vector<std::optional<double>>>& rows,
                           double mark_x, double mark_y, std::string_view x_label,
                           std::string_view y_label, std::string_view title, bool log_x) {
    double hi = -std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const auto& row : rows) {
        for (const std::optional<double>& v : row) {
            if (!v) continue;
            any = true;
            if (std::isnan(*v)) continue;
            hi = std::max(hi, *v);
            lo = std::min(lo, *v);
        }
    }
    if (!any || xs.size() < 2 || ys.size() < 2) return {};
    // A lowest value that is mere rounding residue beside the highest, such as 1e-17 against 1, is
    // taken as 0, so the key shows 0 for it.
    if (std::fabs(lo) < 1e-12 * std::fabs(hi)) lo = 0.0;

    double x0 = xs.front();
    double x1 = xs.back();
    PlotAxis x;
    if (log_x) {
        // A log axis cannot start at 0 or below, so such a start moves to a tenth of the end: a
        // grid from 0 to 50 gets an axis from 5 to 50. Written as a negated test, it also catches
        // NaN.
        if (!(x0 > 0.0)) x0 = x1 / 10.0;
        if (!(x1 > x0)) x1 = 10.0 * x0;
        x = x_axis(x0, x1);
        x.log = true;
    } else {
        auto [a, b] = widen_range(x0, x1);
        x = x_axis(a, b);
    }
    auto [y0, y1] = widen_range(ys.front(), ys.back());
    PlotAxis y = y_axis(y0, y1);

    std::string body;
    // The index tests let the rows be longer or shorter than the grids; values without a grid
    // position are ignored.
    for (std::size_t i = 0; i < rows.size() && i < xs.size(); ++i) {
        auto [xl, xh] = field_edges(xs, i, log_x);
        double pxl = axis_pixel(x, xl);
        double pxh = axis_pixel(x, xh);
        for (std::size_t k = 0; k < rows[i].size() && k < ys.size(); ++k) {
            if (!rows[i][k]) continue;
            double v = *rows[i][k];
            auto [yl, yh] = field_edges(ys, k, false);
            double pyl = axis_pixel(y, yl);
            double pyh = axis_pixel(y, yh);
            // Maps lo to 0.08 and hi to 0.90 in a straight line: with a range of 0 to 10, the
            // value 5 gets 0.41 + 0.08 = 0.49. A field of one value has no range to divide by and
            // takes 0.5.
            double opacity = lo < hi ? (v - lo) * 0.82 / (hi - lo) + 0.08 : 0.5;
            // Pixels grow downwards, so the upper edge in y gives the top of the rectangle. The
            // extra 0.6 makes neighbouring cells overlap slightly, so no hairline shows between
            // them.
            body += "<rect class=\"vnp-hp\" x=\"" + f1(pxl) + "\" y=\"" + f1(pyh) + "\" width=\"" +
                    f1(std::fabs(pxh - pxl) + 0.6) + "\" height=\"" +
                    f1(std::fabs(pyl - pyh) + 0.6) + "\" fill-opacity=\"" + f2(opacity) + "\"/>";
        }
    }
    // SVG paints in document order: the axes come after the cells so that grid lines and frame
    // stay visible, and the marked point comes after both.
    axes(body, &x, &y, x_label, y_label, title);
    std::string cx = f1(axis_pixel(x, mark_x));
    std::string cy = f1(axis_pixel(y, mark_y));
    body += "<circle class=\"vnp-k\" cx=\"" + cx + "\" cy=\"" + cy +
            "\" r=\"8\"/><circle class=\"vnp-m\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"4\"/>";
    // The key: the lowest value, the shades of the cells from it to the
    // highest, and the highest value. The shades themselves stand in the key,
    // so it reads the same on a light and on a dark background (where the
    // faint end is dark and the strong end bright).
    const TextStyle key_style = text_style("vnp-lt");
    const std::string lo_text = figkit::number_text(lo), hi_text = figkit::number_text(hi);
    constexpr int kShades = 6;
    constexpr double kShade = 10.0;
    // The key is laid out from the right edge inwards. If the highest value is 40 units wide, it
    // starts 40 left of kPlotRight, the 60-unit ramp starts 104 left of it, and the lowest value
    // ends 108 left of it.
    const double hi_x = kPlotRight - text_width(hi_text, key_style);
    const double ramp_x = hi_x - 4.0 - kShades * kShade;
    body += "<text class=\"vnp-lt\" x=\"" + f1(ramp_x - 4.0) + "\" y=\"37\" text-anchor=\"end\">" +
            xml_escape(lo_text) + "</text>";
    for (int k = 0; k < kShades; ++k) {
        // The same range of shades as the cells, in six even steps: 0.08, 0.24, 0.41, 0.57, 0.74
        // and 0.90 after rounding.
        const double opacity = lo < hi ? 0.08 + 0.82 * k / (kShades - 1) : 0.5;
        body += "<rect class=\"vnp-hp\" x=\"" + f1(ramp_x + kShade * k) +
                "\" y=\"28\" width=\"10\" height=\"10\" fill-opacity=\"" + f2(opacity) + "\"/>";
    }
    body +=
        "<text class=\"vnp-lt\" x=\"" + f1(hi_x) + "\" y=\"37\">" + xml_escape(hi_text) + "</text>";
    return body;
}

std::string multi_line_plot(const std::vector<XYSeries>& series, std::string_view x_label,
                            std::string_view y_label, std::string_view title,
                            const figures::LinePoint& mark, std::string_view mark_label, bool log_x,
                            bool linear_y, bool smooth, figures::YRange y_range) {
    std::vector<figures::LineSeries> lines;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool any = false;
    auto take = [&](double x) {
        if (!std::isfinite(x)) return;
        any = true;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (const XYSeries& s : series) {
        figures::LineSeries line{s.name, {}, s.colour};
        for (const auto& [x, y] : s.points) {
            // A point with a coordinate that is not finite stays in its series, flagged as not
            // present. Its x still counts for the range if x itself is finite.
            line.points.push_back({std::isfinite(x) && std::isfinite(y), x, y});
            take(x);
        }
        lines.push_back(std::move(line));
    }
    if (mark.present) take(mark.x);
    if (!any) return {};
    return figures::line_plot(lines, {}, x_label, lo, hi, y_label, mark, mark_label, title, false,
                              log_x, linear_y, smooth, y_range);
}

// Both panels write the same placeholder, so without the added digit they would share one clip
// path id in the joined document. svg_document later replaces CLIPID and keeps the digit behind
// it.
Stacked stack_panels(std::string_view top, std::string_view bottom) {
    auto panel = [](std::string_view text, char k, std::string_view offset) {
        std::string renamed;
        std::size_t start = 0;
        for (;;) {
            std::size_t at = text.find("CLIPID", start);
            if (at == std::string_view::npos) break;
            renamed.append(text.substr(start, at - start));
            renamed += "CLIPID";
            renamed += k;
            // Moves past the six letters of the placeholder in the source text, so the one just
            // written to the copy is not found again.
            start = at + 6;
        }
        renamed.append(text.substr(start));
        return "<g transform=\"translate(0," + std::string(offset) + ")\">" + renamed + "</g>";
    };
    return Stacked{panel(top, '0', "0") + panel(bottom, '1', "340"), 680.0};
}

}  // namespace figkit
