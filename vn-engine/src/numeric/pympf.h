// Multiprecision reals: the Mpf number on MPFR, the per-thread working
// precision, the constants cache, conversions, the fixed-point exp/sin/cos
// kernels, the arithmetic and the elementary functions above 53 bits, and the
// multiprecision polynomial roots.
//
// Sections:
//   [Mpf]            the number and its raw parts
//   [Precision]      WorkingPrecision, the precision keywords, PrecisionGuard
//   [Conversions]    parse, integers, pi, to double, rounding
//   [Kernels]        Fixed256 and the fixed-point exp, sin and cos
//   [Arithmetic]     + - * / ** with guard bits
//   [Elementary]     exp, log, trig, sqrt ... above 53 bits
//   [Polyroots]      Durand-Kerner at extended precision
//   [Values]         the runtime-value entry points (pympf_value.cpp)
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/rc.h"
#include "numeric/pymp_error.h"
#include "runtime/py.h"
#include "runtime/py_arith.h"

namespace pympf {

// ---------------------------------------------------------------- [Mpf]

// Largest working precision a caller may ask for, in bits (about 301000
// decimal digits); the library raises its own precision above this by bounded
// amounts only.
constexpr std::uint64_t kMaxWorkingPrecision = 1000000;

// One multiprecision base-2 float: NaN, an infinity, or sign x 0.m x 2^e with
// the mantissa in 64-bit words, least significant first, normalised so the top
// bit of the top word is set. Immutable once held by a runtime value.
class Mpf : public vn::RcBase {
  public:
    // NaN at `prec` bits.
    explicit Mpf(std::uint64_t prec = 64);
    Mpf(const Mpf& o);
    Mpf(Mpf&& o) noexcept;
    Mpf& operator=(const Mpf& o);
    Mpf& operator=(Mpf&& o) noexcept;
    ~Mpf() override;

    // The double d exactly (at least 53 bits are needed for that).
    static Mpf from_double(double d, std::uint64_t prec = 64);
    static Mpf from_i64(std::int64_t v, std::uint64_t prec = 64);
    static Mpf zero(std::uint64_t prec = 64);
    // Builds a finite number from its raw parts; words.size() words of mantissa
    // (normalised, or all zero for zero).
    static Mpf from_parts(bool negative, std::int32_t exponent,
                          const std::vector<std::uint64_t>& words);

    mpfr_ptr raw() { return v_; }
    mpfr_srcptr raw() const { return v_; }
    std::uint64_t prec() const { return static_cast<std::uint64_t>(mpfr_get_prec(v_)); }

    bool is_nan() const { return mpfr_nan_p(v_) != 0; }
    bool is_inf() const { return mpfr_inf_p(v_) != 0; }
    bool is_zero() const { return mpfr_zero_p(v_) != 0; }
    bool is_finite() const { return mpfr_number_p(v_) != 0; }
    // The sign bit (true also for -0 and -inf; meaningless for NaN).
    bool negative() const { return mpfr_signbit(v_) != 0; }
    // Raw parts of a finite non-zero number.
    std::int32_t exponent() const { return static_cast<std::int32_t>(mpfr_get_exp(v_)); }
    std::size_t word_count() const { return (prec() + 63) / 64; }
    const std::uint64_t* words() const {
        return reinterpret_cast<const std::uint64_t*>(v_->_mpfr_d);
    }

  private:
    mpfr_t v_;
};

using MpfRef = vn::Rc<const Mpf>;

// Per-thread constants cache of the float facility. Holding a reference is the
// borrow; every routine that needs pi, ln 2 or decimal parsing takes it.
struct MpConstants {
    MpConstants();
    ~MpConstants();
    MpConstants(const MpConstants&) = delete;
    MpConstants& operator=(const MpConstants&) = delete;
};
// This thread's cache, created on first use (it also sets MPFR's exponent
// range for the thread) and released when the thread ends.
MpConstants& mp_constants();
// Makes sure this thread's MPFR state is set up; called by every Mpf
// constructor, cheap after the first call on a thread.
void ensure_thread_setup();

// ---------------------------------------------------------------- [Precision]

// This thread's working precision in bits (53 initially).
std::uint64_t working_precision();
// Writes a saved precision back (the restore half of the precision protocol).
void restore_working_precision(std::uint64_t bits);

// Applies one precision keyword ("workprec", "workdps", "extradps", any other
// such as "extraprec") with the value v, returning the previous precision.
// Fails with Value when the new precision would exceed kMaxWorkingPrecision;
// the precision is then unchanged.
NumResult<std::uint64_t> set_working_precision_f64(std::string_view keyword, double v);

// Restores the working precision it found when it goes out of scope.
class PrecisionGuard {
  public:
    PrecisionGuard() : saved_(working_precision()) {}
    ~PrecisionGuard() { restore_working_precision(saved_); }
    PrecisionGuard(const PrecisionGuard&) = delete;
    PrecisionGuard& operator=(const PrecisionGuard&) = delete;
    std::uint64_t saved() const { return saved_; }

