// The figures held to the mathematics: every drawn curve is read back from
// its SVG (the axes from their labelled ticks, the curve from its path) and
// compared with the capability solved again at the drawn abscissae and on a
// finer grid between them; markers must lie on their curves, the values a
// caption states must be the answer's, decision cells must agree with the
// capability's own verdict at their centres, and a number typed as a fraction
// must draw the figures its decimal draws.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/num.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "figures/figures.h"
#include "model/lib.h"
#include "model_resources_embedded.h"

namespace {
namespace VN_FILE_ID {

// ---- The SVG as elements ------------------------------------------------------------

struct Element {
    std::string tag;
    std::map<std::string, std::string> attrs;
    std::string text;
    double dy = 0.0;  // the vertical offset of the panel it stands in

    std::string get(const std::string& name) const {
        auto it = attrs.find(name);
        return it == attrs.end() ? std::string() : it->second;
    }
    double num(const std::string& name) const {
        std::string v = get(name);
        return v.empty() ? std::nan("") : std::strtod(v.c_str(), nullptr);
    }
    bool has_class(std::string_view prefix) const {
        std::string c = get("class");
        return c.rfind(prefix, 0) == 0;
    }
};

struct SvgReader {
    std::vector<Element> elements;
    std::vector<double> offsets{0.0};
    std::vector<std::size_t> open;  // indices of open elements, for their text
};

void start_element(void* data, const char* name, const char** attrs) {
    auto* r = static_cast<SvgReader*>(data);
    Element e;
    e.tag = name;
    for (const char** a = attrs; *a != nullptr; a += 2) e.attrs[a[0]] = a[1];
    double dy = r->offsets.back();
    const std::string transform = e.get("transform");
    if (e.tag == "g" && transform.rfind("translate(0,", 0) == 0)
        dy += std::strtod(transform.c_str() + 12, nullptr);
    e.dy = dy;
    r->offsets.push_back(dy);
    r->open.push_back(r->elements.size());
    r->elements.push_back(std::move(e));
}

void end_element(void* data, const char*) {
    auto* r = static_cast<SvgReader*>(data);
    r->offsets.pop_back();
    r->open.pop_back();
}

void characters(void* data, const char* s, int n) {
    auto* r = static_cast<SvgReader*>(data);
    if (!r->open.empty()) r->elements[r->open.back()].text.append(s, static_cast<std::size_t>(n));
}

std::vector<Element> read_svg(const std::string& svg) {
    SvgReader r;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &r);
    XML_SetElementHandler(parser, start_element, end_element);
    XML_SetCharacterDataHandler(parser, characters);
    const bool ok =
        XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    EXPECT_TRUE(ok) << "the SVG is not well-formed";
    return r.elements;
}

// ---- Axes read back from their ticks --------------------------------------------------

struct Tick {
    double pixel = 0.0;
    double value = 0.0;
};

// One axis as the reader of a picture sees it: its labelled ticks, and the
// mapping between values and pixels they fix (linear or base-10 logarithmic,
// whichever the labels fit).
struct Axis {
    std::vector<Tick> ticks;
    bool log = false;
    double a = 0.0, b = 0.0;  // pixel = a + b * (value or log10 value)
    bool known = false;

    double pixel(double v) const {
        if (log) return v > 0.0 ? a + b * std::log10(v) : std::nan("");
        return a + b * v;
    }
    double value(double p) const {
        double u = (p - a) / b;
        return log ? std::pow(10.0, u) : u;
    }
};

// The least-squares line through (u, pixel) and its largest miss.
std::pair<std::pair<double, double>, double> fit(const std::vector<std::pair<double, double>>& up) {
    double n = static_cast<double>(up.size()), su = 0, sp = 0, suu = 0, sup = 0;
    for (auto [u, p] : up) {
        su += u;
        sp += p;
        suu += u * u;
        sup += u * p;
    }
    double b = (n * sup - su * sp) / (n * suu - su * su);
    double a = (sp - b * su) / n;
    double miss = 0.0;
    for (auto [u, p] : up) miss = std::max(miss, std::fabs(a + b * u - p));
    return {{a, b}, miss};
}

Axis make_axis(std::vector<Tick> ticks) {
    Axis axis;
    axis.ticks = std::move(ticks);
    std::vector<std::pair<double, double>> linear, logs;
    bool positive = true;
    for (const Tick& t : axis.ticks) {
        linear.push_back({t.value, t.pixel});
        positive = positive && t.value > 0.0;
        if (t.value > 0.0) logs.push_back({std::log10(t.value), t.pixel});
    }
    std::vector<double> distinct;
    for (const Tick& t : axis.ticks)
        if (std::find(distinct.begin(), distinct.end(), t.value) == distinct.end())
            distinct.push_back(t.value);
    if (distinct.size() < 2) return axis;
    auto [lin, lin_miss] = fit(linear);
    axis.known = true;
    axis.a = lin.first;
    axis.b = lin.second;
    if (positive) {
        auto [lg, log_miss] = fit(logs);
        if (log_miss < lin_miss) {
            axis.log = true;
            axis.a = lg.first;
            axis.b = lg.second;
        }
    }
    return axis;
}

// A plot panel of a figure: its axes and the offset of the panel.
struct Panel {
    double dy = 0.0;
    Axis x, y;
    std::size_t x_grid = 0, y_grid = 0;  // grid lines, labelled or not
};

std::vector<Panel> panels_of(const std::vector<Element>& els) {
    std::map<double, std::pair<std::vector<Tick>, std::vector<Tick>>> ticks;
    std::map<double, std::pair<std::size_t, std::size_t>> grid;
    for (std::size_t i = 0; i + 1 < els.size(); ++i) {
        const Element& line = els[i];
        const Element& label = els[i + 1];
        if (line.tag != "line" || line.get("class") != "vnp-g") continue;
        if (line.num("x1") == line.num("x2")) ++grid[line.dy].first;
        if (line.num("y1") == line.num("y2")) ++grid[line.dy].second;
        if (label.tag != "text" || label.get("class") != "vnp-t") continue;
        char* end = nullptr;
        std::string t = label.text;
        double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str()) continue;
        if (line.num("x1") == line.num("x2")) {
            ticks[line.dy].first.push_back({line.num("x1"), v});
        } else if (line.num("y1") == line.num("y2")) {
            ticks[line.dy].second.push_back({line.num("y1"), v});
        }
    }
    std::vector<Panel> out;
    for (auto& [dy, xy] : ticks)
        out.push_back(
            {dy, make_axis(xy.first), make_axis(xy.second), grid[dy].first, grid[dy].second});
    return out;
}

// ---- Paths ------------------------------------------------------------------------------

using Px = std::pair<double, double>;

// One drawn piece of a path: its points in pixels, with each segment's two
// inner control points (equal to its ends for a straight segment).
struct Segment {
    Px p0, c1, c2, p1;
};
using Piece = std::vector<Segment>;

std::vector<Piece> path_pieces(const std::string& d, double dy) {
    std::vector<Piece> out;
    std::size_t i = 0;
    char command = 0;
    std::optional<Px> pen;
    auto number = [&]() -> std::optional<double> {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        if (i >= d.size()) return std::nullopt;
        char* end = nullptr;
        double v = std::strtod(d.c_str() + i, &end);
        if (end == d.c_str() + i) return std::nullopt;
        i = static_cast<std::size_t>(end - d.c_str());
        return v;
    };
    auto point = [&]() -> std::optional<Px> {
        auto x = number();
        auto y = number();
        if (!x || !y) return std::nullopt;
        return Px{*x, *y + dy};
    };
    while (i < d.size()) {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        if (i >= d.size()) break;
        if (std::isalpha(static_cast<unsigned char>(d[i]))) command = d[i++];
        if (command == 'M') {
            auto p = point();
            if (!p) break;
            pen = *p;
            out.emplace_back();
            command = 'L';
        } else if (command == 'L') {
            auto p = point();
            if (!p || !pen) break;
            out.back().push_back({*pen, *pen, *p, *p});
            pen = *p;
        } else if (command == 'C') {
            auto a = point();
            auto b = point();
            auto p = point();
            if (!a || !b || !p || !pen) break;
            out.back().push_back({*pen, *a, *b, *p});
            pen = *p;
        } else if (command == 'Z' || command == 'z') {
            command = 0;
        } else {
            ADD_FAILURE() << "unknown path command " << command << " in " << d;
            break;
        }
    }
    return out;
}

