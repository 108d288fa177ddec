// Phase lines, the cobweb, bifurcation diagrams and the phase-plane
// machinery. Every value drawn is an answer of the model.
//
// [SECTION] Slope evaluator and phase lines
// [SECTION] Cobweb
// [SECTION] Bifurcation diagrams
// [SECTION] Phase-plane machinery
// [SECTION] Complex numbers
#include "model_figures/figures_phase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "figures/figkit_plot.h"
#include "figures/figures_text.h"
#include "model_figures/model_figures_common.h"
#include "procedures/procedures_keys.h"

namespace figures_phase {

using model_figures::join;
using model_figures::request_number;
using model_figures::sig4;

namespace {

// Builds phase lines, cobwebs, bifurcation diagrams and phase planes from values the model returns
// for many small runs. model_slope evaluates an expression at one point and feeds the phase lines,
// the harvesting curves and the cobweb, while trajectory chains runs of the system solver into a
// path. The figure builders that rerun the model read the request and answer first, collect points
// while leaving out failed runs, and stop without a figure if too few remain. They then size the
// axes from the data, draw in layers and finish the plot. Those builders need context.answer to be
// set.
double sign_of(double v) { return v > 0.0 ? 1.0 : -1.0; }

// An arrow on the axis y = 0 at m, pointing the way y moves where the growth
// rate is v (none where it is 0).
void axis_arrow(figkit::Plot& plot, double m, double v, double a) {
    // This test has to come first, because sign_of returns -1 for zero and would put a leftward
    // arrow where nothing moves.
    if (v == 0.0) return;
    // With m = 2, a = 0.1 and a negative v the arrow runs from 2.1 to 1.9. Only the sign of v
    // counts; the arrow's length is 2a however fast y moves.
    figkit::plot_arrow(plot, 0, m - sign_of(v) * a, 0.0, m + sign_of(v) * a, 0.0);
}

std::vector<double> ys_of(const std::vector<figkit::Point>& points) {
    std::vector<double> out;
    for (const figkit::Point& p : points) out.push_back(p.y);
    return out;
}

}  // namespace

// [SECTION] Slope evaluator and phase lines -------------------------------------------

std::optional<double> model_slope(engine::SolveContext& context, std::string_view f, double t,
                                  double y) {
    // Each call costs one run of the slope capability, whatever capability the request itself is
    // for, so all three of its inputs are given here. Callers in these figures pass t = 0, as
    // their expressions depend on y alone.
    auto a = engine::solve_with_inputs(context, procedures::keys::slope_field,
                                       {{"f", engine::InputValue::str(std::string(f))},
                                        {"t", engine::InputValue::real(t)},
                                        {"y", engine::InputValue::real(y)}});
    if (!a) return std::nullopt;
    return engine::answer_number(*a, "slope");
}

// Samples the harvested logistic growth rate by writing it as an expression and letting the model
// evaluate it. With r = 0.5, K = 10 and h = 1 the value at y = 4 is 0.5 * 4 * 0.6 - 1 = 0.2.
std::vector<figkit::Point> harvest_curve(engine::SolveContext& context, double r, double K,
                                         const std::vector<double>& samples, double h) {
    // The numbers pass through coefficient_text so that a negative one is bracketed and does not
    // place two signs side by side.
    std::string f =
        coefficient_text(r) + "*y*(1 - y/" + coefficient_text(K) + ") - " + coefficient_text(h);
    std::vector<figkit::Point> out;
    // A failed sample is left out, so the curve may be shorter than the sample list. Code that
    // needs a certain number of points has to test the result's size.
    for (double y : samples)
        if (auto v = model_slope(context, f, 0.0, y)) out.push_back({y, *v});
    return out;
}

// Plots f over y and, on the axis y' = 0, marks the equilibria with their stability and the
// direction of motion between them.
std::optional<figures::Figure> phase_line_figure(engine::SolveContext& context) {
    auto f = engine::text_input(context, "f");
    if (!f) return std::nullopt;
    auto equilibria = engine::answer_number_list(context.answer->values, "equilibria");
    auto stability = model_figures::verdict_texts(*context.answer, "stability");
    if (!equilibria || !stability) return std::nullopt;
    const std::size_t n = equilibria->size();
    // At least one equilibrium is needed, because the range just below is dereferenced without a
    // test and the first equilibrium is marked at the end.
    if (n < 1 || n > 8) return std::nullopt;

    auto [lo, hi] = *model_figures::finite_range(*equilibria);
    // Equilibria 0 and 10 give a pad of 4 and a window from -4 to 14. A single equilibrium has
    // zero spread, and the minimum of 1 keeps the window from collapsing to a point.
    double pad = std::max(0.4 * (hi - lo), 1.0);
    std::vector<double> samples = figkit::sample_points(41, lo - pad, hi + pad, false);
    std::vector<figkit::Point> curve;
    for (double y : samples)
        if (auto v = model_slope(context, *f, 0.0, y)) curve.push_back({y, *v});
    if (curve.size() < 5) return std::nullopt;

    std::vector<double> values = ys_of(curve);
    // Zero joins the values so that the axis line, which carries the dots and arrows, lies inside
    // the vertical range even when the curve stays on one side of it.
    values.push_back(0.0);
    auto [vmin, vmax] = *model_figures::finite_range(values);
    const double s0 = samples.front(), s40 = samples.back();
    figkit::Plot plot =
        figkit::plot_for_ranges("y", "f(y) = y'", "y' = " + *f, s0, s40, vmin, vmax);
    figkit::plot_zero_line(plot);
    figkit::plot_smooth_line(plot, curve, 2, figkit::Smooth::function);

    // The window's ends and the equilibria cut the axis into n + 1 intervals with one arrow each.
    // This counts on the equilibria coming in ascending order, as neighbours in the list are taken
    // as neighbours on the axis.
    std::vector<double> stops{s0};
    stops.insert(stops.end(), equilibria->begin(), equilibria->end());
    stops.push_back(s40);
    const double a = 0.025 * (s40 - s0);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        // A continuous f keeps its sign between neighbouring equilibria, so one value at the
        // midpoint settles the direction. For equilibria 0 and 10 in the window above, the
        // midpoints are -2, 5 and 12.
        double m = (stops[i] + stops[i + 1]) / 2.0;
        if (auto v = model_slope(context, *f, 0.0, m)) axis_arrow(plot, m, *v, a);
    }

