// Heat-scheme profiles, the explicit scheme's stability map, the rod heat
// map, series and d'Alembert profiles and the plate temperature field.
#include "model_figures/figures_pde.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "figures/figures_charts.h"
#include "model_figures/model_figures_common.h"

namespace figures_pde {

using model_figures::channel_points;
using model_figures::join;
using model_figures::plain;
using model_figures::request_number;
using model_figures::sig4;

namespace {

figkit::XYSeries node_series(std::string name, const std::vector<double>& values) {
    figkit::XYSeries s{std::move(name), {}};
    // The node's index is its x value, so the values 0, 1, 0 become the points (0, 0), (1, 1) and
    // (2, 0).
    for (std::size_t i = 0; i < values.size(); ++i)
        s.points.emplace_back(static_cast<double>(i), values[i]);
    return s;
}

// Gives the legend name of a profile: 1 becomes "1 step" and 4 becomes "4 steps".
std::string steps_label(std::int64_t n) {
    return n == 1 ? std::string("1 step") : std::to_string(n) + " steps";
}

// The request's text input of that name, or the empty text.
std::string text_or_empty(const engine::SolveContext& context, std::string_view name) {
    // An absent input leaves a blank in the caption instead of costing the whole figure.
    return engine::text_input(context, name).value_or(std::string());
}

}  // namespace

// Starts from the given profile on each call and asks for all n steps in one run, so calls for
// different n do not build on each other and one failure does not spoil the next.
std::optional<std::vector<double>> rerun_profile(engine::SolveContext& context,
                                                 std::string_view key,
                                                 const std::vector<double>& profile, double r,
                                                 std::int64_t n) {
    std::vector<std::string> parts;
    // The values go through plain and not sig4, because rounding to four digits would start the
    // run from a different profile than the request's.
    for (double v : profile) parts.push_back(plain(v));
    auto a = engine::solve_with_inputs(context, key,
                                       {{"u", engine::InputValue::str(join(parts, ", "))},
                                        {"r", engine::InputValue::real(r)},
                                        {"n", engine::InputValue::integer(n)}});
    if (!a) return std::nullopt;
    auto u = engine::answer_number_list(a->values, "u");
    // Equal length is what lets callers use a node index of the input profile, such as the middle
    // node, on the returned list without a further check.
    if (!u || u->size() != profile.size()) return std::nullopt;
    return u;
}

// Shortens a profile for captions. Nine values are written in full; with ten, nine are written and
// the ellipsis stands for the last one.
std::string node_list_text(const std::vector<double>& values) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < values.size() && i < 9; ++i) parts.push_back(sig4(values[i]));
    std::string out = join(parts, ", ");
    if (values.size() >= 10) out += ", ...";
    return out;
}

