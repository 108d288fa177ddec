// The figure kit's plot: axes, ticks, frame, drawing operations and the
// finished body.
#include "figures/figkit_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/num.h"
#include "base/utf8.h"
#include "figures/figkit.h"

namespace figkit {
namespace {

// The line and dot tables run in parallel: the same index gives the same colour in the style
// sheet. line_class and dot_class reduce a series number modulo 4, so both tables must keep four
// entries unless that changes too.
constexpr std::string_view kLineClasses[] = {"vnp-c", "vnp-c2", "vnp-c3", "vnp-c4"};
constexpr std::string_view kDotClasses[] = {"vnp-d", "vnp-d2", "vnp-d3", "vnp-d4"};

// floor or ceil of a logarithm as a whole number, saturating at the 32-bit
// limits; NaN counts as 0.
std::int64_t whole_saturating(double x) {
    // The logarithm of 0 is minus infinity, and casting an infinity or a NaN to an integer is
    // undefined. Stopping at the 32-bit limits also leaves 64-bit sums and differences of two
    // results free of overflow.
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(x);
}

double pow10_whole(std::int64_t k) { return std::pow(10.0, static_cast<double>(k)); }

std::string tick_label(double v) { return number_text(v); }

// The figure's inner edges that texts keep to, and the room of the labels.
constexpr double kFigureLeft = 4.0;
constexpr double kFigureRight = 516.0;
constexpr double kXLabelWidth = 508.0;
constexpr double kYLabelWidth = 310.0;  // centred on y 161 in a 340-high figure
constexpr double kSmallestTitle = 11.0;
constexpr double kTickGap = 3.0;  // the least room between two tick labels

// The data value at a pixel of an axis (the inverse of axis_pixel).
double axis_value_at(const PlotAxis& a, double pixel) {
    // t is the share of the way along the axis. Halfway along an axis from 1 to 100 this gives
    // 50.5 on a linear scale and 10 on a log scale, where the share is taken between the
    // logarithms.
    double t = (pixel - a.pixel_start) / (a.pixel_end - a.pixel_start);
    if (a.log) {
        double lo = std::log10(a.min);
        double hi = std::log10(a.max);
        return std::pow(10.0, lo + t * (hi - lo));
    }
    return a.min + t * (a.max - a.min);
}

}  // namespace

// Series numbers wrap around, so series 4 is drawn like series 0.
std::string_view line_class(unsigned series) { return kLineClasses[series % 4]; }
std::string_view dot_class(unsigned series) { return kDotClasses[series % 4]; }

// [SECTION] Making a plot --------------------------------------------------------------

PlotAxis x_axis(double min, double max) { return PlotAxis{min, max, kPlotLeft, kPlotRight, false}; }
// The y axis starts at the bottom pixel and ends at the top one. This reversed pair alone makes
// larger values stand higher; axis_pixel needs no special case for it.
PlotAxis y_axis(double min, double max) { return PlotAxis{min, max, kPlotBottom, kPlotTop, false}; }

// Equal ends would make axis_pixel divide by zero, so they are moved apart by a tenth of the
// value, or by 1 at zero: 5 and 5 become 4.5 and 5.5, 0 and 0 become -1 and 1.
std::pair<double, double> widen_range(double lo, double hi) {
    if (lo >= hi || !std::isfinite(hi - lo)) {
        double d = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        return {lo - d, hi + d};
    }
    return {lo, hi};
}

// The labels and the title are copied into the plot, so the caller's text need not outlive this
// call.
Plot new_plot(const PlotAxis& x, const PlotAxis& y, std::string_view x_label,
              std::string_view y_label, std::string_view title) {
    Plot p;
    p.x = x;
    p.y = y;
    p.x_label = std::string(x_label);
    p.y_label = std::string(y_label);
    p.title = std::string(title);
    return p;
}

Plot plot_for_ranges(std::string_view x_label, std::string_view y_label, std::string_view title,
                     double x_min, double x_max, double y_min, double y_max) {
    // Adds 6 percent of the range at each end: 0 to 10 becomes -0.6 to 10.6. Widening comes first,
    // since a margin taken from an empty range would be zero.
    auto margins = [](double lo, double hi) {
        auto [a, b] = widen_range(lo, hi);
        double m = 0.06 * (b - a);
        return std::pair{a - m, b + m};
    };
    auto [x0, x1] = margins(x_min, x_max);
    auto [y0, y1] = margins(y_min, y_max);
    return new_plot(x_axis(x0, x1), y_axis(y0, y1), x_label, y_label, title);
}

// Gives both axes the same number of pixels per unit, so a circle in the data looks round. The
// larger of the two extents sets the scale, and both axes are centred on the middle of their
// finite values.
Plot plot_for_data(const std::vector<double>& xs, const std::vector<double>& ys,
                   std::string_view x_label, std::string_view y_label, std::string_view title) {
    std::vector<double> fx, fy;
    for (double v : xs)
        if (std::isfinite(v)) fx.push_back(v);
    for (double v : ys)
        if (std::isfinite(v)) fy.push_back(v);
    // Without a finite value in either list there is nothing to centre on, and both axes fall back
    // to -1 to 1. The lists must not be empty when minmax_element's results are read below.
    if (fx.empty() || fy.empty()) fx = fy = {-1.0, 1.0};
    auto [xlo, xhi] = std::minmax_element(fx.begin(), fx.end());
    auto [ylo, yhi] = std::minmax_element(fy.begin(), fy.end());
    double xc = (*xlo + *xhi) / 2.0;
    double yc = (*ylo + *yhi) / 2.0;
    double xr = *xhi - *xlo;
    double yr = *yhi - *ylo;
    if (std::isnan(yr)) yr = xr;
    // For x from 0 to 10 and y from 0 to 4, half is 5.8, so y shows -3.8 to 7.8.
    double half = std::max(std::max(xr, yr), 1e-300) * 0.58;
    // The width is the height times 408/234, the shape of the plot area. With half at 5.8, x
    // reaches about 10.11 to either side, and both axes come to about 20.2 pixels per unit.
    auto [x0, x1] = widen_range(xc - half * 408.0 / 234.0, xc + half * 408.0 / 234.0);
    auto [y0, y1] = widen_range(yc - half, yc + half);
    return new_plot(x_axis(x0, x1), y_axis(y0, y1), x_label, y_label, title);
}

// There is no clamping: a value outside the axis gets a pixel outside the plot area, and the clip
// path hides what is drawn there. On a log axis zero gives an infinite pixel and a negative value
// gives NaN, so drawing code has to test the result before writing it.
double axis_pixel(const PlotAxis& a, double v) {
    double t = a.log ? (std::log10(v) - std::log10(a.min)) / (std::log10(a.max) - std::log10(a.min))
                     : (v - a.min) / (a.max - a.min);
    return a.pixel_start + t * (a.pixel_end - a.pixel_start);
}

std::pair<double, double> plot_to_pixel(const Plot& plot, double x, double y) {
    return {axis_pixel(plot.x, x), axis_pixel(plot.y, y)};
}

// Reads the edges of the plot area back into data values, which keeps lines across the whole plot
// independent of how the axes were set up.
VisibleRange plot_visible_range(const Plot& plot) {
    return {axis_value_at(plot.x, kPlotLeft), axis_value_at(plot.x, kPlotRight),
            axis_value_at(plot.y, kPlotBottom), axis_value_at(plot.y, kPlotTop)};
}

// Log axes try whole powers of ten first, then multiples of them, then evenly spaced values;
// linear axes go straight to the rounded steps further down.
std::vector<double> axis_ticks(const PlotAxis& axis) {
    std::vector<double> out;
    if (axis.log) {
        std::int64_t g = whole_saturating(std::ceil(std::log10(axis.min)));
        std::int64_t f = whole_saturating(std::floor(std::log10(axis.max)));
        if (f >= g) {
            std::int64_t n = f - g + 1;
            if (n < 2) n = 1;
            // The stride keeps the powers of ten to six at most: 6 powers are all taken, while 13
            // of them, say 10^0 to 10^12, give a stride of 3 and the ticks 0, 3, 6, 9 and 12 as
            // exponents.
            std::int64_t m = std::max<std::int64_t>(1, (n + 5) / 6);
            for (std::int64_t k = g; k <= f; k += m) out.push_back(pow10_whole(k));
        }
        if (out.size() >= 3) return out;
        // Less than about two decades: the powers of ten alone are too few to
        // read the axis by, so 2 and 5 times them are labelled too, or every
        // whole multiple, or round values as on a linear axis.
        const double lo = axis.min * (1.0 - 1e-9), hi = axis.max * (1.0 + 1e-9);
        // On an axis from 3 to 40 the first set gives 5, 10 and 20, which is enough. From 2 to 6
        // it gives only 2 and 5, so the second set is used and gives 2, 3, 4, 5 and 6.
        for (const std::vector<double>& multiples :
             {std::vector<double>{1.0, 2.0, 5.0}, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
            std::vector<double> ticks;
            // Starts one power below the first on the axis and ends one above the last, because a
            // multiple can be on the axis when its power is not: 5 lies between 3 and 40, but 1
            // does not. The size test ends the search once there are too many ticks.
            for (std::int64_t k = g - 1; k <= f + 1 && ticks.size() <= 12; ++k)
                for (double m : multiples) {
                    const double v = m * pow10_whole(k);
                    if (v >= lo && v <= hi) ticks.push_back(v);
                }
            if (ticks.size() >= 3 && ticks.size() <= 12) return ticks;
        }
        // The copy has its log flag cleared, so the call below takes the linear branch and does
        // not recurse again. This serves very short axes: 2.1 to 2.4 holds no whole multiple, but
        // in steps of 0.05 it gets seven ticks.
        PlotAxis linear = axis;
        linear.log = false;
        std::vector<double> ticks;
        for (double v : axis_ticks(linear))
            if (v > 0.0) ticks.push_back(v);
        if (ticks.size() >= out.size()) return ticks;
        if (out.empty()) out.push_back(std::sqrt(axis.max / axis.min) * axis.min);
        return out;
    }
    double d = axis.max - axis.min;
    // An axis without a positive, finite length gets its minimum as the one tick. The negated test
    // also catches NaN.
    if (!(std::isfinite(d) && d > 0.0)) return {axis.min};
    // Aims at about five intervals and rounds the raw step to 1, 2, 5 or 10 times a power of ten.
    // From 0 to 12 the raw step is 2.4, f is 2.4 and the step becomes 2; from 0 to 20 the raw 4
    // becomes 5.
    double raw = d / 5.0;
    double e = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / e;
    double step = f < 1.5 ? e : f < 3.0 ? e * 2.0 : f < 7.0 ? e * 5.0 : e * 10.0;
    double tolerance = 1e-9 * step;
    // Starts at the first multiple of the step not below the minimum. Repeated addition gathers
    // small errors, so the tolerance lets the last tick through, and a value within the tolerance
    // of zero is written as a true 0. Twelve ticks are the most.
    for (double v = std::ceil(axis.min / step) * step; v <= axis.max + tolerance && out.size() < 12;
         v += step)
        out.push_back(std::fabs(v) < tolerance ? 0.0 : v);
    return out;
}

// Appends to text in painting order: grid lines with their numbers, the frame over them, then the
// axis labels and the title. A null axis leaves out its lines and numbers but not the frame or its
// label. The positions match the fixed plot area, x from 96 to 504 and y from 44 to 278.
void axes(std::string& text, const PlotAxis* x, const PlotAxis* y, std::string_view x_label,
          std::string_view y_label, std::string_view title) {
    const TextStyle tick = text_style("vnp-t");
    if (x != nullptr) {
        std::optional<Box> last;
        for (double v : axis_ticks(*x)) {
            const double px = axis_pixel(*x, v);
            std::string p1 = f1(px);
            text +=
                "<line class=\"vnp-g\" x1=\"" + p1 + "\" y1=\"44\" x2=\"" + p1 + "\" y2=\"278\"/>";
            const std::string label = tick_label(v);
            // The box is measured where the label would stand when centred on its grid line. One
            // that would end at 520 is moved 4 to the left to end at 516; the grid line itself
            // stays in place.
            Box b = text_box(label, tick, px, 298.0, "middle");
            // Inside the figure, and clear of the label before it.
            const double shift = b.x1 > kFigureRight  ? kFigureRight - b.x1
                                 : b.x0 < kFigureLeft ? kFigureLeft - b.x0
                                                      : 0.0;
            b.x0 += shift;
            b.x1 += shift;
            // The comparison is with the last label written, not the last tick, so after a skipped
            // label the next one gets a fair chance. The grid line of a skipped label has already
            // been drawn.
            if (last && overlaps(padded(*last, kTickGap), b)) continue;
            last = b;
            text += "<text class=\"vnp-t\" x=\"" + f1(px + shift) +
                    "\" y=\"298\" text-anchor=\"middle\">" + xml_escape(label) + "</text>";
        }
    }
    if (y != nullptr) {
        std::optional<Box> last;
        for (double v : axis_ticks(*y)) {
            const double py = axis_pixel(*y, v);
            text += "<line class=\"vnp-g\" x1=\"96\" y1=\"" + f1(py) + "\" x2=\"504\" y2=\"" +
                    f1(py) + "\"/>";
            const std::string label = tick_label(v);
            // Right-aligned 6 units left of the frame. The baseline lies 5 below the grid line,
            // which brings the middle of the digits close to the line.
            const Box b = text_box(label, tick, 90.0, py + 5.0, "end");
            if (last && overlaps(padded(*last, kTickGap), b)) continue;
            last = b;
            text += "<text class=\"vnp-t\" x=\"90\" y=\"" + f1(py + 5.0) +
                    "\" text-anchor=\"end\">" + xml_escape(label) + "</text>";
        }
    }
    text += "<rect class=\"vnp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
    if (!x_label.empty()) {
        // x 300 is the middle of the plot area, (96 + 504) / 2. The label is first limited by its
        // number of characters and then by its measured width, since wide letters can pass the
        // room well before the character limit.
        text += "<text class=\"vnp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">" +
                xml_escape(fit_text(truncate(x_label, 62), text_style("vnp-l"), kXLabelWidth)) +
                "</text>";
    }
    if (!y_label.empty()) {
        text +=
            "<text class=\"vnp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
            "text-anchor=\"middle\">" +
            xml_escape(fit_text(truncate(y_label, 34), text_style("vnp-l"), kYLabelWidth)) +
            "</text>";
    }
    title_text(text, title);
}

void title_text(std::string& text, std::string_view title) {
    if (title.empty()) return;
    TextStyle style = text_style("vnp-mt");
    const double room = kFigureRight - kFigureLeft;
    double w = text_width(title, style);
    std::string size_attribute;
    if (w > room) {
        // Smaller type first, then a cut.
        style.size = std::max(kSmallestTitle, std::floor(style.size * room / w));
        size_attribute = " font-size=\"" + f0(style.size) + "\"";
    }
    const std::string shown = fit_text(title, style, room);
    // Measured again because fit_text may have shortened the title, and the start depends on the
    // final width. A title 450 wide starts at 516 - 450 = 66 so that it ends at the right limit; a
    // short one starts at the plot's left edge.
    w = text_width(shown, style);
    // Written to a tenth, rounded towards the left so it never passes 516.
    const double x =
        std::floor(std::max(kFigureLeft, std::min(kPlotLeft, kFigureRight - w)) * 10.0) / 10.0;
    text += "<text class=\"vnp-mt\" x=\"" + plain(x) + "\" y=\"20\"" + size_attribute + ">" +
            xml_escape(shown) + "</text>";
}

Box label_bounds() {
    // Two units inside the plot area on every side, so a label placed against the bounds does not
    // touch the frame.
    return {kPlotLeft + 2.0, kPlotTop + 2.0, kPlotRight - 2.0, kPlotBottom - 2.0};
}

namespace {

// The places to try for a text that asked for (px, py) with an anchor: there,
// then above and below it, then around the point.
std::vector<std::pair<double, double>> text_positions(const PendingText& t, const TextStyle& style,
                                                      double w) {
    // Turns the requested anchor into a left edge, because the placed texts are written without an
    // anchor. A text 60 wide that ends at 200 starts at 140, and one centred there starts at 170.
    const double left = t.anchor == "end" ? t.px - w : t.anchor == "middle" ? t.px - w / 2.0 : t.px;
    const double line = style.size + 3.0;
    std::vector<std::pair<double, double>> out{{left, t.py}};
    // Moves by one, two and three line heights, trying above before below at each distance, so the
    // nearer places are listed first.
    for (double k : {1.0, 2.0, 3.0}) {
        out.push_back({left, t.py - k * line});
        out.push_back({left, t.py + k * line});
    }
    std::vector<std::pair<double, double>> around = positions_around(t.px, t.py, w, style, 8.0);
    out.insert(out.end(), around.begin(), around.end());
    return out;
}

}  // namespace

std::string leader_path(const Box& label, double px, double py) {
    auto seg = leader_line(label, px, py, 9.0, kLeaderFrom);
    // No leader line means an empty string, which the caller can append without a test.
    if (!seg) return {};
    // The width stands in a style attribute because a rule of the style sheet would outrank a
    // plain stroke-width attribute; the class sets 1.8.
    return "<path class=\"vnp-c4\" style=\"stroke-width:1\" d=\"M" + f1(seg->first.first) + "," +
           f1(seg->first.second) + " L" + f1(seg->second.first) + "," + f1(seg->second.second) +
           "\"/>";
}

namespace {

// Places the pending texts (marks' labels first) and appends them.
void place_texts(std::string& out, const Plot& plot) {
    // Works on a copy, as the plot is const here. Each placed text adds its box to the copy, so
    // later texts see the earlier ones while the plot can still be finished again with the same
    // result.
    Occupied occupied = plot.occupied;
    const Box bounds = label_bounds();
    for (bool marks : {true, false}) {
        for (const PendingText& t : plot.texts) {
            if (t.mark != marks) continue;
            const TextStyle style = text_style(t.cls);
            const double w = text_width(t.text, style);
            LabelCandidates c;
            c.text = t.text;
            c.style = style;
            c.positions =
                t.mark ? positions_around(t.px, t.py, w, style, 12.0) : text_positions(t, style, w);
            const Placed at = place_label(occupied, c, bounds);
            occupied.add_box(padded(at.box, 1.0));
            if (t.mark) out += leader_path(at.box, t.px, t.py);
            out += "<text class=\"" + t.cls + "\" x=\"" + f1(at.x) + "\" y=\"" + f1(at.baseline) +
                   "\">" + xml_escape(t.text) + "</text>";
        }
    }
}

// The pixel pieces of a polyline, split where a point cannot be drawn.
void occupy_line(Plot& plot, const std::vector<Point>& points) {
    std::vector<std::pair<double, double>> piece;
    for (const Point& p : points) {
        auto [px, py] = plot_to_pixel(plot, p.x, p.y);
        // The same limits as drawable_pixel, so the room is split at the points where path_data
        // lifts the pen.
        if (std::isfinite(px) && std::isfinite(py) && std::fabs(px) <= 100000.0 &&
            std::fabs(py) <= 100000.0) {
            piece.push_back({px, py});
        } else {
            plot.occupied.add_line(std::move(piece));
            // A moved-from vector is valid but its contents are unspecified, so it is cleared
            // before the next piece is collected.
            piece.clear();
        }
    }
    plot.occupied.add_line(std::move(piece));
}

}  // namespace

// Joins the layers in painting order: axes, then back and main inside the clip, then over, the
// legend and the placed texts. Texts come last because their places depend on the room taken by
// everything drawn earlier. The plot itself is not changed.
std::string plot_finish(const Plot& plot) {
    std::string out;
    axes(out, &plot.x, &plot.y, plot.x_label, plot.y_label, plot.title);
    out +=
        "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
        "</clipPath><g clip-path=\"url(#CLIPID)\">";
    out += plot.back;
    out += plot.main;
    out += "</g>";
    // Outside the clipped group, so the ring of a marked point at the edge of the plot area is not
    // cut off.
    out += plot.over;
    // The last four entries, in the order they were added, ending at the
    // right edge of the plot area.
    const std::size_t first = plot.legend.size() > 4 ? plot.legend.size() - 4 : 0;
    std::vector<std::string> labels;
    for (std::size_t i = first; i < plot.legend.size(); ++i)
        labels.push_back(truncate(plot.legend[i].label, 24));
    // The 18 units before each label are the 14-unit line sample and a gap of 4, as drawn in the
    // loop below; the numbers have to change together.
    const LegendRow row =
        legend_row(labels, text_style("vnp-lt"), 18.0, 8.0, kPlotRight, kPlotRight - kLegendLeft);
    for (std::size_t k = 0; k < row.labels.size(); ++k) {
        const double x = row.x[k];
        // The row was built from entry `first` onwards, so its label k belongs to legend entry
        // first + k. With six entries first is 2, and the two oldest are not shown.
        out += "<path class=\"" + std::string(line_class(plot.legend[first + k].series)) + "\"" +
               (plot.legend[first + k].dashed ? " stroke-dasharray=\"6 4\"" : "") + " d=\"M" +
               f1(x) + ",33 L" + f1(x + 14.0) + ",33\"/><text class=\"vnp-lt\" x=\"" +
               f1(x + 18.0) + "\" y=\"37\">" + xml_escape(row.labels[k]) + "</text>";
    }
    place_texts(out, plot);
    return out;
}

// [SECTION] Long lines -----------------------------------------------------------------

std::vector<std::size_t> thinned_indices(const std::vector<PathPixel>& pixels) {
    std::vector<std::size_t> keep;
    // A short list is kept whole, so its result is simply every index in order.
    if (pixels.size() <= kWholeLinePoints) {
        keep.resize(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) keep[i] = i;
        return keep;
    }
    auto column = [](double x) { return std::floor(x * kColumnsPerUnit); };
    std::size_t i = 0;
    while (i < pixels.size()) {
        // Points that cannot be drawn are kept as well: they are the breaks in the line, and
        // without them the parts on both sides would be joined.
        if (!pixels[i].drawn) {
            keep.push_back(i++);
            continue;
        }
        // The run of joined points from i inside i's column.
        const double c = column(pixels[i].x);
        std::size_t end = i + 1, low = i, high = i;
        // A run ends at a change of column, at an undrawn point or at one not joined to its
        // predecessor. Within it the smallest and the largest y are remembered, so a spike
        // narrower than a column keeps its full height.
        while (end < pixels.size() && pixels[end].drawn && pixels[end].joins &&
               column(pixels[end].x) == c) {
            if (pixels[end].y < pixels[low].y) low = end;
            if (pixels[end].y > pixels[high].y) high = end;
            ++end;
        }
        // First, lowest, highest and last point stand for the whole run: its vertical extent and
        // its links to the neighbouring columns stay the same. Sorting the indices restores the
        // order along the line and puts equal ones side by side, so the test below drops them. A
        // run of one point gives the same index four times and is kept once.
        std::size_t run[] = {i, low, high, end - 1};
        std::sort(std::begin(run), std::end(run));
        for (std::size_t k : run)
            if (keep.empty() || keep.back() != k) keep.push_back(k);
        i = end;
    }
    return keep;
}

namespace {

// Whether a point's pixels can be written into path data.
bool drawable_pixel(double px, double py) {
    // Besides infinities and NaN this refuses pixels very far out, which happen when a value lies
    // far beyond a narrow axis. Every use must agree on these limits, or the drawn path and its
    // reserved room would break at different points.
    return std::isfinite(px) && std::isfinite(py) && std::fabs(px) <= 100000.0 &&
           std::fabs(py) <= 100000.0;
}

}  // namespace

// Thins a long line by its pixels but returns the original data points, so the result can go
// through path_data like any other list.
std::vector<Point> drawn_points(const Plot& plot, const std::vector<Point>& points) {
    if (points.size() <= kWholeLinePoints) return points;
    std::vector<PathPixel> pixels;
    pixels.reserve(points.size());
    bool previous = false;
    for (const Point& p : points) {
        auto [px, py] = plot_to_pixel(plot, p.x, p.y);
        const bool drawn = drawable_pixel(px, py);
        // A point joins its predecessor only when both can be drawn; the first point and any point
        // after a gap start a new run.
        pixels.push_back({px, py, drawn, drawn && previous});
        previous = drawn;
    }
    std::vector<Point> out;
    for (std::size_t i : thinned_indices(pixels)) out.push_back(points[i]);
    return out;
}

// [SECTION] Drawing operations ---------------------------------------------------------

std::string path_data(const Plot& plot, const std::vector<Point>& points) {
    std::string out;
    bool pen_down = false;
    for (const Point& p : points) {
        auto [px, py] = plot_to_pixel(plot, p.x, p.y);
        bool drawable = drawable_pixel(px, py);
        if (!drawable) {
            pen_down = false;
            continue;
        }
        out += pen_down ? 'L' : 'M';
        out += f1(px) + "," + f1(py) + " ";
        pen_down = true;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

namespace {

// A path of the points drawn_points keeps, its attributes before "d", taking
// its room among the plot's occupied pixels.
void line_path(Plot& plot, const std::vector<Point>& points, std::string_view attributes) {
    std::vector<Point> thinned;
    if (points.size() > kWholeLinePoints) thinned = drawn_points(plot, points);
    // A short line is used through the reference without a copy; `thinned` has to live as long as
    // that reference does.
    const std::vector<Point>& drawn = points.size() > kWholeLinePoints ? thinned : points;
    std::string d = path_data(plot, drawn);
    if (d.empty()) return;
    plot.main += "<path ";
    plot.main += attributes;
    plot.main += " d=\"" + d + "\"/>";
    // The room is taken from the same points as the path, after the early return, so a line that
    // is not drawn does not push labels aside.
    occupy_line(plot, drawn);
}

}  // namespace

void plot_line(Plot& plot, const std::vector<Point>& points, unsigned series) {
    line_path(plot, points, "class=\"" + std::string(line_class(series)) + "\"");
}

// The class index selects the line class as a series number does. The pattern is 6 units drawn and
// 4 left open.
void plot_dashed_line(Plot& plot, const std::vector<Point>& points, unsigned class_index) {
    line_path(plot, points,
              "class=\"" + std::string(line_class(class_index)) + "\" stroke-dasharray=\"6 4\"");
}

void plot_area(Plot& plot, const std::vector<Point>& points) {
    if (points.size() != 4) return;
    std::string d = path_data(plot, points);
    // An M in the middle means that a corner could not be drawn and the outline fell apart. The
    // closing Z would then close just the last part, so such an outline is not drawn.
    if (d.empty() || d.find(" M") != std::string::npos) return;
    plot.main += "<path class=\"vnp-c2\" d=\"" + d + " Z\"/>";
    std::vector<Point> closed = points;
    // The first corner is repeated for the room, because the edge that Z draws back to it does not
    // appear in the list of points.
    closed.push_back(points.front());
    occupy_line(plot, closed);
}

void plot_dots(Plot& plot, unsigned series, double x, double y, double radius) {
    auto [px, py] = plot_to_pixel(plot, x, y);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    plot.main += "<circle class=\"" + std::string(dot_class(series)) + "\" cx=\"" + f1(px) +
                 "\" cy=\"" + f1(py) + "\" r=\"" + f1(radius) + "\"/>";
    // The square around the dot is reserved so that labels keep off it. The dot itself goes into
    // the clipped part of the drawing.
    plot.occupied.add_box({px - radius, py - radius, px + radius, py + radius});
}

void plot_arrow(Plot& plot, unsigned series, double x1, double y1, double x2, double y2) {
    auto [ax, ay] = plot_to_pixel(plot, x1, y1);
    auto [bx, by] = plot_to_pixel(plot, x2, y2);
    double dx = bx - ax;
    double dy = by - ay;
    double len = std::hypot(dx, dy);
    // An arrow of half a pixel or less has no usable direction, and dividing by its length would
    // blow up rounding errors. Ends that are not finite are caught by the same test.
    if (!std::isfinite(len) || len <= 0.5) return;
    double ux = dx / len;
    double uy = dy / len;
    // The head is 8 pixels long, or half of a short arrow: at length 30 the shaft gets 22, at
    // length 10 both get 5. Its half width is 0.45 of its length, so 3.6 for a full head.
    double h = std::min(len / 2.0, 8.0);
    double base_x = bx - h * ux;
    double base_y = by - h * uy;
    double w = 0.45 * h;
    // The direction turned by a right angle; the two rear corners of the head lie along it on
    // either side of the shaft.
    double nx = -uy;
    double ny = ux;
    // The shaft stops at the base of the head, so its thick rounded end does not show beyond the
    // tip. The head uses the dot class, which has a fill, while the line classes set none.
    plot.main += "<path class=\"" + std::string(line_class(series)) + "\" d=\"M" + f1(ax) + "," +
                 f1(ay) + " L" + f1(base_x) + "," + f1(base_y) + "\"/>";
    plot.main += "<path class=\"" + std::string(dot_class(series)) + "\" d=\"M" + f1(bx) + "," +
                 f1(by) + " L" + f1(base_x + w * nx) + "," + f1(base_y + w * ny) + " L" +
                 f1(base_x - w * nx) + "," + f1(base_y - w * ny) + " Z\"/>";
    plot.occupied.add_line({{ax, ay}, {bx, by}});
}

// On a log y axis zero has no finite pixel, so path_data returns nothing and no line is drawn. A
// zero outside the axis range is cut off by the clip path.
void plot_zero_line(Plot& plot) {
    VisibleRange r = plot_visible_range(plot);
    plot_dashed_line(plot, {{r.x_low, 0.0}, {r.x_high, 0.0}}, 3);
}

// Runs from the bottom to the top of the visible range in the same grey dashed style as the zero
// line.
void plot_vline(Plot& plot, double value) {
    VisibleRange r = plot_visible_range(plot);
    plot_dashed_line(plot, {{value, r.y_low}, {value, r.y_high}}, 3);
}

// The text goes in as finished markup inside the clipped group, so the caller has to escape any
// words in it. It reserves no room, and labels may be placed over it.
void plot_append(Plot& plot, std::string_view text) { plot.main += text; }

void plot_text(Plot& plot, std::string_view anchor, std::string_view cls, std::string_view text,
               double x, double y) {
    if (text.empty()) return;
    auto [px, py] = plot_to_pixel(plot, x, y);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    // The text is only queued. plot_finish places it once the room of all shapes is known, so the
    // order of text and line calls does not matter. The pixel is fixed now, so a later change of
    // the axes would not move it.
    plot.texts.push_back({std::string(anchor), std::string(cls), std::string(text), px, py, false});
}

void plot_mark_point(Plot& plot, std::string_view label, double x, double y) {
    auto [px, py] = plot_to_pixel(plot, x, y);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    // A point up to one unit outside the frame still counts as inside, so a value on the edge is
    // not lost to rounding. Anything further out gets neither a mark nor a label.
    if (px < 95.0 || px > 505.0 || py < 43.0 || py > 279.0) return;
    std::string cx = f1(px);
    std::string cy = f1(py);
    plot.over += "<circle class=\"vnp-k\" cx=\"" + cx + "\" cy=\"" + cy +
                 "\" r=\"8\"/><circle class=\"vnp-m\" cx=\"" + cx + "\" cy=\"" + cy +
                 "\" r=\"4\"/>";
    // The ring has a radius of 8 and a stroke 2 wide, so it reaches 9 from the centre.
    plot.occupied.add_box({px - 9.0, py - 9.0, px + 9.0, py + 9.0});
    if (label.empty()) return;
    // The last field flags this as a mark's label: it is placed before plain texts, tried around
    // the point, and may get a leader line. The pixel kept here is the mark's centre.
    plot.texts.push_back({"start", "vnp-mt", truncate(label, 34), px, py, true});
}

// Every entry is stored; the choice of the last four and the shortening of labels happen in
// plot_finish.
void plot_legend_entry(Plot& plot, std::string_view label, unsigned series, bool dashed) {
    plot.legend.push_back({std::string(label), series, dashed});
}

}  // namespace figkit

namespace figkit {

// [SECTION] Smooth curves --------------------------------------------------------------

namespace {

// The same limit as in drawable_pixel, so straight and smooth lines break at the same points.
constexpr double kFarPixel = 100000.0;
// Sub-segments of a cubic segment in the room a curve takes.
constexpr int kRoomSteps = 6;

bool near_pixel(const Pixel& p) {
    return std::isfinite(p.first) && std::isfinite(p.second) && std::fabs(p.first) <= kFarPixel &&
           std::fabs(p.second) <= kFarPixel;
}

std::string pixel_text(const Pixel& p) { return f1(p.first) + "," + f1(p.second); }

// Monotone cubic Hermite slopes (dy/dx) at the points of a piece whose x
// rises strictly (Fritsch and Carlson): the three-point slope inside, the
// one-sided three-point slope at the ends; 0 where the neighbouring secants
// disagree in sign or one is flat; then, segment by segment, the two slopes
// scaled down together until the segment can neither overshoot nor turn back.
std::vector<double> monotone_slopes(const std::vector<Pixel>& p) {
    // Needs at least two points and a strictly rising x, since the widths h are divisors;
    // smooth_controls checks both before it calls.
    const std::size_t n = p.size();
    std::vector<double> h(n - 1), d(n - 1), m(n, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = p[k + 1].first - p[k].first;
        d[k] = (p[k + 1].second - p[k].second) / h[k];
    }
    // Two points make a straight line. This case must also leave here because the end slopes below
    // read two segments.
    if (n == 2) {
        m[0] = m[1] = d[0];
        return m;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        // Secants of opposite sign mean a peak or a dip at this point. A slope of zero there keeps
        // the curve from rising above its own data.
        if (d[k - 1] * d[k] <= 0.0) continue;
        // The secant of the shorter neighbour weighs more. With widths 1 and 3 and secants 2 and 6
        // the slope is (3 * 2 + 1 * 6) / 4 = 3.
        m[k] = (h[k] * d[k - 1] + h[k - 1] * d[k]) / (h[k - 1] + h[k]);
    }
    auto end_slope = [](double h0, double h1, double d0, double d1) {
        // The slope at the end of the parabola through the three outermost points; with equal
        // widths it is (3 * d0 - d1) / 2, so secants 2 and 4 give 1.
        double s = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if ((s > 0.0) != (d0 > 0.0) || s == 0.0 || d0 == 0.0) return 0.0;
        // Where the data turns right after the end segment, the slope is limited to three times
        // that segment's secant: secants 1 and -5 would give 4 and get 3.
        if ((d0 > 0.0) != (d1 > 0.0) && std::fabs(s) > 3.0 * std::fabs(d0)) return 3.0 * d0;
        return s;
    };
    m[0] = end_slope(h[0], h[1], d[0], d[1]);
    m[n - 1] = end_slope(h[n - 2], h[n - 3], d[n - 2], d[n - 3]);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // A flat segment gets level slopes at both ends, so the curve stays flat between equal
        // values. It also keeps the division below away from zero.
        if (d[k] == 0.0) {
            m[k] = m[k + 1] = 0.0;
            continue;
        }
        const double a = m[k] / d[k], b = m[k + 1] / d[k];
        const double r = a * a + b * b;
        // The two slopes, measured against the secant, must lie within a circle of radius 3. With
        // a = 4 and b = 3 the root of r is 5 and tau is 0.6, which leaves 2.4 and 1.8. Slopes are
        // only ever made smaller here, so a segment handled earlier stays within its limit.
        if (r > 9.0) {
            const double tau = 3.0 / std::sqrt(r);
            m[k] = tau * a * d[k];
            m[k + 1] = tau * b * d[k];
        }
    }
    return m;
}

bool rises_strictly(const std::vector<Pixel>& p) {
    for (std::size_t k = 1; k < p.size(); ++k)
        if (!(p[k].first > p[k - 1].first)) return false;
    return true;
}

// The control points of the centripetal Catmull-Rom segment from b to c
// with the neighbours a and d.
std::pair<Pixel, Pixel> catmull_rom(const Pixel& a, const Pixel& b, const Pixel& c,
                                    const Pixel& d) {
    // The square root of the distance is what makes the curve centripetal; with it, unevenly
    // spaced points do not cause loops inside a segment.
    auto dist = [](const Pixel& u, const Pixel& v) {
        return std::sqrt(std::hypot(v.first - u.first, v.second - u.second));
    };
    const double d1 = dist(a, b), d2 = dist(b, c), d3 = dist(c, d);
    Pixel c1 = b, c2 = c;
    if (d2 == 0.0) return {c1, c2};
    // When a coincides with b the control point stays on b, as the formula would divide by zero.
    // With equal distances of 1 it reduces to b + (c - a) / 6, the familiar uniform case.
    if (d1 > 0.0) {
        const double k = 3.0 * d1 * (d1 + d2);
        const double wb = 2.0 * d1 * d1 + 3.0 * d1 * d2 + d2 * d2;
        c1 = {(d1 * d1 * c.first - d2 * d2 * a.first + wb * b.first) / k,
              (d1 * d1 * c.second - d2 * d2 * a.second + wb * b.second) / k};
    }
    if (d3 > 0.0) {
        const double k = 3.0 * d3 * (d3 + d2);
        const double wc = 2.0 * d3 * d3 + 3.0 * d3 * d2 + d2 * d2;
        c2 = {(d3 * d3 * b.first - d2 * d2 * d.first + wc * c.first) / k,
              (d3 * d3 * b.second - d2 * d2 * d.second + wc * c.second) / k};
    }
    return {c1, c2};
}

// The segments of a piece as path data, each a cubic or, where a control
// point is far out, a straight line.
std::string segments_data(const std::vector<Pixel>& piece,
                          const std::vector<std::pair<Pixel, Pixel>>& controls) {
    if (piece.empty()) return {};
    std::string out = "M" + pixel_text(piece.front());
    // controls must hold one pair for each segment, one fewer than the points. A piece of a single
    // point gives just its M.
    for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
        const auto& [c1, c2] = controls[k];
        if (near_pixel(c1) && near_pixel(c2)) {
            out += " C" + pixel_text(c1) + " " + pixel_text(c2) + " " + pixel_text(piece[k + 1]);
        } else {
            out += " L" + pixel_text(piece[k + 1]);
        }
    }
    return out;
}

// The room of a piece drawn with these controls.
std::vector<Pixel> piece_room(const std::vector<Pixel>& piece,
                              const std::vector<std::pair<Pixel, Pixel>>& controls) {
    std::vector<Pixel> out;
    if (piece.empty()) return out;
    out.push_back(piece.front());
    for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
        const auto& [c1, c2] = controls[k];
        // Makes the same choice between cubic and straight line as segments_data, so labels avoid
        // the curve that is really drawn.
        if (!near_pixel(c1) || !near_pixel(c2)) {
            out.push_back(piece[k + 1]);
            continue;
        }
        std::vector<Pixel> s = bezier_samples(piece[k], c1, c2, piece[k + 1], kRoomSteps);
        // The first sample is the segment's start, which is already in the list; skipping it
        // avoids repeated points.
        out.insert(out.end(), s.begin() + 1, s.end());
    }
    return out;
}

// The drawable pieces of a list of points in pixels, split where a point
// cannot be drawn.
std::vector<std::vector<Pixel>> pixel_pieces(const Plot& plot, const std::vector<Point>& points) {
    std::vector<std::vector<Pixel>> pieces(1);
    for (const Point& p : points) {
        const Pixel px = plot_to_pixel(plot, p.x, p.y);
        if (near_pixel(px)) {
            pieces.back().push_back(px);
        } else if (!pieces.back().empty()) {
            // A new piece is opened only after one with points, so several bad points in a row
            // make a single break. Two good points, two bad ones and a good one give pieces of 2
            // and 1.
            pieces.emplace_back();
        }
    }
    // The last piece is empty if the list was empty or ended with a bad point; the callers then
    // never see an empty piece.
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

}  // namespace

std::vector<Pixel> bezier_samples(const Pixel& p0, const Pixel& c1, const Pixel& c2,
                                  const Pixel& p1, int steps) {
    // Evaluates the cubic at even steps of its parameter and returns steps + 1 points, both ends
    // included. steps must be at least 1, as it is the divisor of t.
    std::vector<Pixel> out;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
        out.push_back({a * p0.first + b * c1.first + c * c2.first + d * p1.first,
                       a * p0.second + b * c1.second + c * c2.second + d * p1.second});
    }
    return out;
}

// Returns one pair of control points per segment, so none for fewer than two points. Points meant
// as a function whose x does not rise strictly in pixels take the same route as a free path,
// because the slope dy/dx needs a rising x.
std::vector<std::pair<Pixel, Pixel>> smooth_controls(const std::vector<Pixel>& piece, Smooth kind) {
    std::vector<std::pair<Pixel, Pixel>> out;
    const std::size_t n = piece.size();
    if (n < 2) return out;
    if (kind == Smooth::function && rises_strictly(piece)) {
        const std::vector<double> m = monotone_slopes(piece);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            // A slope becomes a control point a third of the segment's width away. From (0, 0) to
            // a point at x 30 with a starting slope of 2, the first control point is (10, 20).
            const double h = (piece[k + 1].first - piece[k].first) / 3.0;
            out.push_back({{piece[k].first + h, piece[k].second + m[k] * h},
                           {piece[k + 1].first - h, piece[k + 1].second - m[k + 1] * h}});
        }
        return out;
    }
    // The path's ends continue straight on: their outer neighbours are the
    // mirror images of the second and the last but one point.
    auto at = [&](std::ptrdiff_t i) -> Pixel {
        // For a path that starts at (0, 0) and goes on to (10, 5) the neighbour before it is (-10,
        // -5). Without it the first segment would have no point a to take its direction from.
        if (i < 0)
            return {2.0 * piece[0].first - piece[1].first, 2.0 * piece[0].second - piece[1].second};
        if (static_cast<std::size_t>(i) >= n)
            return {2.0 * piece[n - 1].first - piece[n - 2].first,
                    2.0 * piece[n - 1].second - piece[n - 2].second};
        return piece[static_cast<std::size_t>(i)];
    };
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const auto i = static_cast<std::ptrdiff_t>(k);
        out.push_back(catmull_rom(at(i - 1), at(i), at(i + 1), at(i + 2)));
    }
    return out;
}