    std::vector<std::string> items;
    for (std::size_t j = 0; j < n; ++j) {
        double e = (*equilibria)[j];
        // The verdict list may be shorter than the equilibria. Such a point still gets its dot and
        // label, with an empty verdict, but is left out of the caption's list.
        std::string s = j < stability->size() ? (*stability)[j] : std::string();
        figkit::plot_dots(plot, model_figures::stability_series(s), e, 0.0, 6.0);
        // Labels alternate between two depths below the axis so that close neighbours do not
        // overprint: for a vertical range of 10 they sit at -0.9 and -1.7.
        double depth = (j % 2 == 0 ? -0.09 : -0.17) * (vmax - vmin);
        figkit::plot_text(plot, "middle", "vnp-bt", "y = " + sig4(e) + " " + s, e, depth);
        if (j < stability->size()) items.push_back("y = " + sig4(e) + " (" + s + ")");
    }
    figkit::plot_mark_point(plot, "", equilibria->front(), 0.0);

    std::string caption = "Phase line of y' = " + *f + ": f(y) evaluated by the model at " +
                          std::to_string(curve.size()) +
                          " points (curve); arrows on the axis show where y moves between "
                          "equilibria (y grows where f > 0). Marked: the model's equilibria " +
                          join(items, ", ") + ".";
    return figkit::build_model_figure(context, "phase-line",
                                      "Phase line: equilibria and their stability", 340, caption,
                                      figkit::plot_finish(plot));
}

// Draws the growth rate for the request's harvest together with two dashed references, no harvest
// and the critical harvest, so that the equilibria can be seen moving together as the curve sinks.
std::optional<figures::Figure> harvesting_figure(engine::SolveContext& context) {
    auto r = request_number(context, "r");
    auto K = request_number(context, "K");
    auto H = request_number(context, "H");
    auto y_high = engine::answer_number(*context.answer, "y_high");
    auto y_low = engine::answer_number(*context.answer, "y_low");
    auto H_critical = engine::answer_number(*context.answer, "H_critical");
    // A positive K is needed because the population axis runs from 0 to 1.1 K and the expression
    // divides by K. Both equilibria must be present too, as they bound the arrows' intervals.
    if (!r || !K || !H || !y_high || !y_low || !H_critical || !(*K > 0.0)) return std::nullopt;
    const std::vector<engine::AnswerValue>& values = context.answer->values;
    // A missing verdict is not a reason to give up: it becomes an empty text in the labels and the
    // caption.
    std::string stability_high = engine::answer_text(values, "stability_high").value_or("");
    std::string stability_low = engine::answer_text(values, "stability_low").value_or("");

    std::vector<double> samples = figkit::sample_points(33, 0.0, 1.1 * *K, false);
    std::vector<figkit::Point> request = harvest_curve(context, *r, *K, samples, *H);
    // Only the request's curve must have enough points. The reference curves may lose points to
    // failed runs without stopping the figure.
    if (request.size() < 5) return std::nullopt;
    std::vector<figkit::Point> none = harvest_curve(context, *r, *K, samples, 0.0);
    std::vector<figkit::Point> critical = harvest_curve(context, *r, *K, samples, *H_critical);

    // The list starts with zero so that the axis line carrying the equilibria is always within the
    // vertical range.
    std::vector<double> growth{0.0};
    for (const auto* curve : {&request, &none, &critical})
        for (const figkit::Point& p : *curve) growth.push_back(p.y);
    auto [vmin, vmax] = *model_figures::finite_range(growth);
    figkit::Plot plot = figkit::plot_for_ranges(
        "Population y", "Growth rate y'",
        "r = " + sig4(*r) + ", K = " + sig4(*K) + ", H = " + sig4(*H), 0.0, 1.1 * *K, vmin, vmax);
    figkit::plot_zero_line(plot);
    figkit::plot_smooth_line(plot, none, 3, figkit::Smooth::function, true);
    figkit::plot_legend_entry(plot, "H = 0", 3);
    figkit::plot_smooth_line(plot, critical, 2, figkit::Smooth::function, true);
    figkit::plot_legend_entry(plot, "H = " + sig4(*H_critical), 2);
    figkit::plot_smooth_line(plot, request, 0, figkit::Smooth::function);
    figkit::plot_legend_entry(plot, "H = " + sig4(*H), 0);

    const double a = 0.025 * *K;
    // With r = 1, K = 10 and H = 1.6 the equilibria are 2 and 8, so the intervals are 0 to 2, 2 to
    // 8 and 8 to 11. The growth rate at their midpoints is -0.7, 0.9 and about -1.13, which gives
    // arrows left, right and left: away from 2 and towards 8.
    const std::pair<double, double> spans[] = {
        {0.0, *y_low}, {*y_low, *y_high}, {*y_high, 1.1 * *K}};
    for (const auto& [from, to] : spans) {
        double m = (from + to) / 2.0;
        // The direction is read from the sample nearest the midpoint, which saves a run for each
        // arrow. The pointer cannot stay null, since the request's curve has at least five points
        // by now.
        const figkit::Point* nearest = nullptr;
        for (const figkit::Point& p : request)
            if (nearest == nullptr || std::fabs(p.x - m) < std::fabs(nearest->x - m)) nearest = &p;
        axis_arrow(plot, m, nearest->y, a);
    }
    figkit::plot_dots(plot, model_figures::stability_series(stability_low), *y_low, 0.0, 6.0);
    figkit::plot_dots(plot, model_figures::stability_series(stability_high), *y_high, 0.0, 6.0);
    double depth = -0.09 * (vmax - vmin);
    figkit::plot_text(plot, "middle", "vnp-bt", sig4(*y_low) + " " + stability_low, *y_low, depth);
    figkit::plot_text(plot, "middle", "vnp-bt", sig4(*y_high) + " " + stability_high, *y_high,
                      depth);
    figkit::plot_mark_point(plot, "", *y_high, 0.0);

    std::string caption =
        "Logistic growth with constant harvesting, y' = r y (1 - y/K) - H, r = " + sig4(*r) +
        ", K = " + sig4(*K) + ": the growth rate evaluated by the model at " +
        std::to_string(request.size()) + " populations for H = " + sig4(*H) +
        " (solid, with arrows showing where y moves), no harvest and the model's critical "
        "harvest " +
        sig4(*H_critical) + " (dashed). Marked: the equilibria y = " + sig4(*y_low) + " (" +
        stability_low + ") and y = " + sig4(*y_high) + " (" + stability_high + ").";
    return figkit::build_model_figure(context, "phase-line",
                                      "Harvesting a logistic population: equilibria", 340, caption,
                                      figkit::plot_finish(plot));
}

