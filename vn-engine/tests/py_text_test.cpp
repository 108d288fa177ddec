// repr and str of values, quoting of texts, and the digit limit of integers.
#include "runtime/py_text.h"

#include <gtest/gtest.h>

#include "numeric/pympf.h"
#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::V;

// Checks the text that py::repr, py::to_str and py::repr_str produce, along with the digit limit
// for integers and the truth value of multiprecision floats. Most tables pair a literal, turned
// into a value by pytest::V, with the wanted text. Values that a literal cannot state, such as
// containers holding themselves, are built by hand. In the quoting table the first field is the
// raw text itself and is not parsed.
struct Case {
    const char* lit;
    const char* want;
};

TEST(Repr, ByKind) {
    // The signed zeros matter in the complex rows: a real part of 0 is left out, giving 1j, but
    // -0.0 is printed, giving (-0+1j). The row -9223372036854775808 is the smallest 64-bit
    // integer.
    const Case cases[] = {
        {"None", "None"},
        {"True", "True"},
        {"-42", "-42"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"0.1", "0.1"},
        {"1e16", "1e+16"},
        {"complex(1, 2)", "(1+2j)"},
        {"complex(0, 1)", "1j"},
        {"complex(-0.0, 1)", "(-0+1j)"},
        {"complex(0, -0.0)", "-0j"},
        {"complex(1, nan)", "(1+nanj)"},
        {"complex(1.5, -inf)", "(1.5-infj)"},
        {"complex(0.5, 1e16)", "(0.5+1e+16j)"},
        {"Fraction(6, 3)", "Fraction(2, 1)"},
        {"Fraction(-1, 2)", "Fraction(-1, 2)"},
        {"Fraction(3, -6)", "Fraction(-1, 2)"},
        {"'a'", "'a'"},
        {"(1,)", "(1,)"},
        {"()", "()"},
        {"(1, 'b')", "(1, 'b')"},
        {"set()", "set()"},
        {"{1, 2}", "{1, 2}"},
        {"{}", "{}"},
        {"{'a': 1}", "{'a': 1}"},
        {"{1: [2, (3,)], 'k': {}}", "{1: [2, (3,)], 'k': {}}"},
        {"['a', 1.0]", "['a', 1.0]"},
        {"[]", "[]"},
        {"function", "<function>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::repr(V(c.lit)), c.want);
    }
}

TEST(ToStr, TextsAndFractions) {
    // Quotes disappear only for a text at the top level; inside a list the items keep their repr.
    // Fraction(6, 3) reduces to 2/1 and prints without its denominator, unlike in repr.
    const Case cases[] = {
        {"'a b'", "a b"},
        {"Fraction(6, 3)", "2"},
        {"Fraction(-1, 2)", "-1/2"},
        {"['a', 1.0]", "['a', 1.0]"},
        {"1.5", "1.5"},
        {"None", "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::to_str(V(c.lit)), c.want);
    }
}

TEST(ReprStr, Quoting) {
    // Single quotes are the default, and double quotes are chosen when the text has a single quote
    // but no double one. With both present, single quotes return and the inner ones are escaped.
    // Control bytes and 0x7f become escapes, while UTF-8 letters pass through.
    const Case cases[] = {
        {"abc", "'abc'"},
        {"it's", "\"it's\""},
        {"it's \"x\"", "'it\\'s \"x\"'"},
        {"say \"x\"", "'say \"x\"'"},
        {"a\tb'", "\"a\\tb'\""},
        {"\x07", "'\\x07'"},
        {"\x7f\x1b", "'\\x7f\\x1b'"},
        {"back\\slash\r\n", "'back\\\\slash\\r\\n'"},
        {"\xc3\xa9\xe2\x82\xac", "'\xc3\xa9\xe2\x82\xac'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        EXPECT_EQ(py::repr_str(c.lit), c.want);
    }
}

TEST(BigintToDecimal, DigitLimitByBitLength) {
    using pytest::pow10;
    using pytest::pow2;
    const std::string limit =
        "!Value(\"Exceeds the limit (4300 digits) for integer string conversion; use "
        "sys.set_int_max_str_digits() to increase the limit\")";
    // 10**4299: 4300 digits (bit length 14281).
    EXPECT_EQ(py::repr(py::int_from_bigint(pow10(4299))), pow10(4299).get_str());
    // 2**14284: bit length 14285 and 4300 digits: converted.
    EXPECT_EQ(py::repr(py::int_from_bigint(pow2(14284))), pow2(14284).get_str());
    // 10**4300: bit length 14285 and 4301 digits: refused.
    EXPECT_EQ(py::repr(py::int_from_bigint(pow10(4300))), "<int of 14285 bits>");
    // The same number seen through both routes: bigint_to_decimal reports an error, while repr
    // falls back to a text with the bit length.
    EXPECT_EQ(pytest::show_err(py::bigint_to_decimal(pow10(4300))), limit);
    EXPECT_EQ(py::repr(py::int_from_bigint(pow2(20000))), "<int of 20001 bits>");
    // The minus sign does not count as a digit: this text has 4301 characters but 4300 digits, so
    // it is converted.
    sym::BigInt neg = -pow10(4299);
    EXPECT_EQ(py::repr(py::int_from_bigint(neg)), neg.get_str());
    // 2**14288 - 1: the top of the band where the digits are counted (4301 digits).
    sym::BigInt top = pow2(14288) - 1;
    EXPECT_EQ(py::repr(py::int_from_bigint(top)), "<int of 14288 bits>");
}

TEST(Repr, SelfContainingContainersDoNotRecurse) {
    Value l = V("[1]");
    // The copied Value refers to the same list, so the list now contains itself, and repr has to
    // stop at the inner occurrence.
    l.as_list().items.push_back(l);
    EXPECT_EQ(py::repr(l), "[1, [...]]");
    Value d = V("{}");
    d.as_dict().entries.push_back({V("'me'"), d});
    EXPECT_EQ(py::repr(d), "{'me': {...}}");
    // Break the cycles so the holders are freed.
    l.as_list().items.clear();
    d.as_dict().entries.clear();
}

TEST(Repr, MultiprecisionFloatsShowTheirNearestDouble) {
    // Declared before the working precision is changed, so its scope covers the rest of the test.
    pympf::PrecisionGuard guard;
    pympf::restore_working_precision(100);
    auto m = pympf::mpf(V("2.5"));
    ASSERT_TRUE(m.ok());
    ASSERT_TRUE(m.value().is(py::Kind::Mpf));
    EXPECT_EQ(py::repr(m.value()), "mpf('2.5')");
    EXPECT_EQ(py::to_str(m.value()), "mpf('2.5')");
    EXPECT_TRUE(py::truthy(m.value()));
    auto z = pympf::mpf(V("0"));
    ASSERT_TRUE(z.ok());
    EXPECT_FALSE(py::truthy(z.value()));
}

TEST(ReprValues, MapsRepr) {
    Value xs = V("['a', 1, None]");
    // The parentheses around the vector keep the commas of its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(py::repr_values(xs.as_list().items), (std::vector<std::string>{"'a'", "1", "None"}));
}

}  // namespace VN_FILE_ID
}  // namespace
