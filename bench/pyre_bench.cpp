// Regular expressions: a cache hit of compile, search on short input, and
// sub and findall over texts of growing length (linear in the text).
#include <benchmark/benchmark.h>

#include <string>

#include "methods/py_methods.h"
#include "modules/pyre.h"

namespace {

// The first compile puts the pattern in the cache before timing starts. Both calls must keep the
// same pattern text and flags, or the loop's first pass would be a miss.
void BM_CompileCacheHit(benchmark::State& state) {
    auto warm = pyre::compile("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", 0);
    for (auto _ : state) {
        auto p = pyre::compile("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", 0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_CompileCacheHit);

// The groups take A, B and 2.5. The full match depends on the optional third group, since nothing
// else in the pattern could consume 2.5.
void BM_SearchShort(benchmark::State& state) {
    auto p = pyre::compile("\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+]?[\\d.]+))?\\s*", 0).value();
    py::Value subject = py::new_str(std::string_view("A B 2.5"));
    for (auto _ : state) {
        auto m = pyre::pattern_match(p, "fullmatch", subject, 0);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_SearchShort);

// Whole 23-character pieces are appended, so the text can overshoot: n = 64 gives 69 characters.
std::string expression_text(std::int64_t n) {
    std::string s;
    while (static_cast<std::int64_t>(s.size()) < n) s += "2x + 3 (y) - 4sin(z) + ";
    return s;
}

// Each piece has three matches, turning 2x, 3 (y) and 4sin(z) into 2*x, 3*(y) and 4*sin(z). The
// lookahead leaves exponents such as 2e5 alone.
void BM_SubImplicitProducts(benchmark::State& state) {
    auto p = pyre::compile("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", 0).value();
    py::Value subject = py::new_str(expression_text(state.range(0)));
    py::Value repl = py::new_str(std::string_view("\\1*\\2"));
    for (auto _ : state) {
        auto r = pyre::sub(p, repl, subject);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SubImplicitProducts)->Range(64, 64 << 10)->Complexity();

// The pattern can match nothing, so the scan also has to move on past empty matches at spaces and
// signs.
void BM_FindallWords(benchmark::State& state) {
    auto p = pyre::compile("\\w*", 0).value();
    py::Value subject = py::new_str(expression_text(state.range(0)));
    for (auto _ : state) {
        auto r = pyre::findall(p, subject, 0);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindallWords)->Range(64, 64 << 10)->Complexity();

}  // namespace

BENCHMARK_MAIN();
