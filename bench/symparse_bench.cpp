// Reading expression text: the worst cases the length and weight bounds allow
// (300 characters for the text reader, 400 for the restricted reader) must
// stay fast, and the cost must scale linearly with the text. Every text but
// the one named as refused is read to an expression: a long text has to stay
// under the weight bound, so its terms carry long numbers.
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

// Handwritten products that every rewriting step touches, 3.14...xy(t+1)^2+...,
// as many as fit in the length: with long coefficients so that 300 characters
// stay below the weight bound.
std::string handwritten(std::size_t chars) {
    const std::string term = "3.14159265358979323846264338xy(t+1)^2+";
    std::string s;
    while (s.size() + term.size() + 1 <= chars) s += term;
    return s + "x";
}

void run_text(benchmark::State& state, const std::string& text) {
    if (!symparse::parse_expression(text, kXYZT).ok()) {
        state.SkipWithError("the reader refuses the text");
        return;
    }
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
    const std::string text = handwritten(static_cast<std::size_t>(state.range(0)));
    run_text(state, text);
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextHandwritten)->RangeMultiplier(2)->Range(64, 300)->Complexity(benchmark::oN);

// 300 characters of long digit strings multiplied: big exact numbers.
void BM_TextBigNumbers(benchmark::State& state) {
    std::string s;
    while (s.size() + 50 <= 300) s += std::string(48, '9') + "*";
    run_text(state, s + "x");
}
BENCHMARK(BM_TextBigNumbers);

// Constant powers nested to just below the size rule of exact powers
// (2**262144; one more level is refused).
void BM_TextNestedPowers(benchmark::State& state) { run_text(state, "(((2**64)**64)**64)"); }
BENCHMARK(BM_TextNestedPowers);

// A text the weight bound refuses after a full parse.
void BM_TextTooComplex(benchmark::State& state) {
    std::string s = "x";
    while (s.size() + 2 <= 300) s += "+x";
    if (symparse::parse_expression(s, kXYZT).ok()) {
        state.SkipWithError("the reader accepts the text");
        return;
    }
    for (auto _ : state) {
        auto r = symparse::parse_expression(s, kXYZT);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TextTooComplex);

// The restricted reader at 400 characters with hyperbolic calls, each read
// on its own (long arguments keep the text below the weight bound).
void run_names(benchmark::State& state, const std::string& text,
               const std::vector<std::string>& names) {
    if (!symparse::parse_with_names(text, names).ok()) {
        state.SkipWithError("the reader refuses the text");
        return;
    }
    for (auto _ : state) {
        auto r = symparse::parse_with_names(text, names);
        benchmark::DoNotOptimize(r);
    }
}

void BM_NamesHyperbolic(benchmark::State& state) {
    const std::string term =
        "sinh(2.718281828459045t)cosh(1.4142135623730951s)-tanh(0.5772156649015329t)+";
    std::string s;
    while (s.size() + term.size() + 1 <= 400) s += term;
    run_names(state, s + "s", kST);
}
BENCHMARK(BM_NamesHyperbolic);

void BM_NamesNested(benchmark::State& state) { run_names(state, nested(199), {"x"}); }
BENCHMARK(BM_NamesNested);

}  // namespace
BENCHMARK_MAIN();
