// Summation to infinity: closed forms against known values and partial sums,
// refusals with their reasons, and the support terms.
#include "symbolic/pysum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sym_test_util.h"
#include "symbolic/pysym_eval.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;
using sym::Rational;

// The denominator is unsigned, so a negative value carries its sign in the numerator, as in
// R(-691, 2730).
Rational R(std::int64_t n, std::uint64_t d = 1) { return sym::small_rational(n, d); }

// The index symbol shared by the tests. Its name must stay equal to the "n" passed as the index to
// summation, split_terms and index_power, or the summands would no longer depend on the index
// being summed.
const sym::ExprRef n = sym::make_symbol("n");

// Folds a refusal and an answer into one string, so a table can list "zoo" and "nan", which are
// successful results, beside errors. The error message already begins with "summation: ", hence
// the double prefix in the expected texts.
std::string sum_str(const sym::ExprRef& e, std::int64_t start) {
    auto r = pysum::summation(e, "n", start);
    if (!r.ok()) return "error:" + r.error().message();
    return str(r.value());
}

// Evaluates with no symbol bound, so the expression must be free of n. A failure is recorded
// without stopping the test, and whatever r.value holds is still returned.
double value_of(const sym::ExprRef& e) {
    auto r = pysym::eval_f64(*e, sym::lookup_nothing());
    EXPECT_TRUE(r.ok());
    return r.value;
}

// Each expected form can be checked by hand. For 1/((n+1)(n+3)) from 0, partial fractions give
// half of 1/(n+1) - 1/(n+3); all but 1 and 1/2 cancel, leaving 3/4. The same telescoping from
// 99999 leaves the single term 1/99999. In the last row 2^-n and n 2^-n contribute 2 each.
TEST(Summation, ClosedForms) {
    struct Case {
        sym::ExprRef summand;
        std::int64_t start;
        sym::ExprRef want;
    } cases[] = {
        {pw(n, N(-2)), 1, mul({Q(1, 6), pw(pi(), N(2))})},
        {div(N(1), mul({n, add({n, N(1)})})), 1, N(1)},
        {pw(add({n, Q(1, 2)}), N(-2)), 0, mul({Q(1, 2), pw(pi(), N(2))})},
        {pw(Q(1, 2), n), 0, N(2)},
        {mul({n, pw(Q(1, 2), n)}), 0, N(2)},
        {div(pw(Q(1, 2), n), n), 1, neg(fn(FuncKind::log, Q(1, 2)))},
        {div(pw(N(-1), n), n), 1, neg(fn(FuncKind::log, N(2)))},
        {div(pw(N(-1), n), pw(n, N(2))), 1, mul({Q(-1, 12), pw(pi(), N(2))})},
        {N(0), 1, N(0)},
        {div(N(1), mul({n, add({n, N(1)})})), 99999, Q(1, 99999)},
        {pw(n, N(-4)), 1, mul({Q(1, 90), pw(pi(), N(4))})},
        {div(N(1), mul({add({n, N(1)}), add({n, N(3)})})), 0, Q(3, 4)},
        {add({pw(N(2), neg(n)), mul({n, pw(N(2), neg(n))})}), 0, N(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.summand) + " from " + std::to_string(c.start));
        auto r = pysum::summation(c.summand, "n", c.start);
        // Must be an ASSERT, because the next line takes the value. One refused summand therefore
        // ends the whole table.
        ASSERT_TRUE(r.ok()) << r.error().message();
        // Compares printed text, so the answer must have the expected form and not merely an equal
        // value.
        EXPECT_EQ(str(r.value()), str(c.want));
    }
}

TEST(Summation, AgainstPartialSumsWithTailBound) {
    // Sum to N plus a bound on the tail: 1/n^2 has tail below 1/N, 1/(n(n+1))
    // exactly 1/(N+1).
    const int Nmax = 100000;
    double s2 = 0, s11 = 0;
    // Runs from the smallest term to the largest, so the tiny terms are not rounded away against a
    // sum that is already large.
    for (int k = Nmax; k >= 1; --k) {
        // The cast to double comes before the product, since 100000 squared is 10^10 and would
        // overflow a 32-bit int.
        s2 += 1.0 / (double(k) * k);
        s11 += 1.0 / (double(k) * (k + 1.0));
    }
    double v2 = value_of(pysum::summation(pw(n, N(-2)), "n", 1).value());
    EXPECT_GE(v2, s2);
    EXPECT_LE(v2, s2 + 1.0 / Nmax);
    EXPECT_NEAR(v2, M_PI * M_PI / 6, 1e-15);
    double v11 = value_of(pysum::summation(div(N(1), mul({n, add({n, N(1)})})), "n", 1).value());
    // The partial sum is 1 - 1/(N+1), so adding the exact tail gives 1. The tolerance leaves room
    // for the rounding of 100000 additions.
    EXPECT_NEAR(v11, s11 + 1.0 / (Nmax + 1.0), 1e-12);
}