// [SECTION] Cobweb ----------------------------------------------------------------------

std::optional<figures::Figure> cobweb_figure(engine::SolveContext& context, bool two_cycle) {
    auto r = request_number(context, "r");
    if (!r) return std::nullopt;
    // The answer's values are checked before any run is spent on the map.
    const engine::Answer& answer = *context.answer;
    std::optional<double> p, q, multiplier;
    std::optional<std::vector<double>> fixed_points, multipliers;
    std::optional<std::vector<std::string>> stabilities;
    std::string cycle_stability;
    // The figure serves two capabilities whose answers have different fields, so each mode
    // requires its own: the two cycle points and a multiplier, or lists of fixed points,
    // multipliers and verdicts.
    if (two_cycle) {
        p = engine::answer_number(answer, "p");
        q = engine::answer_number(answer, "q");
        multiplier = engine::answer_number(answer, "multiplier");
        if (!p || !q || !multiplier) return std::nullopt;
        cycle_stability = engine::answer_text(answer.values, "stability").value_or("");
    } else {
        fixed_points = engine::answer_number_list(answer.values, "fixed_points");
        multipliers = engine::answer_number_list(answer.values, "multipliers");
        stabilities = model_figures::verdict_texts(answer, "stability");
        if (!fixed_points || !multipliers || !stabilities) return std::nullopt;
    }

    // The map is handed to the slope evaluator as if it were the right side of an equation in y,
    // so the slope at y = x is the next iterate. For r = 3.2 and x = 0.3 that is 3.2 * 0.3 * 0.7 =
    // 0.672.
    const std::string map = coefficient_text(*r) + "*y*(1 - y)";
    std::vector<figkit::Point> graph;
    // Samples the map's graph at 41 evenly spaced points of 0 to 1; failed ones are left out and
    // ten are required.
    for (int i = 0; i <= 40; ++i) {
        double x = static_cast<double>(i) / 40.0;
        if (auto v = model_slope(context, map, 0.0, x)) graph.push_back({x, *v});
    }
    if (graph.size() < 10) return std::nullopt;

    // The 2-cycle gets more iterates than the fixed points, 24 against 14, because the path is
    // meant to be seen closing in on the square.
    const double x0 = two_cycle ? 0.3 : 0.08;
    const int most = two_cycle ? 24 : 14;
    // The path starts on the horizontal axis, so its first piece rises from x0 to the graph.
    std::vector<figkit::Point> path{{x0, 0.0}};
    double x = x0;
    int iterates = 0;
    // Each iterate adds a vertical piece to the graph and a horizontal one to the diagonal. With r
    // = 3.2 the path runs (0.3, 0), (0.3, 0.672), (0.672, 0.672), then up to (0.672, 0.705).
    for (; iterates < most; ++iterates) {
        auto v = model_slope(context, map, 0.0, x);
        // A value far outside 0 to 1 ends the walk before it is added, which keeps a diverging
        // path from leaving the plot. The iterates drawn so far are kept, and their number goes
        // into the caption.
        if (!v || *v < -0.5 || *v > 1.5) break;
        path.push_back({x, *v});
        path.push_back({*v, *v});
        x = *v;
    }
    if (iterates < 2) return std::nullopt;

    // The vertical axis reaches at least 1, and further when the parabola does: its peak is r / 4,
    // so r = 4.4 needs 1.1.
    double ymax = 1.0;
    for (const figkit::Point& g : graph)
        if (std::isfinite(g.y)) ymax = std::max(ymax, g.y);
    figkit::Plot plot = figkit::plot_for_data({0.0, 1.0}, {0.0, ymax}, "x_k", "x_k+1",
                                              "x -> " + sig4(*r) + " x (1 - x)");
    // On the diagonal the next value equals the present one, so its crossings with the graph are
    // the fixed points, and the path uses it to carry an output over as the next input.
    figkit::plot_dashed_line(plot, {{0.0, 0.0}, {1.0, 1.0}}, 3);
    figkit::plot_smooth_line(plot, graph, 2, figkit::Smooth::function);
    figkit::plot_line(plot, path, 0);

    std::string start = "(" + std::to_string(graph.size()) +
                        " points and one value per iterate) and " + std::to_string(iterates) +
                        " iterates from x0 = " + model_figures::plain(x0);
    std::string caption;
    if (two_cycle) {
        // The map takes p to q and q to p, so the corners (p, q) and (q, p) lie on the graph and
        // the other two on the diagonal. The settled path runs round this square.
        figkit::plot_area(plot, {{*p, *p}, {*p, *q}, {*q, *q}, {*q, *p}});
        const unsigned cycle_series = model_figures::stability_series(cycle_stability);
        figkit::plot_dots(plot, cycle_series, *p, *p, 5.0);
        figkit::plot_dots(plot, cycle_series, *q, *q, 5.0);
        figkit::plot_mark_point(plot, "q = " + sig4(*q), *q, *q);
        figkit::plot_text(plot, "start", "vnp-vt", "  p = " + sig4(*p), *p, *p);
        caption =
            "Cobweb diagram of the logistic map at r = " + sig4(*r) +
            ": map values from the model's slope evaluator " + start +
            " settling onto the square p -> q -> p. Marked: the model's 2-cycle p = " + sig4(*p) +
            ", q = " + sig4(*q) + " (" + cycle_stability + ", multiplier " + sig4(*multiplier) +
            ").";
    } else {
        std::vector<std::string> items;
        for (std::size_t i = 0; i < fixed_points->size(); ++i) {
            double fp = (*fixed_points)[i];
            // Verdicts and multipliers are separate lists that may be shorter than the fixed
            // points, so each index is tested and a gap is written as empty text.
            std::string s = i < stabilities->size() ? (*stabilities)[i] : std::string();
            figkit::plot_dots(plot, model_figures::stability_series(s), fp, fp, 5.5);
            items.push_back(sig4(fp) + " (" + s + ", multiplier " +
                            (i < multipliers->size() ? sig4((*multipliers)[i]) : std::string()) +
                            ")");
        }
        double last = fixed_points->back();
        figkit::plot_mark_point(
            plot, sig4(last) + " " + (stabilities->empty() ? std::string() : stabilities->back()),
            last, last);
        caption = "Cobweb diagram of the logistic map x -> r x (1 - x) at r = " + sig4(*r) +
                  ": the map's values from the model's slope evaluator " + start +
                  ". Marked: the model's fixed points " + join(items, ", ") + ".";
    }
    return figkit::build_model_figure(
        context, "cobweb",
        two_cycle ? "Cobweb: iterates settling on a 2-cycle" : "Cobweb: iterates and fixed points",
        340, caption, figkit::plot_finish(plot));
}

