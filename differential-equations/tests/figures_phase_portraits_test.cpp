// Phase portraits, RK4 orbits, the linear portrait and the slope field
// against a scripted model.
#include "model_figures/figures_phase_portraits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "figures/figkit.h"
#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;
using mftest::text;

// A system step that drifts slowly to the right (never near a bound).
std::optional<Outputs> drift(const Call& c) {
    // Each run adds 0.001 to x and leaves y alone, so 90 chained runs move a point by only 0.09.
    // No trajectory is cut short, and the call counts in the tests below come out exact.
    return Outputs{{"x_n", num(c.number("x0") + 0.001)},
                   {"y_n", num(c.number("y0"))},
                   {"t_n", num(c.number("h") * c.number("n"))}};
}

// The script answers two kinds of call: the solver key goes to drift, and anything else is taken
// as the equilibrium request. The log read after solve holds the figure's own runs only, so index
// 0 is the first trajectory's first run.
TEST(Brusselator, TwoTrajectoriesOfNinetyRuns) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.key == "runge_kutta_4_system") return drift(c);
        return Outputs{{"x_eq", num(c.number("a"))},
                       {"y_eq", num(c.number("b") / c.number("a"))},
                       {"b_critical", num(1 + c.number("a") * c.number("a"))},
                       {"type", text("unstable spiral")},
                       {"stability", text("unstable")}};
    };
    // With a = 1 and b = 3 the script gives the equilibrium (1, 3/1) = (1, 3) and the Hopf value 1
    // + 1*1 = 2, the numbers the caption has to repeat.
    auto r = mftest::solve(model, "brusselator_hopf", {in("a", "1"), in("b", "3")});
    auto f = figures_phase::brusselator_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "brusselator_hopf", "phase");
    // Two trajectories of 90 runs each; since drift refuses nothing, the second one begins exactly
    // at index 90.
    ASSERT_EQ(model.calls.size(), 180u);
    EXPECT_EQ(model.calls[0].text("f"), "1 - (3 + 1)*x + x^2*y");
    EXPECT_EQ(model.calls[0].text("g"), "3*x - x^2*y");
    EXPECT_NEAR(model.calls[0].number("x0"), 1.1, 1e-15);
    EXPECT_EQ(model.calls[0].number("y0"), 3.0);
    // A step of 0.02 taken 8 times advances 0.16 per drawn point, so 90 points cover 14.4 units of
    // time.
    EXPECT_EQ(model.calls[0].number("h"), 0.02);
    EXPECT_EQ(model.calls[0].number("n"), 8.0);
    EXPECT_EQ(model.calls[90].number("x0"), 0.25);
    EXPECT_NEAR(model.calls[90].number("y0"), 0.85, 1e-15);
    EXPECT_EQ(f->caption,
              "The Brusselator x' = 1 - (3 + 1)*x + x^2*y, y' = 3*x - x^2*y (a = 1, b = 3): two "
              "trajectories, each point one run of the model's fourth-order system solver (step "
              "0.02, 8 steps per point), one starting next to the equilibrium and one further "
              "out. The model classifies the equilibrium (1, 3) as unstable spiral; its Hopf "
              "value is b_c = 2. Your inputs: a = 1, b = 3.");
    EXPECT_NE(f->svg.find(">(1, 3) unstable spiral<"), std::string::npos);

    // A parameter below zero is written in parentheses; an equilibrium at
    // x = 0 starts next to it at 0.01.
    r = mftest::solve(model, "brusselator_hopf", {in("a", "-1"), in("b", "3")});
    // The script would return x_eq = a = -1 here, so the answer is overwritten after the solve.
    // Index 0 is x_eq because the script lists it first, and reordering the outputs above would
    // change the wrong value. The figure reads its equilibrium from this answer.
    r->answer.values[0].value = num(0);
    model.calls.clear();
    ASSERT_TRUE(figures_phase::brusselator_figure(r->context).has_value());
    EXPECT_EQ(model.calls[0].text("f"), "(-1) - (3 + 1)*x + x^2*y");
    // Doubles near 0.01 are about 1.7e-18 apart, so this tolerance allows only a few units in the
    // last place.
    EXPECT_NEAR(model.calls[0].number("x0"), 0.01, 1e-17);
}

