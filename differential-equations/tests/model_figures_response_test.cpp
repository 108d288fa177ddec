// Practical resonance, the frequency response and the coefficient sweep
// against a scripted model.
#include "model_figures/model_figures_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model_figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using mftest::Call;
using mftest::in;
using mftest::num;
using mftest::Outputs;

std::optional<Outputs> oscillator(const Call& c) {
    if (c.key == "damped_oscillator_parameters")
        return Outputs{{"omega0", num(std::sqrt(c.number("k") / c.number("m")))}};
    if (c.key == "steady_state_amplitude") {
        double a = c.number("a"), b = c.number("b"), k = c.number("c"), F = c.number("F0"),
               w = c.number("w");
        // At a = 1, b = 0.5, c = 4, F0 = 2, w = 1.5 the two legs are 4 - 2.25 = 1.75 and 0.75, so
        // the amplitude is 2 / 1.9039 = 1.0505.
        double amp = F / std::hypot(k - a * w * w, b * w);
        return Outputs{{"amplitude", num(amp)},
                       {"phase_lag", num(std::atan2(b * w, k - a * w * w))},
                       {"gain", num(amp / F)}};
    }
    // practical_resonance
    double m = c.number("m"), d = c.number("c"), k = c.number("k"), F = c.number("F0");
    // Squared resonance frequency. With m = 1, d = 0.4, k = 4 it is 4 - 0.08 = 3.92, giving w_r =
    // 1.98; with d = 4 it is 4 - 8 = -4, which has no real root.
    double wr2 = k / m - d * d / (2 * m * m);
    // Without a positive root the amplitude falls from w = 0 onwards, so its largest value is the
    // static deflection F / k. The test must come before the square root below.
    if (wr2 <= 0)
        return Outputs{{"omega_r", num(0)},
                       {"amplitude_max", num(F / k)},
                       {"has_peak", json::Value::boolean(false)}};
    // The peak formula agrees with the steady-state branch evaluated at omega_r, so a sampled
    // curve passes through the marked point: 2 / (0.4 * sqrt(3.96)) = 2.513.
    return Outputs{{"omega_r", num(std::sqrt(wr2))},
                   {"amplitude_max", num(F / (d * std::sqrt(k / m - d * d / (4 * m * m))))},
                   {"has_peak", json::Value::boolean(true)}};
}

TEST(PracticalResonance, NaturalFrequencyThenSixtyOneRuns) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    auto r = mftest::solve(model, "practical_resonance",
                           {in("m", "1"), in("c", "0.4"), in("k", "4"), in("F0", "2")});
    auto f = model_figures::practical_resonance_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "practical_resonance", "response");
    // The natural frequency, then at most the 61 runs of the grid: 31 from
    // 0.04 to 5, the resonance frequency, and more where the curve bends.
    ASSERT_LE(model.calls.size(), 62u);
    // The natural frequency has to come first because the grid is scaled from it: here it is
    // sqrt(4 / 1) = 2, and the upper end is 2.5 times that.
    EXPECT_EQ(model.calls[0].key, "damped_oscillator_parameters");
    EXPECT_EQ(model.calls[1].key, "steady_state_amplitude");
    EXPECT_EQ(model.calls[1].number("a"), 1.0);
    EXPECT_EQ(model.calls[1].number("b"), 0.4);
    EXPECT_EQ(model.calls[1].number("c"), 4.0);
    EXPECT_EQ(model.calls[1].number("F0"), 2.0);
    EXPECT_EQ(model.calls[1].number("w"), 0.04);
    // Compared exactly below, so the resonance frequency must reach the model unrounded. The
    // script squares 0.4 instead of using 0.16, but the tiny difference is lost when subtracting
    // from 4.
    const double wr = std::sqrt(4 - 0.16 / 2);
    std::size_t at_peak = 0, at_end = 0;
    for (const Call& c : model.calls) {
        at_peak += c.number("w") == wr ? 1 : 0;
        at_end += c.number("w") == 5.0 ? 1 : 0;
    }
    // Exactly one run at the peak and one at the end: adding the resonance frequency or refining a
    // bend must not repeat a frequency already sampled.
    EXPECT_EQ(at_peak, 1u);
    EXPECT_EQ(at_end, 1u);
    // The number of runs depends on how many points refinement adds, so it is taken from the call
    // log, less the one natural frequency call.
    const std::string n = std::to_string(model.calls.size() - 1);
    EXPECT_EQ(f->caption,
              "Steady-state amplitude of m y'' + c y' + k y = F0 cos(w t) with m = 1, c = 0.4, k = "
              "4, F0 = 2: amplitudes from the model's steady-state capability at " +
                  n +
                  " frequencies from 0.04 to 5, the peak among them and more where the curve "
                  "bends (natural frequency 2 from the model). Marked: the practical-resonance "
                  "frequency w_r = 1.98 and peak amplitude 2.513. Your inputs: m = 1, c = 0.4, k "
                  "= 4, F0 = 2.");
    EXPECT_NE(f->svg.find(">w_r = 1.98, peak 2.513<"), std::string::npos);
    EXPECT_NE(f->svg.find("stroke-dasharray"), std::string::npos);  // the line at w_r
}

