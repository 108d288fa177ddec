// The arithmetic operators (+ - * / % unary- +=) and powers (**) over the
// numeric tower, texts and containers. + - * / each count one work-budget
// step; the Int and Float cases are inlined and allocate nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/py.h"
#include "runtime/py_compare.h"
#include "runtime/py_op.h"

namespace py {

// Limits: exact integer results longer than this many bits are refused, and
// repetition or concatenation results longer than kMaxSequence items (or
// characters) fail with Overflow instead of exhausting memory.
inline constexpr std::uint64_t kMaxIntBits = 4194304;
inline constexpr std::uint64_t kMaxSequence = std::uint64_t{1} << 28;

// The product of two complex numbers.
inline ComplexPair cmul(ComplexPair a, ComplexPair b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The operator's symbol: "+", "-", "*", "/", "%" or "**".
std::string_view op_symbol(Op op);

namespace detail {
// Int or Float: the pairs that end in the float step of every operator.
inline bool int_or_float(const Value& v) { return v.is(Kind::Float) || v.is(Kind::Int); }
inline double as_double(const Value& v) {
    return v.is(Kind::Float) ? v.as_float() : static_cast<double>(v.as_int());
}
Result<Value> op_add_slow(const Value& a, const Value& b);
Result<Value> op_sub_slow(const Value& a, const Value& b);
Result<Value> op_mul_slow(const Value& a, const Value& b);
Result<Value> op_truediv_slow(const Value& a, const Value& b);
}  // namespace detail

// a + b: numbers, text/list/tuple concatenation; Type "unsupported operand for +".
inline Result<Value> op_add(const Value& a, const Value& b) {
    if (a.is(Kind::Int) && b.is(Kind::Int)) {
        if (!budget_step()) return fail(work_limit_error());
        std::int64_t r;
        if (!__builtin_add_overflow(a.as_int(), b.as_int(), &r)) return Value::from_int(r);
        return detail::op_add_slow(a, b);
    }
    if (a.is(Kind::Float) && b.is(Kind::Float)) {
        if (!budget_step()) return fail(work_limit_error());
        return Value::from_float(a.as_float() + b.as_float());
    }
    if (!budget_step()) return fail(work_limit_error());
    if (detail::int_or_float(a) && detail::int_or_float(b)) {
        return Value::from_float(detail::as_double(a) + detail::as_double(b));
    }
    return detail::op_add_slow(a, b);
}
// a - b: numbers, list/set difference (always a Set).
inline Result<Value> op_sub(const Value& a, const Value& b) {
    if (!budget_step()) return fail(work_limit_error());
    if (a.is(Kind::Int) && b.is(Kind::Int)) {
        std::int64_t r;
        if (!__builtin_sub_overflow(a.as_int(), b.as_int(), &r)) return Value::from_int(r);
    } else if (detail::int_or_float(a) && detail::int_or_float(b)) {
        return Value::from_float(detail::as_double(a) - detail::as_double(b));
    }
    return detail::op_sub_slow(a, b);
}
// a * b: numbers, text/list repetition by an Int.
inline Result<Value> op_mul(const Value& a, const Value& b) {
    if (!budget_step()) return fail(work_limit_error());
    if (a.is(Kind::Int) && b.is(Kind::Int)) {
        std::int64_t r;
        if (!__builtin_mul_overflow(a.as_int(), b.as_int(), &r)) return Value::from_int(r);
    } else if (detail::int_or_float(a) && detail::int_or_float(b)) {
        return Value::from_float(detail::as_double(a) * detail::as_double(b));
    }
    return detail::op_mul_slow(a, b);
}
// a / b: ZeroDivision for any zero divisor; Overflow for an exact integer
// quotient beyond the double range.
inline Result<Value> op_truediv(const Value& a, const Value& b) {
    if (!budget_step()) return fail(work_limit_error());
    if (a.is(Kind::Float) && b.is(Kind::Float) && b.as_float() != 0.0) {
        return Value::from_float(a.as_float() / b.as_float());
    }
    // A float with an Int divides in doubles (the float step); Int / Int is
    // the correctly rounded quotient of the slow path.
    if ((a.is(Kind::Float) || b.is(Kind::Float)) && detail::int_or_float(a) &&
        detail::int_or_float(b) && detail::as_double(b) != 0.0) {
        return Value::from_float(detail::as_double(a) / detail::as_double(b));
    }
    return detail::op_truediv_slow(a, b);
}
// a % b: numbers only, the sign of the divisor; no budget step.
Result<Value> op_mod(const Value& a, const Value& b);
// -a; Type "unsupported operand for unary -"; no budget step.
Result<Value> op_neg(const Value& a);
// a += b: extends a List in place by a List or Tuple (no step), else op_add.
Result<Value> op_iadd(const Value& a, const Value& b);
// a ** b; no budget step.
Result<Value> op_pow(const Value& a, const Value& b);

// Shared steps.
std::optional<std::pair<std::int64_t, std::int64_t>> small_int_pair(const Value& a, const Value& b);
std::optional<sym::BigInt> to_bigint(const Value& v);
std::optional<std::pair<ComplexPair, ComplexPair>> complex_pair(const Value& a, const Value& b);
std::optional<std::pair<sym::Rational, sym::Rational>> fraction_binop(const Value& a,
                                                                      const Value& b);
std::optional<std::pair<Value, Value>> fraction_float_binop(const Value& a, const Value& b);
// int_from_bigint, refusing more than 4194304 bits with Unsupported "an
// integer beyond 64 bits".
Result<Value> int_from_bigint_checked(sym::BigInt&& n);
// Python's float remainder (sign of y); ZeroDivision when y is zero.
Result<double> float_mod(double x, double y);

// Powers.
// x ** n exactly; ZeroDivision for 0 ** negative; Unsupported "an exact power
// beyond 100000" for |n| > 100000.
Result<sym::Rational> exact_pow(const sym::Rational& x, std::int64_t n);
// Python's float power: a Float, or a Complex for a negative base with a
// fractional exponent; ZeroDivision, Overflow.
Result<Value> float_pow(double x, double y);
// Python's complex power; ZeroDivision, Overflow.
Result<ComplexPair> complex_pow(ComplexPair z, ComplexPair w);
// base ** e (e >= 0) exactly; Unsupported "an integer beyond 64 bits" when
// (bits(base) - 1) * e exceeds 4194304.
Result<Value> bigint_pow(const sym::BigInt& base, std::int64_t e);
// The value in signed 64 bits; Unsupported "an integer beyond 64 bits".
Result<std::int64_t> bigint_to_i64(const sym::BigInt& n);

}  // namespace py
