// Fixed-point kernels for e^x, sin x and cos x up to 1024 bits: the argument
// becomes an integer scaled by 2^w, is reduced by k ln 2 or q pi/2, summed as a
// Taylor series in integer arithmetic (four machine words below ~250 bits, GMP
// integers above), and rounded once back to an Mpf.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "numeric/pympf.h"

namespace pympf {

// ---------------------------------------------------------------- Fixed256

using u128 = unsigned __int128;

std::optional<Fixed256> Fixed256::from_big(const mpz_class& v) {
    if (mpz_sizeinbase(v.get_mpz_t(), 2) > 256) return std::nullopt;
    Fixed256 r;
    std::size_t count = 0;
    mpz_export(r.mag.data(), &count, -1, sizeof(std::uint64_t), 0, 0, v.get_mpz_t());
    r.neg = sgn(v) < 0;
    return r;
}

mpz_class Fixed256::to_big() const {
    mpz_class r;
    mpz_import(r.get_mpz_t(), 4, -1, sizeof(std::uint64_t), 0, 0, mag.data());
    if (neg) r = -r;
    return r;
}

namespace {

int cmp_mag(const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b) {
    for (int i = 3; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

std::array<std::uint64_t, 4> add_mag(const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b) {
    std::array<std::uint64_t, 4> r{};
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        u128 s = static_cast<u128>(a[i]) + b[i] + carry;
        r[i] = static_cast<std::uint64_t>(s);
        carry = s >> 64;
    }
    return r;
}

// a - b for a >= b.
std::array<std::uint64_t, 4> sub_mag(const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b) {
    std::array<std::uint64_t, 4> r{};
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint64_t bi = b[i] + borrow;
        std::uint64_t nb = (bi < borrow) || (a[i] < bi) ? 1 : 0;
        r[i] = a[i] - bi;
        borrow = nb;
    }
    return r;
}

}  // namespace

Fixed256 Fixed256::add(const Fixed256& a, const Fixed256& b) {
    Fixed256 r;
    if (a.neg == b.neg) {
        r.mag = add_mag(a.mag, b.mag);
        r.neg = a.neg;
    } else {
        int c = cmp_mag(a.mag, b.mag);
        if (c == 0) return Fixed256{};
        if (c > 0) {
            r.mag = sub_mag(a.mag, b.mag);
            r.neg = a.neg;
        } else {
            r.mag = sub_mag(b.mag, a.mag);
            r.neg = b.neg;
        }
    }
    if (r.is_zero()) r.neg = false;
    return r;
}

std::optional<Fixed256> Fixed256::mul_shift(const Fixed256& a, const Fixed256& b, unsigned s) {
    std::uint64_t p[8] = {};
    for (int i = 0; i < 4; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 4; ++j) {
            u128 t = static_cast<u128>(a.mag[i]) * b.mag[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        p[i + 4] = static_cast<std::uint64_t>(carry);
    }
    // Shift right by s bits, noting whether any shifted-out bit was set.
    unsigned limbs = s / 64, bits = s % 64;
    bool lost = false;
    for (unsigned i = 0; i < limbs && i < 8; ++i) lost = lost || p[i] != 0;
    if (bits != 0 && limbs < 8) lost = lost || (p[limbs] & ((std::uint64_t{1} << bits) - 1)) != 0;
    std::uint64_t q[8] = {};
    for (unsigned i = 0; i + limbs < 8; ++i) {
        std::uint64_t lo = p[i + limbs] >> bits;
        std::uint64_t hi = 0;
        if (bits != 0 && i + limbs + 1 < 8) hi = p[i + limbs + 1] << (64 - bits);
        q[i] = bits == 0 ? p[i + limbs] : (lo | hi);
    }
    if (q[4] | q[5] | q[6] | q[7]) return std::nullopt;
    Fixed256 r;
    for (int i = 0; i < 4; ++i) r.mag[i] = q[i];
    bool differ = a.neg != b.neg;
    if (differ && !a.is_zero() && !b.is_zero() && lost) {
        std::array<std::uint64_t, 4> one{1, 0, 0, 0};
        bool all_ones = r.mag[0] == ~0ULL && r.mag[1] == ~0ULL && r.mag[2] == ~0ULL && r.mag[3] == ~0ULL;
        if (all_ones) return std::nullopt;
        r.mag = add_mag(r.mag, one);
    }
    r.neg = differ && !r.is_zero();
    return r;
}

Fixed256 Fixed256::div_trunc(std::uint64_t d) const {
    Fixed256 r;
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        u128 cur = (rem << 64) | mag[i];
        r.mag[i] = static_cast<std::uint64_t>(cur / d);
        rem = cur % d;
    }
    r.neg = neg && !r.is_zero();
    return r;
}

// ---------------------------------------------------------------- conversions

std::optional<mpz_class> mpf_to_fixed(const Mpf& x, std::uint64_t f) {
    if (!x.is_finite()) return std::nullopt;
    if (x.is_zero()) return mpz_class(0);
    mpz_class m;
    mpfr_exp_t e = mpfr_get_z_2exp(m.get_mpz_t(), x.raw());  // x = m * 2^e exactly
    long shift = static_cast<long>(e) + static_cast<long>(f);
    bool neg = sgn(m) < 0;
    if (neg) m = -m;
    if (shift >= 0) {
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    } else {
        mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
    }
    if (neg) m = -m;
    return m;
}

std::optional<Mpf> fixed_to_mpf(const mpz_class& s, std::uint64_t f, std::int64_t k, std::uint64_t a) {
    if (sgn(s) == 0) return Mpf::zero(a);
    std::int64_t bits = static_cast<std::int64_t>(mpz_sizeinbase(s.get_mpz_t(), 2));
    std::int64_t e = bits + k - static_cast<std::int64_t>(f);
    if (e > 268435456 || e < -268435456) return std::nullopt;
    Mpf r(a);
    mpfr_set_z(r.raw(), s.get_mpz_t(), MPFR_RNDN);
    mpfr_mul_2si(r.raw(), r.raw(), static_cast<long>(k - static_cast<std::int64_t>(f)), MPFR_RNDN);
    if (r.is_inf()) return std::nullopt;
    return r;
}

// ---------------------------------------------------------------- constants

namespace {

struct FixedConstant {
    int kind;
    std::uint64_t bits;
    mpz_class value;
};

std::vector<FixedConstant>& fixed_cache() {
    static thread_local std::vector<FixedConstant> cache;
    return cache;
}

}  // namespace

std::size_t fixed_constant_cache_size() { return fixed_cache().size(); }

std::optional<mpz_class> fixed_constant(int kind, std::uint64_t b) {
    for (const auto& e : fixed_cache()) {
        if (e.kind == kind && e.bits == b) return e.value;
    }
    std::uint64_t prec = b + (kind == 2 ? 96 : 32);
    MpConstants& mc = mp_constants();
    (void)mc;
    Mpf c(prec);
    if (kind == 0) {
        mpfr_const_log2(c.raw(), MPFR_RNDN);
    } else {
        mpfr_const_pi(c.raw(), MPFR_RNDN);
    }
    auto fixed = mpf_to_fixed(c, prec);
    if (!fixed) return std::nullopt;
    mpz_class v = *fixed;
    if (kind != 0) mpz_fdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), 1);
    auto& cache = fixed_cache();
    if (cache.size() >= 64) cache.clear();
    cache.push_back({kind, b, v});
    return v;
}