TEST(Summation, FloatValuedParts) {
    // Odd zeta values and pure non-integer powers come from float zeta, made
    // exact through their decimal text.
    double z3 = value_of(pysum::summation(pw(n, N(-3)), "n", 1).value());
    // Doubles between 1 and 2 are about 2.2e-16 apart, so this tolerance accepts only the very
    // double the literal rounds to.
    EXPECT_NEAR(z3, 1.2020569031595942, 2e-16);
    auto r = pysum::summation(pw(n, N(-3)), "n", 1);
    // The answer has to be a plain number node, not an expression that still holds a function of
    // 3.
    EXPECT_TRUE(r.value()->is_number());
    double z15 = value_of(pysum::summation(pw(n, Q(-3, 2)), "n", 1).value());
    EXPECT_NEAR(z15, 2.612375348685488, 1e-15);
    // Starting at 3 leaves out the terms for 1 and 2: 2.612375 - 1 - 0.353553 = 1.258822.
    double z15_3 = value_of(pysum::summation(pw(n, Q(-3, 2)), "n", 3).value());
    EXPECT_NEAR(z15_3, 1.2588219580922146, 1e-15);
    // (-1)^n / (n + 1/2) from 0 through digamma: pi/2 (Leibniz).
    double lb = value_of(pysum::summation(div(pw(N(-1), n), add({n, Q(1, 2)})), "n", 0).value());
    EXPECT_NEAR(lb, M_PI / 2, 1e-12);
    // 1/(n + 1/3)^2 from 0 through Hurwitz zeta(2, 1/3) = 10.0956...
    double hz = value_of(pysum::summation(pw(add({n, Q(1, 3)}), N(-2)), "n", 0).value());
    EXPECT_NEAR(hz, 10.095597125427096, 1e-10);
}

