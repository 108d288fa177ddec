// Tests of the multiprecision core: Mpf conversions, the working precision,
// the fixed-point kernels (against MPFR's correctly rounded functions), the
// arithmetic and the elementary functions above 53 bits.
#include "numeric/pympf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "mp_test_util.h"

namespace {
namespace VN_FILE_ID {

using pympf::Mpf;
using pympf::NumError;
using Kind = pympf::NumError::Kind;

// Text that does not parse gives NaN, and NaN equals nothing, so a mistyped case fails instead of
// passing unnoticed.
Mpf dec(const char* text, std::uint64_t prec) { return pympf::parse_mpf(text, prec); }

using mptest::ulps;

// ---------------------------------------------------------------- conversions

TEST(MpfConvert, ToF64ReadsTheMantissaWords) {
    // prec must be large enough to hold the two tie cases exactly: 1 + 2^-53 needs 54 bits. At 53
    // bits the tie would already be settled while parsing, and the conversion would have nothing
    // left to round.
    struct Case {
        const char* text;
        std::uint64_t prec;
        double want;
    };
    const Case cases[] = {
        {"0.1", 200, 0.1},
        {"-2.5", 64, -2.5},
        {"1e400", 100, HUGE_VAL},
        {"-1e400", 100, -HUGE_VAL},
        {"1e-400", 100, 0.0},
        {"4.9406564584124654e-324", 100, 4.9406564584124654e-324},
        {"2.2250738585072014e-308", 100, 2.2250738585072014e-308},
        // A tie at 53 bits rounds to even: 1 + 2^-53 -> 1.0, 1 + 3*2^-53 -> 1 + 2^-51.
        {"1.00000000000000011102230246251565404236316680908203125", 200, 1.0},
        {"1.00000000000000033306690738754696212708950042724609375", 200, 1.0000000000000004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pympf::mpf_to_f64(dec(c.text, c.prec)), c.want);
    }
}

TEST(MpfConvert, NegativeZeroAndSpecials) {
    Mpf z = Mpf::zero(100);
    mpfr_neg(z.raw(), z.raw(), MPFR_RNDN);
    double d = pympf::mpf_to_f64(z);
    EXPECT_EQ(d, 0.0);
    // 0.0 == -0.0 is true, so the comparison above cannot see the sign; this check requires the
    // minus of the zero to be dropped.
    EXPECT_FALSE(std::signbit(d));
    // An Mpf built from a precision alone holds NaN until it is set.
    EXPECT_TRUE(std::isnan(pympf::mpf_to_f64(Mpf(100))));
}

TEST(MpfConvert, SubnormalsAreRoundedTwice) {
    // 2^-1074 * (1.5 - 2^-60): rounds to 1.5 * 2^-1074 at 53 bits, then that
    // tie goes to even (2^-1073) in the subnormal range; a single rounding
    // (MPFR's) gives 2^-1074.
    Mpf x(200);
    // The steps build 3/2, subtract 2^-60 and scale by 2^-1074. Each is exact at 200 bits, so the
    // two conversions at the end do the first rounding this value sees.
    mpfr_set_ui(x.raw(), 3, MPFR_RNDN);
    mpfr_div_2ui(x.raw(), x.raw(), 1, MPFR_RNDN);
    Mpf tiny(200);
    mpfr_set_ui_2exp(tiny.raw(), 1, -60, MPFR_RNDN);
    mpfr_sub(x.raw(), x.raw(), tiny.raw(), MPFR_RNDN);
    mpfr_mul_2si(x.raw(), x.raw(), -1074, MPFR_RNDN);
    EXPECT_EQ(pympf::mpf_to_f64(x), std::ldexp(1.0, -1073));
    EXPECT_EQ(mpfr_get_d(x.raw(), MPFR_RNDN), std::ldexp(1.0, -1074));
}

TEST(MpfConvert, RoundToPrecisionCarriesOutOfTheTopWord) {
    // Two words of ones with exponent 5 stand for (1 - 2^-128) * 2^5. Rounded to 60 bits this goes
    // up to 2^5, which as a mantissa in [1/2, 1) has exponent 6, a single top bit in the high word
    // and zero below it. words()[1] is the high word.
    std::vector<std::uint64_t> ones(2, ~0ULL);
    Mpf x = Mpf::from_parts(false, 5, ones);
    Mpf r = pympf::round_to_precision(x, 60);
    // 60 bits would fit in one word, but the result keeps the word count of its input.
    EXPECT_EQ(r.word_count(), 2u);
    EXPECT_EQ(r.exponent(), 6);
    EXPECT_EQ(r.words()[1], 1ULL << 63);
    EXPECT_EQ(r.words()[0], 0u);
    // At the largest exponent the carry gives an infinity of the sign.
    Mpf big = Mpf::from_parts(true, std::numeric_limits<std::int32_t>::max(), ones);
    Mpf inf = pympf::round_to_precision(big, 60);
    EXPECT_TRUE(inf.is_inf());
    EXPECT_TRUE(inf.negative());
    // Asking for at least the mantissa's bits changes nothing.
    EXPECT_EQ(mpfr_cmp(pympf::round_to_precision(x, 128).raw(), x.raw()), 0);
}

TEST(MpfConvert, ParseAcceptsDecimalTextOnly) {
    // nan says that the parsed value must be NaN. Rejected text and the literal "nan" end the same
    // way, so the table cannot tell them apart.
    struct Case {
        const char* text;
        bool nan;
    };
    const Case cases[] = {{"1", false},   {"-1.5e3", false},    {".5", false},  {"5.", false},
                          {"INF", false}, {"-Infinity", false}, {"nan", true},  {"abc", true},
                          {"1e", true},   {" 1", true},         {"0x10", true}, {"", true},
                          {"1_000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pympf::parse_mpf(c.text, 100).is_nan(), c.nan);
    }
    // The loop checks acceptance alone; this confirms that sign, fraction and exponent are read
    // correctly.
    EXPECT_EQ(pympf::mpf_to_f64(pympf::parse_mpf("-1.5e3", 100)), -1500.0);
}

TEST(MpfConvert, IntegersPiAndFractions) {
    // -2^63 has a single significant bit, so it is exact even at 10 bits.
    EXPECT_EQ(pympf::mpf_to_f64(pympf::int_to_mpf(10, std::numeric_limits<std::int64_t>::min())),
              -9223372036854775808.0);
    // This integer has 97 bits and fits in 200, so the conversion must be exact; mpfr_cmp_z
    // compares without rounding.
    mpz_class big("123456789012345678901234567890");
    Mpf b = pympf::int_to_mpf(200, big);
    EXPECT_EQ(mpfr_cmp_z(b.raw(), big.get_mpz_t()), 0);
    Mpf pi = pympf::cached_pi(300);
    Mpf want(300);
    mpfr_const_pi(want.raw(), MPFR_RNDN);
    EXPECT_EQ(mpfr_cmp(pi.raw(), want.raw()), 0);
    // 1/3: 1 and 3 exact, one division at q bits.
    Mpf third = pympf::rational_to_mpf(1, 3, 100);
    Mpf w3(100);
    mpfr_set_ui(w3.raw(), 1, MPFR_RNDN);
    mpfr_div_ui(w3.raw(), w3.raw(), 3, MPFR_RNDN);
    EXPECT_EQ(mpfr_cmp(third.raw(), w3.raw()), 0);
}

// ---------------------------------------------------------------- precision

TEST(MpfPrecision, Keywords) {
    // before is put in place ahead of the call and must come back as its result; after is the
    // working precision the call must leave.
    struct Case {
        const char* keyword;
        double v;
        std::uint64_t before, after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // workprec drops the fraction (200.9 gives 200), and zero, negative or NaN input ends at 1
    // bit. The workdps rows fit round((d + 1) * log2(10)): for 30 digits, 31 * 3.3219 = 102.98
    // gives 103. The extra forms start from the precision before the call, so 100 and 10 more bits
    // give 110, while a negative extraprec leaves 100 as it was.
    const Case cases[] = {
        {"workprec", 0, 53, 1},     {"workprec", -5, 53, 1},      {"workprec", nan, 53, 1},
        {"workprec", 0.5, 53, 1},   {"workprec", 200.9, 53, 200}, {"workdps", 15, 53, 53},
        {"workdps", 30, 53, 103},   {"workdps", 50, 53, 169},     {"workdps", -3, 53, 1},
        {"extradps", 10, 100, 134}, {"extraprec", 10, 100, 110},  {"extraprec", -4, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + std::to_string(c.v));
        // One guard per case keeps a case from starting with the precision the previous one left.
        pympf::PrecisionGuard guard;
        pympf::restore_working_precision(c.before);
        auto r = pympf::set_working_precision_f64(c.keyword, c.v);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.before);
        EXPECT_EQ(pympf::working_precision(), c.after);
    }
    // By now the guards of the loop are gone, so the starting precision must be back.
    EXPECT_EQ(pympf::working_precision(), 53u);
}

TEST(MpfPrecision, RefusesPrecisionsBeyondTheCap) {
    pympf::PrecisionGuard guard;
    // The pair type is spelled out in the first entry so that the others can be brace lists. The
    // entries reach the cap by different routes: a number of bits, a number of digits, and an
    // addition to the current 53.
    for (auto [kw, v] : {std::pair{"workprec", 1e300}, {"workdps", 1e9}, {"extraprec", 2e6}}) {
        SCOPED_TRACE(kw);
        auto r = pympf::set_working_precision_f64(kw, v);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), Kind::Value);
        EXPECT_NE(r.error().message().find("is too high"), std::string::npos);
        // A refused request must leave the working precision untouched, which also lets the next
        // entry start from 53.
        EXPECT_EQ(pympf::working_precision(), 53u);
    }
}

TEST(MpfPrecision, ThreadsHaveIndependentPrecisions) {
    std::uint64_t seen_a = 0, seen_b = 0;
    double third_a = 0, third_b = 0;
    // Each thread sets its own precision and then divides 200 times, giving the other thread time
    // to interfere if the setting were shared.
    auto work = [](std::uint64_t bits, std::uint64_t* seen, double* third) {
        auto r = pympf::set_working_precision_f64("workprec", static_cast<double>(bits));
        EXPECT_TRUE(r.ok());
        for (int i = 0; i < 200; ++i) {
            auto q = pympf::mpf_arith(Mpf::from_i64(1), Mpf::from_i64(3), py::Op::Div,
                                      pympf::working_precision());
            Mpf rounded = pympf::mpf_for_result(q.value(), pympf::working_precision());
            // Copying into exactly `bits` bits changes the value if it carries more. The binary
            // digits of 1/3 never end, so a thread at 100 bits that picked up the other's 300
            // would lose digits here and fail.
            Mpf lo(bits);
            mpfr_set(lo.raw(), rounded.raw(), MPFR_RNDN);
            EXPECT_EQ(mpfr_cmp(lo.raw(), rounded.raw()), 0);  // already at `bits`
            *third = pympf::mpf_to_f64(rounded);
        }
        *seen = pympf::working_precision();
    };
    std::thread a(work, 100, &seen_a, &third_a);
    std::thread b(work, 300, &seen_b, &third_b);
    // The threads write through pointers to locals of this function, so both must be joined before
    // those are read or go out of scope.
    a.join();
    b.join();
    EXPECT_EQ(seen_a, 100u);
    EXPECT_EQ(seen_b, 300u);
    EXPECT_EQ(third_a, 1.0 / 3);
    EXPECT_EQ(third_b, 1.0 / 3);
    EXPECT_EQ(pympf::working_precision(), 53u);
}

// ---------------------------------------------------------------- kernels

TEST(MpfKernels, Fixed256MatchesBigIntegers) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        mpz_class a, b;
        std::vector<std::uint64_t> wa(3), wb(3);
        for (auto& w : wa) w = rng();
        for (auto& w : wb) w = rng();
        mpz_import(a.get_mpz_t(), 3, -1, 8, 0, 0, wa.data());
        // Just two of the three words go into b, so a has up to 192 bits and b up to 128, and the
        // product can reach 320 bits.
        mpz_import(b.get_mpz_t(), 2, -1, 8, 0, 0, wb.data());
        if (rng() & 1) a = -a;
        if (rng() & 1) b = -b;
        // Shifts run from 64 to 193. With a full 320-bit product the small ones leave more than
        // 255 bits, the large ones far fewer.
        unsigned s = 64 + static_cast<unsigned>(rng() % 130);
        auto fa = pympf::Fixed256::from_big(a), fb = pympf::Fixed256::from_big(b);
        ASSERT_TRUE(fa && fb);
        mpz_class want;
        mpz_class prod = a * b;
        // The reference rounds toward minus infinity, so for negative products it is not a
        // truncation: -5 shifted by 1 gives -3, not -2.
        mpz_fdiv_q_2exp(want.get_mpz_t(), prod.get_mpz_t(), s);
        auto got = pympf::Fixed256::mul_shift(*fa, *fb, s);
        // The result is checked when its magnitude has at most 255 bits. For longer ones the loop
        // asks nothing, neither a value nor a refusal.
        if (mpz_sizeinbase(want.get_mpz_t(), 2) <= 255) {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->to_big(), want);
        }
        EXPECT_EQ(pympf::Fixed256::add(*fa, *fb).to_big(), a + b);
        mpz_class q;
        // Division, unlike the shift, drops the fraction toward zero: -7 / 2 gives -3.
        mpz_tdiv_q_ui(q.get_mpz_t(), a.get_mpz_t(), 12345);
        EXPECT_EQ(fa->div_trunc(12345).to_big(), q);
    }
    // A product needing more than 256 bits is refused.
    mpz_class huge = mpz_class(1) << 250;
    auto h = pympf::Fixed256::from_big(huge);
    // 2^250 squared and shifted by 100 is 2^400, far outside 256 bits.
    EXPECT_FALSE(pympf::Fixed256::mul_shift(*h, *h, 100));
    EXPECT_FALSE(pympf::Fixed256::from_big(mpz_class(1) << 256));
}

