// Multiprecision evaluation of expressions, checked against MPFR run directly.
#include "symbolic/pympf_eval.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <string>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using pympf::Mpf;
using pysym::EvalFailure;
using sym::FuncKind;

// The guard member is built before the constructor body runs, so it is already in place when the
// precision changes. A test keeps one Prec alive for its whole body; the change must not outlast
// it and reach the next test.
struct Prec {
    explicit Prec(std::uint64_t bits) { pympf::restore_working_precision(bits); }
    pympf::PrecisionGuard guard;
};

// The returned function owns a copy of the list, so it stays usable after the argument is gone.
// The search is linear and the first match wins; a name not in the list gives nullopt. 64 bits
// hold a double exactly, so binding adds no rounding.
pympf::MpLookup bind(std::vector<std::pair<std::string, double>> vals) {
    return [vals](std::string_view n) -> std::optional<Mpf> {
        for (const auto& [k, v] : vals) {
            if (k == n) return Mpf::from_double(v, 64);
        }
        return std::nullopt;
    };
}

// For expressions without symbols: no name resolves.
const pympf::MpLookup kNone = [](std::string_view) -> std::optional<Mpf> { return std::nullopt; };

// mpfr_equal_p compares values, not precisions, and is false when either side is NaN, so two NaNs
// need the second test to count as the same.
bool same(const Mpf& a, mpfr_srcptr b) {
    return mpfr_equal_p(a.raw(), b) != 0 || (a.is_nan() && mpfr_nan_p(b));
}

TEST(EvalMp, RationalLiteralsRoundOnce) {
    // 1/3 at p = W = 100: the quotient at 164 bits rounded to 100.
    Prec w(100);
    auto r = pympf::eval_mp(*Q(1, 3), kNone, 100);
    ASSERT_TRUE(r.ok());
    // The reference repeats both roundings, first to 164 bits and then to 100. Dividing at 100
    // bits directly would test a different rule, since two roundings may differ from one.
    mpfr_t q;
    mpfr_init2(q, 164);
    mpfr_set_ui(q, 1, MPFR_RNDN);
    mpfr_div_ui(q, q, 3, MPFR_RNDN);
    mpfr_prec_round(q, 100, MPFR_RNDN);
    EXPECT_TRUE(same(r.value(), q));
    mpfr_clear(q);
}

TEST(EvalMp, LiteralPrecisionApartFromWorkingPrecision) {
    // Compiled at 53 bits, evaluated at 200: 1/3 has 53 bits, pi has 200.
    Prec w(200);
    auto third = pympf::eval_mp(*Q(1, 3), kNone, 53);
    ASSERT_TRUE(third.ok());
    // The double 1.0 / 3.0 is 1/3 rounded to 53 bits, so a literal rounded to 53 bits must match
    // it exactly.
    EXPECT_EQ(pympf::mpf_to_f64(third.value()), 1.0 / 3.0);
    EXPECT_EQ(mpfr_get_prec(third.value().raw()), 53);
    // The same 53 is passed here, yet pi must come back with the 200 bits of the working
    // precision.
    auto p = pympf::eval_mp(*pi(), kNone, 53);
    ASSERT_TRUE(p.ok());
    mpfr_t want;
    mpfr_init2(want, 200);
    mpfr_const_pi(want, MPFR_RNDN);
    EXPECT_TRUE(same(p.value(), want));
    mpfr_clear(want);
}

// exp(sin(x)) + sqrt(x)*log(x) - atan(x)/cosh(x) + E**x at x = 7/5, against an
// MPFR evaluation 100 bits wider: the error must stay within a few units.
void check_against_mpfr(std::uint64_t W) {
    Prec w(W);
    auto x = S("x");
    auto e = add({fn(FuncKind::exp, fn(FuncKind::sin, x)), mul({sqrt_(x), fn(FuncKind::log, x)}),
                  neg(div(fn(FuncKind::atan, x), fn(FuncKind::cosh, x))), pw(E(), x)});
    // 7/5 is divided out at W bits instead of being taken from a double, which would carry 53 bits
    // and spoil the comparison at 100 and 200.
    pympf::MpLookup lk = [W](std::string_view n) -> std::optional<Mpf> {
        if (n != "x") return std::nullopt;
        Mpf v(W);
        mpfr_set_ui(v.raw(), 7, MPFR_RNDN);
        mpfr_div_ui(v.raw(), v.raw(), 5, MPFR_RNDN);
        return v;
    };
    auto r = pympf::eval_mp(*e, lk, W);
    ASSERT_TRUE(r.ok());
    const mpfr_prec_t H = static_cast<mpfr_prec_t>(W + 100);
    mpfr_t X, a, b, c, s;
    mpfr_inits2(H, X, a, b, c, s, (mpfr_ptr)0);
    // X is computed at H bits and then cut to W so that it equals the value the lookup returned.
    // The repeating binary pattern of 7/5 cannot look like a tie at bit W, so the two roundings
    // agree with the lookup's single one. The functions below read this shorter X but write H-bit
    // results.
    mpfr_set_ui(X, 7, MPFR_RNDN);
    mpfr_div_ui(X, X, 5, MPFR_RNDN);
    mpfr_prec_round(X, static_cast<mpfr_prec_t>(W), MPFR_RNDN);  // the bound value itself
    // s gathers the four terms in the order of the expression, while a and b hold intermediate
    // values and are overwritten from term to term.
    mpfr_sin(a, X, MPFR_RNDN);
    mpfr_exp(s, a, MPFR_RNDN);
    mpfr_sqrt(a, X, MPFR_RNDN);
    mpfr_log(b, X, MPFR_RNDN);
    mpfr_mul(a, a, b, MPFR_RNDN);
    mpfr_add(s, s, a, MPFR_RNDN);
    mpfr_atan(a, X, MPFR_RNDN);
    mpfr_cosh(b, X, MPFR_RNDN);
    mpfr_div(a, a, b, MPFR_RNDN);
    mpfr_sub(s, s, a, MPFR_RNDN);
    mpfr_exp(a, X, MPFR_RNDN);
    mpfr_add(s, s, a, MPFR_RNDN);
    // From here a becomes |s - r| / |s|. The difference is taken at H bits, so the cancellation of
    // two nearly equal numbers still leaves a meaningful error.
    mpfr_sub(a, s, r.value().raw(), MPFR_RNDN);
    mpfr_div(a, a, s, MPFR_RNDN);
    mpfr_abs(a, a, MPFR_RNDN);
    mpfr_set_ui(b, 1, MPFR_RNDN);
    // b becomes 2^(4-W), for example 2^-96 at W = 100. W is cast to long before the minus sign
    // because it is unsigned.
    mpfr_mul_2si(b, b, -static_cast<long>(W) + 4, MPFR_RNDN);
    // A NaN result fails too: mpfr_cmp then returns 0, which is not below 0.
    EXPECT_LT(mpfr_cmp(a, b), 0) << "relative error above 2^-(W-4) at " << W << " bits";
    mpfr_clears(X, a, b, c, s, (mpfr_ptr)0);
}

