// Heat-scheme profiles, the stability map, the rod heat map, series profiles
// and the plate field against a scripted model.
#include "model_figures/figures_pde.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;

// n explicit steps of u_i += r (u_{i-1} - 2 u_i + u_{i+1}), ends held.
std::optional<Outputs> ftcs(const Call& c) {
    auto u = std::get<std::vector<double>>(c.inputs.at("u"));
    double r = c.number("r");
    for (double k = 0; k < c.number("n") && k < 1000; ++k) {
        std::vector<double> v = u;
        for (std::size_t i = 1; i + 1 < u.size(); ++i)
            v[i] = u[i] + r * (u[i - 1] - 2 * u[i] + u[i + 1]);
        u = v;
    }
    return Outputs{{"u", mftest::list(u)}, {"stable_ratio", json::Value::boolean(r <= 0.5)}};
}

std::vector<engine::NamedInput> rod(std::string r, std::string n,
                                    std::string u = "0, 50, 100, 50, 0") {
    return {in("u", std::move(u)), in("r", std::move(r)), in("n", std::move(n))};
}

TEST(PdeTexts, NodeListAndRerunText) {
    EXPECT_EQ(figures_pde::node_list_text({}), "");
    EXPECT_EQ(figures_pde::node_list_text({1, 2, 3, 4, 5, 6, 7, 8, 9}),
              "1, 2, 3, 4, 5, 6, 7, 8, 9");
    EXPECT_EQ(figures_pde::node_list_text({1, 2, 3, 4, 5, 6, 7, 8, 9, 1.0 / 3.0}),
              "1, 2, 3, 4, 5, 6, 7, 8, 9, ...");

    mftest::ScriptedModel model;
    model.script = ftcs;
    auto r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1"));
    auto u = figures_pde::rerun_profile(r->context, "heat_ftcs_steps", {0, 1, 0.1, 0}, 0.5, 2);
    ASSERT_TRUE(u.has_value());
    const double want[] = {0, 0.25, 0.025, 0};
    ASSERT_EQ(u->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*u)[i], want[i], 1e-15);
    // The profile is handed over as text in the shortest plain form.
    EXPECT_EQ(std::get<std::vector<double>>(model.calls[0].inputs.at("u")),
              (std::vector<double>{0, 1, 0.1, 0}));
    EXPECT_TRUE(model.calls[0].is_integer("n"));
    // An answer of another length is no profile.
    model.script = [](const Call&) -> std::optional<Outputs> {
        return Outputs{{"u", mftest::list({1, 2, 3})}};
    };
    EXPECT_FALSE(figures_pde::rerun_profile(r->context, "heat_ftcs_steps", {0, 1, 1, 0}, 0.5, 2));
}