// Random arguments: magnitudes spread over many binades, both signs.
Mpf random_arg(std::mt19937_64& rng, std::uint64_t prec, double max_log2) {
    std::uniform_real_distribution<double> e(-40, max_log2);
    std::uniform_real_distribution<double> m(0.5, 1);
    Mpf x(prec);
    // Enough random words to cover prec bits, so that the mantissa is filled to its last bits and
    // not just to those of a double.
    std::vector<std::uint64_t> words((prec + 63) / 64);
    for (auto& w : words) w = rng();
    mpz_class mant;
    mpz_import(mant.get_mpz_t(), words.size(), -1, 8, 0, 0, words.data());
    mpfr_set_z(x.raw(), mant.get_mpz_t(), MPFR_RNDN);
    // This replaces the exponent the integer had. MPFR's mantissa lies in [1/2, 1), so exponent e
    // puts the magnitude in [2^(e-1), 2^e): with max_log2 = 19 it stays below 524288, with 46
    // below about 7e13.
    mpfr_set_exp(x.raw(), static_cast<mpfr_exp_t>(std::lround(e(rng))));
    if (rng() & 1) mpfr_neg(x.raw(), x.raw(), MPFR_RNDN);
    return x;
}

// Operands of one to four limbs (and zero), both signs, every shift; and
// divisors on both sides of 2^32.
TEST(MpfKernels, Fixed256LimbCountsAndDivisors) {
    std::mt19937_64 rng(11);
    // Shifting each word by a random amount gives short top limbs and runs of zero bits inside the
    // number, which evenly random words would hardly produce. Zero limbs give the value 0.
    auto operand = [&rng](std::size_t limbs) {
        std::vector<std::uint64_t> w(limbs);
        for (auto& x : w) x = rng() >> (rng() % 64);
        mpz_class v;
        mpz_import(v.get_mpz_t(), limbs, -1, 8, 0, 0, w.data());
        if (rng() & 1) v = -v;
        return v;
    };
    // 0xFFFFFFFF and 0x100000000 are the neighbours 2^32 - 1 and 2^32, and the last entry is the
    // largest 64-bit divisor.
    const std::uint64_t divisors[] = {
        1, 2, 6, 12, 637602, 0xFFFFFFFFULL, 0x100000000ULL, 0x123456789ULL, ~std::uint64_t{0}};
    for (int i = 0; i < 3000; ++i) {
        const mpz_class a = operand(rng() % 5), b = operand(rng() % 5);
        const unsigned s = static_cast<unsigned>(rng() % 256);
        auto fa = pympf::Fixed256::from_big(a), fb = pympf::Fixed256::from_big(b);
        // Four full limbs make a 256-bit magnitude, and either sign of it must be accepted. The
        // first value refused is 2^256, as the test above shows.
        ASSERT_TRUE(fa && fb);
        mpz_class want;
        mpz_class prod = a * b;
        mpz_fdiv_q_2exp(want.get_mpz_t(), prod.get_mpz_t(), s);
        auto got = pympf::Fixed256::mul_shift(*fa, *fb, s);
        if (mpz_sizeinbase(want.get_mpz_t(), 2) <= 255) {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->to_big(), want) << a << " * " << b << " >> " << s;
        }
        const std::uint64_t d = divisors[rng() % std::size(divisors)];
        mpz_class q, dz;
        // The divisor goes through mpz_import because GMP's plain integer calls take unsigned
        // long, which is not 64 bits wide on every platform.
        mpz_import(dz.get_mpz_t(), 1, -1, 8, 0, 0, &d);
        mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), dz.get_mpz_t());
        EXPECT_EQ(fa->div_trunc(d).to_big(), q) << a << " / " << d;
    }
}

