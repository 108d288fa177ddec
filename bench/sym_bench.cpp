// Building and printing expressions: an n-term sum must cost O(n log n).
#include <benchmark/benchmark.h>

#include <string>

#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"

namespace {

// n distinct terms c_i * x_i**2, in descending name order so the builder has
// to sort, with every tenth term repeated to exercise like-term merging.
sym::ExprList make_terms(std::int64_t n) {
    sym::ExprList terms;
    terms.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = n; i > 0; --i) {
        // For i = 10 this gives k = 9, and the next pass has i = 9 and k = 9 too, so 10*x9**2 and
        // 9*x9**2 should merge to 19*x9**2.
        std::int64_t k = i % 10 == 0 ? i - 1 : i;
        sym::ExprRef x = sym::make_symbol("x" + std::to_string(k));
        terms.push_back(sym::expr_mul_many({sym::make_int(i), sym::expr_pow(x, sym::make_int(2))}));
    }
    return terms;
}

void BM_BuildSum(benchmark::State& state) {
    // The terms are made once, outside the timed loop, so only the sum is measured.
    sym::ExprList terms = make_terms(state.range(0));
    for (auto _ : state) {
        sym::ExprRef s = sym::expr_add_many(terms);
        benchmark::DoNotOptimize(s);
    }
    state.SetComplexityN(state.range(0));
}
// Sizes run 16, 64, 256 and so on to 16384; the n log n curve is fitted to them and reported, and
// a poor fit does not fail the run.
BENCHMARK(BM_BuildSum)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oNLogN);

void BM_BuildProduct(benchmark::State& state) {
    sym::ExprList factors;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        // At most 97 bases occur, so from i = 97 on they repeat: y0 comes with exponent 1 at i = 0
        // and 3 at i = 97.
        factors.push_back(sym::expr_pow(sym::make_symbol("y" + std::to_string(i % 97)),
                                        sym::make_int(i % 5 + 1)));
    }
    for (auto _ : state) {
        sym::ExprRef p = sym::expr_mul_many(factors);
        benchmark::DoNotOptimize(p);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildProduct)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oNLogN);

void BM_PrintSum(benchmark::State& state) {
    // Building stays outside the loop; only the printing is timed.
    sym::ExprRef s = sym::expr_add_many(make_terms(state.range(0)));
    for (auto _ : state) {
        std::string text = sym::expr_to_string(s);
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrintSum)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oNLogN);

void BM_PrintQuotient(benchmark::State& state) {
    sym::ExprRef x = sym::make_symbol("x");
    // The value is x*sqrt(2)/(2*(x + 1)), given as a product with a rational coefficient and a
    // negative power.
    sym::ExprRef e = sym::expr_mul_many(
        {sym::make_number(sym::small_rational(1, 2)), x,
         sym::expr_pow(sym::expr_add_many({x, sym::make_int(1)}), sym::make_int(-1)),
         sym::expr_sqrt(sym::make_int(2))});
    for (auto _ : state) {
        std::string text = sym::expr_to_string(e);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PrintQuotient);

}  // namespace

BENCHMARK_MAIN();
