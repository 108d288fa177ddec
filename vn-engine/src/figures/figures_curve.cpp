// The curve and sensitivity figure: the sweep, then the drawing and caption.
#include "figures/figures_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/num.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figures_lines.h"
#include "figures/figures_sweep.h"

namespace figures {
namespace {

constexpr std::size_t kStepPathLeast = 24;
// A title of at most this many characters is shown whole on its figure tab.
constexpr std::size_t kShortTitle = 34;
constexpr std::size_t kStepPathInformative = 16;
constexpr int kStepPathReach = 400;
constexpr std::uint64_t kRefineLeast = 8;
constexpr int kVariationPasses = 32;
// A sample off the chord of its neighbours by more than this (pixels of the
// plot) marks a bend to refine.
constexpr double kBendPixels = 3.0;
// Intervals narrower than this (pixels, 1/4096 of the plot's width) are not
// split.
constexpr double kFinestPixels = 408.0 / 4096.0;

std::string ref_name(const OutputRef& ref) {
    if (!ref.index) return ref.name;
    return ref.name + "[" + std::to_string(*ref.index + 1) + "]";
}

SweepPoint reading(const std::vector<AnswerOutput>& outputs, const SweepParam& p, double x) {
    SweepPoint point;
    point.x = x;
    for (const OutputRef& ref : p.plotted) point.values.push_back(output_is_finite(outputs, ref));
    if (p.categorical && !outputs.empty()) {
        if (const AnswerOutput* o = find_output(outputs, *p.categorical))
            point.category = short_value_text(o->value);
    }
    return point;
}

// The sweep's state: its points and the trial values that ran out of units.
struct Sweep {
    FigureBudget& budget;
    const AnswerFacts& facts;
    const SweepParam& param;
    std::vector<SweepPoint> points;
    std::vector<double> too_long;
    bool refining = false;  // the passes after the even spread

    void solve(double x) {
        std::optional<engine::Answer> answer =
            solve_within_budget(budget, inputs_with_value(facts.request_inputs, param, x));
        if (!answer) {
            if (budget.exhausted) {
                too_long.push_back(x);
            } else {
                SweepPoint empty;
                empty.x = x;
                empty.values.assign(param.plotted.size(), std::nullopt);
                empty.refined = refining;
                points.push_back(std::move(empty));
            }
            return;
        }
        points.push_back(reading(answer_outputs(*budget.engine, budget.key, *answer), param, x));
        points.back().refined = refining;
    }

    bool has_point_at(double x) const {
        for (const SweepPoint& p : points)
            if (p.x == x) return true;
        return std::find(too_long.begin(), too_long.end(), x) != too_long.end();
    }

    void sort_points() {
        std::stable_sort(points.begin(), points.end(),
                         [](const SweepPoint& a, const SweepPoint& b) { return a.x < b.x; });
    }

    std::size_t informative() const {
        return static_cast<std::size_t>(
            std::count_if(points.begin(), points.end(), is_informative));
    }

