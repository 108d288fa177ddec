// Numeric conversions and the builtins float(), int(), abs(), Fraction(),
// .real, .imag, copysign and atan2.
#include "runtime/py_convert.h"

#include <mpfr.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstring>

#include "exact/sym.h"
#include "exact/sym_eval.h"
#include "runtime/py_detail.h"
#include "runtime/py_float_text.h"
#include "runtime/py_payload.h"
#include "runtime/py_text.h"
#include "runtime/pyfrac.h"

namespace py {

namespace detail {

// Trims from both ends by code point rather than by byte, so multi-byte spaces such as U+00A0 go
// as well. Bytes that are not well-formed UTF-8 decode to a negative code point and end the
// trimming, so they stay in the text. The result is a view into s and lives only as long as the
// bytes behind s.
std::string_view trim_white_space(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    auto n = static_cast<std::int32_t>(s.size());
    std::int32_t b = 0;
    while (b < n) {
        // Decoding moves a copy of the index, and b advances only once the character proves to be
        // white space, so the first character to keep is not cut off.
        std::int32_t i = b;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        b = i;
    }
    // The backward scan takes b as its lower bound. For a text of nothing but white space b has
    // already reached n, the loop does not run and the result is empty.
    std::int32_t e = n;
    while (e > b) {
        std::int32_t i = e;
        UChar32 c;
        U8_PREV(p, b, i, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        e = i;
    }
    return s.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
}

// Each piece is one byte plus the continuation bytes (10xxxxxx) that follow it. The bytes 61 C3 A9
// give two pieces, "a" and "é". No byte is dropped even in malformed text, so the pieces joined
// together give s again; they are views into s.
std::vector<std::string_view> utf8_chars(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Counts the bytes that start a character, without building the pieces. This agrees with the size
// of utf8_chars(s) unless s begins with a stray continuation byte, which utf8_chars puts in a
// piece of its own.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// den must not be zero, because the canonicalisation below divides by it. The exponent range is
// MPFR state that outlasts the call, so it is saved first and put back before the return; any new
// early exit has to restore it too.
double rational_to_double(const sym::BigInt& num, const sym::BigInt& den) {
    // Rounded once to 53 bits in the double's exponent range, then
    // subnormalised, so the result is the correctly rounded double.
    const mpfr_exp_t old_min = mpfr_get_emin();
    const mpfr_exp_t old_max = mpfr_get_emax();
    // MPFR mantissas lie in [0.5, 1), so the smallest subnormal double, 2^-1074, is 0.5 * 2^-1073
    // and has exponent -1073. The largest finite double lies just below 2^1024, hence the upper
    // bound.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpq_t q;
    mpq_init(q);
    mpq_set_num(q, num.get_mpz_t());
    mpq_set_den(q, den.get_mpz_t());
    // Setting numerator and denominator separately leaves common factors in place, and GMP's
    // rational functions expect lowest terms with a positive denominator.
    mpq_canonicalize(q);
    mpfr_t x;
    mpfr_init2(x, 53);
    // inex records on which side of the exact quotient x landed. mpfr_subnormalize needs it to cut
    // a tiny result to fewer bits without rounding twice, so it is passed through each step.
    int inex = mpfr_set_q(x, q, MPFR_RNDN);
    inex = mpfr_check_range(x, inex, MPFR_RNDN);
    mpfr_subnormalize(x, inex, MPFR_RNDN);
    double d = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpq_clear(q);
    mpfr_set_emin(old_min);
    mpfr_set_emax(old_max);
    return d;
}

namespace {
// Up to 64 bits the magnitude fits one machine word and the cast to double rounds once. Longer
// numbers keep their top 64 bits plus a marker for what was cut off, which is enough to round the
// same way as the full number.
Result<double> bigint_to_double(const sym::BigInt& n) {
    const int sign = sgn(n);
    if (sign == 0) return 0.0;
    sym::BigInt mag = abs(n);
    const std::size_t bits = mpz_sizeinbase(mag.get_mpz_t(), 2);
    if (bits <= 64) {
        std::uint64_t m = 0;
        mpz_export(&m, nullptr, -1, sizeof m, 0, 0, mag.get_mpz_t());
        double d = static_cast<double>(m);
        return sign < 0 ? -d : d;
    }
    const std::size_t shift = bits - 64;
    // Here the number has more than 1088 bits, far past the largest double of just under 2^1024.
    // Leaving early also keeps the shift small enough for ldexp's int argument.
    if (shift > 1024) return fail(PyError::overflow());
    sym::BigInt top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), mag.get_mpz_t(), shift);
    std::uint64_t m = 0;
    mpz_export(&m, nullptr, -1, sizeof m, 0, 0, top.get_mpz_t());
    // Round to odd: any dropped non-zero bit sets the lowest kept bit.
    if (mpz_scan1(mag.get_mpz_t(), 0) < shift) m |= 1;
    double d = std::ldexp(static_cast<double>(m), static_cast<int>(shift));
    // Numbers of up to 1024 bits can still round up past the largest double: 2^1024 - 1 becomes
    // infinity here and is reported as Overflow.
    if (std::isinf(d)) return fail(PyError::overflow());
    return sign < 0 ? -d : d;
}
}  // namespace

// Takes the kinds that the inline to_float does not settle itself; its Float and Int cases repeat
// the fast path so that a direct call gives the same answer.
Result<double> to_float_slow(const Value& v) {
    switch (v.kind()) {
    case Kind::Bool:
        return v.as_bool() ? 1.0 : 0.0;
    case Kind::Int:
        return static_cast<double>(v.as_int());
    case Kind::BigInt:
        return bigint_to_double(v.as_bigint());
    case Kind::Float:
        return v.as_float();
    case Kind::Fraction:
        return rational_to_double(v.as_fraction().get_num(), v.as_fraction().get_den());
    case Kind::Expr: {
        auto d = sym::expr_to_f64(*v.as_expr(), sym::lookup_nothing());
        // Whatever the reason the evaluation failed, the caller sees this one Type error.
        if (!d.ok()) return fail(PyError::type("Cannot convert expression to float"));
        return d.value();
    }
    case Kind::Mpf:
        if (auto to_f64 = payload_ops(Kind::Mpf).to_f64) return to_f64(v);
        break;
    case Kind::None:
    case Kind::Complex:
    case Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    case Kind::Poly:
        break;
    }
    return fail(PyError::type("a number is required"));
}

}  // namespace detail

// A failed conversion turns into none instead of an error, so a BigInt beyond the double range is
// treated like a text or a list: as not a complex number.
std::optional<ComplexPair> as_complex(const Value& v) {
    switch (v.kind()) {
    case Kind::Complex:
        return v.as_complex_pair();
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
    case Kind::Mpf:
    case Kind::Expr: {
        auto d = to_float(v);
        if (!d.ok()) return std::nullopt;
        return ComplexPair{d.value(), 0.0};
    }
    case Kind::None:
    case Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    case Kind::Poly:
        break;
    }
    return std::nullopt;
}

Result<sym::Rational> float_as_integer_ratio(double x) {
    if (std::isnan(x)) return fail(PyError::value("cannot convert NaN to integer ratio"));
    if (std::isinf(x)) return fail(PyError::overflow());
    sym::Rational q;
    mpq_set_d(q.get_mpq_t(), x);  // exact for every finite double
    q.canonicalize();
    return q;
}

Result<Value> builtin_float(const Value& v) {
    // Texts are handled before to_float, which answers them with "a number is required".
    if (v.is(Kind::Str)) {
        auto d = py::parse_float_text(v.as_str());
        if (!d) return fail(PyError::value("could not convert string to float: " + repr(v)));
        return Value::from_float(*d);
    }
    VN_TRY(double d, to_float(v));
    return Value::from_float(d);
}

Value float_to_int(double x) {
    // 9.2e18 lies a little under 2^63 (about 9.223e18), so the cast cannot overflow. The few Int
    // values beyond it, such as -2^63, take the BigInt route and int_from_bigint turns them back
    // into an Int.
    if (std::fabs(x) < 9.2e18) return Value::from_int(static_cast<std::int64_t>(x));
    sym::BigInt n;
    mpz_set_d(n.get_mpz_t(), x);  // exact: x is integral
    return int_from_bigint(std::move(n));
}

// An empty text gives false, so a caller that needs at least one digit has to test for that
// itself, as int_of_text does.
bool has_non_digit(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '_')) return true;
    }
    return false;
}

