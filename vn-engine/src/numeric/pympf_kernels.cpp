// Fixed-point kernels for e^x, sin x and cos x up to 1024 bits: the argument
// becomes an integer scaled by 2^w, is reduced by k ln 2 or q pi/2, summed as a
// Taylor series in integer arithmetic (four machine words below ~250 bits, GMP
// integers above), and rounded once back to an Mpf.
//
// Sections:
//   [Fixed256]     four-limb signed integers: sums, shifted products, quotients
//   [conversions]  Mpf to fixed point and back
//   [constants]    ln 2 and pi/2 in fixed point, cached per thread
//   [exp]          the exponential series and its squarings
//   [sin, cos]     quadrant reduction and the two series; on big integers the
//                  series reuses per-thread integers, forms only the high
//                  limbs of its products and divides by reciprocals
#include <cmath>
#include <cstdlib>
#include <vector>

#include "numeric/pympf.h"

namespace pympf {

// ---------------------------------------------------------------- [Fixed256]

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

std::array<std::uint64_t, 4> add_mag(const std::array<std::uint64_t, 4>& a,
                                     const std::array<std::uint64_t, 4>& b) {
    std::array<std::uint64_t, 4> r;
    unsigned long long carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned long long t = 0;
        const bool c1 = __builtin_uaddll_overflow(a[i], b[i], &t);
        const bool c2 = __builtin_uaddll_overflow(t, carry, &t);
        r[i] = t;
        carry = static_cast<unsigned long long>(c1 || c2);
    }
    return r;
}

