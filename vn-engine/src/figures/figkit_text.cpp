// The figure kit's text measure and label placement.
#include "figures/figkit_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/utf8.h"
#include "figures/figkit.h"

namespace figkit {
namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

#include "figures/figkit_font_widths.inc"

// A crossing of a curve costs as much as a large overlap with a label.
constexpr double kCrossingCost = 400.0;
// A label keeps this far from a curve: half the widest stroke and a gap, so
// that it stands beside the curve, not on it.
constexpr double kCurveClearance = 3.0;

struct FaceTable {
    const std::uint16_t* widths;
    double units;
};

FaceTable table(Face face) {
    switch (face) {
    case Face::sans:
        return {kSansWidths, kSansWidthsUnits};
    case Face::sans_bold:
        return {kSansBoldWidths, kSansBoldWidthsUnits};
    case Face::mono:
        return {kMonoWidths, kMonoWidthsUnits};
    }
    return {kSansWidths, kSansWidthsUnits};
}

// The index of a code point in the width tables, or none.
std::ptrdiff_t table_index(char32_t c) {
    std::ptrdiff_t base = 0;
    for (const CodeRange& r : kWidthRanges) {
        if (c >= r.first && c <= r.last) return base + static_cast<std::ptrdiff_t>(c - r.first);
        base += static_cast<std::ptrdiff_t>(r.last - r.first + 1);
    }
    return -1;
}

// One character's advance in em.
double advance_em(char32_t c, Face face) {
    std::ptrdiff_t i = table_index(c);
    if (i < 0) return 0.6;
    FaceTable t = table(face);
    if (t.widths[i] != 0) return t.widths[i] / t.units;
    // The monospace face falls back to DejaVu Sans, as the rasteriser does.
    FaceTable sans = table(face == Face::sans_bold ? Face::sans_bold : Face::sans);
    if (sans.widths[i] != 0) return sans.widths[i] / sans.units;
    return 0.6;
}

struct ClassStyle {
    std::string_view name;
    TextStyle style;
};
constexpr ClassStyle kClassStyles[] = {
    {"vnp-t", {Face::mono, 14.0}},       {"vnp-l", {Face::sans_bold, 15.0}},
    {"vnp-mt", {Face::mono, 15.0}},      {"vnp-lt", {Face::sans, 13.0}},
    {"vnp-bt", {Face::sans_bold, 13.0}}, {"vnp-vt", {Face::mono, 13.0}},
    {"vnp-ht", {Face::mono, 12.0}},
};

double overlap_area(const Box& a, const Box& b) {
    double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0.0 && h > 0.0 ? w * h : 0.0;
}

// The box moved the least distance that puts it inside the bounds (its left
// or top edge on the bounds' when it is the larger).
Box moved_inside(const Box& b, const Box& bounds) {
    double dx = 0.0, dy = 0.0;
    if (b.x1 > bounds.x1) dx = bounds.x1 - b.x1;
    if (b.x0 + dx < bounds.x0) dx = bounds.x0 - b.x0;
    if (b.y1 > bounds.y1) dy = bounds.y1 - b.y1;
    if (b.y0 + dy < bounds.y0) dy = bounds.y0 - b.y0;
    return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
}

}  // namespace

TextStyle text_style(std::string_view cls, double font_size) {
    TextStyle out;
    bool found = false;
    std::size_t i = 0;
    while (i < cls.size() && !found) {
        std::size_t end = cls.find(' ', i);
        if (end == std::string_view::npos) end = cls.size();
        std::string_view one = cls.substr(i, end - i);
        for (const ClassStyle& c : kClassStyles) {
            if (c.name == one) {
                out = c.style;
                found = true;
                break;
            }
        }
        i = end + 1;
    }
    if (font_size > 0.0) out.size = font_size;
    return out;
}

double text_width(std::string_view text, const TextStyle& style) {
    double em = 0.0;
    std::size_t i = 0;
    while (i < text.size()) em += advance_em(utf8::next(text, i), style.face);
    return em * style.size;
}

std::string fit_text(std::string_view text, const TextStyle& style, double max_width) {
    if (text_width(text, style) <= max_width) return std::string(text);
    std::size_t n = utf8::count(text);
    // Widths grow with the count, so the longest cut that fits is found by
    // halving.
    std::size_t lo = 3, hi = n;  // truncate(text, lo) is "..." at most
    while (lo + 1 < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (text_width(truncate(text, mid), style) <= max_width) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return truncate(text, lo);
}

LegendRow legend_row(const std::vector<std::string>& labels, const TextStyle& style, double lead,
                     double gap, double right, double width) {
    LegendRow row;
    row.labels = labels;
    auto total = [&] {
        double w = 0.0;
        for (const std::string& l : row.labels) w += lead + text_width(l, style) + gap;
        return w;
    };
    while (total() > width) {
        std::size_t longest = 0;
        std::size_t most = 0;
        for (std::size_t i = 0; i < row.labels.size(); ++i) {
            std::size_t n = utf8::count(row.labels[i]);
            if (n > most) {
                most = n;
                longest = i;
            }
        }
        if (most <= 6) break;
        row.labels[longest] = truncate(row.labels[longest], most - 1);
    }
    row.x.assign(row.labels.size(), 0.0);
    double x = right;
    for (std::size_t i = row.labels.size(); i-- > 0;) {
        x -= lead + text_width(row.labels[i], style) + gap;
        row.x[i] = x;
    }
    return row;
}

Box text_box(std::string_view text, const TextStyle& style, double x, double baseline,
             std::string_view anchor) {
    double w = text_width(text, style);
    double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2.0 : x;
    return {left, baseline - kAscent * style.size, left + w, baseline + kDescent * style.size};
}

Box padded(const Box& b, double pad) { return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad}; }

