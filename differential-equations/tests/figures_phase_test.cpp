// The slope evaluator, phase lines, the cobweb, bifurcation diagrams and the
// phase-plane machinery against a scripted model.
#include "model_figures/figures_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

TEST(PhaseTexts, CoefficientText) {
    struct Case {
        double x;
        std::string_view want;
    };
    // Negative values are put in parentheses so that they can follow an operator in a formula.
    // Negative zero is not below zero and stays bare, and 1e21 is written out in digits instead of
    // with an exponent.
    const Case cases[] = {{-2, "(-2)"},
                          {0, "0"},
                          {2.5, "2.5"},
                          {3, "3"},
                          {-0.0, "-0"},
                          {-0.75, "(-0.75)"},
                          {1e21, "1000000000000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(figures_phase::coefficient_text(c.x), c.want);
    }
}

TEST(PhaseTexts, ComplexNumbers) {
    struct Read {
        std::string_view json;
        std::optional<std::pair<double, double>> want;
    };
    // A plain number is read as a real value with imaginary part 0, while an object needs both
    // parts as numbers. 1e999 parses as JSON but is beyond the range of a double, so it is refused
    // too.
    const Read reads[] = {
        {"2", std::pair{2.0, 0.0}},
        {R"({"re": -0.5, "im": 1.5})", std::pair{-0.5, 1.5}},
        {R"({"re": -0.5})", std::nullopt},
        {R"({"re": -0.5, "im": "1"})", std::nullopt},
        {R"("2")", std::nullopt},
        {"[1, 2]", std::nullopt},
        {"null", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(std::string(r.json));
        auto z = figures_phase::complex_from_json(json::parse(r.json).value());
        // Must be an assertion that stops the test, because the comparison below dereferences the
        // expected value whenever one was read.
        ASSERT_EQ(z.has_value(), r.want.has_value());
        if (z) {
            EXPECT_EQ(std::pair(z->re, z->im), *r.want);
        }
    }
    struct Write {
        double re, im;
        std::string_view want;
    };
    // A small imaginary part is dropped relative to the real part, but never on a scale below 1:
    // 2e-9 beside 3000 is 6.7e-13 of it and goes, while 2e-12 beside 0 stays. In the second row
    // 1e-13 goes although it is larger than the real part 1e-20. Unlike the coefficient text, a
    // real part of -0.0 is written as 0.
    const Write writes[] = {
        {2, 1e-13, "2"},     {1e-20, 1e-13, "1e-20"}, {0, 2e-12, "0 + 2e-12i"},
        {0, -1, "0 - 1i"},   {3000, 2e-9, "3000"},    {-0.5, 1.3229, "-0.5 + 1.323i"},
        {-0.0, 2, "0 + 2i"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(std::string(w.want));
        EXPECT_EQ(figures_phase::complex_text(w.re, w.im), w.want);
    }
}

// One step of x' = y, y' = -x by the rotation it is, so the script knows
// the exact answer; x0 = 99 is refused.
std::optional<Outputs> rotation(const Call& c) {
    double x = c.number("x0"), y = c.number("y0"), t = c.number("h") * c.number("n");
    // Checked on the start value, so a test can have the first run of a trajectory refused just by
    // starting at x = 99.
    if (x == 99) return std::nullopt;
    return Outputs{{"x_n", num(x * std::cos(t) + y * std::sin(t))},
                   {"y_n", num(-x * std::sin(t) + y * std::cos(t))},
                   {"t_n", num(t)}};
}

TEST(Trajectory, OneRunPerPointUntilAStop) {
    mftest::ScriptedModel model;
    model.script = rotation;
    engine::Answer none;
    std::vector<engine::NamedInput> inputs;
    // The last two values are the solves made so far and the limit on them. The test reads the
    // first and later sets it to the limit.
    engine::SolveContext ctx{
        &model.engine(), "runge_kutta_4_system", &inputs, &none, std::nullopt, 0, 400};
    // After the start (1, 0) come the step 0.1, the bound 10, 2 steps per run and 90 runs. One run
    // therefore covers 0.2 units of time, and the path has the start plus 90 states.
    auto path = figures_phase::trajectory(ctx, "y", "-x", 1, 0, 0.1, 10, 2, 90);
    EXPECT_EQ(path.size(), 91u);
    EXPECT_EQ(ctx.solves, 90u);
    const Call& first = model.calls.front();
    EXPECT_EQ(first.text("f"), "y");
    EXPECT_EQ(first.text("g"), "-x");
    EXPECT_EQ(first.number("t0"), 0.0);
    EXPECT_EQ(first.number("h"), 0.1);
    EXPECT_TRUE(first.is_integer("n"));
    // Compared exactly because the point is handed on unchanged; rounding between runs would show
    // here.
    EXPECT_EQ(model.calls[1].number("x0"), path[1].x);  // each run from the point before
    EXPECT_NEAR(path[1].x, std::cos(0.2), 1e-15);

    // A refused first run leaves the start alone; a bound crossed keeps the
    // point that crossed it.
    EXPECT_EQ(figures_phase::trajectory(ctx, "y", "-x", 99, 0, 0.1, 10, 1, 5).size(), 1u);
    // One run turns (0, 2) by 0.5 into about (0.959, 1.755). It is y that passes the bound 1.5,
    // and the path ends there with two points. The start at y = 2 is already outside, yet it does
    // not prevent the first run.
    auto out = figures_phase::trajectory(ctx, "y", "-x", 0, 2, 0.5, 1.5, 1, 50);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_GT(std::fabs(out[1].x), 0.9);

    // At the limit nothing more is run.
    ctx.solves = 400;
    EXPECT_EQ(figures_phase::trajectory(ctx, "y", "-x", 1, 0, 0.1, 10, 1, 5).size(), 1u);
    EXPECT_EQ(ctx.solves, 400u);
}

TEST(Trajectory, DrawnWithArrowsAndStartDots) {
    figkit::Plot plot = figkit::plot_for_ranges("x", "y", "", -2, 2, -2, 2);
    std::vector<std::vector<figkit::Point>> paths(4);
    // 91 points 0.05 apart in angle, an arc of 4.5 radians, which is less than a full turn.
    for (int i = 0; i < 91; ++i) paths[0].push_back({std::cos(i * 0.05), std::sin(i * 0.05)});
    paths[1] = {{0, 0}, {0.5, 0.5}, {1, 0}};  // three points: no arrow
    paths[2] = {{0, 0}, {-0.5, 0.5}, {-1, 0}, {-1, -1}};
    paths[3] = {{0, 1}, {0, -1}};
    figures_phase::draw_trajectories(plot, paths);
    std::string body = plot.main;
    // Lines in the classes 0, 2, 1, 0 by position.
    std::size_t a = body.find("<path class=\"vnp-c\" d=\"M");
    std::size_t b = body.find("<path class=\"vnp-c3\" d=\"M");
    std::size_t c = body.find("<path class=\"vnp-c2\" d=\"M");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Only the first and third paths, with 91 and 4 points, are long enough for an arrow. Start
    // dots, counted next, do not depend on the length.
    EXPECT_EQ(mftest::count(body, "<path class=\"vnp-d"), 2u);  // arrow heads
    EXPECT_EQ(mftest::count(body, "<circle class=\"vnp-d4\""), 4u);
}

// The slope field capability as the script computes f for the figures'
// right-hand sides: y*(1 - y), the harvest form and the logistic map.
std::optional<Outputs> slopes(const Call& c) {
    std::string f = c.text("f");
    double y = c.number("y"), r = 0, K = 0, h = 0;
    double v;
    // The order of the tests matters. This form has no leading number for sscanf to read. The
    // harvest form must come before the plain logistic one, because sscanf counts only
    // conversions: the one-number pattern would return 1 for a harvest text as well and drop its K
    // and h.
    if (f == "y*(1 - y)") {
        v = y * (1 - y);
    } else if (std::sscanf(f.c_str(), "%lf*y*(1 - y/%lf) - %lf", &r, &K, &h) == 3) {
        v = r * y * (1 - y / K) - h;
    } else if (std::sscanf(f.c_str(), "%lf*y*(1 - y)", &r) == 1) {
        v = r * y * (1 - y);
    } else {
        // Any other text is refused, which is how the tests get a right-hand side that the model
        // cannot evaluate.
        return std::nullopt;
    }
    return Outputs{{"slope", num(v)}, {"angle_deg", num(std::atan(v) * 180 / std::numbers::pi)}};
}

TEST(ModelSlope, OneCountedSolvePerValue) {
    mftest::ScriptedModel model;
    model.script = slopes;
    engine::Answer none;
    std::vector<engine::NamedInput> inputs;
    engine::SolveContext ctx{&model.engine(), "slope_field", &inputs, &none, std::nullopt, 0, 400};
    EXPECT_EQ(figures_phase::model_slope(ctx, "y*(1 - y)", 0, 0.5), 0.25);
    // The same value is asked for again on purpose: it costs a second solve, as nothing is
    // remembered between calls.
    EXPECT_EQ(figures_phase::model_slope(ctx, "y*(1 - y)", 0, 0.5), 0.25);
    EXPECT_FALSE(figures_phase::model_slope(ctx, "sin(", 0, 0.5).has_value());
    // The refused evaluation is counted along with the two answered ones.
    EXPECT_EQ(ctx.solves, 3u);
    ASSERT_EQ(model.calls.size(), 3u);
    EXPECT_EQ(model.calls[0].key, "slope_field");
    EXPECT_EQ(model.calls[0].number("t"), 0.0);
}

// The stability list is a parameter so that a test can supply one shorter than the two equilibria.
std::optional<Outputs> autonomous(const Call& c, const json::Value& stability) {
    if (c.key == "slope_field") return slopes(c);
    return Outputs{
        {"equilibria", mftest::list({0, 1})}, {"stability", stability}, {"count", num(2)}};
}

TEST(PhaseLine, CurveArrowsAndEquilibria) {
    mftest::ScriptedModel model;
    json::Value stability = json::parse(R"(["unstable", "stable"])").value();
    model.script = [&](const Call& c) { return autonomous(c, stability); };
    auto r = mftest::solve(model, "autonomous_equilibria", {in("f", "y*(1 - y)")});
    auto f = figures_phase::phase_line_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "autonomous_equilibria", "phase-line");
    // The window reaches from -1 to 2, one unit past the equilibria 0 and 1, and the curve takes
    // 41 values 0.075 apart. The midpoints follow it in the log, in rising order.
    ASSERT_EQ(model.calls.size(), 44u);  // 41 curve values and 3 midpoints
    EXPECT_EQ(model.calls[0].number("y"), -1.0);
    EXPECT_EQ(model.calls[40].number("y"), 2.0);
    // One sample for each interval between window edge and equilibria decides its arrow: f is
    // -0.75 at -0.5, 0.25 at 0.5 and -0.75 at 1.5.
    EXPECT_EQ(model.calls[41].number("y"), -0.5);
    EXPECT_EQ(model.calls[42].number("y"), 0.5);
    EXPECT_EQ(model.calls[43].number("y"), 1.5);
    EXPECT_EQ(f->caption,
              "Phase line of y' = y*(1 - y): f(y) evaluated by the model at 41 points (curve); "
              "arrows on the axis show where y moves between equilibria (y grows where f > 0). "
              "Marked: the model's equilibria y = 0 (unstable), y = 1 (stable). In SI units: "
              "count = 2. Your inputs: f = y*(1 - y).");
    EXPECT_EQ(f->title, "Phase line: equilibria and their stability");
    EXPECT_NE(f->svg.find(">y = 0 unstable<"), std::string::npos);
    // Arrow heads: left of 0 (f < 0), between (f > 0), right of 1 (f < 0).
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-d\" d=\"M"), 3u);
}

