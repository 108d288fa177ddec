// Frequency sweeps of the forced oscillator and the coefficient sweep.
#include "model_figures/model_figures_response.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "figures/figkit.h"
#include "figures/figkit_composite.h"
#include "figures/figkit_plot.h"
#include "model_figures/model_figures_common.h"
#include "procedures/procedures_keys.h"

namespace model_figures {

// Builds figures by running the model repeatedly while one input varies, then plotting the answers
// with the request's own result marked. Each figure builder reads the request and answer values,
// gives up if one is missing, collects the runs into point lists and hands the drawn body with a
// caption to build_model_figure. The two forcing-frequency sweeps take their range from
// natural_frequency, which costs one extra run; the other two sweep the coefficient c or the time.
// The runs share one context, so they draw on the same solve count, and context.answer must
// already hold the request's answer.
std::optional<double> natural_frequency(engine::SolveContext& context, double m, double c,
                                        double k) {
    auto a = engine::solve_with_inputs(context, procedures::keys::damped_oscillator_parameters,
                                       {{"m", engine::InputValue::real(m)},
                                        {"c", engine::InputValue::real(c)},
                                        {"k", engine::InputValue::real(k)}});
    if (!a) return std::nullopt;
    auto w0 = engine::answer_number(*a, "omega0");
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The callers multiply this number into the ends of their sweep, and a zero would shrink the
    // sweep to a point.
    if (!w0 || !(*w0 > 0.0)) return std::nullopt;
    return w0;
}

std::optional<figures::Figure> practical_resonance_figure(engine::SolveContext& context) {
    auto m = request_number(context, "m");
    auto c = request_number(context, "c");
    auto k = request_number(context, "k");
    auto F0 = request_number(context, "F0");
    auto omega_r = engine::answer_number(*context.answer, "omega_r");
    auto amplitude_max = engine::answer_number(*context.answer, "amplitude_max");
    if (!m || !c || !k || !F0 || !omega_r || !amplitude_max) return std::nullopt;
    // Any text other than "yes" takes the branch without a peak, which changes the sampling, the
    // mark and the caption together.
    const bool has_peak = engine::answer_text(context.answer->values, "has_peak") == "yes";
    auto w0 = natural_frequency(context, *m, *c, *k);
    if (!w0) return std::nullopt;

    // 61 runs as before, but spread where the curve bends: 31 evenly, the
    // resonance frequency itself, and the rest halving the intervals that
    // bend most (a sharp peak is narrower than an even grid's step).
    figkit::SamplingPlan plan;
    // The range scales with the oscillator: w0 = 2 gives 0.04 to 5. The lower end stays above w =
    // 0, so the static case itself is not among the runs.
    plan.lo = 0.02 * *w0;
    plan.hi = 2.5 * *w0;
    plan.initial = 31;
    plan.budget = 61;
    // Without a peak omega_r marks nothing on the curve, so it is kept out of the samples.
    if (has_peak) plan.special.push_back(*omega_r);
    const std::vector<figkit::Sample> samples = sample_runs(
        context, plan,
        [&](double w) {
            // The names change between the two procedures: here a is the mass, b the damping and c
            // the stiffness. The damping c therefore goes in as "b" and k goes in as "c"; swapping
            // them would still run but draw another oscillator.
            return engine::solve_with_inputs(context, procedures::keys::steady_state_amplitude,
                                             {{"a", engine::InputValue::real(*m)},
                                              {"b", engine::InputValue::real(*c)},
                                              {"c", engine::InputValue::real(*k)},
                                              {"F0", engine::InputValue::real(*F0)},
                                              {"w", engine::InputValue::real(w)}});
        },
        [](const engine::Answer& a) {
            // The list has one entry per channel and must agree with the channel count of 1 passed
            // after it; channel 0 is what channel_points reads below.
            return std::vector<std::optional<double>>{engine::answer_number(a, "amplitude")};
        },
        1);
    std::vector<figkit::Point> curve;
    for (const auto& [w, amp] : channel_points(samples, 0)) curve.push_back({w, amp});
    if (curve.size() < 5) return std::nullopt;

    // Zero puts the foot of the axis at no motion, and amplitude_max keeps the marked peak inside
    // the plot even if no sample reaches it. The range is dereferenced without a check, which
    // relies on ys holding at least this finite 0.
    std::vector<double> ys{0.0, *amplitude_max};
    for (const figkit::Point& p : curve) ys.push_back(p.y);
    auto [y_lo, y_hi] = *finite_range(ys);
    figkit::Plot plot = figkit::plot_for_ranges(
        "Forcing frequency w (rad/s)", "Steady-state amplitude",
        "m = " + sig4(*m) + ", c = " + sig4(*c) + ", k = " + sig4(*k) + ", F0 = " + sig4(*F0), 0.0,
        2.5 * *w0, y_lo, y_hi);
    figkit::plot_smooth_line(plot, curve, 0, figkit::Smooth::function);
    std::string closing;
    if (has_peak) {
        figkit::plot_vline(plot, *omega_r);
        figkit::plot_mark_point(plot, "w_r = " + sig4(*omega_r) + ", peak " + sig4(*amplitude_max),
                                *omega_r, *amplitude_max);
        closing = "Marked: the practical-resonance frequency w_r = " + sig4(*omega_r) +
                  " and peak amplitude " + sig4(*amplitude_max) + ".";
    } else {
        // With no peak the curve falls from its left end, so the mark sits on the first sampled
        // point. Its label shows the answer's amplitude_max, while its height comes from the
        // curve, which starts slightly to the right of w = 0. The size check above guarantees that
        // front() exists.
        figkit::plot_mark_point(plot, "no peak: largest " + sig4(*amplitude_max), curve.front().x,
                                curve.front().y);
        closing = "The damping is too large for a peak: the amplitude only falls (largest " +
                  sig4(*amplitude_max) + ").";
    }
    std::string caption =
        "Steady-state amplitude of m y'' + c y' + k y = F0 cos(w t) with m = " + sig4(*m) +
        ", c = " + sig4(*c) + ", k = " + sig4(*k) + ", F0 = " + sig4(*F0) +
        ": amplitudes from the model's steady-state capability at " + std::to_string(curve.size()) +
        " frequencies from " + sig4(plan.lo) + " to " + sig4(plan.hi) +
        (has_peak ? ", the peak among them and more where the curve bends"
                  : ", more where the curve bends") +
        " (natural frequency " + sig4(*w0) + " from the model). " + closing;
    return figkit::build_model_figure(
        context, "response", "Practical resonance: the amplitude against the forcing frequency",
        340, caption, figkit::plot_finish(plot));
}

// Each damping gets one sweep whose runs deliver amplitude and phase lag together, so the two
// stacked panels show the same runs. The series lists grow in step: entry i of both belongs to the
// same damping.
std::optional<figures::Figure> frequency_response_figure(engine::SolveContext& context) {
    auto a = request_number(context, "a");
    auto b = request_number(context, "b");
    auto c = request_number(context, "c");
    auto F0 = request_number(context, "F0");
    auto w = request_number(context, "w");
    auto amplitude = engine::answer_number(*context.answer, "amplitude");
    auto phase_lag = engine::answer_number(*context.answer, "phase_lag");
    auto gain = engine::answer_number(*context.answer, "gain");
    if (!a || !b || !c || !F0 || !w || !amplitude || !phase_lag || !gain) return std::nullopt;
    // A negative b is passed as 0. The undamped natural frequency depends on a and c alone, so the
    // scale of the sweep is not changed by this.
    auto w0 = natural_frequency(context, *a, std::max(*b, 0.0), *c);
    if (!w0) return std::nullopt;

    // For b = 0.4 the curves are 0.2, 0.4, 0.8 and 1.6. Multiples of b = 0 would all be the same
    // curve, so without positive damping just the request's own b is drawn.
    std::vector<double> dampings =
        *b > 0.0 ? std::vector<double>{0.5 * *b, *b, 2.0 * *b, 4.0 * *b} : std::vector<double>{*b};
    // Each damping's 41 runs as before, but spread where its curves bend:
    // one run for its resonance frequency (the model's practical_resonance),
    // 21 evenly, that frequency and the request's, and the rest halving the
    // intervals that bend most. A peak narrower than an even grid's step is
    // drawn whole.
    figkit::SamplingPlan plan;
    plan.lo = 0.05 * *w0;
    // The upper end stretches when the request lies far out, so that its mark stays inside with
    // some margin: w0 = 1 and w = 5 give 6 instead of 2.5.
    plan.hi = std::max(2.5 * *w0, 1.2 * *w);
    plan.initial = 21;
    std::vector<figkit::XYSeries> amplitudes, phases;
    std::size_t most = 0;
    for (double d : dampings) {
        // Both fields are set afresh for each damping; otherwise the resonance frequencies of
        // earlier curves would pile up in the list and the reduced budget would carry over.
        plan.special = {*w};
        plan.budget = 41;
        if (d > 0.0) {
            if (auto peak =
                    engine::solve_with_inputs(context, procedures::keys::practical_resonance,
                                              {{"m", engine::InputValue::real(*a)},
                                               {"c", engine::InputValue::real(d)},
                                               {"k", engine::InputValue::real(*c)},
                                               {"F0", engine::InputValue::real(*F0)}})) {
                // A heavily damped curve may have no peak; then the sweep runs with the request's
                // frequency as its one special point.
                if (engine::answer_text(peak->values, "has_peak") == "yes")
                    if (auto wr = engine::answer_number(*peak, "omega_r"))
                        plan.special.push_back(*wr);
            }
            // The search for the peak has used one run, whether or not it found one, so 40 remain
            // and the total is still 41.
            plan.budget = 40;
        }
        const std::vector<figkit::Sample> samples = sample_runs(
            context, plan,
            [&](double f) {
                // Just b and w are replaced; a, c and F0 stay as the request has them.
                return engine::solve_with_numbers(context, {{"b", d}, {"w", f}});
            },
            [](const engine::Answer& r) {
                auto av = engine::answer_number(r, "amplitude");
                auto pv = engine::answer_number(r, "phase_lag");
                // A run lacking either value counts as lacking both, so the panels never differ in
                // their frequencies. The list still has two empty entries, because its length must
                // match the channel count of 2.
                if (!av || !pv) return std::vector<std::optional<double>>(2);
                return std::vector<std::optional<double>>{av, pv};
            },
            2);
        figkit::XYSeries amp{"b = " + sig4(d), channel_points(samples, 0)};
        figkit::XYSeries lag{"b = " + sig4(d), channel_points(samples, 1)};
        // Checking the amplitude is enough, since the phase list is filled from the same runs.
        // Skipping here leaves the curve out of both panels and keeps the two lists aligned.
        if (amp.points.size() < 3) continue;
        most = std::max(most, amp.points.size());
        amplitudes.push_back(std::move(amp));
        phases.push_back(std::move(lag));
    }
    if (amplitudes.empty()) return std::nullopt;

    std::string mark_label = "w = " + sig4(*w);
    std::string top = figkit::multi_line_plot(
        amplitudes, "Forcing frequency w (rad/s)", "Amplitude", "amplitude " + sig4(*amplitude),
        {true, *w, *amplitude}, mark_label, false, true, true, figures::YRange::whole);
    std::string bottom =
        figkit::multi_line_plot(phases, "Forcing frequency w (rad/s)", "Phase lag (rad)",
                                "phase lag " + sig4(*phase_lag) + " rad", {true, *w, *phase_lag},
                                mark_label, false, true, true, figures::YRange::whole);
    figkit::Stacked stacked = figkit::stack_panels(top, bottom);
    std::string caption =
        "Steady-state response of a y'' + b y' + c y = F0 cos(w t) with a = " + sig4(*a) +
        ", c = " + sig4(*c) + ", F0 = " + sig4(*F0) +
        ": amplitude (top) and phase lag (bottom) from the model at up to " + std::to_string(most) +
        " forcing frequencies from " + sig4(plan.lo) + " to " + sig4(plan.hi) + " for each of " +
        std::to_string(amplitudes.size()) +
        " damping coefficients (closer together where a curve bends, each resonance peak among "
        "them). Marked: the request w = " +
        sig4(*w) + ", amplitude " + sig4(*amplitude) + ", phase lag " + sig4(*phase_lag) +
        " rad, gain " + sig4(*gain) + ".";
    return figkit::build_model_figure(context, "response",
                                      "Frequency response of the forced oscillator", stacked.height,
                                      caption, stacked.body);
}

// Three sweeps over c, one per initial value, are sampled together from a common budget. The
// request's y0 is the first start when it is not zero, and also when it is, so the marked point
// belongs to the first curve.
std::optional<figures::Figure> coefficient_sweep_figure(engine::SolveContext& context) {
    auto c = request_number(context, "c");
    auto y0 = request_number(context, "y0");
    auto y = engine::answer_number(*context.answer, "y");
    if (!c || !y0 || !y) return std::nullopt;

    // A logarithmic axis needs positive values, so zero or negative c gets an even range instead:
    // c = 2 sweeps 0.2 to 20, c = -1 sweeps -6 to 4. The same flag sets the range, the sampling
    // and the axis, which must agree.
    const bool geometric = *c > 0.0;
    // Multiples of y0 = 0 would give three identical curves, hence the fixed starts 0, 0.5 and 1
    // in that case.
    std::vector<double> starts = *y0 != 0.0 ? std::vector<double>{*y0, 0.5 * *y0, 2.0 * *y0}
                                            : std::vector<double>{0.0, 0.5, 1.0};
    // The 31 runs per curve as before, drawn from one budget and spread
    // where the curves bend: 16 evenly (geometric for c > 0) with the
    // request's c, and the rest halving the intervals that bend most.
    figkit::SamplingPlan plan;
    plan.lo = geometric ? *c / 10.0 : *c - 5.0;
    plan.hi = geometric ? 10.0 * *c : *c + 5.0;
    plan.log_x = geometric;
    plan.initial = 16;
    plan.special = {*c};
    std::vector<figkit::SamplingPlan> plans(starts.size(), plan);
    std::vector<figkit::SampleFn> runs;
    for (double start : starts) {
        // The start is captured by value because the function is called later, in sample_curves,
        // when the loop variable is gone. The context is captured by reference so that the solve
        // count checked inside is the current one.
        runs.push_back(
            [&context, start](double cv) -> std::optional<std::vector<std::optional<double>>> {
                // Two kinds of nothing are kept apart: an empty result means no run was made
                // because the limit is reached, while a list holding an empty value means the run
                // was made but gave no y.
                if (context.solves >= context.limit) return std::nullopt;
                std::optional<double> v;
                if (auto run = engine::solve_with_numbers(context, {{"y0", start}, {"c", cv}}))
                    v = engine::answer_number(*run, "y");
                return std::vector<std::optional<double>>{v};
            });
    }
    // Three starts give 93 runs in all. They are not split evenly in advance, so one curve may end
    // up with more points than another.
    const std::vector<std::vector<figkit::Sample>> curves =
        figkit::sample_curves(plans, 31 * starts.size(), runs);
    std::vector<figkit::XYSeries> series;
    std::vector<std::string> start_texts;
    std::size_t most = 0;
    // The second bound covers a result with fewer curves than starts.
    for (std::size_t i = 0; i < starts.size() && i < curves.size(); ++i) {
        start_texts.push_back(sig4(starts[i]));
        figkit::XYSeries s{"y0 = " + sig4(starts[i]), channel_points(curves[i], 0)};
        most = std::max(most, curves[i].size());
        if (s.points.size() >= 2) series.push_back(std::move(s));
    }
    if (series.empty()) return std::nullopt;

    std::string body =
        figkit::multi_line_plot(series, "Coefficient of y, c", "y(t)", "y = " + sig4(*y),
                                {true, *c, *y}, "c = " + sig4(*c), geometric, false, true);
    std::string caption = "y(t) against c from " + sig4(plan.lo) + " to " + sig4(plan.hi) +
                          (geometric ? " on a logarithmic axis" : "") +
                          ", one curve for each initial value y0 (" + join(start_texts, ", ") +
                          "), up to " + std::to_string(most) +
                          " points per curve computed by the model (closer together where a "
                          "curve bends), other inputs as entered. "
                          "Marked: the request, c = " +
                          sig4(*c) + ", y = " + sig4(*y) + ".";
    return figkit::build_model_figure(
        context, "curve-2", "Value at time t against the coefficient c, for three initial values",
        340, caption, body);
}

// The response and both envelope lines come from a single pass over an even time grid, with no
// refinement where the curve bends.
std::optional<figures::Figure> resonance_envelope_figure(engine::SolveContext& context) {
    auto t = request_number(context, "t");
    auto y = engine::answer_number(*context.answer, "y");
    auto w0 = engine::answer_number(*context.answer, "omega0");
    if (!t || !y || !w0 || !(*w0 > 0.0)) return std::nullopt;

    // Six periods of the natural motion, or twice the time asked for when
    // that is longer: the growth shows over several swings.
    const double span = std::max(6.0 * 2.0 * 3.14159265358979323846 / *w0, 2.0 * std::fabs(*t));
    // The 121 points leave 120 steps, which is 20 per swing when the span is six periods and fewer
    // when a late request stretches it.
    const std::vector<double> grid = figkit::sample_points(121, 0.0, span, false);
    figkit::XYSeries response{"y(t)", {}}, upper{"envelope", {}}, lower{"-envelope", {}};
    for (double tv : grid) {
        auto run = engine::solve_with_numbers(context, {{"t", tv}});
        if (!run) continue;
        auto yv = engine::answer_number(*run, "y");
        auto ev = engine::answer_number(*run, "envelope");
        // A time enters all three lines or none, so checking the size of the response below covers
        // the envelope too.
        if (!yv || !ev) continue;
        response.points.emplace_back(tv, *yv);
        upper.points.emplace_back(tv, *ev);
        // The lower line mirrors the upper one and needs no run of its own.
        lower.points.emplace_back(tv, -*ev);
    }
    if (response.points.size() < 10) return std::nullopt;

    std::string body = figkit::multi_line_plot({response, upper, lower}, "Time t", "Displacement y",
                                               "y = " + sig4(*y), {true, *t, *y}, "t = " + sig4(*t),
                                               false, false, true);
    std::string caption =
        "The displacement y(t) of the undamped oscillator forced at its natural frequency w0 = " +
        sig4(*w0) + ", from t = 0 to " + sig4(grid.back()) +
        ", with its envelope ±F0 t/(2 m w0) growing in a straight line; " +
        std::to_string(response.points.size()) +
        " points computed by the model, other inputs as entered. Marked: the request, t = " +
        sig4(*t) + ", y = " + sig4(*y) + ".";
    return figkit::build_model_figure(context, "time", "Growing response y(t) and its envelope",
                                      340, caption, body);
}

}  // namespace model_figures