// Compares the request with other runs from the same initial profile. The explicit scheme keeps n
// and changes r to the other side of the limit 1/2, whereas Crank-Nicolson keeps r and takes two
// and four times the steps.
std::optional<figures::Figure> heat_steps_figure(engine::SolveContext& context,
                                                 bool explicit_scheme) {
    auto u0 = engine::number_list_input(context, "u");
    auto r = request_number(context, "r");
    auto n_number = request_number(context, "n");
    auto u1 = engine::answer_number_list(context.answer->values, "u");
    if (!u0 || !r || !n_number || !u1) return std::nullopt;
    const std::int64_t n = model_figures::whole_count(*n_number);
    const std::size_t N = u0->size();
    // Three nodes are the least that leave one free node between two held ends, and a step count
    // below 1 gives nothing to compare with the initial profile.
    if (N < 3 || N > 200 || n < 1) return std::nullopt;
    // Integer division picks the middle: 5 nodes give node 2, and 6 nodes give node 3, the right
    // one of the central pair.
    const std::size_t m = N / 2;
    // The answer's list is read separately from the input list, so its length is tested before
    // index m is used on it.
    if (m >= u1->size()) return std::nullopt;

    std::vector<figkit::XYSeries> series{node_series("initial", *u0)};
    std::string title, caption;
    if (explicit_scheme) {
        // The initial profile grey; a run within the stability limit green,
        // one beyond it rose, as stable and unstable are in every figure.
        constexpr unsigned kInitial = 3, kStable = 1, kUnstable = 0;
        series.front().colour = kInitial;
        // The limit itself counts as stable, matching the choice of contrast below; both tests
        // must use the same side for 0.5.
        auto ratio_colour = [](double ratio) { return ratio <= 0.5 ? kStable : kUnstable; };
        series.push_back(node_series("r = " + sig4(*r) + ", n = " + std::to_string(n), *u1));
        series.back().colour = ratio_colour(*r);
        // Picks a ratio on the other side of the limit: a request with r = 0.4 or 0.5 is set
        // against 0.6, and one with r = 0.7 against 0.25. One curve of each colour results.
        const double contrast = *r <= 0.5 ? 0.6 : 0.25;
        auto v = rerun_profile(context, context.key, *u0, contrast, n);
        // The caption quotes both runs, so without the second one there is no figure. The
        // Crank-Nicolson branch differs, as its longer runs are optional.
        if (!v) return std::nullopt;
        series.push_back(node_series("r = " + sig4(contrast) + ", n = " + std::to_string(n), *v));
        series.back().colour = ratio_colour(contrast);
        title = "Stable and unstable explicit heat steps";
        caption = "The explicit heat-equation scheme on " + std::to_string(N) +
                  " nodes (ends held) from the profile " + node_list_text(*u0) + ", " +
                  std::to_string(n) + " step(s) each computed by the model: with r = " + sig4(*r) +
                  " (the request) and with r = " + sig4(contrast) +
                  " across the stability limit 1/2; below it the peak spreads smoothly, above it "
                  "a sawtooth grows. Middle node after the last step: " +
                  sig4((*u1)[m]) + " and " + sig4((*v)[m]) + ".";
    } else {
        series.push_back(node_series(steps_label(n), *u1));
        // Starts with the request's own middle value, so the caption has a number to quote even if
        // neither longer run is made.
        double last_middle = (*u1)[m];
        // The longer runs are tried only while they stay within 60 steps; the
        // comparison on n keeps 2n and 4n from overflowing.
        for (std::int64_t factor : {2, 4}) {
            // For n = 15 both runs happen, 30 and 60 steps. For n = 16 the limit 60 / 4 = 15 rules
            // out the fourfold run but 32 steps are still run, and from n = 31 on neither is.
            if (n > 60 / factor) continue;
            // A failed run is left out and the next factor is still tried. last_middle follows the
            // longest run that succeeded, since the factors ascend.
            if (auto v = rerun_profile(context, context.key, *u0, *r, factor * n)) {
                series.push_back(node_series(steps_label(factor * n), *v));
                last_middle = (*v)[m];
            }
        }
        title = "Crank-Nicolson steps spreading heat";
        caption = "Crank-Nicolson steps of the heat equation on " + std::to_string(N) +
                  " nodes (ends held) from " + node_list_text(*u0) + " with r = " + sig4(*r) +
                  ": the profile after " + std::to_string(n) +
                  " step(s) (the request) and after more steps, each computed by the model; the "
                  "peak spreads without oscillation (middle node " +
                  sig4(last_middle) + " after the last). Request: u = " + node_list_text(*u1) + ".";
    }
    // The marked point belongs to the request's own answer, not to the runs added for comparison.
    const double middle = (*u1)[m];
    std::string body = figkit::multi_line_plot(
        series, "Node", "u", "middle node " + sig4(middle), {true, static_cast<double>(m), middle},
        "node " + std::to_string(m) + ": " + sig4(middle), false, false);
    return figkit::build_model_figure(context, "profiles", title, 340, caption, body);
}