TEST(CompetingSpecies, SixStartsAlwaysNamed) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.key == "runge_kutta_4_system") {
            // Exact comparison is enough because only the fourth start has both coordinates at
            // 0.5. The start (0.5, 0.05) keeps its y under drift, and (0.05, 0.5) gets no further
            // than x = 0.09 in 40 runs.
            if (c.number("x0") == 0.5 && c.number("y0") == 0.5) return std::nullopt;
            return drift(c);
        }
        return Outputs{{"x_eq", num(0)}, {"y_eq", num(0)}, {"type", text("saddle")}};
    };
    // The negative b12 makes the caption show a coefficient in parentheses, (-1)*y, inside a term
    // that is already subtracted.
    auto r = mftest::solve(model, "competing_species_equilibrium",
                           {in("a1", "3"), in("b11", "1"), in("b12", "-1"), in("a2", "2"),
                            in("b21", "0.5"), in("b22", "1")});
    auto f = figures_phase::competing_species_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls.size(), 5u * 40u + 1u);
    // The fourth start is refused at once: one run instead of forty.
    struct Start {
        // Index in the call log of the first run of this start, not the number of the start.
        std::size_t call;
        double x, y;
    };
    // The indices go up by 40 until the refused start at 120, which uses one call, so the fifth
    // start is at 121 and the sixth at 161.
    const Start starts[] = {{0, 0.05, 0.05}, {40, 0.5, 0.05},   {80, 0.05, 0.5},
                            {120, 0.5, 0.5}, {121, 0.25, 0.02}, {161, 0.02, 0.25}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.call);
        EXPECT_NEAR(model.calls[s.call].number("x0"), s.x, 1e-15);
        EXPECT_NEAR(model.calls[s.call].number("y0"), s.y, 1e-15);
    }
    // The caption still says 6 starts although one of them produced no state beyond its own
    // starting point. The type is followed directly by a full stop, as this script gives no
    // stability.
    EXPECT_TRUE(f->caption.starts_with(
        "Competing species x' = x*(3 - 1*x - (-1)*y), y' = y*(2 - 0.5*x - 1*y): trajectories "
        "from 6 starts, each point one run of the model's fourth-order system solver (step 0.05, "
        "3 steps per point). Marked: the model's coexistence equilibrium (0, 0), saddle."))
        << f->caption;
}

TEST(PredatorPrey, PeriodSetsTheStep) {
    mftest::ScriptedModel model;
    double period = 4.8;
    // Captured by reference, so assigning period in the loop below changes what the next request
    // is answered.
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (c.key == "runge_kutta_4_system") return drift(c);
        return Outputs{
            {"x_eq", num(20)}, {"y_eq", num(10)}, {"omega", num(1)}, {"period", num(period)}};
    };
    std::vector<engine::NamedInput> inputs{in("a", "1"), in("b", "0.1"), in("c", "1.5"),
                                           in("d", "0.075")};
    auto r = mftest::solve(model, "lotka_volterra_equilibrium", inputs);
    auto f = figures_phase::predator_prey_figure(r->context);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(model.calls.size(), 240u);
    EXPECT_EQ(model.calls[0].text("g"), "-1.5*y + 0.075*x*y");
    // Four steps of 0.025 give 0.1 per point, and the 60 runs from index 180 on cover 6 time
    // units, which is 1.25 times the period 4.8.
    EXPECT_NEAR(model.calls[0].number("h"), 0.025, 1e-15);
    // The orbit that begins at index 180 starts at 2.5 times the equilibrium's x of 20. Drift
    // changes x by 0.001 per run, so an exact 50 can only be a fresh start.
    EXPECT_EQ(model.calls[180].number("x0"), 50.0);
    EXPECT_NE(f->caption.find("(step 0.025, 4 steps per point)"), std::string::npos);
    // A step cannot be derived from a zero or negative period, so the figure is declined, and it
    // must be declined before any solver run is spent.
    for (double p : {0.0, -1.0}) {
        period = p;
        r = mftest::solve(model, "lotka_volterra_equilibrium", inputs);
        EXPECT_FALSE(figures_phase::predator_prey_figure(r->context).has_value());
        EXPECT_EQ(r->context.solves, 0u);
    }
}