Px bezier(const Segment& s, double t) {
    double u = 1.0 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    return {a * s.p0.first + b * s.c1.first + c * s.c2.first + e * s.p1.first,
            a * s.p0.second + b * s.c1.second + c * s.c2.second + e * s.p1.second};
}

// ---- Reading a plot ----------------------------------------------------------------------

constexpr double kLeft = 96.0, kRight = 504.0, kTop = 44.0, kBottom = 278.0;
// The drawn curve may miss the true one by 1 % of the plot's height, and by
// the quarter pixel that coordinates written to a tenth can add.
constexpr double kCurveTolerance = 0.01 * (kBottom - kTop) + 0.25;
// Drawn maxima and minima within 2 % of the plot's height of the true ones.
constexpr double kExtremeTolerance = 0.02 * (kBottom - kTop) + 0.25;

// A drawn series of a panel: its pieces, its line class and its name in the
// panel's legend (empty without one).
struct Curve {
    std::vector<Piece> pieces;
    std::string cls;
    bool dashed = false;
    std::string name;
};

struct LegendItem {
    std::string cls;  // the swatch's class
    std::string name;
};

// What one panel shows: the curves (paths of the line classes inside the
// plot, straight two-point dashed guides left out), marks, legend and the
// texts of its marks.
struct PanelView {
    Panel panel;
    std::vector<Curve> curves;
    std::vector<Px> marks;  // centres of the marked points
    std::vector<LegendItem> legend;
};

bool in_panel(const Element& e, const Panel& p) { return e.dy == p.dy; }

PanelView view_of(const std::vector<Element>& els, const Panel& panel) {
    PanelView v;
    v.panel = panel;
    for (std::size_t i = 0; i < els.size(); ++i) {
        const Element& e = els[i];
        if (!in_panel(e, panel)) continue;
        if (e.tag == "path" && e.has_class("vnp-c")) {
            Curve c;
            c.pieces = path_pieces(e.get("d"), e.dy);
            c.cls = e.get("class");
            c.dashed = !e.get("stroke-dasharray").empty();
            std::size_t segments = 0;
            for (const Piece& piece : c.pieces) segments += piece.size();
            if (c.dashed && segments <= 1) continue;  // a guide line
            if (e.get("style").find("stroke-width:1") != std::string::npos) continue;  // a leader
            v.curves.push_back(std::move(c));
        } else if (e.tag == "circle" && e.get("class") == "vnp-m") {
            v.marks.push_back({e.num("cx"), e.num("cy") + e.dy});
        } else if (e.tag == "rect" && e.get("y") == "28" && e.has_class("vnp-b") &&
                   i + 1 < els.size() && els[i + 1].tag == "text") {
            v.legend.push_back({e.get("class"), els[i + 1].text});
        }
    }
    return v;
}

// The pixels a curve passes, each segment sampled at 24 steps.
std::vector<Px> curve_pixels(const Curve& c) {
    std::vector<Px> out;
    for (const Piece& piece : c.pieces) {
        for (const Segment& s : piece)
            for (int k = 0; k <= 24; ++k) out.push_back(bezier(s, k / 24.0));
        out.push_back({std::nan(""), std::nan("")});  // the pen lifts
    }
    return out;
}

double clamp_y(double py, double dy) { return std::clamp(py, kTop + dy - 1.0, kBottom + dy + 1.0); }

// The distance from a pixel to the drawn curve, both held to the plot area's
// height (what is clipped shows as the edge).
double distance_to(const std::vector<Px>& drawn, Px p, double dy) {
    p.second = clamp_y(p.second, dy);
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
        Px a = drawn[i], b = drawn[i + 1];
        if (std::isnan(a.first) || std::isnan(b.first)) continue;
        a.second = clamp_y(a.second, dy);
        b.second = clamp_y(b.second, dy);
        double vx = b.first - a.first, vy = b.second - a.second;
        double wx = p.first - a.first, wy = p.second - a.second;
        double len = vx * vx + vy * vy;
        double t = len > 0.0 ? std::clamp((wx * vx + wy * vy) / len, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(wx - t * vx, wy - t * vy));
    }
    return best;
}