TEST(PhaseLine, StabilityTextsAndLimits) {
    mftest::ScriptedModel model;
    // One text for two equilibria: the second one has no stability to show.
    json::Value stability = json::parse(R"(["semi-stable"])").value();
    model.script = [&](const Call& c) { return autonomous(c, stability); };
    auto r = mftest::solve(model, "autonomous_equilibria", {in("f", "y*(1 - y)")});
    auto f = figures_phase::phase_line_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // "semi-stable" does not begin with "stable": both dots are grey.
    EXPECT_EQ(mftest::count(f->svg, "<circle class=\"vnp-d4\""), 2u);
    // Only the equilibrium that has a text is named in the caption. The other is still drawn, with
    // a label that ends after its value.
    EXPECT_NE(f->caption.find("equilibria y = 0 (semi-stable)."), std::string::npos);
    EXPECT_NE(f->svg.find(">y = 1 <"), std::string::npos);

    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.key == "slope_field") return slopes(c);
        // Nine equilibria are more than the figure accepts, and it has to notice this from the
        // answer alone, before any slope is evaluated.
        return Outputs{{"equilibria", mftest::list({1, 2, 3, 4, 5, 6, 7, 8, 9})},
                       {"stability", json::Value::array()},
                       {"count", num(9)}};
    };
    r = mftest::solve(model, "autonomous_equilibria", {in("f", "y*(1 - y)")});
    EXPECT_FALSE(figures_phase::phase_line_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 0u);
}

