// The heaviest numerical-methods procedures at their largest declared sizes,
// each timed through the dispatcher so that the recomputing self-check is
// included: RK4 (also for f = t + y, the CPython reference's equation, with and
// without the self-check, beside one and two CPython loops) and RK4
// for a system at n = 10000, and explicit and Crank-Nicolson heat steps on
// 200 grid points for up to 1000 steps (bench/reference/heat_reference.py
// times both as plain CPython loops).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_util.h"
#include "capability/engine.h"
#include "model/lib.h"
#include "procedures/procedures_numerical_methods.h"
#include "runtime/py.h"

namespace {

using benchutil::solve_checked;

void BM_RungeKutta4(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("t - 0.5*y")},
                          {"t0", 0.0},
                          {"y0", 1.0},
                          {"h", 1e-3},
                          {"n", std::int64_t{state.range(0)}}};
    solve_checked(state, "runge_kutta_4", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RungeKutta4)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

// y' = t + y from (0, 1), h = 1e-3, n = 10000: the run that
// bench/reference/rk4_reference.py times as a plain CPython loop.
void BM_RungeKutta4TPlusY(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("t + y")},
                          {"t0", 0.0},
                          {"y0", 1.0},
                          {"h", 1e-3},
                          {"n", std::int64_t{10000}}};
    solve_checked(state, "runge_kutta_4", in);
}
BENCHMARK(BM_RungeKutta4TPlusY)->Unit(benchmark::kMillisecond);

// The same run computed once, without the dispatcher's recomputing self-check:
// the work of one CPython loop.
void BM_RungeKutta4TPlusYComputeOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto r =
            procedures::runge_kutta_4(py::new_str("t + y"), py::new_float(0.0), py::new_float(1.0),
                                      py::new_float(1e-3), py::new_int(10000));
        if (!r.ok()) {
            state.SkipWithError("the procedure did not answer");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RungeKutta4TPlusYComputeOnly)->Unit(benchmark::kMillisecond);

void BM_RungeKutta4System(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("y")},
                          {"g", std::string("-x")},
                          {"t0", 0.0},
                          {"x0", 1.0},
                          {"y0", 0.0},
                          {"h", 1e-3},
                          {"n", std::int64_t{state.range(0)}}};
    solve_checked(state, "runge_kutta_4_system", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RungeKutta4System)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

void BM_HeatFtcsSteps(benchmark::State& state) {
    std::vector<double> grid(200);
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = (i == 0 || i + 1 == grid.size()) ? 0.0 : 100.0;
    engine::InputTable in{{"u", grid}, {"r", 0.25}, {"n", std::int64_t{state.range(0)}}};
    solve_checked(state, "heat_ftcs_steps", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HeatFtcsSteps)->RangeMultiplier(10)->Range(10, 1000)->Complexity();

// The same grid and step counts by Crank-Nicolson with r = 1.
void BM_CrankNicolsonSteps(benchmark::State& state) {
    std::vector<double> grid(200);
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = (i == 0 || i + 1 == grid.size()) ? 0.0 : 100.0;
    engine::InputTable in{{"u", grid}, {"r", 1.0}, {"n", std::int64_t{state.range(0)}}};
    solve_checked(state, "crank_nicolson_steps", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CrankNicolsonSteps)->RangeMultiplier(10)->Range(10, 1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