// The sine and cosine kernel as its steps are written, on big integers only:
// the reference for the kernel's own arithmetic.
std::optional<Mpf> plain_trig(const Mpf& x, std::uint64_t a, int which) {
    const double d = pympf::mpf_to_f64(x);
    // These inputs have no kernel result, and the comparison in TrigMatchesItsStepsAsWritten
    // requires both sides to decline the same ones. 1e15 itself is already out.
    if (a > 1024 || !x.is_finite() || x.is_zero() || !(std::fabs(d) < 1e15)) return std::nullopt;
    // q is the multiple of pi/2 nearest to x: 1.7 / 1.5708 = 1.08 gives q = 1. A double is enough
    // to choose it, since the remainder is then formed from the full x.
    const std::int64_t q = std::llround(d / 1.5707963267948966);
    // From 2^20 on, q is large enough that reduce_quadrant is told so. 3e6 is such a case, with q
    // = 1909859.
    const bool large = std::llabs(q) >= 1048576;
    std::uint64_t w = a + 64;
    // R is the remainder x - q * pi/2 as an integer with w fractional bits, so its real size is R
    // / 2^w.
    auto R = pympf::reduce_quadrant(x, w, q, large);
    if (!R) return std::nullopt;
    // mpz_sizeinbase reports 1 for zero, so a zero remainder has to be given length 0 by hand.
    const std::uint64_t n = sgn(*R) == 0 ? 0 : mpz_sizeinbase(R->get_mpz_t(), 2);
    // Here the remainder is below 2^-24: x lies near a multiple of pi/2 and the subtraction
    // cancelled its leading bits. It is formed again with more fractional bits. For the 100-bit
    // pi, w = 164 and the remainder is about 1.7e-31, so n = 62, E = 100 + 72 - 62 = 110, and w2
    // is 100 + 110 + 64 = 274 rounded up to 320.
    if (n + 24 < w) {
        const std::uint64_t E = sgn(*R) == 0 ? a + 72 : a + 72 - n;
        if (E > 2048) return std::nullopt;
        const std::uint64_t w2 = (a + E + 64 + 63) / 64 * 64;
        R = pympf::reduce_quadrant(x, w2, q, large);
        // The new remainder is measured against the old w, so w may change only after this test.
        // If it is still too short, or zero, there is no result.
        if (!R || sgn(*R) == 0 || mpz_sizeinbase(R->get_mpz_t(), 2) + 24 < w) return std::nullopt;
        w = w2;
    }
    // The inner expression maps q to 0..3 for negative q as well: -1 gives 3. Adding which turns a
    // cosine into a sine one quadrant later, as cos x = sin(x + pi/2). So j picks the series by
    // its parity and the sign by its upper half: the cosine of 1.7 has q = 1 and j = 2, a negated
    // sine series.
    const int j = static_cast<int>(((q % 4) + 4) % 4 + which) % 4;
    const bool cosine = j % 2 == 1;
    // w is captured by value, so this must stay below the point where w may be replaced by w2.
    auto floor_shift = [w](const mpz_class& v) {
        mpz_class r;
        mpz_fdiv_q_2exp(r.get_mpz_t(), v.get_mpz_t(), w);
        return r;
    };
    const mpz_class R2 = floor_shift(*R * *R);
    // The cosine series starts at 1, which is 2^w in this scale, and the sine series at the
    // remainder itself. T holds the latest term and S the sum.
    mpz_class S = cosine ? mpz_class(1) << static_cast<mp_bitcnt_t>(w) : *R;
    mpz_class T = S;
    bool done = false;
    // Each term is the previous one times R2 over div, with the sign flipped. The product is
    // floored first and then divided toward zero, and both must stay so for equality to the last
    // bit. The truncation also ends the loop: a term of -1 times a positive R2 floors to -1 or
    // lower, and once the quotient's magnitude is below 1 it becomes 0, where a floored division
    // would stay at -1.
    for (unsigned long m = 1; m <= 399 && !done; ++m) {
        const unsigned long div = cosine ? (2 * m - 1) * (2 * m) : (2 * m) * (2 * m + 1);
        mpz_class P = floor_shift(T * R2);
        mpz_tdiv_q_ui(T.get_mpz_t(), P.get_mpz_t(), div);
        T = -T;
        done = sgn(T) == 0;
        if (!done) S += T;
    }
    // The terms did not reach zero within 399 steps, so the sum is not complete and is not
    // returned.
    if (!done) return std::nullopt;
    // In the third and fourth quadrants the sine has the opposite sign.
    if (j >= 2) S = -S;
    return pympf::fixed_to_mpf(S, w, 0, a);
}

