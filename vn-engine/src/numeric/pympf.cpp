// Mpf on MPFR, the per-thread working precision and constants cache, and the
// conversions between numbers and Mpf.
#include "numeric/pympf.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/utf8.h"

namespace pympf {

// ---------------------------------------------------------------- thread state

namespace {

// Each thread starts in double mode, and a change made on one thread is not seen by others.
thread_local std::uint64_t t_working_precision = 53;

mpfr_prec_t clamp_prec(std::uint64_t p) {
    if (p < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    return static_cast<mpfr_prec_t>(p);
}

}  // namespace

// MPFR keeps its exponent range and constant caches per thread. The range is
// set to signed 32-bit exponents, the raw layout of an Mpf, before the first
// number is made on a thread; the caches are freed when the thread ends.
MpConstants::MpConstants() {
    mpfr_set_emax(std::numeric_limits<std::int32_t>::max());
    mpfr_set_emin(std::numeric_limits<std::int32_t>::min());
}
MpConstants::~MpConstants() { mpfr_free_cache(); }

MpConstants& mp_constants() {
    // Being local to the function and to the thread, the object is built on the thread's first
    // call, so its constructor sets the exponent range just once there.
    static thread_local MpConstants constants;
    return constants;
}

void ensure_thread_setup() { mp_constants(); }

// ---------------------------------------------------------------- Mpf

Mpf::Mpf(std::uint64_t prec) {
    ensure_thread_setup();
    mpfr_init2(v_, clamp_prec(prec));
}
Mpf::Mpf(const Mpf& o) : vn::RcBase() {
    ensure_thread_setup();
    // Taking the precision of o makes the copy below exact.
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_set(v_, o.v_, MPFR_RNDN);
}
Mpf::Mpf(Mpf&& o) noexcept : vn::RcBase() {
    ensure_thread_setup();
    // The number must be initialised before the swap, because o receives it and its destructor
    // will clear it. The moved-from Mpf is then a NaN at minimum precision.
    mpfr_init2(v_, MPFR_PREC_MIN);
    mpfr_swap(v_, o.v_);
}
Mpf& Mpf::operator=(const Mpf& o) {
    if (this != &o) {
        // mpfr_set_prec discards the old value, which is why self-assignment is excluded above.
        mpfr_set_prec(v_, mpfr_get_prec(o.v_));
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    return *this;
}
Mpf& Mpf::operator=(Mpf&& o) noexcept {
    // The old value passes to o and is freed with it.
    if (this != &o) mpfr_swap(v_, o.v_);
    return *this;
}
Mpf::~Mpf() { mpfr_clear(v_); }

Mpf Mpf::from_double(double d, std::uint64_t prec) {
    Mpf r(prec < 53 ? 53 : prec);
    mpfr_set_d(r.v_, d, MPFR_RNDN);
    return r;
}
Mpf Mpf::from_i64(std::int64_t v, std::uint64_t prec) {
    Mpf r(prec < 64 ? 64 : prec);
    mpfr_set_sj(r.v_, v, MPFR_RNDN);
    return r;
}
Mpf Mpf::zero(std::uint64_t prec) {
    Mpf r(prec);
    mpfr_set_zero(r.v_, 1);
    return r;
}
Mpf Mpf::from_parts(bool negative, std::int32_t exponent, const std::vector<std::uint64_t>& words) {
    std::size_t n = words.empty() ? 1 : words.size();
    Mpf r(64 * n);
    bool all_zero = true;
    for (auto w : words) all_zero = all_zero && w == 0;
    if (all_zero) {
        mpfr_set_zero(r.v_, negative ? -1 : 1);
        return r;
    }
    mpz_class m;
    // The -1 reads the least significant word first, matching the layout of words().
    mpz_import(m.get_mpz_t(), words.size(), -1, sizeof(std::uint64_t), 0, 0, words.data());
    mpfr_set_z(r.v_, m.get_mpz_t(), MPFR_RNDN);  // exact: 64n bits
    // Replaces the exponent the integer had, so the words become a fraction in [1/2, 1): the
    // single word 2^63 with exponent 1 gives 0.5 x 2 = 1. This relies on the top bit being set.
    mpfr_set_exp(r.v_, exponent);
    if (negative) mpfr_neg(r.v_, r.v_, MPFR_RNDN);
    return r;
}

// ---------------------------------------------------------------- precision

std::uint64_t working_precision() { return t_working_precision; }
// Does no range check, so internal callers can go past kMaxWorkingPrecision, as central_difference
// does with 2p + 40 bits.
void restore_working_precision(std::uint64_t bits) { t_working_precision = bits; }

namespace {

// Truncation toward zero into [0, 2^64 - 1]; NaN and negatives give 0.
std::uint64_t trunc_u64(double t) {
    if (!(t > 0)) return 0;
    if (t >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(t);
}

std::uint64_t digits_to_bits(double t) {
    // One guard digit is added before converting: 15 digits give 16 x 3.3219 = 53.15, hence 53
    // bits.
    return trunc_u64(std::round((std::trunc(t) + 1) * 3.3219280948873626));
}

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t s = a + b;
    // An unsigned sum smaller than one of its terms has wrapped around.
    return s < a ? std::numeric_limits<std::uint64_t>::max() : s;
}

}  // namespace

NumResult<std::uint64_t> set_working_precision_f64(std::string_view keyword, double v) {
    std::uint64_t P = t_working_precision;
    std::uint64_t next;
    if (keyword == "workprec") {
        next = std::max<std::uint64_t>(1, trunc_u64(v));
    } else if (keyword == "workdps") {
        next = std::max<std::uint64_t>(1, digits_to_bits(v));
    } else if (keyword == "extradps") {
        std::uint64_t d = std::max<std::uint64_t>(1, digits_to_bits(v));
        std::uint64_t s = sat_add(P, d);
        // The 3 bits taken off offset the guard digit in digits_to_bits: 10 extra digits at P = 53
        // give 53 + 37 - 3 = 87.
        next = std::max<std::uint64_t>(1, s - 3);
    } else {
        next = std::max<std::uint64_t>(1, sat_add(P, trunc_u64(v)));
    }
    // Checked before the store, so a refused request leaves the thread's precision as it was.
    if (next > kMaxWorkingPrecision) {
        return fail(NumError::value("working precision of " + std::to_string(next) +
                                    " bits is too high (at most " +
                                    std::to_string(kMaxWorkingPrecision) + " bits)"));
    }
    t_working_precision = next;
    return P;
}

// ---------------------------------------------------------------- conversions

namespace {

// Whether the text is a decimal number the parser accepts as a whole.
bool is_decimal_text(std::string_view s) {
    // The whole text is checked here because mpfr_strtofr accepts a valid prefix and would read
    // "12abc" as 12.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::string_view rest = s.substr(i);
    if (utf8::ascii_equals_lower(rest, "inf") || utf8::ascii_equals_lower(rest, "infinity") ||
        utf8::ascii_equals_lower(rest, "nan"))
        return true;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t ed = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++ed;
        if (ed == 0) return false;
    }
    return i == s.size();
}

}  // namespace

Mpf parse_mpf(std::string_view text, std::uint64_t prec) {
    Mpf r(prec);
    if (!is_decimal_text(text)) return r;  // NaN
    MpConstants& mc = mp_constants();
    (void)mc;
    // The copy supplies the terminating null that mpfr_strtofr needs and a string_view does not
    // promise.
    std::string s(text);
    mpfr_strtofr(r.raw(), s.c_str(), nullptr, 10, MPFR_RNDN);
    return r;
}

Mpf int_to_mpf(std::uint64_t prec, std::int64_t v) {
    // At least 64 bits are used, so the result is exact but can be wider than prec.
    Mpf r(prec < 64 ? 64 : prec);
    mpfr_set_sj(r.raw(), v, MPFR_RNDN);
    return r;
}

Mpf int_to_mpf(std::uint64_t prec, const mpz_class& v) {
    if (mpz_fits_slong_p(v.get_mpz_t()))
        return int_to_mpf(prec, static_cast<std::int64_t>(v.get_si()));
    Mpf r(prec);
    mpfr_set_z(r.raw(), v.get_mpz_t(), MPFR_RNDN);  // correctly rounded, as parsing its digits is
    return r;
}

Mpf cached_pi(std::uint64_t prec) {
    MpConstants& mc = mp_constants();
    (void)mc;
    Mpf r(prec);
    mpfr_const_pi(r.raw(), MPFR_RNDN);
    return r;
}

double mpf_to_f64(const Mpf& x) {
    if (x.is_nan()) return std::numeric_limits<double>::quiet_NaN();
    if (x.is_inf()) return x.negative() ? -HUGE_VAL : HUGE_VAL;
    if (x.is_zero()) return 0.0;
    const std::uint64_t* w = x.words();
    std::size_t n = x.word_count();
    std::uint64_t t = w[n - 1];
    // Keeps the top 53 of 64 bits; the 11 bits dropped go to r, where 1024 is exactly half a unit.
    std::uint64_t q = t >> 11;
    std::uint64_t r = t & 0x7ff;
    bool s = false;
    // Records whether anything non-zero lies in the lower words, which turns an apparent tie into
    // a round up.
    for (std::size_t i = 0; i + 1 < n; ++i) s = s || w[i] != 0;
    // A true tie goes up only when q is odd. If q reaches 2^53 it is still exact as a double.
    if (r > 1024 || (r == 1024 && (s || (q & 1)))) q += 1;
    // The mantissa is a fraction and q is 2^53 times it: 1.0 has exponent 1 and q = 2^52, scaled
    // by 2^-52.
    long e = static_cast<long>(mpfr_get_exp(x.raw())) - 53;
    double d = std::scalbln(static_cast<double>(q), e);
    return x.negative() ? -d : d;
}

Mpf round_to_precision(const Mpf& x, std::uint64_t c) {
    // When c covers all the stored words there is nothing to round off.
    if (!x.is_finite() || c == 0 || c >= 64 * x.word_count() || x.is_zero()) return x;
    Mpf t(c);
    mpfr_set(t.raw(), x.raw(), MPFR_RNDN);
    // The rounding happens in a c-bit number, which is then widened again so that the result keeps
    // the precision of x.
    Mpf r(x.prec());
    mpfr_set(r.raw(), t.raw(), MPFR_RNDN);  // exact: more bits than t
    return r;
}

Mpf round_to_prec_checked(const Mpf& x, std::uint64_t p, bool* overflow) {
    Mpf r(p);
    mpfr_set(r.raw(), x.raw(), MPFR_RNDN);
    // Rounding up at the largest exponent can turn a finite x into an infinity; a null pointer
    // skips the report.
    if (overflow) *overflow = x.is_finite() && r.is_inf();
    return r;
}

Mpf mpf_for_result(const Mpf& x, std::uint64_t P) { return round_to_precision(x, P); }

Mpf rational_to_mpf(const mpz_class& num, const mpz_class& den, std::uint64_t q) {
    // Parts that fit in 64 bits convert exactly, so for them the division is the only rounding.
    Mpf n = int_to_mpf(q, num);
    Mpf d = int_to_mpf(q, den);
    Mpf r(q);
    mpfr_div(r.raw(), n.raw(), d.raw(), MPFR_RNDN);
    return r;
}

}  // namespace pympf
