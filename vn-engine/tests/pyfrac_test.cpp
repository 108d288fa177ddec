// Fraction text and the rational of a double's shortest repr.
#include "runtime/pyfrac.h"

#include <gtest/gtest.h>

#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

// Checks how pyfrac turns text and doubles into exact rationals. This helper folds a result into
// one string, the reduced fraction or the error after an exclamation mark, so a single table can
// hold accepted and refused inputs.
std::string show_q(const py::Result<sym::Rational>& r) {
    if (!r.ok()) return "!" + py::debug_py_error(r.error());
    return r.value().get_str();
}

TEST(ParseFraction, Grammar) {
    // Blanks are allowed around the text but not inside it, and a sign may stand only before the
    // numerator. 1.25e-1 is 125/1000, reduced to 1/8. Messages quote the input with its outer
    // blanks. An exponent just past the limit is unsupported, whereas the 20-digit one is reported
    // as an invalid literal.
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"3/4", "3/4"},
        {" -3/4 ", "-3/4"},
        {"+6/4", "3/2"},
        {"007/0014", "1/2"},
        {"1.25e-1", "1/8"},
        {"1.", "1"},
        {".5", "1/2"},
        {"-0", "0"},
        {"2.50", "5/2"},
        {"1E+3", "1000"},
        {"1/0", "!ZeroDivision"},
        {"1e100001", "!Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1e-100001", "!Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1e99999999999999999999",
         "!Value(\"Invalid literal for Fraction: '1e99999999999999999999'\")"},
        {" 1/2x", "!Value(\"Invalid literal for Fraction: ' 1/2x'\")"},
        {"", "!Value(\"Invalid literal for Fraction: ''\")"},
        {".", "!Value(\"Invalid literal for Fraction: '.'\")"},
        {"1/", "!Value(\"Invalid literal for Fraction: '1/'\")"},
        {"/2", "!Value(\"Invalid literal for Fraction: '/2'\")"},
        {"1.5/2", "!Value(\"Invalid literal for Fraction: '1.5/2'\")"},
        {"1/-2", "!Value(\"Invalid literal for Fraction: '1/-2'\")"},
        {"1_000", "!Value(\"Invalid literal for Fraction: '1_000'\")"},
        {"inf", "!Value(\"Invalid literal for Fraction: 'inf'\")"},
        {"1e", "!Value(\"Invalid literal for Fraction: '1e'\")"},
        {"e5", "!Value(\"Invalid literal for Fraction: 'e5'\")"},
        {"+-1", "!Value(\"Invalid literal for Fraction: '+-1'\")"},
        {"1 /2", "!Value(\"Invalid literal for Fraction: '1 /2'\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show_q(pyfrac::parse_fraction(c.text)), c.want);
    }
    // The largest accepted decimal exponent: k = 100001 - 1.
    auto r = pyfrac::parse_fraction("1.5e100001");
    ASSERT_TRUE(r.ok());
    // One digit after the point uses up one power of ten, so the value is 15 * 10**100000. That is
    // why this exponent passes while 1e100001 is refused.
    EXPECT_EQ(r.value(), sym::Rational(15 * pytest::pow10(100000)));
}

TEST(FractionFromFloat, ReadsTheShortestRepr) {
    // The double nearest to 0.1 is not exactly 1/10; its true denominator is a power of two. Going
    // through the shortest repr recovers the decimal value.
    EXPECT_EQ(*pyfrac::fraction_from_float(0.1), sym::Rational(1, 10));
    EXPECT_EQ(*pyfrac::fraction_from_float(1e-05), sym::Rational(1, 100000));
    EXPECT_EQ(*pyfrac::fraction_from_float(1e16), sym::Rational(pytest::pow10(16)));
    EXPECT_EQ(*pyfrac::fraction_from_float(-2.5), sym::Rational(-5, 2));
    // NaN and the infinities have no rational value, so the returned optional is empty and must
    // not be dereferenced.
    EXPECT_FALSE(pyfrac::fraction_from_float(NAN));
    EXPECT_FALSE(pyfrac::fraction_from_float(INFINITY));
}

}  // namespace VN_FILE_ID
}  // namespace
