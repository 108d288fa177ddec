// Rational: an exact rational number on signed big integers (GMP), always in
// lowest terms with a positive denominator. BigInt: a signed big integer.
// The helpers below are the exact operations the expression code needs beyond
// gmpxx's arithmetic and comparison operators.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sym {

using Rational = mpq_class;
using BigInt = mpz_class;

// The largest magnitude, in bits, of an exact power the engine computes. A
// power whose (bit length of the base - 1) * exponent is over it is refused.
inline constexpr std::uint64_t kExactPowerBitLimit = 4194304;

// The reduced rational n/d (d > 0).
Rational small_rational(std::int64_t n, std::uint64_t d);

// A BigInt holding the signed 64-bit n (gmpxx has no constructor for 64-bit
// values on every platform, so this one is spelled out).
BigInt bigint_from_i64(std::int64_t n);

// Whether r is an integer (denominator 1).
inline bool is_integer(const Rational& r) { return r.get_den() == 1; }
// Whether r is the number one.
inline bool is_one(const Rational& r) { return r.get_num() == 1 && r.get_den() == 1; }

// The value of n when it fits in a signed 64-bit integer, else nothing.
std::optional<std::int64_t> bigint_to_i64(const BigInt& n);

// Bit length of |n| (0 for 0).
std::uint64_t bit_length(const BigInt& n);

// Decimal text of n, with a leading "-" when negative.
std::string bigint_to_string(const BigInt& n);

// Floor of a/b, rounded towards minus infinity (b != 0).
BigInt floor_div(const BigInt& a, const BigInt& b);

// Floor of the q-th root of the non-negative n (q >= 1).
BigInt floor_root(const BigInt& n, unsigned long q);

// Whether x**|n| passes the size rule of exact powers: (bit length of the
// larger of |numerator| and denominator - 1) * |n| must not exceed
// kExactPowerBitLimit.
bool exact_power_fits(const Rational& x, std::uint64_t abs_n);

// x**n exactly by repeated squaring (x != 0 when n < 0). No size check: the
// caller applies exact_power_fits first.
Rational rational_pow(const Rational& x, std::int64_t n);

// The double nearest to r (halfway cases to even, gradual underflow into
// subnormals); beyond the double range the result is an infinity of r's sign.
double rational_to_f64(const Rational& r);

}  // namespace sym