// Runs the model over 13 ratios and 9 step counts, 117 runs at most, and colours each cell by the
// verdict returned. The limit is not computed here; it shows up as the change of colour.
std::optional<figures::Figure> ftcs_decision_figure(engine::SolveContext& context) {
    auto r = request_number(context, "r");
    auto n = request_number(context, "n");
    auto verdict = engine::answer_text(context.answer->values, "stable_ratio");
    if (!r || !n || !verdict) return std::nullopt;

    // g is the width of the r range, which starts at 0.04 and ends at 2r or 1, whichever is
    // larger. For r = 0.4 it ends at 1 and columns lie 0.08 apart; for r = 0.8 it ends at 1.6,
    // 0.13 apart. The limit 1/2 is therefore inside the range whatever r is.
    const double g = std::max(2.0 * *r, 1.0) - 0.04;
    std::vector<double> r_grid(13), n_grid(9);
    for (std::size_t k = 0; k < r_grid.size(); ++k)
        r_grid[k] = (static_cast<double>(k) / 12.0) * g + 0.04;
    // The axis value j + 1 must agree with the integer n passed to the run of row j below, or
    // cells would be drawn beside the wrong step count.
    for (std::size_t j = 0; j < n_grid.size(); ++j) n_grid[j] = static_cast<double>(j + 1);

    model_figures::DecisionGrid grid;
    for (std::size_t k = 0; k < r_grid.size(); ++k) {
        for (std::size_t j = 0; j < n_grid.size(); ++j) {
            auto a = engine::solve_with_overrides(
                context, {{"r", engine::InputValue::real(r_grid[k])},
                          {"n", engine::InputValue::integer(static_cast<std::int64_t>(j + 1))}});
            // A run that fails, or returns no readable verdict, leaves its cell out of the grid;
            // it is not counted as either verdict.
            if (!a) continue;
            if (auto v = model_figures::answer_verdict(a->values, "stable_ratio"))
                model_figures::add_decision_cell(grid, k, j, *v);
        }
    }
    if (grid.cells.size() < 4) return std::nullopt;

    std::string body =
        figures::draw_decision_map(r_grid, n_grid, grid.cells, grid.verdicts, *r, *n,
                                   "Mesh ratio r", "Number of steps n", "r <= 1/2: " + *verdict);
    std::string caption =
        "Whether the mesh ratio is within the stability limit (r <= 1/2) over r from " +
        sig4(r_grid.front()) + " to " + sig4(r_grid.back()) + " and n from 1 to 9: each of the " +
        std::to_string(r_grid.size()) + " x " + std::to_string(n_grid.size()) +
        " cells is one run of the model, coloured by the verdict it returned (" +
        model_figures::decision_legend(grid.cells, grid.verdicts) +
        "). Marked: the request, r = " + sig4(*r) + ", n = " + plain(*n) + ": " + *verdict + ".";
    return figkit::build_model_figure(context, "decision",
                                      "Where the explicit scheme's stability verdict changes", 340,
                                      caption, body);
}