TEST(HeatSteps, ExplicitAgainstTheOtherSideOfTheLimit) {
    mftest::ScriptedModel model;
    model.script = ftcs;
    auto r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1"));
    auto f = figures_pde::heat_steps_figure(r->context, true);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "heat_ftcs_steps", "profiles");
    ASSERT_EQ(model.calls.size(), 1u);
    EXPECT_EQ(model.calls[0].number("r"), 0.6);
    EXPECT_EQ(f->title, "Stable and unstable explicit heat steps");
    EXPECT_EQ(f->caption,
              "The explicit heat-equation scheme on 5 nodes (ends held) from the profile 0, 50, "
              "100, 50, 0, 1 step(s) each computed by the model: with r = 0.25 (the request) and "
              "with r = 0.6 across the stability limit 1/2; below it the peak spreads smoothly, "
              "above it a sawtooth grows. Middle node after the last step: 75 and 40. Your "
              "inputs: u = 0, 50, 100, 50, 0, r = 0.25, n = 1.");
    EXPECT_NE(f->svg.find(">node 2: 75<"), std::string::npos);

    // Stable runs green, unstable ones rose, the initial profile grey, in
    // the lines and the legend alike: r = 0.25 green and 0.6 rose here.
    auto colour_of = [](const std::string& svg, const std::string& label) {
        const std::size_t at = svg.find(">" + label + "</text>");
        const std::size_t swatch = svg.rfind("<rect class=\"", at);
        return svg.substr(swatch + 13, svg.find('"', swatch + 13) - swatch - 13);
    };
    EXPECT_EQ(colour_of(f->svg, "initial"), "vnp-b4");
    EXPECT_EQ(colour_of(f->svg, "r = 0.25, n = 1"), "vnp-b2");
    EXPECT_EQ(colour_of(f->svg, "r = 0.6, n = 1"), "vnp-b");
    EXPECT_EQ(mftest::count(f->svg, "<path class=\"vnp-c2\""), 1u);

    r = mftest::solve(model, "heat_ftcs_steps", rod("0.51", "3"));
    f = figures_pde::heat_steps_figure(r->context, true);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls[0].number("r"), 0.25);
    EXPECT_EQ(model.calls[0].number("n"), 3.0);
    // The request beyond the limit is the rose one now.
    EXPECT_EQ(colour_of(f->svg, "r = 0.51, n = 3"), "vnp-b");
    EXPECT_EQ(colour_of(f->svg, "r = 0.25, n = 3"), "vnp-b2");
}

TEST(HeatSteps, CrankNicolsonStepCounts) {
    mftest::ScriptedModel model;
    // Each step halves the interior.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        auto u = std::get<std::vector<double>>(c.inputs.at("u"));
        double n = c.number("n");
        for (std::size_t i = 1; i + 1 < u.size(); ++i) u[i] *= std::pow(0.5, std::min(n, 2000.0));
        return Outputs{{"u", mftest::list(u)}};
    };
    struct Case {
        std::string_view n;
        std::vector<double> reruns;
    };
    const Case cases[] = {
        {"1", {2, 4}},
        {"15", {30, 60}},
        {"16", {32}},
        {"31", {}},
        {"9223372036854775807", {}},  // no 2n or 4n overflows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.n));
        auto r = mftest::solve(model, "crank_nicolson_steps", rod("1", std::string(c.n)));
        auto f = figures_pde::heat_steps_figure(r->context, false);
        ASSERT_TRUE(f.has_value());
        ASSERT_EQ(model.calls.size(), c.reruns.size());
        for (std::size_t i = 0; i < c.reruns.size(); ++i)
            EXPECT_EQ(model.calls[i].number("n"), c.reruns[i]);
        if (c.n.size() < 3) {
            // A legend entry per profile; one that another covers names it.
            std::vector<double> counts{std::stod(std::string(c.n))};
            counts.insert(counts.end(), c.reruns.begin(), c.reruns.end());
            for (double k : counts)
                EXPECT_NE(f->svg.find(">" + std::to_string(static_cast<long long>(k)) + " step"),
                          std::string::npos)
                    << k;
        }
    }
    auto r = mftest::solve(model, "crank_nicolson_steps", rod("1", "1"));
    auto f = figures_pde::heat_steps_figure(r->context, false);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->caption,
              "Crank-Nicolson steps of the heat equation on 5 nodes (ends held) from 0, 50, 100, "
              "50, 0 with r = 1: the profile after 1 step(s) (the request) and after more steps, "
              "each computed by the model; the peak spreads without oscillation (middle node 6.25 "
              "after the last). Request: u = 0, 25, 50, 25, 0. Your inputs: u = 0, 50, 100, 50, "
              "0, r = 1, n = 1.");
    EXPECT_EQ(f->title, "Crank-Nicolson steps spreading heat");
}

TEST(HeatSteps, ChecksBeforeRunning) {
    mftest::ScriptedModel model;
    // The request's answer is too short to hold the middle node.
    model.script = [](const Call&) -> std::optional<Outputs> {
        return Outputs{{"u", mftest::list({1, 2})}, {"stable_ratio", json::Value::boolean(true)}};
    };
    auto r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1"));
    EXPECT_FALSE(figures_pde::heat_steps_figure(r->context, true).has_value());
    EXPECT_EQ(r->context.solves, 0u);
    // Three nodes are enough.
    model.script = ftcs;
    r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1", "0, 1, 0"));
    EXPECT_TRUE(figures_pde::heat_steps_figure(r->context, true).has_value());
}

