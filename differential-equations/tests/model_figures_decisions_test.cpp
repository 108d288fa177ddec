// Decision maps, the Hopf field and the trace-determinant plane against a
// scripted model: the grid of runs, the cells kept, titles and captions.
#include "model_figures/model_figures_decisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;
using mftest::text;

std::string damping_case(double m, double c, double k) {
    double zeta = c / (2 * std::sqrt(m * k));
    return zeta == 0   ? "undamped"
           : zeta < 1  ? "underdamped"
           : zeta == 1 ? "critical"
                       : "overdamped";
}

std::optional<Outputs> oscillator(const Call& c) {
    double m = c.number("m"), d = c.number("c"), k = c.number("k");
    if (!(m > 0)) return std::nullopt;
    return Outputs{{"omega0", num(std::sqrt(k / m))},
                   {"zeta", num(d / (2 * std::sqrt(m * k)))},
                   {"damping", text(damping_case(m, d, k))}};
}

TEST(DampingMap, FifteenByElevenRuns) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    auto r = mftest::solve(model, "damped_oscillator_parameters",
                           {in("m", "2"), in("c", "1"), in("k", "8")});
    auto f = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "damped_oscillator_parameters", "decision");
    ASSERT_EQ(model.calls.size(), 166u);
    // c outer over the centres of 15 cells that tile 0 .. 2.2 c / zeta = 17.6,
    // m inner from 0.5 to 6; then one run at c = 0 exactly, drawn as a line.
    const double cell = 17.6 / 15;
    EXPECT_NEAR(model.calls[0].number("c"), 0.5 * cell, 1e-12);
    EXPECT_EQ(model.calls[0].number("m"), 0.5);
    EXPECT_EQ(model.calls[10].number("m"), 6.0);
    EXPECT_NEAR(model.calls[11].number("c"), 1.5 * cell, 1e-12);
    EXPECT_NEAR(model.calls[164].number("c"), 17.6 - 0.5 * cell, 1e-12);
    EXPECT_EQ(model.calls[165].number("c"), 0.0);
    EXPECT_EQ(model.calls[165].number("m"), 2.0);

    // The legend counts, found here from the same rule the script follows.
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 11; ++j) {
            std::string v = damping_case(0.5 + j * 0.55, (i + 0.5) * cell, 8);
            if (counts[v]++ == 0) order.push_back(v);
        }
    }
    std::string legend;
    for (const std::string& v : order)
        legend += (legend.empty() ? "" : ", ") + v + ": " + std::to_string(counts[v]) + " cells";
    EXPECT_EQ(f->caption,
              "The damping case over c from 0 to 17.6 and m from 0.5 to 6: each of "
              "the 15 x 11 cells is one run of the model, coloured by the verdict it "
              "returned (" +
                  legend +
                  "); the line at c = 0: undamped. Other input: k = 8. Marked: the request, "
                  "c = 1, m = 2: "
                  "underdamped (damping ratio 0.125). Your inputs: m = 2, c = 1, k = 8.");
    EXPECT_EQ(f->title, "Where the damping case changes");
    EXPECT_NE(f->svg.find(">k = 8: underdamped<"), std::string::npos);
}

TEST(DampingMap, EdgesOfTheGrid) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    // An undamped request sweeps c from 0 to 2: cells of 2/15 from the first
    // centre 1/15, then the line at 0, where the request's ring stands.
    auto r = mftest::solve(model, "damped_oscillator_parameters",
                           {in("m", "1"), in("c", "0"), in("k", "4")});
    auto undamped = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(undamped.has_value());
    ASSERT_GE(model.calls.size(), 2u);
    EXPECT_NEAR(model.calls[model.calls.size() - 2].number("c"), 2.0 - 1.0 / 15, 1e-12);
    EXPECT_EQ(model.calls.back().number("c"), 0.0);
    EXPECT_NE(undamped->svg.find("style=\"stroke-width:3\""), std::string::npos);

    // A verdict given as a boolean is shown as yes or no.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto out = oscillator(c);
        if (out) out->back().value = json::Value::boolean(c.number("c") > 1);
        return out;
    };
    r = mftest::solve(model, "damped_oscillator_parameters",
                      {in("m", "1"), in("c", "0.5"), in("k", "4")});
    auto f = model_figures::damping_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_NE(f->caption.find("(no: "), std::string::npos);
    EXPECT_NE(f->caption.find(", yes: "), std::string::npos);

    // Three cells with a verdict are not a map.
    int answered = 0;
    model.script = [&answered](const Call& c) -> std::optional<Outputs> {
        if (c.number("c") == 0.5 && c.number("m") == 1) return oscillator(c);  // the request
        if (++answered > 3) return std::nullopt;
        return oscillator(c);
    };
    r = mftest::solve(model, "damped_oscillator_parameters",
                      {in("m", "1"), in("c", "0.5"), in("k", "4")});
    EXPECT_FALSE(model_figures::damping_map_figure(r->context).has_value());
}