// [SECTION] Bifurcation diagrams --------------------------------------------------------

std::optional<figures::Figure> logistic_bifurcation_figure(engine::SolveContext& context) {
    // The request here is one for a 2-cycle. Its p, q and multiplier are marked at the end, among
    // branches gathered from runs at other values of r.
    auto r = request_number(context, "r");
    auto p = engine::answer_number(*context.answer, "p");
    auto q = engine::answer_number(*context.answer, "q");
    auto multiplier = engine::answer_number(*context.answer, "multiplier");
    if (!r || !p || !q || !multiplier) return std::nullopt;

    // The range ends a little beyond the request but not past 4: r = 3.2 gives 3.45, r = 3.5 gives
    // 3.75 and r = 3.9 gives 4.
    const double r_max = std::min(4.0, std::max(3.45, *r + 0.25));
    std::vector<figkit::Point> stable_fixed, unstable_fixed, stable_cycle, unstable_cycle;
    for (int i = 0; i <= 55; ++i) {
        // Both ends are included, so 56 values result; with r_max = 3.45 they lie about 0.062
        // apart.
        double ri = 0.05 + (r_max - 0.05) * static_cast<double>(i) / 55.0;
        // Fixed points come from another capability than the request's, so that key is named here.
        // The 2-cycle runs below go through the request's own capability with r replaced.
        auto fixed = engine::solve_with_inputs(context, procedures::keys::logistic_map_fixed_points,
                                               {{"r", engine::InputValue::real(ri)}});
        if (fixed) {
            const json::Value* stab = engine::answer_value(fixed->values, "stability");
            auto points = engine::answer_number_list(fixed->values, "fixed_points");
            // The loop condition tests the list itself first, so an answer without fixed points
            // adds nothing.
            for (std::size_t j = 0; points && j < points->size(); ++j) {
                // Each condition protects the one after it. A verdict that is missing, not a text
                // or anything other than exactly "stable" puts the point among the unstable ones.
                bool stable = stab != nullptr && stab->is_array() && j < stab->items().size() &&
                              stab->items()[j].is_string() &&
                              stab->items()[j].as_string() == "stable";
                (stable ? stable_fixed : unstable_fixed).push_back({ri, (*points)[j]});
            }
        }
        // The map has a real 2-cycle only for r above 3, where it splits off from the fixed point
        // 1 - 1/r, so no runs are spent below that.
        if (ri > 3.0) {
            auto cycle = engine::solve_with_numbers(context, {{"r", ri}});
            if (!cycle) continue;
            auto verdict = model_figures::answer_verdict(cycle->values, "stability");
            // An absent verdict compares unequal to the text, so a cycle without one is filed as
            // unstable. Both p and q of one run go to the same list.
            auto& list = verdict == "stable" ? stable_cycle : unstable_cycle;
            if (auto v = engine::answer_number(*cycle, "p")) list.push_back({ri, *v});
            if (auto v = engine::answer_number(*cycle, "q")) list.push_back({ri, *v});
        }
    }
    // Only the fixed points are counted. The cycle branches may be short or empty, as they cover
    // just the right end of the range.
    if (stable_fixed.size() + unstable_fixed.size() < 10) return std::nullopt;

    figkit::Plot plot = figkit::plot_for_ranges("Parameter r", "x", "Fixed points and 2-cycles",
                                                0.0, r_max, 0.0, 1.0);
    // Stability keeps its colour (green stable, rose unstable); fixed points
    // are dots and the points of 2-cycles rings.
    constexpr unsigned kStable = 1, kUnstable = 0;
    auto dots = [&](const std::vector<figkit::Point>& list, unsigned series, double radius) {
        for (const figkit::Point& pt : list) figkit::plot_dots(plot, series, pt.x, pt.y, radius);
    };
    // Rings are written directly as SVG circles, so the point must first be converted from data to
    // pixel coordinates.
    auto rings = [&](const std::vector<figkit::Point>& list, unsigned series) {
        for (const figkit::Point& pt : list) {
            auto [px, py] = figkit::plot_to_pixel(plot, pt.x, pt.y);
            // A position that is not finite would put an invalid number into the circle's
            // attributes, so such a point is left out.
            if (!std::isfinite(px) || !std::isfinite(py)) continue;
            figkit::plot_append(plot, "<circle class=\"" + std::string(figkit::line_class(series)) +
                                          "\" style=\"stroke-width:1.4\" cx=\"" + figkit::f1(px) +
                                          "\" cy=\"" + figkit::f1(py) + "\" r=\"2.8\"/>");
            // The box registers the ring as occupied space. Its half-width of 3.5 is the radius
            // 2.8 plus half of the 1.4 stroke.
            plot.occupied.add_box({px - 3.5, py - 3.5, px + 3.5, py + 3.5});
        }
    };
    // Unstable points are drawn before stable ones and dots before rings, so where marks overlap
    // the later group comes out on top.
    dots(unstable_fixed, kUnstable, 2.2);
    dots(stable_fixed, kStable, 2.6);
    rings(unstable_cycle, kUnstable);
    rings(stable_cycle, kStable);
    figkit::plot_legend_entry(plot, "stable", kStable);
    figkit::plot_legend_entry(plot, "unstable", kUnstable);
    // The request's own cycle takes the colour of its stability, as its
    // neighbours on the branch do.
    const unsigned request_series = model_figures::stability_series(
        model_figures::answer_verdict(context.answer->values, "stability").value_or(""));
    figkit::plot_vline(plot, *r);
    // One label names both cycle points and sits at q; p gets only a dot, in the colour of the
    // request's verdict.
    figkit::plot_mark_point(plot, "r = " + sig4(*r) + ": " + sig4(*p) + " <-> " + sig4(*q), *r, *q);
    figkit::plot_dots(plot, request_series, *r, *p, 5.0);

    std::string caption =
        "Period doubling of the logistic map x -> r x (1 - x): its fixed points and 2-cycles for "
        "56 values of r from 0.05 to " +
        sig4(r_max) +
        ", with their stability (green stable, rose unstable; dots fixed points, rings the points "
        "of 2-cycles), all from the model; the fixed point loses stability at r = 3 where the "
        "2-cycle appears. Marked: r = " +
        sig4(*r) + ", cycle " + sig4(*p) + " <-> " + sig4(*q) + " (multiplier " +
        sig4(*multiplier) + ").";
    return figkit::build_model_figure(context, "bifurcation",
                                      "Bifurcation of the logistic map: fixed points and 2-cycles",
                                      340, caption, figkit::plot_finish(plot));
}