// The kernel gives, bit for bit, the numbers of its steps as written, at
// every precision and for arguments of every size (the reduction near
// multiples of pi/2 included).
TEST(MpfKernels, TrigMatchesItsStepsAsWritten) {
    std::mt19937_64 rng(314);
    auto& mc = pympf::mp_constants();
    const std::uint64_t precs[] = {53,  64,  113, 128, 186, 187, 200,
                                   250, 251, 256, 300, 512, 700, 1024};
    for (std::uint64_t prec : precs) {
        for (int i = 0; i < 60; ++i) {
            // Every third argument may reach 2^46, which brings large q into play; the others stay
            // below 8, where q is small.
            Mpf x = random_arg(rng, prec, i % 3 == 0 ? 46 : 3);
            if (i % 10 == 1) {
                // Next to a multiple of pi/2.
                Mpf p(prec);
                mpfr_const_pi(p.raw(), MPFR_RNDN);
                // The factor runs from -4 to 4. A factor of 0 makes x zero, and then both sides
                // must decline.
                mpfr_mul_si(p.raw(), p.raw(), static_cast<long>(rng() % 9) - 4, MPFR_RNDN);
                mpfr_div_2ui(x.raw(), p.raw(), 1, MPFR_RNDN);
            }
            for (int which = 0; which < 2; ++which) {
                auto got = pympf::trig_fixed_point(x, prec, mc, which);
                auto want = plain_trig(x, prec, which);
                // Declining must match too, and this check also guards the use of want below,
                // which is read when got has a value.
                ASSERT_EQ(got.has_value(), want.has_value()) << prec;
                if (got) {
                    EXPECT_TRUE(mpfr_equal_p(got->raw(), want->raw())) << prec << " " << which;
                }
            }
        }
    }
}

