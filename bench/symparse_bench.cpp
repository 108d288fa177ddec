// Reading expression text: the worst cases the length and weight bounds allow
// (300 characters for the text reader, 400 for the restricted reader) must
// stay fast, and the cost must scale linearly with the text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "symbolic/symparse.h"

namespace {

const std::vector<std::string> kXYZT = {"x", "y", "z", "t"};
const std::vector<std::string> kST = {"s", "t"};

// Deep nesting, one level per character pair: ((((...x...)))).
std::string nested(std::int64_t depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "x" +
           std::string(static_cast<std::size_t>(depth), ')');
}

// Handwritten products that every rewriting step touches: 2x(y+1)sin²(x)...
std::string handwritten(std::size_t chars) {
    std::string s;
    while (s.size() + 12 <= chars) s += "2xy(t+1)^2+";
    return s + "x";
}

void run_text(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto r = symparse::parse_expression(text, kXYZT);
        benchmark::DoNotOptimize(r);
    }
}

void BM_TextNested(benchmark::State& state) {
    run_text(state, nested(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextNested)->RangeMultiplier(2)->Range(8, 149)->Complexity(benchmark::oN);

void BM_TextHandwritten(benchmark::State& state) {
    run_text(state, handwritten(static_cast<std::size_t>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextHandwritten)->RangeMultiplier(2)->Range(16, 300)->Complexity(benchmark::oN);

// 300 characters of long digit strings multiplied: big exact numbers.
void BM_TextBigNumbers(benchmark::State& state) {
    std::string s;
    while (s.size() + 50 <= 300) s += std::string(48, '9') + "*";
    run_text(state, s + "x");
}
BENCHMARK(BM_TextBigNumbers);

// Constant powers nested to the size rule of exact powers.
void BM_TextNestedPowers(benchmark::State& state) { run_text(state, "((((2**64)**64)**64)**64)"); }
BENCHMARK(BM_TextNestedPowers);

// A text the weight bound refuses after a full parse.
void BM_TextTooComplex(benchmark::State& state) {
    std::string s = "x";
    while (s.size() + 2 <= 300) s += "+x";
    run_text(state, s);
}
BENCHMARK(BM_TextTooComplex);

// The restricted reader at 400 characters with hyperbolic calls, each read
// on its own.
void BM_NamesHyperbolic(benchmark::State& state) {
    std::string s;
    while (s.size() + 24 <= 400) s += "sinh(2t)cosh(s)-tanh(t)+";
    s += "s";
    for (auto _ : state) {
        auto r = symparse::parse_with_names(s, kST);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NamesHyperbolic);

void BM_NamesNested(benchmark::State& state) {
    std::string s = nested(199);
    for (auto _ : state) {
        auto r = symparse::parse_with_names(s, {"x"});
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NamesNested);

}  // namespace
BENCHMARK_MAIN();