TEST(FtcsDecision, ThirteenByNine) {
    mftest::ScriptedModel model;
    model.script = ftcs;
    auto r = mftest::solve(model, "heat_ftcs_steps", rod("0.3", "1"));
    auto f = figures_pde::ftcs_decision_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "heat_ftcs_steps", "decision");
    ASSERT_EQ(model.calls.size(), 117u);
    EXPECT_EQ(model.calls[0].number("r"), 0.04);
    EXPECT_EQ(model.calls[8].number("n"), 9.0);
    EXPECT_TRUE(model.calls[8].is_integer("n"));
    EXPECT_NEAR(model.calls[116].number("r"), 1.0, 1e-15);
    EXPECT_EQ(f->caption,
              "Whether the mesh ratio is within the stability limit (r <= 1/2) over r from 0.04 to "
              "1 and n from 1 to 9: each of the 13 x 9 cells is one run of the model, coloured by "
              "the verdict it returned (yes: 54 cells, no: 63 cells). Marked: the request, r = "
              "0.3, n = 1: yes. Your inputs: u = 0, 50, 100, 50, 0, r = 0.3, n = 1.");
    EXPECT_NE(f->svg.find(">r &lt;= 1/2: yes<"), std::string::npos);

    r = mftest::solve(model, "heat_ftcs_steps", rod("2", "50"));
    ASSERT_TRUE(figures_pde::ftcs_decision_figure(r->context).has_value());
    EXPECT_NEAR(model.calls[116].number("r"), 4.0, 1e-15);
}

TEST(RodHeatmap, SevenStepsOrFewer) {
    mftest::ScriptedModel model;
    model.script = ftcs;
    auto r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "100"));
    auto f = figures_pde::rod_heatmap_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "heat_ftcs_steps", "heatmap");
    ASSERT_EQ(model.calls.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(model.calls[k].number("n"), static_cast<double>(k + 1));
    EXPECT_NE(f->svg.find(">step 7<"), std::string::npos);
    EXPECT_NE(f->caption.find("(middle node 100 -> 28.17 after 7 steps)."), std::string::npos)
        << f->caption;

    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.number("n") == 3) return std::nullopt;
        return ftcs(c);
    };
    r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1"));
    f = figures_pde::rod_heatmap_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls.size(), 3u);
    EXPECT_NE(f->caption.find("(middle node 100 -> 62.5 after 2 steps)."), std::string::npos);

    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.number("n") == 2) return std::nullopt;
        return ftcs(c);
    };
    r = mftest::solve(model, "heat_ftcs_steps", rod("0.25", "1"));
    EXPECT_FALSE(figures_pde::rod_heatmap_figure(r->context).has_value());
}

std::optional<Outputs> series(const Call& c) {
    double x = c.number("x"), t = c.number("t");
    if (c.key == "dalembert_solution")
        return Outputs{{"u", num(0.5 * (std::sin(x - 2 * t) + std::sin(x + 2 * t)))}};
    return Outputs{{"u", num(std::sin(M_PI * x) * std::exp(-t))}, {"b_1", num(1)}};
}