std::string smooth_piece_data(const std::vector<Pixel>& piece, Smooth kind) {
    return segments_data(piece, smooth_controls(piece, kind));
}

std::string curve_path_data(const Plot& plot, const std::vector<CurvePoint>& points) {
    std::string out;
    std::optional<std::size_t> previous;  // the last drawn point, when the pen is down
    // Control points are worked out in data units and then turned into pixels. That is exact for
    // linear axes, which only shift and scale; on a log axis the image of a cubic is no longer a
    // cubic, so straight lines are drawn.
    const bool log = plot.x.log || plot.y.log;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CurvePoint& p = points[k];
        const Pixel px = plot_to_pixel(plot, p.x, p.y);
        if (!near_pixel(px)) {
            previous.reset();
            continue;
        }
        if (!previous) {
            if (!out.empty()) out += ' ';
            out += "M" + pixel_text(px);
            previous = k;
            continue;
        }
        const CurvePoint& q = points[*previous];
        // A cubic's control points lie a third of the parameter step along the derivative at each
        // end. If t goes from 0 to 3, the first one is q plus its derivative once, and the second
        // is p minus its own.
        const double third = (p.t - q.t) / 3.0;
        const Pixel c1 = plot_to_pixel(plot, q.x + third * q.dx, q.y + third * q.dy);
        const Pixel c2 = plot_to_pixel(plot, p.x - third * p.dx, p.y - third * p.dy);
        if (!log && std::isfinite(third) && near_pixel(c1) && near_pixel(c2)) {
            out += " C" + pixel_text(c1) + " " + pixel_text(c2) + " " + pixel_text(px);
        } else {
            out += " L" + pixel_text(px);
        }
        previous = k;
    }
    return out;
}

