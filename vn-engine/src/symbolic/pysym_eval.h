// Plain double-precision evaluation of expressions: one pass over the tree,
// free symbols valued by the caller's lookup, and a one-byte failure code in
// place of a number where the expression has no real value. The pass is the
// evaluation core of exact/sym_eval.h in its Plain mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "exact/sym.h"
#include "exact/sym_eval.h"

namespace pysym {

// The failure code of every numeric evaluator of expressions, and its name in
// messages ("ZeroDivisionError", "OverflowError", "ValueError").
using sym::eval_failure_name;
using sym::EvalFailure;

// A value (failed == 0) or a failure code (failed == 1).
struct EvalResult {
    std::uint8_t failed = 0;
    EvalFailure failure = EvalFailure::Undefined;
    double value = 0.0;

    bool ok() const { return failed == 0; }
    static EvalResult of(double v) { return {0, EvalFailure::Undefined, v}; }
    static EvalResult fail(EvalFailure f) { return {1, f, 0.0}; }
};

// e in doubles with symbols valued by lookup. Infinite and NaN results of
// finite inputs are values; never reports Overflow. Never raises.
EvalResult eval_f64(const sym::Expr& e, const sym::SymbolLookup& lookup);

}  // namespace pysym
