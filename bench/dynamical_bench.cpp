// The logistic-map Lyapunov exponent at its largest declared count, timed
// through the dispatcher so that the recomputing self-check is included, and a
// non-settling parameter, which runs the whole million-step transient.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_util.h"
#include "capability/engine.h"
#include "model/lib.h"

namespace {

void BM_LogisticLyapunov(benchmark::State& state) {
    engine::InputTable in{{"r", 3.2}, {"x0", 0.3}, {"n", std::int64_t{state.range(0)}}};
    benchutil::solve_checked(state, "logistic_map_lyapunov", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LogisticLyapunov)->RangeMultiplier(100)->Range(100, 1000000)->Complexity();

void BM_LogisticLyapunovChaotic(benchmark::State& state) {
    engine::InputTable in{{"r", 3.9}, {"x0", 0.3}, {"n", std::int64_t{2}}};
    for (auto _ : state) {
        engine::NativeSolveResult r = model_lib::native_solve("logistic_map_lyapunov", in);
        if (r.kind != engine::NativeSolveResult::Kind::Message) {
            state.SkipWithError("the procedure did not refuse");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LogisticLyapunovChaotic);

}  // namespace
BENCHMARK_MAIN();