// Damping 4 lies above sqrt(2 m k) = 2.83, the limit for a resonance peak, so the script reports
// has_peak false.
TEST(PracticalResonance, NoPeakAndNoNaturalFrequency) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    auto r = mftest::solve(model, "practical_resonance",
                           {in("m", "1"), in("c", "4"), in("k", "4"), in("F0", "2")});
    auto f = model_figures::practical_resonance_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // The 0.5 is F0 / k = 2 / 4, the limit at zero frequency. A sample at w = 0.04 would give only
    // 0.4998.
    EXPECT_NE(f->caption.find(" (natural frequency 2 from the model). The damping is too large "
                              "for a peak: the amplitude only falls (largest 0.5)."),
              std::string::npos);
    EXPECT_NE(f->svg.find(">no peak: largest 0.5<"), std::string::npos);
    // The dashed line marks w_r, so it must be absent when there is no peak.
    EXPECT_EQ(f->svg.find("stroke-dasharray"), std::string::npos);

    // A zero natural frequency gives no range to build a grid on. The other keys still answer, so
    // a missing figure can only come from this value.
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.key == "damped_oscillator_parameters") return Outputs{{"omega0", num(0)}};
        return oscillator(c);
    };
    r = mftest::solve(model, "practical_resonance",
                      {in("m", "1"), in("c", "0.4"), in("k", "4"), in("F0", "2")});
    EXPECT_FALSE(model_figures::practical_resonance_figure(r->context).has_value());
    // A count of one leaves no room for grid runs: the figure gives up before spending solves on a
    // curve it cannot scale.
    EXPECT_EQ(r->context.solves, 1u);
}

// Request shared by the two frequency response tests. Only w varies, as text like the other
// inputs; the damping 0.5 is the value the four curves are spread around.
std::vector<engine::NamedInput> steady(std::string w) {
    return {in("a", "1"), in("b", "0.5"), in("c", "4"), in("F0", "2"), in("w", std::move(w))};
}