TEST(SeriesProfiles, HeatAtFourTimes) {
    mftest::ScriptedModel model;
    model.script = series;
    auto r = mftest::solve(model, "heat_equation_series",
                           {in("f", "x*(1 - x)"), in("L", "1"), in("alpha", "1"), in("N", "10"),
                            in("x", "0.5"), in("t", "0.1")});
    auto f = figures_pde::series_profiles_figure(r->context, "heat");
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "heat_equation_series", "profiles");
    // Each time's profile from x = 0 to 1 with the request's x, more
    // positions where the profiles bend, all within twice 4 x 31 runs.
    ASSERT_GE(model.calls.size(), 64u);
    ASSERT_LE(model.calls.size(), 248u);
    for (double t : {0.0, 0.05, 0.1, 0.2}) {
        SCOPED_TRACE(t);
        std::vector<double> xs;
        for (const Call& c : model.calls)
            if (c.number("t") == t) xs.push_back(c.number("x"));
        EXPECT_GE(xs.size(), 16u);
        for (double want : {0.0, 0.5, 1.0})
            EXPECT_NE(std::find(xs.begin(), xs.end(), want), xs.end()) << want;
    }
    EXPECT_EQ(model.calls[0].number("t"), 0.0);
    EXPECT_EQ(model.calls.back().number("t") >= 0.0, true);
    const std::string head =
        "Temperature profiles u(x, t) of the heat equation on 0 <= x <= 1 with ends held at "
        "0, initial profile f(x) = x*(1 - x), alpha = 1, 10 series terms: the model's "
        "series at up to ";
    const std::string tail =
        " positions for each time shown (closer together where a profile bends). Marked: "
        "u(0.5, 0.1) = 0.9048. Your inputs: f = x*(1 - x), L = 1, alpha = 1, N = 10, x = 0.5, "
        "t = 0.1.";
    EXPECT_EQ(f->caption.substr(0, head.size()), head);
    EXPECT_NE(f->caption.find(tail), std::string::npos) << f->caption;
    EXPECT_EQ(f->title, "A heated rod cooling: temperature profiles");
    // Every profile is drawn smooth through its points: one cubic segment
    // between each two positions its time was run at.
    std::size_t k = 0;
    const double times[] = {0.0, 0.05, 0.1, 0.2};
    for (std::size_t at = f->svg.find("<path class=\"vnp-c"); at != std::string::npos;
         at = f->svg.find("<path class=\"vnp-c", at + 1)) {
        const std::string path = f->svg.substr(at, f->svg.find("/>", at) - at);
        if (path.find("style=") != std::string::npos) continue;  // the mark's leader
        ASSERT_LT(k, 4u);
        const auto runs = std::count_if(model.calls.begin(), model.calls.end(),
                                        [&](const Call& c) { return c.number("t") == times[k]; });
        EXPECT_EQ(mftest::count(path, " C"), static_cast<std::size_t>(runs) - 1)
            << path.substr(0, 80);
        ++k;
    }
}

