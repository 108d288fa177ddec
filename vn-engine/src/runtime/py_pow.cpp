// The power operator and its exact, float and complex routines.
#include <cmath>

#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"

namespace py {

namespace {

// Raises one runtime value to the power of another. op_pow tries the pair against a fixed series
// of cases: payload owners, complex, fraction, small integer, big integer and finally double.
// Integer powers start in 64-bit arithmetic and move to bigint_pow on overflow, while fractions
// with an integral exponent use exact_pow. Both exact routines estimate the size of the result
// before calling GMP, so an oversized power is refused without being computed. Negative integer
// exponents of plain integers leave exact arithmetic for float_pow, which in turn hands a negative
// base with a fractional exponent to complex_pow.
PyError beyond_64() { return PyError::unsupported("an integer beyond 64 bits"); }

// An Mpf counts only when its owner has registered its nearest double.
bool float_convertible(const Value& v) {
    return v.is_small_int() || v.is(Kind::BigInt) || v.is(Kind::Float) ||
           (v.is(Kind::Mpf) && payload_ops(Kind::Mpf).to_f64 != nullptr);
}

Result<Value> float_pow_step(const Value& a, const Value& b) {
    VN_TRY(double x, to_float(a));
    VN_TRY(double y, to_float(b));
    return float_pow(x, y);
}

// Square-and-multiply over the bits of n, with f holding the successive squares of z. For n = 5
// (binary 101), r takes z, skips z**2, then takes z**4. n = 0 returns 1.
ComplexPair cpow_uint(ComplexPair z, std::uint64_t n) {
    ComplexPair r{1.0, 0.0}, f = z;
    while (n) {
        if (n & 1) r = cmul(r, f);
        n >>= 1;
        if (n) f = {f.re * f.re - f.im * f.im, 2.0 * f.re * f.im};
    }
    return r;
}

Result<Value> small_int_pow(std::int64_t m, std::int64_t d) {
    if (d < 0) {
        // Zero has no reciprocal; other bases continue in doubles, so 2 ** -1 gives 0.5.
        if (m == 0) return fail(PyError::zero_division());
        return float_pow(static_cast<double>(m), static_cast<double>(d));
    }
    // Bases -1, 0 and 1 never grow, so they are answered for every non-negative exponent before
    // the cap below, which then only meets bases whose result would need more than 2**32 bits.
    if (m == -1) return Value::from_int(d % 2 == 0 ? 1 : -1);
    if (m == 0) return Value::from_int(d == 0 ? 1 : 0);
    if (m == 1) return Value::from_int(1);
    if (d >= (std::int64_t{1} << 32)) return fail(beyond_64());
    std::int64_t r = 1, p = m;
    std::uint64_t e = static_cast<std::uint64_t>(d);
    bool ovf = false;
    while (e && !ovf) {
        if (e & 1) ovf = __builtin_mul_overflow(r, p, &r);
        e >>= 1;
        // Squares only while exponent bits remain. For 2 ** 62, p ends at 2**32; squaring it once
        // more would report an overflow although the result fits.
        if (e && !ovf) ovf = __builtin_mul_overflow(p, p, &p);
    }
    if (!ovf) return Value::from_int(r);
    // After an overflow r and p hold wrapped values, so the power restarts from the original base.
    return bigint_pow(sym::BigInt(static_cast<long>(m)), d);
}

Result<Value> exact_int_pow(const sym::BigInt& base, const sym::BigInt& e, const Value& a,
                            const Value& b) {
    if (e < 0) return float_pow_step(a, b);
    if (base == 0) return Value::from_int(0);
    if (base == 1) return Value::from_int(1);
    // Only the parity of e matters here, so an exponent of any size is accepted.
    if (base == -1) return Value::from_int(mpz_odd_p(e.get_mpz_t()) ? -1 : 1);
    if (!e.fits_slong_p()) return fail(beyond_64());
    return bigint_pow(base, e.get_si());
}

}  // namespace

Result<std::int64_t> bigint_to_i64(const sym::BigInt& n) {
    if (!n.fits_slong_p()) return fail(beyond_64());
    return static_cast<std::int64_t>(n.get_si());
}

// Requires e >= 0; callers deal with negative exponents first. An exponent of 0 gives 1 for every
// base, 0 included.
Result<Value> bigint_pow(const sym::BigInt& base, std::int64_t e) {
    assert(e >= 0);
    if (e == 0) return Value::from_int(1);
    const std::uint64_t n = base == 0 ? 0 : mpz_sizeinbase(base.get_mpz_t(), 2);
    // A base of n bits is at least 2**(n-1) in magnitude, so (n-1)*e is a lower bound on the size.
    // For 3 ** 10 it is 1*10 = 10, while 59049 really has 16 bits. The 128-bit product cannot
    // wrap.
    const unsigned __int128 size =
        static_cast<unsigned __int128>(n == 0 ? 0 : n - 1) * static_cast<std::uint64_t>(e);
    if (size > kMaxIntBits) return fail(beyond_64());
    sym::BigInt r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(e));
    return int_from_bigint(std::move(r));
}