namespace {

Result<Value> int_of_double(double x) {
    if (std::isnan(x)) return fail(nan_to_int_error());
    if (std::isinf(x)) return fail(PyError::overflow());
    // Truncation goes toward zero, so -2.7 gives -2, and it supplies the integral value that
    // float_to_int requires.
    return float_to_int(std::trunc(x));
}

Value trunc_rational(const sym::Rational& q) {
    sym::BigInt n;
    // The tdiv form rounds toward zero like int(): -7/2 gives -3, where a floor division would
    // give -4.
    mpz_tdiv_q(n.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return int_from_bigint(std::move(n));
}

// Strips white space, then one sign, then single underscores between digits: " -1_000 " becomes
// the digits "1000" and the result -1000. A space after the sign is rejected, because the trimming
// is done before the sign is removed.
Result<Value> int_of_text(const Value& v) {
    std::string_view t = detail::trim_white_space(v.as_str());
    bool neg = false;
    std::string_view body = t;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    // An underscore must stand between two digits, so "_1", "1_" and "1__0" fail, as does a lone
    // sign. After this test the body holds only ASCII digits and underscores, which the BigInt
    // constructor below relies on.
    if (body.empty() || body.front() == '_' || body.back() == '_' ||
        body.find("__") != std::string_view::npos || has_non_digit(body)) {
        return fail(PyError::value("invalid literal for int() with base 10: " + repr(v)));
    }
    std::string digits;
    for (char c : body) {
        if (c != '_') digits += c;
    }
    // The count leaves out the sign and the underscores but includes leading zeros.
    if (digits.size() > 4300) {
        return fail(PyError::value(
            "Exceeds the limit (4300 digits) for integer string conversion: value has " +
            std::to_string(digits.size()) +
            " digits; use sys.set_int_max_str_digits() to increase the limit"));
    }
    // The base is given explicitly, so a leading zero does not select octal: "010" is 10.
    sym::BigInt n(digits, 10);
    if (neg) n = -n;
    return int_from_bigint(std::move(n));
}

}  // namespace

Result<Value> builtin_int(const Value& v) {
    switch (v.kind()) {
    case Kind::Bool:
        return Value::from_int(v.as_bool() ? 1 : 0);
    case Kind::Int:
    case Kind::BigInt:
        return Value(v);
    case Kind::Float:
        return int_of_double(v.as_float());
    case Kind::Fraction:
        return trunc_rational(v.as_fraction());
    case Kind::Expr: {
        // An expression that is a plain number is truncated exactly. Others go through a double
        // and so carry at most 53 significant bits.
        if (v.as_expr()->is_number()) return trunc_rational(v.as_expr()->number());
        VN_TRY(double d, to_float(v));
        return int_of_double(d);
    }
    case Kind::Mpf: {
        VN_TRY(double d, to_float(v));
        return int_of_double(d);
    }
    case Kind::Str:
        return int_of_text(v);
    case Kind::None:
    case Kind::Complex:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    case Kind::Poly:
        break;
    }
    return fail(unsupported_operand("int"));
}

Result<Value> builtin_abs(const Value& v) {
    switch (v.kind()) {
    case Kind::Bool:
        return Value::from_int(v.as_bool() ? 1 : 0);
    case Kind::Int: {
        std::int64_t i = v.as_int();
        // Negating INT64_MIN would overflow the signed type, so 2^63 is formed as a BigInt.
        if (i == INT64_MIN) return int_from_bigint(-sym::BigInt(static_cast<long>(i)));
        return Value::from_int(i < 0 ? -i : i);
    }
    case Kind::BigInt:
        return int_from_bigint(sym::BigInt(abs(v.as_bigint())));
    case Kind::Float:
        return Value::from_float(std::fabs(v.as_float()));
    case Kind::Complex:
    case Kind::Mpf:
        // The accurate complex norm (cmath's) and the multiprecision sign
        // change belong to the numeric layer.
        if (auto absolute = payload_ops(v.kind()).absolute) return absolute(v);
        break;
    case Kind::Fraction:
        return new_fraction(sym::Rational(abs(v.as_fraction())));
    case Kind::None:
    case Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    case Kind::Expr:
    case Kind::Poly:
        break;
    }
    return fail(unsupported_operand("abs"));
}

// With two arguments only exact numbers are taken, so a Float or a text there fails; with one
// argument both are accepted. Fraction(6, 4) gives 3/2, as GMP's division returns lowest terms.
Result<Value> builtin_fraction(Args args) {
    if (args.size() == 2) {
        auto n = to_ratio(args[0]);
        if (!n) return fail(unsupported_operand("Fraction"));
        auto d = to_ratio(args[1]);
        if (!d) return fail(unsupported_operand("Fraction"));
        // Has to come before the division, because GMP aborts the program on a zero divisor
        // instead of returning an error.
        if (*d == 0) return fail(PyError::zero_division());
        return new_fraction(sym::Rational(*n / *d));
    }
    if (args.size() != 1) return fail(PyError::type("Fraction() takes one or two arguments"));
    const Value& x = args[0];
    // Float and Str are tested ahead of to_ratio, which gives none for them and would lead to the
    // Type error at the end.
    if (x.is(Kind::Float)) {
        VN_TRY(sym::Rational q, float_as_integer_ratio(x.as_float()));
        return new_fraction(std::move(q));
    }
    if (x.is(Kind::Str)) {
        VN_TRY(sym::Rational q, pyfrac::parse_fraction(x.as_str()));
        return new_fraction(std::move(q));
    }
    if (auto q = to_ratio(x)) return new_fraction(std::move(*q));
    return fail(PyError::type("argument should be a string or a Rational instance"));
}

Result<Value> attr_real(const Value& v) {
    if (v.is(Kind::Bool)) return Value::from_int(v.as_bool() ? 1 : 0);
    if (v.is(Kind::Int) || v.is(Kind::BigInt) || v.is(Kind::Float)) return Value(v);
    if (v.is(Kind::Complex)) return Value::from_float(v.as_complex_pair().re);
    return fail(PyError::type("object has no attribute 'real'"));
}

// The zero follows the kind of v: an Int 0 for the integer kinds, a Float 0.0 for a Float.
Result<Value> attr_imag(const Value& v) {
    if (v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt)) return Value::from_int(0);
    if (v.is(Kind::Float)) return Value::from_float(0.0);
    if (v.is(Kind::Complex)) return Value::from_float(v.as_complex_pair().im);
    return fail(PyError::type("object has no attribute 'imag'"));
}