// The abscissae a curve was drawn through (its points' x in data units).
std::vector<double> drawn_abscissae(const Curve& c, const Axis& x) {
    std::vector<double> out;
    for (const Piece& piece : c.pieces) {
        if (piece.empty()) continue;
        out.push_back(x.value(piece.front().p0.first));
        for (const Segment& s : piece) out.push_back(x.value(s.p1.first));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The true value of a curve at an abscissa, none where the capability gives
// none.
using Truth = std::function<std::optional<double>(double)>;

struct CurveCheck {
    std::string what;             // for the messages
    std::vector<double> special;  // abscissae the mathematics makes special
};

// Holds a drawn curve to its true one: at every drawn abscissa and three
// between each two (evenly in pixels), and at the special abscissae inside
// the drawn range, the true point lies within kCurveTolerance pixels of the
// drawn curve; the drawn maximum and minimum reach the true ones (sought
// finer around an interior extreme) within kExtremeTolerance, and a true peak
// or trough is not cut off by the axis. An extreme that keeps growing as it
// is sought finer (a pole) is no peak and may leave the plot.
void check_curve(const PanelView& view, const Curve& curve, const Truth& truth,
                 const CurveCheck& check) {
    SCOPED_TRACE(check.what);
    const Axis& x = view.panel.x;
    const Axis& y = view.panel.y;
    ASSERT_TRUE(x.known && y.known) << "the axes cannot be read from their ticks";
    const double dy = view.panel.dy;
    std::vector<double> xs = drawn_abscissae(curve, x);
    ASSERT_GE(xs.size(), 2u);
    std::vector<double> probe;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double p0 = x.pixel(xs[i]), p1 = x.pixel(xs[i + 1]);
        probe.push_back(xs[i]);
        for (int k = 1; k < 4; ++k) probe.push_back(x.value(p0 + (p1 - p0) * k / 4.0));
    }
    probe.push_back(xs.back());
    for (double s : check.special)
        if (s > xs.front() && s < xs.back()) probe.push_back(s);
    std::sort(probe.begin(), probe.end());
    const std::vector<Px> drawn = curve_pixels(curve);
    const double height = kBottom - kTop;
    struct Probe {
        double x, py;
    };
    std::vector<Probe> truths;  // pixels, unclamped, ascending in x
    for (double xv : probe) {
        std::optional<double> t = truth(xv);
        if (!t || !std::isfinite(*t)) continue;
        const double py = y.pixel(*t) + dy;
        if (std::isfinite(py)) truths.push_back({xv, py});
    }
    // The true extreme near an interior probe (the maximum: the least pixel
    // y), found by two rounds of finer probes; none where it keeps growing (a
    // pole or another singularity, which no drawing can reach).
    auto extreme = [&](std::size_t i, bool maximum) -> std::optional<double> {
        auto beyond = [maximum](double a, double b) { return maximum ? a < b : a > b; };
        double best = truths[i].py, at = truths[i].x;
        double half = std::max(truths[i].x - truths[i - 1].x, truths[i + 1].x - truths[i].x);
        double before = best;
        for (int round = 0; round < 2; ++round) {
            before = best;
            for (int k = -8; k <= 8; ++k) {
                const double xv = at + half * k / 8.0;
                std::optional<double> t = truth(xv);
                if (!t) continue;
                const double py = y.pixel(*t) + dy;
                if (std::isfinite(py) && beyond(py, best)) {
                    best = py;
                    at = xv;
                }
            }
            half /= 8.0;
        }
        if (std::fabs(best - before) > 0.05 * height) return std::nullopt;
        if (std::fabs(best - (kTop + kBottom) / 2.0 - dy) > 10.0 * height) return std::nullopt;
        return best;
    };
    auto local_extreme = [&](std::size_t i) -> std::optional<bool> {
        if (i == 0 || i + 1 >= truths.size()) return std::nullopt;
        const double a = truths[i - 1].py, b = truths[i].py, c = truths[i + 1].py;
        if (b < a && b < c) return true;  // a maximum
        if (b > a && b > c) return false;
        return std::nullopt;
    };
    // Near a singularity (an extreme that keeps growing) no drawing can
    // follow the true curve: the probes within three of it are not held.
    std::vector<bool> singular_near(truths.size(), false);
    for (std::size_t i = 1; i + 1 < truths.size(); ++i) {
        std::optional<bool> maximum = local_extreme(i);
        if (!maximum || extreme(i, *maximum)) continue;
        for (std::size_t j = i >= 3 ? i - 3 : 0; j <= i + 3 && j < truths.size(); ++j)
            singular_near[j] = true;
    }
    double worst = 0.0, worst_x = 0.0;
    for (std::size_t j = 0; j < truths.size(); ++j) {
        const double xv = truths[j].x, py = truths[j].py;
        // A true point beyond the plot shows nowhere: only the curve's ends
        // that stop short of the edge (below) can be wrong there.
        if (singular_near[j] || py < kTop + dy - 1.0 || py > kBottom + dy + 1.0) continue;
        double d = distance_to(drawn, {x.pixel(xv), py}, dy);
        // The drawn abscissae are read from pixels written to a tenth: where
        // the curve is steep, the true point half a tenth aside counts too.
        for (double shift : {-0.05, 0.05}) {
            if (d <= kCurveTolerance) break;
            const double xs2 = x.value(x.pixel(xv) + shift);
            if (std::optional<double> t2 = truth(xs2))
                d = std::min(d, distance_to(drawn, {x.pixel(xs2), y.pixel(*t2) + dy}, dy));
        }
        if (d > worst) {
            worst = d;
            worst_x = xv;
        }
    }
    EXPECT_LE(worst, kCurveTolerance)
        << "the drawn curve misses the true one by " << worst << " pixels at x = " << worst_x;
    // Where a piece of the curve ends inside the plot before the range
    // does, the true curve just beyond it does not show in the plot (it
    // leaves the plot, or has no values there).
    for (const Piece& piece : curve.pieces) {
        if (piece.empty()) continue;
        for (const auto& [end, toward] :
             {std::pair{piece.front().p0, -1.0}, std::pair{piece.back().p1, 1.0}}) {
            const double ex = x.value(end.first);
            if (ex <= xs.front() || ex >= xs.back()) continue;
            if (end.second < kTop + dy + kCurveTolerance ||
                end.second > kBottom + dy - kCurveTolerance)
                continue;
            auto next = toward > 0.0 ? std::upper_bound(xs.begin(), xs.end(), ex)
                                     : std::lower_bound(xs.begin(), xs.end(), ex);
            if (toward < 0.0) {
                if (next == xs.begin()) continue;
                --next;
            }
            if (next == xs.end()) continue;
            const double beyond = x.value(end.first + (x.pixel(*next) - end.first) / 4.0);
            std::optional<double> t = truth(beyond);
            if (!t) continue;
            const double py = y.pixel(*t) + dy;
            EXPECT_FALSE(py >= kTop + dy && py <= kBottom + dy &&
                         std::fabs(py - end.second) > kCurveTolerance)
                << "the curve stops at x = " << ex << " where the true one goes on in the plot";
        }
    }
    if (truths.empty()) return;
    double drawn_top = INFINITY, drawn_bottom = -INFINITY;
    for (const Px& p : drawn) {
        if (std::isnan(p.second)) continue;
        drawn_top = std::min(drawn_top, clamp_y(p.second, dy));
        drawn_bottom = std::max(drawn_bottom, clamp_y(p.second, dy));
    }
    auto check_extreme = [&](bool maximum) {
        std::size_t i = 0;
        for (std::size_t k = 1; k < truths.size(); ++k)
            if (maximum ? truths[k].py < truths[i].py : truths[k].py > truths[i].py) i = k;
        // An extreme at an end of the range is a drawn point itself, which
        // the distances above have held to its curve.
        if (i == 0 || i + 1 == truths.size()) return;
        std::optional<double> e = extreme(i, maximum);
        if (!e) return;
        const char* what = maximum ? "maximum" : "minimum";
        if (maximum) {
            EXPECT_GE(*e, kTop + dy - 1.0) << "the true maximum lies above the plot";
        } else {
            EXPECT_LE(*e, kBottom + dy + 1.0) << "the true minimum lies below the plot";
        }
        EXPECT_LE(std::fabs((maximum ? drawn_top : drawn_bottom) - clamp_y(*e, dy)),
                  kExtremeTolerance)
            << "the drawn " << what << " misses the true one";
    };
    check_extreme(true);
    check_extreme(false);
}

// A marked point lies on one of the panel's curves.
bool mark_on_curve(const PanelView& view, Px mark) {
    for (const Curve& c : view.curves)
        if (distance_to(curve_pixels(c), mark, view.panel.dy) <= 3.0) return true;
    return false;
}

// ---- Requests and figures ---------------------------------------------------------------

const engine::Engine& model() { return model_lib::bundled_model(); }

struct Request {
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;  // as typed
    std::optional<std::string> target;
};

std::vector<engine::NamedInput> named(const Request& r) {
    std::vector<engine::NamedInput> out;
    for (const auto& [n, v] : r.inputs) out.push_back({n, engine::InputValue::str(v)});
    return out;
}

// The figures the window draws once it is idle: every solve the budget's
// count and units allow, no clock.
std::vector<figures::Figure> figures_of(const Request& r) {
    figures::FigureRequest req;
    req.key = r.key;
    req.inputs = named(r);
    req.target = r.target;
    req.clock = false;
    req.budget = 400;
    return figures::build_answer_figures(model(), req, std::nullopt);
}

engine::Answer solve(const Request& r) {
    std::optional<std::string_view> target;
    if (r.target) target = *r.target;
    return engine::solve(model(), r.key, named(r), target);
}

// A JSON value of a documented form's inputs as the text a student types.
std::string typed(const json::Value& v) {
    if (v.is_string()) return v.as_string();
    return json::write(v);
}

// The documented questions' inputs, key by key, in the pack's order.
std::vector<Request> documented_requests() {
    std::vector<Request> out;
    auto pack = json::parse(model_resources::embedded("pack.json"));
    for (const json::Value& form : pack.value().get("forms").items()) {
        if (!form.get("key").is_string() || form.get("outcome").as_string() != "SOLVED") continue;
        Request r;
        r.key = form.get("key").as_string();
        for (const auto& m : form.get("inputs").members())
            r.inputs.push_back({m.key, typed(m.value)});
        if (form.get("target").is_string()) r.target = form.get("target").as_string();
        out.push_back(std::move(r));
    }
    return out;
}

std::string request_text(const Request& r) {
    std::string s = r.key + "(";
    for (std::size_t i = 0; i < r.inputs.size(); ++i)
        s += (i ? ", " : "") + r.inputs[i].first + "=" + r.inputs[i].second;
    return s + ")";
}

// ---- Answers ------------------------------------------------------------------------------

// Answers of requests already solved, by their text: a truth is asked for the
// same inputs by several curves.
std::map<std::string, engine::Answer>& answer_cache() {
    static std::map<std::string, engine::Answer> cache;
    return cache;
}

const engine::Answer& answer_of(const Request& r) {
    std::string key = request_text(r) + (r.target ? "->" + *r.target : "");
    auto& cache = answer_cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 4000) cache.clear();
        it = cache.emplace(key, solve(r)).first;
    }
    return it->second;
}

bool solved(const engine::Answer& a) { return a.outcome == engine::Outcome::Solved; }

// An output of an answer by the name a figure gives it: "name" for a number,
// "name[k]" for entry k (from 1) of a list.
std::optional<double> output_value(const engine::Answer& a, const std::string& ref) {
    if (!solved(a)) return std::nullopt;
    std::string name = ref;
    std::optional<std::size_t> entry;
    if (auto open = ref.find('['); open != std::string::npos && ref.back() == ']') {
        name = ref.substr(0, open);
        entry = std::strtoul(ref.c_str() + open + 1, nullptr, 10);
    }
    const json::Value* v = engine::answer_value(a.values, name);
    if (v == nullptr) return std::nullopt;
    if (entry) {
        if (!v->is_array() || *entry < 1 || *entry > v->items().size()) return std::nullopt;
        v = &v->items()[*entry - 1];
    }
    if (!v->is_number()) return std::nullopt;
    return v->to_f64();
}

// The short text of a categorical output: a text, or yes / no for a boolean.
std::optional<std::string> output_category(const engine::Answer& a, const std::string& name) {
    if (!solved(a)) return std::nullopt;
    const json::Value* v = engine::answer_value(a.values, name);
    if (v == nullptr) return std::nullopt;
    if (v->is_bool()) return std::string(v->as_bool() ? "yes" : "no");
    if (v->is_string()) return v->as_string();
    return std::nullopt;
}