// Draws one row per step count with the initial profile as row 0. It takes nothing from the
// answer, because the request's u and r are enough to compute the rows.
std::optional<figures::Figure> rod_heatmap_figure(engine::SolveContext& context) {
    auto u0 = engine::number_list_input(context, "u");
    auto r = request_number(context, "r");
    if (!u0 || !r) return std::nullopt;
    const std::size_t N = u0->size();
    if (N < 3 || N > 40) return std::nullopt;

    std::vector<std::vector<double>> rows{*u0};
    for (std::int64_t k = 1; k <= 7; ++k) {
        auto row = rerun_profile(context, context.key, *u0, *r, k);
        if (!row) {
            // At least steps 1 and 2 must succeed, which gives three rows. A later failure ends
            // the map there and does not skip the row, so row k remains the state after k steps.
            if (k <= 2) return std::nullopt;
            break;
        }
        rows.push_back(std::move(*row));
    }
    std::vector<std::string> row_labels, column_labels;
    // Labels are made after the runs so that their number matches the rows obtained, which may be
    // fewer than eight.
    for (std::size_t k = 0; k < rows.size(); ++k) row_labels.push_back("step " + std::to_string(k));
    for (std::size_t i = 0; i < N; ++i) column_labels.push_back(std::to_string(i));
    std::string body = figkit::matrix_heat_map(rows, row_labels, column_labels, "r = " + sig4(*r));

    // The index fits the last row too, since rerun_profile accepts only rows as long as the
    // initial one.
    const std::size_t m = N / 2;
    std::string caption =
        "Temperatures along a rod (" + std::to_string(N) +
        " nodes, ends held) from the explicit heat-equation scheme with r = " + sig4(*r) +
        ", starting from " + node_list_text(*u0) +
        ": row k is the state after k steps, each computed by the model (middle "
        "node " +
        sig4((*u0)[m]) + " -> " + sig4(rows.back()[m]) + " after " +
        std::to_string(rows.size() - 1) + " steps).";
    return figkit::build_model_figure(
        context, "heatmap", "Heat spreading along the rod, step by step", 340, caption, body);
}