// Follows the three equilibria of the Lorenz system as rho grows, with sigma and beta as
// requested: the origin as a line at x = 0, and the pair as two mirrored branches.
std::optional<figures::Figure> lorenz_pitchfork_figure(engine::SolveContext& context) {
    auto sigma = request_number(context, "sigma");
    auto rho = request_number(context, "rho");
    auto beta = request_number(context, "beta");
    auto count = engine::answer_number(*context.answer, "count");
    auto origin = engine::answer_text(context.answer->values, "origin_stability");
    if (!sigma || !rho || !beta || !count || !origin) return std::nullopt;
    // x_c is read after the required values because it may be absent: the pair exists only for rho
    // above 1. Its absence moves the mark to the origin further down.
    auto x_c = engine::answer_number(*context.answer, "x_c");

    // The axis reaches 40 or 1.4 times the request: rho = 28 gives 39.2 and so 40, while rho = 50
    // gives 70.
    const double rho_max = std::max(1.4 * *rho, 40.0);
    std::vector<figkit::Point> stable, unstable, branch, mirror;
    for (int i = 0; i <= 59; ++i) {
        double ri = 0.05 + (rho_max - 0.05) * static_cast<double>(i) / 59.0;
        auto a = engine::solve_with_numbers(context, {{"rho", ri}});
        if (!a) continue;
        auto verdict = model_figures::answer_verdict(a->values, "origin_stability");
        // Accepts the bare verdict or a longer text that contains "asymptotically stable". Looking
        // for just "stable" inside the text would also accept "unstable".
        bool is_stable = verdict && (*verdict == "stable" ||
                                     verdict->find("asymptotically stable") != std::string::npos);
        (is_stable ? stable : unstable).push_back({ri, 0.0});
        // C+ and C- differ only in the sign of x and y, so one value serves both. The two lists
        // grow together and stay empty as long as the model reports no x_c.
        if (auto xc = engine::answer_number(*a, "x_c")) {
            branch.push_back({ri, *xc});
            mirror.push_back({ri, -*xc});
        }
    }
    if (stable.size() + unstable.size() < 10) return std::nullopt;

    // The threshold comes from a separate run and may be absent. For sigma = 10 and beta = 8/3 it
    // is about 24.74.
    std::optional<double> rho_H;
    if (auto h = engine::solve_with_inputs(context, procedures::keys::lorenz_hopf_threshold,
                                           {{"sigma", engine::InputValue::real(*sigma)},
                                            {"beta", engine::InputValue::real(*beta)}}))
        rho_H = engine::answer_number(*h, "rho_H");

    // The range is symmetric about zero so that both branches fit, and at least 1 so that it has
    // some height when no branch point was found.
    double ymax = 1.0;
    for (const figkit::Point& pt : branch) ymax = std::max(ymax, std::fabs(pt.y));
    figkit::Plot plot = figkit::plot_for_ranges(
        "Rayleigh parameter rho", "Equilibrium x",
        "sigma = " + sig4(*sigma) + ", beta = " + sig4(*beta), 0.0, rho_max, -ymax, ymax);
    // Stability keeps its colour: solid green where stable, dashed rose where
    // unstable. C+ and C- are stable up to the Hopf threshold.
    constexpr unsigned kStable = 1, kUnstable = 0;
    // The origin's line is drawn in two pieces, one for each verdict, with the sampled points
    // joined in order of rho.
    figkit::plot_line(plot, stable, kStable);
    figkit::plot_dashed_line(plot, unstable, kUnstable);
    // Both branches are cut at the same threshold, since C+ and C- lose stability together.
    for (const std::vector<figkit::Point>* side : {&branch, &mirror}) {
        std::vector<figkit::Point> below, above;
        for (const figkit::Point& pt : *side) {
            // Testing rho_H first protects the dereference. Without a threshold no point counts as
            // past it, and the whole branch is drawn in the stable style.
            const bool past = rho_H && pt.x > *rho_H;
            (past ? above : below).push_back(pt);
        }
        // The two parts meet at the threshold.
        if (!below.empty() && !above.empty()) above.insert(above.begin(), below.back());
        figkit::plot_smooth_line(plot, below, kStable, figkit::Smooth::function);
        figkit::plot_smooth_line(plot, above, kUnstable, figkit::Smooth::function, true);
    }
    figkit::plot_legend_entry(plot, "stable", kStable);
    figkit::plot_legend_entry(plot, "unstable", kUnstable);
    // The threshold line and its label appear only inside the axis range. The caption mentions the
    // threshold even when it lies further right.
    if (rho_H && *rho_H > 0.0 && *rho_H < rho_max) {
        figkit::plot_vline(plot, *rho_H);
        figkit::plot_text(plot, "start", "vnp-lt", " rho_H = " + sig4(*rho_H), *rho_H, -0.8 * ymax);
    }
    if (x_c)
        figkit::plot_mark_point(plot, "rho = " + sig4(*rho) + ": x_c = " + sig4(*x_c), *rho, *x_c);
    else
        figkit::plot_mark_point(plot, "rho = " + sig4(*rho), *rho, 0.0);

    // Without a threshold this part is empty and the caption's sentence closes without it.
    std::string hopf = rho_H ? "; the model's Hopf threshold rho_H = " + sig4(*rho_H) +
                                   " (dashed) is where C+ and C- lose stability"
                             : std::string();
    std::string caption =
        "Equilibria of the Lorenz system (sigma = " + sig4(*sigma) + ", beta = " + sig4(*beta) +
        ") for 60 values of rho from 0.05 to " + sig4(rho_max) +
        ", from the model: the origin and the pair C+ and C- at x = ±x_c that appears at rho = "
        "1 (solid green where stable, dashed rose where unstable)" +
        hopf + ". Marked: the request rho = " + sig4(*rho) + ": " + sig4(*count) +
        " equilibria, origin " + *origin + (x_c ? ", x_c = " + sig4(*x_c) : std::string()) + ".";
    return figkit::build_model_figure(context, "bifurcation",
                                      "Lorenz equilibria as rho grows: a pitchfork", 340, caption,
                                      figkit::plot_finish(plot));
}

