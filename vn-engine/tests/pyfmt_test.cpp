// Format specifications: integers in every base with signs, prefixes, grouping
// and padding; floats in the fixed, scientific, percent and significant forms
// with exact ties-to-even rounding; fractions in exact fixed point; complex
// numbers; the errors and the limits on width and precision.
#include "modules/pyfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
namespace VN_FILE_ID {

using py::PyError;
using py::Value;

// Checks pyfmt::format_value against tables of value, format specification and expected text, or
// expected error kind and message. One-line builders make the operands, run handles the rows that
// must succeed, and run_errors those that must fail. Further tests pin the largest accepted width
// and precision, and call the rounding and digit grouping helpers directly.
Value I(std::int64_t x) { return py::new_int(x); }
Value F(double x) { return py::new_float(x); }
Value S(std::string_view s) { return py::new_str(s); }
// The pair is passed on without being reduced here, so callers give lowest terms with a positive
// denominator, as the tables below do.
Value Frac(long n, long d) { return py::new_fraction(sym::Rational(n, d)); }
// Takes text because these integers do not fit the 64-bit argument of I.
Value Big(const std::string& digits) { return py::int_from_bigint(sym::BigInt(digits)); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The texts are views, so whatever they point to must outlive the table; string literals do.
struct Case {
    Value v;
    std::string_view spec;
    std::string_view want;
};

void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE("spec '" + std::string(c.spec) + "' want '" + std::string(c.want) + "'");
        auto r = pyfmt::format_value(c.v, c.spec);
        // A failed ASSERT leaves run, so the rows after it are not checked, while a mismatch in
        // the EXPECT below lets the loop go on. The streamed message is evaluated only on failure,
        // so error() is not called on a good result.
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r.value(), c.want);
    }
}

// The message is a view as well. Where it refers to a local std::string, as limit does below, that
// string must live until run_errors returns.
struct ErrCase {
    Value v;
    std::string_view spec;
    PyError::Kind kind;
    std::string_view msg;
};

void run_errors(const std::vector<ErrCase>& cases) {
    for (const ErrCase& c : cases) {
        SCOPED_TRACE("spec '" + std::string(c.spec) + "'");
        auto r = pyfmt::format_value(c.v, c.spec);
        ASSERT_FALSE(r.ok()) << r.value();
        // Kind and message are compared separately and exactly, so a reworded message fails even
        // if the kind is right.
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.msg);
    }
}

TEST(FormatInt, Table) {
    // The width counts sign and prefix: #07x of -255 is one sign, two prefix characters and four
    // digits. Binary and hex digits are grouped by four, decimal ones by three. Zero padding comes
    // after grouping, so 010, of -1234 gives -00001,234 with no comma in the padding. An explicit
    // alignment overrides the zero fill, as <05d shows. Fill and width count characters and not
    // bytes: é is two bytes in UTF-8 but fills one place.
    run({
        {I(42), "", "42"},
        {I(1234567), "g", "1.23457e+06"},
        {I(5), ".2f", "5.00"},
        {I(5), "s", "5.0"},
        {py::new_bool(true), "", "True"},
        {py::new_bool(true), "d", "1"},
        {I(255), "#x", "0xff"},
        {I(255), "#010x", "0x000000ff"},
        {I(255), "X", "FF"},
        {I(255), "_b", "1111_1111"},
        {I(255), "#b", "0b11111111"},
        {I(255), "o", "377"},
        {I(12345678), "_x", "bc_614e"},
        {I(-255), "#07x", "-0x00ff"},
        {I(1234567), ",", "1,234,567"},
        {I(1234567), "_", "1_234_567"},
        {I(-5), "+", "-5"},
        {I(5), "+", "+5"},
        {I(5), " ", " 5"},
        {I(65), "c", "A"},
        {I(65), "3c", "A  "},
        {I(233), "c", "é"},
        {I(5), "<05d", "5    "},
        {I(5), "05d", "00005"},
        {I(-5), "05d", "-0005"},
        {I(1234), "*^9,", "**1,234**"},
        {I(-1234), "010,", "-00001,234"},
        {I(7), "n", "7"},
        {I(7), "é>3", "éé7"},
        {Big("123456789012345678901234567890"), "", "123456789012345678901234567890"},
        {Big("123456789012345678901234567890"), ",", "123,456,789,012,345,678,901,234,567,890"},
        {Big("123456789012345678901234567890"), "x", "18ee90ff6c373e0ee4e3f0ad2"},
        {Big("123456789012345678901234567890"), ".3e", "1.235e+29"},
    });
}