// Samples u along x at four times for three kinds of solution, chosen by word. The heat and wave
// series live on 0 to L, while d'Alembert's solution has no ends and gets a window around the
// request's x.
std::optional<figures::Figure> series_profiles_figure(engine::SolveContext& context,
                                                      std::string_view word) {
    auto x = request_number(context, "x");
    auto t = request_number(context, "t");
    auto u = engine::answer_number(*context.answer, "u");
    if (!x || !t || !u) return std::nullopt;
    const bool dalembert = word == "dalembert";
    if (!dalembert && word != "heat" && word != "wave") return std::nullopt;

    // Every number the caption names is read before a run is spent.
    std::optional<double> L, c, alpha, terms;
    if (dalembert) {
        c = request_number(context, "c");
        if (!c) return std::nullopt;
    } else {
        L = request_number(context, "L");
        // Written as a negated comparison so that a NaN length is refused along with zero and
        // negative ones.
        if (!L || !(*L > 0.0)) return std::nullopt;
        if (word == "heat")
            alpha = request_number(context, "alpha");
        else
            c = request_number(context, "c");
        terms = request_number(context, "N");
        if ((word == "heat" ? !alpha : !c) || !terms) return std::nullopt;
    }

    // For t = 2 the times are 0, 1, 2 and 4: start, halfway, the request and twice as long. With t
    // = 0 that rule would give four equal times, so fixed ones are used, and 0 is still among
    // them.
    const std::vector<double> times = *t > 0.0 ? std::vector<double>{0.0, 0.5 * *t, *t, *t + *t}
                                               : std::vector<double>{0.0, 0.5, 1.0, 2.0};
    // The runs of 31 (41) positions per time, drawn from one budget and
    // spread where the profiles bend: 16 (21) evenly for each time, the
    // request's x among them, and the rest halving the intervals that bend
    // most, of whichever profile (a profile with the wiggles of a truncated
    // series gets more of them than a smooth one).
    figkit::SamplingPlan plan;
    if (dalembert) {
        // Each half travels |c| times the last time, and 2.5 times that distance leaves room
        // beyond it. With c = 2 and last time 2 the halves move 4 and the window reaches 10 to
        // each side; the minimum of 3 serves slow or standing waves.
        const double w = std::max(2.5 * std::fabs(*c) * times.back(), 3.0);
        plan.lo = *x - w;
        plan.hi = *x + w;
        plan.initial = 21;
    } else {
        plan.lo = 0.0;
        plan.hi = *L;
        plan.initial = 16;
    }
    plan.special = {*x};
    const std::size_t per_time = dalembert ? 41 : 31;
    // Each time gets its own copy of the plan, because the heat case below changes the first
    // sample count separately for each.
    std::vector<figkit::SamplingPlan> plans(times.size(), plan);
    if (word == "heat") {
        // A profile of the heat series has the wiggles of its highest modes
        // that have not yet died out (e^(-alpha (n pi/L)^2 t) above 1e-3):
        // two first samples per mode, so that an even spread is not fooled
        // by wiggles it steps over.
        for (std::size_t i = 0; i < times.size(); ++i) {
            // At t = 0 nothing has decayed, so all terms count. Later the bound comes from solving
            // e^(-alpha (n pi/L)^2 t) = 1/1000 for n: with L = 1, alpha = 1 and t = 0.001 it is
            // about 26.5, so 50 terms count as 26.5 modes and ask for 52 first samples.
            double modes = *terms;
            if (times[i] > 0.0 && *alpha > 0.0)
                modes = std::min(modes,
                                 (*L / M_PI) * std::sqrt(std::log(1000.0) / (*alpha * times[i])));
            // The lower bound is the usual 16 and the upper one is 2 * 31 * 2 = 124, so a request
            // with very many terms cannot claim an unbounded number of first samples.
            plans[i].initial = static_cast<std::size_t>(
                std::clamp(2.0 * modes, 16.0, 2.0 * static_cast<double>(per_time) * 2.0));
        }
    }
    std::vector<figkit::SampleFn> runs;
    for (double tau : times) {
        // tau is captured by value because the loop variable is gone when the function is called;
        // the context is captured by reference so that its run count stays shared.
        runs.push_back(
            [&context, tau](double p) -> std::optional<std::vector<std::optional<double>>> {
                // Two kinds of failure are told apart: no vector at all when the limit leaves no
                // run to spend, and a vector with an empty entry when a run was tried but gave no
                // u.
                if (context.solves >= context.limit) return std::nullopt;
                std::optional<double> v;
                if (auto a = engine::solve_with_numbers(context, {{"x", p}, {"t", tau}}))
                    v = engine::answer_number(*a, "u");
                return std::vector<std::optional<double>>{v};
            });
    }
    // A heat profile that still bends after 31 runs (the wiggles of a
    // truncated series at t = 0) may take up to twice as many, within the
    // context's limit: fewer draw wiggles that are not there. The travelling
    // halves of d'Alembert's solution keep to their 41 runs per time.
    const std::size_t budget = (word == "heat" ? 2 : 1) * per_time * times.size();
    // Plans, functions and profiles share the order of times, so profile i belongs to time i. The
    // common budget is 248 runs for heat, 124 for wave and 164 for d'Alembert.
    const std::vector<std::vector<figkit::Sample>> profiles =
        figkit::sample_curves(plans, budget, runs);

    std::vector<figkit::XYSeries> series;
    std::size_t most = 0;
    for (std::size_t i = 0; i < times.size() && i < profiles.size(); ++i) {
        figkit::XYSeries s{"t = " + sig4(times[i]), channel_points(profiles[i], 0)};
        most = std::max(most, profiles[i].size());
        // A profile with fewer than three usable points is dropped, and the figure needs two
        // profiles, as a single one would show no change in time.
        if (s.points.size() >= 3) series.push_back(std::move(s));
    }
    if (series.size() < 2) return std::nullopt;

    const std::string f = text_or_empty(context, "f");
    // Times may end up with different sample counts, so the caption gives the largest as an upper
    // bound.
    const std::string count = "up to " + std::to_string(most);
    const std::string marked =
        ". Marked: u(" + sig4(*x) + ", " + sig4(*t) + ") = " + sig4(*u) + ".";
    std::string title, caption;
    if (word == "heat") {
        title = "A heated rod cooling: temperature profiles";
        caption = "Temperature profiles u(x, t) of the heat equation on 0 <= x <= " + sig4(*L) +
                  " with ends held at 0, initial profile f(x) = " + f +
                  ", alpha = " + sig4(*alpha) + ", " + plain(*terms) +
                  " series terms: the model's series at " + count +
                  " positions for each time shown (closer together where a profile bends)" + marked;
    } else if (word == "wave") {
        title = "A vibrating string, snapshot by snapshot";
        caption = "Snapshots of a plucked string u(x, t), fixed ends, length L = " + sig4(*L) +
                  ", wave speed c = " + sig4(*c) + ", initial shape f(x) = " + f + ", " +
                  plain(*terms) + " series terms: the model's series at " + count +
                  " positions for each time shown (closer together where a profile bends)" + marked;
    } else {
        title = "D'Alembert's solution: the wave at four times";
        caption = "D'Alembert's solution of the wave equation with wave speed c = " + sig4(*c) +
                  ", initial shape f(x) = " + f +
                  " and initial velocity g(x) = " + text_or_empty(context, "g") +
                  ": the model's solution at " + count +
                  " positions for each time shown (closer together where a profile bends), the "
                  "two halves travelling at ±c" +
                  marked;
    }
    std::string body = figkit::multi_line_plot(
        series, "Position x", "u(x, t)", "u = " + sig4(*u), {true, *x, *u},
        "x = " + sig4(*x) + ", t = " + sig4(*t), false, true, true, figures::YRange::whole);
    return figkit::build_model_figure(context, "profiles", title, 340, caption, body);
}

