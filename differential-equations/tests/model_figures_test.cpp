// The figure hook: which keys have figures, the order of a key's figures, the
// shared solve count of one call and the fresh count of the next.
#include "model_figures/model_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "model/lib.h"
#include "model_figures/figures_phase_portraits.h"
#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;
using mftest::text;

TEST(ModelFigureKeys, ThirtyEightKeysMatchedExactly) {
    auto keys = model_figures::figure_keys();
    ASSERT_EQ(keys.size(), 38u);
    std::set<std::string_view> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), 38u);
    for (std::string_view k : keys) {
        SCOPED_TRACE(std::string(k));
        EXPECT_GE(k.size(), 11u);
        EXPECT_LE(k.size(), 29u);
        EXPECT_NE(k.size(), 14u);
        EXPECT_FALSE(model_figures::builders_for(k).empty());
    }
    const std::string_view not_keys[] = {
        "Slope_field",    "slope_field ", " slope_field", "slope_fiel",
        "fourteen_chars", "euler_metho",  "EULER_METHOD", "",
    };
    for (std::string_view k : not_keys) {
        SCOPED_TRACE(std::string(k));
        EXPECT_TRUE(model_figures::builders_for(k).empty());
    }
    EXPECT_EQ(model_figures::builders_for("heat_ftcs_steps").size(), 3u);
    EXPECT_EQ(model_figures::builders_for("phase_portrait_2x2").size(), 2u);
    EXPECT_EQ(model_figures::builders_for("logistic_map_two_cycle").size(), 2u);
    // The five one-step methods share one builder; only the display name differs.
    EXPECT_EQ(model_figures::builders_for("euler_method").size(), 1u);
}

TEST(ModelFigureKeys, KeyWithoutFiguresGivesNothing) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        return Outputs{{"t_double", num(10)}};
    };
    auto r = mftest::solve(model, "doubling_time", {in("k", "0.07")});
    EXPECT_TRUE(model_figures::native_figures(r->context).empty());
    EXPECT_EQ(r->context.solves, 0u);
}

// The model's 2 x 2 classification of a companion or general matrix, computed
// here from the trace and determinant.
Outputs classify(const std::vector<std::vector<double>>& A) {
    double tr = A[0][0] + A[1][1];
    double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    double disc = tr * tr - 4 * det;
    std::string type = det < 0 ? "saddle" : disc < 0 ? (tr == 0 ? "center" : "spiral") : "node";
    std::string stability = tr < 0 && det > 0 ? "asymptotically stable" : "unstable";
    json::Value l1, l2;
    if (disc >= 0) {
        l1 = num((tr + std::sqrt(disc)) / 2);
        l2 = num((tr - std::sqrt(disc)) / 2);
    } else {
        l1 = mftest::complex(tr / 2, std::sqrt(-disc) / 2);
        l2 = mftest::complex(tr / 2, -std::sqrt(-disc) / 2);
    }
    return {{"type", text(type)}, {"stability", text(stability)},
            {"lambda1", l1},      {"lambda2", l2},
            {"trace", num(tr)},   {"det", num(det)}};
}

// x(t) of x' = A x for A = [[0, 1], [-2, -3]] (eigenvalues -1 and -2).
std::vector<double> companion_solution(double x1, double x2, double t) {
    double c1 = 2 * x1 + x2, c2 = -x1 - x2;
    return {c1 * std::exp(-t) + c2 * std::exp(-2 * t),
            -c1 * std::exp(-t) - 2 * c2 * std::exp(-2 * t)};
}

Outputs portrait_script(const Call& c) {
    if (c.key == "phase_portrait_2x2")
        return classify(std::get<std::vector<std::vector<double>>>(c.inputs.at("A")));
    auto x0 = std::get<std::vector<double>>(c.inputs.at("x0"));
    return {{"x", mftest::list(companion_solution(x0[0], x0[1], c.number("t")))}};
}

TEST(PhasePortrait2x2, TwoFiguresFrom295Solves) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> { return portrait_script(c); };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-2, -3]]")});
    std::vector<figures::Figure> figs = model_figures::native_figures(r->context);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(r->context.solves, 295u);
    EXPECT_EQ(model.calls_of("linear_system_solution").size(), 136u);
    // 14 x 11 cells and one run on each of the plane's five border pieces.
    EXPECT_EQ(model.calls_of("phase_portrait_2x2").size(), 159u);
    // The portrait's solves all come first.
    EXPECT_EQ(model.calls[135].key, "linear_system_solution");
    EXPECT_EQ(model.calls[136].key, "phase_portrait_2x2");

    mftest::expect_sound(figs[0], "phase_portrait_2x2", "phase");
    mftest::expect_sound(figs[1], "phase_portrait_2x2", "stability");
    EXPECT_EQ(figs[0].title, "Phase portrait of the linear system");
    EXPECT_EQ(figs[1].title, "Equilibrium types on the trace-determinant plane");
    EXPECT_EQ(mftest::svg_height(figs[0].svg), "340");
    EXPECT_EQ(mftest::svg_height(figs[1].svg), "364");
    EXPECT_TRUE(figs[0].caption.starts_with(
        "Trajectories of x' = A x with A = [[0, 1], [-2, -3]], from 8 starting points on the "
        "unit circle, each state x(t) for 18 times from t = 0 to 4 computed by the model's "
        "linear-system solver. The model classifies the origin as node (asymptotically stable), "
        "eigenvalues -1 and -2. Your inputs: A = [[0, 1], [-2, -3]]."))
        << figs[0].caption;

    // A second call starts from a fresh count and draws the same figures.
    auto again = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-2, -3]]")});
    std::vector<figures::Figure> second = model_figures::native_figures(again->context);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].svg, figs[1].svg);
    EXPECT_EQ(again->context.solves, 295u);
}

