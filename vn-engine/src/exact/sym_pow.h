// Canonical powers, exact roots and function applications of expressions.
//
// Exact powers of rationals are bounded: a power whose result would pass the
// size rule of kExactPowerBitLimit is not computed and stays a Pow node. The
// builders cannot fail, so such a refusal is recorded per thread; an entry
// point that builds from user input wraps its work in build_checked() to turn
// the refusal into an error instead of handing back an unevaluated giant.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "exact/sym.h"

namespace sym {

// base**exponent, canonical.
ExprRef expr_pow(ExprRef base, ExprRef exponent);
// a**(1/2).
ExprRef expr_sqrt(ExprRef a);
// kind(a), canonical (exact values taken, signs of odd and even functions
// pulled out).
ExprRef apply_function(FuncKind kind, ExprRef a);

// b**r as an exact expression, or nothing when it has no exact form here
// (a negative base to a fractional power, exponents beyond 64 bits, a root
// degree of 2**32 or more, or a result over the size rule; the last also marks
// the thread's refusal flag).
std::optional<ExprRef> rational_pow_exact(const Rational& b, const Rational& r);
// (s, t) with n = s**q * t: q-th power factors found by trial division below
// 100000 and by an exact q-th root of what is left (n >= 1, q >= 2).
std::pair<BigInt, BigInt> split_perfect_power(const BigInt& n, unsigned long q);
// expr_pow(f, n) for each factor f of the Mul product, in order.
ExprList pow_each_factor(const ExprRef& product, const ExprRef& n);
// The exact value of sin(c*pi) for multiples of pi/6 and pi/4, else nothing.
std::optional<ExprRef> sin_pi_rational(const Rational& c);
// Whether e reads as negative: a negative coefficient, or a sum whose first
// non-number term has one.
bool reads_negative(const ExprRef& e);
// -e when e reads as negative (and -e does not also read as negative while
// sorting after e), else nothing.
std::optional<ExprRef> split_leading_minus(const ExprRef& e);

// ---- Refused exact powers ------------------------------------------------------

enum class BuildFailure : std::uint8_t {
    Overflow,  // an exact power over the size rule was needed
};
// The message for a failure ("an exact power beyond 4194304 bits").
std::string_view build_failure_message(BuildFailure f);

// Whether an exact power has been refused on this thread since the flag was
// last cleared; and the clearing.
bool exact_power_refused();
void set_exact_power_refused(bool v);

// Runs build() (returning an ExprRef) and gives its result, or Overflow when an
// exact power was refused while it ran. Nests: an outer call still sees a
// refusal made inside an inner one.
template <class F>
vn::Result<ExprRef, BuildFailure> build_checked(F&& build) {
    bool outer = exact_power_refused();
    set_exact_power_refused(false);
    ExprRef r = build();
    bool refused = exact_power_refused();
    set_exact_power_refused(outer || refused);
    if (refused) return vn::Err{BuildFailure::Overflow};
    return r;
}

}  // namespace sym