    // One pass over the trial values in bisection order.
    void pass(const std::vector<double>& trials) {
        for (std::size_t index : bisection_order(trials.size())) {
            double x = trials[index];
            if (has_point_at(x)) continue;
            if (same_trial(x, param.value)) {
                if (!has_point_at(param.value))
                    points.push_back(reading(facts.outputs, param, param.value));
                continue;
            }
            if (!admits(budget)) continue;
            solve(x);
        }
        sort_points();
    }
};

void step_path(Sweep& s, std::size_t count) {
    const SweepParam& p = s.param;
    s.points.push_back(reading(s.facts.outputs, p, p.value));
    std::size_t most = 4 * std::max(count, kStepPathLeast);
    std::size_t solved = 0;
    bool stop = false;
    for (int k = 1; k <= kStepPathReach && !stop; ++k) {
        for (double x : {p.value - k, p.value + k}) {
            if (solved >= most || s.informative() >= kStepPathInformative || !admits(s.budget)) {
                stop = true;
                break;
            }
            if ((p.min_given && x < p.min) || (p.max_given && x > p.max)) continue;
            s.solve(x);
            ++solved;
        }
    }
    s.sort_points();
}

// Passes that follow the curve where it bends, the worst bends first: a
// curve sampled more coarsely than it turns is drawn flattened or aliased,
// and a pole or the edge of where the inputs admit an answer is found more
// closely. At most `count` more solves, and at most half of what the budget
// has left in one pass, so that the figures after this one keep theirs.
void refine_by_variation(Sweep& s, std::size_t count) {
    s.refining = true;
    std::size_t spent = 0;
    for (int pass = 0; pass < kVariationPasses && spent < count; ++pass) {
        // These passes only follow bends more closely; a curve that the time
        // leaves without them is not cut short (solves_left notes nothing).
        std::uint64_t left = solves_left(s.budget);
        if (left < kRefineLeast) return;
        std::size_t most = static_cast<std::size_t>(
            std::min<std::uint64_t>(left / 2, static_cast<std::uint64_t>(count - spent)));
        std::vector<double> trials =
            variation_trials(s.points, s.param.plotted.size(), s.param.by_factors, most);
        if (trials.empty()) return;
        std::size_t before = s.points.size() + s.too_long.size();
        s.pass(trials);
        const std::size_t after = s.points.size() + s.too_long.size();
        if (after == before) return;
        spent += after - before;
    }
}

void sample_path(Sweep& s, std::size_t count) {
    const SweepParam& p = s.param;
    s.pass(sweep_samples(p, std::max<std::size_t>(count, 3)));
    std::size_t informative = s.informative();
    bool plain = !p.whole && !p.step && !p.explicit_values;
    if (plain) refine_by_variation(s, 2 * std::max<std::size_t>(count, 3));
    informative = s.informative();
    if (!plain || informative == 0 || 2 * informative >= s.points.size() ||
        solves_left_for(s.budget, kRefineLeast) < kRefineLeast)
        return;
    // Refine between the neighbours of the first and last informative points.
    std::size_t first = 0, last = 0;
    bool seen = false;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        if (!is_informative(s.points[i])) continue;
        if (!seen) first = i;
        last = i;
        seen = true;
    }
    std::size_t a = first == 0 ? 0 : first - 1;
    std::size_t b = std::min(last + 1, s.points.size() - 1);
    double lo = s.points[a].x, hi = s.points[b].x;
    std::uint64_t r = solves_left_for(s.budget, 50);
    std::uint64_t m = std::min<std::uint64_t>(std::max<std::uint64_t>(8, r / 2), 25);
    std::vector<double> trials;
    for (std::uint64_t k = 1; k < m; ++k)
        trials.push_back(lo + static_cast<double>(k) * (hi - lo) / static_cast<double>(m));
    s.pass(trials);
}

}  // namespace

