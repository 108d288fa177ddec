// Numeric conversions: to_float, float(), int(), abs(), Fraction(), .real,
// .imag, copysign, atan2, and the float text reader.
#include "runtime/py_convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "py_test_util.h"
#include "runtime/py_float_text.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::show;
using pytest::V;

// Input text for V and the expected text of the result. A want that starts with "!" is an error,
// spelled the way debug_py_error prints it.
struct Case {
    const char* in;
    const char* want;
};

// Compares through repr rather than ==, because text tells -0.0 from 0.0 and lets a nan be
// checked, which == on doubles cannot do.
std::string show_double(const py::Result<double>& r) {
    if (!r.ok()) return "!" + py::debug_py_error(r.error());
    return py::repr(Value::from_float(r.value()));
}

// 9007199254740993 is 2**53 + 1, halfway between two doubles, and the tie goes to the even one,
// 2**53. A complex is refused even when its imaginary part is zero, and a string is never parsed
// here; that is the work of builtin_float.
TEST(ToFloat, ByKind) {
    const Case cases[] = {
        {"True", "1.0"},
        {"9007199254740993", "9007199254740992.0"},
        {"Fraction(1, 3)", "0.3333333333333333"},
        {"complex(1, 0)", "!Type(\"a number is required\")"},
        {"'1'", "!Type(\"a number is required\")"},
        {"None", "!Type(\"a number is required\")"},
        {"18446744073709551617", "1.8446744073709552e+19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show_double(py::to_float(V(c.in))), c.want);
    }
}

TEST(ToFloat, BigIntegersRoundOnceFromTheTopBits) {
    using pytest::pow2;
    // 2**1024 is one step past the largest double, so an integer this big is an error and not an
    // infinity.
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(pow2(1024)))), "!Overflow");
    // 2**1024 - 2**971 is (2**53 - 1) * 2**971, the largest finite double, and must pass
    // unchanged.
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(pow2(1024) - pow2(971)))),
              "1.7976931348623157e+308");
    // Halfway between the largest double and 2**1024. The tie goes to the even side, which is
    // 2**1024, so the overflow only shows once rounding is done; a check on the bit length alone
    // would miss it.
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(pow2(1024) - pow2(970)))), "!Overflow");
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(-(pow2(1024) - pow2(971))))),
              "-1.7976931348623157e+308");
    // 2**64 + 2**11 + 1: the sticky bit breaks the tie upwards.
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(pow2(64) + pow2(11) + 1))),
              "1.8446744073709556e+19");
    // Doubles just above 2**64 lie 2**12 apart, so 2**11 is an exact tie and falls back to the
    // even 2**64. The case above differs only in its lowest bit, which must not be lost when the
    // top bits are cut out.
    EXPECT_EQ(show_double(py::to_float(py::int_from_bigint(pow2(64) + pow2(11)))),
              "1.8446744073709552e+19");
    // A Fraction beyond the double range is an infinity; tiny ones round into subnormals.
    EXPECT_EQ(show_double(py::to_float(py::new_fraction(sym::Rational(pytest::pow10(400))))),
              "inf");
    // 2**-1074 is the smallest subnormal. The next two are 0.75 and 0.25 of it, so one rounds up
    // to 5e-324 and the other down to zero.
    EXPECT_EQ(show_double(py::to_float(py::new_fraction(sym::Rational(1, pow2(1074))))), "5e-324");
    EXPECT_EQ(show_double(py::to_float(py::new_fraction(sym::Rational(3, pow2(1076))))), "5e-324");
    EXPECT_EQ(show_double(py::to_float(py::new_fraction(sym::Rational(1, pow2(1076))))), "0.0");
}