// ---------------------------------------------------------------- exp

namespace {

mpz_class floor_shift(const mpz_class& v, std::uint64_t s) {
    mpz_class r;
    mpz_fdiv_q_2exp(r.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(s));
    return r;
}

mpz_class one_fixed(std::uint64_t w) {
    mpz_class r = 1;
    mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), static_cast<mp_bitcnt_t>(w));
    return r;
}

// The exponential series of r (w fractional bits) and ten squarings, in
// Fixed256; nothing on overflow or a series longer than 399 terms.
std::optional<mpz_class> exp_series_small(const mpz_class& r, std::uint64_t w) {
    auto R = Fixed256::from_big(r);
    auto one = Fixed256::from_big(one_fixed(w));
    if (!R || !one) return std::nullopt;
    unsigned s = static_cast<unsigned>(w);
    Fixed256 S = *one, T = *one;
    bool done = false;
    for (std::uint64_t i = 1; i <= 399; ++i) {
        auto t = Fixed256::mul_shift(T, *R, s);
        if (!t) return std::nullopt;
        T = t->div_trunc(i);
        if (T.is_zero()) {
            done = true;
            break;
        }
        S = Fixed256::add(S, T);
    }
    if (!done) return std::nullopt;
    for (int i = 0; i < 10; ++i) {
        auto sq = Fixed256::mul_shift(S, S, s);
        if (!sq) return std::nullopt;
        S = *sq;
    }
    return S.to_big();
}