TEST(EquilibriumPortrait, EightStartsOnACircle) {
    mftest::ScriptedModel model;
    // Affects only the solver branch, so the request itself is still answered when this is set and
    // only the figure's runs fail.
    bool refuse = false;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (c.key == "runge_kutta_4_system") {
            if (refuse) return std::nullopt;
            return drift(c);
        }
        // The Jacobian is null on purpose: the figure must still be drawn, with the caption taking
        // trace and determinant from their own outputs. For f = y and g = x - 10 the matrix is
        // [[0, 1], [1, 0]], hence trace 0, determinant -1 and a saddle.
        return Outputs{{"type", text("saddle")},
                       {"stability", text("unstable")},
                       {"jacobian", json::Value::null()},
                       {"trace", num(0)},
                       {"det", num(-1)}};
    };
    std::vector<engine::NamedInput> inputs{in("f", "y"), in("g", "x - 10"), in("x0", "10"),
                                           in("y0", "0")};
    auto r = mftest::solve(model, "nonlinear_equilibrium_type", inputs);
    auto f = figures_phase::equilibrium_portrait_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // Eight starts of 28 runs each, so start k has its first run at index 28*k.
    ASSERT_EQ(model.calls.size(), 224u);
    // Start k lies at the angle 0.3 + k*pi/4 on a circle of radius 4.5 round (10, 0). Index 0
    // checks the x of k = 0, and index 28 below checks the y of k = 1.
    EXPECT_NEAR(model.calls[0].number("x0"), 10 + 4.5 * std::cos(0.3), 1e-12);
    EXPECT_NEAR(model.calls[28].number("y0"), 4.5 * std::sin(0.3 + std::numbers::pi / 4), 1e-12);
    EXPECT_EQ(model.calls[0].text("g"), "x - 10");
    EXPECT_TRUE(f->caption.starts_with(
        "Trajectories of x' = y, y' = x - 10 from 8 starts round (10, 0), each point one run of "
        "the model's fourth-order system solver (step 0.05, 4 steps per point). The model "
        "classifies the equilibrium (10, 0) from its Jacobian (trace 0, determinant -1) as "
        "saddle."))
        << f->caption;

    refuse = true;
    r = mftest::solve(model, "nonlinear_equilibrium_type", inputs);
    EXPECT_FALSE(figures_phase::equilibrium_portrait_figure(r->context).has_value());
    // Each start gives up after its first refused run, and a refused run still counts as a solve:
    // 8 starts, 8 solves and no figure.
    EXPECT_EQ(r->context.solves, 8u);
}

// The exact solution of x' = y, y' = -x after the time h*n. Because it has no step error, orbits
// with different steps agree wherever their total times agree, which the captions below rely on.
std::optional<Outputs> rotation(const Call& c) {
    double x = c.number("x0"), y = c.number("y0"), t = c.number("h") * c.number("n");
    return Outputs{{"x_n", num(x * std::cos(t) + y * std::sin(t))},
                   {"y_n", num(-x * std::sin(t) + y * std::cos(t))},
                   {"t_n", num(c.number("t0") + t)}};
}

// The values are passed as text, as a request would carry them. The start (1, 0) gives the state
// (cos t, -sin t) at time t.
std::vector<engine::NamedInput> orbit_request(std::string n, std::string h = "0.1") {
    return {in("f", "y"),  in("g", "-x"),         in("t0", "0"),        in("x0", "1"),
            in("y0", "0"), in("h", std::move(h)), in("n", std::move(n))};
}

