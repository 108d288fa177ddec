// Double-precision evaluation of expression trees (the core's Plain mode).
#include "symbolic/pysym_eval.h"

namespace pysym {

EvalResult eval_f64(const sym::Expr& e, const sym::SymbolLookup& lookup) {
    sym::F64 r = sym::eval_double(e, lookup, sym::FloatMode::Plain);
    if (!r.ok()) return EvalResult::fail(r.error());
    return EvalResult::of(r.value());
}

}  // namespace pysym