void plot_curve(Plot& plot, const std::vector<CurvePoint>& points, unsigned series) {
    const std::string d = curve_path_data(plot, points);
    if (d.empty()) return;
    plot.main += "<path class=\"" + std::string(line_class(series)) + "\" d=\"" + d + "\"/>";
    // The room: the drawn segments sampled, piece by piece.
    std::vector<Pixel> room;
    // The last point drawn in the current piece; none at a piece's start.
    bool joined = false;
    std::size_t previous = 0;
    // The tests below must match those of curve_path_data, so that the room follows the same mix
    // of cubics and straight lines as the path.
    const bool log = plot.x.log || plot.y.log;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const CurvePoint& p = points[k];
        const Pixel px = plot_to_pixel(plot, p.x, p.y);
        if (!near_pixel(px)) {
            plot.occupied.add_line(std::move(room));
            room.clear();
            joined = false;
            continue;
        }
        if (joined) {
            const CurvePoint& q = points[previous];
            const double third = (p.t - q.t) / 3.0;
            const Pixel c1 = plot_to_pixel(plot, q.x + third * q.dx, q.y + third * q.dy);
            const Pixel c2 = plot_to_pixel(plot, p.x - third * p.dx, p.y - third * p.dy);
            if (!log && std::isfinite(third) && near_pixel(c1) && near_pixel(c2)) {
                std::vector<Pixel> s = bezier_samples(room.back(), c1, c2, px, kRoomSteps);
                // Both ends of the samples are left out: the first is already the last point of
                // the room, and the last is added just below for cubic and straight segments
                // alike.
                room.insert(room.end(), s.begin() + 1, s.end() - 1);
            }
        }
        room.push_back(px);
        previous = k;
        joined = true;
    }
    plot.occupied.add_line(std::move(room));
}