TEST(SeriesProfiles, TimesWidthsAndDroppedProfiles) {
    mftest::ScriptedModel model;
    // At t = 0.5 only two positions answer: that profile is left out.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.number("t") == 0.5 && c.number("x") > 0.1) return std::nullopt;
        return series(c);
    };
    auto r = mftest::solve(model, "wave_equation_string_series",
                           {in("f", "x*(1 - x)"), in("L", "2"), in("c", "2"), in("N", "20"),
                            in("x", "0.25"), in("t", "0")});
    auto f = figures_pde::series_profiles_figure(r->context, "wave");
    ASSERT_TRUE(f.has_value());
    // The times 0, 0.5, 1 and 2 (t = 0), each from x = 0 to L = 2.
    for (double t : {0.0, 0.5, 1.0, 2.0}) {
        SCOPED_TRACE(t);
        std::vector<double> xs;
        for (const Call& c : model.calls)
            if (c.number("t") == t) xs.push_back(c.number("x"));
        ASSERT_GE(xs.size(), 16u);
        EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 0.0);
        EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 2.0);
    }
    EXPECT_EQ(f->svg.find(">t = 0.5<"), std::string::npos);
    EXPECT_NE(f->svg.find(">t = 2<"), std::string::npos);
    EXPECT_TRUE(f->caption.starts_with(
        "Snapshots of a plucked string u(x, t), fixed ends, length L = 2, wave speed c = 2, "
        "initial shape f(x) = x*(1 - x), 20 series terms: the model's series at up to "))
        << f->caption;
    EXPECT_NE(f->caption.find(" positions for each time shown (closer together where a profile "
                              "bends). Marked: u(0.25, 0) = "),
              std::string::npos)
        << f->caption;

    model.script = series;
    r = mftest::solve(
        model, "dalembert_solution",
        {in("f", "sin(x)"), in("g", "0"), in("c", "0"), in("x", "1"), in("t", "0.5")});
    ASSERT_TRUE(figures_pde::series_profiles_figure(r->context, "dalembert").has_value());
    EXPECT_GE(model.calls.size(), 4u * 21u);
    EXPECT_LE(model.calls.size(), 2u * 164u);
    EXPECT_EQ(model.calls[0].number("x"), -2.0);  // half-width 3 round x = 1
    r = mftest::solve(
        model, "dalembert_solution",
        {in("f", "sin(x)"), in("g", "cos(x)"), in("c", "1"), in("x", "0"), in("t", "4")});
    f = figures_pde::series_profiles_figure(r->context, "dalembert");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls[0].number("x"), -20.0);
    EXPECT_NE(f->caption.find("initial shape f(x) = sin(x) and initial velocity g(x) = cos(x): "
                              "the model's solution at up to "),
              std::string::npos)
        << f->caption;

    r = mftest::solve(model, "heat_equation_series",
                      {in("f", "1"), in("L", "0"), in("alpha", "1"), in("N", "10"), in("x", "0.5"),
                       in("t", "0.1")});
    EXPECT_FALSE(figures_pde::series_profiles_figure(r->context, "heat").has_value());
    EXPECT_EQ(r->context.solves, 0u);
}

TEST(PlateField, InteriorGridAndFilledCount) {
    mftest::ScriptedModel model;
    int answered = 0;
    int limit = 1000;
    model.script = [&](const Call& c) -> std::optional<Outputs> {
        if (answered++ > limit) return std::nullopt;
        return Outputs{{"u", num(100 * c.number("y") * (1 - c.number("x")) + 1)}};
    };
    std::vector<engine::NamedInput> inputs{in("f", "100"), in("a", "1"),   in("b", "1"),
                                           in("N", "50"),  in("x", "0.5"), in("y", "0.5")};
    auto r = mftest::solve(model, "laplace_equation_rectangle", inputs);
    auto f = figures_pde::plate_temperature_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "laplace_equation_rectangle", "field");
    ASSERT_EQ(model.calls.size(), 117u);
    EXPECT_EQ(model.calls[0].number("x"), 1.0 / 14.0);
    EXPECT_EQ(model.calls[0].number("y"), 0.1);
    EXPECT_EQ(model.calls[116].number("y"), 0.9);
    EXPECT_EQ(f->caption,
              "Steady temperature u(x, y) in the rectangle 0 <= x <= 1, 0 <= y <= 1 with the edge "
              "y = 1 held at f = 100 and the others at 0 (50 series terms): the model's solution "
              "at 117 interior points, shaded by value. Marked: u(0.5, 0.5) = 26. Your inputs: f "
              "= 100, a = 1, b = 1, N = 50, x = 0.5, y = 0.5.");

    for (int filled : {9, 10}) {
        answered = 0;
        limit = filled;  // the request, then this many grid points
        r = mftest::solve(model, "laplace_equation_rectangle", inputs);
        f = figures_pde::plate_temperature_figure(r->context);
        EXPECT_EQ(f.has_value(), filled == 10);
        if (f) {
            EXPECT_NE(f->caption.find("at 10 interior points"), std::string::npos);
        }
    }

    limit = 1000;
    inputs[1] = in("a", "0");
    r = mftest::solve(model, "laplace_equation_rectangle", inputs);
    EXPECT_FALSE(figures_pde::plate_temperature_figure(r->context).has_value());
    EXPECT_EQ(r->context.solves, 0u);
}

}  // namespace VN_FILE_ID
}  // namespace
