// Exact helpers on GMP rationals and big integers.
#include "exact/sym_rational.h"

#include <mpfr.h>

#include <algorithm>
#include <cassert>

namespace sym {

// Wraps GMP and MPFR for the exact arithmetic: conversions, floor division and roots, bounded
// powers and rounding to double. Callers of rational_pow are expected to ask exact_power_fits
// first, as the power itself has no size limit. Results are kept in lowest terms, so 2/4 comes out
// here as 1/2.
Rational small_rational(std::int64_t n, std::uint64_t d) {
    assert(d > 0);
    BigInt den;
    mpz_import(den.get_mpz_t(), 1, 1, sizeof d, 0, 0, &d);
    Rational r(bigint_from_i64(n), den);
    r.canonicalize();
    return r;
}

BigInt bigint_from_i64(std::int64_t n) {
    // long is 64 bits on the platforms the engine supports.
    static_assert(sizeof(long) == sizeof(std::int64_t));
    return BigInt(static_cast<long>(n));
}

std::optional<std::int64_t> bigint_to_i64(const BigInt& n) {
    if (!mpz_fits_slong_p(n.get_mpz_t())) return std::nullopt;
    return static_cast<std::int64_t>(mpz_get_si(n.get_mpz_t()));
}

std::uint64_t bit_length(const BigInt& n) {
    // GMP reports one digit for zero, so zero is answered separately.
    if (sgn(n) == 0) return 0;
    return mpz_sizeinbase(n.get_mpz_t(), 2);
}

std::string bigint_to_string(const BigInt& n) { return n.get_str(10); }

// Rounds towards minus infinity, so -1 over 8 gives -1 and the remainder is never negative for a
// positive b.
BigInt floor_div(const BigInt& a, const BigInt& b) {
    BigInt q;
    mpz_fdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}

BigInt floor_root(const BigInt& n, unsigned long q) {
    assert(sgn(n) >= 0 && q >= 1);
    BigInt w;
    mpz_root(w.get_mpz_t(), n.get_mpz_t(), q);
    return w;
}

bool exact_power_fits(const Rational& x, std::uint64_t abs_n) {
    std::uint64_t bits = std::max(bit_length(x.get_num()), bit_length(x.get_den()));
    // Powers of 0, 1 and -1 do not grow, and abs_n = 0 must not reach the division below.
    if (bits <= 1 || abs_n == 0) return true;
    // (bits - 1) * abs_n > limit, without overflow.
    return bits - 1 <= kExactPowerBitLimit / abs_n;
}

Rational rational_pow(const Rational& x, std::int64_t n) {
    Rational base = x;
    std::uint64_t e;
    if (n < 0) {
        assert(sgn(x) != 0);
        // Inverting first leaves a positive exponent: (-2)**(-3) becomes (-1/2)**3 = -1/8.
        base = 1 / x;
        e = static_cast<std::uint64_t>(-(n + 1)) + 1;
    } else {
        e = static_cast<std::uint64_t>(n);
    }
    static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));
    BigInt num, den;
    mpz_pow_ui(num.get_mpz_t(), base.get_num().get_mpz_t(), e);
    mpz_pow_ui(den.get_mpz_t(), base.get_den().get_mpz_t(), e);
    // Powers of coprime numbers stay coprime, so the result is already reduced.
    Rational r;
    mpz_swap(mpq_numref(r.get_mpq_t()), num.get_mpz_t());
    mpz_swap(mpq_denref(r.get_mpq_t()), den.get_mpz_t());
    return r;
}

double rational_to_f64(const Rational& r) {
    // MPFR with the exponent range of doubles rounds once, correctly, also in
    // the subnormal range.
    mpfr_exp_t old_emin = mpfr_get_emin();
    mpfr_exp_t old_emax = mpfr_get_emax();
    // MPFR mantissas lie in [1/2, 1), so the smallest double, 2**-1074, has exponent -1073.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t f;
    mpfr_init2(f, 53);
    // t records which way the value was rounded; mpfr_subnormalize needs it to avoid rounding
    // twice.
    int t = mpfr_set_q(f, r.get_mpq_t(), MPFR_RNDN);
    t = mpfr_check_range(f, t, MPFR_RNDN);
    mpfr_subnormalize(f, t, MPFR_RNDN);
    double d = mpfr_get_d(f, MPFR_RNDN);
    mpfr_clear(f);
    // The range is state shared with other MPFR code, so it is put back.
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    return d;
}

}  // namespace sym