// floor(t r / 2^w) from the high limbs equals the whole product's, also when
// the product lies just above a multiple of 2^w or (t < 0) on one.
TEST(MpfKernels, ShortProductFloor) {
    std::mt19937_64 rng(17);
    auto limbs = [&rng](std::size_t n) {
        std::vector<std::uint64_t> w(n);
        for (auto& x : w) x = rng();
        mpz_class v;
        mpz_import(v.get_mpz_t(), n, -1, 8, 0, 0, w.data());
        return v;
    };
    for (int i = 0; i < 4000; ++i) {
        // w runs from 192 to 1191 and mostly is not a multiple of 64, so the cut usually falls
        // inside a word.
        const std::uint64_t w = 192 + rng() % 1000;
        const std::size_t ws = w / 64;
        // Both factors have between 1 and ws + 1 words, so their product ranges from far below 2^w
        // to far above it. The + 1 keeps r positive.
        mpz_class r = limbs(1 + rng() % (ws + 1)) + 1;
        mpz_class t = limbs(1 + rng() % (ws + 1));
        if (i % 4 == 1) {
            // t r just above a multiple of 2^w (the left-out products then
            // carry across it), or exactly on one: t = ceil(k 2^w / r) and
            // t = m 2^w.
            r = (mpz_class(1) << 70) + 1;
            const mpz_class k = limbs(2) << static_cast<mp_bitcnt_t>(w);
            // Rounding the quotient up puts t * r between k * 2^w and k * 2^w + r. With r just
            // above 2^70 and w at least 192, the excess lies far below the cut, where a product of
            // high limbs alone would miss it.
            mpz_cdiv_q(t.get_mpz_t(), k.get_mpz_t(), r.get_mpz_t());
            // Rounds with i % 8 == 1 replace that t by an exact multiple of 2^w, so i % 8 == 5
            // keeps the just-above case.
            if (i % 8 == 1) t = limbs(1) << static_cast<mp_bitcnt_t>(w);
        }
        // Negation turns just above a multiple into just below one, where the floor must step down
        // by one, while an exact multiple must not step.
        if (rng() & 1) t = -t;
        mpz_class want;
        mpz_class prod = t * r;
        mpz_fdiv_q_2exp(want.get_mpz_t(), prod.get_mpz_t(), w);
        EXPECT_EQ(pympf::mul_shift_floor(t, r, w), want) << t << " * " << r << " >> " << w;
    }
    // Exact multiples of 2^w, negative: no remainder, no extra one.
    const mpz_class r = (mpz_class(1) << 200) + 7;
    const mpz_class t = -(mpz_class(1) << 300);
    // -2^300 * r / 2^300 is exactly -r. Code that subtracts one from every negative result would
    // return -r - 1.
    EXPECT_EQ(pympf::mul_shift_floor(t, r, 300), -r);
}

// One recorded row: the argument as decimal text, the precision used both to read it and to
// evaluate it, and the hashes of the three results. A hash of 0 means that the kernel gave no
// result.
struct RecordedKernel {
    const char* x;
    std::uint64_t prec;
    std::uint64_t sin_hash, cos_hash, exp_hash;
};

// The included text supplies the initialisers, so the order of the struct's fields must match the
// order of its columns.
const RecordedKernel kRecordedKernels[] = {
#include "pympf_kernels_oracle.inc"
};

// Changing the start value, the multiplier or the order of the mixed fields changes every hash,
// and the recorded table would no longer match.
std::uint64_t hash_mpf(const Mpf& m) {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](std::uint64_t v) {
        // Bytes are taken by shifting, low one first, so the hash does not depend on the byte
        // order of the machine.
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ULL;
        }
    };
    mpfr_srcptr r = m.raw();
    mix(static_cast<std::uint64_t>(mpfr_get_prec(r)));
    mix(static_cast<std::uint64_t>(mpfr_signbit(r)));
    // Zero, infinity and NaN have no meaningful exponent or mantissa in MPFR, so a small code for
    // the kind is mixed in instead of reading those fields.
    if (mpfr_regular_p(r)) {
        mix(static_cast<std::uint64_t>(mpfr_get_exp(r)));
        // The limb count is the precision rounded up to whole 64-bit words, so 100 bits read 2
        // limbs. This relies on MPFR limbs of 64 bits.
        for (std::size_t i = 0; i < (static_cast<std::size_t>(mpfr_get_prec(r)) + 63) / 64; ++i) {
            mix(r->_mpfr_d[i]);
        }
    } else {
        mix(mpfr_nan_p(r) ? 1 : mpfr_inf_p(r) ? 2 : 3);
    }
    return h;
}

// The results recorded before the rework, bit for bit.
TEST(MpfKernels, SameResultsAsRecorded) {
    auto& mc = pympf::mp_constants();
    for (const RecordedKernel& c : kRecordedKernels) {
        SCOPED_TRACE(std::string(c.x) + " at " + std::to_string(c.prec));
        Mpf x(c.prec);
        // The text is rounded to the precision of the row, so the same decimal string gives a
        // different argument at another precision.
        mpfr_set_str(x.raw(), c.x, 10, MPFR_RNDN);
        auto s = pympf::trig_fixed_point(x, c.prec, mc, 0);
        auto k = pympf::trig_fixed_point(x, c.prec, mc, 1);
        // trig_fixed_point may decline, which is recorded as 0; exp_fixed_point below returns a
        // number directly and needs no such case.
        EXPECT_EQ(s ? hash_mpf(*s) : 0, c.sin_hash);
        EXPECT_EQ(k ? hash_mpf(*k) : 0, c.cos_hash);
        EXPECT_EQ(hash_mpf(pympf::exp_fixed_point(x, c.prec, mc)), c.exp_hash);
    }
}

// off_by_one counts errors above 0 and up to 1 ulp, worse those above 1. Exact results appear in
// count alone.
struct KernelStats {
    int count = 0, off_by_one = 0, worse = 0;
};

void check_kernels(std::uint64_t prec, int n, std::mt19937_64& rng, KernelStats& st) {
    auto& mc = pympf::mp_constants();
    for (int i = 0; i < n; ++i) {
        // exp below 1e6 in magnitude; sin and cos up to about 1e14.
        Mpf xe = random_arg(rng, prec, 19);
        Mpf xt = random_arg(rng, prec, 46);
        Mpf want(prec);
        Mpf got = pympf::exp_fixed_point(xe, prec, mc);
        mpfr_exp(want.raw(), xe.raw(), MPFR_RNDN);
        // An ulp has no meaning at zero or infinity, so there the result must be equal, and 99 is
        // simply a number that lands in worse.
        double u = want.is_zero() || want.is_inf() ? (mpfr_equal_p(got.raw(), want.raw()) ? 0 : 99)
                                                   : ulps(got, want, prec);
        ++st.count;
        if (u > 1) ++st.worse;
        if (u > 0 && u <= 1) ++st.off_by_one;
        for (int which = 0; which < 2; ++which) {
            auto r = pympf::trig_fixed_point(xt, prec, mc, which);
            // A declined argument is left out of the statistics, so a round adds between one and
            // three results.
            if (!r) continue;
            if (which == 0) {
                mpfr_sin(want.raw(), xt.raw(), MPFR_RNDN);
            } else {
                mpfr_cos(want.raw(), xt.raw(), MPFR_RNDN);
            }
            double v = ulps(*r, want, prec);
            ++st.count;
            if (v > 1) {
                // Sine and cosine errors are reported here with their precision; an exponential
                // beyond 1 ulp shows up only in the total the caller checks.
                ++st.worse;
                ADD_FAILURE() << (which ? "cos" : "sin") << " off by " << v << " ulp at " << prec
                              << " bits";
            }
            if (v > 0 && v <= 1) ++st.off_by_one;
        }
    }
}

