// Numeric evaluation hot paths: one call of a compiled ten-node expression in
// doubles, a summation that starts at 100000, and multiprecision evaluation at
// 200 and 1000 bits.
#include <benchmark/benchmark.h>

#include <vector>

#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "numeric/pympf.h"
#include "runtime/py.h"
#include "symbolic/pympf_eval.h"
#include "symbolic/pysum.h"
#include "symbolic/pysym_compile.h"

namespace {

using sym::FuncKind;

// 3*x**2 + sin(x*y) + y/(1 + x): ten nodes once the builders have run.
sym::ExprRef ten_nodes() {
    sym::ExprRef x = sym::make_symbol("x"), y = sym::make_symbol("y");
    return sym::expr_add_many({sym::expr_mul(sym::make_int(3), sym::expr_pow(x, sym::make_int(2))),
                               sym::apply_function(FuncKind::sin, sym::expr_mul(x, y)),
                               sym::expr_div(y, sym::expr_add_many({sym::make_int(1), x}))});
}

// The formula is compiled once, outside the timed loop, so a pass measures just the call. Args 0
// and 1 become the false and true values of the last compile argument, giving one row for each
// setting.
void BM_CompiledCall(benchmark::State& state) {
    py::Value f = pysym::compile_function(ten_nodes(), {"x", "y"}, state.range(0) != 0).value();
    // The values go in the order of the names given to the compiler: x = 0.75, y = 1.25. The
    // divisor 1 + x is then 1.75, well away from zero.
    std::vector<py::Value> args{py::Value::from_float(0.75), py::Value::from_float(1.25)};
    for (auto _ : state) {
        py::Result<py::Value> r = py::call(f, args);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CompiledCall)->Arg(0)->Arg(1);

void BM_SummationStart100000(benchmark::State& state) {
    sym::ExprRef n = sym::make_symbol("n");
    // n**(-3/2): zeta(3/2) minus 99999 explicit powers.
    sym::ExprRef s = sym::expr_pow(n, sym::make_number(sym::small_rational(-3, 2)));
    for (auto _ : state) {
        auto r = pysum::summation(s, "n", 100000);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SummationStart100000)->Unit(benchmark::kMillisecond);

void BM_EvalMp(benchmark::State& state) {
    // Declared before the precision change, so it is destroyed after everything below that works
    // at the changed precision.
    pympf::PrecisionGuard guard;
    const auto bits = static_cast<std::uint64_t>(state.range(0));
    pympf::restore_working_precision(bits);
    sym::ExprRef x = sym::make_symbol("x");
    sym::ExprRef e = sym::expr_add_many(
        {sym::apply_function(FuncKind::exp, sym::apply_function(FuncKind::sin, x)),
         sym::expr_mul(sym::expr_sqrt(x), sym::apply_function(FuncKind::log, x)),
         sym::expr_div(sym::pi(), sym::make_int(3))});
    // 1.4 is rounded to a double before it is widened, so the 200-bit and 1000-bit runs start from
    // the same number.
    pympf::Mpf xv = pympf::Mpf::from_double(1.4, bits);
    // The expression holds the single symbol x, so the name is ignored. The lambda refers to xv
    // and returns a copy, which makes that copy part of the timed work; xv has to outlive the
    // loop.
    pympf::MpLookup lookup = [&](std::string_view) -> std::optional<pympf::Mpf> { return xv; };
    for (auto _ : state) {
        auto r = pympf::eval_mp(*e, lookup, bits);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EvalMp)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
