// Exact real-root isolation: Chebyshev polynomials (all roots real,
// irrational and crowded near the ends) up to degree 24, and a degree-24
// product of rational linear factors.
#include <benchmark/benchmark.h>

#include "exact/pysym_poly.h"
#include "symbolic/pysym_roots.h"

namespace {

// T_n by T_{k+1} = 2x T_k - T_{k-1}.
pysym::Poly chebyshev(int n) {
    pysym::Poly a({sym::Rational(1)}, "x");
    pysym::Poly b({sym::Rational(0), sym::Rational(1)}, "x");
    if (n == 0) return a;
    pysym::Coeffs two_x = {sym::Rational(0), sym::Rational(2)};
    for (int k = 1; k < n; ++k) {
        pysym::Poly c = pysym::poly_add(pysym::poly_mul(b, two_x), pysym::poly_neg(a).coeffs);
        a = std::move(b);
        b = std::move(c);
    }
    return b;
}

void BM_RealRootsChebyshev(benchmark::State& state) {
    pysym::Poly p = chebyshev(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = pysym::poly_real_roots(p);
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RealRootsChebyshev)->DenseRange(4, 24, 4)->Complexity()->Unit(benchmark::kMillisecond);

void BM_RealRootsRationalDegree24(benchmark::State& state) {
    // prod (3x - k) for k = -12 .. 11: 24 exact rational roots.
    pysym::Poly p({sym::Rational(1)}, "x");
    for (int k = -12; k < 12; ++k) p = pysym::poly_mul(p, {sym::Rational(-k), sym::Rational(3)});
    for (auto _ : state) {
        auto r = pysym::poly_real_roots(p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RealRootsRationalDegree24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