TEST(FrequencyResponse, FourDampingsTwoPanels) {
    mftest::ScriptedModel model;
    model.script = oscillator;
    auto r = mftest::solve(model, "steady_state_amplitude", steady("1.5"));
    auto f = model_figures::frequency_response_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "steady_state_amplitude", "response");
    // The natural frequency, then for each damping 0.25, 0.5, 1, 2 one run
    // for its resonance frequency and at most 40 of the grid from 0.1 to 5
    // (the request's w and the resonance frequency among them): 165 at most.
    ASSERT_LE(model.calls.size(), 165u);
    EXPECT_EQ(model.calls[0].key, "damped_oscillator_parameters");
    // The request's b arrives under the name c here and in the resonance call, whereas
    // steady_state_amplitude keeps it as b. Passing the inputs on unrenamed would send the
    // stiffness 4 as damping.
    EXPECT_EQ(model.calls[0].number("c"), 0.5);
    EXPECT_EQ(model.calls[1].key, "practical_resonance");
    EXPECT_EQ(model.calls[1].number("c"), 0.25);
    EXPECT_EQ(model.calls[2].number("b"), 0.25);
    EXPECT_EQ(model.calls[2].number("w"), 0.1);
    EXPECT_EQ(model.calls[2].number("F0"), 2.0);
    // Half, one, two and four times the request's damping. All stay below sqrt(8) = 2.83, so each
    // curve has a real resonance frequency, from 1.99 down to 1.41.
    for (double b : {0.25, 0.5, 1.0, 2.0}) {
        SCOPED_TRACE(b);
        // These dampings are powers of two, so the squares and differences are exact and the
        // equality test below is reliable.
        const double wr = std::sqrt(4 - b * b / 2);
        std::size_t runs = 0, at_w = 0, at_peak = 0;
        for (const Call& c : model.calls) {
            // The log also holds the natural frequency and resonance calls, which are not points
            // of a curve.
            if (c.key != "steady_state_amplitude" || c.number("b") != b) continue;
            ++runs;
            at_w += c.number("w") == 1.5 ? 1 : 0;
            at_peak += c.number("w") == wr ? 1 : 0;
            EXPECT_GE(c.number("w"), 0.1);
            EXPECT_LE(c.number("w"), 5.0);
        }
        EXPECT_GE(runs, 22u);
        EXPECT_LE(runs, 40u);
        EXPECT_EQ(at_w, 1u);
        EXPECT_EQ(at_peak, 1u);
    }
    EXPECT_EQ(mftest::svg_height(f->svg), "680");
    // The caption is checked in two pieces because the number between them varies with refinement.
    EXPECT_TRUE(f->caption.starts_with(
        "Steady-state response of a y'' + b y' + c y = F0 cos(w t) with a = 1, c = 4, F0 = "
        "2: amplitude (top) and phase lag (bottom) from the model at up to "))
        << f->caption;
    EXPECT_NE(f->caption.find(" forcing frequencies from 0.1 to 5 for each of 4 damping "
                              "coefficients (closer together where a curve bends, each resonance "
                              "peak among them). Marked: the request w = 1.5, amplitude 1.05, "
                              "phase lag 0.4049 rad, gain 0.5252. Your inputs: a = 1, b = 0.5, c = "
                              "4, F0 = 2, w = 1.5."),
              std::string::npos)
        << f->caption;
    // Each panel keeps a clip path of its own.
    EXPECT_NE(f->svg.find("vnm-steady-state-amplitude-response-k0"), std::string::npos);
    EXPECT_NE(f->svg.find("vnm-steady-state-amplitude-response-k1"), std::string::npos);
}

TEST(FrequencyResponse, DroppedDampingAndWideGrid) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        // Refuses nearly the whole curve for damping 2 but still answers its resonance call and
        // its lowest frequencies, so a few good points must not be enough to keep the curve.
        if (c.key == "steady_state_amplitude" && c.number("b") == 2 && c.number("w") > 0.2)
            return std::nullopt;
        return oscillator(c);
    };
    // 1.2 * 5 = 6 exceeds 2.5 * 2 = 5, so the grid must stretch to keep the request's point inside
    // the plot.
    auto r = mftest::solve(model, "steady_state_amplitude", steady("5"));
    auto f = model_figures::frequency_response_figure(r->context);
    ASSERT_TRUE(f.has_value());
    // 1.2 w beyond 2.5 w0: the grid ends at 6.
    double most = 0.0;
    for (const Call& c : model.calls)
        if (c.key == "steady_state_amplitude") most = std::max(most, c.number("w"));
    EXPECT_NEAR(most, 6.0, 1e-12);
    EXPECT_NE(f->caption.find("for each of 3 damping coefficients"), std::string::npos);
    EXPECT_EQ(f->svg.find(">b = 2<"), std::string::npos);
    EXPECT_NE(f->svg.find(">b = 1<"), std::string::npos);
}