// Divergence is answered with "zoo" and a sum that converges without a supported form with "nan";
// both are ordinary results. With poles at -1/2 and -1/3 the terms do not telescope, hence "nan".
// When a divergent term and such a term are added, "nan" wins. Only the last row is an error:
// starting at 100000, the factor n + 1 is already 100001, one past the limit that bounded_integer
// accepts, while the start 99999 in ClosedForms still passes.
TEST(Summation, DivergentAndUnrepresentable) {
    const struct {
        sym::ExprRef s;
        std::int64_t start;
        const char* want;
    } cases[] = {
        {div(N(1), n), 1, "zoo"},
        {div(N(1), add({n, N(-5)})), 1, "zoo"},
        {div(N(1), mul({add({n, Q(1, 2)}), add({n, Q(1, 3)})})), 0, "nan"},
        {div(pw(N(2), n), add({pw(n, N(2)), N(1)})), 0, "zoo"},
        {mul({pw(N(-1), n), n}), 0, "zoo"},
        {n, 0, "zoo"},
        {pw(n, Q(-3, 2)), 0, "zoo"},
        {pw(n, Q(-1, 2)), 1, "zoo"},
        {add({div(pw(N(2), n), n), div(N(1), mul({add({n, Q(1, 2)}), add({n, Q(1, 3)})}))}), 1,
         "nan"},
        {div(N(1), mul({n, add({n, N(1)})})), 100000, "error:summation: a pole too far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.s));
        EXPECT_EQ(sum_str(c.s, c.start), c.want);
    }
}

TEST(Summation, Refusals) {
    sym::ExprList many;
    // Every term has its own ratio, from 1/2 to 1/66, so none can be merged with another and all
    // 65 count.
    for (int i = 0; i < 65; ++i) many.push_back(mul({N(i + 1), pw(n, N(-2)), pw(Q(1, i + 2), n)}));
    sym::ExprRef big_num = N(1);
    // Builds (n+1)(n+2)...(n+25), which the table uses as a denominator. It reaches degree 25 in
    // factored form, and deg25 does so in expanded form, so both routes to the degree limit are
    // covered.
    for (int i = 0; i < 25; ++i) big_num = mul({big_num, add({n, N(i + 1)})});
    sym::ExprRef deg25 = div(N(1), add({pw(n, N(25)), N(1)}));
    // The reason is the text after the common prefix. The last row adds 1/n, which alone would
    // give "zoo", to an unsupported term: the refusal must come through instead of being hidden by
    // the divergence.
    const struct {
        sym::ExprRef s;
        std::int64_t start;
        const char* reason;
    } cases[] = {
        {pw(n, N(-2)), 100001, "a starting index too large"},
        {pw(n, N(-2)), -100001, "a starting index too large"},
        {sym::expr_add_many(many), 1, "too many terms"},
        {div(pw(Q(1, 2), n), pw(n, N(2))), 1,
         "a geometric term over a squared factor (a polylogarithm)"},
        {div(pw(Q(1, 2), n), add({n, Q(1, 2)})), 0,
         "a pole that is not an integer, under a geometric term"},
        {div(N(1), add({pw(n, N(2)), N(1)})), 0, "a denominator with complex roots"},
        {div(N(1), add({pw(n, N(2)), N(-2)})), 0, "a denominator with irrational roots"},
        {mul({pw(N(2), n), pw(n, Q(-1, 2))}), 1,
         "a term that is not a rational function times a geometric factor"},
        {fn(FuncKind::sin, n), 1,
         "a term that is not a rational function times a geometric factor"},
        {div(N(1), big_num), 0, "a term of too high a degree"},
        {deg25, 0, "a term of too high a degree"},
        {pw(N(2), pw(n, N(2))), 0,
         "a power of the index whose exponent is not a n + c with integers a, c"},
        {add({div(N(1), n), mul({pw(N(2), n), pw(n, Q(-1, 2))})}), 1,
         "a term that is not a rational function times a geometric factor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.s));
        EXPECT_EQ(sum_str(c.s, c.start), std::string("error:summation: ") + c.reason);
    }
    EXPECT_EQ(pysum::missing_limits_error(), py::PyError::type("summation() missing its limits"));
    // Degree 24 is accepted.
    sym::ExprRef deg24 = div(N(1), mul({pw(n, N(22)), add({n, N(1)}), add({n, N(2)})}));
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // error prefix. The sum itself is not checked, only that it is accepted.
    EXPECT_EQ(sum_str(deg24, 1).rfind("error:", 0), std::string::npos);
}

TEST(SplitTerms, Parts) {
    // 2^(n+3) / 3^n is 8 (2/3)^n: the constant part of the exponent moves into the coefficient and
    // the two bases combine into one ratio.
    auto parts = pysum::split_terms(div(pw(N(2), add({n, N(3)})), pw(N(3), n)), "n");
    ASSERT_TRUE(parts.ok());
    ASSERT_EQ(parts.value().size(), 1u);
    EXPECT_EQ(parts.value()[0].ratio, R(2, 3));
    EXPECT_EQ(str(parts.value()[0].coefficient), "8");
    // Both terms have the ratio 1/2, so they must become one part with the coefficient 1 + n.
    auto merged = pysum::split_terms(add({pw(N(2), neg(n)), mul({n, pw(N(2), neg(n))})}), "n");
    ASSERT_TRUE(merged.ok());
    ASSERT_EQ(merged.value().size(), 1u);
    EXPECT_EQ(merged.value()[0].ratio, R(1, 2));
    EXPECT_EQ(str(merged.value()[0].coefficient), str(add({n, N(1)})));
}

// A success holds the pair (c, r) with f = c r^n, so 3^(2n-1) becomes (1/3, 9) and the nested
// (2^(n+1))^-2 becomes (1/4, 1/4). An empty success means f is not a constant raised to the index,
// as with n^2, sqrt(2) or sin(n). An error means f does have the index in an exponent but in a
// shape that is refused.
TEST(SupportTerms, IndexPower) {
    using P = std::optional<std::pair<Rational, Rational>>;
    // A null err marks a success, and then want is compared even when it is empty. When err is
    // set, want is ignored.
    const struct {
        sym::ExprRef f;
        P want;
        const char* err;
    } cases[] = {
        {pw(N(2), n), P{{R(1), R(2)}}, nullptr},
        {pw(N(3), add({mul({N(2), n}), N(-1)})), P{{R(1, 3), R(9)}}, nullptr},
        {pw(Q(1, 2), neg(n)), P{{R(1), R(2)}}, nullptr},
        {sym::detail::make_pow_node(pw(N(2), n), N(3)), P{{R(1), R(8)}}, nullptr},
        {sym::detail::make_pow_node(sym::detail::make_pow_node(N(2), add({n, N(1)})), N(-2)),
         P{{R(1, 4), R(1, 4)}}, nullptr},
        {pw(n, N(2)), P{}, nullptr},
        {sqrt_(N(2)), P{}, nullptr},
        {fn(FuncKind::sin, n), P{}, nullptr},
        {pw(N(2), pw(n, N(2))), P{},
         "a power of the index whose exponent is not a n + c with integers a, c"},
        {pw(N(2), div(n, N(2))), P{},
         "a power of the index whose exponent is not a n + c with integers a, c"},
        {pw(N(2), mul({N(65), n})), P{}, "an exponent coefficient too large"},
        {pw(N(2), add({n, N(4097)})), P{}, "an exponent coefficient too large"},
        {sym::detail::make_pow_node(N(0), n), P{}, "a power of the index with this base"},
        {pw(pi(), n), P{}, "a power of the index with a base that is not rational"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.f));
        auto r = pysum::index_power(c.f, "n", 0);
        if (c.err) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), pysum::summation_error(c.err));
        } else {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.value(), c.want);
        }
    }
}

