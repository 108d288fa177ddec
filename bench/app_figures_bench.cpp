// The figures of an answer as the window gets them: every worked example of
// the catalogue solved and its figures built and rasterised at the window's
// scale on one thread, and one edit of an open capability carried through the
// application's workers without a window, timing when its answer, its first
// figure and its last figure arrive.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "automation/snapshot.h"
#include "bridge/compute.h"
#include "bridge/data.h"
#include "state/app_actions.h"
#include "state/app_results.h"
#include "state/app_state.h"
#include "state/app_workers.h"
#include "ui/app_effects.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> catalogue_keys() {
    std::vector<std::string> out;
    for (const data::IndexModel& model : data::read_catalog())
        for (const data::IndexTopic& topic : model.topics)
            for (const data::IndexCap& cap : topic.caps) out.push_back(cap.key);
    return out;
}

// Every worked example solved, its figures built (SVG) and rasterised at the
// window's scale, in the light theme, on this thread.
void BM_CatalogueFigures(benchmark::State& state) {
    const compute::ModelLink link = compute::builtin_model();
    const std::vector<std::string> keys = catalogue_keys();
    std::size_t figures = 0, drawn = 0;
    for (auto _ : state) {
        figures = drawn = 0;
        for (const std::string& key : keys) {
            auto form = data::find_capability(key);
            if (!form) continue;
            auto [result, request] = compute::compute_request(link, *form);
            if (!result.solved) continue;
            for (const compute::FigureImage& f :
                 compute::answer_figures(link.engine, request, false, app::kFigureScale)) {
                ++figures;
                drawn += f.pixels ? 1 : 0;
            }
        }
    }
    state.counters["figures"] = static_cast<double>(figures);
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_CatalogueFigures)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One edit of the open capability through the compute worker: the wall time
// until its figures are all drawn, with the arrival of the answer and of the
// first figure's pixels as counters (milliseconds after the edit).
void BM_EditToFigures(benchmark::State& state, const char* key) {
    app::Gui gui{nullptr, window::detached_port()};
    app::AppState s;
    app::Effects effects;
    app::open_capability(s, effects, app::kModelId, key, false);
    app::OpenCapability* cap = app::open_capability_of(s);
    if (cap == nullptr) {
        state.SkipWithError("no such capability");
        return;
    }
    double answer_ms = 0.0, first_ms = 0.0, all_ms = 0.0;
    std::size_t figures = 0;
    for (auto _ : state) {
        const Clock::time_point edit = Clock::now();
        app::start_computing(s, effects);
        app::carry_out(s, effects, gui);
        std::optional<double> answer, first;
        auto since = [&edit] {
            return std::chrono::duration<double, std::milli>(Clock::now() - edit).count();
        };
        for (;;) {
            auto got = s.worker_rx.recv_timeout(std::chrono::seconds(30));
            if (!got.ok()) {
                state.SkipWithError("the worker sent nothing for 30 s");
                return;
            }
            app::apply_worker_message(s, gui, effects, std::move(got).value());
            app::carry_out(s, effects, gui);
            cap = app::open_capability_of(s);
            if (!answer && cap->result) answer = since();
            bool any = false;
            for (const app::ShownFigure& f : cap->figures) any = any || f.in_place.texture;
            if (!first && any) first = since();
            if (automation::window_idle(s)) break;
        }
        const double all = since();
        state.SetIterationTime(all / 1000.0);
        answer_ms += answer.value_or(all);
        first_ms += first.value_or(all);
        all_ms += all;
        figures = cap->figures.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["answer_ms"] = answer_ms / n;
    state.counters["first_figure_ms"] = first_ms / n;
    state.counters["all_figures_ms"] = all_ms / n;
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK_CAPTURE(BM_EditToFigures, runge_kutta_4, "runge_kutta_4")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditToFigures, damped_oscillator_parameters, "damped_oscillator_parameters")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditToFigures, heat_ftcs_steps, "heat_ftcs_steps")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
