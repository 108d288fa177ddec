// Format specifications: the forms the procedures use ("", "g", ".12g") and
// exact fixed point, and a big fixed-point precision.
#include <benchmark/benchmark.h>

#include "modules/pyfmt.h"

namespace {

// Each BENCHMARK_CAPTURE below binds one spec and adds its label to the name, as in BM_Format/g12.
// The value has more digits than .12g keeps, so that form has to round.
void BM_Format(benchmark::State& state, const char* spec) {
    py::Value v = py::new_float(1234.56789012345);
    for (auto _ : state) {
        auto r = pyfmt::format_value(v, spec);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(BM_Format, empty, "");
BENCHMARK_CAPTURE(BM_Format, g, "g");
BENCHMARK_CAPTURE(BM_Format, g12, ".12g");
BENCHMARK_CAPTURE(BM_Format, f2, ".2f");
BENCHMARK_CAPTURE(BM_Format, e6, "e");
BENCHMARK_CAPTURE(BM_Format, width, ">12.3f");

// The double nearest 0.1 has exactly 55 decimal places, so from .64f upward the added digits are
// zeros.
void BM_FixedPrecision(benchmark::State& state) {
    py::Value v = py::new_float(0.1);
    std::string spec = "." + std::to_string(state.range(0)) + "f";
    for (auto _ : state) {
        auto r = pyfmt::format_value(v, spec);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FixedPrecision)->Range(8, 32768)->Complexity();

}  // namespace

BENCHMARK_MAIN();
