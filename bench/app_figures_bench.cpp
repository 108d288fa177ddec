// The figures of an answer as the window gets them: every worked example of
// the catalogue solved and its figures built and rasterised at the window's
// scale on one thread, and an edit of an open capability to a new value carried
// through the application's workers without a window, timing when its answer,
// its first new figure and its last arrive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// One edit of the open capability through the compute worker: each round sets
// one numeric input to a value no earlier round used (so no cache of answers
// or figures can answer it) and times, in wall-clock milliseconds after the
// edit, the arrival of the new answer, of the first pixels drawn for that
// new answer, and of the last. Figures still on screen from the answer before
// do not count: a figure counts once it belongs to the new request and its
// pixels have come.
void BM_EditToFigures(benchmark::State& state, const char* key, const char* symbol) {
    app::Gui gui{nullptr, window::detached_port()};
    app::AppState s;
    app::Effects effects;
    app::FigureTextures textures;
    app::open_capability(s, effects, app::kModelId, key, false);
    app::OpenCapability* cap = app::open_capability_of(s);
    if (cap == nullptr) {
        state.SkipWithError("no such capability");
        return;
    }
    auto field = std::find_if(cap->form.inputs.begin(), cap->form.inputs.end(),
                              [&](const data::InputField& f) { return f.symbol == symbol; });
    if (field == cap->form.inputs.end()) {
        state.SkipWithError("no such input");
        return;
    }
    const std::size_t input = static_cast<std::size_t>(field - cap->form.inputs.begin());
    const double example = std::strtod(field->value.c_str(), nullptr);
    double answer_ms = 0.0, first_ms = 0.0, all_ms = 0.0;
    std::size_t figures = 0, round = 0;
    for (auto _ : state) {
        // A new value each round: the example moved by a new small fraction.
        ++round;
        cap = app::open_capability_of(s);
        char text[64];
        std::snprintf(text, sizeof text, "%.12g", example * (1.0 + 1e-4 * double(round)));
        cap->form.inputs[input].value = text;
        cap->edited = true;
        const Clock::time_point edit = Clock::now();
        app::start_computing(s, effects);
        const std::uint64_t request = s.compute_request;
        app::carry_out(s, effects, gui);
        std::optional<double> answer, first;
        auto since = [&edit] {
            return std::chrono::duration<double, std::milli>(Clock::now() - edit).count();
        };
        auto new_pixels = [&](const app::OpenCapability& c) {
            for (std::size_t i = 0; i < c.figures.size(); ++i)
                if (textures.find(c.figures_list, i, false) && !c.figures[i].in_place.pending)
                    return true;
            return false;
        };
        for (;;) {
            auto got = s.worker_rx.recv_timeout(std::chrono::seconds(30));
            if (!got.ok()) {
                state.SkipWithError("the worker sent nothing for 30 s");
                return;
            }
            (void)app::apply(s, app::worker_action(std::move(got).value()), effects);
            app::upload_figures(s, effects, gui, textures);
            app::carry_out(s, effects, gui);
            cap = app::open_capability_of(s);
            if (!answer && !cap->computing && cap->result) answer = since();
            const bool listed = cap->figures_request == request && !cap->figures_due;
            if (!first && listed && new_pixels(*cap)) first = since();
            if (listed && automation::window_idle(s)) break;
        }
        const double all = since();
        if (!answer || !first) {
            state.SkipWithError("the edit brought no answer or no figure");
            return;
        }
        state.SetIterationTime(all / 1000.0);
        answer_ms += *answer;
        first_ms += *first;
        all_ms += all;
        figures = cap->figures.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["answer_ms"] = answer_ms / n;
    state.counters["first_figure_ms"] = first_ms / n;
    state.counters["all_figures_ms"] = all_ms / n;
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK_CAPTURE(BM_EditToFigures, runge_kutta_4, "runge_kutta_4", "y0")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditToFigures, damped_oscillator_parameters, "damped_oscillator_parameters",
                  "c")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditToFigures, heat_ftcs_steps, "heat_ftcs_steps", "r")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