std::optional<Outputs> decay(const Call& c) {
    return Outputs{{"y", num(c.number("y0") * std::exp(-c.number("c") * c.number("t")))},
                   {"damping", mftest::text("overdamped")}};
}

TEST(CoefficientSweep, ThreeCurvesOfThirtyOne) {
    mftest::ScriptedModel model;
    model.script = decay;
    auto r = mftest::solve(
        model, "second_order_homogeneous_ivp",
        {in("a", "1"), in("b", "3"), in("c", "2"), in("y0", "1"), in("v0", "0"), in("t", "1")});
    auto f = model_figures::coefficient_sweep_figure(r->context);
    ASSERT_TRUE(f.has_value());
    mftest::expect_sound(*f, "second_order_homogeneous_ivp", "curve-2");
    // Three curves of at most 31 runs each on the average, from one budget:
    // c from 0.2 to 20 (geometric), the request's c among them.
    ASSERT_LE(model.calls.size(), 93u);
    // The range runs from a tenth of the request's c to ten times it.
    EXPECT_NEAR(model.calls[0].number("c"), 0.2, 1e-15);
    // The request's y0, then half and twice it.
    for (double y0 : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(y0);
        std::size_t runs = 0, at_c = 0, at_end = 0;
        for (const Call& c : model.calls) {
            if (c.number("y0") != y0) continue;
            ++runs;
            // The request's c must appear exactly as entered, whereas the computed end of the
            // geometric range is allowed rounding error.
            at_c += c.number("c") == 2.0 ? 1 : 0;
            at_end += std::fabs(c.number("c") - 20.0) < 1e-12 ? 1 : 0;
            EXPECT_EQ(c.number("b"), 3.0);  // other inputs as entered
        }
        // Only a lower bound per curve: the budget is shared, so a curve that bends more may take
        // more than 31 runs.
        EXPECT_GE(runs, 16u);
        EXPECT_EQ(at_c, 1u);
        EXPECT_EQ(at_end, 1u);
    }
    EXPECT_TRUE(f->caption.starts_with(
        "y(t) against c from 0.2 to 20 on a logarithmic axis, one curve for each initial "
        "value y0 (1, 0.5, 2), up to "))
        << f->caption;
    EXPECT_NE(f->caption.find(" points per curve computed by the model (closer together where a "
                              "curve bends), other inputs as entered. Marked: the request, c = 2, "
                              "y = 0.1353. Your inputs: a = 1, b = 3, c = 2, y0 = 1, v0 = 0, t = "
                              "1."),
              std::string::npos)
        << f->caption;
}

// Zero defeats both scalings: a geometric range around c = 0 has no extent, and multiples of y0 =
// 0 would coincide. The expected fallback is an even range from -5 to 5 with starts 0, 0.5 and 1.
TEST(CoefficientSweep, ZeroCAndZeroStart) {
    mftest::ScriptedModel model;
    model.script = [](const Call& c) -> std::optional<Outputs> {
        if (c.number("y0") == 0.5) return std::nullopt;  // one start never answers
        return decay(c);
    };
    auto r = mftest::solve(
        model, "second_order_homogeneous_ivp",
        {in("a", "1"), in("b", "3"), in("c", "0"), in("y0", "0"), in("v0", "1"), in("t", "1")});
    auto f = model_figures::coefficient_sweep_figure(r->context);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(model.calls[0].number("c"), -5.0);
    // Starts below the lowest expected c, so the maximum always comes from a real call.
    double most = -10.0;
    for (const Call& c : model.calls) most = std::max(most, c.number("c"));
    EXPECT_EQ(most, 5.0);
    // The caption still names 0.5 among the starts although that curve is dropped; only its label
    // in the drawing disappears.
    EXPECT_TRUE(f->caption.starts_with(
        "y(t) against c from -5 to 5, one curve for each initial value y0 (0, 0.5, 1), up to "))
        << f->caption;
    EXPECT_EQ(f->svg.find(">y0 = 0.5<"), std::string::npos);
    EXPECT_NE(f->svg.find(">y0 = 1<"), std::string::npos);
}

}  // namespace VN_FILE_ID
}  // namespace