std::vector<double> variation_trials(const std::vector<SweepPoint>& points, std::size_t series,
                                     bool log_x, std::size_t most) {
    std::vector<double> out;
    if (points.size() < 2 || most == 0) return out;
    std::vector<double> ys, bulk;
    for (const SweepPoint& p : points)
        for (std::size_t k = 0; k < series && k < p.values.size(); ++k) {
            if (p.values[k]) ys.push_back(*p.values[k]);
            if (p.values[k] && !p.refined) bulk.push_back(*p.values[k]);
        }
    if (ys.empty()) return out;
    // The bends as the plot will show them: on its y axis (taken linear, so
    // that values falling towards 0 do not draw the sweep on towards 0),
    // each value held within one plot height beyond the edges (what lies
    // further is clipped).
    const std::optional<figkit::PlotAxis> y =
        line_plot_y_axis(ys, LinePoint{}, true, YRange::robust, bulk);
    if (!y) return out;
    const bool log = log_x && points.front().x > 0.0;
    const figkit::PlotAxis x = figkit::x_axis(points.front().x, points.back().x);
    auto px = [&](double v) {
        if (!log) return figkit::axis_pixel(x, v);
        return figkit::kPlotLeft + (figkit::kPlotRight - figkit::kPlotLeft) *
                                       std::log(v / points.front().x) /
                                       std::log(points.back().x / points.front().x);
    };
    const double height = figkit::kPlotBottom - figkit::kPlotTop;
    auto py = [&](double v) -> std::optional<double> {
        if (y->log && !(v > 0.0)) return std::nullopt;
        const double p = figkit::axis_pixel(*y, v);
        if (!std::isfinite(p)) return std::nullopt;
        return std::clamp(p, figkit::kPlotTop - height, figkit::kPlotBottom + height);
    };
    auto inside = [&](double p) { return p >= figkit::kPlotTop && p <= figkit::kPlotBottom; };
    // Edges and jumps come first: a curve that stops short of a pole or of
    // the edge of its answers is missing from the picture.
    const double kFirst = std::numeric_limits<double>::max();
    std::vector<double> score(points.size() - 1, 0.0);
    for (std::size_t k = 0; k < series; ++k) {
        auto value = [&](std::size_t i) -> std::optional<double> {
            const auto& v = points[i].values;
            if (k >= v.size() || !v[k]) return std::nullopt;
            return py(*v[k]);
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const auto a = value(i), b = value(i + 1);
            // The edge of where the output has values, or a jump (a pole):
            // found more closely while its inner end shows in the plot.
            if (a.has_value() != b.has_value() && !is_informative(points[a ? i + 1 : i])) {
                // Only while the curve still moves visibly towards the edge:
                // its last step there is longer than a bend.
                const std::size_t inner = a ? i : i + 1;
                const std::size_t next = a ? i - std::min<std::size_t>(i, 1) : i + 2;
                std::optional<double> far;
                if (next != inner && next < points.size()) far = value(next);
                const double step =
                    far ? std::hypot(px(points[inner].x) - px(points[next].x), *far - (a ? *a : *b))
                        : 0.0;
                if (inside(a ? *a : *b) && step > kBendPixels) score[i] = kFirst;
            } else if (a && b && std::fabs(*a - *b) > 0.6 * height && (inside(*a) || inside(*b))) {
                score[i] = kFirst;
            }
            if (i == 0 || !a || !b) continue;
            const auto before = value(i - 1);
            if (!before) continue;
            const double x0 = px(points[i - 1].x), x1 = px(points[i].x), x2 = px(points[i + 1].x);
            if (!(x2 > x0)) continue;
            const double chord = *before + (*b - *before) * (x1 - x0) / (x2 - x0);
            double bend = std::fabs(*a - chord);
            if ((*a - *before) * (*b - *a) < 0.0) bend *= 2.0;  // a turn
            score[i - 1] = std::max(score[i - 1], bend);
            score[i] = std::max(score[i], bend);
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < score.size(); ++i)
        if (score[i] > kBendPixels && px(points[i + 1].x) - px(points[i].x) > kFinestPixels)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
    // Edges and jumps alone while there are any: each halving needs the
    // one before it, and bends can wait for the passes after.
    const auto firsts = static_cast<std::size_t>(std::count_if(
        order.begin(), order.end(), [&](std::size_t i) { return score[i] == kFirst; }));
    if (firsts > 0) order.resize(firsts);
    if (order.size() > most) order.resize(most);
    for (std::size_t i : order) {
        const double a = points[i].x, b = points[i + 1].x;
        out.push_back(log ? std::sqrt(a) * std::sqrt(b) : a + (b - a) / 2.0);
    }
    sort_doubles(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool is_informative(const SweepPoint& point) {
    if (point.category) return true;
    return std::any_of(point.values.begin(), point.values.end(),
                       [](const std::optional<double>& v) { return v.has_value(); });
}

std::optional<BuiltFigure> sweep_figure(FigureBudget& budget, const AnswerFacts& facts,
                                        const SweepParam& param, std::size_t count) {
    if (param.plotted.empty() && !param.categorical) return std::nullopt;
    Sweep s{budget, facts, param, {}, {}};
    if (param.int_steps) {
        step_path(s, count);
    } else {
        sample_path(s, count);
    }
    return curve_figure(facts, param, std::move(s.points), s.too_long);
}

// [SECTION] Drawing and caption --------------------------------------------------------

std::optional<BuiltFigure> curve_figure(const AnswerFacts& facts, const SweepParam& param,
                                        std::vector<SweepPoint> points,
                                        const std::vector<double>& too_long) {
    const double v = param.value;
    std::vector<const SweepPoint*> useful;
    for (const SweepPoint& p : points)
        if (is_informative(p)) useful.push_back(&p);
    std::size_t least = param.whole || param.step ? 2 : 3;
    if (useful.size() < least) return std::nullopt;

    std::vector<std::string> distinct;
    for (const SweepPoint* p : useful) {
        if (p->category &&
            std::find(distinct.begin(), distinct.end(), *p->category) == distinct.end())
            distinct.push_back(*p->category);
    }
    bool shading = distinct.size() >= 2 && distinct.size() <= 4;

    std::vector<double> ys;
    for (const SweepPoint* p : useful)
        for (const std::optional<double>& y : p->values)
            if (y) ys.push_back(*y);
    bool flat = ys.empty();
    if (!flat) {
        auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
        flat = *hi - *lo <= 1e-12 * std::max(std::fabs(*lo), std::fabs(*hi));
    }
    if (flat && !shading) return std::nullopt;

    double cmin = useful.front()->x, cmax = useful.front()->x;
    for (const SweepPoint* p : useful) {
        cmin = std::min(cmin, p->x);
        cmax = std::max(cmax, p->x);
    }
    double xlo = std::isnan(v) ? cmin : std::min(cmin, v);
    double xhi = std::isnan(v) ? cmax : std::max(cmax, v);
    std::vector<const SweepPoint*> remaining;
    for (const SweepPoint& p : points)
        if (!std::isnan(p.x) && p.x >= xlo && p.x <= xhi) remaining.push_back(&p);

    std::vector<LineSeries> series;
    if (!flat) {
        for (std::size_t k = 0; k < param.plotted.size(); ++k) {
            LineSeries line;
            line.name = ref_name(param.plotted[k]);
            std::size_t present = 0;
            for (const SweepPoint* p : remaining) {
                std::optional<double> y = k < p->values.size() ? p->values[k] : std::nullopt;
                line.points.push_back({y.has_value(), p->x, y.value_or(0.0), p->refined});
                if (y) ++present;
            }
            if (present >= 2) series.push_back(std::move(line));
        }
    }
    std::vector<BandEntry> bands;
    if (shading)
        for (const SweepPoint* p : remaining) bands.push_back({p->x, p->category});

    std::optional<double> user_y;
    if (!param.plotted.empty()) user_y = output_is_finite(facts.outputs, param.plotted.front());

    std::string y_label;
    if (!series.empty()) {
        const OutputRef& first = param.plotted.front();
        if (param.plotted.size() == 1 || series.size() == 1) {
            y_label = output_axis_label(facts.outputs, first);
            if (utf8::count(y_label) > 34) {
                const AnswerOutput* o = find_output(facts.outputs, first.name);
                y_label = ref_name(first);
                if (o != nullptr && !o->unit.empty() && o->unit != "1")
                    y_label += " (" + o->unit + ")";
            }
        } else {
            const AnswerOutput* o = first.index ? nullptr : find_output(facts.outputs, first.name);
            y_label = o != nullptr && !o->unit.empty() && o->unit != "1" ? "Value (" + o->unit + ")"
                                                                         : "Value";
        }
    }

    LinePoint mark;
    std::string mark_label;
    std::string symbol = param_symbol(param);
    if (!flat && user_y) mark = {true, v, *user_y};
    // A number inside a text has no name of its own: "at 2" rather than
    // "at the number in f = 2".
    const bool in_text = param.text.has_value();
    if (!param.plotted.empty() && mark.present) {
        mark_label = ref_name(param.plotted.front()) + " = " + figkit::number_text(*user_y) +
                     " at " + (in_text ? "" : symbol + " = ") + figkit::number_text(v);
    } else {
        mark_label = in_text ? "as written: " + figkit::number_text(v)
                             : "your " + symbol + " = " + figkit::number_text(v);
    }

    // A plain real number is drawn as a smooth curve through its solved
    // points; whole, stepped and listed values keep their straight segments.
    const bool smooth = !param.whole && !param.step && !param.explicit_values;
    BuiltFigure fig;
    fig.body = line_plot(series, bands, axis_label(param), xlo, xhi, y_label, mark, mark_label,
                         facts.summary, param.whole || param.step.has_value(), param.by_factors,
                         false, smooth);

    std::string ytext;
    if (!param.plotted.empty() && !flat) {
        ytext = output_axis_label(facts.outputs, param.plotted.front());
    } else if (param.categorical) {
        ytext = output_label(facts.outputs, *param.categorical);
    }
    // The input's name without its domain note: "mass", not "mass (> 0)".
    // Whole words only: the title wraps on the screen, it is never cut.
    const std::string y_title = capitalize_first(strip_paren_suffix(ytext));
    if (param.element || in_text) {
        // An entry of a list or a number in a text is named by its symbol
        // ("A[1,2]", "the number 2 in F"); a long title leads with it, so that
        // the first words of the figures' titles tell them apart.
        const std::string name =
            param.element ? symbol : uncapitalize(strip_paren_suffix(param.label));
        const std::string short_title = y_title + " as " + name + " varies";
        fig.title = utf8::count(short_title) <= kShortTitle
                        ? short_title
                        : "As " + name + " varies: " + uncapitalize(y_title);
    } else {
        fig.title = y_title + " as " + uncapitalize(strip_paren_suffix(param.label)) + " varies";
    }

    std::string unit = unit_suffix(param.unit);
    std::string& c = fig.caption;
    c = capitalize_first(strip_paren_suffix(ytext)) + " as " + symbol + " runs from " +
        figkit::number_text(cmin) + " to " + figkit::number_text(cmax) + unit +
        ", every other input as you entered it (" + std::to_string(useful.size()) + " solutions).";
    std::size_t empty = static_cast<std::size_t>(
        std::count_if(remaining.begin(), remaining.end(),
                      [](const SweepPoint* p) { return !is_informative(*p); }));
    if (empty > 0)
        c += " Values in this range where the inputs admit no answer (" + std::to_string(empty) +
             " of " + std::to_string(remaining.size()) + ") are left out.";
    std::size_t t = static_cast<std::size_t>(std::count_if(
        too_long.begin(), too_long.end(), [&](double x) { return xlo <= x && x <= xhi; }));
    if (t > 0)
        c += " " + std::to_string(t) + " value" + (t == 1 ? "" : "s") +
             " that would take too long to compute here " + (t == 1 ? "is" : "are") + " left out.";
    if (mark.present && in_text) {
        c += " Marked: the number " + figkit::number_text(v) + " as you wrote it in " +
             param.input + " gives " + ref_name(param.plotted.front()) + " = " +
             figkit::number_text(*user_y) + ".";
    } else if (mark.present) {
        c += " Marked: your " + symbol + " = " + figkit::number_text(v) + unit + " gives " +
             ref_name(param.plotted.front()) + " = " + figkit::number_text(*user_y) + ".";
    }
    if (shading) {
        std::string joined;
        for (std::size_t i = 0; i < distinct.size(); ++i) joined += (i ? ", " : "") + distinct[i];
        c += " Shaded by " +
             uncapitalize(output_label(facts.outputs, param.categorical.value_or(""))) + ": " +
             joined + ".";
    }
    return fig;
}

}  // namespace figures
