// The hand-written helpers' hot paths: the inverse Laplace transform of a
// degree-10 denominator with repeated roots, and FloatFunction calls, which a
// numerical method makes several times per step.
#include <benchmark/benchmark.h>

#include <vector>

#include "handwritten/handwritten.h"
#include "runtime/py.h"

namespace {

void BM_InverseLaplaceDegree10(benchmark::State& state) {
    // (s+1)^3 (s^2+4)^2 (s+2) (s^2+2s+5): a triple real root, a double complex
    // pair, a simple real root and a simple complex pair.
    const std::vector<py::Value> args{py::new_str("1/((s+1)^3*(s^2+4)^2*(s+2)*(s^2+2*s+5))"),
                                      py::new_float(1.5)};
    for (auto _ : state) {
        auto r = handwritten::call("differential_equations:inverse_laplace",
                                   py::Args(args.data(), args.size()));
        if (!r.ok()) state.SkipWithError("inverse_laplace failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_InverseLaplaceDegree10)->Unit(benchmark::kMillisecond);

// A FloatFunction called through the runtime with Float arguments, as the
// numerical methods call it: the argument conversions, the program and the
// Float result.
void call_float_function(benchmark::State& state, const char* text) {
    const std::vector<py::Value> make{py::new_str(text)};
    auto f = handwritten::call("differential_equations:_fn", py::Args(make.data(), make.size()));
    if (!f.ok()) {
        state.SkipWithError("_fn failed");
        return;
    }
    const py::Value fn = f.value();
    std::vector<py::Value> at{py::new_float(0.5), py::new_float(2.0)};
    double t = 0.0;
    for (auto _ : state) {
        at[0] = py::new_float(t);
        t += 1e-4;
        auto r = py::call(fn, py::Args(at.data(), at.size()));
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FloatFunctionCall(benchmark::State& state) {
    call_float_function(state, "t*y - sin(t)*exp(-y/2) + 3*t^2");
}
BENCHMARK(BM_FloatFunctionCall);

// Ten nodes: Add(Mul(t, y), Mul(-2, t), Mul(1/3, y)).
void BM_FloatFunctionCallTenNodes(benchmark::State& state) {
    call_float_function(state, "t*y - 2*t + y/3");
}
BENCHMARK(BM_FloatFunctionCallTenNodes);

}  // namespace

BENCHMARK_MAIN();