Request with_input(Request r, const std::string& name, const std::string& text) {
    for (auto& [n, v] : r.inputs)
        if (n == name) {
            v = text;
            return r;
        }
    r.inputs.push_back({name, text});
    return r;
}

std::string typed_value(const Request& r, const std::string& name) {
    for (const auto& [n, v] : r.inputs)
        if (n == name) return v;
    return {};
}

std::string repr(double x) { return num::float_repr(x); }

// The numbers of a vector or matrix as typed ("[1, 2]", "1 2; 3 4"), row by
// row; none when a piece is not a plain number.
std::optional<std::vector<std::vector<double>>> typed_rows(const std::string& text) {
    std::vector<std::vector<double>> rows(1);
    std::string token;
    int depth = 0;
    auto flush = [&]() -> bool {
        if (token.empty()) return true;
        char* end = nullptr;
        double v = std::strtod(token.c_str(), &end);
        if (*end != '\0') return false;
        rows.back().push_back(v);
        token.clear();
        return true;
    };
    for (char ch : text) {
        if (ch == '[') {
            if (!flush()) return std::nullopt;
            ++depth;
        } else if (ch == ']') {
            if (!flush()) return std::nullopt;
            --depth;
            if (depth == 1) rows.emplace_back();
        } else if (ch == ';') {
            if (!flush()) return std::nullopt;
            rows.emplace_back();
        } else if (ch == ',' || ch == ' ') {
            if (!flush()) return std::nullopt;
        } else {
            token += ch;
        }
    }
    if (!flush()) return std::nullopt;
    std::vector<std::vector<double>> out;
    for (auto& row : rows)
        if (!row.empty()) out.push_back(std::move(row));
    return out;
}

// The request with the swept number set to x, the way a student would type
// it: "x" (a number input, its typed unit kept), "v[3]" (an entry of a
// vector), "A[2,2]" (a cell of a matrix) or "the number in s" (the number
// `in_text` written inside a text).
std::optional<Request> swept(const Request& r, const std::string& symbol, double x,
                             std::optional<long> in_text, bool whole, int occurrence = 1) {
    if (const std::size_t in = symbol.rfind(" in ");
        symbol.rfind("the ", 0) == 0 && in != std::string::npos) {
        const std::string name = symbol.substr(in + 4);
        std::string t = typed_value(r, name);
        if (!in_text) return std::nullopt;
        const std::string digits = std::to_string(*in_text);
        for (std::size_t at = t.find(digits); at != std::string::npos;
             at = t.find(digits, at + 1)) {
            const bool before =
                at > 0 && (std::isdigit(static_cast<unsigned char>(t[at - 1])) || t[at - 1] == '.');
            const std::size_t e = at + digits.size();
            const bool after =
                e < t.size() && (std::isdigit(static_cast<unsigned char>(t[e])) ||
                                 (t[e] == '.' && e + 1 < t.size() &&
                                  std::isdigit(static_cast<unsigned char>(t[e + 1]))));
            if (before || after || --occurrence > 0) continue;
            return with_input(r, name,
                              t.substr(0, at) + std::to_string(std::lround(x)) + t.substr(e));
        }
        return std::nullopt;
    }
    const std::size_t open = symbol.find('[');
    if (open == std::string::npos) {
        std::string t = typed_value(r, symbol);
        std::string unit;
        char* end = nullptr;
        std::strtod(t.c_str(), &end);
        if (end != t.c_str()) unit = std::string(end);
        while (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
        if (!unit.empty() && (unit[0] == '/' || unit[0] == '*' || unit[0] == '^')) unit.clear();
        std::string v = whole ? std::to_string(std::llround(x)) : repr(x);
        return with_input(r, symbol, unit.empty() ? v : v + " " + unit);
    }
    const std::string name = symbol.substr(0, open);
    auto rows = typed_rows(typed_value(r, name));
    if (!rows || rows->empty()) return std::nullopt;
    const std::string inside = symbol.substr(open + 1, symbol.size() - open - 2);
    std::string text;
    if (auto comma = inside.find(','); comma != std::string::npos) {
        std::size_t i = std::stoul(inside.substr(0, comma)) - 1;
        std::size_t j = std::stoul(inside.substr(comma + 1)) - 1;
        if (i >= rows->size() || j >= (*rows)[i].size()) return std::nullopt;
        (*rows)[i][j] = x;
        for (std::size_t a = 0; a < rows->size(); ++a) {
            if (a) text += "; ";
            for (std::size_t b = 0; b < (*rows)[a].size(); ++b)
                text += (b ? " " : "") + repr((*rows)[a][b]);
        }
    } else {
        std::vector<double> all;
        for (const auto& row : *rows) all.insert(all.end(), row.begin(), row.end());
        std::size_t k = std::stoul(inside) - 1;
        if (k >= all.size()) return std::nullopt;
        all[k] = x;
        for (std::size_t b = 0; b < all.size(); ++b) text += (b ? ", " : "") + repr(all[b]);
    }
    return with_input(r, name, text);
}

const pack::Procedure* procedure(const std::string& key) {
    for (const pack::Procedure& p : model().pack.procedures)
        if (p.key == key) return &p;
    return nullptr;
}

bool integer_input(const std::string& key, const std::string& name) {
    const pack::Procedure* p = procedure(key);
    if (p == nullptr) return false;
    for (const pack::InputSpec& in : p->inputs)
        if (in.symbol == name) return in.input_type() == pack::InputType::Integer;
    return false;
}

// ---- Texts of a figure ------------------------------------------------------------------

std::string between(const std::string& text, std::string_view from, std::string_view to) {
    std::size_t a = text.find(from);
    if (a == std::string::npos) return {};
    a += from.size();
    std::size_t b = text.find(to, a);
    if (b == std::string::npos) return {};
    return text.substr(a, b - a);
}

// The "name = number" statements of a text, numbers as written.
std::vector<std::pair<std::string, std::string>> statements(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = text.find(" = "); at != std::string::npos;
         at = text.find(" = ", at + 3)) {
        std::size_t b = at;
        while (b > 0 && (std::isalnum(static_cast<unsigned char>(text[b - 1])) ||
                         text[b - 1] == '_' || text[b - 1] == '[' || text[b - 1] == ']'))
            --b;
        std::string name = text.substr(b, at - b);
        std::size_t e = at + 3;
        std::size_t n = e;
        while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) ||
                                   std::strchr("+-.e", text[n]) != nullptr))
            ++n;
        while (n > e && std::strchr("+-.e", text[n - 1]) != nullptr) --n;
        std::string number = text.substr(e, n - e);
        if (!name.empty() && !number.empty() &&
            std::isdigit(static_cast<unsigned char>(number.back())))
            out.push_back({name, number});
    }
    return out;
}

// Every value a caption or a marker's label states of an output of the answer
// is the answer's, to the four digits shown.
void check_stated_values(const Request& r, const figures::Figure& f,
                         const std::vector<Element>& els, const engine::Answer& answer) {
    std::vector<std::string> texts{f.caption};
    for (std::size_t i = 0; i + 1 < els.size(); ++i)
        if (els[i].tag == "circle" && els[i].get("class") == "vnp-m")
            for (std::size_t j = i + 1; j < els.size() && j < i + 4; ++j)
                if (els[j].tag == "text" && els[j].get("class") == "vnp-mt") {
                    texts.push_back(els[j].text);
                    break;
                }
    for (const std::string& text : texts) {
        for (const auto& [name, number] : statements(text)) {
            const std::string base = name.substr(0, name.find('['));
            if (!typed_value(r, base).empty()) continue;  // an input's name as well
            std::optional<double> want = output_value(answer, name);
            if (!want) continue;
            const double got = std::strtod(number.c_str(), nullptr);
            EXPECT_LE(std::fabs(got - *want), 6e-4 * std::fabs(*want) + 1e-300)
                << "the figure states " << name << " = " << number << " where the answer has "
                << *want << ": " << text;
        }
    }
}

// Every numeric axis of a plot (one with grid lines) has at least three
// labelled ticks.
void check_ticks(const std::vector<Panel>& panels) {
    for (const Panel& p : panels) {
        if (p.x_grid > 0) {
            EXPECT_GE(p.x.ticks.size(), 3u) << "x axis of the panel at " << p.dy;
        }
        if (p.y_grid > 0) {
            EXPECT_GE(p.y.ticks.size(), 3u) << "y axis of the panel at " << p.dy;
        }
    }
}

// ---- Decision maps --------------------------------------------------------------------

