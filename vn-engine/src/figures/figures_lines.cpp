// Line plot, series path data, legend and complex plane.
#include "figures/figures_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figures_colours.h"
#include "figures/figures_text.h"

namespace figures {
namespace {

using figkit::f1;
using figkit::PlotAxis;

// Indexed by the category colour modulo 4, just as kSwatchClasses is in draw_bands, so a band and
// its key swatch match only while both arrays keep the same order.
constexpr std::string_view kBandClasses[] = {"vnp-s", "vnp-s2", "vnp-s3", "vnp-s4"};
// Opens a group that the caller must close with "</g>", as line_plot and complex_plane do. The
// rectangle spans 96 to 504 across and 44 to 278 down, the same area the bands and the scale sums
// assume. CLIPID must read the same in both places, since the url refers to the id.
constexpr std::string_view kClipOpen =
    "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
    "<g clip-path=\"url(#CLIPID)\">";

// A point can sit on an axis: anything on a linear axis, above 0 on a log one.
bool fits(const PlotAxis& axis, double v) { return !axis.log || v > 0.0; }

}  // namespace

// The logarithmic axis is given only for a positive, non-empty range; a request with x_min at or
// below 0, or with equal ends, falls back to the linear axis. Equal ends get margins even when
// pad_x is false.
PlotAxis line_plot_x_axis(double x_min, double x_max, bool pad_x, bool log_x) {
    bool margins = pad_x || x_min == x_max;
    if (log_x && x_min > 0.0 && x_max > x_min) {
        // On a log axis the margin is a factor, which looks equally wide at both ends and keeps
        // the lower end above 0: 1 to 100 becomes about 0.77 to 130.
        PlotAxis a =
            margins ? figkit::x_axis(x_min / 1.3, x_max * 1.3) : figkit::x_axis(x_min, x_max);
        a.log = true;
        return a;
    }
    auto [lo, hi] = figkit::widen_range(x_min, x_max);
    if (margins) {
        // The margin is taken from the widened range, not from the raw one, which is zero wide
        // when both ends are equal. A widened range of 0 to 10 ends as -0.6 to 10.6.
        double m = 0.06 * (hi - lo);
        lo -= m;
        hi += m;
    }
    return figkit::x_axis(lo, hi);
}

// Chooses between three results: none without values, a log axis for positive values spread over
// more than a factor of 1000, and otherwise a linear axis that may leave outliers outside. The
// caller puts the mark's y into ys as well, so the mark counts towards the extremes.
std::optional<PlotAxis> line_plot_y_axis(const std::vector<double>& ys, const LinePoint& mark,
                                         bool linear_y) {
    if (ys.empty()) return std::nullopt;
    double ymin = std::numeric_limits<double>::infinity();
    double ymax = -ymin;
    for (double v : ys) {
        if (std::isnan(v)) continue;
        ymin = std::min(ymin, v);
        ymax = std::max(ymax, v);
    }
    // The bound is strict: 1 to 1000 stays linear and 1 to 1001 turns logarithmic. A single zero
    // or negative value keeps the axis linear, because it would have no place on a log axis.
    if (!linear_y && ymin > 0.0 && ymax / ymin > 1000.0) {
        PlotAxis a = figkit::y_axis(ymin / 1.3, ymax * 1.3);
        a.log = true;
        return a;
    }
    double lo = ymin;
    double hi = ymax;
    // Looks for a few extreme values that would flatten the rest of the curve. Below ten values
    // the tenths say too little, so the full range stands.
    if (ys.size() >= 10) {
        std::vector<double> sorted = ys;
        // NaN sorts last, so that the order is a strict weak one.
        std::sort(sorted.begin(), sorted.end(),
                  [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
        // Whole-number division picks the positions: 20 values give indices 2 and 18, 10 values
        // give 1 and 9. NaN values count in n and stand at the end, so many of them can make p90
        // NaN; the comparison below then fails and the full range is kept.
        std::size_t n = sorted.size();
        double p10 = sorted[n / 10];
        double p90 = sorted[9 * n / 10];
        double d = p90 - p10;
        // With p10 = 1, p90 = 2 and values from 0 to 50, d is 1 and the range of 50 exceeds 8, so
        // the axis is cut to 0 to 3 and the clip group hides the curve beyond it. When p10 equals
        // p90, d is 0 and the cut would leave no height, hence the first condition.
        if (p10 < p90 && ymax - ymin > 8.0 * d) {
            lo = std::max(ymin, p10 - d);
            hi = std::min(ymax, p90 + d);
            // The mark is drawn outside the clip group, so a cut range has to be stretched to hold
            // it; otherwise its circle would land beyond the plot area.
            if (mark.present && !std::isnan(mark.y)) {
                lo = std::min(lo, mark.y);
                hi = std::max(hi, mark.y);
            }
        }
    }
    auto [a, b] = figkit::widen_range(lo, hi);
    double m = 0.06 * (b - a);
    return figkit::y_axis(a - m, b + m);
}

namespace {

// Merges neighbouring entries of equal label into one rectangle and then writes the key. Entries
// are expected in ascending x: with labels a, a, b, b at 1, 2, 3, 4, the first band runs from 1 to
// 2.5 and the second from 2.5 to 4.
void draw_bands(std::string& body, const std::vector<BandEntry>& bands, const PlotAxis& x,
                figkit::Occupied& occupied) {
    std::vector<std::string> labels;  // distinct, in order of first appearance
    for (const BandEntry& b : bands)
        if (b.label && std::find(labels.begin(), labels.end(), *b.label) == labels.end())
            labels.push_back(*b.label);
    // A verdict keeps its colour in every figure (green for "yes" and
    // "stable", rose for "no" and "unstable"), whatever band comes first.
    const std::vector<std::size_t> colours = category_colours(labels);
    std::size_t i = 0;
    while (i < bands.size()) {
        // An entry without a label draws nothing and ends the run before it, yet its x still sets
        // where the neighbouring bands stop.
        if (!bands[i].label) {
            ++i;
            continue;
        }
        const std::string& label = *bands[i].label;
        std::size_t j = i;
        while (j + 1 < bands.size() && bands[j + 1].label && *bands[j + 1].label == label) ++j;
        // The search cannot fail, as labels was filled from these same bands; index therefore
        // stays within colours.
        std::size_t index = static_cast<std::size_t>(
            std::find(labels.begin(), labels.end(), label) - labels.begin());
        // A border lies halfway between the two entries it parts. The outermost bands have no
        // neighbour on one side and stop at their own x.
        double start = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2.0;
        double end = j + 1 == bands.size() ? bands[j].x : (bands[j].x + bands[j + 1].x) / 2.0;
        // Bands are written before the clip group opens, so they are cut to the plot area by hand.
        // A run that is wholly outside, or a single entry with no width, fails left < right and is
        // left out.
        double left = std::max(figkit::axis_pixel(x, start), figkit::kPlotLeft);
        double right = std::min(figkit::axis_pixel(x, end), figkit::kPlotRight);
        if (left < right) {
            body += "<rect class=\"" + std::string(kBandClasses[colours[index] % 4]) + "\" x=\"" +
                    f1(left) + "\" y=\"44\" width=\"" + f1(right - left) + "\" height=\"234\"/>";
        }
        i = j + 1;
    }
    // The key stands over the bands: its swatches are the bands' colours at
    // the strength of the legend swatches, so that a band under a swatch
    // cannot change the colour it shows.
    std::size_t shown = std::min<std::size_t>(labels.size(), 4);
    const figkit::TextStyle style = figkit::text_style("vnp-lt");
    for (std::size_t k = 0; k < shown; ++k) {
        // The last row stays at 270 and the key grows upwards: three labels stand at 238, 254 and
        // 270. With no labels the loop does not run, so shown - 1 never wraps below zero.
        double y = 270.0 - 16.0 * static_cast<double>(shown - 1) + 16.0 * static_cast<double>(k);
        const std::string label =
            figkit::fit_text(figkit::truncate(labels[k], 40), style, figkit::kPlotRight - 124.0);
        body += "<rect class=\"" + std::string(kSwatchClasses[colours[k] % 4]) +
                "\" x=\"104\" y=\"" + f1(y - 9.0) +
                "\" width=\"12\" height=\"10\"/><text class=\"vnp-lt\" x=\"120\" y=\"" + f1(y) +
                "\">" + figkit::xml_escape(label) + "</text>";
        // The text box starts at 120; its left side is moved to 104 to take in the swatch, so that
        // the mark's label, placed later, keeps off both.
        figkit::Box b = figkit::text_box(label, style, 120.0, y, "start");
        b.x0 = 104.0;
        occupied.add_box(figkit::padded(b, 2.0));
    }
}

// The room of a series as drawn: its pieces, each cubic segment sampled
// when the series is drawn smooth.
void occupy_series(figkit::Occupied& occupied, const std::vector<LinePoint>& points,
                   const PlotAxis& x, const PlotAxis& y, bool smooth = false) {
    // Must stay the same test as in series_path_data, or the room kept free would follow straight
    // lines while the drawn curve bends away from them.
    const bool curved = smooth && points.size() <= figkit::kWholeLinePoints;
    for (std::vector<figkit::Pixel>& piece : series_pieces(points, x, y)) {
        if (!curved || piece.size() < 2) {
            occupied.add_line(std::move(piece));
            continue;
        }
        const auto controls = figkit::smooth_controls(piece, figkit::Smooth::function);
        std::vector<figkit::Pixel> room{piece.front()};
        for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
            const std::vector<figkit::Pixel> s = figkit::bezier_samples(
                piece[k], controls[k].first, controls[k].second, piece[k + 1], 6);
            // The first sample of a segment is dropped because room already ends at that point.
            room.insert(room.end(), s.begin() + 1, s.end());
        }
        occupied.add_line(std::move(room));
    }
}

// Relies on occupied already holding the key and the curves, so it has to run after they are
// drawn. A mark that is absent, or not above 0 on a log axis, is left out without a trace.
void draw_mark(std::string& body, const LinePoint& mark, std::string_view mark_label,
               const PlotAxis& x, const PlotAxis& y, figkit::Occupied& occupied) {
    if (!mark.present || !fits(y, mark.y) || !fits(x, mark.x)) return;
    double px = figkit::axis_pixel(x, mark.x);
    double py = figkit::axis_pixel(y, mark.y);
    // fits accepts NaN and infinity on a linear axis, so non-finite positions are stopped here
    // before they reach the SVG text.
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    const figkit::TextStyle style = figkit::text_style("vnp-mt");
    // The label fits inside the plot area, and sits beside the point where it
    // crosses no curve and covers no legend.
    const figkit::Box bounds = figkit::label_bounds();
    const std::string label =
        figkit::fit_text(figkit::truncate(mark_label, 40), style, bounds.x1 - bounds.x0);
    // The box leaves one pixel around the circle of radius 6 and is added before place_label,
    // which keeps the label off its own point. The label is cut before its width is measured, so
    // the candidate positions suit the text really drawn.
    occupied.add_box({px - 7.0, py - 7.0, px + 7.0, py + 7.0});
    figkit::LabelCandidates c;
    c.text = label;
    c.style = style;
    c.positions = figkit::positions_around(px, py, figkit::text_width(label, style), style, 10.0);
    const figkit::Placed at = figkit::place_label(occupied, c, bounds);
    occupied.add_box(at.box);
    body += "<circle class=\"vnp-m\" cx=\"" + f1(px) + "\" cy=\"" + f1(py) + "\" r=\"6\"/>" +
            figkit::leader_path(at.box, px, py) + "<text class=\"vnp-mt\" x=\"" + f1(at.x) +
            "\" y=\"" + f1(at.baseline) + "\">" + figkit::xml_escape(label) + "</text>";
}

}  // namespace

// [SECTION] Line plot ------------------------------------------------------------------

std::string line_plot(const std::vector<LineSeries>& series, const std::vector<BandEntry>& bands,
                      std::string_view x_label, double x_min, double x_max,
                      std::string_view y_label, const LinePoint& mark, std::string_view mark_label,
                      std::string_view title, bool pad_x, bool log_x, bool linear_y, bool smooth) {
    PlotAxis x = line_plot_x_axis(x_min, x_max, pad_x, log_x);
    std::vector<double> ys;
    // All series share one y axis, so their values are gathered together before it is chosen.
    for (const LineSeries& s : series)
        for (const LinePoint& p : s.points)
            if (p.present) ys.push_back(p.y);
    if (mark.present) ys.push_back(mark.y);
    std::optional<PlotAxis> y = line_plot_y_axis(ys, mark, linear_y);

    std::string body;
    figkit::Occupied occupied;
    // SVG paints in document order: bands come first to lie under the axes and the curves.
    draw_bands(body, bands, x, occupied);
    figkit::axes(body, &x, y ? &*y : nullptr, x_label, y_label, title);
    // Without a single y value the figure is just bands and axes. Returning before kClipOpen
    // leaves no group unclosed.
    if (!y) return body;

    body += kClipOpen;
    for (std::size_t k = 0; k < series.size(); ++k) {
        // A series without a colour of its own takes its position in the list, and the fifth
        // reuses the first class. The legend below repeats this expression, so the two must change
        // together.
        unsigned index = series[k].colour.value_or(static_cast<unsigned>(k)) % 4;
        std::string d = series_path_data(series[k].points, x, *y, smooth);
        if (!d.empty()) {
            body +=
                "<path class=\"" + std::string(figkit::line_class(index)) + "\" d=\"" + d + "\"/>";
        }
        occupy_series(occupied, series[k].points, x, *y, smooth);
        std::size_t present = 0;
        for (const LinePoint& p : series[k].points) present += p.present ? 1 : 0;
        // Dots mark sparse data: a series with more than 12 present points gets none unless pad_x
        // is set.
        if (!pad_x && present > 12) continue;
        std::size_t dots = 0;
        for (const LinePoint& p : series[k].points) {
            if (!p.present) continue;
            // The count rises before the position is tested, so points that cannot be placed also
            // use up the 64 dots.
            if (dots++ == 64) break;
            if (!fits(x, p.x) || !fits(*y, p.y)) continue;
            double px = figkit::axis_pixel(x, p.x);
            double py = figkit::axis_pixel(*y, p.y);
            if (!std::isfinite(px) || !std::isfinite(py)) continue;
            body += "<circle class=\"" + std::string(figkit::dot_class(index)) + "\" cx=\"" +
                    f1(px) + "\" cy=\"" + f1(py) + "\" r=\"3\"/>";
        }
    }
    // The group must end here: the legend stands at y = 28, above the clip rectangle's top at 44,
    // and would vanish inside it.
    body += "</g>";
    if (series.size() > 1) {
        std::vector<LegendEntry> entries;
        for (std::size_t k = 0; k < series.size(); ++k)
            entries.push_back(
                {series[k].name,
                 std::string(
                     kSwatchClasses[series[k].colour.value_or(static_cast<unsigned>(k)) % 4])});
        draw_legend(body, entries);
    }
    draw_mark(body, mark, mark_label, x, *y, occupied);
    return body;
}

namespace {

// The points of a series that its path draws: all of them, or for a series
// longer than figkit::kWholeLinePoints those figkit::thinned_indices keeps.
// A run ends where y changes sign, so that no jump through zero falls inside
// one and every jump is judged on the same two points as without thinning.
std::vector<LinePoint> drawn_series(const std::vector<LinePoint>& points, const PlotAxis& x,
                                    const PlotAxis& y) {
    // One entry is kept per point, drawn or not, because thinned_indices returns positions that
    // are used to index points.
    std::vector<figkit::PathPixel> pixels;
    pixels.reserve(points.size());
    bool previous_drawn = false;
    double previous_y = 0.0;
    auto sign = [](double v) { return v > 0.0 ? 1 : v < 0.0 ? -1 : 0; };
    for (const LinePoint& p : points) {
        figkit::PathPixel pixel;
        pixel.drawn = p.present && fits(x, p.x) && fits(y, p.y);
        if (pixel.drawn) {
            pixel.x = figkit::axis_pixel(x, p.x);
            pixel.y = figkit::axis_pixel(y, p.y);
            pixel.drawn = std::isfinite(pixel.x) && std::isfinite(pixel.y);
        }
        // A zero has its own sign here, so the values 2, 0, -3 give three separate runs. This is
        // stricter than the jump test in series_pieces, which needs a product below 0.
        pixel.joins = pixel.drawn && previous_drawn && sign(p.y) == sign(previous_y);
        if (pixel.drawn) previous_y = p.y;
        previous_drawn = pixel.drawn;
        pixels.push_back(pixel);
    }
    std::vector<LinePoint> out;
    for (std::size_t i : figkit::thinned_indices(pixels)) out.push_back(points[i]);
    return out;
}

}  // namespace

// Turns a series into runs of pixels to be joined by a line. A missing, unplaceable or non-finite
// point ends a run, and so does a jump through zero. series_path_data and occupy_series both build
// on it, which keeps the drawn path and its occupied room alike.
std::vector<std::vector<figkit::Pixel>> series_pieces(const std::vector<LinePoint>& all_points,
                                                      const PlotAxis& x, const PlotAxis& y) {
    std::vector<LinePoint> thinned;
    if (all_points.size() > figkit::kWholeLinePoints) thinned = drawn_series(all_points, x, y);
    const std::vector<LinePoint>& points =
        all_points.size() > figkit::kWholeLinePoints ? thinned : all_points;
    std::vector<std::vector<figkit::Pixel>> pieces;
    bool previous_drawn = false;
    double previous_y = 0.0;
    double previous_py = 0.0;
    for (const LinePoint& p : points) {
        bool drawn = p.present && fits(x, p.x) && fits(y, p.y);
        double px = 0.0, py = 0.0;
        if (drawn) {
            px = figkit::axis_pixel(x, p.x);
            py = figkit::axis_pixel(y, p.y);
            drawn = std::isfinite(px) && std::isfinite(py);
        }
        if (drawn) {
            // A jump needs opposite signs and a drop or rise of over 140.4 pixels, 0.6 of the plot
            // height of 234. A pole going from y = 50 at pixel 60 to y = -50 at pixel 260 is
            // split, while a curve crossing zero gently stays whole.
            bool jump = previous_y * p.y < 0.0 && std::fabs(previous_py - py) > 140.4;
            if (!previous_drawn || jump || pieces.empty()) pieces.emplace_back();
            pieces.back().push_back({px, py});
            previous_y = p.y;
            previous_py = py;
        }
        previous_drawn = drawn;
    }
    return pieces;
}

std::string series_path_data(const std::vector<LinePoint>& points, const PlotAxis& x,
                             const PlotAxis& y, bool smooth) {
    // The length of the whole series decides, not that of a piece, so a thinned series is drawn
    // with straight lines.
    const bool curved = smooth && points.size() <= figkit::kWholeLinePoints;
    std::string out;
    for (const std::vector<figkit::Pixel>& piece : series_pieces(points, x, y)) {
        if (curved) {
            if (!out.empty()) out += ' ';
            out += figkit::smooth_piece_data(piece, figkit::Smooth::function);
            continue;
        }
        bool first = true;
        for (const auto& [px, py] : piece) {
            // Each piece starts with a move, which lifts the pen over the gap. A piece of one
            // point yields a lone move and shows no line.
            out += first ? 'M' : 'L';
            out += f1(px) + "," + f1(py) + " ";
            first = false;
        }
    }
    // Straight pieces leave a blank at the end. A series with nothing to draw gives an empty
    // string, which the callers test to leave out the path.
    while (!out.empty() && utf8::is_white_space(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
    // The last four named entries, in list order, ending at the plot's right
    // edge; their labels cut to fit above the plot area.
    std::vector<const LegendEntry*> shown;
    // Walks backwards to find the last four and inserts at the front to restore list order: of six
    // named entries, the third to sixth are shown. The pointers refer into entries, which outlives
    // them.
    for (auto it = entries.rbegin(); it != entries.rend() && shown.size() < 4; ++it)
        if (!it->name.empty()) shown.insert(shown.begin(), &*it);
    std::vector<std::string> labels;
    for (const LegendEntry* e : shown) labels.push_back(figkit::truncate(e->name, 22));
    const figkit::LegendRow row =
        figkit::legend_row(labels, figkit::text_style("vnp-lt"), 16.0, 6.0, figkit::kPlotRight,
                           figkit::kPlotRight - figkit::kLegendLeft);
    // The row's positions and cut labels run parallel to shown, since labels was built from it one
    // for one.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        body += "<rect class=\"" + shown[k]->style + "\" x=\"" + f1(row.x[k]) +
                "\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"vnp-lt\" x=\"" +
                f1(row.x[k] + 16.0) + "\" y=\"37\">" + figkit::xml_escape(row.labels[k]) +
                "</text>";
    }
}

// [SECTION] Complex plane --------------------------------------------------------------

std::string complex_plane(const std::vector<std::vector<std::pair<double, double>>>& tracks,
                          const std::vector<ComplexPoint>& points, bool unit_circle,
                          std::string_view title) {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;  // the origin is always in view
    // Each coordinate is judged alone, so a point with a NaN part still widens the view by its
    // other part.
    auto take = [&](double re, double im) {
        if (!std::isnan(re)) {
            xmin = std::min(xmin, re);
            xmax = std::max(xmax, re);
        }
        if (!std::isnan(im)) {
            ymin = std::min(ymin, im);
            ymax = std::max(ymax, im);
        }
    };
    for (const auto& track : tracks)
        for (const auto& [re, im] : track) take(re, im);
    for (const ComplexPoint& p : points) take(p.re, p.im);
    if (unit_circle) {
        take(-1.0, -1.0);
        take(1.0, 1.0);
    }
    double xspan = xmax - xmin;
    double yspan = ymax - ymin;
    if (std::isnan(yspan)) yspan = xspan;
    // w is half the height of the view: 0.58 of the larger span leaves about 8 percent free at
    // either end. The tiny floor keeps w above 0 when everything lies at the origin.
    double w = 0.58 * std::max(1e-300, std::max(xspan, yspan));
    double xc = (xmin + xmax) / 2.0;
    double yc = (ymin + ymax) / 2.0;
    // The half width is w times 408 / 234, the shape of the plot area, which gives both axes the
    // same scale. For a span of 2, w is 1.16 and the half width about 2.02, roughly 101 pixels per
    // unit both ways.
    auto [x0, x1] = figkit::widen_range(xc - 408.0 * w / 234.0, xc + 408.0 * w / 234.0);
    auto [y0, y1] = figkit::widen_range(yc - w, yc + w);
    PlotAxis x = figkit::x_axis(x0, x1);
    PlotAxis y = figkit::y_axis(y0, y1);

    std::string body;
    figkit::axes(body, &x, &y, "Real part", "Imaginary part", title);
    body += kClipOpen;
    figkit::Occupied occupied;
    if (unit_circle) {
        double ox = figkit::axis_pixel(x, 0.0);
        double oy = figkit::axis_pixel(y, 0.0);
        // One radius measured along x serves for both directions because of the equal scale.
        double r = std::fabs(figkit::axis_pixel(x, 1.0) - ox);
        body += "<circle class=\"vnp-c4\" stroke-dasharray=\"5 4\" cx=\"" + f1(ox) + "\" cy=\"" +
                f1(oy) + "\" r=\"" + f1(r) + "\"/>";
        std::vector<std::pair<double, double>> ring;
        // The ring is not drawn; it tells the label placement where the circle runs. Step 48
        // returns to the start and closes it.
        for (int k = 0; k <= 48; ++k) {
            const double a = 2.0 * 3.141592653589793 * k / 48.0;
            ring.push_back({ox + r * std::cos(a), oy + r * std::sin(a)});
        }
        occupied.add_line(std::move(ring));
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        std::vector<LinePoint> line;
        // A track is handled as a series with the real part as x, so the rules of series_pieces on
        // gaps, jumps and thinning hold for it too.
        for (const auto& [re, im] : tracks[i]) line.push_back({true, re, im});
        occupy_series(occupied, line, x, y);
        std::string d = series_path_data(line, x, y);
        if (!d.empty()) {
            body += "<path class=\"" +
                    std::string(figkit::line_class(static_cast<unsigned>(i % 4))) + "\" d=\"" + d +
                    "\"/>";
        }
    }
    body += "</g>";
    // Every point first, so that no label covers a point drawn after it.
    std::vector<std::pair<double, double>> at;
    for (const ComplexPoint& p : points) {
        const double px = figkit::axis_pixel(x, p.re);
        const double py = figkit::axis_pixel(y, p.im);
        // Stored in the order of points, so that the label loop can look up the position by the
        // same index.
        at.push_back({px, py});
        occupied.add_box({px - 7.0, py - 7.0, px + 7.0, py + 7.0});
        body += "<circle class=\"vnp-m\" cx=\"" + f1(px) + "\" cy=\"" + f1(py) + "\" r=\"6\"/>";
    }
    // Each label beside its point, inside the plot area, off the tracks and
    // the other points and labels.
    const figkit::TextStyle style = figkit::text_style("vnp-mt");
    const figkit::Box bounds = figkit::label_bounds();
    for (std::size_t j = 0; j < points.size(); ++j) {
        const ComplexPoint& p = points[j];
        const std::string label = figkit::fit_text(p.name + " = " + complex_text(p.re, p.im), style,
                                                   bounds.x1 - bounds.x0);
        figkit::LabelCandidates c;
        c.text = label;
        c.style = style;
        c.positions = figkit::positions_around(at[j].first, at[j].second,
                                               figkit::text_width(label, style), style, 9.0);
        const figkit::Placed placed = figkit::place_label(occupied, c, bounds);
        // Adding each box straight after placing it keeps later labels off earlier ones, so points
        // early in the list have the first choice of position.
        occupied.add_box(figkit::padded(placed.box, 1.0));
        body += "<text class=\"vnp-mt\" x=\"" + f1(placed.x) + "\" y=\"" + f1(placed.baseline) +
                "\">" + figkit::xml_escape(label) + "</text>";
    }
    return body;
}

}  // namespace figures