TEST(Rk4Orbits, FineThenCoarse) {
    mftest::ScriptedModel model;
    model.script = rotation;
    auto r = mftest::solve(model, "runge_kutta_4_system", orbit_request("10"));
    auto f = figures_phase::rk4_orbits_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "runge_kutta_4_system", "phase");
    // The fine orbit takes 60 steps of 0.1 and the coarse one 12 steps of 0.5. Both end at t = 6,
    // which is why the caption shows the same last state (0.9602, 0.2794) twice.
    ASSERT_EQ(model.calls.size(), 72u);
    EXPECT_EQ(model.calls[0].number("h"), 0.1);
    EXPECT_EQ(model.calls[0].number("n"), 1.0);
    // The fine orbit uses indices 0 to 59, so index 60 is the first coarse run, with a step five
    // times the requested one.
    EXPECT_EQ(model.calls[60].number("h"), 0.5);
    EXPECT_EQ(f->caption,
              "The system x' = y, y' = -x from (1, 0) stepped by the model's fourth-order system "
              "solver, one run per step: with h = 0.1 (60 steps, last state (0.9602, 0.2794)) and "
              "with h = 0.5 (12 steps, last state (0.9602, 0.2794)). Marked: the request's state "
              "at t = 1, (0.5403, -0.8415). Your inputs: f = y, g = -x, t0 = 0, x0 = 1, y0 = 0, h "
              "= 0.1, n = 10.");
    EXPECT_NE(f->svg.find(">h = 0.5<"), std::string::npos);
    EXPECT_NE(f->svg.find(">h = 0.1<"), std::string::npos);

    // With n = 10 the fine orbit had 60 steps, while n = 119 gives exactly 119. The coarse orbit
    // takes 119 / 5 = 23.8 rounded down, 23 steps. The 72 earlier calls are not in the sum because
    // solve starts the log afresh.
    r = mftest::solve(model, "runge_kutta_4_system", orbit_request("119"));
    ASSERT_TRUE(figures_phase::rk4_orbits_figure(r->context).has_value());
    EXPECT_EQ(model.calls.size(), 119u + 23u);

    // The script does answer a request with h = 0, so it is the figure that declines, and it does
    // so without a run.
    r = mftest::solve(model, "runge_kutta_4_system", orbit_request("10", "0"));
    EXPECT_FALSE(figures_phase::rk4_orbits_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 0u);
}

TEST(Rk4Orbits, ShortCoarseOrbitIsOnlyNamed) {
    mftest::ScriptedModel model;
    int coarse = 0;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        // The short circuit makes the counter move only for coarse runs. The first is answered and
        // the second refused, leaving a coarse orbit of one step from the start.
        if (c.number("h") == 0.5 && ++coarse > 1) return std::nullopt;
        return rotation(c);
    };
    auto r = mftest::solve(model, "runge_kutta_4_system", orbit_request("10"));
    auto f = figures_phase::rk4_orbits_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // The label is missing from the drawing, yet the caption still reports the single coarse step,
    // which ends at (cos 0.5, -sin 0.5) = (0.8776, -0.4794).
    EXPECT_EQ(f->svg.find(">h = 0.5<"), std::string::npos);
    EXPECT_NE(f->caption.find("with h = 0.5 (1 steps, last state (0.8776, -0.4794))"),
              std::string::npos)
        << f->caption;
}