// A painted cell or piece of a decision map: its class and its outline.
struct Shape {
    std::string cls;
    std::vector<Px> outline;  // a polygon in pixels
    bool rect = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the rectangle's edges
};

bool is_cell_class(const std::string& cls) {
    return cls.rfind("vnp-b", 0) == 0 || cls.rfind("vnp-s", 0) == 0;
}

bool is_swatch(const Element& e) { return e.num("width") == 12.0 && e.num("height") == 10.0; }

// The swatches of a legend (a 12 x 10 rectangle followed by its text): class
// to name.
std::map<std::string, std::string> legend_names(const std::vector<Element>& els) {
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i + 1 < els.size(); ++i) {
        const Element& e = els[i];
        if (e.tag == "rect" && is_swatch(e) && els[i + 1].tag == "text")
            out.emplace(e.get("class"), els[i + 1].text);
    }
    return out;
}

std::vector<Shape> cells_of(const std::vector<Element>& els) {
    std::vector<Shape> out;
    for (const Element& e : els) {
        const std::string cls = e.get("class");
        if (!is_cell_class(cls)) continue;
        if (e.tag == "rect") {
            if (is_swatch(e)) continue;
            Shape s;
            s.cls = cls;
            s.rect = true;
            s.x0 = e.num("x");
            s.y0 = e.num("y") + e.dy;
            s.x1 = s.x0 + e.num("width");
            s.y1 = s.y0 + e.num("height");
            out.push_back(s);
        } else if (e.tag == "path") {
            for (const Piece& piece : path_pieces(e.get("d"), e.dy)) {
                Shape s;
                s.cls = cls;
                if (piece.empty()) continue;
                s.outline.push_back(piece.front().p0);
                for (const Segment& seg : piece) s.outline.push_back(seg.p1);
                out.push_back(s);
            }
        }
    }
    return out;
}

bool contains(const Shape& s, Px p) {
    if (s.rect) return p.first >= s.x0 && p.first <= s.x1 && p.second >= s.y0 && p.second <= s.y1;
    bool in = false;
    const auto& o = s.outline;
    for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        if ((o[i].second > p.second) != (o[j].second > p.second) &&
            p.first <
                (o[j].first - o[i].first) * (p.second - o[i].second) / (o[j].second - o[i].second) +
                    o[i].first)
            in = !in;
    }
    return in;
}

// The category a decision map paints at a pixel: the last shape drawn there.
std::optional<std::string> painted(const std::vector<Shape>& shapes,
                                   const std::map<std::string, std::string>& names, Px p) {
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        if (!contains(*it, p)) continue;
        auto n = names.find(it->cls);
        if (n == names.end()) return std::nullopt;
        return n->second;
    }
    return std::nullopt;
}

// Whether a legend's text names the category: the category itself, or its
// beginning where the legend had to cut it ("complex conjugate r...").
bool names_category(const std::string& shown, const std::string& category) {
    if (shown == category) return true;
    if (shown.size() < 4 || shown.compare(shown.size() - 3, 3, "...") != 0) return false;
    return category.rfind(shown.substr(0, shown.size() - 3), 0) == 0;
}

using Verdict = std::function<std::optional<std::string>(double, double)>;

// Each cell of a grid of rectangles agrees with the capability's own verdict
// at its centre, except the cells beside a cell of another category (the
// ones a border crosses).
void check_cells(const std::vector<Element>& els, const Panel& panel, const Verdict& verdict,
                 std::string_view what) {
    SCOPED_TRACE(std::string(what));
    ASSERT_TRUE(panel.x.known && panel.y.known) << "the axes cannot be read from their ticks";
    const std::vector<Shape> shapes = cells_of(els);
    const auto names = legend_names(els);
    ASSERT_FALSE(shapes.empty());
    int checked = 0;
    for (const Shape& s : shapes) {
        if (!s.rect) continue;
        auto n = names.find(s.cls);
        ASSERT_NE(n, names.end()) << "a cell's colour is not in the legend";
        bool border = false;
        for (const Shape& o : shapes) {
            if (!o.rect || o.cls == s.cls) continue;
            const bool side = (std::fabs(o.x1 - s.x0) < 1.0 || std::fabs(o.x0 - s.x1) < 1.0) &&
                              o.y0 < s.y1 - 0.5 && o.y1 > s.y0 + 0.5;
            const bool above = (std::fabs(o.y1 - s.y0) < 1.0 || std::fabs(o.y0 - s.y1) < 1.0) &&
                               o.x0 < s.x1 - 0.5 && o.x1 > s.x0 + 0.5;
            border = border || side || above;
        }
        if (border) continue;
        const double xc = panel.x.value((s.x0 + s.x1) / 2.0);
        const double yc = panel.y.value((s.y0 + s.y1) / 2.0 - panel.dy);
        std::optional<std::string> want = verdict(xc, yc);
        ++checked;
        EXPECT_TRUE(want && names_category(n->second, *want))
            << "the cell at (" << xc << ", " << yc << ") is painted " << n->second
            << " where the capability says " << want.value_or("(no answer)");
    }
    EXPECT_GT(checked, 0) << "no cell away from the borders";
}