TEST(SupportTerms, ExactPowersAndBounds) {
    // Zero to the power zero counts as 1, so among the powers of zero tried here only the negative
    // one is refused.
    EXPECT_EQ(pysum::rational_power(R(0), 0).value(), R(1));
    EXPECT_EQ(pysum::rational_power(R(0), -1).error(),
              pysum::summation_error("zero to a negative power"));
    EXPECT_EQ(pysum::rational_power(R(2, 3), -3).value(), R(27, 8));
    // 2 takes 3 bits: 1333333 * 3 < 4000001 <= 1333334 * 3.
    EXPECT_TRUE(pysum::rational_power(R(2), 1333333).ok());
    EXPECT_EQ(pysum::rational_power(R(2), 1333334).error(),
              pysum::summation_error("a power too large to hold exactly"));
    // The magnitude of INT64_MIN does not fit in an int64, so a plain negation of the exponent
    // would overflow before the size could be judged.
    EXPECT_EQ(pysum::rational_power(R(3), INT64_MIN).error(),
              pysum::summation_error("a power too large to hold exactly"));
    // The limit of 100000 is inclusive for both signs. The caller's text is extended with " too
    // far" for an integer beyond it and returned unchanged for a value that is not an integer.
    EXPECT_EQ(pysum::bounded_integer(R(100000), "a pole").value(), 100000);
    EXPECT_EQ(pysum::bounded_integer(R(-100000), "a pole").value(), -100000);
    EXPECT_EQ(pysum::bounded_integer(R(100001), "a pole").error(),
              pysum::summation_error("a pole too far"));
    EXPECT_EQ(pysum::bounded_integer(R(1, 2), "a pole").error(), pysum::summation_error("a pole"));
    // The result is one shorter than the input, so a single value leaves nothing.
    EXPECT_TRUE(pysum::differences({R(1)}).empty());
    EXPECT_EQ(pysum::differences({R(1), R(4), R(9)}), (std::vector<Rational>{R(3), R(5)}));
    pysym::Poly p = pysym::poly_from_coeffs("n", {R(1), R(0), R(1)});  // n^2 + 1
    // Coefficients run from the constant upwards: (n+2)^2 + 1 = n^2 + 4n + 5 is stored as 5, 4, 1.
    EXPECT_EQ(pysum::poly_shift(p, R(2)).coeffs, (pysym::Coeffs{R(5), R(4), R(1)}));
    // Both ends of the range are included, giving p(-1), p(0) and p(1).
    EXPECT_EQ(pysum::poly_values(p, -1, 1), (std::vector<Rational>{R(2), R(1), R(2)}));
}

