// Plain double-precision evaluation of expressions: one pass over the tree,
// free symbols valued by the caller's lookup, and a one-byte failure code in
// place of a number where the expression has no real value.
#pragma once

#include <cstdint>
#include <string_view>

#include "exact/sym.h"
#include "exact/sym_eval.h"

namespace pysym {

// Why an evaluation has no number.
enum class EvalFailure : std::uint8_t {
    ZeroDivision = 0,  // reciprocal of an exact zero, zero to a negative power
    Overflow = 1,      // a finite input gave an infinite result (not made here)
    Undefined = 2,     // an unbound symbol, ComplexInfinity, NaN, outside the domain
    NotReal = 3,       // the value would be complex
};

// The name of a failure in messages: "ZeroDivisionError", "OverflowError",
// "ValueError".
std::string_view eval_failure_name(EvalFailure f);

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