// Every point of a lattice over the plot area (every `step` pixels) that a
// shape paints shows the capability's verdict there, except points within 2.5
// pixels of a border the map draws.
void check_painted_plane(const std::vector<Element>& els, const PanelView& view,
                         const Verdict& verdict, double step) {
    const Panel& panel = view.panel;
    ASSERT_TRUE(panel.x.known && panel.y.known);
    const std::vector<Shape> shapes = cells_of(els);
    const auto names = legend_names(els);
    std::vector<std::vector<Px>> borders;
    for (const Element& e : els) {
        if (e.tag != "path" || !e.has_class("vnp-c") || e.dy != panel.dy) continue;
        Curve c;
        c.pieces = path_pieces(e.get("d"), e.dy);
        borders.push_back(curve_pixels(c));
    }
    int checked = 0, wrong = 0;
    std::string first_wrong;
    for (double py = kTop + step / 2; py < kBottom; py += step) {
        for (double px = kLeft + step / 2; px < kRight; px += step) {
            const Px p{px, py + panel.dy};
            std::optional<std::string> shown = painted(shapes, names, p);
            if (!shown) continue;
            bool near = false;
            for (const auto& b : borders) near = near || distance_to(b, p, panel.dy) <= 2.5;
            if (near) continue;
            const double xv = panel.x.value(px), yv = panel.y.value(py);
            std::optional<std::string> want = verdict(xv, yv);
            if (!want) continue;
            ++checked;
            if (!names_category(*shown, *want)) {
                if (wrong++ == 0)
                    first_wrong = "(" + std::to_string(xv) + ", " + std::to_string(yv) +
                                  ") is painted " + *shown + " where the capability says " + *want;
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << wrong << " of " << checked
                        << " points painted wrongly; first: " << first_wrong;
}

// ---- The checks of one figure --------------------------------------------------------------

std::string x_label_of(const std::vector<Element>& els, double dy) {
    for (const Element& e : els)
        if (e.tag == "text" && e.get("class") == "vnp-l" && e.get("y") == "326" && e.dy == dy)
            return e.text;
    return {};
}

double number_after(const std::string& text, std::string_view prefix) {
    std::size_t at = text.find(prefix);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + prefix.size(), nullptr);
}

// Of a few candidate values, the one nearest to a value written with four
// digits (a legend's "b = 0.06667" is the damping 0.2 / 3).
double nearest_of(double written, const std::vector<double>& candidates) {
    double best = written;
    double gap = INFINITY;
    for (double c : candidates)
        if (std::fabs(c - written) < gap) {
            gap = std::fabs(c - written);
            best = c;
        }
    return gap <= 1e-3 * std::fabs(written) + 1e-12 ? best : written;
}

double typed_number(const Request& r, const std::string& name) {
    const engine::Answer& a = answer_of(r);
    for (const auto& [n, v] : a.si)
        if (n == name) return v;
    return std::strtod(typed_value(r, name).c_str(), nullptr);
}

// The curve of an answer figure: the swept input from the caption ("... as x
// runs from ..."), the plotted outputs from the legend or the caption's
// marked value, each curve held to the capability solved again.
void check_answer_curve(const Request& r, const figures::Figure& f, const std::vector<Element>& els,
                        const PanelView& view) {
    const std::string& c = f.caption;
    const std::size_t runs = c.find(" runs from ");
    ASSERT_NE(runs, std::string::npos) << c;
    const std::size_t as = c.rfind(" as ", runs);
    ASSERT_NE(as, std::string::npos) << c;
    const std::string symbol = c.substr(as + 4, runs - as - 4);
    std::optional<long> in_text;
    int occurrence = 1;
    if (symbol.find(" in ") != std::string::npos && symbol.rfind("the ", 0) == 0) {
        const std::string label = x_label_of(els, view.panel.dy);
        double n = number_after(label, "The number ");
        if (std::isnan(n)) n = number_after(label, "The first ");
        if (std::isnan(n)) {
            n = number_after(label, "The second ");
            occurrence = 2;
        }
        if (std::isnan(n)) return;
        in_text = std::lround(n);
    }
    const bool whole = in_text || integer_input(r.key, symbol);
    std::vector<std::string> names;
    for (const LegendItem& l : view.legend) names.push_back(l.name);
    if (names.size() < view.curves.size()) {
        names.clear();
        std::string name = between(c, " gives ", " = ");
        if (!name.empty()) names.push_back(name);
    }
    const engine::Answer& mine = answer_of(r);
    for (std::size_t k = 0; k < view.curves.size(); ++k) {
        const Curve& curve = view.curves[k];
        auto truth_of = [&](const std::string& name) -> Truth {
            return [=, &r](double x) -> std::optional<double> {
                std::optional<Request> q = swept(r, symbol, x, in_text, whole, occurrence);
                if (!q) return std::nullopt;
                return output_value(answer_of(*q), name);
            };
        };
        std::string name = k < names.size() ? names[k] : std::string();
        if (name.empty()) {
            // Which output: the one whose values the first drawn points show.
            std::vector<double> xs = drawn_abscissae(curve, view.panel.x);
            std::vector<std::string> candidates;
            for (const engine::AnswerValue& v : mine.values) {
                if (v.value.is_number()) candidates.push_back(v.name);
                if (v.value.is_array())
                    for (std::size_t i = 0; i < v.value.items().size() && i < 8; ++i)
                        candidates.push_back(v.name + "[" + std::to_string(i + 1) + "]");
            }
            const std::vector<Px> drawn = curve_pixels(curve);
            for (const std::string& cand : candidates) {
                Truth t = truth_of(cand);
                bool fits = xs.size() >= 2;
                for (std::size_t i = 0; fits && i < xs.size() && i < 3; ++i) {
                    std::optional<double> v = t(xs[i]);
                    fits = v && distance_to(drawn,
                                            {view.panel.x.pixel(xs[i]),
                                             view.panel.y.pixel(*v) + view.panel.dy},
                                            view.panel.dy) <= kCurveTolerance;
                }
                if (fits) {
                    name = cand;
                    break;
                }
            }
            ASSERT_FALSE(name.empty()) << "no output of the answer is the drawn curve " << k;
        }
        // A sweep whose work budget ran out says so ("would take too long
        // to compute here"): its curve is held where it was drawn, at the
        // drawn points, not between them.
        const bool cut_short = c.find("would take too long") != std::string::npos;
        CurveCheck check{f.slug + " " + name + " against " + symbol, {}};
        for (double v : {typed_number(r, symbol)})
            if (std::isfinite(v)) check.special.push_back(v);
        if (whole || cut_short) {
            // Whole values only: the drawn points themselves.
            Truth t = truth_of(name);
            const std::vector<Px> drawn = curve_pixels(curve);
            for (double x : drawn_abscissae(curve, view.panel.x)) {
                if (whole) x = std::round(x);
                std::optional<double> v = t(x);
                if (!v) continue;
                EXPECT_LE(
                    distance_to(drawn,
                                {view.panel.x.pixel(x), view.panel.y.pixel(*v) + view.panel.dy},
                                view.panel.dy),
                    kCurveTolerance)
                    << check.what << " at " << x;
            }
        } else {
            check_curve(view, curve, truth_of(name), check);
        }
    }
    for (const Px& m : view.marks)
        EXPECT_TRUE(mark_on_curve(view, m)) << f.slug << ": the marked point is off its curve";
}

void check_answer_decision(const Request& r, const figures::Figure& f,
                           const std::vector<Element>& els, const Panel& panel) {
    const std::string pair = between(f.caption, " combinations of ", " around your inputs");
    const std::size_t and_at = pair.find(" and ");
    ASSERT_NE(and_at, std::string::npos) << f.caption;
    const std::string xs = pair.substr(0, and_at), ys = pair.substr(and_at + 5);
    const std::string cat = between(f.caption, "which give ", ". Blank");
    std::string output;
    for (const engine::AnswerValue& v : answer_of(r).values)
        if (output_category(answer_of(r), v.name) == cat) {
            output = v.name;
            break;
        }
    ASSERT_FALSE(output.empty()) << f.caption;
    const bool xw = integer_input(r.key, xs), yw = integer_input(r.key, ys);
    check_cells(
        els, panel,
        [&](double x, double y) -> std::optional<std::string> {
            auto q = swept(r, xs, xw ? std::round(x) : x, std::nullopt, xw);
            if (!q) return std::nullopt;
            q = swept(*q, ys, yw ? std::round(y) : y, std::nullopt, yw);
            if (!q) return std::nullopt;
            return output_category(answer_of(*q), output);
        },
        f.slug);
}

// The model's own figures whose curves and cells have a truth of their own.
void check_model_figure(const Request& r, const figures::Figure& f, const std::vector<Element>& els,
                        const std::vector<PanelView>& views) {
    const engine::Answer& mine = answer_of(r);
    auto number = [&](const std::string& name) { return typed_number(r, name); };
    auto on_curves = [&](const PanelView& v) {
        for (const Px& m : v.marks)
            EXPECT_TRUE(mark_on_curve(v, m)) << f.slug << ": a marked point is off its curve";
    };
    if (f.slug == "practical-resonance-response") {
        ASSERT_EQ(views.size(), 1u);
        Request base{"steady_state_amplitude",
                     {{"a", typed_value(r, "m")},
                      {"b", typed_value(r, "c")},
                      {"c", typed_value(r, "k")},
                      {"F0", typed_value(r, "F0")},
                      {"w", "1"}},
                     std::nullopt};
        CurveCheck check{f.slug, {}};
        if (auto wr = output_value(mine, "omega_r")) check.special.push_back(*wr);
        ASSERT_FALSE(views[0].curves.empty());
        check_curve(
            views[0], views[0].curves[0],
            [&](double w) {
                return output_value(answer_of(with_input(base, "w", repr(w))), "amplitude");
            },
            check);
        on_curves(views[0]);
    } else if (f.slug == "steady-state-amplitude-response") {
        ASSERT_EQ(views.size(), 2u);
        const double b = number("b");
        const std::vector<double> dampings{0.5 * b, b, 2 * b, 4 * b};
        for (std::size_t panel = 0; panel < 2; ++panel) {
            const PanelView& v = views[panel];
            ASSERT_EQ(v.legend.size(), v.curves.size());
            for (std::size_t k = 0; k < v.curves.size(); ++k) {
                const double bd = nearest_of(number_after(v.legend[k].name, "b = "), dampings);
                Request q = with_input(r, "b", repr(bd));
                CurveCheck check{f.slug + " " + v.legend[k].name, {}};
                const engine::Answer& peak = answer_of(Request{"practical_resonance",
                                                               {{"m", typed_value(r, "a")},
                                                                {"c", repr(bd)},
                                                                {"k", typed_value(r, "c")},
                                                                {"F0", typed_value(r, "F0")}},
                                                               std::nullopt});
                if (auto wr = output_value(peak, "omega_r")) check.special.push_back(*wr);
                const std::string out = panel == 0 ? "amplitude" : "phase_lag";
                check_curve(
                    v, v.curves[k],
                    [&](double w) {
                        return output_value(answer_of(with_input(q, "w", repr(w))), out);
                    },
                    check);
            }
            on_curves(v);
        }
    } else if (f.slug == "second-order-homogeneous-ivp-curve-2") {
        const PanelView& v = views.at(0);
        const double y0 = number("y0");
        const std::vector<double> starts =
            y0 != 0 ? std::vector<double>{y0, 0.5 * y0, 2 * y0} : std::vector<double>{0, 0.5, 1};
        ASSERT_EQ(v.legend.size(), v.curves.size());
        for (std::size_t k = 0; k < v.curves.size(); ++k) {
            const double s = nearest_of(number_after(v.legend[k].name, "y0 = "), starts);
            Request q = with_input(r, "y0", repr(s));
            check_curve(
                v, v.curves[k],
                [&](double c) { return output_value(answer_of(with_input(q, "c", repr(c))), "y"); },
                {f.slug + " " + v.legend[k].name, {number("c")}});
        }
        on_curves(v);
    } else if (f.slug == "heat-equation-series-profiles" ||
               f.slug == "wave-equation-string-series-profiles" ||
               f.slug == "dalembert-solution-profiles") {
        const PanelView& v = views.at(0);
        const double t = number("t");
        const std::vector<double> times =
            t > 0 ? std::vector<double>{0, 0.5 * t, t, t + t} : std::vector<double>{0, 0.5, 1, 2};
        ASSERT_EQ(v.legend.size(), v.curves.size());
        for (std::size_t k = 0; k < v.curves.size(); ++k) {
            const double tau = nearest_of(number_after(v.legend[k].name, "t = "), times);
            Request q = with_input(r, "t", repr(tau));
            check_curve(
                v, v.curves[k],
                [&](double x) { return output_value(answer_of(with_input(q, "x", repr(x))), "u"); },
                {f.slug + " " + v.legend[k].name, {number("x")}});
        }
        on_curves(v);
    } else if (f.slug == "undamped-resonance-time") {
        const PanelView& v = views.at(0);
        const char* outs[] = {"y", "envelope", "envelope"};
        for (std::size_t k = 0; k < v.curves.size() && k < 3; ++k) {
            const double sign = k == 2 ? -1.0 : 1.0;
            check_curve(v, v.curves[k],
                        [&, k, sign](double t) -> std::optional<double> {
                            auto y = output_value(answer_of(with_input(r, "t", repr(t))), outs[k]);
                            if (!y) return y;
                            return sign * *y;
                        },
                        {f.slug + " " + outs[k], {number("t")}});
        }
        on_curves(v);
    } else if (f.slug == "damped-oscillator-parameters-decision") {
        check_cells(
            els, views.at(0).panel,
            [&](double c, double m) {
                return output_category(
                    answer_of(with_input(with_input(r, "c", repr(c)), "m", repr(m))), "damping");
            },
            f.slug);
    } else if (f.slug == "logistic-map-lyapunov-decision") {
        const long n = std::min(std::lround(std::trunc(number("n"))), 150L);
        check_cells(
            els, views.at(0).panel,
            [&](double rv, double x0) {
                Request q = with_input(with_input(r, "r", repr(rv)), "x0", repr(x0));
                return output_category(answer_of(with_input(q, "n", std::to_string(n))),
                                       "attractor");
            },
            f.slug);
    } else if (f.slug == "heat-ftcs-steps-decision") {
        check_cells(
            els, views.at(0).panel,
            [&](double rv, double n) {
                Request q =
                    with_input(with_input(r, "r", repr(rv)), "n", std::to_string(std::lround(n)));
                return output_category(answer_of(q), "stable_ratio");
            },
            f.slug);
    } else if (f.slug == "phase-portrait-2x2-stability") {
        check_painted_plane(
            els, views.at(0),
            [&](double t, double d) {
                Request q{"phase_portrait_2x2",
                          {{"A", "[[0, 1], [" + repr(-d) + ", " + repr(t) + "]]"}},
                          std::nullopt};
                return output_category(answer_of(q), "type");
            },
            4.0);
    }
}

// Every check of one figure of a request.
void check_figure(const Request& r, const figures::Figure& f) {
    SCOPED_TRACE(f.slug + " [" + f.kind + "] " + f.title);
    const std::vector<Element> els = read_svg(f.svg);
    const std::vector<Panel> panels = panels_of(els);
    std::vector<PanelView> views;
    for (const Panel& p : panels) views.push_back(view_of(els, p));
    check_stated_values(r, f, els, answer_of(r));
    check_ticks(panels);
    const bool answer_figure = f.slug.find("-live-") != std::string::npos;
    if (answer_figure && (f.kind == "curve" || f.kind == "sensitivity") && views.size() == 1 &&
        !views[0].curves.empty()) {
        check_answer_curve(r, f, els, views[0]);
    } else if (answer_figure && f.kind == "decision" && panels.size() == 1) {
        check_answer_decision(r, f, els, panels[0]);
    } else if (!answer_figure) {
        check_model_figure(r, f, els, views);
    }
}

// ---- Requests to check ---------------------------------------------------------------------

// Beside the documented questions' inputs, a few ordinary inputs where the
// figures have been caught out: sharp resonance peaks, a center at a Hopf
// point, coefficients whose texts are long.
std::vector<Request> other_requests() {
    return {
        {"steady_state_amplitude",
         {{"a", "1"}, {"b", "0.2"}, {"c", "9"}, {"F0", "3"}, {"w", "2.9"}},
         std::nullopt},
        {"practical_resonance", {{"m", "1"}, {"c", "0.2"}, {"k", "9"}, {"F0", "3"}}, std::nullopt},
        {"brusselator_hopf", {{"a", "1.5"}, {"b", "3.25"}}, std::nullopt},
        {"routh_hurwitz", {{"coeffs", "1, 2, 3, 4, 5"}}, std::nullopt},
        {"phase_portrait_2x2", {{"A", "[[0.5, -2], [1, 0.2]]"}}, std::nullopt},
    };
}

std::vector<Request> all_requests() {
    std::vector<Request> out = documented_requests();
    for (Request& r : other_requests()) out.push_back(std::move(r));
    return out;
}

constexpr int kShares = 8;

class FigureTruth : public testing::TestWithParam<int> {};

// Every figure of every documented question's inputs (and of the few other
// inputs above), one share of the requests per test.
TEST_P(FigureTruth, FiguresAgreeWithTheCapability) {
    const std::vector<Request> requests = all_requests();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < requests.size(); i += kShares) {
        const Request& r = requests[i];
        SCOPED_TRACE(request_text(r));
        if (!solved(answer_of(r))) continue;
        for (const figures::Figure& f : figures_of(r)) check_figure(r, f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, FigureTruth, testing::Range(0, kShares));

TEST(FigureTruthCoverage, EveryCapabilityIsChecked) {
    std::vector<std::string> keys;
    for (const Request& r : all_requests()) keys.push_back(r.key);
    for (const pack::Procedure& p : model().pack.procedures)
        EXPECT_NE(std::find(keys.begin(), keys.end(), p.key), keys.end()) << p.key;
}

// The forced oscillator a = 1, b = 0.2, c = 9, F0 = 3 swept over the
// forcing frequency: its b = 0.1 curve peaks at F0 / (b w0 sqrt(1 - b^2 /
// (4 a c))) = 10.0 near w = 3, narrower than an even grid's step. The
// drawn curve reaches 10.0 within 3 %, and the practical-resonance page's
// curve reaches its marked peak.
TEST(ResonancePeaks, DrawnToTheirTop) {
    const double peak = 3.0 / (0.1 * 3.0 * std::sqrt(1.0 - 0.01 / 36.0));
    Request r{"steady_state_amplitude",
              {{"a", "1"}, {"b", "0.2"}, {"c", "9"}, {"F0", "3"}, {"w", "2.9"}},
              std::nullopt};
    bool seen = false;
    for (const figures::Figure& f : figures_of(r)) {
        if (f.slug != "steady-state-amplitude-response") continue;
        const std::vector<Element> els = read_svg(f.svg);
        const std::vector<Panel> panels = panels_of(els);
        ASSERT_EQ(panels.size(), 2u);
        const PanelView top = view_of(els, panels[0]);
        ASSERT_EQ(top.legend.size(), top.curves.size());
        for (std::size_t k = 0; k < top.curves.size(); ++k) {
            if (top.legend[k].name != "b = 0.1") continue;
            double highest = INFINITY;
            for (const Px& p : curve_pixels(top.curves[k]))
                if (!std::isnan(p.second)) highest = std::min(highest, p.second);
            ASSERT_GE(highest, kTop - 0.5) << "the peak is cut off by the plot's top";
            EXPECT_NEAR(top.panel.y.value(highest), peak, 0.03 * peak);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);

    Request resonance{
        "practical_resonance", {{"m", "1"}, {"c", "0.2"}, {"k", "9"}, {"F0", "3"}}, std::nullopt};
    seen = false;
    for (const figures::Figure& f : figures_of(resonance)) {
        if (f.slug != "practical-resonance-response") continue;
        const std::vector<Element> els = read_svg(f.svg);
        const PanelView v = view_of(els, panels_of(els).at(0));
        ASSERT_EQ(v.marks.size(), 1u);
        EXPECT_TRUE(mark_on_curve(v, v.marks[0]));
        seen = true;
    }
    EXPECT_TRUE(seen);
}

// ---- Typed forms -------------------------------------------------------------------------

// The exact fraction of a decimal as typed ("0.25" gives "1/4", "-1.5" gives
// "-3/2"); none for a text that is not a plain decimal with a fraction.
std::optional<std::string> exact_fraction(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits;
    long long scale = 1;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            digits += ch;
            if (point) scale *= 10;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!point || scale == 1 || digits.empty() || digits.size() > 15) return std::nullopt;
    long long n = std::stoll(digits);
    long long g = std::gcd(n, scale);
    n /= g;
    const long long d = scale / g;
    if (d == 1) return std::nullopt;
    return std::string(negative ? "-" : "") + std::to_string(n) + "/" + std::to_string(d);
}

// A text with its numbers taken out: the pieces between them, and the
// numbers.
struct Split {
    std::string words;
    std::vector<double> numbers;
};

Split split_numbers(const std::string& text) {
    Split out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool starts = std::isdigit(static_cast<unsigned char>(text[i])) ||
                            (text[i] == '-' && i + 1 < text.size() &&
                             std::isdigit(static_cast<unsigned char>(text[i + 1])));
        if (starts) {
            char* end = nullptr;
            out.numbers.push_back(std::strtod(text.c_str() + i, &end));
            out.words += '#';
            i = static_cast<std::size_t>(end - text.c_str());
        } else {
            out.words += text[i++];
        }
    }
    return out;
}

// Whether two texts differ at most in their numbers' last shown digits.
bool same_text(const std::string& a, const std::string& b) {
    Split sa = split_numbers(a), sb = split_numbers(b);
    if (sa.words != sb.words || sa.numbers.size() != sb.numbers.size()) return false;
    for (std::size_t i = 0; i < sa.numbers.size(); ++i) {
        const double x = sa.numbers[i], y = sb.numbers[i];
        if (std::fabs(x - y) > 1e-3 * std::max(std::fabs(x), std::fabs(y)) + 0.11) return false;
    }
    return true;
}

std::string without_inputs_note(const std::string& caption) {
    const std::size_t at = caption.find(" Your inputs: ");
    return at == std::string::npos ? caption : caption.substr(0, at);
}

// The figures of two requests that differ only in how their numbers are
// typed: the same kinds, in the same order, with the same drawings and
// texts; only the captions' echo of the inputs may differ.
void expect_same_figures(const Request& decimal, const Request& other) {
    SCOPED_TRACE(request_text(decimal) + " against " + request_text(other));
    const std::vector<figures::Figure> a = figures_of(decimal), b = figures_of(other);
    std::vector<std::string> ka, kb;
    for (const figures::Figure& f : a) ka.push_back(f.slug + " [" + f.kind + "]");
    for (const figures::Figure& f : b) kb.push_back(f.slug + " [" + f.kind + "]");
    ASSERT_EQ(ka, kb);
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].slug);
        EXPECT_EQ(a[i].title, b[i].title);
        EXPECT_TRUE(same_text(without_inputs_note(a[i].caption), without_inputs_note(b[i].caption)))
            << a[i].caption << "\n"
            << b[i].caption;
        std::vector<Element> ea = read_svg(a[i].svg), eb = read_svg(b[i].svg);
        std::string difference;
        for (std::size_t k = 0; k < std::max(ea.size(), eb.size()) && difference.empty(); ++k) {
            if (k >= ea.size() || k >= eb.size()) {
                difference = "one drawing has more elements";
                break;
            }
            if (ea[k].tag == "desc") continue;
            bool same = ea[k].tag == eb[k].tag && same_text(ea[k].text, eb[k].text) &&
                        ea[k].attrs.size() == eb[k].attrs.size();
            for (const auto& [name, value] : ea[k].attrs)
                same = same && same_text(value, eb[k].get(name));
            if (!same)
                difference = "element " + std::to_string(k) + " <" + ea[k].tag + " " +
                             ea[k].get("class") + "> " + ea[k].text + " against <" + eb[k].tag +
                             " " + eb[k].get("class") + "> " + eb[k].text;
        }
        EXPECT_EQ(difference, "") << "the drawings differ";
    }
}

