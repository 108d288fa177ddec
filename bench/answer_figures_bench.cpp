// Answer figures: the wall time of one figure request for each worked
// example of the built-in model, asked the way the application asks (the
// answer just solved on this thread reused, the 250 ms clock on) and with the
// clock off (every solve the budget's count and work units allow). The
// benchmark's label is the capability key; its argument the example's place
// in the catalog.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "figures/figures.h"

namespace {

// The capability keys of the built-in catalog, in catalog order.
const std::vector<std::string>& capability_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const data::IndexModel& model : data::read_catalog())
            for (const data::IndexTopic& topic : model.topics)
                for (const data::IndexCap& cap : topic.caps) out.push_back(cap.key);
        return out;
    }();
    return keys;
}

void BM_FigureRequestOfWorkedExample(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const bool clock = state.range(1) != 0;
    if (index >= capability_keys().size()) {
        state.SkipWithError("no such worked example");
        return;
    }
    const std::string& key = capability_keys()[index];
    state.SetLabel(key);
    compute::ModelLink link = compute::builtin_model();
    auto form = data::find_capability(key);
    if (!form) {
        state.SkipWithError("not in the model's data");
        return;
    }
    // Solved once on this thread; every request below reuses that answer.
    std::string request = compute::compute_request(link, *form).second;
    if (!clock) request = "{\"clock\":false," + request.substr(1);
    std::size_t figures = 0;
    for (auto _ : state) {
        std::string list = figures::figures_for_request(link.engine(), request);
        figures += list.size() > 2 ? 1 : 0;
        benchmark::DoNotOptimize(list);
    }
    state.counters["with_figures"] =
        static_cast<double>(figures) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FigureRequestOfWorkedExample)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 76, 1), {1, 0}})
    ->ArgNames({"example", "clock"})
    ->Unit(benchmark::kMillisecond);

// The figures of RK4 on its worked example's equation with a step of 0.001
// and n steps (10 and 10,000), asked the way the application asks: the
// answer just solved on this thread reused, the 250 ms clock on. The model's
// steps figure runs at most 20 steps of each method whatever n is; every
// point of the answer figures' curves (y_n against h, against t0) is a solve
// of n steps, so those grow with n.
void BM_Rk4FiguresOverSteps(benchmark::State& state) {
    compute::ModelLink link = compute::builtin_model();
    auto form = data::find_capability("runge_kutta_4");
    if (!form) {
        state.SkipWithError("no RK4 form");
        return;
    }
    for (data::InputField& field : form->inputs) {
        if (field.symbol == "h") field.value = "0.001";
        if (field.symbol == "n") field.value = std::to_string(state.range(0));
    }
    auto [result, request] = compute::compute_request(link, *form);
    if (!result.solved) {
        state.SkipWithError("the request is not solved");
        return;
    }
    std::size_t figures = 0;
    for (auto _ : state) {
        std::string list = figures::figures_for_request(link.engine(), request);
        figures = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["json_bytes"] = static_cast<double>(figures);
}
BENCHMARK(BM_Rk4FiguresOverSteps)->Arg(10)->Arg(10000)->ArgName("n")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