TEST(SupportTerms, RationalToFloat) {
    // A big numerator over a big denominator converts to the nearest double,
    // never to NaN or 0 by accident.
    sym::BigInt big = 1;
    // 10^400 is beyond the largest double, about 1.8e308. Converting numerator and denominator
    // separately would give infinity over infinity, which is NaN.
    for (int i = 0; i < 400; ++i) big *= 10;
    EXPECT_EQ(pysum::rational_to_float(R(1, 3)), 1.0 / 3.0);
    EXPECT_EQ(pysum::rational_to_float(Rational(big + 1, big)), 1.0);
    EXPECT_EQ(pysum::rational_to_float(Rational(big, 1)), INFINITY);
    // Dividing by 7 still leaves a magnitude above 10^399, so the result overflows and must keep
    // its sign.
    EXPECT_EQ(pysum::rational_to_float(Rational(-big, 7)), -INFINITY);
    EXPECT_EQ(pysum::rational_to_float(Rational(big * 3, big * 2)), 1.5);
}

TEST(SupportTerms, BernoulliDigammaHurwitz) {
    auto B = pysum::bernoulli_numbers(12);
    // The sign of B[1] is a convention; this table uses -1/2, not +1/2.
    EXPECT_EQ(B[1], R(-1, 2));
    EXPECT_EQ(B[2], R(1, 6));
    EXPECT_EQ(B[3], R(0));
    EXPECT_EQ(B[12], R(-691, 2730));
    auto f = pysum::bernoulli_over_factorial();
    ASSERT_EQ(f.size(), 6u);
    // The entries hold only the even Bernoulli numbers, starting with B2/2! = (1/6)/2 = 1/12 and
    // then B4/4! = (-1/30)/24 = -1/720.
    EXPECT_EQ(f[0], 1.0 / 12.0);
    EXPECT_EQ(f[1], -1.0 / 720.0);
    EXPECT_NEAR(pysum::digamma(1.0), -0.5772156649015329, 1e-14);
    // Follows from the value at 1: digamma(1/2) = digamma(1) - 2 log 2, or -0.5772 - 1.3863.
    EXPECT_NEAR(pysum::digamma(0.5), -1.9635100260214235, 1e-14);
    // With the offset 1 the Hurwitz function is the ordinary zeta function, so the known value of
    // zeta(2) applies.
    EXPECT_NEAR(pysum::hurwitz_zeta(2.0, 1.0), M_PI * M_PI / 6, 1e-14);
    // The first term, (1/4)^-3 = 64, dominates. The tolerance is wider than above because the
    // result is larger.
    EXPECT_NEAR(pysum::hurwitz_zeta(3.0, 0.25), 64.66386996876847, 1e-11);
}

TEST(SupportTerms, Accumulator) {
    pysum::SumAccumulator acc;
    pysum::add_log_term(acc, R(1), R(2));
    pysum::add_log_term(acc, R(2), R(3));
    // Cancels the first term. Terms with an equal argument are merged, and one whose coefficient
    // reaches zero stays in the list, so the size is still 2.
    pysum::add_log_term(acc, R(-1), R(2));
    ASSERT_EQ(acc.log_terms.size(), 2u);
    EXPECT_EQ(acc.log_terms[0].c, R(0));
    ASSERT_TRUE(pysum::add_zeta_term(acc, 2, R(1)).ok());
    ASSERT_TRUE(pysum::add_zeta_term(acc, 2, R(1)).ok());
    ASSERT_EQ(acc.pi_terms.size(), 1u);
    // Zeta(2) is pi^2/6, so adding it twice gives 1/6 + 1/6 = 1/3 as the coefficient of pi^2.
    // Zeta(6) below is pi^6/945 and opens a second entry, since the power of pi differs.
    EXPECT_EQ(acc.pi_terms[0].c, R(1, 3));
    ASSERT_TRUE(pysum::add_zeta_term(acc, 6, R(1)).ok());
    EXPECT_EQ(acc.pi_terms[1].c, R(1, 945));
    acc.constant = Rational(sym::BigInt(1) << 1000001);
    EXPECT_EQ(pysum::check_constant_size(acc).error(),
              pysum::summation_error("a finite correction too large to hold exactly"));
    // The conversion goes through the shortest decimal text and gives 1/10, not the binary
    // fraction that the double really stores.
    EXPECT_EQ(pysum::exact_from_float(0.1).value(), R(1, 10));
    EXPECT_EQ(pysum::exact_from_float(NAN).error(),
              pysum::summation_error("a value that is not finite"));
}

}  // namespace VN_FILE_ID
}  // namespace
