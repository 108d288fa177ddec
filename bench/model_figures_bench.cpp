// The model's own figures: one benchmark per capability key with figures,
// timing the figure hook on the key's worked example (a fresh solve context
// per call, the answer solved once beforehand) and reporting the solves the
// hook made and the figures it drew.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "bridge/compute.h"
#include "bridge/data.h"
#include "capability/engine.h"
#include "figures/figures.h"
#include "model_figures/model_figures.h"

namespace {

void BM_ModelFigureHook(benchmark::State& state, std::string_view key) {
    compute::ModelLink link = compute::builtin_model();
    const engine::Engine& engine = link.engine();
    auto form = data::find_capability(key);
    if (!form) {
        state.SkipWithError("no worked example");
        return;
    }
    auto parsed = json::parse(compute::request_text(*form));
    figures::FigureRequest request = figures::read_figure_request(parsed.value());
    std::optional<std::string_view> target;
    if (request.target) target = *request.target;
    engine::Answer answer = engine::solve(engine, request.key, request.inputs, target);
    if (answer.outcome != engine::Outcome::Solved) {
        state.SkipWithError("the worked example is not solved");
        return;
    }
    std::uint64_t solves = 0;
    std::size_t drawn = 0;
    for (auto _ : state) {
        engine::SolveContext context{&engine, request.key, &request.inputs, &answer, target,
                                     0,       400};
        std::vector<figures::Figure> figs = model_figures::native_figures(context);
        solves = context.solves;
        drawn = figs.size();
        benchmark::DoNotOptimize(figs);
    }
    state.counters["solves"] = static_cast<double>(solves);
    state.counters["figures"] = static_cast<double>(drawn);
}

const bool kRegistered = [] {
    for (std::string_view key : model_figures::figure_keys())
        benchmark::RegisterBenchmark(("BM_ModelFigureHook/" + std::string(key)).c_str(),
                                     BM_ModelFigureHook, key)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