// x(t) of a diagonal system; a component below 1e-8 of the other is refused
// the way the model's solver refuses a component lost to cancellation.
std::optional<Outputs> diagonal(const Call& c, double l1, double l2) {
    // The eigenvalues are returned in swapped order, l2 before l1, so for the stiff node below the
    // fast value -20 comes first.
    if (c.key == "phase_portrait_2x2")
        return Outputs{{"type", text("stable node")}, {"stability", text("asymptotically stable")},
                       {"lambda1", num(l2)},          {"lambda2", num(l1)},
                       {"trace", num(l1 + l2)},       {"det", num(l1 * l2)}};
    auto x0 = std::get<std::vector<double>>(c.inputs.at("x0"));
    double t = c.number("t");
    // In a diagonal system each component decays by itself. For l1 = -1 and l2 = -20 their ratio
    // shrinks like exp(-19 t), so the second component falls below the 1e-8 limit well before t =
    // 4.
    double a = x0[0] * std::exp(l1 * t), b = x0[1] * std::exp(l2 * t);
    if (std::fabs(b) < 1e-8 * std::fabs(a) || std::fabs(a) < 1e-8 * std::fabs(b))
        return std::nullopt;
    return Outputs{{"x", mftest::list({a, b})}};
}

TEST(LinearPortrait, StiffNodeDrawnAsFarAsTheModelAnswers) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) { return diagonal(c, -1, -20); };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[-1, 0], [0, -20]]")});
    auto f = figures_phase::linear_portrait_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "phase_portrait_2x2", "phase");
    // Each trajectory keeps the states the model gave before its first
    // refusal, found here from the same rule as the script's.
    std::size_t runs = 0;
    std::vector<std::size_t> points;
    for (int k = 0; k < 8; ++k) {
        // The offset of 0.2 keeps the starts off the axes, where one component would be zero and
        // the very first run would be refused.
        double th = k * std::numbers::pi / 4 + 0.2;
        // The start is a point that needs no run, so n begins at 1 and the 18 times leave at most
        // 17 runs.
        std::size_t n = 1;
        for (int i = 1; i < 18; ++i) {
            // Counted before the refusal check because the refused run is also a call. For k = 0
            // the fourth run, at t = 0.941, has a ratio of about 3.5e-9 and is refused: 4 runs,
            // and 4 points including the start.
            ++runs;
            double t = 4.0 * i / 17, a = std::cos(th) * std::exp(-t),
                   b = std::sin(th) * std::exp(-20 * t);
            if (std::fabs(b) < 1e-8 * std::fabs(a) || std::fabs(a) < 1e-8 * std::fabs(b)) break;
            ++n;
        }
        points.push_back(n);
    }
    EXPECT_EQ(model.calls.size(), runs);
    // 136 would be 8 trajectories of 17 runs with no refusal.
    EXPECT_LT(runs, 136u);
    // One line per trajectory with as many points as it kept (solid lines in
    // drawing order; a trajectory of more than three points also has the
    // shaft of its arrow).
    std::vector<std::string> lines;
    // The search prefix stops inside the class name, so it finds the line classes with and without
    // a digit.
    for (std::size_t at = f->svg.find("<path class=\"vnp-c"); at != std::string::npos;
         at = f->svg.find("<path class=\"vnp-c", at + 1)) {
        // The opening text before the class name is 13 characters long, so the find from at + 13
        // gives the quote that closes the class. If the d attribute follows that quote directly,
        // nothing such as a dash pattern stands between them.
        std::size_t d = f->svg.find("\" d=\"M", at);
        if (d != f->svg.find('"', at + 13)) continue;  // a dashed line
        lines.push_back(f->svg.substr(d, f->svg.find('"', d + 5) - d));
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(next, lines.size());
        // A path through n points has n - 1 segments, whether cubic or straight, so the segments
        // plus one must equal the points kept.
        EXPECT_EQ(mftest::count(lines[next], " C") + mftest::count(lines[next], " L") + 1,
                  points[k]);
        // Steps over the arrow shaft, which is drawn right after its trajectory. A wrong step here
        // would compare every later trajectory with the wrong path.
        next += points[k] > 3 ? 2 : 1;
    }
    EXPECT_EQ(mftest::count(f->svg, "<circle class=\"vnp-d4\""), 8u);  // every start dot
}