TEST(MpfKernels, AgreeWithMpfrWithinOneUlp) {
    std::mt19937_64 rng(2024);
    // Pairs of precision and number of rounds, with fewer rounds at the larger precisions.
    const std::pair<std::uint64_t, int> plan[] = {{64, 2000}, {100, 1500}, {128, 1500}, {200, 1500},
                                                  {202, 500}, {250, 500},  {256, 800},  {300, 600},
                                                  {512, 600}, {777, 300},  {1024, 300}};
    KernelStats st;
    for (auto [prec, n] : plan) check_kernels(prec, n, rng, st);
    EXPECT_EQ(st.worse, 0);
    // Guards against a run that tested too little. The exponential, which is counted in every
    // round, gives 10100 results on its own.
    EXPECT_GE(st.count, 10000);
    // Rounded once after 48 or more guard bits, results off by one ulp are rare.
    EXPECT_LT(st.off_by_one, st.count / 100);
    std::printf("kernel results: %d, off by one ulp: %d\n", st.count, st.off_by_one);
}

TEST(MpfKernels, ExpSpecialValuesUseTheFallback) {
    auto& mc = pympf::mp_constants();
    EXPECT_EQ(mpfr_cmp_ui(pympf::exp_fixed_point(Mpf::zero(100), 100, mc).raw(), 1), 0);
    EXPECT_TRUE(pympf::exp_fixed_point(Mpf(100), 100, mc).is_nan());
    Mpf inf(100);
    // The sign argument picks minus infinity, whose exponential is zero; the call further down
    // switches the same variable to plus infinity.
    mpfr_set_inf(inf.raw(), -1);
    Mpf r = pympf::exp_fixed_point(inf, 100, mc);
    EXPECT_TRUE(r.is_zero());
    mpfr_set_inf(inf.raw(), 1);
    EXPECT_TRUE(pympf::exp_fixed_point(inf, 100, mc).is_inf());
    // 2e6 is outside the kernel: MPFR's exponential answers.
    Mpf x = Mpf::from_double(2e6, 100);
    Mpf want(100);
    mpfr_exp(want.raw(), x.raw(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(pympf::exp_fixed_point(x, 100, mc).raw(), want.raw()));
    // Beyond 1024 bits too.
    Mpf one = Mpf::from_i64(1, 2000);
    Mpf e(2000);
    mpfr_exp(e.raw(), one.raw(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(pympf::exp_fixed_point(one, 2000, mc).raw(), e.raw()));
}

TEST(MpfKernels, TrigDeclinesOutsideItsRange) {
    auto& mc = pympf::mp_constants();
    // The bound is exclusive: 1e15 itself is refused. The next two lines cover a zero argument and
    // a precision above 1024 bits, the same limits as in plain_trig.
    EXPECT_FALSE(pympf::trig_fixed_point(Mpf::from_double(1e15, 100), 100, mc, 0));
    EXPECT_FALSE(pympf::trig_fixed_point(Mpf::zero(100), 100, mc, 1));
    EXPECT_FALSE(pympf::trig_fixed_point(Mpf::from_i64(1, 1100), 1100, mc, 0));
    // 3e6 takes the constant with 96 extra bits and is still correctly rounded.
    Mpf x = Mpf::from_double(3e6, 100);
    auto s = pympf::trig_fixed_point(x, 100, mc, 0);
    ASSERT_TRUE(s);
    Mpf want(100);
    mpfr_sin(want.raw(), x.raw(), MPFR_RNDN);
    EXPECT_LE(ulps(*s, want, 100), 1);
}

TEST(MpfKernels, SineOfPiRecomputesTheRemainder) {
    auto& mc = pympf::mp_constants();
    // This is pi rounded to 100 bits, not pi, so its sine is the rounding error, about 1.7e-31,
    // and not zero. Nearly all leading bits cancel in the reduction, and without the second, wider
    // one few correct bits would be left.
    Mpf pi = pympf::cached_pi(100);
    auto s = pympf::trig_fixed_point(pi, 100, mc, 0);
    ASSERT_TRUE(s);
    Mpf want(100);
    mpfr_sin(want.raw(), pi.raw(), MPFR_RNDN);
    EXPECT_GT(pympf::mpf_to_f64(*s), 1.6e-31);
    EXPECT_LT(pympf::mpf_to_f64(*s), 1.8e-31);
    EXPECT_LE(ulps(*s, want, 100), 1);
    // cos near pi/2 (q = 1) negates the sine series of x - pi/2.
    Mpf half(100);
    mpfr_div_2ui(half.raw(), pi.raw(), 1, MPFR_RNDN);
    mpfr_add_ui(half.raw(), half.raw(), 0, MPFR_RNDN);
    Mpf x(100);
    mpfr_set_d(x.raw(), 1.7, MPFR_RNDN);
    // 1.7 - pi/2 is about 0.129, so the cosine is about -0.129.
    auto c = pympf::trig_fixed_point(x, 100, mc, 1);
    ASSERT_TRUE(c);
    mpfr_cos(want.raw(), x.raw(), MPFR_RNDN);
    EXPECT_LE(ulps(*c, want, 100), 1);
}

TEST(MpfKernels, ConstantCacheHoldsAtMost64Entries) {
    // The exact counts below need a cache that starts empty, which is why the work runs in a new
    // thread.
    std::thread t([] {
        // 64 different widths fill the cache to its limit without passing it.
        for (std::uint64_t b = 1000; b < 1064; ++b) ASSERT_TRUE(pympf::fixed_constant(0, b));
        EXPECT_EQ(pympf::fixed_constant_cache_size(), 64u);
        ASSERT_TRUE(pympf::fixed_constant(1, 5000));
        // The 65th constant does not push out a single old entry: the cache is emptied and holds
        // just the new one.
        EXPECT_EQ(pympf::fixed_constant_cache_size(), 1u);
        // A hit returns the same constant: ln 2 with b + 32 fractional bits.
        auto l = pympf::fixed_constant(0, 64);
        Mpf ln2(200);
        mpfr_const_log2(ln2.raw(), MPFR_RNDZ);
        // Width 64 means 96 fractional bits, so the expected integer is ln 2 * 2^96 with its
        // fraction dropped. The scaling is exact, and 200 bits leave about 100 below the cut,
        // which keeps the integer part right.
        mpfr_mul_2ui(ln2.raw(), ln2.raw(), 96, MPFR_RNDN);
        mpz_class want;
        mpfr_get_z(want.get_mpz_t(), ln2.raw(), MPFR_RNDZ);
        EXPECT_EQ(*l, want);
    });
    t.join();
}

// ---------------------------------------------------------------- arithmetic

TEST(MpfArith, OperatorsRoundOnceAtGuardPrecision) {
    auto q = pympf::mpf_arith(Mpf::from_i64(1), Mpf::from_i64(3), py::Op::Div, 100);
    ASSERT_TRUE(q.ok());
    // A quotient asked for at 100 bits carries 64 guard bits; mpf_for_result then rounds it to the
    // 100.
    EXPECT_EQ(q.value().prec(), 164u);
    Mpf r = pympf::mpf_for_result(q.value(), 100);
    Mpf want(100);
    mpfr_set_ui(want.raw(), 1, MPFR_RNDN);
    // The reference divides at 100 bits in one rounding. The alternating bits of 1/3 cannot form a
    // tie, so going through 164 bits must give the same number.
    mpfr_div_ui(want.raw(), want.raw(), 3, MPFR_RNDN);
    EXPECT_EQ(mpfr_cmp(r.raw(), want.raw()), 0);
    EXPECT_EQ(pympf::mpf_to_f64(
                  pympf::mpf_arith(Mpf::from_i64(2), Mpf::from_i64(1), py::Op::Add, 53).value()),
              3.0);
}

TEST(MpfArith, PowersAndErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in want stands for an expected error, so err is read in those rows alone. A row whose
    // right result is NaN cannot be written here; that case follows the loop.
    struct Case {
        double x;
        py::Op op;
        double y;
        double want;  // NaN: expect the error below
        Kind err;
    };
    // A zero base gives 0 even for a NaN exponent, 1 for exponent 0, and a division error for
    // negative exponents, minus infinity included. A negative base takes the exponent 3, but 0.5
    // and also the whole number 1e9 are reported as unsupported. Dividing by -0.0 is an error just
    // as dividing by 0 is.
    const Case cases[] = {
        {2, py::Op::Pow, -1, 0.5, Kind::Value},
        {2, py::Op::Pow, 0.5, std::sqrt(2.0), Kind::Value},
        {-2, py::Op::Pow, 3, -8, Kind::Value},
        {0, py::Op::Pow, 0, 1, Kind::Value},
        {0, py::Op::Pow, 0.5, 0, Kind::Value},
        {0, py::Op::Pow, nan, 0, Kind::Value},
        {0, py::Op::Pow, HUGE_VAL, 0, Kind::Value},
        {-2, py::Op::Pow, 0.5, nan, Kind::Unsupported},
        {-2, py::Op::Pow, 1e9, nan, Kind::Unsupported},
        {-HUGE_VAL, py::Op::Pow, 0.5, nan, Kind::Unsupported},
        {0, py::Op::Pow, -1, nan, Kind::ZeroDivision},
        {0, py::Op::Pow, -0.5, nan, Kind::ZeroDivision},
        {0, py::Op::Pow, -HUGE_VAL, nan, Kind::ZeroDivision},
        {1, py::Op::Div, 0, nan, Kind::ZeroDivision},
        {1, py::Op::Div, -0.0, nan, Kind::ZeroDivision},
        {2, py::Op::Pow, 10, 1024, Kind::Value},
        {10, py::Op::Pow, -2, 0.01, Kind::Value},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + std::string(py::op_symbol(c.op)) + std::to_string(c.y));
        auto r = pympf::mpf_arith(Mpf::from_double(c.x), Mpf::from_double(c.y), c.op, 100);
        if (std::isnan(c.want)) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().kind(), c.err);
            if (c.err == Kind::Unsupported) {
                EXPECT_EQ(r.error().message(), "a complex power (mpc) of a negative mpf");
            }
        } else {
            ASSERT_TRUE(r.ok());
            // The comparison is made after rounding to double, so 10 ** -2 has to match the double
            // nearest to 0.01 and not 1/100 itself.
            EXPECT_EQ(pympf::mpf_to_f64(r.value()), c.want);
        }
    }
    // A NaN divisor is not an error: the result is a NaN value.
    auto n = pympf::mpf_arith(Mpf::from_i64(1), Mpf(64), py::Op::Div, 100);
    ASSERT_TRUE(n.ok());
    EXPECT_TRUE(n.value().is_nan());
}