  private:
    std::uint64_t saved_;
};

// ---------------------------------------------------------------- [Conversions]

// The decimal number the text spells (sign, digits, point, exponent, or
// inf/infinity/nan in any case) rounded to nearest-even at prec bits; NaN for
// any other text.
Mpf parse_mpf(std::string_view text, std::uint64_t prec);
// An integer at prec bits (exact for 64-bit integers).
Mpf int_to_mpf(std::uint64_t prec, std::int64_t v);
Mpf int_to_mpf(std::uint64_t prec, const mpz_class& v);
// Pi at prec bits, nearest-even.
Mpf cached_pi(std::uint64_t prec);
// The nearest double, read from the mantissa words (-0 gives +0; subnormals are
// rounded twice, first to 53 bits, then into the subnormal range).
double mpf_to_f64(const Mpf& x);
// x with its mantissa rounded to c bits (nearest-even), keeping its word count;
// an exponent overflow gives an infinity of x's sign.
Mpf round_to_precision(const Mpf& x, std::uint64_t c);
// x rounded to p bits as a number of precision p (nearest-even); sets
// *overflow when a finite x became infinite.
Mpf round_to_prec_checked(const Mpf& x, std::uint64_t p, bool* overflow);
// The number a runtime result holds at the working precision P: x rounded to P
// bits (used above 53 bits only; in double mode results become doubles).
Mpf mpf_for_result(const Mpf& x, std::uint64_t P);
// A rational as two rounded parts divided at q bits (the Fraction conversion).
Mpf rational_to_mpf(const mpz_class& num, const mpz_class& den, std::uint64_t q);

// ---------------------------------------------------------------- [Kernels]

// A signed 256-bit fixed-point integer: magnitude in four limbs (least
// significant first) and a sign; zero is always positive.
struct Fixed256 {
    std::array<std::uint64_t, 4> mag{};
    bool neg = false;