TEST(LinearPortrait, SpiralOfCubicsWithTheTrueTangents) {
    // A = [[1, -5], [1, -3]]: (A + I)^2 = -I, so x(t) = e^-t (cos t I +
    // sin t (A + I)) x0, a stable spiral. The model gives its 136 states as
    // before; each trajectory is drawn through them with 17 cubic segments
    // whose tangents are A x at the states.
    const double A[2][2] = {{1, -5}, {1, -3}};
    mftest::ScriptedModel model;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (c.key == "phase_portrait_2x2")
            return Outputs{{"type", text("stable spiral")},
                           {"stability", text("asymptotically stable")},
                           {"lambda1", mftest::complex(-1, 1)},
                           {"lambda2", mftest::complex(-1, -1)}};
        auto x0 = std::get<std::vector<double>>(c.inputs.at("x0"));
        const double t = c.number("t"), e = std::exp(-t), co = std::cos(t), si = std::sin(t);
        // The two rows of (A + I) x0 with A + I = [[2, -5], [1, -2]], written out and combined
        // with the cosine and sine parts.
        return Outputs{{"x", mftest::list({e * (co * x0[0] + si * (2 * x0[0] - 5 * x0[1])),
                                           e * (co * x0[1] + si * (x0[0] - 2 * x0[1]))})}};
    };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[1, -5], [1, -3]]")});
    auto f = figures_phase::linear_portrait_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls.size(), 136u);
    // The first trajectory, from (cos 0.2, sin 0.2) with the step 4/17: its
    // first segment's first control point is P0 + (4/17)/3 A P0, in the
    // pixels of the window [-1.6, 1.6] at equal scale.
    const double half = 3.2 * 0.58, wide = half * 408 / 234;
    auto px = [&](double x) { return 96 + 408 * (x + wide) / (2 * wide); };
    // SVG's y grows downwards, so the height above the lower edge is subtracted from 278.
    auto py = [&](double y) { return 278 - 234 * (y + half) / (2 * half); };
    // A cubic Bezier leaves its first point with three times the vector to its first control
    // point, so the control point lies a third of the time step along the velocity A x.
    const double x = std::cos(0.2), y = std::sin(0.2), third = 4.0 / 17 / 3;
    const double cx = x + third * (A[0][0] * x + A[0][1] * y);
    const double cy = y + third * (A[1][0] * x + A[1][1] * y);
    const std::string start = "d=\"M" + figkit::f1(px(x)) + "," + figkit::f1(py(y)) + " C";
    const std::size_t at = f->svg.find(start);
    ASSERT_NE(at, std::string::npos) << start;
    // The 11 characters are two pixel values with three digits and one decimal each, joined by a
    // comma, about 361.7,146.6 here.
    EXPECT_EQ(f->svg.substr(at + start.size(), 11), figkit::f1(px(cx)) + "," + figkit::f1(py(cy)));
    const std::string d = f->svg.substr(at, f->svg.find('"', at + 3) - at);
    EXPECT_EQ(mftest::count(d, " C"), 17u);
    EXPECT_EQ(mftest::count(d, " L"), 0u);
}

TEST(LinearPortrait, HorizonAndTexts) {
    mftest::ScriptedModel model;
    // The portrait answer has no stability, so the texts below expect an empty place for it:
    // "saddle ()" in the caption and "saddle: " in the drawing. The constant state is never
    // refused, which gives the full 136 runs.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.key == "phase_portrait_2x2")
            return Outputs{{"type", text("saddle")}, {"lambda1", num(3)}, {"lambda2", num(-2)}};
        return Outputs{{"x", mftest::list({0.5, 0.5})}};
    };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[1, 2], [3, 0]]")});
    auto f = figures_phase::linear_portrait_figure(r->context);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(model.calls.size(), 136u);
    // Index 16 is the last of the first trajectory's 17 runs, so its time is the horizon. For the
    // eigenvalues 3 and -2 that is 2/3, where the two stable systems above ran to 4.
    EXPECT_NEAR(model.calls[16].number("t"), 2.0 / 3.0, 1e-15);
    EXPECT_NE(f->svg.find(">saddle: <"), std::string::npos);
    EXPECT_TRUE(f->caption.starts_with(
        "Trajectories of x' = A x with A = [[1, 2], [3, 0]], from 8 starting points on the unit "
        "circle, each state x(t) for 18 times from t = 0 to 0.6667 computed by the model's "
        "linear-system solver. The model classifies the origin as saddle (), eigenvalues 3 and "
        "-2."))
        << f->caption;
}

