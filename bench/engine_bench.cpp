// Engine overhead: one solve from request JSON text to answer JSON text with a
// trivial dispatcher, and the unit reader's throughput.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_util.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "capability/units.h"

namespace {

// Each input's kind ties it to a unit: d to metres, t to seconds, k to a plain number. The output
// v has dimension exponents 0, 1, -1, which is what d / t gives.
constexpr const char* kPack = R"PACK({
  "kinds": {"number": {"unit": "1"}, "length": {"dim": ["0","1"], "unit": "m"},
            "time": {"dim": ["0","0","1"], "unit": "s"}, "speed": {"dim": ["0","1","-1"], "unit": "m/s"}},
  "relations": [],
  "procedures": [{"key": "motion", "name": "Motion", "method": "v = d / t + k", "primary": "v",
    "native": true, "structured_example": "solve('motion', d=1, t=1, k=0)",
    "inputs": [{"symbol": "d", "kind": "length", "meaning": "distance"},
               {"symbol": "t", "kind": "time", "meaning": "time"},
               {"symbol": "k", "kind": "number", "meaning": "offset"}],
    "outputs": [{"symbol": "v", "kind": "speed", "meaning": "speed"}]}]})PACK";

engine::Engine make_engine() {
    engine::Engine e;
    e.pack = pack::read_pack(kPack).value();
    // The key is ignored, since the pack holds one procedure. std::get<double> throws if an input
    // holds another type, and at() throws if one is absent, so the three symbols here must match
    // the pack's.
    e.native_solve = [](std::string_view, const engine::InputTable& in) {
        engine::NativeSolveResult r;
        r.kind = engine::NativeSolveResult::Kind::Outputs;
        double v = std::get<double>(in.at("d")) / std::get<double>(in.at("t")) +
                   std::get<double>(in.at("k"));
        r.outputs.push_back({"v", json::Value::number(v)});
        return r;
    };
    return e;
}

using benchutil::solve_text;

void BM_SolveRequest(benchmark::State& state) {
    // Built before the loop, so reading the pack is not timed; parsing the request is, on every
    // pass. With d as 3000 m, v = 3000 / 120 + 0.5 = 25.5. The null target is not a string, so
    // solve_text passes no target.
    engine::Engine e = make_engine();
    const std::string request =
        R"({"key": "motion", "inputs": {"d": "3 km", "t": 120, "k": 0.5}, "target": null})";
    for (auto _ : state) benchmark::DoNotOptimize(solve_text(e, request));
}
BENCHMARK(BM_SolveRequest);

void BM_ParseUnit(benchmark::State& state) {
    const std::vector<std::string> texts = {
        "km/h",    "m/s\u00B2", "kg\u00B7m/s\u00B2", "\u00B5F", "m^-1.5",
        "(m/s)^2", "kWh",       "\u00B0C",           "mmHg",    "1/s"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(units::parse_unit(texts[i]));
        // One text per iteration, wrapping from the last to the first, so the reported time is an
        // average over the mix.
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseUnit);

void BM_ParseUnitLength(benchmark::State& state) {
    // Grows by two characters while the limit allows, so the length stays odd: a limit of 8 gives
    // "m*m*m*m", 7 characters, and 60 gives 59.
    std::string text = "m";
    while (static_cast<std::int64_t>(text.size()) + 2 <= state.range(0)) text += "*m";
    for (auto _ : state) benchmark::DoNotOptimize(units::parse_unit(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseUnitLength)->RangeMultiplier(2)->Range(2, 60)->Complexity();

}  // namespace

BENCHMARK_MAIN();