TEST(DampingMap, NoMassNoRuns) {
    mftest::ScriptedModel model;
    model.script = [](const Call&) -> std::optional<Outputs> {
        return Outputs{{"omega0", num(1)}, {"zeta", num(0.5)}, {"damping", text("underdamped")}};
    };
    for (std::string_view m : {"0", "-1"}) {
        auto r = mftest::solve(model, "damped_oscillator_parameters",
                               {in("m", std::string(m)), in("c", "1"), in("k", "1")});
        EXPECT_FALSE(model_figures::damping_map_figure(r->context).has_value());
        EXPECT_EQ(r->context.solves, 0u);
    }
}

TEST(AttractorMap, IterationsHeldAt150) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        double r = c.number("r");
        if (r == 3.2 && std::fabs(c.number("x0") - 0.5) < 1e-9) return std::nullopt;  // blank
        std::string a = r < 1 ? "fixed point 0" : r < 3 ? "fixed point" : "2-cycle";
        return Outputs{{"lyapunov", num(-0.6931)}, {"attractor", text(a)}};
    };
    auto r = mftest::solve(model, "logistic_map_lyapunov",
                           {in("r", "2.5"), in("x0", "0.3"), in("n", "400")});
    auto f = model_figures::attractor_map_figure(r->context);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(model.calls.size(), 45u);
    for (const Call& c : model.calls) {
        EXPECT_EQ(c.number("n"), 150.0);
        EXPECT_TRUE(c.is_integer("n"));
    }
    EXPECT_EQ(model.calls[5].number("r"), 0.75);
    EXPECT_NEAR(model.calls[1].number("x0"), 0.275, 1e-15);
    EXPECT_EQ(f->caption,
              "The attractor of the logistic map for r = 0.4 ... 3.4 (clear of r = 1 and r = 3, "
              "where the orbit settles slowly) and x0 from 0.05 to 0.95: each of the 9 x 5 cells "
              "is one run of the model with n = 150 iterations, coloured by the verdict it "
              "returned (fixed point 0: 10 cells, fixed point: 25 cells, 2-cycle: 9 cells); a "
              "blank cell is one the model refuses (no settled orbit). Marked: the request, r = "
              "2.5, x0 = 0.3: fixed point, Lyapunov exponent -0.6931. Your inputs: r = 2.5, x0 = "
              "0.3, n = 400.");
    EXPECT_NE(f->svg.find(">fixed point (Lyapunov exponent -0.6931)<"), std::string::npos);
}

std::optional<Outputs> hopf(const Call& c) {
    double s = c.number("sigma"), b = c.number("beta");
    if (!(s > b + 1)) return std::nullopt;
    return Outputs{{"rho_H", num(s * (s + b + 3) / (s - b - 1))}};
}

TEST(HopfField, ThirteenByNineRuns) {
    mftest::ScriptedModel model;
    model.script = hopf;
    auto r = mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", "3"), in("beta", "1.5")});
    auto f = model_figures::hopf_threshold_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "lorenz_hopf_threshold", "field");
    ASSERT_EQ(model.calls.size(), 117u);
    EXPECT_EQ(model.calls[0].number("beta"), 0.25);
    EXPECT_NEAR(model.calls[0].number("sigma"), 2.4, 1e-15);
    EXPECT_NEAR(model.calls[8].number("sigma"), 4.8, 1e-15);
    EXPECT_NEAR(model.calls[116].number("beta"), 2.7, 1e-12);
    EXPECT_EQ(f->caption,
              "The Hopf threshold rho_H of the Lorenz system over beta from 0.25 to 2.7 "
              "(logarithmic axis) and sigma from 2.4 to 4.8: each of the 13 x 9 cells is one run "
              "of the model, shaded by its value; blank cells are inputs the model refuses "
              "(sigma must exceed beta + 1). Marked: the request, beta = 1.5, sigma = 3, rho_H "
              "= 45. Your inputs: sigma = 3, beta = 1.5.");
    // Cells the model refused are blank: fewer rectangles than runs.
    std::size_t cells = mftest::count(f->svg, "class=\"vnp-hp\"");
    EXPECT_GT(cells, 4u);
    EXPECT_LT(cells, 117u);
}