std::optional<Outputs> field(const Call& c) {
    if (c.key == "slope_field") {
        double v = c.number("t") + c.number("y");
        return Outputs{{"slope", num(v)}, {"angle_deg", num(0)}};
    }
    // runge_kutta_4: y' = t + y stepped exactly from (t0, y0).
    double t0 = c.number("t0"), y0 = c.number("y0"), h = c.number("h");
    // The general solution is y = C e^t - t - 1, with C fixed by (t0, y0); at h = 0 the expression
    // returns y0. It advances by one h and does not read n, which fits a figure that makes one run
    // per step.
    double y = (y0 + t0 + 1) * std::exp(h) - (t0 + h) - 1;
    return Outputs{{"y_n", num(y)}, {"t_n", num(t0 + h)}};
}

TEST(SlopeField, GridThenThreeCurves) {
    mftest::ScriptedModel model;
    model.script = field;
    auto r = mftest::solve(model, "slope_field", {in("f", "t + y"), in("t", "0"), in("y", "0")});
    auto f = figures_phase::slope_field_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "slope_field", "phase");
    // The grid has 15 values of t by 9 of y, with y running fastest: index 1 moves y by 0.5, and
    // index 9 begins the next column, 4/14 further in t.
    EXPECT_EQ(model.calls_of("slope_field").size(), 135u);
    EXPECT_EQ(model.calls[0].number("t"), -2.0);
    EXPECT_EQ(model.calls[0].number("y"), -2.0);
    EXPECT_EQ(model.calls[1].number("y"), -1.5);
    EXPECT_NEAR(model.calls[9].number("t"), -2.0 + 2.0 / 7.0, 1e-15);
    // The grid uses indices 0 to 134, so this is the first solver run. The curves start at the
    // left edge, t = -2.
    const Call& first_step = model.calls[135];
    EXPECT_EQ(first_step.key, "runge_kutta_4");
    EXPECT_EQ(first_step.number("t0"), -2.0);
    EXPECT_EQ(first_step.number("y0"), -1.2);
    EXPECT_EQ(first_step.number("h"), 0.1);
    EXPECT_TRUE(first_step.is_integer("n"));
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-c4\" d=\"M"), 135u);
    EXPECT_NE(f->caption.find("Slope field of y' = t + y: the direction at 135 grid points, each "
                              "slope from the model, with 3 solutions stepped by its fourth-order "
                              "solver (step 0.1, one run per step; the accent one through the "
                              "request's point). Marked: the slope 0 at (t, y) = (0, 0)."),
              std::string::npos)
        << f->caption;
}

TEST(SlopeField, NineDirectionsAreTooFew) {
    mftest::ScriptedModel model;
    int answered = 0;  // the request, then nine grid points
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        // The counter is compared before it is increased, so the values 0 to 9 are answered: the
        // request and nine directions.
        if (answered++ > 9) return std::nullopt;
        return field(c);
    };
    auto r = mftest::solve(model, "slope_field", {in("f", "t + y"), in("t", "10"), in("y", "-6")});
    EXPECT_FALSE(figures_phase::slope_field_figure(r->context).has_value());
    // A refused grid point does not end the sweep. All 135 are tried before the figure is declined
    // for having too few directions.
    EXPECT_EQ(r->context.solves, 135u);
    // The window moves with the request: t = 10 starts at 5 and y = -6 starts at -9, half the
    // value's size to each lower side, while a request at 0 started at -2.
    EXPECT_EQ(model.calls.front().number("t"), 5.0);
    EXPECT_EQ(model.calls.front().number("y"), -9.0);
}

}  // namespace VN_FILE_ID
}  // namespace