std::optional<Outputs> harvesting(const Call& c) {
    if (c.key == "slope_field") return slopes(c);
    // These agree with r = 0.5, K = 1000 and H = 100: the equilibria are 500 ± 223.6, and the
    // critical harvest is r K / 4 = 125.
    return Outputs{{"y_high", num(723.6)},
                   {"y_low", num(276.4)},
                   {"H_critical", num(125)},
                   {"stability_high", text("stable")},
                   {"stability_low", text("unstable")}};
}

TEST(Harvesting, ThreeCurvesOfThirtyThree) {
    mftest::ScriptedModel model;
    model.script = harvesting;
    auto r = mftest::solve(model, "logistic_harvesting",
                           {in("r", "0.5"), in("K", "1000"), in("H", "100")});
    auto f = figures_phase::harvesting_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "logistic_harvesting", "phase-line");
    // Three curves of 33 values, in the order requested harvest, none, critical, so they begin at
    // indices 0, 33 and 66.
    ASSERT_EQ(model.calls.size(), 99u);
    EXPECT_EQ(model.calls[0].text("f"), "0.5*y*(1 - y/1000) - 100");
    // The zero harvest keeps its "- 0" term, so all three curves share one form of the formula.
    EXPECT_EQ(model.calls[33].text("f"), "0.5*y*(1 - y/1000) - 0");
    EXPECT_EQ(model.calls[66].text("f"), "0.5*y*(1 - y/1000) - 125");
    // The last population of the first curve, 1.1 times K, so that the curve continues past the
    // carrying capacity.
    EXPECT_EQ(model.calls[32].number("y"), 1100.0);
    EXPECT_EQ(f->caption,
              "Logistic growth with constant harvesting, y' = r y (1 - y/K) - H, r = 0.5, K = "
              "1000: the growth rate evaluated by the model at 33 populations for H = 100 (solid, "
              "with arrows showing where y moves), no harvest and the model's critical harvest "
              "125 (dashed). Marked: the equilibria y = 276.4 (unstable) and y = 723.6 (stable). "
              "Your inputs: r = 0.5, K = 1000, H = 100.");
    // One arrow below 276.4, one between the equilibria and one above 723.6. The 99 runs are
    // already used up by the curves, so the directions come from values in hand.
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-d\" d=\"M"), 3u);  // arrows, no runs
    EXPECT_NE(f->svg.find(">H = 125<"), std::string::npos);
}