// a - b for a >= b.
std::array<std::uint64_t, 4> sub_mag(const std::array<std::uint64_t, 4>& a,
                                     const std::array<std::uint64_t, 4>& b) {
    std::array<std::uint64_t, 4> r;
    unsigned long long borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned long long t = 0;
        const bool b1 = __builtin_usubll_overflow(a[i], b[i], &t);
        const bool b2 = __builtin_usubll_overflow(t, borrow, &t);
        r[i] = t;
        borrow = static_cast<unsigned long long>(b1 || b2);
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

namespace {

// The number of limbs up to the highest nonzero one.
int limb_count(const std::array<std::uint64_t, 4>& m) {
    int n = 4;
    while (n > 0 && m[static_cast<std::size_t>(n - 1)] == 0) --n;
    return n;
}

}  // namespace

std::optional<Fixed256> Fixed256::mul_shift(const Fixed256& a, const Fixed256& b, unsigned s) {
    // Only the significant limbs are multiplied and shifted: the kernels'
    // values often use two or three of the four.
    const int na = limb_count(a.mag), nb = limb_count(b.mag);
    if (na == 0 || nb == 0) return Fixed256{};
    const int np = na + nb;
    std::uint64_t p[9];
    for (int k = 0; k <= np; ++k) p[k] = 0;
    for (int i = 0; i < na; ++i) {
        u128 carry = 0;
        const std::uint64_t ai = a.mag[static_cast<std::size_t>(i)];
        for (int j = 0; j < nb; ++j) {
            u128 t = static_cast<u128>(ai) * b.mag[static_cast<std::size_t>(j)] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
        p[i + nb] = static_cast<std::uint64_t>(carry);
    }
    // Shift right by s bits, noting whether any shifted-out bit was set.
    const int limbs = static_cast<int>(s / 64);
    const unsigned bits = s % 64;
    bool lost = false;
    for (int i = 0; i < limbs && i < np; ++i) lost = lost || p[i] != 0;
    if (bits != 0 && limbs < np) lost = lost || (p[limbs] & ((std::uint64_t{1} << bits) - 1)) != 0;
    Fixed256 r;
    for (int i = 0; i + limbs < np; ++i) {
        std::uint64_t q = p[i + limbs] >> bits;
        if (bits != 0) q |= p[i + limbs + 1] << (64 - bits);  // p[np] is 0
        if (i >= 4) {
            if (q != 0) return std::nullopt;
        } else {
            r.mag[static_cast<std::size_t>(i)] = q;
        }
    }
    const bool differ = a.neg != b.neg;
    if (differ && lost) {
        bool all_ones =
            r.mag[0] == ~0ULL && r.mag[1] == ~0ULL && r.mag[2] == ~0ULL && r.mag[3] == ~0ULL;
        if (all_ones) return std::nullopt;
        for (std::uint64_t& limb : r.mag) {
            if (++limb != 0) break;
        }
    }
    r.neg = differ && !r.is_zero();
    return r;
}

namespace {

// Division of a number of limbs (most significant last) by one limb d > 0,
// truncated: the limbs shifted so that d has its top bit set, each quotient
// limb from the reciprocal of the normalised divisor (Moller and Granlund's
// division of two limbs by one) instead of a hardware division.
struct LimbDivisor {
    explicit LimbDivisor(std::uint64_t d)
        : shift(__builtin_clzll(d)),
          dn(d << shift),
          v(static_cast<std::uint64_t>(~u128{0} / dn - (u128{1} << 64))) {}

    // q[i] = the quotient limbs of src[0..n); the remainder is dropped.
    template <class Limb>
    void divide(const Limb* src, Limb* q, std::size_t n) const {
        if (n == 0) return;
        std::uint64_t rem = shift == 0 ? 0 : src[n - 1] >> (64 - shift);
        for (std::size_t i = n; i-- > 0;) {
            const std::uint64_t below = i > 0 && shift != 0 ? src[i - 1] >> (64 - shift) : 0;
            const std::uint64_t u = (static_cast<std::uint64_t>(src[i]) << shift) | below;
            // (q1, q0) = v rem + (rem + 1, u), then at most two corrections.
            const u128 vr = static_cast<u128>(v) * rem;
            const std::uint64_t q0 = static_cast<std::uint64_t>(vr) + u;
            std::uint64_t q1 = static_cast<std::uint64_t>(vr >> 64) + rem + 1 + (q0 < u ? 1 : 0);
            std::uint64_t r = u - q1 * dn;
            if (r > q0) {
                --q1;
                r += dn;
            }
            if (r >= dn) {
                ++q1;
                r -= dn;
            }
            q[i] = q1;
            rem = r;
        }
    }

    int shift;
    std::uint64_t dn;
    std::uint64_t v;
};

}  // namespace

Fixed256 Fixed256::div_trunc(std::uint64_t d) const {
    Fixed256 r;
    LimbDivisor(d).divide(mag.data(), r.mag.data(), static_cast<std::size_t>(limb_count(mag)));
    r.neg = neg && !r.is_zero();
    return r;
}

// ---------------------------------------------------------------- [conversions]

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

std::optional<Mpf> fixed_to_mpf(const mpz_class& s, std::uint64_t f, std::int64_t k,
                                std::uint64_t a) {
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

// ---------------------------------------------------------------- [constants]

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

namespace {

// The cached constant of (kind, b bits), computed on a miss; null when its
// conversion fails. The pointer is good until the next miss.
const mpz_class* fixed_constant_ref(int kind, std::uint64_t b) {
    for (const auto& e : fixed_cache()) {
        if (e.kind == kind && e.bits == b) return &e.value;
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
    if (!fixed) return nullptr;
    mpz_class v = *fixed;
    if (kind != 0) mpz_fdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), 1);
    auto& cache = fixed_cache();
    if (cache.size() >= 64) cache.clear();
    cache.push_back({kind, b, v});
    return &cache.back().value;
}

}  // namespace

std::optional<mpz_class> fixed_constant(int kind, std::uint64_t b) {
    const mpz_class* c = fixed_constant_ref(kind, b);
    if (!c) return std::nullopt;
    return *c;
}

// ---------------------------------------------------------------- [exp]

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
    if (a > 1024 || !x.is_finite() || x.is_zero() || !(std::fabs(d) < 1e6))
        return exp_fallback(x, a);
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

// ---------------------------------------------------------------- [sin, cos]

std::optional<mpz_class> reduce_quadrant(const Mpf& x, std::uint64_t f, std::int64_t q,
                                         bool large) {
    auto X = mpf_to_fixed(x, f);
    auto C = fixed_constant(large ? 2 : 1, f);
    if (!X || !C) return std::nullopt;
    return *X - floor_shift(*C * mpz_class(static_cast<long>(q)), large ? 96 : 32);
}

namespace {

// The integers of one sine or cosine, kept per thread so that a call at a
// precision met before allocates nothing but its result.
struct TrigScratch {
    mpz_t r, t, p, s, r2;
    std::vector<mp_limb_t> buf;
    // Room for the largest values of a 1024-bit call: no reallocation inside.
    TrigScratch() {
        for (mpz_ptr z : {r, t, p, s, r2}) mpz_init2(z, 4 * 2048);
    }
    ~TrigScratch() { mpz_clears(r, t, p, s, r2, static_cast<mpz_ptr>(nullptr)); }
    TrigScratch(const TrigScratch&) = delete;
    TrigScratch& operator=(const TrigScratch&) = delete;
};

TrigScratch& trig_scratch() {
    static thread_local TrigScratch scratch;
    return scratch;
}

std::uint64_t bit_length(mpz_srcptr v) { return mpz_sgn(v) == 0 ? 0 : mpz_sizeinbase(v, 2); }

// reduce_quadrant into out (tmp is overwritten): trunc(x 2^f) - floor(C q / 2^32 or 2^96).
bool reduce_quadrant_into(mpz_ptr out, mpz_ptr tmp, const Mpf& x, std::uint64_t f, std::int64_t q,
                          bool large) {
    // trunc(x 2^f): the mantissa words of x as an integer M, x = M 2^(exp - 64 n),
    // shifted by f toward zero.
    const mpfr_srcptr v = x.raw();
    const std::size_t words = (static_cast<std::size_t>(mpfr_get_prec(v)) + 63) / 64;
    mpz_import(out, words, -1, sizeof(mp_limb_t), 0, 0, v->_mpfr_d);
    if (mpfr_signbit(v)) mpz_neg(out, out);
    const long e = static_cast<long>(mpfr_get_exp(v)) - static_cast<long>(64 * words);
    const long shift = e + static_cast<long>(f);
    if (shift >= 0) {
        mpz_mul_2exp(out, out, static_cast<mp_bitcnt_t>(shift));
    } else {
        mpz_tdiv_q_2exp(out, out, static_cast<mp_bitcnt_t>(-shift));
    }
    const mpz_class* C = fixed_constant_ref(large ? 2 : 1, f);
    if (!C) return false;
    mpz_mul_si(tmp, C->get_mpz_t(), static_cast<long>(q));
    mpz_fdiv_q_2exp(tmp, tmp, large ? 96 : 32);
    mpz_sub(out, out, tmp);
    return true;
}

// Fixed256 of a signed integer of at most four limbs.
std::optional<Fixed256> fixed256_of(mpz_srcptr v) {
    if (mpz_sizeinbase(v, 2) > 256) return std::nullopt;
    Fixed256 r;
    std::size_t count = 0;
    mpz_export(r.mag.data(), &count, -1, sizeof(std::uint64_t), 0, 0, v);
    r.neg = mpz_sgn(v) < 0;
    return r;
}

// The sine (cosine = false) or cosine series of R with w fractional bits, in
// Fixed256, into out.
[[gnu::flatten]] bool trig_series_small(mpz_ptr out, const Fixed256& R, std::uint64_t w,
                                        bool cosine) {
    unsigned s = static_cast<unsigned>(w);
    auto R2 = Fixed256::mul_shift(R, R, s);
    if (!R2) return false;
    Fixed256 S, T;
    if (cosine) {
        Fixed256 one;
        one.mag[w / 64] = std::uint64_t{1} << (w % 64);
        S = T = one;
    } else {
        S = T = R;
    }
    for (std::uint64_t m = 1; m <= 399; ++m) {
        std::uint64_t div = cosine ? (2 * m - 1) * (2 * m) : (2 * m) * (2 * m + 1);
        auto P = Fixed256::mul_shift(T, *R2, s);
        if (!P) return false;
        T = P->div_trunc(div);
        T.neg = !T.is_zero() && !T.neg;
        if (T.is_zero()) {
            mpz_import(out, 4, -1, sizeof(std::uint64_t), 0, 0, S.mag.data());
            if (S.neg) mpz_neg(out, out);
            return true;
        }
        S = Fixed256::add(S, T);
    }
    return false;
}

// floor(t r / 2^w) into out, for r > 0 with as many limbs as 2^w or fewer
// more: the partial products below limb w/64 - 2 are left out, which changes
// the product by less than 2^(w - 54) (at most 2^9 products, each below
// 2^(64 (w/64 - 1))). That cannot move the floor unless the kept part lies
// within 2^(w - 54) below a multiple of 2^w, or (t negative) exactly on one;
// then the whole product is formed.
void mul_shift_floor(mpz_ptr out, mpz_srcptr t, mpz_srcptr r, mp_bitcnt_t w,
                     std::vector<mp_limb_t>& buf) {
    const mp_size_t nt = mpz_size(t), nr = mpz_size(r);
    const mp_size_t ws = static_cast<mp_size_t>(w / 64);
    const unsigned wb = static_cast<unsigned>(w % 64);
    const mp_size_t low = ws - 2;  // the first limb position formed
    if (nt == 0 || low < 1 || nt + nr <= ws || nt > 32 || nr > 32) {
        mpz_mul(out, t, r);
        mpz_fdiv_q_2exp(out, out, w);
        return;
    }
    const mp_size_t np = nt + nr;
    if (buf.size() < static_cast<std::size_t>(np)) buf.resize(static_cast<std::size_t>(np));
    mp_limb_t* prod = buf.data();
    for (mp_size_t k = low; k < np; ++k) prod[k] = 0;
    const mp_limb_t* tp = mpz_limbs_read(t);
    const mp_limb_t* rp = mpz_limbs_read(r);
    for (mp_size_t i = 0; i < nt; ++i) {
        const mp_size_t j0 = low > i ? low - i : 0;
        if (j0 >= nr) continue;
        if (nr - j0 > 6) {
            prod[i + nr] = mpn_addmul_1(prod + i + j0, rp + j0, nr - j0, tp[i]);
            continue;
        }
        // A short row: inline, without the call.
        std::uint64_t carry = 0;
        for (mp_size_t j = j0; j < nr; ++j) {
            const u128 t2 = static_cast<u128>(tp[i]) * rp[j] + prod[i + j] + carry;
            prod[i + j] = static_cast<std::uint64_t>(t2);
            carry = static_cast<std::uint64_t>(t2 >> 64);
        }
        prod[i + nr] = carry;
    }
    // The kept remainder below 2^w: its top 54 bits must not all be ones,
    // and for a negative t it must not be zero.
    // Bits w-54 .. w-1 of the product, from the one or two limbs holding them.
    const mp_bitcnt_t top_start = w - 54;
    const mp_size_t k0 = static_cast<mp_size_t>(top_start / 64);
    const unsigned off = static_cast<unsigned>(top_start % 64);
    mp_limb_t field = prod[k0] >> off;
    if (off > 10) field |= prod[k0 + 1] << (64 - off);
    const mp_limb_t ones = (mp_limb_t{1} << 54) - 1;
    const bool near_multiple = (field & ones) == ones;
    bool rem_zero = true;
    if (mpz_sgn(t) < 0) {
        for (mp_size_t k = low; k < ws && rem_zero; ++k) rem_zero = prod[k] == 0;
        if (rem_zero && wb != 0) rem_zero = (prod[ws] & ((mp_limb_t{1} << wb) - 1)) == 0;
    }
    if (near_multiple || (mpz_sgn(t) < 0 && rem_zero)) {
        mpz_mul(out, t, r);
        mpz_fdiv_q_2exp(out, out, w);
        return;
    }
    // The quotient limbs: the product shifted right by w.
    const mp_size_t nq = np - ws;
    mp_limb_t* q = mpz_limbs_write(out, nq + 1);
    if (wb != 0) {
        mpn_rshift(q, prod + ws, nq, wb);
    } else {
        mpn_copyi(q, prod + ws, nq);
    }
    q[nq] = 0;
    mp_size_t n = nq;
    if (mpz_sgn(t) < 0) {
        // floor of a negative value: -(|q| + 1), the remainder being nonzero.
        const mp_limb_t carry = mpn_add_1(q, q, n, 1);
        q[n] = carry;
        n += 1;
    }
    while (n > 0 && q[n - 1] == 0) --n;
    mpz_limbs_finish(out, mpz_sgn(t) < 0 ? -n : n);
}

// out = -trunc(p / d) for d > 0: the magnitude divided by GMP's division by
// one limb (a precomputed inverse in its own assembly, faster here than
// LimbDivisor at seventeen limbs and below).
void negated_quotient(mpz_ptr out, mpz_srcptr p, mp_limb_t d) {
    const mp_size_t n = mpz_size(p);
    if (n == 0) {
        mpz_set_ui(out, 0);
        return;
    }
    const mp_limb_t* src = mpz_limbs_read(p);
    mp_limb_t* q = mpz_limbs_write(out, n);
    mpn_divrem_1(q, 0, src, n, d);
    mp_size_t size = n;
    while (size > 0 && q[size - 1] == 0) --size;
    mpz_limbs_finish(out, mpz_sgn(p) < 0 ? size : -size);
}

// The same series on big integers: R in sc.r, the sum into sc.s.
bool trig_series_big(TrigScratch& sc, std::uint64_t w, bool cosine) {
    const mp_bitcnt_t shift = static_cast<mp_bitcnt_t>(w);
    mpz_mul(sc.r2, sc.r, sc.r);
    mpz_fdiv_q_2exp(sc.r2, sc.r2, shift);
    if (cosine) {
        mpz_set_ui(sc.s, 1);
        mpz_mul_2exp(sc.s, sc.s, shift);
    } else {
        mpz_set(sc.s, sc.r);
    }
    mpz_set(sc.t, sc.s);
    for (unsigned long m = 1; m <= 399; ++m) {
        unsigned long div = cosine ? (2 * m - 1) * (2 * m) : (2 * m) * (2 * m + 1);
        if (mpz_sgn(sc.r2) > 0) {
            mul_shift_floor(sc.p, sc.t, sc.r2, shift, sc.buf);
        } else {
            mpz_mul(sc.p, sc.t, sc.r2);
            mpz_fdiv_q_2exp(sc.p, sc.p, shift);
        }
        negated_quotient(sc.t, sc.p, div);
        if (mpz_sgn(sc.t) == 0) return true;
        mpz_add(sc.s, sc.s, sc.t);
    }
    return false;
}

}  // namespace

mpz_class mul_shift_floor(const mpz_class& t, const mpz_class& r, std::uint64_t w) {
    mpz_class out;
    std::vector<mp_limb_t> buf;
    mul_shift_floor(out.get_mpz_t(), t.get_mpz_t(), r.get_mpz_t(), static_cast<mp_bitcnt_t>(w),
                    buf);
    return out;
}

std::optional<Mpf> trig_fixed_point(const Mpf& x, std::uint64_t a, MpConstants& mc, int which) {
    (void)mc;
    double d = mpf_to_f64(x);
    if (a > 1024 || !x.is_finite() || x.is_zero() || !(std::fabs(d) < 1e15)) return std::nullopt;
    std::int64_t q = std::llround(d / 1.5707963267948966);
    bool large = std::llabs(q) >= 1048576;
    std::uint64_t w1 = a + 64;
    TrigScratch& sc = trig_scratch();
    if (!reduce_quadrant_into(sc.r, sc.t, x, w1, q, large)) return std::nullopt;
    std::uint64_t w = w1;
    std::uint64_t n = bit_length(sc.r);
    if (n + 24 < w1) {
        std::uint64_t E = mpz_sgn(sc.r) == 0 ? a + 72 : a + 72 - n;
        if (E > 2048) return std::nullopt;
        std::uint64_t need = a + E + 64;
        std::uint64_t w2 = (need + 63) / 64 * 64;
        if (!reduce_quadrant_into(sc.r, sc.t, x, w2, q, large)) return std::nullopt;
        if (mpz_sgn(sc.r) == 0 || bit_length(sc.r) + 24 < w1) return std::nullopt;
        w = w2;
    }
    int qm = static_cast<int>(((q % 4) + 4) % 4);
    int j = (qm + which) % 4;
    bool cosine = (j % 2) == 1;
    std::optional<Fixed256> small;
    if (w < 251) small = fixed256_of(sc.r);
    if (small ? !trig_series_small(sc.s, *small, w, cosine) : !trig_series_big(sc, w, cosine)) {
        return std::nullopt;
    }
    if (j >= 2) mpz_neg(sc.s, sc.s);
    // fixed_to_mpf(S, w, 0, a) without a copy of S.
    if (mpz_sgn(sc.s) == 0) return Mpf::zero(a);
    const std::int64_t e =
        static_cast<std::int64_t>(mpz_sizeinbase(sc.s, 2)) - static_cast<std::int64_t>(w);
    if (e > 268435456 || e < -268435456) return std::nullopt;
    Mpf r(a);
    mpfr_set_z(r.raw(), sc.s, MPFR_RNDN);
    mpfr_mul_2si(r.raw(), r.raw(), -static_cast<long>(w), MPFR_RNDN);
    if (r.is_inf()) return std::nullopt;
    return r;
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