// [SECTION] Phase-plane machinery -------------------------------------------------------

std::string coefficient_text(double value) {
    // Makes a number fit to be placed inside an expression: -0.5 becomes "(-0.5)", so that "y - "
    // followed by it stays well formed, and 0.5 is left without brackets.
    std::string text = model_figures::plain(value);
    return value < 0.0 ? "(" + text + ")" : text;
}

// Follows an orbit by chaining runs of the Runge-Kutta capability, each of n steps of size h, and
// keeps only the end point of each. With h = 0.05, n = 4 and count = 100 the path has up to 101
// points, 0.2 time units apart, for 100 runs.
std::vector<figkit::Point> trajectory(engine::SolveContext& context, std::string_view f,
                                      std::string_view g, double x0, double y0, double h,
                                      double bound, std::int64_t n, std::int64_t count) {
    std::vector<figkit::Point> out{{x0, y0}};
    double x = x0, y = y0;
    for (std::int64_t i = 0; i < count; ++i) {
        // Each run starts at t0 = 0 from the last end point. This continues the same orbit only
        // when f and g do not depend on t.
        auto a = engine::solve_with_inputs(context, procedures::keys::runge_kutta_4_system,
                                           {{"f", engine::InputValue::str(std::string(f))},
                                            {"g", engine::InputValue::str(std::string(g))},
                                            {"t0", engine::InputValue::real(0.0)},
                                            {"x0", engine::InputValue::real(x)},
                                            {"y0", engine::InputValue::real(y)},
                                            {"h", engine::InputValue::real(h)},
                                            {"n", engine::InputValue::integer(n)}});
        // A failed run ends the path but keeps what was gathered, so the result always holds at
        // least the starting point. Callers judge by its length whether it is worth drawing.
        if (!a) break;
        auto xn = engine::answer_number(*a, "x_n");
        auto yn = engine::answer_number(*a, "y_n");
        if (!xn || !yn) break;
        x = *xn;
        y = *yn;
        out.push_back({x, y});
        // The test comes after the point is stored, so the path ends with its first point outside
        // the bound and is seen leaving, not stopping short of it.
        if (std::fabs(x) > bound || std::fabs(y) > bound) break;
    }
    return out;
}