TEST(AsComplex, Numbers) {
    auto c = py::as_complex(V("2"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->re, 2.0);
    EXPECT_EQ(c->im, 0.0);
    // An integer beyond the double range gives an empty result here, the same as a value that is
    // no number; the caller gets no error to pass on.
    EXPECT_FALSE(py::as_complex(py::int_from_bigint(pytest::pow10(400))));
    EXPECT_FALSE(py::as_complex(V("'a'")));
}

TEST(FloatAsIntegerRatio, Exact) {
    // The ratio is the exact value of the stored double, not of the decimal 0.1: the denominator
    // is 2**55.
    EXPECT_EQ(py::float_as_integer_ratio(0.1).value(),
              sym::Rational(pytest::big("3602879701896397"), pytest::big("36028797018963968")));
    EXPECT_EQ(py::float_as_integer_ratio(2.5).value(), sym::Rational(5, 2));
    // A rational has no signed zero, so the sign of -0.0 is dropped.
    EXPECT_EQ(py::float_as_integer_ratio(-0.0).value(), 0);
    EXPECT_EQ(py::float_as_integer_ratio(5e-324).value(), sym::Rational(1, pytest::pow2(1074)));
    EXPECT_EQ(pytest::show_err(py::float_as_integer_ratio(NAN)),
              "!Value(\"cannot convert NaN to integer ratio\")");
    // Infinity and NaN fail with different kinds of error, and callers such as Fraction(nan) show
    // the message of the NaN one.
    EXPECT_EQ(pytest::show_err(py::float_as_integer_ratio(-INFINITY)), "!Overflow");
}

TEST(BuiltinFloat, TextsAndNumbers) {
    // An exponent out of range is not an error: 1e400 becomes inf and -1e-400 becomes zero with
    // its sign kept. An underscore must stand between two digits, in the exponent too, so
    // 1_000e1_0 is 1000 * 10**10. Error messages quote the text as it was given.
    const Case cases[] = {
        {"' 1_0.5 '", "10.5"},
        {"'abc'", "!Value(\"could not convert string to float: 'abc'\")"},
        {"True", "1.0"},
        {"'-inf'", "-inf"},
        {"'  Infinity'", "inf"},
        {"'NaN'", "nan"},
        {"'1e400'", "inf"},
        {"'-1e-400'", "-0.0"},
        {"'4.9e-324'", "5e-324"},
        {"'.5'", "0.5"},
        {"'5.'", "5.0"},
        {"'1_000e1_0'", "10000000000000.0"},
        {"'1__0'", "!Value(\"could not convert string to float: '1__0'\")"},
        {"'_1'", "!Value(\"could not convert string to float: '_1'\")"},
        {"'1_'", "!Value(\"could not convert string to float: '1_'\")"},
        {"'1e'", "!Value(\"could not convert string to float: '1e'\")"},
        {"'.'", "!Value(\"could not convert string to float: '.'\")"},
        {"''", "!Value(\"could not convert string to float: ''\")"},
        {"'0x10'", "!Value(\"could not convert string to float: '0x10'\")"},
        {"complex(1, 2)", "!Type(\"a number is required\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::builtin_float(V(c.in))), c.want);
    }
    // Unicode white space around the number (a no-break space) is trimmed.
    EXPECT_EQ(py::parse_float_text("\xc2\xa0"
                                   "2.5\n")
                  .value(),
              2.5);
    // The reader must round to the same double as the C++ literal, so exact equality is right
    // here.
    EXPECT_EQ(py::parse_float_text("0.1").value(), 0.1);
    // Only white space at the ends is trimmed; a space between digits makes the text invalid.
    EXPECT_FALSE(py::parse_float_text("1 2"));
}

TEST(BuiltinInt, ByKindAndText) {
    // One string at the digit limit and one just over it; the limit itself is still accepted.
    const std::string digits4300(4300, '7');
    const std::string digits4301(4301, '7');
    // Numbers are cut towards zero, so -2.7 gives -2 and Fraction(-7, 2), which is -3.5, gives -3.
    // Text takes one sign, outer white space and single underscores between digits. The two-byte
    // case is U+0663, a digit outside ASCII, and is refused.
    const Case cases[] = {
        {"' -0042 '", "-42"},
        {"'1_000'", "1000"},
        {"'+7'", "7"},
        {"'_1'", "!Value(\"invalid literal for int() with base 10: '_1'\")"},
        {"'1_'", "!Value(\"invalid literal for int() with base 10: '1_'\")"},
        {"'1__0'", "!Value(\"invalid literal for int() with base 10: '1__0'\")"},
        {"''", "!Value(\"invalid literal for int() with base 10: ''\")"},
        {"'+'", "!Value(\"invalid literal for int() with base 10: '+'\")"},
        {"'1.0'", "!Value(\"invalid literal for int() with base 10: '1.0'\")"},
        {"'\xd9\xa3'", "!Value(\"invalid literal for int() with base 10: '\xd9\xa3'\")"},
        {"-2.7", "-2"},
        {"1e20", "100000000000000000000"},
        {"9.2e18", "9200000000000000000"},
        {"nan", "!Value(\"cannot convert float NaN to integer\")"},
        {"inf", "!Overflow"},
        {"Fraction(-7, 2)", "-3"},
        {"complex(1, 0)", "!Type(\"unsupported operand for int\")"},
        {"True", "1"},
        {"18446744073709551616", "18446744073709551616"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::builtin_int(V(c.in))), c.want);
    }
    EXPECT_EQ(show(py::builtin_int(py::new_str(digits4300))), digits4300);
    EXPECT_EQ(show(py::builtin_int(py::new_str(digits4301))),
              "!Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has "
              "4301 digits; "
              "use sys.set_int_max_str_digits() to increase the limit\")");
    // 9.2e18 is below 2**63, about 9.223e18, so the result must be the inline Int and not a
    // BigInt. The repr in the table is the same for both and cannot show this.
    EXPECT_TRUE(py::builtin_int(V("9.2e18")).value().is(py::Kind::Int));
}

TEST(BuiltinAbs, ByKind) {
    // The absolute value of -2**63 does not fit in 64 bits, so it has to move to a big integer.
    // For a complex, an infinite part wins over a nan part, and a modulus past the double range,
    // here about 2.12e308, is an error.
    const Case cases[] = {
        {"-9223372036854775808", "9223372036854775808"},
        {"-0.0", "0.0"},
        {"complex(3, 4)", "5.0"},
        {"complex(inf, nan)", "inf"},
        {"complex(nan, 1)", "nan"},
        {"complex(1.5e308, 1.5e308)", "!Overflow"},
        {"Fraction(-1, 2)", "Fraction(1, 2)"},
        {"True", "1"},
        {"-18446744073709551616", "18446744073709551616"},
        {"'a'", "!Type(\"unsupported operand for abs\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(py::builtin_abs(V(c.in))), c.want);
    }
    // The modulus, about 1.414e308, fits in a double, but the squares of the parts would not.
    // Computing it as the root of a plain sum of squares would overflow.
    auto r = py::builtin_abs(V("complex(1e308, 1e308)"));
    ASSERT_TRUE(r.ok());
    // The ratio is compared with a loose bound because 1.414 is only the first digits of the
    // square root of two.
    EXPECT_NEAR(r.value().as_float() / 1.414e308, 1.0, 1e-3);
}

TEST(BuiltinFraction, Arguments) {
    // Each row holds one or two arguments, and the first must be there because the trace below
    // reads args[0]. A float is taken on its own but refused as either half of a pair, and the
    // sign of a negative denominator moves to the numerator.
    struct FCase {
        std::vector<const char*> args;
        const char* want;
    } cases[] = {
        {{"'3/4'"}, "Fraction(3, 4)"},
        {{"' -3/4 '"}, "Fraction(-3, 4)"},
        {{"0.1"}, "Fraction(3602879701896397, 36028797018963968)"},
        {{"1", "0"}, "!ZeroDivision"},
        {{"1.5", "2"}, "!Type(\"unsupported operand for Fraction\")"},
        {{"1", "2.0"}, "!Type(\"unsupported operand for Fraction\")"},
        {{"[1]"}, "!Type(\"argument should be a string or a Rational instance\")"},
        {{"6", "-4"}, "Fraction(-3, 2)"},
        {{"Fraction(1, 2)", "Fraction(1, 3)"}, "Fraction(3, 2)"},
        {{"True"}, "Fraction(1, 1)"},
        {{"nan"}, "!Value(\"cannot convert NaN to integer ratio\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<Value> args;
        for (const char* a : c.args) args.push_back(V(a));
        EXPECT_EQ(show(py::builtin_fraction(args)), c.want);
    }
}

TEST(Attributes, RealImagCopysignAtan2) {
    EXPECT_EQ(show(py::attr_real(V("complex(3, 4)"))), "3.0");
    // The imaginary part keeps the kind of its number: int 0 for an int, 0.0 for a float.
    EXPECT_EQ(show(py::attr_imag(V("5"))), "0");
    EXPECT_EQ(show(py::attr_imag(V("2.5"))), "0.0");
    // A bool gives its real part as the int 1, not as True.
    EXPECT_EQ(show(py::attr_real(V("True"))), "1");
    EXPECT_EQ(show(py::attr_real(V("Fraction(1, 2)"))),
              "!Type(\"object has no attribute 'real'\")");
    EXPECT_EQ(show(py::attr_imag(V("'a'"))), "!Type(\"object has no attribute 'imag'\")");
    // The sign comes from the sign bit. A test for "less than zero" would take -0.0 as positive
    // and return 3.0.
    EXPECT_EQ(show(py::copysign(V("3"), V("-0.0"))), "-3.0");
    EXPECT_EQ(show(py::copysign(V("1"), V("-0.0"))), "-1.0");
    EXPECT_EQ(show(py::copysign(V("'a'"), V("1"))), "!Type(\"a number is required\")");
    // The arguments are y, then x: the point (-1, 1) lies at three quarters of pi. Swapped, they
    // would give a negative angle.
    EXPECT_EQ(show(py::atan2(V("1"), V("-1"))), "2.356194490192345");
    EXPECT_TRUE(py::has_non_digit("12a"));
    // Underscores are not counted as non-digits.
    EXPECT_FALSE(py::has_non_digit("1_2"));
}

}  // namespace VN_FILE_ID
}  // namespace