// Numbers typed in other forms than their decimals, with the decimal each
// stands for: a fraction, an exponent form. (A number input does not read a
// multiple of pi; a text input, which does, is not swept as a number.)
std::vector<std::pair<Request, Request>> natural_forms() {
    return {
        {{"lorenz_equilibria",
          {{"sigma", "10"}, {"rho", "28"}, {"beta", "2.6666666666666665"}},
          std::nullopt},
         {"lorenz_equilibria", {{"sigma", "10"}, {"rho", "28"}, {"beta", "8/3"}}, std::nullopt}},
        {{"lorenz_hopf_threshold", {{"sigma", "10"}, {"beta", "2.6666666666666665"}}, std::nullopt},
         {"lorenz_hopf_threshold", {{"sigma", "10"}, {"beta", "8/3"}}, std::nullopt}},
        {{"radiometric_age", {{"T", "5730"}, {"p", "0.25"}}, std::nullopt},
         {"radiometric_age", {{"T", "5730"}, {"p", "1/4"}}, std::nullopt}},
        {{"steady_state_amplitude",
          {{"a", "1"}, {"b", "0.25"}, {"c", "4"}, {"F0", "1"}, {"w", "1.5"}},
          std::nullopt},
         {"steady_state_amplitude",
          {{"a", "1"}, {"b", "2.5e-1"}, {"c", "4"}, {"F0", "1"}, {"w", "15e-1"}},
          std::nullopt}},
        {{"explicit_heat_stability",
          {{"alpha", "1"}, {"dt", "0.001"}, {"dx", "0.05"}},
          std::nullopt},
         {"explicit_heat_stability",
          {{"alpha", "1"}, {"dt", "1e-3"}, {"dx", "5e-2"}},
          std::nullopt}},
    };
}