namespace {

// Series numbers for successive paths, reused from the fourth on. The drawing loops index this
// with i % 3, so its length and that number must change together. Series 3 is left for the
// starting dots.
constexpr unsigned kTrajectoryClasses[] = {0, 2, 1};

// The direction in data units of a pixel direction on the plot's (linear) axes.
std::pair<double, double> data_direction(const figkit::Plot& plot, double ux, double uy) {
    // Scales by the data range per pixel. If x runs from 0 to 10 over 500 pixels, 25 pixels are
    // 0.5 units. If y runs from 0 to 4 between pixels 300 and 100, a step of -50 gives -50 * 4 /
    // -200 = 1, so the signed pixel span takes care of y growing downwards on screen.
    return {ux * (plot.x.max - plot.x.min) / (plot.x.pixel_end - plot.x.pixel_start),
            uy * (plot.y.max - plot.y.min) / (plot.y.pixel_end - plot.y.pixel_start)};
}

// The direction in which the smooth line through the path leaves point k
// (arrives at it, for the last point), in data units; the chord from the
// point before when the path's pixels cannot all be drawn.
std::pair<double, double> path_tangent(const figkit::Plot& plot,
                                       const std::vector<figkit::Point>& path, std::size_t k) {
    // The curve is bent in pixel space, so all points are converted before the tangent at one of
    // them can be found.
    std::vector<figkit::Pixel> pixels;
    for (const figkit::Point& p : path) {
        const figkit::Pixel px = figkit::plot_to_pixel(plot, p.x, p.y);
        // One point that is not finite or lies extremely far out makes the control points useless,
        // so the straight step from the point before is used. That reads path[k - 1], which is why
        // k must be at least 1.
        if (!std::isfinite(px.first) || !std::isfinite(px.second) ||
            std::fabs(px.first) > 100000.0 || std::fabs(px.second) > 100000.0)
            return {path[k].x - path[k - 1].x, path[k].y - path[k - 1].y};
        pixels.push_back(px);
    }
    const auto controls = figkit::smooth_controls(pixels, figkit::Smooth::path);
    const figkit::Pixel& at = pixels[k];
    // Segment k leaves point k towards its first control point. The last point has no segment
    // after it, so the second control point of the final segment is mirrored through it: at 100
    // with the control at 90, the target is 110, which keeps the direction of arrival.
    const figkit::Pixel towards =
        k < controls.size() ? controls[k].first
                            : figkit::Pixel{2.0 * at.first - controls[k - 1].second.first,
                                            2.0 * at.second - controls[k - 1].second.second};
    return data_direction(plot, towards.first - at.first, towards.second - at.second);
}

}  // namespace

