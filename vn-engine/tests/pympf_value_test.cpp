// Tests of the multiprecision numbers on runtime values: mpf(), conversions,
// the result rule, the operators reached through the value runtime, the
// extended elementary functions and the extended polyroots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mp_test_util.h"
#include "numeric/pympf.h"
#include "runtime/py_arith.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace {
namespace VN_FILE_ID {

using py::Kind;
using py::Value;
using EKind = py::PyError::Kind;

using mptest::AtPrecision;
using mptest::F;
using mptest::I;
using mptest::S;

// The precision here does not depend on the working precision, so a test can hold a number wider
// than its mode, such as 200 bits while results are rounded to 100.
Value mpf_value(const char* text, std::uint64_t prec) {
    return Value::from_mpf(vn::make_rc<const pympf::Mpf>(pympf::parse_mpf(text, prec)));
}

// The Mpf of a value, checking that it is one and that it holds no more than
// `bits` significant bits.
const pympf::Mpf& as_mpf_at(const Value& v, std::uint64_t bits) {
    EXPECT_TRUE(v.is(Kind::Mpf));
    const pympf::Mpf& m = *v.as_mpf();
    // Rounding to `bits` bits changes a number that needs more, so equality with the copy shows
    // that it fits. The precision stored in the Mpf is not compared. NaN is unequal even to
    // itself, hence the separate is_nan().
    pympf::Mpf t(bits);
    mpfr_set(t.raw(), m.raw(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(t.raw(), m.raw()) || m.is_nan()) << "more than " << bits << " bits";
    // The reference leads into the number held by `v`, so a caller must keep that value alive
    // while using it.
    return m;
}

// No precision is set here: the test relies on 53 bits being in force when it starts.
TEST(MpfValue, DoubleModeGivesFloats) {
    auto two = pympf::mpf(I(2));
    ASSERT_TRUE(two.ok());
    EXPECT_TRUE(two.value().is(Kind::Float));
    EXPECT_EQ(two.value().as_float(), 2.0);
    // In this mode even a numeric string is refused; above 53 bits the same function parses
    // strings, as the next test shows.
    for (const Value& v : {S("2.5"), Value()}) {
        auto r = pympf::mpf(v);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), EKind::Type);
        EXPECT_EQ(r.error().message(), "a number is required");
    }
    // The mode decides the kind of the result, not the 200 bits that the number itself carries.
    EXPECT_TRUE(pympf::mpf_result(pympf::parse_mpf("0.1", 200)).is(Kind::Float));
}

TEST(MpfValue, ConstructorAboveDoublePrecision) {
    pympf::PrecisionGuard guard;
    // The call returns the precision that was in force before, 53, not the new one. Thirty digits
    // come out as 103 bits: (30 + 1) * log2(10) = 102.98, rounded.
    ASSERT_EQ(pympf::set_working_precision("workdps", I(30)).value(), 53u);
    ASSERT_EQ(pympf::working_precision(), 103u);
    struct Case {
        Value in;
        double want;
    };
    // White space around the text is dropped, including the no-break space U+00A0 and the
    // ideographic space U+3000.
    const Case ok[] = {
        {S("0.1"), 0.1},
        {S(" \t0.1\u00a0\u3000"), 0.1},
        {S("inf"), HUGE_VAL},
        {S("-2.5e3"), -2500},
        {Value::from_bool(true), 1},
        {py::new_fraction(sym::Rational(1, 4)), 0.25},
    };
    for (const auto& c : ok) {
        SCOPED_TRACE(py::repr(c.in));
        auto r = pympf::mpf(c.in);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(pympf::mpf_to_f64(as_mpf_at(r.value(), 103)), c.want);
    }
    struct Bad {
        Value in;
        EKind kind;
        const char* message;
    };
    // As text, "nan" is refused although "inf" is taken above. Unreadable text is a Value error
    // that quotes it; a kind with no conversion is a Type error.
    const Bad bad[] = {
        {S("abc"), EKind::Value, "cannot create mpf from 'abc'"},
        {S("nan"), EKind::Value, "cannot create mpf from 'nan'"},
        {py::new_list({}), EKind::Type, "cannot create mpf from this value"},
        {Value::from_complex(1, 2), EKind::Type, "cannot create mpf from this value"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.message);
        auto r = pympf::mpf(c.in);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.message);
    }
}

TEST(MpfValue, ResultRoundsToTheWorkingPrecision) {
    Value wide = mpf_value("0.1", 200);
    {
        AtPrecision p(100);
        auto r = pympf::mpf(wide);
        const pympf::Mpf& m = as_mpf_at(r.value(), 100);
        // Rounding 0.1 to 200 bits and then to 100 must give the same number as parsing it at 100
        // bits directly.
        pympf::Mpf want = pympf::parse_mpf("0.1", 100);
        EXPECT_TRUE(mpfr_equal_p(m.raw(), want.raw()));
    }
    // Outside the block 53 bits are in force again, so the same 200-bit value now gives a Float.
    auto back = pympf::mpf(wide);
    ASSERT_TRUE(back.value().is(Kind::Float));
    EXPECT_EQ(back.value().as_float(), 0.1);
}