// ---------------------------------------------------------------- elementary

TEST(MpfElementary, AgreeWithMpfr) {
    using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    // fn is the MPFR function for the same name. Both sides receive the same Mpf, so it does not
    // matter that a decimal such as 0.7 is not exact as a double.
    struct Case {
        const char* name;
        MpfrFn fn;
        double x;
    };
    const Case cases[] = {
        {"exp", mpfr_exp, 1.5},       {"exp", mpfr_exp, -700.25},   {"log", mpfr_log, 10},
        {"sin", mpfr_sin, 3},         {"cos", mpfr_cos, 1e10},      {"tan", mpfr_tan, 0.7},
        {"sqrt", mpfr_sqrt, 2},       {"asin", mpfr_asin, 1},       {"acos", mpfr_acos, -0.3},
        {"atan", mpfr_atan, 5},       {"sinh", mpfr_sinh, 2},       {"cosh", mpfr_cosh, -2},
        {"tanh", mpfr_tanh, 0.1},     {"expm1", mpfr_expm1, 1e-30}, {"expm1", mpfr_expm1, 3},
        {"log1p", mpfr_log1p, 1e-20}, {"log1p", mpfr_log1p, -0.75}, {"sec", mpfr_sec, 0.5},
        {"csc", mpfr_csc, 0.5},       {"cot", mpfr_cot, 0.5},
    };
    for (std::uint64_t P : {100, 300}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ") at " +
                         std::to_string(P));
            Mpf x = Mpf::from_double(c.x);
            auto r = pympf::elementary_extended(c.name, x, P);
            // Two layers are checked: an empty optional means that the name is unknown, and a
            // failed result inside it means that the function refused the argument.
            ASSERT_TRUE(r && r->ok());
            // The value still carries guard bits, so it is rounded to P before it is compared with
            // MPFR's P-bit result.
            Mpf got = pympf::mpf_for_result(r->value(), P);
            Mpf want(P);
            c.fn(want.raw(), x.raw(), MPFR_RNDN);
            EXPECT_LE(ulps(got, want, P), 1);
        }
    }
    // Names must match exactly: there is no alias for log, and case counts.
    EXPECT_FALSE(pympf::elementary_extended("ln", Mpf::from_i64(2), 100));
    EXPECT_FALSE(pympf::elementary_extended("Exp", Mpf::from_i64(2), 100));
}

