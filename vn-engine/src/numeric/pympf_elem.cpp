// Multiprecision arithmetic with guard bits and the elementary functions above
// 53 bits. Every result here is computed once and rounded once; the caller
// rounds it to the working precision.
#include <cmath>
#include <string>

#include "numeric/pympf.h"

namespace pympf {

// ---------------------------------------------------------------- arithmetic

namespace {

bool is_integral(const Mpf& y) { return mpfr_integer_p(y.raw()) != 0; }

NumResult<Mpf> power(const Mpf& x, const Mpf& y, std::uint64_t w) {
    Mpf r(w);
    double yd = mpf_to_f64(y);
    // The bound keeps the casts below in range. An integral exponent of 1e9 or more takes the
    // general path, where a negative finite base is refused.
    if (is_integral(y) && std::fabs(yd) < 1e9) {
        auto n = static_cast<std::int64_t>(yd);
        // Without this test the reciprocal below would turn 0 to a negative power into an infinity
        // instead of an error.
        if (x.is_finite() && x.is_zero() && n < 0) return fail(NumError::zero_division());
        if (n >= 0) {
            // n = 0 gives 1 for every base, zero included.
            mpfr_pow_ui(r.raw(), x.raw(), static_cast<unsigned long>(n), MPFR_RNDN);
        } else {
            Mpf t(w);
            // A negative exponent goes through the positive power: 2^-3 forms t = 8, then 1/8.
            // Both steps round at w bits, so the guard bits absorb the extra rounding.
            mpfr_pow_ui(t.raw(), x.raw(), static_cast<unsigned long>(-n), MPFR_RNDN);
            mpfr_ui_div(r.raw(), 1, t.raw(), MPFR_RNDN);
        }
        return r;
    }
    // The bases whose real power exists for any exponent: NaN, +infinity and positive numbers.
    if (x.is_nan() || (x.is_inf() && !x.negative()) ||
        (x.is_finite() && !x.is_zero() && !x.negative())) {
        MpConstants& mc = mp_constants();
        (void)mc;
        mpfr_pow(r.raw(), x.raw(), y.raw(), MPFR_RNDN);
        return r;
    }
    if (x.is_zero() && !x.negative()) {
        // Zero to a negative non-integral power, such as 0^-0.5, is a pole just like 0^-1 above.
        if ((y.is_inf() && y.negative()) || (y.is_finite() && y.negative() && !y.is_zero())) {
            return fail(NumError::zero_division());
        }
        return Mpf::zero(w);
    }
    return fail(NumError::unsupported("a complex power (mpc) of a negative mpf"));
}

}  // namespace

NumResult<Mpf> mpf_arith(const Mpf& a, const Mpf& b, py::Op op, std::uint64_t P) {
    // At least 53 bits plus 64 guard bits: P = 30 gives 117, P = 100 gives 164. The result keeps
    // all of them.
    std::uint64_t w = (P < 53 ? 53 : P) + 64;
    Mpf r(w);
    switch (op) {
    case py::Op::Mul:
        mpfr_mul(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
        return r;
    case py::Op::Add:
        mpfr_add(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
        return r;
    case py::Op::Sub:
        mpfr_sub(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
        return r;
    case py::Op::Div:
        if (b.is_finite() && b.is_zero()) return fail(NumError::zero_division());
        mpfr_div(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
        return r;
    case py::Op::Pow:
        return power(a, b, w);
    case py::Op::Mod:
        break;
    }
    return fail(NumError::unsupported("mpf %"));
}

// ---------------------------------------------------------------- elementary

namespace {

using Fn = NumResult<Mpf> (*)(const Mpf& x, std::uint64_t P, MpConstants& mc);

NumResult<Mpf> mpc_error() { return fail(NumError::unsupported("mpc")); }

// The kernel hands over to mpfr_exp above 1024 bits, for zero or non-finite x, and from |x| = 1e6
// on.
NumResult<Mpf> f_exp(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return exp_fixed_point(x, P, mc);
}

NumResult<Mpf> f_log(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    if (x.is_nan()) return r;
    // Zero is handled before the sign test, so a zero of either sign gives -infinity and not the
    // complex refusal.
    if (x.is_zero()) {
        mpfr_set_inf(r.raw(), -1);
        return r;
    }
    if (x.negative()) return mpc_error();
    mpfr_log(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

// sin_extended and cos_extended try the fixed-point series first and call MPFR when it declines,
// for instance at x = 0 or |x| >= 1e15.
NumResult<Mpf> f_sin(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return sin_extended(x, P, mc);
}
NumResult<Mpf> f_cos(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return cos_extended(x, P, mc);
}

NumResult<Mpf> f_tan(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    mpfr_tan(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

// num / den at P bits; a finite zero denominator is a pole.
NumResult<Mpf> divide_or_pole(const Mpf& num, const Mpf& den, std::uint64_t P) {
    // csc and cot arrive here at x = 0, where the sine is exactly zero. A NaN denominator passes
    // on to the division and gives NaN.
    if (den.is_finite() && den.is_zero()) return fail(NumError::zero_division());
    Mpf r(P);
    mpfr_div(r.raw(), num.raw(), den.raw(), MPFR_RNDN);
    return r;
}

NumResult<Mpf> f_sec(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return divide_or_pole(int_to_mpf(P, 1), cos_extended(x, P, mc), P);
}
NumResult<Mpf> f_csc(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return divide_or_pole(int_to_mpf(P, 1), sin_extended(x, P, mc), P);
}
NumResult<Mpf> f_cot(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    return divide_or_pole(cos_extended(x, P, mc), sin_extended(x, P, mc), P);
}

NumResult<Mpf> f_sqrt(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    // NaN leaves before the sign test, so it can never be reported as a complex result.
    if (x.is_nan()) return r;
    if (x.negative()) return mpc_error();
    mpfr_sqrt(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

// Beyond +-1 the arcsine and arccosine are complex. The test is made on the
// number itself (not only its nearest double), so an Mpf just above 1 that
// rounds to the double 1.0 is refused too instead of giving NaN.
bool outside_unit(const Mpf& x) {
    // NaN counts as inside, which lets MPFR return NaN for it. Infinities are refused by the
    // comparison below, while exactly +-1 is accepted.
    if (x.is_nan()) return false;
    return mpfr_cmpabs_ui(x.raw(), 1) > 0;
}

NumResult<Mpf> f_asin(const Mpf& x, std::uint64_t P, MpConstants&) {
    if (outside_unit(x)) return mpc_error();
    Mpf r(P);
    mpfr_asin(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
NumResult<Mpf> f_acos(const Mpf& x, std::uint64_t P, MpConstants&) {
    if (outside_unit(x)) return mpc_error();
    Mpf r(P);
    mpfr_acos(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
// The arctangent and the three hyperbolic functions below are real for every real x, so they need
// no domain test.
NumResult<Mpf> f_atan(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    mpfr_atan(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
NumResult<Mpf> f_sinh(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    mpfr_sinh(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
NumResult<Mpf> f_cosh(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    mpfr_cosh(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
NumResult<Mpf> f_tanh(const Mpf& x, std::uint64_t P, MpConstants&) {
    Mpf r(P);
    mpfr_tanh(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}
// P is ignored: the result has the precision of x, whatever the caller asked for.
NumResult<Mpf> f_fabs(const Mpf& x, std::uint64_t, MpConstants&) {
    Mpf r(x.prec());
    mpfr_abs(r.raw(), x.raw(), MPFR_RNDN);  // exact at the same precision
    return r;
}

// Guard bits for expm1 and log1p: 16 plus the leading zero bits of |x| < 1.
NumResult<std::uint64_t> tiny_guard_bits(const Mpf& x, std::string_view name) {
    std::uint64_t g = 16;
    double d = mpf_to_f64(x);
    if (d != 0 && std::fabs(d) < 1) {
        // For x = 2^-20 this is 16 + 20 = 36, since e^x - 1 cancels about 20 leading bits. For 0.3
        // it is 16 + 2 = 18.
        g = 16 + static_cast<std::uint64_t>(std::ceil(-std::log2(std::fabs(d))));
    } else if (d == 0) {
        // Below the double range: |x| = 0.m * 2^e, so ceil(-log2 |x|) = 1 - e.
        g = 16 + static_cast<std::uint64_t>(1 - static_cast<std::int64_t>(x.exponent()));
    }
    // The cap bounds the working precision of the callers: 2^-4080 still passes with g = 4096,
    // 2^-4081 is refused.
    if (g > 4096)
        return fail(NumError::unsupported("mpmath." + std::string(name) + " of a tiny argument"));
    return g;
}

// Brings a result from the wider working precision down to P, and reports a range overflow in that
// step as an error.
NumResult<Mpf> finish_guarded(const Mpf& r, std::uint64_t P) {
    bool overflow = false;
    Mpf out = round_to_prec_checked(r, P, &overflow);
    if (overflow) return fail(NumError::overflow());
    return out;
}

NumResult<Mpf> f_expm1(const Mpf& x, std::uint64_t P, MpConstants& mc) {
    // Zero maps to itself and is returned at its own precision, not at P.
    if (x.is_finite() && x.is_zero()) return x;
    VN_TRY(std::uint64_t g, tiny_guard_bits(x, "expm1"));
    // With P = 100 and x = 2^-20, q is 100 + 36 + 64 = 200, so about 180 good bits survive the
    // subtraction. A q above 1024 makes exp_fixed_point use MPFR.
    std::uint64_t q = P + g + 64;
    Mpf e = exp_fixed_point(x, q, mc);
    Mpf r(q);
    mpfr_sub_ui(r.raw(), e.raw(), 1, MPFR_RNDN);
    return finish_guarded(r, P);
}

NumResult<Mpf> f_log1p(const Mpf& x, std::uint64_t P, MpConstants&) {
    if (x.is_finite() && x.is_zero()) return x;
    VN_TRY(std::uint64_t g, tiny_guard_bits(x, "log1p"));
    std::uint64_t q = P + g + 64;
    Mpf s(q);
    // The sum is formed at q bits because at P bits a tiny x would vanish into the 1.
    mpfr_add_ui(s.raw(), x.raw(), 1, MPFR_RNDN);
    // Only x = -1 gets here. It must precede the sign test and gives the limit -infinity, as log
    // does at zero.
    if (s.is_finite() && s.is_zero()) {
        Mpf r(P);
        mpfr_set_inf(r.raw(), -1);
        return r;
    }
    if (s.is_nan()) return Mpf(P);
    if (s.negative()) return mpc_error();
    Mpf r(q);
    mpfr_log(r.raw(), s.raw(), MPFR_RNDN);
    return finish_guarded(r, P);
}

struct ElementaryEntry {
    std::string_view name;
    Fn fn;
};

// Both lookups below scan this table, so a new row makes a name known and callable at once. The
// first match wins, hence names must stay unique.
constexpr ElementaryEntry kElementary[] = {
    {"exp", f_exp},   {"log", f_log},     {"sin", f_sin},     {"cos", f_cos},   {"tan", f_tan},
    {"sec", f_sec},   {"csc", f_csc},     {"cot", f_cot},     {"sqrt", f_sqrt}, {"asin", f_asin},
    {"acos", f_acos}, {"atan", f_atan},   {"sinh", f_sinh},   {"cosh", f_cosh}, {"tanh", f_tanh},
    {"fabs", f_fabs}, {"expm1", f_expm1}, {"log1p", f_log1p},
};

}  // namespace

bool is_elementary_name(std::string_view name) {
    for (const auto& e : kElementary) {
        if (e.name == name) return true;
    }
    return false;
}

// Two kinds of failure stay apart: nullopt means the name is not in the table, while an error
// inside the result means the function refused this argument.
std::optional<NumResult<Mpf>> elementary_extended(std::string_view name, const Mpf& x,
                                                  std::uint64_t P) {
    for (const auto& e : kElementary) {
        if (e.name == name) {
            MpConstants& mc = mp_constants();
            return e.fn(x, P, mc);
        }
    }
    return std::nullopt;
}

}  // namespace pympf