// Draws each path as a smooth line with one arrow for the direction of time and a dot at its
// start. Colours go by position in the list.
void draw_trajectories(figkit::Plot& plot, const std::vector<std::vector<figkit::Point>>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::vector<figkit::Point>& path = paths[i];
        // An empty path has no front point for the starting dot, so it is skipped; it still uses
        // up its colour.
        if (path.empty()) continue;
        unsigned series = kTrajectoryClasses[i % 3];
        figkit::plot_smooth_line(plot, path, series, figkit::Smooth::path);
        // The arrow sits a third of the way along, at index 1 for 4 points and 10 for 30. Needing
        // more than three points also guarantees the k of at least 1 that path_tangent relies on.
        if (path.size() > 3) {
            std::size_t k = path.size() / 3;
            // The tangent is taken from the same kind of smoothing as the line, so the arrow lies
            // along the drawn curve and not along the chord between samples.
            auto [dx, dy] = path_tangent(plot, path, k);
            figkit::plot_arrow_along(plot, series, path[k].x, path[k].y, dx, dy);
        }
        figkit::plot_dots(plot, 3, path.front().x, path.front().y, 3.0);
    }
}

// Does the same for curves whose points carry their own direction. The arrow takes dx and dy from
// the point, so no tangent has to be worked out from the neighbours.
void draw_curves(figkit::Plot& plot, const std::vector<std::vector<figkit::CurvePoint>>& curves) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::vector<figkit::CurvePoint>& curve = curves[i];
        if (curve.empty()) continue;
        unsigned series = kTrajectoryClasses[i % 3];
        figkit::plot_curve(plot, curve, series);
        if (curve.size() > 3) {
            const figkit::CurvePoint& p = curve[curve.size() / 3];
            figkit::plot_arrow_along(plot, series, p.x, p.y, p.dx, p.dy);
        }
        figkit::plot_dots(plot, 3, curve.front().x, curve.front().y, 3.0);
    }
}

// Assembles a phase plane from paths computed beforehand; it runs nothing itself, and the labels,
// title and caption are the caller's.
std::optional<figures::Figure> phase_plane_figure(
    const engine::SolveContext& context, const std::vector<std::vector<figkit::Point>>& paths,
    const Mark& mark, const PhaseTexts& texts) {
    std::vector<std::vector<figkit::Point>> kept;
    // Paths with fewer than three points are dropped before drawing. Colours follow the position
    // among those kept, so a dropped path moves the later ones up by one colour.
    for (const auto& path : paths)
        if (path.size() > 2) kept.push_back(path);
    if (kept.empty()) return std::nullopt;
    // The ranges start from the marked point, so it stays inside the window even when no path
    // comes near it.
    std::vector<double> xs{mark.x}, ys{mark.y};
    for (const auto& path : kept) {
        for (const figkit::Point& p : path) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    }
    auto x_range = model_figures::finite_range(xs);
    auto y_range = model_figures::finite_range(ys);
    if (!x_range || !y_range) return std::nullopt;
    figkit::Plot plot =
        figkit::plot_for_ranges(texts.x_label, texts.y_label, texts.plot_title, x_range->first,
                                x_range->second, y_range->first, y_range->second);
    draw_trajectories(plot, kept);
    figkit::plot_mark_point(plot, mark.label, mark.x, mark.y);
    return figkit::build_model_figure(context, "phase", texts.figure_title, 340, texts.caption,
                                      figkit::plot_finish(plot));
}

// [SECTION] Complex numbers -------------------------------------------------------------

std::optional<Complex> complex_from_json(const json::Value& value) {
    // Takes a pointer so that the result of looking up an absent member can be passed straight in.
    // Absent, not a number and not finite all come out as no value.
    auto finite = [](const json::Value* v) -> std::optional<double> {
        if (v == nullptr || !v->is_number()) return std::nullopt;
        auto d = v->to_f64();
        if (!d || !std::isfinite(*d)) return std::nullopt;
        return d;
    };
    // A bare number is a real value: 3 becomes 3 + 0i. An object needs both parts, so one with
    // "re" alone is refused and its imaginary part is not taken as zero.
    if (value.is_number()) {
        auto d = finite(&value);
        if (!d) return std::nullopt;
        return Complex{*d, 0.0};
    }
    if (!value.is_object()) return std::nullopt;
    auto re = finite(value.find("re"));
    auto im = finite(value.find("im"));
    if (!re || !im) return std::nullopt;
    return Complex{*re, *im};
}

std::string complex_text(double re, double im) {
    // Removes an imaginary part that is only rounding noise. The limit grows with the real part
    // but never falls below 1e-12: with re = 5 it is 5e-12, so im = 1e-13 becomes 0, while with re
    // = 0 an im of 1e-11 is kept.
    if (std::fabs(im) < std::max(std::fabs(re), 1.0) * 1e-12) im = 0.0;
    // A real part of -0 (as -b / 2a gives for b = 0) is written 0.
    return figures::complex_text(re + 0.0, im);
}

}  // namespace figures_phase
