// Number text: worked examples, and randomized checks of float_repr (round
// trip, shortest digits, layout) and format_significant (against C's %.*g).
#include "base/num.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {
namespace VN_FILE_ID {

// Compares number texts with fixed examples, then checks them over many random doubles. For
// float_repr the random test reads the text back with read_back and splits it with
// digits_and_exponent, which shows that the value survives, that no shorter text would do and that
// the right layout was picked. For format_significant the C library's own output is the reference.
// The random tests need the C numeric locale and use fixed seeds, so a failing value comes up
// again on the next run.
struct ReprCase {
    double x;
    const char* want;
};

TEST(FloatRepr, Examples) {
    // The pairs sit on both sides of the layout switches: 0.0001 is fixed and 1e-05 is not, 1e15
    // is fixed and 1e16 is not. Zero and infinity keep their sign, but NaN loses it.
    const ReprCase cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.0, "123.0"},
        {-1.5, "-1.5"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {1.5e-05, "1.5e-05"},
        {2.5e-07, "2.5e-07"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {1e22, "1e+22"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e+308, "1.7976931348623157e+308"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {NAN, "nan"},
        {-NAN, "nan"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {123456.789, "123456.789"},
        {-2.5e-5, "-2.5e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(num::float_repr(c.x), c.want);
    }
}

TEST(ComplexPartRepr, Examples) {
    // Whole numbers carry no ".0" in this form: 1e15 gives 1000000000000000, where float_repr adds
    // ".0". The switch to exponent form at 1e16 is the same.
    const ReprCase cases[] = {
        {1.0, "1"},     {-0.0, "-0"},     {1e15, "1000000000000000"}, {0.5, "0.5"}, {1e16, "1e+16"},
        {100.0, "100"}, {1e-05, "1e-05"}, {-INFINITY, "-inf"},        {NAN, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(num::complex_part_repr(c.x), c.want);
    }
}

struct SigCase {
    double x;
    unsigned n;
    const char* want;
};

TEST(FormatSignificant, Examples) {
    // Exact ties go to the even digit: at two digits 0.125 gives 0.12 and 0.375 gives 0.38. The
    // layout is chosen after rounding, so 999999.5 at six digits becomes 1e+06. A count of 0 acts
    // as 1, which turns 35 into 4e+01.
    const SigCase cases[] = {
        {3.14159265, 6, "3.14159"},
        {100.0, 6, "100"},
        {0.0001, 6, "0.0001"},
        {0.00001, 6, "1e-05"},
        {1234567.0, 6, "1.23457e+06"},
        {123456789.0, 6, "1.23457e+08"},
        {999999.5, 6, "1e+06"},
        {-0.0, 6, "-0"},
        {1.0 / 3.0, 4, "0.3333"},
        {2.0 / 3.0, 4, "0.6667"},
        {12345.678, 4, "1.235e+04"},
        {0.000123456, 4, "0.0001235"},
        {1e100, 4, "1e+100"},
        {-2.0, 4, "-2"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 1, "2"},
        {35.0, 0, "4e+01"},
        {123456.0, 6, "123456"},
        {9.9999996, 6, "10"},
        {NAN, 6, "nan"},
        {-NAN, 6, "nan"},
        {INFINITY, 4, "inf"},
        {-INFINITY, 4, "-inf"},
        {0.0, 6, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(num::format_significant(c.x, c.n), c.want);
    }
}

// Random bit patterns cover every exponent, subnormals and both signs.
double random_finite(std::mt19937_64& rng) {
    // Patterns that are NaN or infinite are drawn again; they share one of the 2048 exponent
    // values, so repeats are rare.
    for (;;) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) return d;
    }
}

double read_back(const std::string& s) {
    double d = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so the end
    // pointer is checked too; otherwise trailing characters would go unnoticed.
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    EXPECT_EQ(r.ec, std::errc()) << s;
    EXPECT_EQ(r.ptr, s.data() + s.size()) << s;
    return d;
}

// Significant digits and decimal exponent of a repr text.
void digits_and_exponent(const std::string& s, std::string& digits, int& exp) {
    std::string mant = s;
    exp = 0;
    if (auto e = s.find('e'); e != std::string::npos) {
        mant = s.substr(0, e);
        exp = std::stoi(s.substr(e + 1));
    }
    if (!mant.empty() && mant[0] == '-') mant.erase(0, 1);
    auto point = mant.find('.');
    std::string all = mant;
    int int_len = static_cast<int>(point == std::string::npos ? mant.size() : point);
    if (point != std::string::npos) all.erase(point, 1);
    // The text must hold a non-zero digit, or there is no first position to cut from. The caller
    // skips zero for this reason.
    auto first = all.find_first_not_of('0');
    digits = all.substr(first);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // The exponent belongs to the first significant digit. For "0.00012" the integer part has 1
    // digit and 4 zeros come first, so 0 + 1 - 1 - 4 = -4; for "1000.0" it is 4 - 1 - 0 = 3.
    exp += int_len - 1 - static_cast<int>(first);
}

TEST(FloatRepr, RandomRoundTripShortestAndLayout) {
    // snprintf writes the locale's decimal point, while from_chars accepts only '.', so another
    // locale would break the comparison.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 rng(20261213);
    char buf[64];
    for (int i = 0; i < 1000000; ++i) {
        const double x = random_finite(rng);
        const std::string s = num::float_repr(x);
        const double back = read_back(s);
        // -0.0 == 0.0 holds, so the sign needs its own check.
        ASSERT_TRUE(back == x && std::signbit(back) == std::signbit(x)) << s;
        if (x == 0.0) continue;
        std::string digits;
        int exp = 0;
        digits_and_exponent(s, digits, exp);
        const int k = static_cast<int>(digits.size());
        // Shortest: the correctly rounded text with one digit fewer must not read back.
        if (k > 1) {
            // %e counts the digits after the point, so k - 2 gives k - 1 significant digits. For
            // 0.30000000000000004, k is 17 and the 16-digit text is 3.000000000000000e-01, which
            // reads back as a different double.
            std::snprintf(buf, sizeof buf, "%.*e", k - 2, x);
            ASSERT_NE(read_back(buf), x)
                << s << " is not the shortest; " << buf << " also reads back";
        }
        // Layout: exponent form exactly outside -4 <= E <= 15.
        const bool exp_form = s.find('e') != std::string::npos;
        ASSERT_EQ(exp_form, exp < -4 || exp > 15) << s;
        if (!exp_form) {
            // Without a point a whole number would look like an integer.
            ASSERT_NE(s.find('.'), std::string::npos) << s;
        }
    }
}

TEST(FormatSignificant, RandomAgreesWithPrintfG) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 rng(7);
    char buf[128];
    // The counts go past 17, where the digits come from the exact binary value and no longer from
    // the shortest text.
    const unsigned ns[] = {1, 2, 3, 4, 6, 8, 12, 15, 17, 20};
    for (int i = 0; i < 300000; ++i) {
        const double x = random_finite(rng);
        const unsigned n = ns[i % (sizeof ns / sizeof ns[0])];
        std::snprintf(buf, sizeof buf, "%.*g", static_cast<int>(n), x);
        ASSERT_EQ(num::format_significant(x, n), buf) << "n=" << n;
    }
    // Values near powers of ten, where rounding carries into a new digit.
    for (int e = -30; e <= 30; ++e) {
        for (double m : {0.99999995, 0.9999995, 0.999995, 1.0, 9.5, 9.9999996}) {
            // pow may be slightly off, which does no harm: both sides format the same x.
            const double x = m * std::pow(10.0, e);
            for (unsigned n : {1u, 2u, 4u, 6u}) {
                std::snprintf(buf, sizeof buf, "%.*g", static_cast<int>(n), x);
                ASSERT_EQ(num::format_significant(x, n), buf) << x << " n=" << n;
            }
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