// The sign is read from the converted double, so a negative zero counts: copysign(3, -0.0) is
// -3.0.
Result<Value> copysign(const Value& x, const Value& y) {
    VN_TRY(double a, to_float(x));
    VN_TRY(double b, to_float(y));
    return Value::from_float(std::copysign(a, b));
}

// y is converted first, so when both arguments are bad the error is the one for y.
Result<Value> atan2(const Value& y, const Value& x) {
    VN_TRY(double a, to_float(y));
    VN_TRY(double b, to_float(x));
    return Value::from_float(std::atan2(a, b));
}

// Float gives none although a finite one has an exact ratio. Callers that want it, such as
// builtin_fraction and to_exact, use float_as_integer_ratio explicitly.
std::optional<sym::Rational> to_ratio(const Value& v) {
    switch (v.kind()) {
    case Kind::Bool:
        return sym::Rational(v.as_bool() ? 1 : 0);
    case Kind::Int:
        return sym::Rational(sym::BigInt(static_cast<long>(v.as_int())));
    case Kind::BigInt:
        return sym::Rational(v.as_bigint());
    case Kind::Fraction:
        return v.as_fraction();
    case Kind::None:
    case Kind::Float:
    case Kind::Complex:
    case Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    return std::nullopt;
}

std::optional<vn::Rc<const sym::Expr>> to_exact(const Value& v) {
    if (v.is(Kind::Expr)) return v.as_expr();
    if (v.is(Kind::Float)) {
        auto r = float_as_integer_ratio(v.as_float());
        if (!r.ok()) return std::nullopt;
        return sym::make_number(r.value());
    }
    auto q = to_ratio(v);
    if (!q) return std::nullopt;
    return sym::make_number(*q);
}

}  // namespace py