std::optional<Outputs> logistic(const Call& c) {
    if (c.key == "slope_field") return slopes(c);
    double r = c.number("r");
    if (c.key == "logistic_map_fixed_points") {
        // The slope of r x (1 - x) is r (1 - 2x), which is r at the fixed point 0 and 2 - r at 1 -
        // 1/r. A fixed point is called stable only when the multiplier's size is strictly below 1.
        double m2 = 2 - r;
        return Outputs{{"fixed_points", mftest::list({0, 1 - 1 / r})},
                       {"multipliers", mftest::list({r, m2})},
                       {"stability",
                        json::parse(std::string("[\"") + (r < 1 ? "stable" : "unstable") +
                                    "\", \"" + (std::fabs(m2) < 1 ? "stable" : "unstable") + "\"]")
                            .value()},
                       {"count", num(2)}};
    }
    // logistic_map_two_cycle, for r above 3
    if (r <= 3) return std::nullopt;
    // At r = 3.2 the root is sqrt(0.2 * 4.2) = 0.9165, which gives p = 0.513 and q = 0.7995. The
    // multiplier is the product of the map's slopes at p and q, here -10.24 + 6.4 + 4 = 0.16.
    double s = std::sqrt((r - 3) * (r + 1));
    double p = (r + 1 - s) / (2 * r), q = (r + 1 + s) / (2 * r);
    double mult = -r * r + 2 * r + 4;
    return Outputs{{"p", num(p)},
                   {"q", num(q)},
                   {"multiplier", num(mult)},
                   {"stability", text(std::fabs(mult) < 1 ? "stable" : "unstable")}};
}

