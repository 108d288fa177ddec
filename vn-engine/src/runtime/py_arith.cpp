// Arithmetic operators over the numeric tower, texts and containers.
//
// Each operator runs a fixed sequence of steps and stops at the first that
// applies: hand-overs (multiprecision, symbolic), small integers, exact
// integers, complex, Fraction, Fraction with Float, float, sequences, error.
// The budget step of + - * / is taken by the inline entry points in
// py_arith.h before the slow paths here run.
#include "runtime/py_arith.h"

#include <cmath>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_detail.h"
#include "runtime/py_iter.h"
#include "runtime/py_payload.h"

namespace py {

namespace {

// Bool counts as exact here, as 0 or 1. Callers that dereference to_bigint without a check rely on
// this test, because both accept the same three kinds.
bool is_exact_int(const Value& v) { return v.is_small_int() || v.is(Kind::BigInt); }
// An Mpf counts only when its owner has registered its nearest double.
bool is_float_convertible(const Value& v) {
    // Fraction is left out on purpose of the float step: paired with a Float it is converted
    // earlier by fraction_float_binop, and float_step gives none for any other pair that holds
    // one.
    return v.is_small_int() || v.is(Kind::BigInt) || v.is(Kind::Float) ||
           (v.is(Kind::Mpf) && payload_ops(Kind::Mpf).to_f64 != nullptr);
}

// What grew too long: a text counts characters, a sequence items.
enum class Grown : std::uint8_t { Text, Items };

PyError sequence_overflow(const char* what, Grown grown) {
    // The limit is spelled out in the text, so a change of kMaxSequence, which the callers compare
    // against, needs a change here too.
    return PyError::overflow(std::string(what) + " beyond 268435456 " +
                             (grown == Grown::Text ? "characters" : "items"));
}

// Smith's division; none for a zero divisor.
std::optional<ComplexPair> cdiv(ComplexPair a, ComplexPair b) {
    // Dividing by the larger part of the divisor first avoids squaring r and s, which could
    // overflow or underflow. For (1+2i)/(3+4i), |3| < |4| selects the second branch: t = 0.75, d =
    // 3*0.75 + 4 = 6.25, and the result is 2.75/6.25 = 0.44 and 0.5/6.25 = 0.08.
    const double p = a.re, q = a.im, r = b.re, s = b.im;
    if (std::fabs(r) >= std::fabs(s)) {
        // In this branch r is the larger part in magnitude, so r == 0 means that s is zero as
        // well.
        if (r == 0.0) return std::nullopt;
        const double t = s / r, d = r + s * t;
        return ComplexPair{(p + q * t) / d, (q - p * t) / d};
    }
    if (std::fabs(s) >= std::fabs(r)) {
        const double t = r / s, d = r * t + s;
        return ComplexPair{(p * t + q) / d, (q * t - p) / d};
    }
    // Reached only when r or s is NaN, since both comparisons are false just then.
    return ComplexPair{NAN, NAN};
}

// The public operator again, for the Fraction with Float step (a fresh call
// that counts its own budget step).
Result<Value> redo(Op op, const Value& a, const Value& b) {
    // Both operands are Floats by now, so the repeated call cannot meet the Fraction steps again
    // and the recursion ends after one level.
    switch (op) {
    case Op::Add:
        return op_add(a, b);
    case Op::Sub:
        return op_sub(a, b);
    case Op::Mul:
        return op_mul(a, b);
    case Op::Div:
        return op_truediv(a, b);
    case Op::Mod:
        return op_mod(a, b);
    case Op::Pow:
        return op_pow(a, b);
    }
    return fail(unsupported_operand(op_symbol(op)));
}

// The remainder takes the sign of b, as in Python: -7 and 3 give 2, 7 and -3 give -2. The caller
// must have excluded b == 0.
sym::BigInt floor_mod(const sym::BigInt& a, const sym::BigInt& b) {
    sym::BigInt r;
    mpz_fdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}

// Steps shared by + - * (and / % where they apply) after the hand-overs.
// Gives none when no numeric step applies.
std::optional<Result<Value>> numeric_steps(Op op, const Value& a, const Value& b) {
    // Small integers.
    if (op != Op::Div) {
        // Division skips this block because two small integers give a Float: 7 / 2 passes every
        // step here and becomes 3.5 in float_step.
        if (auto p = small_int_pair(a, b)) {
            const auto [x, y] = *p;
            std::int64_t r = 0;
            bool ovf = false;
            switch (op) {
            case Op::Add:
                ovf = __builtin_add_overflow(x, y, &r);
                break;
            case Op::Sub:
                ovf = __builtin_sub_overflow(x, y, &r);
                break;
            case Op::Mul:
                ovf = __builtin_mul_overflow(x, y, &r);
                break;
            case Op::Mod: {
                if (y == 0) return Result<Value>(fail(PyError::zero_division()));
                // Every integer is divisible by -1, and computing INT64_MIN % -1 directly would
                // overflow, which is undefined in C++.
                if (y == -1) return Result<Value>(Value::from_int(0));
                // C++ truncates towards zero, so the remainder has the sign of x; adding y moves
                // it to the divisor's sign. For -7 % 3, m is -1 and becomes 2; for 7 % -3, m is 1
                // and becomes -2. The addition cannot overflow, as m and y have opposite signs.
                std::int64_t m = x % y;
                if (m != 0 && ((m < 0) != (y < 0))) m += y;
                return Result<Value>(Value::from_int(m));
            }
            case Op::Div:
            case Op::Pow:
                break;
            }
            if (!ovf) return Result<Value>(Value::from_int(r));
            // On overflow r holds a wrapped value and is discarded; the operation is repeated
            // exactly. INT64_MAX + 1 thus becomes the BigInt 9223372036854775808.
            sym::BigInt big(static_cast<long>(x));
            const sym::BigInt other(static_cast<long>(y));
            if (op == Op::Add) big += other;
            if (op == Op::Sub) big -= other;
            if (op == Op::Mul) big *= other;
            return Result<Value>(int_from_bigint(std::move(big)));
        }
    }
    // Exact integers (a BigInt involved).
    if ((a.is(Kind::BigInt) || b.is(Kind::BigInt)) && is_exact_int(a) && is_exact_int(b)) {
        // The condition above guarantees that both conversions succeed. Results go back through
        // int_from_bigint because a BigInt must stay outside the 64-bit range: 2^63 - 1 comes back
        // as an Int.
        sym::BigInt x = *to_bigint(a), y = *to_bigint(b);
        switch (op) {
        case Op::Add:
            return Result<Value>(int_from_bigint(sym::BigInt(x + y)));
        case Op::Sub:
            return Result<Value>(int_from_bigint(sym::BigInt(x - y)));
        case Op::Mul: {
            // Refuse before multiplying: the product has at most bits(x)+bits(y) bits.
            std::uint64_t bits =
                mpz_sizeinbase(x.get_mpz_t(), 2) + mpz_sizeinbase(y.get_mpz_t(), 2);
            // A product of nonzero numbers has bits(x)+bits(y) bits or one fewer: 2*2 = 4 has 3
            // bits, 3*3 = 9 has 4. Only a sum above kMaxIntBits + 1 is therefore certain to be too
            // long; at exactly that sum the checked conversion below decides from the real
            // product.
            if (bits > kMaxIntBits + 1)
                return Result<Value>(fail(PyError::unsupported("an integer beyond 64 bits")));
            return int_from_bigint_checked(sym::BigInt(x * y));
        }
        case Op::Mod:
            if (y == 0) return Result<Value>(fail(PyError::zero_division()));
            return Result<Value>(int_from_bigint(floor_mod(x, y)));
        case Op::Div:  // the exact quotient comes after the Fraction steps
        case Op::Pow:
            break;
        }
    }
    // Complex.
    if (op != Op::Mod && (a.is(Kind::Complex) || b.is(Kind::Complex))) {
        // No pair means that the other operand has no complex form; the later steps then fail to
        // apply too and the operator reports the error.
        if (auto p = complex_pair(a, b)) {
            const auto [x, y] = *p;
            switch (op) {
            case Op::Add:
                return Result<Value>(Value::from_complex(x.re + y.re, x.im + y.im));
            case Op::Sub:
                return Result<Value>(Value::from_complex(x.re - y.re, x.im - y.im));
            case Op::Mul: {
                ComplexPair r = cmul(x, y);
                return Result<Value>(Value::from_complex(r.re, r.im));
            }
            case Op::Div: {
                auto r = cdiv(x, y);
                if (!r) return Result<Value>(fail(PyError::zero_division()));
                return Result<Value>(Value::from_complex(r->re, r->im));
            }
            case Op::Mod:
            case Op::Pow:
                break;
            }
        }
    }
    // Fraction.
    if (auto p = fraction_binop(a, b)) {
        // GMP keeps results in lowest terms when the operands are, which new_fraction requires.
        // The result stays a Fraction even when it is whole, as for 1/2 + 1/2.
        const auto& [x, y] = *p;
        switch (op) {
        case Op::Add:
            return Result<Value>(new_fraction(sym::Rational(x + y)));
        case Op::Sub:
            return Result<Value>(new_fraction(sym::Rational(x - y)));
        case Op::Mul:
            return Result<Value>(new_fraction(sym::Rational(x * y)));
        case Op::Div:
            // The test must precede the division, because GMP has no error result for a zero
            // divisor.
            if (y == 0) return Result<Value>(fail(PyError::zero_division()));
            return Result<Value>(new_fraction(sym::Rational(x / y)));
        case Op::Mod: {
            if (y == 0) return Result<Value>(fail(PyError::zero_division()));
            // Computes x - y*floor(x/y), so the result has the sign of y. For -7/2 % 3 the
            // quotient is -7/6, its floor is -2, and the result is -7/2 + 6 = 5/2.
            sym::Rational q = x / y;
            sym::BigInt f;
            mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
            return Result<Value>(new_fraction(sym::Rational(x - y * sym::Rational(f))));
        }
        case Op::Pow:
            break;
        }
    }
    // Fraction with Float.
    if (auto p = fraction_float_binop(a, b)) return redo(op, p->first, p->second);
    // None tells the operator to go on to its next step, whereas a failed Result inside the
    // optional ends the search with that error.
    return std::nullopt;
}

// The float step of + - * %: left converted first, then right.
std::optional<Result<Value>> float_step(Op op, const Value& a, const Value& b) {
    if (!is_float_convertible(a) || !is_float_convertible(b)) return std::nullopt;
    if (op == Op::Div) {
        // Division converts the divisor first, so a zero divisor is reported ahead of any failure
        // in converting the dividend.
        auto y = to_float(b);
        if (!y.ok()) return Result<Value>(fail(std::move(y).error()));
        if (y.value() == 0.0) return Result<Value>(fail(PyError::zero_division()));
        auto x = to_float(a);
        if (!x.ok()) return Result<Value>(fail(std::move(x).error()));
        return Result<Value>(Value::from_float(x.value() / y.value()));
    }
    auto x = to_float(a);
    if (!x.ok()) return Result<Value>(fail(std::move(x).error()));
    auto y = to_float(b);
    if (!y.ok()) return Result<Value>(fail(std::move(y).error()));
    const double u = x.value(), w = y.value();
    // The results of + - * are not checked for overflow: 1e308 * 10.0 gives infinity, while
    // exact_quotient turns an infinite result into an error.
    switch (op) {
    case Op::Add:
        return Result<Value>(Value::from_float(u + w));
    case Op::Sub:
        return Result<Value>(Value::from_float(u - w));
    case Op::Mul:
        return Result<Value>(Value::from_float(u * w));
    case Op::Mod: {
        auto m = float_mod(u, w);
        if (!m.ok()) return Result<Value>(fail(std::move(m).error()));
        return Result<Value>(Value::from_float(m.value()));
    }
    case Op::Div:
    case Op::Pow:
        break;
    }
    return std::nullopt;
}

// Last step of addition, so it also produces the error for operands that no step accepted. A List
// and a Tuple do not mix here, unlike in op_iadd.
Result<Value> concat(const Value& a, const Value& b) {
    if (a.is(Kind::Str) && b.is(Kind::Str)) {
        // The limit counts characters, while the reservation below counts bytes, so the two
        // lengths differ for text outside ASCII.
        if (detail::utf8_length(a.as_str()) + detail::utf8_length(b.as_str()) > kMaxSequence) {
            return fail(sequence_overflow("joined text", Grown::Text));
        }
        std::string s;
        s.reserve(a.as_str().size() + b.as_str().size());
        s += a.as_str();
        s += b.as_str();
        return new_str(std::move(s));
    }
    const bool lists = a.is(Kind::List) && b.is(Kind::List);
    const bool tuples = a.is(Kind::Tuple) && b.is(Kind::Tuple);
    if (lists || tuples) {
        // Both sides are copied out before joining, so the operands stay unchanged and a + a needs
        // no special case. A failure to read either one is passed on to the caller.
        VN_TRY(std::vector<Value> x, iter_values(a));
        VN_TRY(std::vector<Value> y, iter_values(b));
        if (x.size() + y.size() > kMaxSequence)
            return fail(sequence_overflow("joined sequence", Grown::Items));
        extend_values(x, std::move(y));
        return lists ? new_list(std::move(x)) : new_tuple(std::move(x));
    }
    return fail(unsupported_operand("+"));
}

Result<Value> repeat(const Value& seq, std::int64_t n) {
    // A negative count acts as zero and gives an empty result, as in Python.
    const std::uint64_t times = n < 0 ? 0 : static_cast<std::uint64_t>(n);
    if (seq.is(Kind::Str)) {
        const std::uint64_t len = detail::utf8_length(seq.as_str());
        // Comparing by division avoids overflow in len * times, and the test for zero protects the
        // division. With the limit 268435456 and a length of 3, up to 89478485 repetitions pass.
        if (len != 0 && times > kMaxSequence / len)
            return fail(sequence_overflow("repeated text", Grown::Text));
        std::string s;
        s.reserve(seq.as_str().size() * times);
        for (std::uint64_t i = 0; i < times; ++i) s += seq.as_str();
        return new_str(std::move(s));
    }
    VN_TRY(std::vector<Value> items, iter_values(seq));
    if (!items.empty() && times > kMaxSequence / items.size())
        return fail(sequence_overflow("repeated list", Grown::Items));
    std::vector<Value> out;
    out.reserve(items.size() * times);
    // Copying a Value shares its block, so repeating a list that holds one inner list gives
    // several references to that same inner list.
    for (std::uint64_t i = 0; i < times; ++i) out.insert(out.end(), items.begin(), items.end());
    return new_list(std::move(out));
}

// Only an Int is a count: a Bool or BigInt gives none here, and so does a Tuple as the sequence.
// Those products then fail in float_step and end as an unsupported operand.
std::optional<Result<Value>> repetition(const Value& a, const Value& b) {
    auto is_seq = [](const Value& v) { return v.is(Kind::Str) || v.is(Kind::List); };
    if (is_seq(a) && b.is(Kind::Int)) return repeat(a, b.as_int());
    if (a.is(Kind::Int) && is_seq(b)) return repeat(b, a.as_int());
    return std::nullopt;
}

// The result is a Set even when both operands are Lists, in the order of a. The list [3, 1, 3, 2]
// minus [2] keeps 3, 1, 3 and then drops the repeated 3. Each element is compared with eq against
// the elements of b, so the cost grows with the product of the lengths.
Result<Value> list_set_difference(const Value& a, const Value& b) {
    VN_TRY(std::vector<Value> x, iter_values(a));
    VN_TRY(std::vector<Value> y, iter_values(b));
    std::vector<Value> kept;
    for (Value& e : x) {
        bool found = false;
        for (const Value& r : y) {
            if (eq(r, e)) {
                found = true;
                break;
            }
        }
        // The element is moved only after its scan is over, and out of the private copy x, so a
        // keeps its contents.
        if (!found) kept.push_back(std::move(e));
    }
    // A List may hold equal elements, and new_set requires distinct ones, so this must run first.
    dedup_values(kept);
    return new_set(std::move(kept));
}

// The exact quotient of two exact integers (a BigInt involved), rounded once.
Result<Value> exact_quotient(const Value& a, const Value& b) {
    // Callers must have checked that both operands are exact integers. Dividing them as integers
    // lets 10^400 / 10^399 give 10.0, although neither number fits in a double.
    sym::BigInt x = *to_bigint(a), y = *to_bigint(b);
    if (y == 0) return fail(PyError::zero_division());
    // Moves the sign to the numerator so that the conversion always receives a positive
    // denominator.
    if (y < 0) {
        x = -x;
        y = -y;
    }
    double d = detail::rational_to_double(x, y);
    if (std::isinf(d)) return fail(PyError::overflow());
    return Value::from_float(d);
}

// -p; symbolic coefficients are negated one by one.
Value poly_negation(const pysym::Poly& p) {
    // Without expressions, the rational coefficients are the whole polynomial and can be negated
    // directly.
    if (!p.exprs) return Value::from_poly(vn::make_rc<const pysym::Poly>(pysym::poly_neg(p)));
    // The negated expressions go into a new block, since the old one is immutable and may be
    // shared between copies. The result's coeffs are empty, so its coefficients must be read from
    // exprs.
    std::vector<sym::ExprRef> c;
    c.reserve(p.exprs->items.size());
    for (const sym::ExprRef& e : p.exprs->items) c.push_back(sym::expr_neg(e));
    return Value::from_poly(vn::make_rc<const pysym::Poly>(
        std::vector<sym::Rational>{}, p.gen, vn::make_rc<const pysym::PolyExprs>(std::move(c))));
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------

std::optional<std::pair<std::int64_t, std::int64_t>> small_int_pair(const Value& a,
                                                                    const Value& b) {
    // A Bool takes part as 0 or 1, so True + True is the Int 2.
    if (!a.is_small_int() || !b.is_small_int()) return std::nullopt;
    return std::pair{a.as_small_int(), b.as_small_int()};
}

std::optional<sym::BigInt> to_bigint(const Value& v) {
    // BigInt is built from a long, so this relies on long having 64 bits to keep the full range.
    if (v.is_small_int()) return sym::BigInt(static_cast<long>(v.as_small_int()));
    if (v.is(Kind::BigInt)) return v.as_bigint();
    return std::nullopt;
}

std::optional<std::pair<ComplexPair, ComplexPair>> complex_pair(const Value& a, const Value& b) {
    // At least one operand must already be Complex; a pair of real numbers gives none and stays
    // with the real steps.
    if (!a.is(Kind::Complex) && !b.is(Kind::Complex)) return std::nullopt;
    auto x = as_complex(a);
    if (!x) return std::nullopt;
    auto y = as_complex(b);
    if (!y) return std::nullopt;
    return std::pair{*x, *y};
}

std::optional<std::pair<sym::Rational, sym::Rational>> fraction_binop(const Value& a,
                                                                      const Value& b) {
    // At least one operand must be a Fraction, so two integers are never turned into rationals
    // here.
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
    auto x = to_ratio(a);
    if (!x) return std::nullopt;
    auto y = to_ratio(b);
    if (!y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<Value, Value>> fraction_float_binop(const Value& a, const Value& b) {
    const bool ok =
        (a.is(Kind::Fraction) && b.is(Kind::Float)) || (a.is(Kind::Float) && b.is(Kind::Fraction));
    if (!ok) return std::nullopt;
    auto x = to_float(a);
    auto y = to_float(b);
    // A failed conversion is not reported as such. It gives none, and as float_step refuses a
    // Fraction too, the operator ends with its unsupported operand error.
    if (!x.ok() || !y.ok()) return std::nullopt;
    return std::pair{Value::from_float(x.value()), Value::from_float(y.value())};
}

Result<Value> int_from_bigint_checked(sym::BigInt&& n) {
    // The size is that of the magnitude, so the bound is the same for both signs. Zero is let
    // through directly because mpz_sizeinbase reports one digit for it.
    if (n != 0 && mpz_sizeinbase(n.get_mpz_t(), 2) > kMaxIntBits) {
        return fail(PyError::unsupported("an integer beyond 64 bits"));
    }
    return int_from_bigint(std::move(n));
}

Result<double> float_mod(double x, double y) {
    if (y == 0.0) return fail(PyError::zero_division());
    // The fmod result has the sign of x, so a nonzero one is shifted by y when the signs differ:
    // -7.0 and 3.0 give -1.0, then 2.0.
    double m = std::fmod(x, y);
    if (m != 0.0) {
        if ((m < 0) != (y < 0)) m += y;
    } else {
        // A zero result takes the sign of the divisor: -6.0 % 3.0 is 0.0, though fmod returns
        // -0.0, and 6.0 % -3.0 is -0.0.
        m = std::copysign(0.0, y);
    }
    return m;
}

// ---- Operators --------------------------------------------------------------

std::string_view op_symbol(Op op) {
    // The enumerator's value is the index, so the order here must match that of Op.
    static constexpr std::string_view kSymbols[] = {"+", "-", "*", "/", "%", "**"};
    return kSymbols[static_cast<std::size_t>(op)];
}

namespace detail {

Result<Value> op_add_slow(const Value& a, const Value& b) {
    // An empty optional means that the step does not apply. A step that applies but fails returns
    // its error at once, and no later step is tried.
    if (auto r = payload_binary(a, b, Op::Add)) return std::move(*r);
    if (auto r = numeric_steps(Op::Add, a, b)) return std::move(*r);
    if (auto r = float_step(Op::Add, a, b)) return std::move(*r);
    return concat(a, b);
}

Result<Value> op_sub_slow(const Value& a, const Value& b) {
    if (auto r = payload_binary(a, b, Op::Sub)) return std::move(*r);
    auto is_ls = [](const Value& v) { return v.is(Kind::List) || v.is(Kind::Set); };
    // Lists and Sets may be mixed, and either way the difference is a Set.
    if (is_ls(a) && is_ls(b)) return list_set_difference(a, b);
    if (auto r = numeric_steps(Op::Sub, a, b)) return std::move(*r);
    if (auto r = float_step(Op::Sub, a, b)) return std::move(*r);
    return fail(unsupported_operand("-"));
}

Result<Value> op_mul_slow(const Value& a, const Value& b) {
    if (auto r = payload_binary(a, b, Op::Mul)) return std::move(*r);
    if (auto r = numeric_steps(Op::Mul, a, b)) return std::move(*r);
    if (auto r = repetition(a, b)) return std::move(*r);
    if (auto r = float_step(Op::Mul, a, b)) return std::move(*r);
    return fail(unsupported_operand("*"));
}

Result<Value> op_truediv_slow(const Value& a, const Value& b) {
    if (auto r = payload_binary(a, b, Op::Div)) return std::move(*r);
    if (auto r = numeric_steps(Op::Div, a, b)) return std::move(*r);
    // This must come before float_step, which also accepts a BigInt but would round each operand
    // separately, and could fail on one too large for a double.
    if ((a.is(Kind::BigInt) || b.is(Kind::BigInt)) && is_exact_int(a) && is_exact_int(b)) {
        return exact_quotient(a, b);
    }
    if (auto r = float_step(Op::Div, a, b)) return std::move(*r);
    return fail(unsupported_operand("/"));
}

}  // namespace detail

Result<Value> op_mod(const Value& a, const Value& b) {
    // Unlike + - * /, this operator never calls payload_binary, so complex and symbolic operands
    // are refused up front. An Mpf passes and reaches float_step, where a registered conversion
    // makes the result a Float.
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return fail(unsupported_operand("%"));
    if (a.is(Kind::Expr) || b.is(Kind::Expr) || a.is(Kind::Poly) || b.is(Kind::Poly)) {
        return fail(unsupported_operand("%"));
    }
    if (auto r = numeric_steps(Op::Mod, a, b)) return std::move(*r);
    if (auto r = float_step(Op::Mod, a, b)) return std::move(*r);
    return fail(unsupported_operand("%"));
}

Result<Value> op_neg(const Value& a) {
    switch (a.kind()) {
    case Kind::Bool:
        // Negating a Bool gives an Int, so -True is -1.
        return Value::from_int(a.as_bool() ? -1 : 0);
    case Kind::Int:
        // The negative of INT64_MIN is 2^63, one above the largest Int, so it has to become a
        // BigInt.
        if (a.as_int() == INT64_MIN)
            return int_from_bigint(-sym::BigInt(static_cast<long>(INT64_MIN)));
        return Value::from_int(-a.as_int());
    case Kind::BigInt:
        // The result can fit again: negating the BigInt 2^63 gives INT64_MIN, which
        // int_from_bigint returns as an Int.
        return int_from_bigint(sym::BigInt(-a.as_bigint()));
    case Kind::Float:
        return Value::from_float(-a.as_float());
    case Kind::Complex: {
        ComplexPair c = a.as_complex_pair();
        return Value::from_complex(-c.re, -c.im);
    }
    case Kind::Fraction:
        return new_fraction(sym::Rational(-a.as_fraction()));
    case Kind::Expr:
        return Value::from_expr(sym::expr_neg(a.as_expr()));
    case Kind::Poly:
        return poly_negation(*a.as_poly());
    case Kind::Mpf:
        // The function pointer is null until the owner of Mpf registers it; in that case negation
        // ends in the unsupported operand error below.
        if (auto negate = payload_ops(Kind::Mpf).negate) return negate(a);
        break;
    case Kind::None:
    case Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
        break;
    }
    return fail(unsupported_operand("unary -"));
}

Result<Value> op_iadd(const Value& a, const Value& b) {
    // Only a List on the left grows in place, by a List or a Tuple. Other operands go through
    // op_add, which leaves the left one unchanged.
    if (a.is(Kind::List) && (b.is(Kind::List) || b.is(Kind::Tuple))) {
        // Copy first: extending a list by itself must not read it under its
        // own write borrow.
        VN_TRY(std::vector<Value> more, iter_values(b));
        py::List& l = a.as_list();
        if (l.items.size() + more.size() > kMaxSequence)
            return fail(sequence_overflow("joined sequence", Grown::Items));
        // The borrow is refused while the list is being read or written elsewhere. Both this and
        // the size check come before the change, so a failure leaves the list as it was.
        WriteBorrow wb(l.borrow);
        if (!wb.ok()) return fail(borrow_error());
        extend_values(l.items, std::move(more));
        // The returned Value shares the block of a, so every other reference to this list sees the
        // added elements.
        return a;
    }
    return op_add(a, b);
}

}  // namespace py