class TypedForms : public testing::TestWithParam<int> {};

// Every documented question's inputs with each decimal typed as its exact
// fraction draw the figures the decimals draw.
TEST_P(TypedForms, FractionsDrawTheFiguresOfTheirDecimals) {
    const std::vector<Request> requests = documented_requests();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < requests.size(); i += kShares) {
        const Request& r = requests[i];
        Request fractions = r;
        bool changed = false;
        for (auto& [name, text] : fractions.inputs) {
            if (auto f = exact_fraction(text)) {
                text = *f;
                changed = true;
            }
        }
        if (changed) expect_same_figures(r, fractions);
    }
    const auto natural = natural_forms();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < natural.size(); i += kShares)
        expect_same_figures(natural[i].first, natural[i].second);
}

INSTANTIATE_TEST_SUITE_P(Shares, TypedForms, testing::Range(0, kShares));

TEST(FigureTruthDump, Figures) {
    const char* dir = std::getenv("VN_FIGURE_DUMP");
    if (dir == nullptr) GTEST_SKIP() << "set VN_FIGURE_DUMP to a folder";
    std::ofstream summary(std::string(dir) + "/summary.txt");
    int n = 0;
    for (const Request& r : documented_requests()) {
        std::vector<figures::Figure> figs = figures_of(r);
        summary << request_text(r) << "\n";
        for (const figures::Figure& f : figs) {
            std::string name = std::to_string(n++) + "-" + f.slug + ".svg";
            std::ofstream(std::string(dir) + "/" + name) << f.svg;
            std::vector<Element> els = read_svg(f.svg);
            summary << "  " << name << " [" << f.kind << "] " << f.title << "\n";
            for (const Panel& p : panels_of(els)) {
                summary << "    panel " << p.dy << ": x ticks " << p.x.ticks.size()
                        << (p.x.log ? " log" : "") << ", y ticks " << p.y.ticks.size()
                        << (p.y.log ? " log" : "") << "\n";
            }
            int paths = 0, marks = 0;
            for (const Element& e : els) {
                if (e.tag == "path" && e.has_class("vnp-c")) ++paths;
                if (e.tag == "circle" && e.get("class") == "vnp-m") ++marks;
            }
            summary << "    paths " << paths << ", marks " << marks
                    << "\n    caption: " << f.caption << "\n";
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