bool overlaps(const Box& a, const Box& b) { return overlap_area(a, b) > 0.0; }

bool inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
           inner.y1 <= outer.y1;
}

bool segment_crosses(const Box& box, double ax, double ay, double bx, double by) {
    // Liang-Barsky: the part of the segment inside the box is [t0, t1].
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.x0, box.x1 - ax, ay - box.y0, box.y1 - ay};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return std::isfinite(t0) && std::isfinite(t1);
}

void Occupied::add_line(std::vector<std::pair<double, double>> points) {
    if (!points.empty()) lines.push_back(std::move(points));
}

double Occupied::cost(const Box& box) const {
    double c = 0.0;
    for (const Box& b : boxes) c += overlap_area(box, b);
    const Box near = padded(box, kCurveClearance);
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            const auto& [ax, ay] = line[i - 1];
            const auto& [bx, by] = line[i];
            if (segment_crosses(near, ax, ay, bx, by)) c += kCrossingCost;
        }
        if (line.size() == 1 &&
            segment_crosses(near, line[0].first, line[0].second, line[0].first, line[0].second))
            c += kCrossingCost;
    }
    return c;
}

Placed place_label(const Occupied& occupied, const LabelCandidates& label, const Box& outer) {
    // Positions are written to a tenth of a pixel: a margin of 0.06 keeps a
    // rounded position inside the bounds.
    const Box bounds = padded(outer, -0.06);
    const double w = text_width(label.text, label.style);
    auto box_at = [&](double x, double baseline) {
        return text_box(label.text, label.style, x, baseline, label.anchor);
    };
    auto placed = [&](const Box& b) {
        // The anchor's x for a box whose left edge is b.x0.
        double x = label.anchor == "end" ? b.x1 : label.anchor == "middle" ? b.x0 + w / 2.0 : b.x0;
        return Placed{x, b.y1 - kDescent * label.style.size, b};
    };
    // A free place as asked for, then a free place moved inside the bounds,
    // then the least crowded one.
    for (const auto& [x, y] : label.positions) {
        Box b = box_at(x, y);
        if (inside(b, bounds) && occupied.cost(b) == 0.0) return placed(b);
    }
    std::optional<Placed> best;
    double best_cost = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : label.positions) {
        Box b = moved_inside(box_at(x, y), bounds);
        double c = occupied.cost(b);
        if (c == 0.0) return placed(b);
        if (c < best_cost) {
            best_cost = c;
            best = placed(b);
        }
    }
    if (best) return *best;
    return placed(moved_inside(box_at(bounds.x0, bounds.y1), bounds));
}

std::vector<std::pair<double, double>> positions_around(double px, double py, double w,
                                                        const TextStyle& style, double gap) {
    const double asc = kAscent * style.size;
    const double desc = kDescent * style.size;
    const double middle = py + (asc - desc) / 2.0;  // a baseline that centres the text on py
    std::vector<std::pair<double, double>> out;
    for (double g : {gap, 2.5 * gap, 4.5 * gap, 7.0 * gap, 10.0 * gap, 14.0 * gap}) {
        const double above = py - g - desc;
        const double below = py + g + asc;
        out.insert(out.end(), {{px + g, middle},
                               {px - g - w, middle},
                               {px + 0.5 * g, above},
                               {px + 0.5 * g, below},
                               {px - 0.5 * g - w, above},
                               {px - 0.5 * g - w, below},
                               {px - w / 2.0, above},
                               {px - w / 2.0, below}});
    }
    return out;
}

std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>> leader_line(
    const Box& label, double px, double py, double ring, double far) {
    // The point of the box nearest the marked point.
    const double nx = std::clamp(px, label.x0, label.x1);
    const double ny = std::clamp(py, label.y0, label.y1);
    const double d = std::hypot(nx - px, ny - py);
    if (!(d > far) || !std::isfinite(d)) return std::nullopt;
    const double ux = (nx - px) / d, uy = (ny - py) / d;
    return std::pair{std::pair{px + ring * ux, py + ring * uy},
                     std::pair{nx - 2.0 * ux, ny - 2.0 * uy}};
}

}  // namespace figkit