TEST(Cobweb, FixedPointsFromTheMap) {
    mftest::ScriptedModel model;
    model.script = logistic;
    auto r = mftest::solve(model, "logistic_map_fixed_points", {in("r", "2.5")});
    auto f = figures_phase::cobweb_figure(r->context, false);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "logistic_map_fixed_points", "cobweb");
    // 41 values for the curve and then 14 iterates, each one evaluation, so index 41 holds the
    // starting value x0 = 0.08.
    ASSERT_EQ(model.calls.size(), 55u);
    EXPECT_EQ(model.calls[0].text("f"), "2.5*y*(1 - y)");
    EXPECT_EQ(model.calls[41].number("y"), 0.08);
    EXPECT_EQ(f->caption,
              "Cobweb diagram of the logistic map x -> r x (1 - x) at r = 2.5: the map's values "
              "from the model's slope evaluator (41 points and one value per iterate) and 14 "
              "iterates from x0 = 0.08. Marked: the model's fixed points 0 (unstable, multiplier "
              "2.5), 0.6 (stable, multiplier -0.5). Your inputs: r = 2.5.");
    EXPECT_EQ(f->title, "Cobweb: iterates and fixed points");
    EXPECT_NE(f->svg.find(">0.6 stable<"), std::string::npos);
}

TEST(Cobweb, TwoCycleAndEarlyChecks) {
    mftest::ScriptedModel model;
    model.script = logistic;
    auto r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.2")});
    auto f = figures_phase::cobweb_figure(r->context, true);
    ASSERT_TRUE(f.has_value());
    // The two-cycle variant makes 24 iterates after the same 41 curve values, and it starts from
    // 0.3.
    EXPECT_EQ(model.calls.size(), 65u);
    EXPECT_EQ(model.calls[41].number("y"), 0.3);
    EXPECT_EQ(f->caption,
              "Cobweb diagram of the logistic map at r = 3.2: map values from the model's slope "
              "evaluator (41 points and one value per iterate) and 24 iterates from x0 = 0.3 "
              "settling onto the square p -> q -> p. Marked: the model's 2-cycle p = 0.513, q = "
              "0.7995 (stable, multiplier 0.16). Your inputs: r = 3.2.");
    EXPECT_NE(f->svg.find(" Z\"/>"), std::string::npos);  // the shaded square

    // Without the cycle in the answer no run is spent on the map.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        // The answer has p but no q, so the figure must find the cycle incomplete before it
        // evaluates the map.
        if (c.key == "logistic_map_two_cycle") return Outputs{{"p", num(0.5)}};
        return logistic(c);
    };
    r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.2")});
    EXPECT_FALSE(figures_phase::cobweb_figure(r->context, true).has_value());
    EXPECT_EQ(r->context.solves, 0u);

    // An orbit that leaves -0.5 .. 1.5 stops its staircase there.
    model.script = logistic;
    r = mftest::solve(model, "logistic_map_fixed_points", {in("r", "4.5")});
    f = figures_phase::cobweb_figure(r->context, false);
    ASSERT_TRUE(f.has_value());
    int iterates = 0;
    // Replays the orbit with the bounds the figure uses. At r = 4.5 the eighth value is about
    // 1.115 and still inside, the ninth about -0.576 and outside. The break comes before the
    // increment, so the leaving value is not counted and 8 iterates remain.
    for (double x = 0.08; iterates < 14; ++iterates) {
        double v = 4.5 * x * (1 - x);
        if (v < -0.5 || v > 1.5) break;
        x = v;
    }
    // Makes sure that the orbit really left the range; otherwise the caption check would pass
    // without testing the early stop.
    ASSERT_LT(iterates, 14);
    EXPECT_NE(f->caption.find(" and " + std::to_string(iterates) + " iterates from x0 = 0.08."),
              std::string::npos)
        << f->caption;
}