    static std::optional<Fixed256> from_big(const mpz_class& v);
    mpz_class to_big() const;
    bool is_zero() const { return (mag[0] | mag[1] | mag[2] | mag[3]) == 0; }
    // Signed sum (magnitudes assumed far below 2^256).
    static Fixed256 add(const Fixed256& a, const Fixed256& b);
    // floor(a * b / 2^s), or nothing when it needs more than 256 bits.
    static std::optional<Fixed256> mul_shift(const Fixed256& a, const Fixed256& b, unsigned s);
    // Quotient truncated toward zero by a small positive divisor.
    Fixed256 div_trunc(std::uint64_t d) const;
};

// trunc(x * 2^f); nothing for NaN and infinities.
std::optional<mpz_class> mpf_to_fixed(const Mpf& x, std::uint64_t f);
// S * 2^(k - f) rounded to nearest-even at a bits; nothing when the exponent
// would exceed 268435456 in magnitude.
std::optional<Mpf> fixed_to_mpf(const mpz_class& s, std::uint64_t f, std::int64_t k,
                                std::uint64_t a);
// Kind 0: ln 2 with b + 32 fractional bits; 1: pi/2 with b + 32; 2: pi/2 with
// b + 96. Cached per thread (at most 64 entries).
std::optional<mpz_class> fixed_constant(int kind, std::uint64_t b);
// Number of entries in this thread's fixed-constant cache (for tests).
std::size_t fixed_constant_cache_size();
// e^x at a bits: the fixed-point series for a <= 1024 and |x| < 1e6, MPFR's
// exponential otherwise. Always a number.
Mpf exp_fixed_point(const Mpf& x, std::uint64_t a, MpConstants& mc);
// x - q*pi/2 with f fractional bits (large: pi/2 with 96 extra bits).
std::optional<mpz_class> reduce_quadrant(const Mpf& x, std::uint64_t f, std::int64_t q, bool large);
// floor(t r / 2^w) for r > 0, as the sine and cosine series form it: from
// the high limbs of the product when the low ones cannot change it, else
// from the whole product. Never fails.
mpz_class mul_shift_floor(const mpz_class& t, const mpz_class& r, std::uint64_t w);
// sin (which = 0) or cos (which = 1) of x at a bits, or nothing (declined).
std::optional<Mpf> trig_fixed_point(const Mpf& x, std::uint64_t a, MpConstants& mc, int which);
// The kernel, or MPFR's sine/cosine when it declines; rounded to prec bits.
Mpf sin_extended(const Mpf& x, std::uint64_t prec, MpConstants& mc);
Mpf cos_extended(const Mpf& x, std::uint64_t prec, MpConstants& mc);

// ---------------------------------------------------------------- [Arithmetic]

// a op b for + - * / ** at w = max(P, 53) + 64 bits (nearest-even), before
// the final rounding to the working precision. ZeroDivision for a zero divisor
// or a zero base with a negative exponent; Unsupported "a complex power (mpc)
// of a negative mpf"; Unsupported "mpf %" (the runtime never offers %).
NumResult<Mpf> mpf_arith(const Mpf& a, const Mpf& b, py::Op op, std::uint64_t P);

// ---------------------------------------------------------------- [Elementary]

// One of the 18 names (exp, log, sin, cos, tan, sec, csc, cot, sqrt, asin,
// acos, atan, sinh, cosh, tanh, fabs, expm1, log1p) of x at P bits; nothing for
// any other name. Unsupported "mpc" where the result would be complex,
// ZeroDivision for sec/csc/cot poles, Unsupported "mpmath.{} of a tiny
// argument", Overflow.
std::optional<NumResult<Mpf>> elementary_extended(std::string_view name, const Mpf& x,
                                                  std::uint64_t P);
// Whether the name is one of those 18.
bool is_elementary_name(std::string_view name);

// ---------------------------------------------------------------- [Polyroots]

struct MpComplex {
    Mpf re;
    Mpf im;
};
// A converted coefficient or a cleaned root, with its real/complex flag.
struct MpCoeff {
    MpComplex z;
    bool complex = false;
};

// a / b at L bits; ZeroDivision when |b|^2 is an exact zero.
NumResult<MpComplex> complex_div_mp(const MpComplex& a, const MpComplex& b, std::uint64_t L);
// |z| at L bits.
Mpf complex_abs_mp(const MpComplex& z, std::uint64_t L);
// The largest element (NaN never replaces; a NaN first element stays).
Mpf max_mpf(const std::vector<Mpf>& list);
// Order of roots: |im| first, then re; unordered counts as equal (-1, 0, 1).
int cmp_polyroots(const MpCoeff& a, const MpCoeff& b);
// Stable sort by cmp_polyroots.
void sort_polyroots(std::vector<MpCoeff>& roots);

// The root finder's outcome before conversion to runtime values: roots rounded
// to P bits in sorted order with their flags, and the error estimate.
struct MpRoots {
    std::vector<MpCoeff> roots;
    Mpf error;
};
// Durand-Kerner on at least two converted coefficients at W bits; Value for
// NaN/inf coefficients, ZeroDivision for a zero leading coefficient, Other
// "NoConvergence".
NumResult<MpRoots> polyroots_iterate(std::uint64_t P, const std::vector<MpCoeff>& coeffs,
                                     std::uint64_t W, std::uint64_t maxsteps);

// ---------------------------------------------------------------- [Values]

// Applies a precision keyword with float(value), returning the previous
// precision; float()'s error or the Value error of set_working_precision_f64
// leave the precision unchanged.
py::Result<std::uint64_t> set_working_precision(std::string_view keyword, const py::Value& value);
// mpf(x): in double mode float(x) (Type "a number is required" for text);
// above 53 bits an Mpf rounded to P bits. Value "cannot create mpf from {}"
// (the repr of a text that is not a number), Type "cannot create mpf from this
// value".
py::Result<py::Value> mpf(const py::Value& x);
// The real number a value denotes (Bool, Int, BigInt, Float, Fraction at
// max(64, P) bits; an Mpf copied), or nothing.
std::optional<Mpf> value_to_mpf(const py::Value& v);
// A Float in double mode, else a new Mpf value rounded to P bits.
py::Value mpf_result(const Mpf& x);
// The operators + - * / ** when an operand is an Mpf and neither is a Complex
// (the answer is then final); nothing otherwise. Type "unsupported operand
// type(s) for {}", ZeroDivision, Unsupported "a complex power (mpc) of a
// negative mpf".
std::optional<py::Result<py::Value>> mpf_binary_op(const py::Value& a, const py::Value& b,
                                                   py::Op op);
// Comparison when an operand is an Mpf: -1, 0, 1, or nothing when unordered (a
// NaN) or an operand is not a real number.
std::optional<int> mpf_compare_values(const py::Value& a, const py::Value& b);
// -m and abs(m) of an Mpf value at the working precision (a Float at 53 bits
// or less).
py::Value mpf_negate(const py::Value& m);
py::Value mpf_absolute(const py::Value& m);
// The nearest double of an Mpf value (mpf_to_f64 of its number).
double mpf_value_to_f64(const py::Value& m);
// Whether an Mpf value is zero (NaN and the infinities are not).
bool mpf_value_is_zero(const py::Value& m);
// Fills the value runtime's slot for Mpf values with the operations above and
// the repr "mpf('{}')" of the nearest double; engine::start calls it.
void register_operations();
// The elementary functions above 53 bits on a runtime value; nothing in double
// mode, for another name, or for an argument that is not a real number.
std::optional<py::Result<py::Value>> call_function_extended(std::string_view name,
                                                            const py::Value& arg);
// Polynomial roots at extended precision; nothing when declined (a setting
// beyond its limits, a coefficient it cannot take, P above 1000 bits).
std::optional<py::Result<py::Value>> polyroots_mp(std::span<const py::Value> coeffs,
                                                  std::uint64_t maxsteps, std::uint64_t extraprec,
                                                  bool error);

}  // namespace pympf