Result<sym::Rational> exact_pow(const sym::Rational& x, std::int64_t n) {
    if (n < -100000 || n > 100000)
        return fail(PyError::unsupported("an exact power beyond 100000"));
    sym::Rational b = x;
    if (n < 0) {
        if (x == 0) return fail(PyError::zero_division());
        // A negative power becomes a positive power of the reciprocal: (2/3) ** -2 is computed as
        // (3/2) ** 2 = 9/4. The range check above also keeps the negation of n from overflowing.
        b = 1 / x;
        n = -n;
    }
    if (n == 0) return sym::Rational(1);
    // The same size rule as integer powers, on the larger of numerator and
    // denominator, so a huge exact power is refused instead of computed.
    const std::uint64_t bits =
        std::max(mpz_sizeinbase(b.get_num_mpz_t(), 2), mpz_sizeinbase(b.get_den_mpz_t(), 2));
    if (b != 0 && (bits - 1) * static_cast<std::uint64_t>(n) > kMaxIntBits) {
        return fail(PyError::overflow("an exact power beyond 4194304 bits"));
    }
    sym::Rational r;
    mpz_pow_ui(r.get_num_mpz_t(), b.get_num_mpz_t(), static_cast<unsigned long>(n));
    mpz_pow_ui(r.get_den_mpz_t(), b.get_den_mpz_t(), static_cast<unsigned long>(n));
    r.canonicalize();  // keeps the denominator positive
    return r;
}

Result<Value> float_pow(double x, double y) {
    // Tested before the NaN checks, so NaN ** 0.0 is 1.0; likewise 1.0 ** NaN is 1.0 below.
    if (y == 0.0) return Value::from_float(1.0);
    if (std::isnan(x)) return Value::from_float(x);
    if (std::isnan(y)) return Value::from_float(x == 1.0 ? 1.0 : y);
    if (x == 0.0 && y < 0 && std::isfinite(y)) return fail(PyError::zero_division());
    // A negative base with a non-integral exponent has no real power: (-4.0) ** 0.5 comes back as
    // a complex number close to 2i.
    if (x < 0 && std::isfinite(y) && std::trunc(y) != y) {
        VN_TRY(ComplexPair c, complex_pow({x, 0.0}, {y, 0.0}));
        return Value::from_complex(c.re, c.im);
    }
    const double r = std::pow(x, y);
    // An infinity counts as overflow only when both operands were finite; an infinite operand may
    // properly give an infinite result.
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) return fail(PyError::overflow());
    return Value::from_float(r);
}

