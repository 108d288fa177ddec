// Phase portraits: nonlinear systems round their equilibria, the RK4 orbits,
// the linear portrait and the slope field.
//
// [SECTION] Nonlinear portraits
// [SECTION] RK4 orbits
// [SECTION] Linear portrait
// [SECTION] Slope field
#include "model_figures/figures_phase_portraits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "model_figures/figures_phase.h"
#include "model_figures/model_figures_common.h"
#include "procedures/procedures_keys.h"

namespace figures_phase {

using model_figures::request_number;
using model_figures::sig4;

namespace {

using Path = std::vector<figkit::Point>;

std::string pair_text(double x, double y) { return "(" + sig4(x) + ", " + sig4(y) + ")"; }

// One trajectory per start with the same system and settings.
std::vector<Path> trajectories_from(engine::SolveContext& context, const std::string& f,
                                    const std::string& g, const std::vector<figkit::Point>& starts,
                                    double h, std::int64_t n, std::int64_t runs, double bound) {
    // Paths come back in the order of the starts, one entry per start even when a trajectory is
    // short. The trajectory call takes bound before n and runs while this helper takes it last;
    // numbers convert silently between these types, so a mixed-up order still compiles.
    std::vector<Path> out;
    for (const figkit::Point& s : starts)
        out.push_back(trajectory(context, f, g, s.x, s.y, h, bound, n, runs));
    return out;
}

}  // namespace

// [SECTION] Nonlinear portraits ---------------------------------------------------------

std::optional<figures::Figure> brusselator_figure(engine::SolveContext& context) {
    auto a = request_number(context, "a");
    auto b = request_number(context, "b");
    auto x_eq = engine::answer_number(*context.answer, "x_eq");
    auto y_eq = engine::answer_number(*context.answer, "y_eq");
    auto b_critical = engine::answer_number(*context.answer, "b_critical");
    auto type = engine::answer_text(context.answer->values, "type");
    if (!a || !b || !x_eq || !y_eq || !b_critical || !type) return std::nullopt;

    // The right-hand sides are written out as text because the solver takes expressions. The same
    // strings go into the caption, so the figure describes the system that was run.
    std::string f = coefficient_text(*a) + " - (" + coefficient_text(*b) + " + 1)*x + x^2*y";
    std::string g = coefficient_text(*b) + "*x - x^2*y";
    // The first start is shifted in x by a tenth of |x_eq| and by at least 0.01, because a start
    // on the equilibrium itself would stay there. The second lies a quarter of the way out from
    // the origin, lifted by 0.1 in y. An equilibrium (1, 3) gives the starts (1.1, 3) and (0.25,
    // 0.85).
    std::vector<figkit::Point> starts{{*x_eq + 0.1 * std::max(std::fabs(*x_eq), 0.1), *y_eq},
                                      {0.25 * *x_eq, 0.25 * *y_eq + 0.1}};
    // The limit scales with the equilibrium, and the added 1 keeps it above zero when that lies at
    // the origin: (1, 3) gives 50 * 5 = 250.
    double bound = 50.0 * (std::fabs(*x_eq) + std::fabs(*y_eq) + 1.0);
    // 90 runs of 8 steps of 0.02 cover up to 14.4 time units. The caption below states the step
    // and the steps per point in fixed words, so change both together.
    std::vector<Path> paths = trajectories_from(context, f, g, starts, 0.02, 8, 90, bound);

    PhaseTexts texts{
        "x", "y", "b = " + sig4(*b) + " against b_c = " + sig4(*b_critical),
        "Brusselator trajectories near its Hopf bifurcation",
        "The Brusselator x' = " + f + ", y' = " + g + " (a = " + sig4(*a) + ", b = " + sig4(*b) +
            "): two trajectories, each point one run of the model's fourth-order system solver "
            "(step 0.02, 8 steps per point), one starting next to the equilibrium and one further "
            "out. The model classifies the equilibrium " +
            pair_text(*x_eq, *y_eq) + " as " + *type +
            "; its Hopf value is b_c = " + sig4(*b_critical) + "."};
    return phase_plane_figure(context, paths, {pair_text(*x_eq, *y_eq) + " " + *type, *x_eq, *y_eq},
                              texts);
}

std::optional<figures::Figure> competing_species_figure(engine::SolveContext& context) {
    // Filled in the order of names: k[0] to k[2] belong to the equation for x and k[3] to k[5] to
    // the one for y. Reordering names would swap coefficients without an error.
    double k[6];
    const char* names[] = {"a1", "b11", "b12", "a2", "b21", "b22"};
    for (int i = 0; i < 6; ++i) {
        auto v = request_number(context, names[i]);
        // One missing coefficient ends the figure here, so no entry of k is read unset below.
        if (!v) return std::nullopt;
        k[i] = *v;
    }
    auto x_eq = engine::answer_number(*context.answer, "x_eq");
    auto y_eq = engine::answer_number(*context.answer, "y_eq");
    auto type = engine::answer_text(context.answer->values, "type");
    if (!x_eq || !y_eq || !type) return std::nullopt;

    // The leading factor x makes x' zero on the line x = 0, and the factor y in g does the same on
    // y = 0. A start on an axis would therefore stay on it and show one species alone.
    std::string f = "x*(" + coefficient_text(k[0]) + " - " + coefficient_text(k[1]) + "*x - " +
                    coefficient_text(k[2]) + "*y)";
    std::string g = "y*(" + coefficient_text(k[3]) + " - " + coefficient_text(k[4]) + "*x - " +
                    coefficient_text(k[5]) + "*y)";
    // X and Y span the region of the starts: 1.6 times the equilibrium's coordinate, but at least
    // 0.5. So x_eq = 2 gives X = 3.2, while x_eq = 0.1 gives 0.16 and is raised to 0.5.
    double X = std::max(1.6 * std::fabs(*x_eq), 0.5);
    double Y = std::max(1.6 * std::fabs(*y_eq), 0.5);
    // Four starts sit near the corners of the box and two close to an axis. Since X and Y are at
    // least 0.5, both coordinates are positive in each of them.
    std::vector<figkit::Point> starts{{0.1 * X, 0.1 * Y},  {X, 0.1 * Y},       {0.1 * X, Y}, {X, Y},
                                      {0.5 * X, 0.04 * Y}, {0.04 * X, 0.5 * Y}};
    // 40 runs of 3 steps of 0.05 cover up to 6 time units; the caption repeats the step and the 3,
    // so keep them in line.
    std::vector<Path> paths = trajectories_from(context, f, g, starts, 0.05, 3, 40, 20.0 * (X + Y));

    PhaseTexts texts{"Species x", "Species y", "Competing species",
                     "Competing species settling over time",
                     "Competing species x' = " + f + ", y' = " + g + ": trajectories from " +
                         std::to_string(starts.size()) +
                         " starts, each point one run of the model's fourth-order system solver "
                         "(step 0.05, 3 steps per point). Marked: the model's coexistence "
                         "equilibrium " +
                         pair_text(*x_eq, *y_eq) + ", " + *type + "."};
    return phase_plane_figure(context, paths, {pair_text(*x_eq, *y_eq) + " " + *type, *x_eq, *y_eq},
                              texts);
}

std::optional<figures::Figure> predator_prey_figure(engine::SolveContext& context) {
    auto a = request_number(context, "a");
    auto b = request_number(context, "b");
    auto c = request_number(context, "c");
    auto d = request_number(context, "d");
    auto x_eq = engine::answer_number(*context.answer, "x_eq");
    auto y_eq = engine::answer_number(*context.answer, "y_eq");
    auto period = engine::answer_number(*context.answer, "period");
    // Written as a negated comparison, the period test also turns away NaN. The step below is
    // derived from the period and must be positive.
    if (!a || !b || !c || !d || !x_eq || !y_eq || !period || !(*period > 0.0)) return std::nullopt;

    std::string f = coefficient_text(*a) + "*x - " + coefficient_text(*b) + "*x*y";
    std::string g = "-" + coefficient_text(*c) + "*y + " + coefficient_text(*d) + "*x*y";
    // The 240 is the 60 runs times 4 steps used below, so a trajectory covers 1.25 small-cycle
    // periods. A period of 6 gives h = 0.03125 and 7.5 time units. The extra quarter leaves room
    // for the wider cycles, which take longer to close than small ones. Changing either count
    // means changing 240 too.
    double h = 1.25 * *period / 240.0;
    // All four starts share the equilibrium's y and move outwards in x, which puts them on
    // separate closed cycles, one inside the next. The caption says "four" in words, so adding a
    // start means editing it.
    std::vector<figkit::Point> starts{
        {1.2 * *x_eq, *y_eq}, {1.5 * *x_eq, *y_eq}, {1.9 * *x_eq, *y_eq}, {2.5 * *x_eq, *y_eq}};
    double bound = 100.0 * (std::fabs(*x_eq) + std::fabs(*y_eq) + 1.0);
    std::vector<Path> paths = trajectories_from(context, f, g, starts, h, 4, 60, bound);

    PhaseTexts texts{"Prey x", "Predators y", "period of small cycles " + sig4(*period),
                     "Predator-prey cycles around their equilibrium",
                     "Predator-prey cycles x' = " + f + ", y' = " + g +
                         " from four starting states, each point one run of the model's "
                         "fourth-order system solver (step " +
                         sig4(h) + ", 4 steps per point). Marked: the coexistence equilibrium " +
                         pair_text(*x_eq, *y_eq) +
                         " the model returns, around which small cycles have period " +
                         sig4(*period) + "."};
    return phase_plane_figure(context, paths, {pair_text(*x_eq, *y_eq), *x_eq, *y_eq}, texts);
}

std::optional<figures::Figure> sir_time_figure(engine::SolveContext& context) {
    auto beta = request_number(context, "beta");
    auto gamma = request_number(context, "gamma");
    auto s0 = request_number(context, "S0");
    auto i0 = request_number(context, "I0");
    auto peak = engine::answer_number(*context.answer, "I_max");
    // The negated comparisons also reject NaN. S0 may be zero, but gamma and I0 must be positive
    // because both are divisors below.
    if (!beta || !gamma || !s0 || !i0 || !peak || !(*beta > 0.0) || !(*gamma > 0.0) ||
        !(*s0 >= 0.0) || !(*i0 > 0.0))
        return std::nullopt;

    // Long enough for the outbreak to grow from I0 and die away: the time
    // the infected need to grow to their peak at the starting rate, twice,
    // and eight mean infectious periods.
    const double growth = *beta * *s0 - *gamma;
    // With beta 0.5, gamma 0.1, S0 0.99 and I0 0.01, growth is 0.395 and rise is 2 * ln(99) /
    // 0.395, about 23.3. The floor of 2 keeps the logarithm positive when I0 is close to S0 or
    // above it. Without initial growth there is no climb to wait for, so rise is zero.
    const double rise = growth > 0.0 ? 2.0 * std::log(std::max(*s0 / *i0, 2.0)) / growth : 0.0;
    // A growth rate just above zero would make rise enormous, so it is capped at 200 infectious
    // periods. In the example the cap is 2000 and does not act, and span is 23.3 + 80 = 103.3.
    const double span = std::min(rise, 200.0 / *gamma) + 8.0 / *gamma;
    // kRuns times kSteps gives 600 steps across span, so the 103.3 of the example gives h of about
    // 0.172. More runs add points to the curves; more steps per run refine the solution between
    // points.
    constexpr std::int64_t kRuns = 120;
    constexpr std::int64_t kSteps = 5;
    const double h = span / static_cast<double>(kRuns * kSteps);
    std::string f = "-" + coefficient_text(*beta) + "*x*y";
    std::string g = coefficient_text(*beta) + "*x*y - " + coefficient_text(*gamma) + "*y";
    const std::vector<Path> path{trajectory(context, f, g, *s0, *i0, h, 10.0, kSteps, kRuns)};
    // This must come before the code below, which takes the last entry of s_line and so needs at
    // least one point.
    if (path.front().size() < 10) return std::nullopt;

    Path s_line, i_line, r_line;
    // Starting i_high at -1 lets the first computed point take over, since an infected fraction is
    // not negative.
    double t_peak = 0.0, i_high = -1.0;
    for (std::size_t k = 0; k < path.front().size(); ++k) {
        // The path holds states without times, so the time is rebuilt from the index. Neighbouring
        // points lie kSteps steps apart: k = 10 means 50 h.
        const double t = static_cast<double>(k) * static_cast<double>(kSteps) * h;
        const figkit::Point& p = path.front()[k];
        s_line.push_back({t, p.x});
        i_line.push_back({t, p.y});
        r_line.push_back({t, 1.0 - p.x - p.y});
        // The strict comparison keeps the earliest time when several points share the highest
        // value.
        if (p.y > i_high) {
            i_high = p.y;
            t_peak = t;
        }
    }
    // The axis ends at the last computed point, which comes before span when the trajectory
    // returned fewer points.
    const double t_end = s_line.back().x;
    figkit::Plot plot =
        figkit::plot_for_ranges("Time t", "Fraction of the population", "S, I and R over time", 0.0,
                                t_end, 0.0, std::max({1.0, *s0 + *i0, *peak}));
    // The slopes of S, I and R follow from the system itself: each line is
    // drawn of cubic segments with the true slopes at the computed points.
    std::vector<figkit::CurvePoint> s_curve, i_curve, r_curve;
    // The three lines were filled together and have equal length, so one index serves them all.
    for (std::size_t k = 0; k < s_line.size(); ++k) {
        const double t = s_line[k].x, S = s_line[k].y, I = i_line[k].y;
        const double infection = *beta * S * I, removal = *gamma * I;
        // A curve point holds the parameter, the two coordinates and their derivatives. Time is
        // both the parameter and the horizontal coordinate here, hence t twice and a horizontal
        // derivative of 1.
        s_curve.push_back({t, t, S, 1.0, -infection});
        i_curve.push_back({t, t, I, 1.0, infection - removal});
        r_curve.push_back({t, t, r_line[k].y, 1.0, removal});
    }
    figkit::plot_curve(plot, s_curve, 0);
    figkit::plot_curve(plot, i_curve, 1);
    figkit::plot_curve(plot, r_curve, 2);
    figkit::plot_legend_entry(plot, "S susceptible", 0);
    figkit::plot_legend_entry(plot, "I infected", 1);
    figkit::plot_legend_entry(plot, "R removed", 2);
    // The time is that of the highest computed point, while the height is the answer's own peak.
    // The true maximum can fall between two points, so the mark may sit slightly off the drawn
    // curve.
    figkit::plot_mark_point(plot, "peak I = " + sig4(*peak), t_peak, *peak);
    return figkit::build_model_figure(
        context, "time", "The epidemic over time: S, I and R", 340,
        "SIR epidemic S' = " + f + ", I' = " + g + " with x = S and y = I from S0 = " + sig4(*s0) +
            ", I0 = " + sig4(*i0) +
            ": each point one run of the model's "
            "fourth-order system solver (step " +
            sig4(h) + ", " + std::to_string(kSteps) +
            " steps per point); R = 1 - S - I. Marked: the peak infected fraction the model "
            "returns, " +
            sig4(*peak) + ".",
        figkit::plot_finish(plot));
}

std::optional<figures::Figure> equilibrium_portrait_figure(engine::SolveContext& context) {
    auto f = engine::text_input(context, "f");
    auto g = engine::text_input(context, "g");
    auto x0 = request_number(context, "x0");
    auto y0 = request_number(context, "y0");
    auto type = engine::answer_text(context.answer->values, "type");
    auto trace = engine::answer_number(*context.answer, "trace");
    auto det = engine::answer_number(*context.answer, "det");
    if (!f || !g || !x0 || !y0 || !type || !trace || !det) return std::nullopt;

    // The size of the portrait follows the larger coordinate but is at least 2: an equilibrium at
    // the origin gives R = 2, one at (10, 3) gives 5.
    double R = std::max(0.5 * std::max(std::fabs(*x0), std::fabs(*y0)), 2.0);
    double r = 0.9 * R;
    std::vector<figkit::Point> starts;
    for (int k = 0; k < 8; ++k) {
        // The starts are 45 degrees apart on the circle. The offset of 0.3 radians, about 17
        // degrees, keeps them off the horizontal and vertical lines through the equilibrium, where
        // some systems have plain straight-line trajectories.
        double theta = 0.3 + static_cast<double>(k) * std::numbers::pi / 4.0;
        starts.push_back({*x0 + r * std::cos(theta), *y0 + r * std::sin(theta)});
    }
    // Every start lies within |x0| + |y0| + 0.9 R of the origin, so none begins beyond this limit.
    // For an equilibrium at the origin with R = 2 it is 6.
    double bound = 3.0 * R + std::fabs(*x0) + std::fabs(*y0);
    // 28 runs of 4 steps of 0.05 cover up to 5.6 time units. The caption names the step and the 4
    // as fixed text, so they have to change together.
    std::vector<Path> paths = trajectories_from(context, *f, *g, starts, 0.05, 4, 28, bound);

    std::string at = pair_text(*x0, *y0);
    PhaseTexts texts{"x", "y", *type, "Phase portrait round the equilibrium",
                     "Trajectories of x' = " + *f + ", y' = " + *g + " from " +
                         std::to_string(starts.size()) + " starts round " + at +
                         ", each point one run of the model's fourth-order system solver (step "
                         "0.05, 4 steps per point). The model classifies the equilibrium " +
                         at + " from its Jacobian (trace " + sig4(*trace) + ", determinant " +
                         sig4(*det) + ") as " + *type + "."};
    return phase_plane_figure(context, paths, {at + " " + *type, *x0, *y0}, texts);
}

// [SECTION] RK4 orbits ------------------------------------------------------------------

std::optional<figures::Figure> rk4_orbits_figure(engine::SolveContext& context) {
    auto f = engine::text_input(context, "f");
    auto g = engine::text_input(context, "g");
    auto x0 = request_number(context, "x0");
    auto y0 = request_number(context, "y0");
    auto h = request_number(context, "h");
    auto n = request_number(context, "n");
    auto x_n = engine::answer_number(*context.answer, "x_n");
    auto y_n = engine::answer_number(*context.answer, "y_n");
    auto t_n = engine::answer_number(*context.answer, "t_n");
    // A zero step would leave the state where it started. A negative step is let through and
    // follows the system backwards in time.
    if (!f || !g || !x0 || !y0 || !h || !n || !x_n || !y_n || !t_n || *h == 0.0)
        return std::nullopt;

    std::int64_t m = model_figures::clamped_count(*n, 60, 120);
    double bound = 1000.0 * (std::fabs(*x0) + std::fabs(*y0) + 1.0);
    Path fine = trajectory(context, *f, *g, *x0, *y0, *h, bound, 1, m);
    // A fifth of the steps at five times the size covers the same time: 60 steps of h against 12
    // of 5 h. Integer division drops a remainder, so with m = 62 the coarse orbit ends 2 h
    // earlier.
    Path coarse = trajectory(context, *f, *g, *x0, *y0, 5.0 * *h, bound, 1, m / 5);
    // The figure depends on the fine orbit alone; a coarse one that breaks off early is left out
    // further down.
    if (fine.size() <= 2) return std::nullopt;

    std::vector<double> xs, ys;
    // Both orbits enter the ranges, so a coarse orbit that strays from the fine one still fits in
    // the plot.
    for (const Path* p : {&fine, &coarse}) {
        for (const figkit::Point& pt : *p) {
            xs.push_back(pt.x);
            ys.push_back(pt.y);
        }
    }
    // The marked state comes from the answer and not from these two paths, so it is added to the
    // ranges to keep its mark inside the plot.
    xs.push_back(*x_n);
    ys.push_back(*y_n);
    auto x_range = model_figures::finite_range(xs);
    auto y_range = model_figures::finite_range(ys);
    if (!x_range || !y_range) return std::nullopt;
    figkit::Plot plot =
        figkit::plot_for_data({x_range->first, x_range->second}, {y_range->first, y_range->second},
                              "x", "y", "x' = " + *f + ", y' = " + *g);
    // The coarse orbit keeps straight segments with a dot at each state, so its single steps can
    // be seen, whereas the fine one is smoothed. Below three points its line and its legend entry
    // are dropped together.
    if (coarse.size() >= 3) {
        figkit::plot_line(plot, coarse, 2);
        for (const figkit::Point& pt : coarse) figkit::plot_dots(plot, 2, pt.x, pt.y, 2.5);
        figkit::plot_legend_entry(plot, "h = " + sig4(5.0 * *h), 2);
    }
    figkit::plot_smooth_line(plot, fine, 0, figkit::Smooth::path);
    figkit::plot_legend_entry(plot, "h = " + sig4(*h), 0);
    figkit::plot_mark_point(plot, "t = " + sig4(*t_n) + ": " + pair_text(*x_n, *y_n), *x_n, *y_n);

    // The starting state counts as a point, so the number of steps is one less than the number of
    // points: 61 points in fine mean 60 steps.
    std::string caption =
        "The system x' = " + *f + ", y' = " + *g + " from " + pair_text(*x0, *y0) +
        " stepped by the model's fourth-order system solver, one run per step: with h = " +
        sig4(*h) + " (" + std::to_string(fine.size() - 1) + " steps, last state " +
        pair_text(fine.back().x, fine.back().y) + ") and with h = " + sig4(5.0 * *h) + " (" +
        std::to_string(coarse.size() - 1) + " steps" +
        (coarse.empty() ? std::string()
                        : ", last state " + pair_text(coarse.back().x, coarse.back().y)) +
        "). Marked: the request's state at t = " + sig4(*t_n) + ", " + pair_text(*x_n, *y_n) + ".";
    return figkit::build_model_figure(context, "phase",
                                      "Fourth-order Runge-Kutta orbits: small and large steps", 340,
                                      caption, figkit::plot_finish(plot));
}

// [SECTION] Linear portrait -------------------------------------------------------------

void unit_circle(figkit::Plot& plot) {
    std::vector<figkit::Point> circle;
    for (int j = 0; j < 72; ++j) {
        double a = static_cast<double>(j) * std::numbers::pi / 36.0;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    // The loop stops at 355 degrees; this last point returns to the start, since the line does not
    // close by itself.
    circle.push_back({std::cos(2.0 * std::numbers::pi), std::sin(2.0 * std::numbers::pi)});
    figkit::plot_dashed_line(plot, circle, 3);
}

std::optional<figures::Figure> linear_portrait_figure(engine::SolveContext& context) {
    auto A = engine::matrix_input(context);
    if (!A || A->size() != 2 || (*A)[0].size() != 2) return std::nullopt;
    auto type = engine::answer_text(context.answer->values, "type");
    if (!type) return std::nullopt;
    std::string stability =
        engine::answer_text(context.answer->values, "stability").value_or(std::string());
    const json::Value* l1 = engine::answer_value(context.answer->values, "lambda1");
    // The pointer is null when the answer lacks the value, so it is tested before it is read.
    std::optional<Complex> lambda1 = l1 != nullptr ? complex_from_json(*l1) : std::nullopt;
    if (!lambda1) return std::nullopt;
    const json::Value* l2 = engine::answer_value(context.answer->values, "lambda2");
    std::optional<Complex> lambda2 = l2 != nullptr ? complex_from_json(*l2) : std::nullopt;
    // The first row's length was checked at the top; the second row's is checked here, before
    // M[1][1] is read below.
    if (!lambda2 || (*A)[1].size() < 2) return std::nullopt;

    using model_figures::plain;
    const auto& M = *A;
    // One text of the matrix serves both as the solver's input and in the caption.
    std::string matrix = "[[" + plain(M[0][0]) + ", " + plain(M[0][1]) + "], [" + plain(M[1][0]) +
                         ", " + plain(M[1][1]) + "]]";
    // The larger real part sets the fastest growth, e^(u t). Stopping at 2 / u holds that factor
    // to e^2, about 7.4. So u = 1 gives T = 2, while u = 0.25 would give 8 and is cut to 4;
    // without growth T is 4.
    double u = std::max(lambda1->re, lambda2->re);
    double T = u > 0.0 ? std::min(2.0 / u, 4.0) : 4.0;
    std::vector<double> times = figkit::sample_points(18, 0.0, T, false);

    // Every state x(t) is the model's; its velocity x' = A x follows from A
    // itself, so each trajectory is drawn of cubic segments with the true
    // tangents at the computed states, without more runs.
    auto state = [&M](double t, double x, double y) {
        // For A = [[0, 1], [-1, 0]] the state (1, 0) gets the velocity (0, -1), which makes the
        // curve leave it straight downwards.
        return figkit::CurvePoint{t, x, y, M[0][0] * x + M[0][1] * y, M[1][0] * x + M[1][1] * y};
    };
    std::vector<std::vector<figkit::CurvePoint>> curves;
    for (int k = 0; k < 8; ++k) {
        // The offset of 0.2 radians keeps the starts off the coordinate axes, which are the
        // eigenvector lines of a diagonal matrix.
        double theta = static_cast<double>(k) * std::numbers::pi / 4.0 + 0.2;
        double cx = std::cos(theta), cy = std::sin(theta);
        std::string start = plain(cx) + ", " + plain(cy);
        std::vector<figkit::CurvePoint> curve{state(0.0, cx, cy)};
        // The state at time 0 is the start itself and needs no run, so the loop begins at index 1.
        // Each run goes from the start straight to times[i], not on from the previous state, so
        // errors do not add up along the curve.
        for (std::size_t i = 1; i < times.size(); ++i) {
            auto a = engine::solve_with_inputs(context, procedures::keys::linear_system_solution,
                                               {{"A", engine::InputValue::str(matrix)},
                                                {"x0", engine::InputValue::str(start)},
                                                {"t", engine::InputValue::real(times[i])}});
            // A failed run ends this curve but keeps the states found so far; the other starts go
            // on.
            if (!a) break;
            auto x = engine::answer_number_list(a->values, "x");
            if (!x || x->size() != 2) break;
            curve.push_back(state(times[i], (*x)[0], (*x)[1]));
            // The test follows the push, so the state beyond 50 is still part of the curve. That
            // is far outside the plotted range of 1.6, and later times need no runs.
            if (std::fabs((*x)[0]) > 50.0 || std::fabs((*x)[1]) > 50.0) break;
        }
        curves.push_back(std::move(curve));
    }

    figkit::Plot plot =
        figkit::plot_for_data({-1.6, 1.6}, {-1.6, 1.6}, "x1", "x2", *type + ": " + stability);
    unit_circle(plot);
    draw_curves(plot, curves);
    figkit::plot_mark_point(plot, *type, 0.0, 0.0);

    std::string caption =
        "Trajectories of x' = A x with A = " + matrix +
        ", from 8 starting points on the unit circle, each state x(t) for " +
        std::to_string(times.size()) + " times from t = 0 to " + sig4(T) +
        " computed by the model's linear-system solver. The model classifies the origin as " +
        *type + " (" + stability + "), eigenvalues " + complex_text(lambda1->re, lambda1->im) +
        " and " + complex_text(lambda2->re, lambda2->im) + ".";
    return figkit::build_model_figure(context, "phase", "Phase portrait of the linear system", 340,
                                      caption, figkit::plot_finish(plot));
}

// [SECTION] Slope field -----------------------------------------------------------------

std::optional<figures::Figure> slope_field_figure(engine::SolveContext& context) {
    auto f = engine::text_input(context, "f");
    auto t = request_number(context, "t");
    auto y = request_number(context, "y");
    auto s = engine::answer_number(*context.answer, "slope");
    if (!f || !t || !y || !s) return std::nullopt;

    // The half-widths grow with the request's point but stay at 2 or more: t = 0 shows -2 to 2,
    // and t = 10 shows 5 to 15.
    const double wt = std::max(std::fabs(*t) / 2.0, 2.0);
    const double wy = std::max(std::fabs(*y) / 2.0, 2.0);
    figkit::Plot plot =
        figkit::plot_for_ranges("t", "y", "y' = " + *f, *t - wt, *t + wt, *y - wy, *y + wy);

    int grid_count = 0;
    const double d = 0.001 * wt;
    // 15 columns and 9 rows ask the model for 135 slopes. Column 7 and row 4 fall on the request's
    // own point.
    for (int i = 0; i <= 14; ++i) {
        double ti = (*t - wt) + static_cast<double>(i) * (2.0 * wt) / 14.0;
        for (int j = 0; j <= 8; ++j) {
            double yj = (*y - wy) + static_cast<double>(j) * (2.0 * wy) / 8.0;
            auto slope = model_slope(context, *f, ti, yj);
            // Where the model gives no slope, the grid keeps a gap and the count in the caption
            // leaves that point out.
            if (!slope) continue;
            ++grid_count;
            auto [px, py] = figkit::plot_to_pixel(plot, ti, yj);
            // The axes may have different scales, so a slope of 1 need not look like 45 degrees. A
            // tiny step along the direction is therefore converted to pixels: with wt = 2 and
            // slope 3 it is 0.002 in t and 0.006 in y.
            auto [qx, qy] = figkit::plot_to_pixel(plot, ti + d, yj + d * *slope);
            double L = std::hypot(qx - px, qy - py);
            // A zero or non-finite length has no usable direction to divide by. The point stays in
            // grid_count, because the model did return a slope there.
            if (!(L > 0.0) || !std::isfinite(L)) continue;
            double ux = (qx - px) / L, uy = (qy - py) / L;
            // With (ux, uy) of length 1, the mark reaches 9 pixels to either side of the grid
            // point, so steep and flat slopes get equally long marks.
            figkit::plot_append(plot, "<path class=\"vnp-c4\" d=\"M" + figkit::f1(px - 9.0 * ux) +
                                          "," + figkit::f1(py - 9.0 * uy) + " L" +
                                          figkit::f1(px + 9.0 * ux) + "," +
                                          figkit::f1(py + 9.0 * uy) + "\"/>");
        }
    }
    if (grid_count < 10) return std::nullopt;

    // A fortieth of the window's width: 40 steps from the left edge or 20 from the centre end at
    // the right edge. With wt = 2 the step is 0.1.
    const double hs = 2.0 * wt / 40.0;
    struct Curve {
        figkit::Point start;
        int runs;
        unsigned series;
    };
    // The outer curves start at the left edge, 0.6 wy below and above the middle. The one in
    // series 0 starts at the request's point and runs forwards only, to the right.
    const Curve curves[] = {
        {{*t - wt, *y - 0.6 * wy}, 40, 2}, {{*t, *y}, 20, 0}, {{*t - wt, *y + 0.6 * wy}, 40, 1}};
    int drawn = 0;
    for (const Curve& c : curves) {
        Path path{c.start};
        figkit::Point at = c.start;
        // Each run makes a single step from the last state. A Runge-Kutta step needs nothing but
        // the current state, so the chain matches one long run while giving a point per step.
        for (int i = 0; i < c.runs; ++i) {
            auto a = engine::solve_with_inputs(context, procedures::keys::runge_kutta_4,
                                               {{"f", engine::InputValue::str(*f)},
                                                {"t0", engine::InputValue::real(at.x)},
                                                {"y0", engine::InputValue::real(at.y)},
                                                {"h", engine::InputValue::real(hs)},
                                                {"n", engine::InputValue::integer(1)}});
            if (!a) break;
            auto tn = engine::answer_number(*a, "t_n");
            auto yn = engine::answer_number(*a, "y_n");
            if (!tn || !yn) break;
            at = {*tn, *yn};
            path.push_back(at);
            // The window reaches wy above and below y, so a solution more than 4 wy away has left
            // it by far. With wy = 2 the stepping ends once the distance passes 8, with that point
            // kept.
            if (std::fabs(*yn - *y) > 4.0 * wy) break;
        }
        // A curve needs at least two finished steps beyond its start. The caption reports drawn,
        // so a solution that broke off earlier is not counted.
        if (path.size() > 2) {
            figkit::plot_smooth_line(plot, path, c.series, figkit::Smooth::function);
            ++drawn;
        }
    }
    figkit::plot_mark_point(plot, "slope " + sig4(*s) + " at " + pair_text(*t, *y), *t, *y);

    std::string caption =
        "Slope field of y' = " + *f + ": the direction at " + std::to_string(grid_count) +
        " grid points, each slope from the model, "
        "with " +
        std::to_string(drawn) + " solutions stepped by its fourth-order solver (step " + sig4(hs) +
        ", one run per step; the accent one through the request's point). "
        "Marked: the slope " +
        sig4(*s) + " at (t, y) = " + pair_text(*t, *y) + ".";
    return figkit::build_model_figure(context, "phase", "Slope field and solution curves", 340,
                                      caption, figkit::plot_finish(plot));
}

}  // namespace figures_phase