TEST(Bifurcation, LogisticFixedPointsAndCycles) {
    mftest::ScriptedModel model;
    model.script = logistic;
    auto r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.2")});
    auto f = figures_phase::logistic_bifurcation_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "logistic_map_two_cycle", "bifurcation");
    // The 56 values of r are 3.4/55 = 0.0618 apart. Those with index 48 to 55 lie above 3, from
    // 3.017 on, and give the 8 two-cycle calls.
    EXPECT_EQ(model.calls_of("logistic_map_fixed_points").size(), 56u);
    EXPECT_EQ(model.calls_of("logistic_map_two_cycle").size(), 8u);  // r above 3 up to 3.45
    EXPECT_EQ(model.calls[0].number("r"), 0.05);
    EXPECT_EQ(f->caption,
              "Period doubling of the logistic map x -> r x (1 - x): its fixed points and 2-cycles "
              "for 56 values of r from 0.05 to 3.45, with their stability (green stable, rose "
              "unstable; dots fixed points, rings the points of 2-cycles), all from the model; "
              "the fixed point loses stability at r = 3 where the 2-cycle appears. Marked: r = "
              "3.2, cycle 0.513 <-> 0.7995 (multiplier 0.16). Your inputs: r = 3.2.");
    // Stability keeps its colour, as in every figure: the fixed points below
    // r = 1 (x = 0) and below r = 3 (x = 1 - 1/r) green, x = 0 above 1 and
    // the nonzero one above 3 rose; the cycle at 3.45, past 1 + sqrt(6),
    // rose, the others green.
    const std::string stable_ring = "<circle class=\"vnp-c2\" style=\"stroke-width:1.4\"";
    const std::string unstable_ring = "<circle class=\"vnp-c\" style=\"stroke-width:1.4\"";
    // Eight cycles have two rings each, 16 in all. Only the last cycle, at r = 3.45, is unstable,
    // with the multiplier -1.0025, which leaves 14 stable rings.
    EXPECT_EQ(mftest::count(f->svg, unstable_ring), 2u);
    EXPECT_EQ(mftest::count(f->svg, stable_ring), 14u);
    EXPECT_GT(mftest::count(f->svg, "<circle class=\"vnp-d2\""), 20u);
    EXPECT_GT(mftest::count(f->svg, "<circle class=\"vnp-d\""), 20u);
    EXPECT_NE(f->svg.find(">stable</text>"), std::string::npos);
    EXPECT_NE(f->svg.find(">unstable</text>"), std::string::npos);

    // The request's own cycle dot (radius 5) is coloured by its stability:
    // stable at 3.2, unstable at 3.5 (multiplier -1.25), as the legend says.
    auto request_dot = [](const std::string& svg) {
        // Looks for the end of the circle with radius 5 and goes back to where that circle begins.
        // The opening text up to the class name is 15 characters long, so the result is the class
        // alone, or an empty string if there is no such circle.
        const std::size_t end = svg.find("\" r=\"5.0\"/>");
        if (end == std::string::npos) return std::string();
        const std::size_t start = svg.rfind("<circle class=\"", end);
        return svg.substr(start + 15, svg.find('"', start + 15) - start - 15);
    };
    EXPECT_EQ(request_dot(f->svg), "vnp-d2");
    r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.5")});
    f = figures_phase::logistic_bifurcation_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(request_dot(f->svg), "vnp-d");

    // A request beyond the usual end of 3.45 widens the range to 4, while the request at 3.1
    // further down leaves it as it was.
    r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.9")});
    f = figures_phase::logistic_bifurcation_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("from 0.05 to 4,"), std::string::npos);

    // With every cycle called stable the legend has no entry for unstable ones.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto out = logistic(c);
        // The last output of a two-cycle answer is its stability, so the order of the outputs in
        // logistic matters here. The multiplier is left as computed, and the ring colours must
        // follow the text.
        if (out && c.key == "logistic_map_two_cycle") out->back().value = text("stable");
        return out;
    };
    r = mftest::solve(model, "logistic_map_two_cycle", {in("r", "3.1")});
    f = figures_phase::logistic_bifurcation_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("from 0.05 to 3.45,"), std::string::npos);
    EXPECT_EQ(mftest::count(f->svg, unstable_ring), 0u);
}

