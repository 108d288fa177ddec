// Real-root isolation: exact roots, isolating intervals, their doubles, the
// best rational approximation and comparisons with rationals.
#include "symbolic/pysym_roots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pysym_test_util.h"

namespace {

using pysymtest::P;

std::string show(const pysym::RealRoot& r) {
    if (r.is_exact()) return r.low.get_str();
    return "(" + r.low.get_str() + ", " + r.high.get_str() + ")";
}

std::string show_roots(const pysym::Poly& p) {
    auto r = pysym::poly_real_roots(p);
    if (!r.ok()) return "!" + r.error().message();
    std::string s;
    for (const auto& x : r.value()) s += (s.empty() ? "" : " ") + show(x);
    return s;
}

TEST(RealRoots, Table) {
    struct Case {
        pysym::Poly p;
        const char* want;
    };
    const Case cases[] = {
        {P({}), ""},
        {P({"5"}), ""},
        {P({"1", "0", "1"}), ""},
        {P({"0", "1"}), "0"},
        {P({"-1", "3"}), "1/3"},
        {P({"-1", "0", "4"}), "-1/2 1/2"},
        {P({"0", "-1", "0", "1"}), "-1 0 1"},
        {P({"2", "-3", "0", "1"}), "-2 1"},
        {P({"-2", "0", "1"}), "(-3/2, -9/8) (9/8, 3/2)"},
        {P({"-2", "0", "0", "1"}), "(9/8, 3/2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(show_roots(c.p), c.want);
    }
}

TEST(RealRoots, IntervalDoublesAreTheNearest) {
    pysym::Poly p = P({"-2", "0", "1"});
    auto r = pysym::poly_real_roots(p).value();
    pysym::Coeffs s = pysym::poly_sqf_part(p).coeffs;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(pysym::real_root_to_f64(r[0], s), -std::sqrt(2.0));
    EXPECT_EQ(pysym::real_root_to_f64(r[1], s), std::sqrt(2.0));
}

// A root lying inside the small gap that is skipped around an exact midpoint
// root is still found: x (x - 1/4096) has its roots 0 (met as the midpoint of
// the first interval) and 1/4096, closer than the default gap 2B/1024.
TEST(RealRoots, RootNearAnExactMidpointIsNotLost) {
    pysym::Poly p = P({"0", "-1/4096", "1"});
    EXPECT_EQ(show_roots(p), "0 1/4096");
    // Also a pair of irrational roots next to the midpoint 0: x (x^2 - 1e-8).
    pysym::Poly q = P({"0", "-1/100000000", "0", "1"});
    auto r = pysym::poly_real_roots(q);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 3u);
    pysym::Coeffs s = pysym::poly_sqf_part(q).coeffs;
    EXPECT_DOUBLE_EQ(pysym::real_root_to_f64(r.value()[0], s), -1e-4);
    EXPECT_EQ(show(r.value()[1]), "0");
    EXPECT_DOUBLE_EQ(pysym::real_root_to_f64(r.value()[2], s), 1e-4);
}

TEST(RealRoots, ManyRootsAscending) {
    // (x-1)(x-2)...(x-12) and Wilkinson-like spacing with fractions.
    pysym::Poly p = P({"1"});
    for (int k = 1; k <= 12; ++k)
        p = pysym::poly_mul(p, P({std::to_string(-k).c_str(), "1"}).coeffs);
    EXPECT_EQ(show_roots(p), "1 2 3 4 5 6 7 8 9 10 11 12");
    pysym::Poly q = pysym::poly_mul(P({"-1", "0", "3"}), P({"-5", "0", "1"}).coeffs);
    auto r = pysym::poly_real_roots(q).value();
    pysym::Coeffs s = pysym::poly_sqf_part(q).coeffs;
    std::vector<double> got;
    for (const auto& x : r) got.push_back(pysym::real_root_to_f64(x, s));
    std::vector<double> want = {-std::sqrt(5.0), -std::sqrt(1.0 / 3.0), std::sqrt(1.0 / 3.0),
                                std::sqrt(5.0)};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
}

TEST(RealRoots, IsolationStopsAtItsBudget) {
    pysym::Poly p = P({"1"});
    for (int k = 1; k <= 6; ++k)
        p = pysym::poly_mul(p, P({std::to_string(-k).c_str(), "1"}).coeffs);
    auto r = pysym::poly_real_roots(p, 3);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Unsupported);
    EXPECT_EQ(r.error().message(), "real_roots: root isolation needs more than 3 steps");
    EXPECT_TRUE(pysym::poly_real_roots(p).ok());
}

TEST(RealRoots, BestRationalApproximation) {
    struct Case {
        sym::Rational m;
        long max_den;
        sym::Rational want;
    };
    const Case cases[] = {
        {sym::Rational(1, 2), 1, sym::Rational(0)},
        {sym::Rational(-1, 2), 1, sym::Rational(-1)},
        {sym::Rational(7, 10), 2, sym::Rational(1, 2)},
        {sym::Rational(355, 113), 100, sym::Rational(311, 99)},
        {sym::Rational(3, 7), 10, sym::Rational(3, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.get_str());
        EXPECT_EQ(pysym::best_rational_approximation(c.m, sym::BigInt(c.max_den)), c.want);
    }
}

TEST(RealRoots, CompareRoot) {
    pysym::Coeffs s = P({"-2", "0", "1"}).coeffs;
    pysym::RealRoot r = pysym::RealRoot::interval(sym::Rational(9, 8), sym::Rational(3, 2));
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(1)), 1);
    EXPECT_EQ(show(r), "(9/8, 3/2)");
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(5, 4)), 1);
    EXPECT_EQ(show(r), "(5/4, 3/2)");
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(2)), -1);
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(3, 2) - sym::Rational(1, 100)), -1);

    pysym::RealRoot e = pysym::RealRoot::exact(sym::Rational(1, 3));
    EXPECT_EQ(pysym::compare_root(e, P({"-1", "3"}).coeffs, sym::Rational(1, 3)), 0);
    // An interval whose polynomial vanishes at x turns exact.
    pysym::RealRoot z = pysym::RealRoot::interval(sym::Rational(0), sym::Rational(1));
    EXPECT_EQ(pysym::compare_root(z, P({"-1", "2"}).coeffs, sym::Rational(1, 2)), 0);
    EXPECT_EQ(show(z), "1/2");
}

TEST(RealRoots, SignVariations) {
    std::vector<pysym::Poly> seq = {P({"-2", "0", "1"}), P({"0", "2"}), P({"2"})};
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(-3)), 2u);
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(3)), 0u);
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(0)), 1u);
    EXPECT_EQ(pysym::sign_variations({P({}), P({})}, sym::Rational(0)), 0u);
}

}  // namespace