void plot_smooth_line(Plot& plot, const std::vector<Point>& points, unsigned series, Smooth kind,
                      bool dashed) {
    // A long line is drawn straight from point to point: that route thins the points by pixel
    // column, and points this dense need no rounding between them.
    if (points.size() > kWholeLinePoints) {
        if (dashed) {
            plot_dashed_line(plot, points, series % 4);
        } else {
            plot_line(plot, points, series);
        }
        return;
    }
    std::string d;
    for (const std::vector<Pixel>& piece : pixel_pieces(plot, points)) {
        // The controls are computed once and used for the path as well as the room, so the two
        // cannot differ.
        const std::vector<std::pair<Pixel, Pixel>> controls = smooth_controls(piece, kind);
        if (!d.empty()) d += ' ';
        d += segments_data(piece, controls);
        plot.occupied.add_line(piece_room(piece, controls));
    }
    if (d.empty()) return;
    plot.main += "<path class=\"" + std::string(line_class(series)) + "\"" +
                 (dashed ? " stroke-dasharray=\"6 4\"" : "") + " d=\"" + d + "\"/>";
}

// The arrow ends at (x, y) and points along (dx, dy), a direction in data units whose length does
// not matter.
void plot_arrow_along(Plot& plot, unsigned series, double x, double y, double dx, double dy) {
    const Pixel tip = plot_to_pixel(plot, x, y);
    // The direction's pixels from a step small against the visible range.
    const VisibleRange r = plot_visible_range(plot);
    const double span = std::max(std::fabs(r.x_high - r.x_low), std::fabs(r.y_high - r.y_low));
    const double norm = std::hypot(dx, dy);
    if (!near_pixel(tip) || !(norm > 0.0) || !std::isfinite(norm) || !(span > 0.0)) return;
    // The step covers a ten-thousandth of the larger visible range, whatever the length of the
    // direction. With a range of 10 and a length of 2, e is 0.0005 and the step moves 0.001. Going
    // through pixels takes account of different scales on the two axes.
    const double e = 1e-4 * span / norm;
    const Pixel ahead = plot_to_pixel(plot, x + e * dx, y + e * dy);
    const double ux = ahead.first - tip.first, uy = ahead.second - tip.second;
    const double len = std::hypot(ux, uy);
    if (!(len > 0.0) || !std::isfinite(len)) return;
    constexpr double kShaft = 16.0;  // pixels: an 8-pixel head on an 8-pixel shaft
    // The tail is found in pixels, so that the arrow has the same size everywhere, and is turned
    // back into data values because plot_arrow expects those.
    const double tail_x = axis_value_at(plot.x, tip.first - kShaft * ux / len);
    const double tail_y = axis_value_at(plot.y, tip.second - kShaft * uy / len);
    plot_arrow(plot, series, tail_x, tail_y, x, y);
}

