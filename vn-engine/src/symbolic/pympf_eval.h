// Evaluation of symbolic expressions to multiprecision floats at the working
// precision, with the constants, the general power and the elementary functions
// that go through the per-thread constants cache.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "exact/sym.h"
#include "numeric/pympf.h"
#include "symbolic/pysym_jet.h"

namespace pympf {

using pysym::EvalFailure;

// The multiprecision form of a symbol lookup: the Mpf of a symbol, or nothing.
using MpLookup = std::function<std::optional<Mpf>(std::string_view name)>;

// e to prec bits (nearest-even).
Mpf cached_e(std::uint64_t prec);
// x**y at the working precision (MPFR's general power).
Mpf mp_pow(const Mpf& x, const Mpf& y);
// f(x) at the working precision, or NotReal (asin/acos beyond 1, log of a
// negative) or ZeroDivision (csc/cot at an exact zero).
vn::Result<Mpf, EvalFailure> apply_function_mp(sym::FuncKind f, const Mpf& x);

// The value of e at the working precision W, symbols bound by lookup; number
// literals are rounded to literal_prec bits (the precision a compiled function
// was made at). Failures: Undefined (unbound symbol, zoo, nan), ZeroDivision,
// NotReal, Overflow (an integer exponent beyond 64 bits).
vn::Result<Mpf, EvalFailure> eval_mp(const sym::Expr& e, const MpLookup& lookup,
                                     std::uint64_t literal_prec);

}  // namespace pympf