// Evaluates the solution on a 13 by 9 grid inside the rectangle, 117 runs at most, and shades the
// cells by value.
std::optional<figures::Figure> plate_temperature_figure(engine::SolveContext& context) {
    auto a = request_number(context, "a");
    auto b = request_number(context, "b");
    auto x = request_number(context, "x");
    auto y = request_number(context, "y");
    auto u = engine::answer_number(*context.answer, "u");
    // The caption's term count is read before the runs are spent.
    auto terms = request_number(context, "N");
    if (!a || !b || !x || !y || !u || !terms || !(*a > 0.0) || !(*b > 0.0)) return std::nullopt;

    std::vector<double> xs, ys;
    // Dividing by 14 and 10 keeps the grid off the edges: for a = 14 the x values are 1 to 13, and
    // for b = 10 the y values are 1 to 9. The edges carry given values and need no run.
    for (int k = 1; k <= 13; ++k) xs.push_back((static_cast<double>(k) * *a) / 14.0);
    for (int j = 1; j <= 9; ++j) ys.push_back((static_cast<double>(j) * *b) / 10.0);
    // The first index is x and the second y, in the order of xs and ys. An empty cell is stored as
    // well, because leaving it out would shift the later cells of its column to wrong y values.
    std::vector<std::vector<std::optional<double>>> rows(xs.size());
    std::size_t filled = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        for (double yj : ys) {
            std::optional<double> cell;
            if (auto run = engine::solve_with_numbers(context, {{"x", xs[k]}, {"y", yj}}))
                cell = engine::answer_number(*run, "u");
            if (cell) ++filled;
            rows[k].push_back(cell);
        }
    }
    // Ten of the 117 cells are enough to draw; the caption states how many were filled.
    if (filled < 10) return std::nullopt;

    std::string body =
        figkit::field_heat_map(xs, ys, rows, *x, *y, "x", "y",
                               "u(" + sig4(*x) + ", " + sig4(*y) + ") = " + sig4(*u), false);
    std::string caption = "Steady temperature u(x, y) in the rectangle 0 <= x <= " + sig4(*a) +
                          ", 0 <= y <= " + sig4(*b) + " with the edge y = " + sig4(*b) +
                          " held at f = " + text_or_empty(context, "f") + " and the others at 0 (" +
                          plain(*terms) + " series terms): the model's solution at " +
                          std::to_string(filled) + " interior points, shaded by value. Marked: u(" +
                          sig4(*x) + ", " + sig4(*y) + ") = " + sig4(*u) + ".";
    return figkit::build_model_figure(context, "field", "Steady temperature in the plate", 340,
                                      caption, body);
}

}  // namespace figures_pde