Result<ComplexPair> complex_pow(ComplexPair z, ComplexPair w) {
    const double p = z.re, q = z.im, c = w.re, s = w.im;
    ComplexPair r;
    // Small integral exponents are multiplied out, avoiding the rounding of the polar form: i ** 2
    // is exactly -1.
    if (s == 0.0 && std::trunc(c) == c && std::fabs(c) <= 100) {
        const auto n = static_cast<std::int64_t>(c);
        if (n > 0) {
            r = cpow_uint(z, static_cast<std::uint64_t>(n));
        } else {
            ComplexPair d = cpow_uint(z, static_cast<std::uint64_t>(-n));
            // 1 / d by Smith's method.
            if (std::fabs(d.re) >= std::fabs(d.im)) {
                // In this branch |d.re| >= |d.im|, so a zero d.re means that d is zero altogether.
                if (d.re == 0.0) return fail(PyError::zero_division());
                const double t = d.im / d.re, den = d.re + d.im * t;
                r = {(1.0 + 0.0 * t) / den, (0.0 - 1.0 * t) / den};
            } else if (std::fabs(d.im) >= std::fabs(d.re)) {
                // For d = 3+4i, t is 0.75 and den is 6.25, which gives 0.12-0.16i. Dividing by the
                // larger part avoids squaring both.
                const double t = d.re / d.im, den = d.re * t + d.im;
                r = {(1.0 * t + 0.0) / den, (0.0 * t - 1.0) / den};
            } else {
                // Neither comparison holds only when a part of d is NaN.
                r = {NAN, NAN};
            }
        }
    } else if (p == 0.0 && q == 0.0) {
        if (c < 0 || s != 0.0) return fail(PyError::zero_division());
        r = {0.0, 0.0};
    } else {
        // Polar form: the length is m**c * exp(-at*s) and the angle is at*c + s*log(m). The zero
        // base was taken out above because log(m) needs m > 0.
        const double m = std::hypot(p, q);
        double len = std::pow(m, c);
        const double at = std::atan2(q, p);
        double phase = at * c;
        if (s != 0.0) {
            len = len / std::exp(at * s);
            phase = phase + s * std::log(m);
        }
        r = {len * std::cos(phase), len * std::sin(phase)};
    }
    const bool inputs_finite =
        std::isfinite(p) && std::isfinite(q) && std::isfinite(c) && std::isfinite(s);
    if (inputs_finite && (!std::isfinite(r.re) || !std::isfinite(r.im)))
        return fail(PyError::overflow());
    return r;
}

Result<Value> op_pow(const Value& a, const Value& b) {
    // 1-2. Hand-overs.
    if (auto r = payload_binary(a, b, Op::Pow)) return std::move(*r);
    // 3. Complex.
    if (auto p = complex_pair(a, b)) {
        VN_TRY(ComplexPair c, complex_pow(p->first, p->second));
        return Value::from_complex(c.re, c.im);
    }
    // 4. Fraction.
    if (a.is(Kind::Fraction) || b.is(Kind::Fraction)) {
        // The exponent as an integer, when it has one: Fraction(4, 2) gives 2. A BigInt exponent
        // leaves it empty and goes to doubles.
        std::optional<std::int64_t> g;
        if (b.is_small_int()) {
            g = b.as_small_int();
        } else if (b.is(Kind::Fraction) && b.as_fraction().get_den() == 1) {
            VN_TRY(std::int64_t n, bigint_to_i64(b.as_fraction().get_num()));
            g = n;
        }
        const bool a_real = float_convertible(a) || a.is(Kind::Fraction);
        if (!g) {
            if (a_real) return float_pow_step(a, b);
            return fail(unsupported_operand("**"));
        }
        if (a.is_small_int() || a.is(Kind::BigInt)) {
            // Restarting with a plain integer keeps the result an integer: 2 ** Fraction(3, 1) is
            // 8. A negative exponent stays exact instead, so 2 ** Fraction(-2, 1) is 1/4 as a
            // Fraction, whereas 2 ** -2 is a float.
            if (*g >= 0) return op_pow(a, Value::from_int(*g));
            VN_TRY(sym::Rational q, exact_pow(*to_ratio(a), *g));
            return new_fraction(std::move(q));
        }
        if (a.is(Kind::Fraction)) {
            VN_TRY(sym::Rational q, exact_pow(a.as_fraction(), *g));
            return new_fraction(std::move(q));
        }
        if (a.is(Kind::Float)) return float_pow_step(a, b);
        return fail(unsupported_operand("**"));
    }
    // 5. Small integers.
    if (auto p = small_int_pair(a, b)) return small_int_pow(p->first, p->second);
    // 6. Exact integers.
    if ((a.is(Kind::BigInt) || b.is(Kind::BigInt)) && to_bigint(a) && to_bigint(b)) {
        return exact_int_pow(*to_bigint(a), *to_bigint(b), a, b);
    }
    // 7. Float.
    if (float_convertible(a) && float_convertible(b)) return float_pow_step(a, b);
    return fail(unsupported_operand("**"));
}

}  // namespace py