TEST(EvalMp, AgreesWithMpfrAt100And200Bits) {
    check_against_mpfr(100);
    check_against_mpfr(200);
}

TEST(EvalMp, PowersLogsAndDomains) {
    Prec w(100);
    auto x = S("x"), y = S("y");
    // Where want is set, fail is not read and Undefined just fills the slot. The symbol z is left
    // unbound on purpose, so its sum must fail. The long exponent is 2^63, one more than a signed
    // 64-bit integer holds. A cube root of -8 counts as NotReal, not -2, and log(0) is a value,
    // minus infinity, not a failure.
    struct Case {
        sym::ExprRef e;
        double x, y;
        std::optional<double> want;  // nothing: the failure below
        EvalFailure fail;
    } cases[] = {
        {sqrt_(x), -1, 0, std::nullopt, EvalFailure::NotReal},
        {sqrt_(x), 0, 0, 0.0, EvalFailure::Undefined},
        {pw(x, N(-1)), 0, 0, std::nullopt, EvalFailure::ZeroDivision},
        {pw(x, y), 0, 0, 1.0, EvalFailure::Undefined},
        {pw(x, y), 0, 2, 0.0, EvalFailure::Undefined},
        {pw(x, y), 0, -2, std::nullopt, EvalFailure::ZeroDivision},
        {pw(x, N(3)), -2, 0, -8.0, EvalFailure::Undefined},
        {pw(x, y), -2, 3, -8.0, EvalFailure::Undefined},
        {pw(x, y), -2, -2, 0.25, EvalFailure::Undefined},
        {pw(x, Q(1, 3)), -8, 0, std::nullopt, EvalFailure::NotReal},
        {fn(FuncKind::log, x), 0, 0, -HUGE_VAL, EvalFailure::Undefined},
        {fn(FuncKind::log, x), -1, 0, std::nullopt, EvalFailure::NotReal},
        {fn(FuncKind::asin, x), 2, 0, std::nullopt, EvalFailure::NotReal},
        {fn(FuncKind::csc, x), 0, 0, std::nullopt, EvalFailure::ZeroDivision},
        {fn(FuncKind::cot, x), 0, 0, std::nullopt, EvalFailure::ZeroDivision},
        {fn(FuncKind::sec, x), 0, 0, 1.0, EvalFailure::Undefined},
        {fn(FuncKind::Abs, x), -3, 0, 3.0, EvalFailure::Undefined},
        {pw(x, sym::make_number(sym::Rational(sym::BigInt("9223372036854775808")))), 2, 0,
         std::nullopt, EvalFailure::Overflow},
        {add({x, S("z")}), 1, 0, std::nullopt, EvalFailure::Undefined},
        {add({x, sym::detail::make_function_node(FuncKind::sin, zoo())}), 1, 0, std::nullopt,
         EvalFailure::Undefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        auto r = pympf::eval_mp(*c.e, bind({{"x", c.x}, {"y", c.y}}), 100);
        // This asks whether a value is present, so a wanted 0.0 still takes the success branch.
        if (c.want) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(pympf::mpf_to_f64(r.value()), *c.want);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), c.fail);
        }
    }
}

TEST(EvalMp, AsinOfOneIsHalfPi) {
    Prec w(150);
    auto r = pympf::eval_mp(*fn(FuncKind::asin, S("x")), bind({{"x", 1.0}}), 150);
    ASSERT_TRUE(r.ok());
    mpfr_t h;
    mpfr_init2(h, 150);
    mpfr_const_pi(h, MPFR_RNDN);
    // Halving changes just the exponent, so h is pi/2 correctly rounded at 150 bits and exact
    // equality can be asked for.
    mpfr_div_2ui(h, h, 1, MPFR_RNDN);
    EXPECT_TRUE(same(r.value(), h));
    mpfr_clear(h);
}

TEST(EvalMp, CachedE) {
    Mpf e = pympf::cached_e(300);
    mpfr_t want;
    mpfr_init2(want, 300);
    mpfr_set_ui(want, 1, MPFR_RNDN);
    // mpfr_exp rounds correctly even when it overwrites its own argument, so want is e to the
    // nearest at 300 bits.
    mpfr_exp(want, want, MPFR_RNDN);
    EXPECT_TRUE(same(e, want));
    mpfr_clear(want);
}

}  // namespace VN_FILE_ID
}  // namespace
