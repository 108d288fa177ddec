// Free symbols of an expression and the evaluation of expressions in doubles.
//
// Every evaluator of expressions in doubles is this one core under a mode:
// sym::expr_to_f64 (Strict), pysym::eval_f64 (Plain), pysym::eval_f64_accurate
// and the compiled programs (Guarded). The modes differ only at the edges of
// the domains, as the rules below say; the kernels come from the function
// table (exact/sym_functions.inc).
//
// [SECTION] Symbols
// [SECTION] Failures and modes
// [SECTION] Scalar rules (shared with the compiled programs' interpreter)
// [SECTION] The evaluators
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "exact/sym_walk.h"

namespace sym {

// ---------------------------------------------------------------------------
// [SECTION] Symbols
// ---------------------------------------------------------------------------

// The value bound to a free symbol during evaluation, or nothing. Float form
// (used here) and complex form (real, imaginary) for the complex evaluators.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;
using ComplexSymbolLookup =
    std::function<std::optional<std::pair<double, double>>(std::string_view name)>;

// The lookup that binds nothing: every symbol is without a value.
const SymbolLookup& lookup_nothing();

// Appends the names of e's symbols that names does not hold yet, in order of
// first appearance (children in stored order, a power's base before its
// exponent).
void collect_symbols(const Expr& e, std::vector<std::string>& names);
// Whether e contains no Symbol.
bool is_constant_expr(const Expr& e);
inline bool is_constant_expr(const ExprRef& e) { return is_constant_expr(*e); }

// ---------------------------------------------------------------------------
// [SECTION] Failures and modes
// ---------------------------------------------------------------------------

// Why an evaluation of an expression has no number: the one code of every
// numeric evaluator (doubles, multiprecision, Taylor jets).
enum class EvalFailure : std::uint8_t {
    ZeroDivision = 0,  // reciprocal of an exact zero, zero to a negative power
    Overflow = 1,      // a finite input gave an infinite result, an exponent too large
    Undefined = 2,     // an unbound symbol, zoo, nan, a pole, outside the domain
    NotReal = 3,       // the value would be complex (a root of a negative, asin(2), log(-1))
};

// The name of a failure in messages: "ZeroDivisionError", "OverflowError",
// "ValueError".
std::string_view eval_failure_name(EvalFailure f);

// How an evaluation in doubles treats the edges of the domains.
enum class FloatMode : std::uint8_t {
    // Finite values only: an unbound symbol, a pole, an overflow, zoo, nan and
    // an integer exponent beyond 32 bits are Undefined; log(0) is Undefined; a
    // real function outside its domain is NotReal. Sums start from 0.0.
    Strict,
    // Infinities and NaN from finite inputs are values (log(0) is -inf); a
    // zero reciprocal is ZeroDivision; outside the domain is NotReal.
    Plain,
    // As Plain, but an infinite result from finite inputs is Overflow, a
    // periodic function of an infinite argument and every point outside the
    // domain are Undefined, and integer powers go through pow().
    Guarded,
};

using F64 = vn::Result<double, EvalFailure>;

// ---------------------------------------------------------------------------
// [SECTION] Scalar rules (shared with the compiled programs' interpreter)
// ---------------------------------------------------------------------------

// Where a real function lives (the function table's domain column).
enum class FuncDomain : std::uint8_t {
    whole,          // every real number
    periodic,       // every real number; an infinite argument has no value
    unit_interval,  // -1 <= x <= 1
    positive,       // x > 0 (x = 0 is the pole at -infinity)
    growing,        // every real number; finite arguments may overflow
};

namespace detail {

inline F64 finite_or_undefined(double v) {
    if (!std::isfinite(v)) return vn::Err{EvalFailure::Undefined};
    return v;
}

// One function of the table: the domain checks, then numerator / denominator
// (a zero denominator is a pole), then the mode's check of the result.
template <FloatMode mode, FuncDomain domain, class Num, class Den>
[[gnu::always_inline]] inline F64 apply_rule(double x, Num numerator, Den denominator) {
    if constexpr (domain == FuncDomain::unit_interval) {
        if (std::fabs(x) > 1.0) {
            return vn::Err{mode == FloatMode::Guarded ? EvalFailure::Undefined
                                                      : EvalFailure::NotReal};
        }
    } else if constexpr (domain == FuncDomain::positive) {
        if constexpr (mode == FloatMode::Guarded) {
            if (x <= 0.0) return vn::Err{EvalFailure::Undefined};  // NaN passes
        } else {
            if (x < 0.0) return vn::Err{EvalFailure::NotReal};
            if (x == 0.0) {
                if constexpr (mode == FloatMode::Strict) return vn::Err{EvalFailure::Undefined};
                return -HUGE_VAL;
            }
        }
    } else if constexpr (domain == FuncDomain::periodic && mode == FloatMode::Guarded) {
        if (std::isinf(x)) return vn::Err{EvalFailure::Undefined};
    }
    const double d = denominator(x);
    if (d == 0.0) {
        return vn::Err{mode == FloatMode::Strict ? EvalFailure::Undefined
                                                 : EvalFailure::ZeroDivision};
    }
    const double v = numerator(x) / d;
    if constexpr (mode == FloatMode::Strict) return finite_or_undefined(v);
    if constexpr (mode == FloatMode::Guarded && domain == FuncDomain::growing) {
        if (std::isinf(v) && std::isfinite(x)) return vn::Err{EvalFailure::Overflow};
    }
    return v;
}

}  // namespace detail

// f(arg) in doubles under the mode.
template <FloatMode mode>
inline F64 apply_f64(FuncKind f, double arg) {
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, ...) \
    case FuncKind::id:                                                                        \
        return detail::apply_rule<mode, FuncDomain::domain>(                                  \
            arg, []([[maybe_unused]] double x) { return numerator; },                         \
            []([[maybe_unused]] double x) { return denominator; });
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return vn::Err{EvalFailure::Undefined};
}