TEST(FormatInt, Errors) {
    // Three sizes around two different limits: huge has 4401 digits and exceeds the 4300 digit
    // limit, while the 1401 digits made from over pass that limit but lie far outside the range of
    // a double.
    std::string huge = "1" + std::string(4400, '0');
    std::string over = "1" + std::string(1000, '0');
    std::string big_power = "1" + std::string(400, '0');
    // The run of blanks is part of the expected message, which is compared character by character.
    const std::string limit =
        "Exceeds the limit (4300 digits) for integer string conversion; use                        "
        "  "
        "sys.set_int_max_str_digits() to increase the limit";
    // For c, the rows take a negative number, a surrogate (0xD800) and the first number past the
    // last Unicode code point, 0x10FFFF.
    run_errors({
        {I(5), ".2", PyError::Kind::Value, "Precision not allowed in integer format specifier"},
        {I(255), ",x", PyError::Kind::Value, "Cannot specify ',' with 'x'."},
        {I(-1), "c", PyError::Kind::Value, "%c arg not in range(0x110000)"},
        {I(0xD800), "c", PyError::Kind::Value, "%c arg not in range(0x110000)"},
        {I(0x110000), "c", PyError::Kind::Value, "%c arg not in range(0x110000)"},
        {Big(huge), "+d", PyError::Kind::Value, limit},
        {Big(std::string(over) + std::string(400, '0')), "f", PyError::Kind::Overflow, ""},
    });
    // With 401 digits the number is too large for a double, yet d succeeds because an integer form
    // needs no conversion to floating point.
    EXPECT_TRUE(pyfmt::format_value(Big(big_power), "+d").ok());
}

TEST(FormatFloat, Table) {
    // 0.125, 0.375, 2.5 and 0.5 are exact in binary, so they are true ties and go to the even
    // digit: 0.12, 0.38, 2 and 0. A value rounded to zero keeps its sign, as -0.001 gives -0.00.
    // Rounding can carry into the exponent: 9.9999e10 with two decimals becomes 1.00e+11. The 30
    // decimals of 0.1 are digits of the stored binary value, not padding zeros. Infinities ignore
    // the precision but obey the width.
    run({
        {F(1.5), "", "1.5"},
        {F(1.5), "g", "1.5"},
        {F(1.5), "e", "1.500000e+00"},
        {F(1.5), "E", "1.500000e+00"},
        {F(1.5), ".0e", "2e+00"},
        {F(1.5), "f", "1.500000"},
        {F(1.5), "%", "150.000000%"},
        {F(1.5), "n", "1.5"},
        {F(1.5), "10.2f", "      1.50"},
        {F(1.5), "<8.2f", "1.50    "},
        {F(1.5), "^8.2f", "  1.50  "},
        {F(-1.5), "08.2f", "-0001.50"},
        {F(1.5), " .2f", " 1.50"},
        {F(0.125), ".2f", "0.12"},
        {F(0.375), ".2f", "0.38"},
        {F(2.5), ".0f", "2"},
        {F(0.5), ".0f", "0"},
        {F(1.0), "10", "       1.0"},
        {F(1.0), "+10", "        +1"},
        {F(1.0), ",", "1"},
        {F(1234.5), ",", "1,234.5"},
        {F(-1234.5), ",", "-1,234.5"},
        {F(1.0), "+", "+1"},
        {F(1e20), "+", "+1e+20"},
        {F(1234567.891), ",.2f", "1,234,567.89"},
        {F(1.5), "xyz", "1.5"},
        {F(1.5), ".f", "1.500000"},
        {F(0.1), ".30f", "0.100000000000000005551115123126"},
        {F(2.5e-5), ".3e", "2.500e-05"},
        {F(9.9999e10), ".2e", "1.00e+11"},
        {F(5e-324), "e", "4.940656e-324"},
        {F(-0.0), ".2f", "-0.00"},
        {F(-0.001), ".2f", "-0.00"},
        {F(0.5), "%", "50.000000%"},
        {F(1234.5), "_.2f", "1234.500000"},
        {F(3.14159), ".12g", "3.14159"},
        {F(kInf), "+", "+inf"},
        {F(kNan), "+f", "+nan"},
        {F(-kInf), "e", "-inf"},
        {F(kInf), "8.2f", "     inf"},
        {F(1e100), "e", "1.000000e+100"},
        {F(0.0), "e", "0.000000e+00"},
    });
}