TEST(PhasePortrait2x2, RunLimitLeavesTheSecondFigureFewerCells) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> { return portrait_script(c); };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-2, -3]]")});
    r->context.limit = 136 + 9;  // nine cells left for the plane: fewer than 10
    std::vector<figures::Figure> figs = model_figures::native_figures(r->context);
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].kind, "phase");
    EXPECT_EQ(r->context.solves, 145u);
}

TEST(ModelFigureOrder, HeatFtcsKeepsItsOtherFiguresInOrder) {
    mftest::ScriptedModel model;
    // Every run halves the profile and gives no verdict, so the request has no
    // "stable_ratio" and its stability map is left out without a run.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto u = std::get<std::vector<double>>(c.inputs.at("u"));
        for (double& v : u) v *= 0.5;
        return Outputs{{"u", mftest::list(u)}};
    };
    auto r = mftest::solve(model, "heat_ftcs_steps",
                           {in("u", "0, 50, 100, 50, 0"), in("r", "0.25"), in("n", "1")});
    std::vector<figures::Figure> figs = model_figures::native_figures(r->context);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(figs[0].kind, "heatmap");
    EXPECT_EQ(figs[1].kind, "profiles");
    EXPECT_EQ(r->context.solves, 7u + 1u);
}

// The same key on the model's own engine: the real solver answers every run.
TEST(RealModel, PhasePortraitOfTheCompanionMatrix) {
    const engine::Engine& e = model_lib::bundled_model();
    std::vector<engine::NamedInput> inputs{in("A", "[[0, 1], [-2, -3]]")};
    engine::Answer answer = engine::solve(e, "phase_portrait_2x2", inputs, std::nullopt);
    ASSERT_EQ(engine::outcome_text(answer.outcome), "SOLVED") << answer.message;
    engine::SolveContext context{&e, "phase_portrait_2x2", &inputs, &answer, std::nullopt, 0, 400};
    std::vector<figures::Figure> figs = model_figures::native_figures(context);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_EQ(context.solves, 295u);
    mftest::expect_sound(figs[0], "phase_portrait_2x2", "phase");
    mftest::expect_sound(figs[1], "phase_portrait_2x2", "stability");
    EXPECT_EQ(mftest::svg_height(figs[0].svg), "340");
    // The cells' types as the textbook rule gives them at the cells' centres
    // (counted in Python); no cell is a centre: the centres, the line of
    // equilibria and the degenerate nodes are the borders, drawn as lines.
    EXPECT_NE(figs[1].caption.find("(saddle 42, stable node 15, stable spiral 41, "
                                   "unstable spiral 41, unstable node 15 cells)"),
              std::string::npos)
        << figs[1].caption;
    EXPECT_NE(figs[1].caption.find("(center, degenerate (line of equilibria), stable degenerate "
                                   "node, unstable degenerate node)"),
              std::string::npos)
        << figs[1].caption;
    // The legend's rows of 20 end 12 above the figure's foot.
    double last_row = 0;
    for (std::size_t at = figs[1].svg.find("<text class=\"vnp-lt\""); at != std::string::npos;
         at = figs[1].svg.find("<text class=\"vnp-lt\"", at + 1)) {
        const std::size_t y = figs[1].svg.find("y=\"", at) + 3;
        last_row = std::max(last_row, std::stod(figs[1].svg.substr(y)));
    }
    EXPECT_GE(last_row, 372.0);
    EXPECT_EQ(mftest::svg_height(figs[1].svg), std::to_string(static_cast<int>(last_row) + 12));
    EXPECT_NE(figs[0].caption.find("eigenvalues -2 and -1."), std::string::npos) << figs[0].caption;
}

// A stiff node on the real engine: every trajectory is drawn through every
// state the solver gives, and the figure is drawn.
TEST(RealModel, StiffNodeDrawnAsFarAsItIsValid) {
    const engine::Engine& e = model_lib::bundled_model();
    std::vector<engine::NamedInput> inputs{in("A", "[[-1, 0], [0, -20]]")};
    engine::Answer answer = engine::solve(e, "phase_portrait_2x2", inputs, std::nullopt);
    ASSERT_EQ(engine::outcome_text(answer.outcome), "SOLVED") << answer.message;
    engine::SolveContext context{&e, "phase_portrait_2x2", &inputs, &answer, std::nullopt, 0, 400};
    auto f = figures_phase::linear_portrait_figure(context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "phase_portrait_2x2", "phase");
    // The fast component, small against the slow one but not against its own
    // terms, is answered at every time: all 8 trajectories run through their
    // 17 states.
    EXPECT_EQ(context.solves, 136u);
    // Eight start dots and at least one drawn segment per trajectory.
    EXPECT_GE(mftest::count(f->svg, " L"), 8u);
}

}  // namespace VN_FILE_ID
}  // namespace
