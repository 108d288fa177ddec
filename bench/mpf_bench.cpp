// Multiprecision numbers: the fixed-point exp/sin/cos kernels beside MPFR's
// own functions at 64, 256 and 1024 bits, polynomial roots by degree in both
// precisions, and quadrature at 53 and 70 bits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numeric/pymp.h"
#include "numeric/pympf.h"

namespace {

using pympf::Mpf;

// Seven is stored exactly, so the division is the only rounding step: the result is 7/3 to nearest
// at prec bits. A short argument such as 2.5 would leave most of the bits zero and could flatter
// the multiplications.
Mpf argument(std::uint64_t prec) {
    Mpf x(prec);
    mpfr_set_ui(x.raw(), 7, MPFR_RNDN);
    mpfr_div_ui(x.raw(), x.raw(), 3, MPFR_RNDN);  // 2.333..., every bit in use
    return x;
}

// The argument and the constants are obtained before the loop, so neither the division nor the
// call to mp_constants() is timed.
void BM_KernelExp(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec);
    auto& mc = pympf::mp_constants();
    for (auto _ : state) benchmark::DoNotOptimize(pympf::exp_fixed_point(x, prec, mc));
}

// MPFR writes into r, which is allocated once ahead of the loop, while the kernels hand back a
// result on each call. The two rows therefore differ in how results are delivered as well as in
// the arithmetic.
void BM_MpfrExp(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec), r(prec);
    for (auto _ : state) {
        mpfr_exp(r.raw(), x.raw(), MPFR_RNDN);
        benchmark::DoNotOptimize(r);
    }
}

// The final argument is what separates this run from BM_KernelCos: 0 here, 1 there.
void BM_KernelSin(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec);
    auto& mc = pympf::mp_constants();
    for (auto _ : state) benchmark::DoNotOptimize(pympf::trig_fixed_point(x, prec, mc, 0));
}

void BM_MpfrSin(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec), r(prec);
    for (auto _ : state) {
        mpfr_sin(r.raw(), x.raw(), MPFR_RNDN);
        benchmark::DoNotOptimize(r);
    }
}

void BM_KernelCos(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec);
    auto& mc = pympf::mp_constants();
    for (auto _ : state) benchmark::DoNotOptimize(pympf::trig_fixed_point(x, prec, mc, 1));
}

void BM_MpfrCos(benchmark::State& state) {
    auto prec = static_cast<std::uint64_t>(state.range(0));
    Mpf x = argument(prec), r(prec);
    for (auto _ : state) {
        mpfr_cos(r.raw(), x.raw(), MPFR_RNDN);
        benchmark::DoNotOptimize(r);
    }
}

// Kernel and MPFR runs share the same three precisions, so their rows can be compared pair by
// pair.
BENCHMARK(BM_KernelExp)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_MpfrExp)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_KernelSin)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_MpfrSin)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_KernelCos)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_MpfrCos)->Arg(64)->Arg(256)->Arg(1024);

// x^n - x - 1 plus small terms: distinct, well separated roots.
std::vector<double> test_poly(int degree) {
    // Coefficients run from the highest power down. For degree 3 the loop gives 1, 1/2, 1/3, then
    // the last two slots are overwritten: 1, 1/2, -1, -1, that is x^3 + x^2/2 - x - 1. The
    // overwriting has to follow the loop, and the degree must be at least 2 for the leading 1 to
    // survive.
    std::vector<double> c(static_cast<std::size_t>(degree) + 1, 0.0);
    c[0] = 1;
    for (int k = 1; k < degree; ++k) c[static_cast<std::size_t>(k)] = 1.0 / (k + 1);
    c[static_cast<std::size_t>(degree) - 1] = -1;
    c[static_cast<std::size_t>(degree)] = -1;
    return c;
}

void BM_PolyrootsF64(benchmark::State& state) {
    std::vector<pymp::Cplx> c;
    for (double v : test_poly(static_cast<int>(state.range(0)))) c.emplace_back(v, 0);
    for (auto _ : state) benchmark::DoNotOptimize(pymp::polyroots_f64_core(c, 500));
    state.SetComplexityN(state.range(0));
}

// The coefficients start as the same doubles that BM_PolyrootsF64 uses, so 1/3 enters as its
// nearest double and both solvers face the same polynomial.
void BM_PolyrootsMp(benchmark::State& state) {
    std::vector<pympf::MpCoeff> c;
    for (double v : test_poly(static_cast<int>(state.range(0)))) {
        c.push_back({{Mpf::from_double(v), Mpf::zero()}, false});
    }
    for (auto _ : state) benchmark::DoNotOptimize(pympf::polyroots_iterate(100, c, 110 + 64, 500));
    state.SetComplexityN(state.range(0));
}

// No curve is named, so the library chooses the best-fitting one from the times at degrees 10, 20
// and 50.
BENCHMARK(BM_PolyrootsF64)->Arg(10)->Arg(20)->Arg(50)->Complexity();
BENCHMARK(BM_PolyrootsMp)->Arg(10)->Arg(20)->Arg(50)->Complexity();

// The integrand is computed in doubles whatever p is, so going from 53 to 70 bits changes the work
// of the rule and not the accuracy of the samples. The exact integral over [0, 2] is about 0.2648.
// The degree is derived from p inside the loop and is timed with the rest.
void BM_QuadTanhSinh(benchmark::State& state) {
    auto p = static_cast<std::uint64_t>(state.range(0));
    pymp::ComplexFn f = [](double x) -> pympf::NumResult<pymp::Cplx> {
        return pymp::Cplx(std::exp(-x) * std::sin(3 * x), 0);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pymp::quad_points(f, {0, 1, 2}, false, p, pymp::quad_default_degree(p)));
    }
}

// The same integrand on a half-infinite range, where exp(-x) makes the integral converge to 3/(1 +
// 9) = 0.3. The degree is fixed at 6 for both precisions, unlike the derived one in
// BM_QuadTanhSinh.
void BM_QuadGaussKronrod(benchmark::State& state) {
    auto p = static_cast<std::uint64_t>(state.range(0));
    pymp::ComplexFn f = [](double x) -> pympf::NumResult<pymp::Cplx> {
        return pymp::Cplx(std::exp(-x) * std::sin(3 * x), 0);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(pymp::quad_points(f, {0, 1, HUGE_VAL}, true, p, 6));
}

BENCHMARK(BM_QuadTanhSinh)->Arg(53)->Arg(70);
BENCHMARK(BM_QuadGaussKronrod)->Arg(53)->Arg(70);

}  // namespace

BENCHMARK_MAIN();
