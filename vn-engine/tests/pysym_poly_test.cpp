// Exact polynomial arithmetic, division, gcd and square-free decomposition.
#include "exact/pysym_poly.h"

#include <gtest/gtest.h>

#include "pysym_test_util.h"

namespace {
namespace VN_FILE_ID {

using pysymtest::C;
using pysymtest::P;

TEST(Poly, ArithmeticKeepsTheFirstGeneratorAndDropsTrailingZeros) {
    // Coefficients are listed lowest degree first, so this is x itself. The zero polynomial is the
    // empty list.
    pysym::Poly x = P({"0", "1"});
    // Both coefficients cancel, and the result must shrink to the empty list instead of staying
    // [0, 0], while the generator name survives.
    pysym::Poly s = pysym::poly_add(x, pysym::poly_neg(x).coeffs);
    EXPECT_EQ(C(s), "[]");
    EXPECT_EQ(s.gen, "x");
    // The middle sum 2 + -2 leaves a zero that has to stay, since it holds the place of x**1. Only
    // zeros at the high end are dropped. The second operand is a bare coefficient list, so its "y"
    // plays no part.
    EXPECT_EQ(C(pysym::poly_add(P({"1", "2"}), P({"3", "-2", "5"}, "y").coeffs)), "[4, 0, 5]");
    EXPECT_EQ(pysym::poly_add(P({"1"}, "t"), P({"1"}).coeffs).gen, "t");
    EXPECT_EQ(C(pysym::poly_mul(P({"1", "1"}), P({"-1", "1"}).coeffs)), "[-1, 0, 1]");
    EXPECT_EQ(C(pysym::poly_mul(P({"1", "1"}), {})), "[]");
    EXPECT_EQ(C(pysym::poly_scale(P({"1", "2"}), sym::Rational(1, 2))), "[1/2, 1]");
    EXPECT_EQ(C(pysym::poly_scale(P({"1", "2"}), sym::Rational(0))), "[]");
    EXPECT_EQ(C(pysym::poly_pow(P({"1", "1"}), 3)), "[1, 3, 3, 1]");
    // The zeroth power is 1 even for the zero polynomial, while a positive power of zero stays
    // empty.
    EXPECT_EQ(C(pysym::poly_pow(P({}), 0)), "[1]");
    EXPECT_EQ(C(pysym::poly_pow(P({}), 2)), "[]");
    EXPECT_EQ(C(pysym::poly_constant("x", sym::Rational(0))), "[]");
    EXPECT_EQ(C(pysym::poly_from_coeffs("x", {1, 0, 0})), "[1]");
    // The reversed form writes zero as [0], unlike the stored form, where zero is empty.
    EXPECT_EQ(C(pysym::poly_coeffs_reversed({})), "[0]");
    EXPECT_EQ(C(pysym::poly_coeffs_reversed(P({"1", "0", "3"}).coeffs)), "[3, 0, 1]");
}

TEST(Poly, DivisionMonicAndGcd) {
    // A dividend of lower degree than the divisor gives a zero quotient and comes back whole as
    // the remainder.
    auto [q1, r1] = pysym::poly_div_rem(P({"0", "1"}), P({"1", "0", "1"}).coeffs);
    EXPECT_EQ(C(q1), "[]");
    EXPECT_EQ(C(r1), "[0, 1]");
    auto [q2, r2] = pysym::poly_div_rem(P({"-1", "0", "1"}), P({"-1", "1"}).coeffs);
    EXPECT_EQ(C(q2), "[1, 1]");
    EXPECT_EQ(C(r2), "[]");
    auto [q3, r3] = pysym::poly_div_rem(P({"1", "2", "3", "4"}), P({"1", "2"}).coeffs);
    // 4x^3+3x^2+2x+1 = (2x+1)(2x^2 + x/2 + 3/4) + 1/4
    EXPECT_EQ(C(q3), "[3/4, 1/2, 2]");
    EXPECT_EQ(C(r3), "[1/4]");

    EXPECT_EQ(C(pysym::poly_monic(P({"4", "2"}))), "[2, 1]");
    EXPECT_EQ(C(pysym::poly_monic(P({}))), "[]");
    // The gcd is made monic: x**2 - 1 and (x + 1)**2 share x + 1. Coprime inputs give 1, two zeros
    // give zero, and a gcd with zero is the other operand made monic, so 2 + 4x becomes 1/2 + x.
    EXPECT_EQ(C(pysym::poly_gcd(P({"-1", "0", "1"}), P({"1", "2", "1"}))), "[1, 1]");
    EXPECT_EQ(C(pysym::poly_gcd(P({"1", "0", "1"}), P({"0", "1"}))), "[1]");
    EXPECT_EQ(C(pysym::poly_gcd(P({}), P({}))), "[]");
    EXPECT_EQ(C(pysym::poly_gcd(P({"2", "4"}), P({}))), "[1/2, 1]");
}

TEST(Poly, DerivativeAndAntiderivative) {
    EXPECT_EQ(C(pysym::poly_derivative(P({"5"}))), "[]");
    EXPECT_EQ(C(pysym::poly_derivative(P({"1", "2", "3"}))), "[2, 6]");
    // The constant of integration is 0, so every power moves up one place behind a leading 0, and
    // zero stays empty.
    EXPECT_EQ(C(pysym::poly_integrate(P({"3"}))), "[0, 3]");
    EXPECT_EQ(C(pysym::poly_integrate(P({}))), "[]");
    EXPECT_EQ(C(pysym::poly_integrate(P({"1", "1", "1"}))), "[0, 1, 1/2, 1/3]");
}

TEST(Poly, SquareFreePartAndYun) {
    // (x - 1)^2 (x + 2) = x^3 - 3x + 2
    pysym::Poly f = P({"2", "-3", "0", "1"});
    // A nonzero constant has the square-free part 1, while zero stays zero. For f the repeated
    // factor is kept once: (x - 1)(x + 2) = x**2 + x - 2.
    EXPECT_EQ(C(pysym::poly_sqf_part(P({"5"}))), "[1]");
    EXPECT_EQ(C(pysym::poly_sqf_part(P({}))), "[]");
    EXPECT_EQ(C(pysym::poly_sqf_part(f)), "[-2, 1, 1]");

    struct Case {
        pysym::Poly p;
        const char* want;
    };
    // The text is the leading coefficient, then pairs of monic factor and multiplicity. The input
    // 2x**2 - 2 thus gives 2 and x**2 - 1 with multiplicity 1, unsplit because both roots have the
    // same multiplicity.
    const Case cases[] = {
        {P({}), "0 []"},
        {P({"7"}), "7 []"},
        {P({"-2", "0", "2"}), "2 [([-1, 0, 1], 1)]"},
        {f, "1 [([2, 1], 1), ([-1, 1], 2)]"},
        {P({"0", "0", "0", "1"}), "1 [([0, 1], 3)]"},
        // 3 (x+1)^3 (x-2): multiplicity 2 has no factor and is left out.
        {pysym::poly_scale(
             pysym::poly_mul(pysym::poly_pow(P({"1", "1"}), 3), P({"-2", "1"}).coeffs),
             sym::Rational(3)),
         "3 [([-2, 1], 1), ([1, 1], 3)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        auto [lc, fs] = pysym::poly_sqf_list(c.p);
        std::string got = lc.get_str() + " [";
        for (std::size_t i = 0; i < fs.size(); ++i) {
            if (i) got += ", ";
            got += "(" + C(fs[i].first) + ", " + std::to_string(fs[i].second) + ")";
        }
        EXPECT_EQ(got + "]", c.want);
    }
}

TEST(Poly, YunReassemblesRandomProducts) {
    // lc * prod f_i^i equals the input for products of small random factors.
    unsigned seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic make the draws the same on every run. Each
    // draw lies in -3..3.
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % 7) - 3;
    };
    for (int round = 0; round < 40; ++round) {
        pysym::Poly p = P({"1"});
        for (int k = 0; k < 4; ++k) {
            // The exponent is 1 to 3: next() + 3 lies in 0..6 and its remainder by 3 in 0..2. The
            // same a may be drawn again in a later pass, and then the multiplicities add up.
            int a = next(), m = 1 + (next() + 3) % 3;
            p = pysym::poly_mul(p, pysym::poly_pow(P({std::to_string(a).c_str(), "1"}), m).coeffs);
        }
        p = pysym::poly_scale(p, sym::Rational(2, 3));
        auto [lc, fs] = pysym::poly_sqf_list(p);
        pysym::Poly back = pysym::poly_constant("x", lc);
        for (std::size_t i = 0; i < fs.size(); ++i) {
            back = pysym::poly_mul(back, pysym::poly_pow(fs[i].first, fs[i].second).coeffs);
            if (i) {
                // Factors of equal multiplicity are merged into one, so the multiplicities rise
                // strictly.
                EXPECT_LT(fs[i - 1].second, fs[i].second);
            }
            // A factor that is monic and square-free is its own square-free part, so this checks
            // both properties at once.
            EXPECT_EQ(C(pysym::poly_sqf_part(fs[i].first)), C(fs[i].first));
        }
        EXPECT_EQ(C(back), C(p));
    }
}

TEST(Poly, Horner) {
    // 1 + 2 * 1/2 + 3 * 1/4 = 11/4, exact in rationals. An empty list evaluates to 0 at any point.
    EXPECT_EQ(pysym::horner_rational(P({"1", "2", "3"}).coeffs, sym::Rational(1, 2)),
              sym::Rational(11, 4));
    EXPECT_EQ(pysym::horner_rational({}, sym::Rational(7)), sym::Rational(0));
}

}  // namespace VN_FILE_ID
}  // namespace