TEST(HopfField, NotDrawn) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        return Outputs{{"rho_H", num(c.number("sigma"))}};
    };
    for (auto [sigma, beta] : {std::pair{"0", "1"}, std::pair{"2", "-1"}}) {
        auto r =
            mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", sigma), in("beta", beta)});
        EXPECT_FALSE(model_figures::hopf_threshold_figure(r->context).has_value());
        EXPECT_EQ(r->context.solves, 0u);
    }
    // Three valued cells are too few.
    int answered = 0;  // the request, then three cells
    model.script = [&answered](const Call& c) -> std::optional<Outputs> {
        if (answered++ > 3) return std::nullopt;
        return Outputs{{"rho_H", num(c.number("sigma"))}};
    };
    auto r = mftest::solve(model, "lorenz_hopf_threshold", {in("sigma", "10"), in("beta", "2")});
    EXPECT_FALSE(model_figures::hopf_threshold_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 117u);
}

// The type of [[0, 1], [-det, trace]] by a rule of the test's own.
std::optional<Outputs> plane(const Call& c, const std::string& long_type) {
    const auto& A = std::get<std::vector<std::vector<double>>>(c.inputs.at("A"));
    double tr = A[1][1], det = -A[1][0];
    std::string type = det < 0 ? long_type : tr < 0 ? "stable & <calm>" : "unstable";
    return Outputs{{"type", text(type)}, {"trace", num(tr)}, {"det", num(det)}};
}

TEST(TraceDeterminant, GridLegendRowsAndEscaping) {
    mftest::ScriptedModel model;
    const std::string long_type(60, 's');
    model.script = [&](const Call& c) { return plane(c, long_type); };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [0, 0]]")});
    auto f = model_figures::trace_determinant_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "phase_portrait_2x2", "stability");
    ASSERT_EQ(model.calls.size(), 165u);
    // T = 0, D = 0: trace from -4 to 4, determinant from -2.08 to 5.2.
    auto matrix = [&](std::size_t i) {
        return std::get<std::vector<std::vector<double>>>(model.calls[i].inputs.at("A"));
    };
    EXPECT_NEAR(matrix(0)[1][0], 2.08, 1e-15);
    EXPECT_EQ(matrix(0)[1][1], -4.0);
    EXPECT_EQ(matrix(77)[1][1], 0.0);
    EXPECT_NEAR(matrix(164)[1][0], -5.2, 1e-12);
    // The 60-character type opens a new legend row even as the first entry;
    // the next type does not fit beside it and opens a third.
    EXPECT_EQ(mftest::svg_height(f->svg), "404");
    EXPECT_NE(f->svg.find("<text class=\"vnp-lt\" x=\"112.0\" y=\"372.0\">" + long_type),
              std::string::npos);
    EXPECT_NE(f->svg.find(">stable &amp; &lt;calm>"), std::string::npos);
    EXPECT_NE(f->caption.find("(" + long_type + " 45, stable & <calm> "), std::string::npos);
    EXPECT_EQ(mftest::xml_error(f->svg), "");
}

TEST(TraceDeterminant, TooFewCells) {
    mftest::ScriptedModel model;
    int answered = 0;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (answered++ > 9) return std::nullopt;  // the request and nine cells
        return plane(c, "saddle");
    };
    auto r = mftest::solve(model, "phase_portrait_2x2", {in("A", "[[0, 1], [-2, -3]]")});
    EXPECT_FALSE(model_figures::trace_determinant_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 165u);
}

}  // namespace VN_FILE_ID
}  // namespace