// b**n for an integer n by square-and-multiply over the bits of |n| (Strict
// and Plain) or by pow() (Guarded); a zero base with n < 0 fails.
template <FloatMode mode>
inline F64 pow_int_f64(double b, std::int32_t n) {
    if (b == 0.0 && n < 0) {
        return vn::Err{mode == FloatMode::Strict ? EvalFailure::Undefined
                                                 : EvalFailure::ZeroDivision};
    }
    if constexpr (mode == FloatMode::Guarded) {
        const double r = std::pow(b, static_cast<double>(n));
        if (std::isinf(r) && std::isfinite(b)) return vn::Err{EvalFailure::Overflow};
        return r;
    }
    std::uint64_t k = n < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(n))
                            : static_cast<std::uint64_t>(n);
    double result = 1.0, p = b;
    while (k != 0) {
        if (k & 1) result *= p;
        k >>= 1;
        if (k != 0) p *= p;
    }
    if (n < 0) result = 1.0 / result;
    if constexpr (mode == FloatMode::Strict) return detail::finite_or_undefined(result);
    return result;
}

// sqrt(b); a negative base is NotReal (Undefined when Guarded).
template <FloatMode mode>
inline F64 pow_half_f64(double b) {
    if (b < 0.0) {
        return vn::Err{mode == FloatMode::Guarded ? EvalFailure::Undefined : EvalFailure::NotReal};
    }
    return std::sqrt(b);
}

// b**e for any other exponent.
template <FloatMode mode>
inline F64 pow_general_f64(double b, double e) {
    if (b == 0.0 && e < 0.0) {
        return vn::Err{mode == FloatMode::Strict ? EvalFailure::Undefined
                                                 : EvalFailure::ZeroDivision};
    }
    if (b < 0.0 && std::isfinite(e) && std::trunc(e) != e) {
        return vn::Err{mode == FloatMode::Guarded ? EvalFailure::Undefined : EvalFailure::NotReal};
    }
    const double r = std::pow(b, e);
    if constexpr (mode == FloatMode::Strict) return detail::finite_or_undefined(r);
    if constexpr (mode == FloatMode::Guarded) {
        if (std::isinf(r) && std::isfinite(b) && std::isfinite(e)) {
            return vn::Err{EvalFailure::Overflow};
        }
    }
    return r;
}

// An exact integer exponent as Plain and Guarded use it: saturated to 32 bits.
std::int32_t saturate_i32(const Rational& q);

// ---------------------------------------------------------------------------
// [SECTION] The evaluators
// ---------------------------------------------------------------------------

// The exact sum of a Guarded evaluation's terms (correctly rounded), or
// Overflow when it cannot be formed; the symbolic layer supplies it.
using ExactSum = F64 (*)(std::span<const double> terms);

// The evaluation core: e in doubles under mode, symbols valued by lookup. With
// exact_sum (Guarded only) every sum is formed by it instead of left to right.
// Never raises: the failure code is the caller's to word.
F64 eval_double(const Expr& e, const SymbolLookup& lookup, FloatMode mode,
                ExactSum exact_sum = nullptr);

// The finite double value of e, with symbols valued by lookup, or the failure
// (Undefined or NotReal): eval_double under Strict.
F64 expr_to_f64(const Expr& e, const SymbolLookup& lookup);

}  // namespace sym