// The test goes one way: every point of a must lie within the given number of pixels of the line
// through b, while b may run on beyond a. Points of b that are not finite are left out, and their
// neighbours are then joined.
bool coincides(const Plot& plot, const std::vector<Point>& a, const std::vector<Point>& b,
               double within) {
    std::vector<Pixel> pb;
    for (const Point& p : b) {
        const Pixel px = plot_to_pixel(plot, p.x, p.y);
        if (std::isfinite(px.first) && std::isfinite(px.second)) pb.push_back(px);
    }
    if (a.empty() || pb.empty()) return false;
    for (const Point& p : a) {
        const auto [x, y] = plot_to_pixel(plot, p.x, p.y);
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        // Starting with the distance to the first point gives a result even when b has one point
        // and so no segment.
        double best = std::hypot(x - pb.front().first, y - pb.front().second);
        for (std::size_t i = 0; i + 1 < pb.size(); ++i) {
            const double vx = pb[i + 1].first - pb[i].first, vy = pb[i + 1].second - pb[i].second;
            const double len = vx * vx + vy * vy;
            double t = len > 0.0 ? ((x - pb[i].first) * vx + (y - pb[i].second) * vy) / len : 0.0;
            // Keeps the nearest place on the segment itself and not on its extension. For the
            // segment from (0, 0) to (10, 0) and the point (12, 3), t falls from 1.2 to 1 and the
            // distance is about 3.6. A segment of no length uses its start.
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - pb[i].first - t * vx, y - pb[i].second - t * vy));
        }
        if (best > within) return false;
    }
    return true;
}

}  // namespace figkit
