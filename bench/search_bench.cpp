// Capability search over the built-in model: the latency of one keystroke in
// the search box on a warm index (target: under 1 ms), the build of the index,
// and the tokenizer on a long question.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/lib.h"
#include "search/ask_index.h"
#include "search/ask_search.h"
#include "search/ask_tokens.h"

namespace {

// Every prefix of a few typed queries, one search per keystroke.
std::vector<std::string> keystrokes() {
    const char* typed[] = {"damped harmonic oscilator", "heat equation in a rod",
                           "laplace transform of a step", "runge kutta 4 step size",
                           "first-order linear equation"};
    std::vector<std::string> out;
    for (const char* q : typed) {
        std::string s(q);
        for (std::size_t n = 1; n <= s.size(); ++n) out.push_back(s.substr(0, n));
    }
    return out;
}

void BM_SearchKeystroke(benchmark::State& state) {
    const engine::Engine& e = model_lib::bundled_model();
    ask::search(e, "energy", 1);  // warm the index
    std::vector<std::string> queries = keystrokes();
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ask::search(e, queries[k], 60));
        k = (k + 1) % queries.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// The slowest kind of keystroke: long words, each matched with two typing
// errors allowed against the whole vocabulary.
void BM_SearchLongTypos(benchmark::State& state) {
    const engine::Engine& e = model_lib::bundled_model();
    ask::search(e, "energy", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ask::search(
            e, "equilibirum stabilty bifurcaton trajectori eigenvalus characteristc", 60));
}
BENCHMARK(BM_SearchLongTypos)->Unit(benchmark::kMicrosecond);

void BM_BuildIndex(benchmark::State& state) {
    const engine::Engine& e = model_lib::bundled_model();
    for (auto _ : state) benchmark::DoNotOptimize(ask::build_index(e.pack));
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_TokenizeQuestion(benchmark::State& state) {
    std::string q;
    for (int k = 0; k < 20; ++k)
        q += "Find the amplification factor of the rk4 method for lam = -10, h = 0.2 (1, 2). ";
    for (auto _ : state) benchmark::DoNotOptimize(ask::tokenize(q));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * q.size()));
}
BENCHMARK(BM_TokenizeQuestion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