TEST(MpfElementary, SpecialValuesAndErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // error decides which fields are read: kind and message when it is set, want when it is not.
    struct Case {
        const char* name;
        Mpf x;
        double want;  // NaN with err_kind set: an error
        bool error;
        Kind kind;
        const char* message;
    };
    // The excess of 1e-22 is about 2^-73, which 100 bits keep and a double loses. A domain check
    // made on the converted double would see 1.0 and let it through.
    Mpf above_one = pympf::parse_mpf("1.0000000000000000000001", 100);
    // Negative zero is treated differently by two functions: log gives minus infinity as for plain
    // zero, but sqrt reports a complex result. The last two rows set a lower limit for expm1 and
    // log1p: 1e-2000, about 2^-6644, is refused, while the next test requires 2^-1100 to work.
    const Case cases[] = {
        {"log", Mpf::zero(), -HUGE_VAL, false, Kind::Value, ""},
        {"log", Mpf::from_double(-0.0), -HUGE_VAL, false, Kind::Value, ""},
        {"log", Mpf::from_i64(-1), nan, true, Kind::Unsupported, "mpc"},
        {"log", Mpf::from_double(HUGE_VAL), HUGE_VAL, false, Kind::Value, ""},
        {"sqrt", Mpf::from_double(-0.0), nan, true, Kind::Unsupported, "mpc"},
        {"sqrt", Mpf::from_double(-HUGE_VAL), nan, true, Kind::Unsupported, "mpc"},
        {"asin", Mpf::from_double(1.5), nan, true, Kind::Unsupported, "mpc"},
        // Just above 1 (its nearest double is 1.0): still complex, never NaN.
        {"asin", above_one, nan, true, Kind::Unsupported, "mpc"},
        {"acos", above_one, nan, true, Kind::Unsupported, "mpc"},
        {"csc", Mpf::zero(), nan, true, Kind::ZeroDivision, ""},
        {"cot", Mpf::zero(), nan, true, Kind::ZeroDivision, ""},
        {"sec", Mpf::zero(), 1, false, Kind::Value, ""},
        {"fabs", Mpf::from_i64(-3), 3, false, Kind::Value, ""},
        {"log1p", Mpf::from_i64(-1), -HUGE_VAL, false, Kind::Value, ""},
        {"log1p", Mpf::from_i64(-2), nan, true, Kind::Unsupported, "mpc"},
        {"expm1", pympf::parse_mpf("1e-2000", 100), nan, true, Kind::Unsupported,
         "mpmath.expm1 of a tiny argument"},
        {"log1p", pympf::parse_mpf("1e-2000", 100), nan, true, Kind::Unsupported,
         "mpmath.log1p of a tiny argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = pympf::elementary_extended(c.name, c.x, 100);
        // Each name in the table is known, so the optional must hold something even where the
        // function itself fails.
        ASSERT_TRUE(r);
        if (c.error) {
            ASSERT_FALSE(r->ok());
            EXPECT_EQ(r->error().kind(), c.kind);
            EXPECT_EQ(r->error().message(), c.message);
        } else {
            ASSERT_TRUE(r->ok());
            EXPECT_EQ(pympf::mpf_to_f64(r->value()), c.want);
        }
    }
    // sqrt of NaN and log of NaN stay NaN.
    EXPECT_TRUE(pympf::elementary_extended("sqrt", Mpf(64), 100)->value().is_nan());
}

TEST(MpfElementary, TinyArgumentsKeepFullPrecision) {
    // expm1 of 2^-1100 (below the double range) with 1116 guard bits.
    Mpf x(64);
    // As a double this argument would be 0, because the smallest positive double is 2^-1074. The
    // function therefore has to work from the Mpf itself.
    mpfr_set_ui_2exp(x.raw(), 1, -1100, MPFR_RNDN);
    auto r = pympf::elementary_extended("expm1", x, 100);
    ASSERT_TRUE(r && r->ok());
    Mpf want(100);
    mpfr_expm1(want.raw(), x.raw(), MPFR_RNDN);
    // expm1(x) is x + x^2/2 + ..., and the second term is smaller than x by a factor of 2^1101, so
    // at 100 bits the answer is x itself. Forming exp(x) - 1 with an ordinary number of guard bits
    // would give 0 instead.
    EXPECT_TRUE(mpfr_equal_p(pympf::mpf_for_result(r->value(), 100).raw(), want.raw()));
    auto l = pympf::elementary_extended("log1p", x, 100);
    mpfr_log1p(want.raw(), x.raw(), MPFR_RNDN);
    // log1p(x) is x - x^2/2 + ..., which rounds to x at 100 bits for the same reason.
    EXPECT_TRUE(mpfr_equal_p(pympf::mpf_for_result(l->value(), 100).raw(), want.raw()));
}

}  // namespace VN_FILE_ID
}  // namespace