std::optional<Outputs> lorenz(const Call& c) {
    double s = c.number("sigma"), b = c.number("beta");
    if (c.key == "lorenz_hopf_threshold")
        return Outputs{{"rho_H", num(s * (s + b + 3) / (s - b - 1))}};
    double rho = c.number("rho");
    // Up to rho = 1 the origin is the only equilibrium and x_c is absent, so the figure has to
    // cope with answers that lack it.
    if (rho <= 1)
        return Outputs{{"origin_stability", text("asymptotically stable")}, {"count", num(1)}};
    double xc = std::sqrt(b * (rho - 1));
    return Outputs{{"origin_stability", text("unstable")},
                   {"count", num(3)},
                   {"x_c", num(xc)},
                   {"z_c", num(rho - 1)}};
}

TEST(Bifurcation, LorenzPitchfork) {
    mftest::ScriptedModel model;
    model.script = lorenz;
    auto r = mftest::solve(model, "lorenz_equilibria",
                           {in("sigma", "10"), in("rho", "10"), in("beta", "2")});
    auto f = figures_phase::lorenz_pitchfork_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "lorenz_equilibria", "bifurcation");
    // 60 values of rho, followed by one call for the Hopf threshold.
    ASSERT_EQ(model.calls.size(), 61u);
    // The last swept value is computed from the spacing, hence a tolerance and not an exact match.
    EXPECT_NEAR(model.calls[59].number("rho"), 40.0, 1e-12);
    EXPECT_EQ(model.calls[60].key, "lorenz_hopf_threshold");
    // For sigma = 10 and beta = 2 the threshold is 10 * 15 / 7 = 21.43, and at rho = 10 the pair
    // lies at sqrt(2 * 9) = 4.243.
    EXPECT_EQ(f->caption,
              "Equilibria of the Lorenz system (sigma = 10, beta = 2) for 60 values of rho from "
              "0.05 to 40, from the model: the origin and the pair C+ and C- at x = ±x_c that "
              "appears at rho = 1 (solid green where stable, dashed rose where unstable); the "
              "model's Hopf threshold rho_H = 21.43 (dashed) is where C+ and C- lose stability. "
              "Marked: the request rho = 10: 3 equilibria, origin unstable, x_c = 4.243. Your "
              "inputs: sigma = 10, rho = 10, beta = 2.");
    EXPECT_NE(f->svg.find("> rho_H = 21.43<"), std::string::npos);
    // Solid green: the origin up to rho = 1 and C+, C- up to rho_H (and the
    // legend's swatch); dashed rose: the origin beyond 1 and C+, C- beyond
    // rho_H.
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-c2\" d="), 4u);
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-c\" stroke-dasharray=\"6 4\" d="), 3u);

    // Without x_c the mark sits on the axis; a Hopf threshold beyond the
    // range is named but not drawn.
    r = mftest::solve(model, "lorenz_equilibria",
                      {in("sigma", "4"), in("rho", "0.5"), in("beta", "2.5")});
    // Here the threshold is 4 * 9.5 / 0.5 = 76, and rho = 0.5 has only the origin, so the caption
    // goes from the origin's stability straight to the inputs.
    f = figures_phase::lorenz_pitchfork_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("rho_H = 76 (dashed)"), std::string::npos);
    EXPECT_NE(f->caption.find("origin asymptotically stable. Your"), std::string::npos);
    EXPECT_NE(f->svg.find(">rho = 0.5<"), std::string::npos);
    EXPECT_EQ(f->svg.find("rho_H = 76<"), std::string::npos);
}

}  // namespace VN_FILE_ID
}  // namespace
