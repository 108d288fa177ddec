// Hot paths of the value runtime: small Int and Float arithmetic and
// comparison (work budget included), value copy and drop, to_float, dict
// lookup and float_repr.
#include <benchmark/benchmark.h>

#include <random>

#include "base/num.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace {

// The operands are built once; r is destroyed at the end of each pass, so the timing covers making
// and dropping the result. The sum, 13023, stays far from any 64-bit limit.
void BM_IntAdd(benchmark::State& state) {
    py::Value a = py::Value::from_int(12345), b = py::Value::from_int(678);
    for (auto _ : state) {
        auto r = py::op_add(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_IntAdd);

// The product is 8369910, which still fits in 32 bits, so this shows the small-number case and
// says nothing about big integers.
void BM_IntMul(benchmark::State& state) {
    py::Value a = py::Value::from_int(12345), b = py::Value::from_int(678);
    for (auto _ : state) {
        auto r = py::op_mul(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_IntMul);

void BM_FloatAdd(benchmark::State& state) {
    py::Value a = py::Value::from_float(1.5), b = py::Value::from_float(2.25);
    for (auto _ : state) {
        auto r = py::op_add(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FloatAdd);

void BM_FloatMul(benchmark::State& state) {
    py::Value a = py::Value::from_float(1.5), b = py::Value::from_float(2.25);
    for (auto _ : state) {
        auto r = py::op_mul(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FloatMul);

// Operands of different types, Int on the left: 3 + 2.25 = 5.25. Compare it with BM_IntAdd and
// BM_FloatAdd to see what mixing the types costs.
void BM_IntFloatAdd(benchmark::State& state) {
    py::Value a = py::Value::from_int(3), b = py::Value::from_float(2.25);
    for (auto _ : state) {
        auto r = py::op_add(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_IntFloatAdd);

void BM_IntLess(benchmark::State& state) {
    py::Value a = py::Value::from_int(3), b = py::Value::from_int(4);
    for (auto _ : state) {
        auto r = py::op_lt(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_IntLess);

void BM_FloatLess(benchmark::State& state) {
    py::Value a = py::Value::from_float(3.5), b = py::Value::from_float(4.5);
    for (auto _ : state) {
        auto r = py::op_lt(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FloatLess);

void BM_CopyDropInline(benchmark::State& state) {
    py::Value a = py::Value::from_float(3.5);
    for (auto _ : state) {
        py::Value b = a;
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_CopyDropInline);

// The original a lives through the whole loop, so dropping b does not remove the last holder of
// the text. Against BM_CopyDropInline this shows the extra cost of copying a string value.
void BM_CopyDropShared(benchmark::State& state) {
    py::Value a = py::new_str("shared text");
    for (auto _ : state) {
        py::Value b = a;
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_CopyDropShared);

void BM_ToFloat(benchmark::State& state) {
    py::Value a = py::Value::from_int(42);
    for (auto _ : state) {
        auto r = py::to_float(a);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ToFloat);

// The dict holds key0 to key(n-1) and the lookup asks for the last one inserted, for example key3
// when n = 4. A search in insertion order would meet its worst case here, and the fitted
// complexity would show it.
void BM_DictLookup(benchmark::State& state) {
    std::vector<py::DictEntry> entries;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        entries.push_back({py::new_str("key" + std::to_string(i)), py::Value::from_int(i)});
    }
    py::Value d = py::new_dict(std::move(entries));
    // Built separately from the stored key, so the two are equal in content without being the same
    // value object.
    py::Value key = py::new_str("key" + std::to_string(state.range(0) - 1));
    for (auto _ : state) {
        auto r = py::get_item(d, key);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
// Range steps by a factor of 8 by default, so the sizes are 4, 8, 64 and 256.
BENCHMARK(BM_DictLookup)->Range(4, 256)->Complexity();

void BM_FloatRepr(benchmark::State& state) {
    // The fixed seed repeats the same inputs from run to run with a given standard library, and
    // drawing them before the loop keeps the generator out of the timing.
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    std::vector<double> xs(1024);
    for (double& x : xs) x = dist(rng);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index: 1023 is followed by 1024 & 1023 = 0. It works because the
        // vector has exactly 1024 elements, a power of two; change both together.
        auto s = num::float_repr(xs[i++ & 1023]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloatRepr);

}  // namespace

BENCHMARK_MAIN();
