// The series procedures of the classic-PDE topic at their largest term count
// (N = 500) and the stability of an 8x8 system of arbitrary doubles, each
// timed through the dispatcher so that the recomputing self-check is included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_util.h"
#include "capability/engine.h"
#include "model/lib.h"

namespace {

using benchutil::solve_checked;

void BM_HeatEquationSeries(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("x**3*(1 - x)")},  {"L", 1.0}, {"alpha", 0.01},
                          {"N", std::int64_t{state.range(0)}}, {"x", 0.3}, {"t", 0.1}};
    solve_checked(state, "heat_equation_series", in);
}
BENCHMARK(BM_HeatEquationSeries)->Arg(50)->Arg(500);

void BM_WaveEquationStringSeries(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("x*(1 - x)")},     {"L", 1.0},  {"c", 2.0},
                          {"N", std::int64_t{state.range(0)}}, {"x", 0.25}, {"t", 0.3},
                          {"g", std::string("x**2")}};
    solve_checked(state, "wave_equation_string_series", in);
}
BENCHMARK(BM_WaveEquationStringSeries)->Arg(50)->Arg(500);

void BM_LaplaceEquationRectangle(benchmark::State& state) {
    engine::InputTable in{{"f", std::string("100")},           {"a", 1.0}, {"b", 1.0},
                          {"N", std::int64_t{state.range(0)}}, {"x", 0.5}, {"y", 0.5}};
    solve_checked(state, "laplace_equation_rectangle", in);
}
BENCHMARK(BM_LaplaceEquationRectangle)->Arg(50)->Arg(500);

// An n x n matrix of arbitrary doubles in [-0.5, 0.5) with a dominant
// negative diagonal (a stable system).
std::vector<std::vector<double>> arbitrary_matrix(std::size_t n) {
    std::vector<std::vector<double>> A(n, std::vector<double>(n));
    double v = 0.137;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            v = v * 3.7 - static_cast<int>(v * 3.7) + 0.011;  // arbitrary doubles in [0, 1)
            A[i][j] = (i == j) ? -4.0 - v : v - 0.5;
        }
    }
    return A;
}

void BM_LinearSystemStability8x8(benchmark::State& state) {
    engine::InputTable in{{"A", arbitrary_matrix(8)}};
    solve_checked(state, "linear_system_stability", in);
}
BENCHMARK(BM_LinearSystemStability8x8);

void BM_LinearSystemStability(benchmark::State& state) {
    engine::InputTable in{{"A", arbitrary_matrix(static_cast<std::size_t>(state.range(0)))}};
    solve_checked(state, "linear_system_stability", in);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinearSystemStability)->DenseRange(2, 8, 2)->Complexity();

}  // namespace

BENCHMARK_MAIN();