TEST(MpfValue, PrecisionKeywordsReadFloats) {
    pympf::PrecisionGuard guard;
    auto r = pympf::set_working_precision("workprec", S("100"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "a number is required");
    EXPECT_EQ(pympf::working_precision(), 53u);
    // The refused string above left 53 in place, which this call returns as the old precision. The
    // new one, from 0.5, ends as 1 bit and not as 0.
    EXPECT_EQ(pympf::set_working_precision("workprec", F(0.5)).value(), 53u);
    EXPECT_EQ(pympf::working_precision(), 1u);
}

TEST(MpfValue, ConversionsByKind) {
    AtPrecision p(100);
    // 10^29 + 1 needs 97 bits. It fits in 100 exactly, while a detour through a double would lose
    // the final 1.
    mpz_class big("100000000000000000000000000001");
    auto b = pympf::value_to_mpf(py::int_from_bigint(big));
    ASSERT_TRUE(b);
    pympf::Mpf want(100);
    mpfr_set_z(want.raw(), big.get_mpz_t(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(b->raw(), want.raw()));
    // 1/3 as two parsed parts divided once at 100 bits.
    auto third = pympf::value_to_mpf(py::new_fraction(sym::Rational(1, 3)));
    mpfr_set_ui(want.raw(), 1, MPFR_RNDN);
    mpfr_div_ui(want.raw(), want.raw(), 3, MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(third->raw(), want.raw()));
    // A Float keeps NaN and infinities; an Mpf is copied at its own precision.
    EXPECT_TRUE(pympf::value_to_mpf(F(NAN))->is_nan());
    EXPECT_EQ(pympf::value_to_mpf(mpf_value("1", 300))->prec(), 300u);
    // An empty result means that there is no conversion. Strings are not parsed here, unlike in
    // mpf(), and a Complex is refused even when its imaginary part is zero.
    for (const Value& v : {Value(), S("1"), Value::from_complex(1, 0), py::new_list({})}) {
        EXPECT_FALSE(pympf::value_to_mpf(v));
    }
}

TEST(MpfValue, OperatorsThroughTheValueRuntime) {
    AtPrecision p(100);
    Value one = pympf::mpf(I(1)).value();
    auto q = py::op_truediv(one, I(3));
    ASSERT_TRUE(q.ok());
    // The expected quotient is computed directly in MPFR with the same precision and rounding, so
    // the two must agree to the last bit.
    pympf::Mpf want(100);
    mpfr_set_ui(want.raw(), 1, MPFR_RNDN);
    mpfr_div_ui(want.raw(), want.raw(), 3, MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(as_mpf_at(q.value(), 100).raw(), want.raw()));
    EXPECT_EQ(pympf::mpf_to_f64(*py::op_add(one, Value::from_bool(true)).value().as_mpf()), 2.0);
    // An Mpf on the right is enough to bring in the extended operators.
    EXPECT_EQ(pympf::mpf_to_f64(*py::op_pow(I(2), one).value().as_mpf()), 2.0);
    auto bad = py::op_add(one, S("a"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind(), EKind::Type);
    EXPECT_EQ(bad.error().message(), "unsupported operand type(s) for +");
    // Division by zero must be an error, whereas MPFR itself would return an infinity.
    EXPECT_EQ(py::op_truediv(one, I(0)).error().kind(), EKind::ZeroDivision);
    // A Complex beside an Mpf is left to the complex handler.
    EXPECT_FALSE(pympf::mpf_binary_op(one, Value::from_complex(1, 1), py::Op::Add));
    // With no Mpf among the operands the handler declines by returning an empty result.
    EXPECT_FALSE(pympf::mpf_binary_op(I(1), F(2), py::Op::Add));
    EXPECT_EQ(py::repr(one), "mpf('1.0')");
    EXPECT_EQ(py::to_float(q.value()).value(), 1.0 / 3);
    EXPECT_EQ(pympf::mpf_compare_values(one, F(0.5)), 1);
    EXPECT_EQ(pympf::mpf_compare_values(one, I(1)), 0);
    // NaN has no order, so the comparison comes back empty; 0 would claim equality.
    EXPECT_FALSE(pympf::mpf_compare_values(one, F(NAN)));
    EXPECT_EQ(pympf::mpf_to_f64(*pympf::mpf_negate(one).as_mpf()), -1.0);
}

TEST(MpfValue, ExtendedElementaryFunctions) {
    EXPECT_FALSE(pympf::call_function_extended("exp", I(1)));  // double mode
    AtPrecision p(100);
    auto e = pympf::call_function_extended("exp", I(1));
    ASSERT_TRUE(e && e->ok());
    pympf::Mpf want(100);
    mpfr_set_ui(want.raw(), 1, MPFR_RNDN);
    mpfr_exp(want.raw(), want.raw(), MPFR_RNDN);
    EXPECT_TRUE(mpfr_equal_p(as_mpf_at(e->value(), 100).raw(), want.raw()));
    // An empty result declines the call, here for a string argument and for the name "ln". A
    // result that holds an error, as for log(-1) below, means that the call was taken and failed.
    EXPECT_FALSE(pympf::call_function_extended("exp", S("2")));
    EXPECT_FALSE(pympf::call_function_extended("ln", I(2)));
    auto bad = pympf::call_function_extended("log", I(-1));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->error().message(), "mpc");
}

TEST(MpfValue, PolyrootsAtExtendedPrecision) {
    AtPrecision p(100);
    // Coefficients run from the highest power down, so this is x^2 - 2. Its roots are expected in
    // ascending order.
    auto roots = pympf::polyroots_mp(std::vector<Value>{I(1), I(0), I(-2)}, 50, 10, false);
    ASSERT_TRUE(roots && roots->ok());
    const auto& items = roots->value().as_list().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(pympf::mpf_to_f64(as_mpf_at(items[0], 100)), -1.4142135623730951);
    EXPECT_EQ(pympf::mpf_to_f64(as_mpf_at(items[1], 100)), 1.4142135623730951);

    auto with_error = pympf::polyroots_mp(std::vector<Value>{I(1), I(0), I(-2)}, 50, 10, true);
    const auto& pair = with_error->value().as_tuple().items;
    ASSERT_EQ(pair.size(), 2u);
    // With the last argument true the answer is a pair of the roots and an error. The bound 2^-99
    // is 2^(1-100), the spacing of 100-bit numbers just above 1.
    EXPECT_GE(pympf::mpf_to_f64(as_mpf_at(pair[1], 100)), std::ldexp(1.0, -99));

    auto complex = pympf::polyroots_mp(std::vector<Value>{I(1), I(0), I(1)}, 50, 10, false);
    const auto& c = complex->value().as_list().items;
    ASSERT_EQ(c.size(), 2u);
    // x^2 + 1 has no real roots, so the items are Complex, with the negative imaginary part first.
    EXPECT_EQ(c[0].as_complex_pair().re, 0.0);
    EXPECT_EQ(c[0].as_complex_pair().im, -1.0);
    EXPECT_EQ(c[1].as_complex_pair().im, 1.0);

    struct Bad {
        std::vector<Value> coeffs;
        std::uint64_t maxsteps;
        EKind kind;
        const char* message;
    };
    // A zero leading coefficient with others behind it is a ZeroDivision, while a lone zero counts
    // as the zero polynomial. With no steps allowed, the quadratic solved above fails to converge.
    const Bad bad[] = {
        {{}, 50, EKind::Value, "Input to polyroots must not be the zero polynomial"},
        {{I(0)}, 50, EKind::Value, "Input to polyroots must not be the zero polynomial"},
        {{I(0), I(1)}, 50, EKind::ZeroDivision, ""},
        {{I(1), I(0), I(-2)}, 0, EKind::Other, "NoConvergence"},
        {{I(1), F(HUGE_VAL)}, 50, EKind::Value, "Input to polyroots must have finite coefficients"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.message);
        auto r = pympf::polyroots_mp(b.coeffs, b.maxsteps, 10, false);
        // The optional must be filled: an empty one would mean declined, not failed.
        ASSERT_TRUE(r);
        ASSERT_FALSE(r->ok());
        EXPECT_EQ(r->error().kind(), b.kind);
        EXPECT_EQ(r->error().message(), b.message);
    }
    // A constant has no roots, and the empty list comes back bare, not in a pair, although the
    // error was asked for.
    auto single = pympf::polyroots_mp(std::vector<Value>{I(5)}, 50, 10, true);
    EXPECT_TRUE(single->value().is(Kind::List));
    EXPECT_TRUE(single->value().as_list().items.empty());
    // Declined: limits, coefficients it cannot take, more than 1000 bits.
    EXPECT_FALSE(pympf::polyroots_mp(std::vector<Value>{I(1), I(2)}, 50, 5000, false));
    EXPECT_FALSE(pympf::polyroots_mp(std::vector<Value>{I(1), I(2)}, 200000, 10, false));
    EXPECT_FALSE(pympf::polyroots_mp(std::vector<Value>{I(1), S("a")}, 50, 10, false));
    // This is one bit past the limit. The same polynomial is solved at 100 bits above, so the
    // precision alone causes the refusal.
    pympf::restore_working_precision(1001);
    EXPECT_FALSE(pympf::polyroots_mp(std::vector<Value>{I(1), I(0), I(-2)}, 50, 10, false));
}

}  // namespace VN_FILE_ID
}  // namespace