TEST(FormatFraction, ExactFixedPoint) {
    // 2/3 with 20 decimals needs more digits than a double holds, so a detour through floating
    // point would fail here. Ties go to even, 5/2 to 2 and 7/2 to 4, and a negative fraction that
    // rounds to zero keeps its minus.
    run({
        {Frac(1, 3), "", "1/3"},
        {Frac(1, 3), ".5f", "0.33333"},
        {Frac(-1, 1000), ".2f", "-0.00"},
        {Frac(5, 2), ".0f", "2"},
        {Frac(7, 2), ".0f", "4"},
        {Frac(1, 3), "10.3f", "     0.333"},
        {Frac(1, 8), ".+2f", "0.12"},
        {Frac(2, 3), ".20f", "0.66666666666666666667"},
        {Frac(1, 3), "g", "0.333333"},
    });
}

TEST(FormatComplex, PartByPart) {
    // The format applies to both parts. The imaginary part shows its sign in any case, so +
    // changes only the real part. Parentheses appear with the empty specification alone.
    run({
        {py::new_complex(1, 2), ".1f", "1.0+2.0j"},
        {py::new_complex(1, 2), "+.1f", "+1.0+2.0j"},
        {py::new_complex(1, -2), ".1f", "1.0-2.0j"},
        {py::new_complex(1, 2), "", "(1+2j)"},
    });
}

TEST(FormatOther, TextsAndKindsWithoutFormatting) {
    // An empty specification falls back to the plain text of the value; for these kinds a
    // non-empty one is refused, and the message repeats it.
    run({{S("abc"), "", "abc"}, {Value(), "", "None"}});
    run_errors({
        {S("abc"), ">5", PyError::Kind::Unsupported, "format spec >5 for this value"},
        {Value(), "d", PyError::Kind::Unsupported, "format spec d for this value"},
        {py::new_list({}), "s", PyError::Kind::Unsupported, "format spec s for this value"},
    });
}

// A width beyond 1048576 or a precision beyond what the float forms accept is
// refused with a clear error instead of producing an unbounded text.
TEST(FormatLimits, WidthAndPrecision) {
    // 1048577 is one past the largest width and 65536 one past the largest precision. The 20-digit
    // numbers do not fit 64 bits, so they must be refused while the digits are being read, without
    // wrapping around.
    run_errors({
        {I(5), "1048577", PyError::Kind::Value, "Too many decimal digits in format string"},
        {F(1.5), "99999999999999999999", PyError::Kind::Value,
         "Too many decimal digits in format string"},
        {F(1.5), ".99999999999999999999f", PyError::Kind::Value,
         "Too many decimal digits in format string"},
        {F(1.5), ".65536f", PyError::Kind::Value, "precision too big"},
        {F(1.5), ".100000e", PyError::Kind::Value, "precision too big"},
        {F(1.5), ".70000g", PyError::Kind::Value, "precision too big"},
        {I(5), ".70000%", PyError::Kind::Value, "precision too big"},
        {Frac(1, 3), ".70000f", PyError::Kind::Value, "precision too big"},
    });
    // The largest accepted width and precision, the other side of the limits in the table above.
    auto wide = pyfmt::format_value(I(5), "1048576");
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide.value().size(), 1048576u);
    auto fine = pyfmt::format_value(F(0.5), ".65535f");
    ASSERT_TRUE(fine.ok());
    // The zero and the point come before the 65535 decimals: 2 + 65535 = 65537.
    EXPECT_EQ(fine.value().size(), 65537u);
}

TEST(FormatHelpers, RoundHalfEvenAndGrouping) {
    struct R {
        long n, d, want;
    };
    // Halves go to the even neighbour on both sides of zero, -5/2 to -2 and -7/2 to -4. Other
    // values go to the nearest integer, so 2/3 gives 1 and -1/3 gives 0.
    for (R c : {R{-5, 2, -2}, R{7, 2, 4}, R{5, 2, 2}, R{-7, 2, -4}, R{1, 3, 0}, R{2, 3, 1},
                R{-1, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        EXPECT_EQ(pyfmt::round_half_even(sym::Rational(c.n, c.d)), c.want);
    }
    // Only the integer digits are grouped; sign, decimals, exponent and a percent sign stay as
    // they are, and a text without digits comes back unchanged.
    EXPECT_EQ(pyfmt::group_thousands("-1234567.5e+10"), "-1,234,567.5e+10");
    EXPECT_EQ(pyfmt::group_thousands("inf"), "inf");
    EXPECT_EQ(pyfmt::group_thousands("123"), "123");
    EXPECT_EQ(pyfmt::group_thousands("1234%"), "1,234%");
}

}  // namespace VN_FILE_ID
}  // namespace