std::optional<mpz_class> exp_series_big(const mpz_class& r, std::uint64_t w) {
    mpz_class S = one_fixed(w), T = S;
    bool done = false;
    for (unsigned long i = 1; i <= 399; ++i) {
        T = floor_shift(T * r, w);
        mpz_tdiv_q_ui(T.get_mpz_t(), T.get_mpz_t(), i);
        if (sgn(T) == 0) {
            done = true;
            break;
        }
        S += T;
    }
    if (!done) return std::nullopt;
    for (int i = 0; i < 10; ++i) S = floor_shift(S * S, w);
    return S;
}

Mpf exp_fallback(const Mpf& x, std::uint64_t a) {
    Mpf r(a);
    if (x.is_nan()) return r;
    if (x.is_inf()) {
        if (x.negative()) {
            mpfr_set_zero(r.raw(), 1);
        } else {
            mpfr_set_inf(r.raw(), 1);
        }
        return r;
    }
    mpfr_exp(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

}  // namespace

Mpf exp_fixed_point(const Mpf& x, std::uint64_t a, MpConstants& mc) {
    (void)mc;
    double d = mpf_to_f64(x);
    if (a > 1024 || !x.is_finite() || x.is_zero() || !(std::fabs(d) < 1e6)) return exp_fallback(x, a);
    std::uint64_t w = a + 48;
    auto X = mpf_to_fixed(x, w);
    auto L = fixed_constant(0, w);
    if (!X || !L) return exp_fallback(x, a);
    std::int64_t k = std::llround(d / 0.6931471805599453);
    mpz_class R = *X - floor_shift(*L * mpz_class(static_cast<long>(k)), 32);
    mpz_class Rs = floor_shift(R, 10);
    std::optional<mpz_class> S;
    if (a < 203 && Fixed256::from_big(Rs)) {
        S = exp_series_small(Rs, w);
    } else {
        S = exp_series_big(Rs, w);
    }
    if (!S) return exp_fallback(x, a);
    auto r = fixed_to_mpf(*S, w, k, a);
    if (!r) return exp_fallback(x, a);
    return std::move(*r);
}

// ---------------------------------------------------------------- sin, cos

std::optional<mpz_class> reduce_quadrant(const Mpf& x, std::uint64_t f, std::int64_t q, bool large) {
    auto X = mpf_to_fixed(x, f);
    auto C = fixed_constant(large ? 2 : 1, f);
    if (!X || !C) return std::nullopt;
    return *X - floor_shift(*C * mpz_class(static_cast<long>(q)), large ? 96 : 32);
}

namespace {

std::uint64_t bit_length(const mpz_class& v) {
    return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2);
}

// The sine (cosine = false) or cosine series of R with w fractional bits.
std::optional<mpz_class> trig_series_small(const mpz_class& r, std::uint64_t w, bool cosine) {
    auto R = Fixed256::from_big(r);
    if (!R) return std::nullopt;
    unsigned s = static_cast<unsigned>(w);
    auto R2 = Fixed256::mul_shift(*R, *R, s);
    if (!R2) return std::nullopt;
    Fixed256 S, T;
    if (cosine) {
        auto one = Fixed256::from_big(one_fixed(w));
        if (!one) return std::nullopt;
        S = T = *one;
    } else {
        S = T = *R;
    }
    for (std::uint64_t m = 1; m <= 399; ++m) {
        std::uint64_t div = cosine ? (2 * m - 1) * (2 * m) : (2 * m) * (2 * m + 1);
        auto P = Fixed256::mul_shift(T, *R2, s);
        if (!P) return std::nullopt;
        T = P->div_trunc(div);
        T.neg = !T.is_zero() && !T.neg;
        if (T.is_zero()) return S.to_big();
        S = Fixed256::add(S, T);
    }
    return std::nullopt;
}

std::optional<mpz_class> trig_series_big(const mpz_class& R, std::uint64_t w, bool cosine) {
    mpz_class R2 = floor_shift(R * R, w);
    mpz_class S = cosine ? one_fixed(w) : R;
    mpz_class T = S;
    for (unsigned long m = 1; m <= 399; ++m) {
        unsigned long div = cosine ? (2 * m - 1) * (2 * m) : (2 * m) * (2 * m + 1);
        mpz_class P = floor_shift(T * R2, w);
        mpz_tdiv_q_ui(T.get_mpz_t(), P.get_mpz_t(), div);
        T = -T;
        if (sgn(T) == 0) return S;
        S += T;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Mpf> trig_fixed_point(const Mpf& x, std::uint64_t a, MpConstants& mc, int which) {
    (void)mc;
    double d = mpf_to_f64(x);
    if (a > 1024 || !x.is_finite() || x.is_zero() || !(std::fabs(d) < 1e15)) return std::nullopt;
    std::int64_t q = std::llround(d / 1.5707963267948966);
    bool large = std::llabs(q) >= 1048576;
    std::uint64_t w1 = a + 64;
    auto R = reduce_quadrant(x, w1, q, large);
    if (!R) return std::nullopt;
    std::uint64_t w = w1;
    std::uint64_t n = bit_length(*R);
    if (n + 24 < w1) {
        std::uint64_t E = sgn(*R) == 0 ? a + 72 : a + 72 - n;
        if (E > 2048) return std::nullopt;
        std::uint64_t need = a + E + 64;
        std::uint64_t w2 = (need + 63) / 64 * 64;
        R = reduce_quadrant(x, w2, q, large);
        if (!R || sgn(*R) == 0 || bit_length(*R) + 24 < w1) return std::nullopt;
        w = w2;
    }
    int qm = static_cast<int>(((q % 4) + 4) % 4);
    int j = (qm + which) % 4;
    bool cosine = (j % 2) == 1;
    std::optional<mpz_class> S;
    if (w < 251 && Fixed256::from_big(*R)) {
        S = trig_series_small(*R, w, cosine);
    } else {
        S = trig_series_big(*R, w, cosine);
    }
    if (!S) return std::nullopt;
    if (j >= 2) *S = -*S;
    return fixed_to_mpf(*S, w, 0, a);
}

Mpf sin_extended(const Mpf& x, std::uint64_t prec, MpConstants& mc) {
    if (auto r = trig_fixed_point(x, prec, mc, 0)) return std::move(*r);
    Mpf r(prec);
    mpfr_sin(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

Mpf cos_extended(const Mpf& x, std::uint64_t prec, MpConstants& mc) {
    if (auto r = trig_fixed_point(x, prec, mc, 1)) return std::move(*r);
    Mpf r(prec);
    mpfr_cos(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

}  // namespace pympf
