// Real-root isolation: exact roots, isolating intervals, their doubles, the
// best rational approximation and comparisons with rationals.
#include "symbolic/pysym_roots.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "exact/sym_rational.h"
#include "pysym_test_util.h"
#include "runtime/py_text.h"
#include "symbolic/pysym_sympy.h"

namespace {
namespace VN_FILE_ID {

using pysymtest::P;

// An exact root is held in low alone, so high is printed only for an interval.
std::string show(const pysym::RealRoot& r) {
    if (r.is_exact()) return r.low.get_str();
    return "(" + r.low.get_str() + ", " + r.high.get_str() + ")";
}

// Roots are joined by spaces in the order returned, so the expected strings check the ascending
// order too. A failure shows as "!" and its message, which cannot be mistaken for the empty text
// of a polynomial without real roots.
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
    // Constants, including zero, count as having no roots. A repeated root is listed once, as 1 is
    // for (x - 1)**2 (x + 2). Rational roots must come out exact, and only irrational ones remain
    // intervals.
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
    // A RealRoot holds just its bounds, so turning it into a double needs the square-free
    // polynomial it was isolated for. Passing the coefficients of another polynomial would narrow
    // the interval towards the wrong point.
    pysym::Coeffs s = pysym::poly_sqf_part(p).coeffs;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(pysym::real_root_to_f64(r[0], s), -std::sqrt(2.0));
    EXPECT_EQ(pysym::real_root_to_f64(r[1], s), std::sqrt(2.0));
}

// The nearest doubles of the distinct roots with their multiplicities, for
// coefficients that span hundreds of orders of magnitude: each value is the
// correctly rounded root, with no refinement to the Sturm method's width.
TEST(RealRootDoubles, NearestWithMultiplicity) {
    // y^2 + 1e300 y + 5 (the doubles' exact values): roots -1e300 and -5e-300
    // to the last bit (the product of the roots is 5/1e300, their sum -1e300).
    const sym::Rational big(1e300);
    pysym::Poly p({sym::Rational(5), big, sym::Rational(1)}, "y");
    auto r = pysym::poly_real_root_doubles(p);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(r.value()[0].value, -1e300);
    // The small root is -5/1e300 up to a relative error near 5e-600, far below the spacing of
    // doubles, so rounding that quotient gives the expected value exactly.
    EXPECT_EQ(r.value()[1].value, sym::rational_to_f64(sym::Rational(-5) / big));
    // (x - 1)^2 (x + 2)^3 (x^2 - 2): multiplicities 3, 1, 2, 1 in ascending order.
    pysym::Poly q = pysym::poly_mul(pysym::poly_mul(pysym::poly_pow(P({"-1", "1"}), 2),
                                                    pysym::poly_pow(P({"2", "1"}), 3).coeffs),
                                    P({"-2", "0", "1"}).coeffs);
    auto s = pysym::poly_real_root_doubles(q);
    ASSERT_TRUE(s.ok());
    // The degree is 7, but only four roots are distinct. Multiplicity is reported beside a root
    // and not by repeating it.
    ASSERT_EQ(s.value().size(), 4u);
    const double want[] = {-2.0, -std::sqrt(2.0), 1.0, std::sqrt(2.0)};
    const int mult[] = {3, 1, 2, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.value()[i].value, want[i]);
        EXPECT_EQ(s.value()[i].multiplicity, mult[i]);
    }
    // A tiny root next to 0 and a huge one: 1e-300 and 1e300 exactly rounded.
    pysym::Poly t = pysym::poly_mul(pysym::Poly({-sym::Rational(1e-300), sym::Rational(1)}, "y"),
                                    pysym::Poly({-big, sym::Rational(1)}, "y").coeffs);
    auto u = pysym::poly_real_root_doubles(t);
    ASSERT_TRUE(u.ok());
    ASSERT_EQ(u.value().size(), 2u);
    EXPECT_EQ(u.value()[0].value, 1e-300);
    EXPECT_EQ(u.value()[1].value, 1e300);
    // The node budget ends the isolation with the budget error.
    auto spent = pysym::poly_real_root_doubles(q, 1);
    ASSERT_FALSE(spent.ok());
    EXPECT_EQ(spent.error().kind(), py::PyError::Kind::Unsupported);
}

// A root lying inside the small gap that is skipped around an exact midpoint
// root is still found: x (x - 1/4096) has its roots 0 (met as the midpoint of
// the first interval) and 1/4096, closer than the default gap 2B/1024.
TEST(RealRoots, RootNearAnExactMidpointIsNotLost) {
    // The root bound is 1 + 1/4096, so the first interval is symmetric about 0 and its default gap
    // is about 0.00195. The second root, about 0.00024, lies well inside that gap.
    pysym::Poly p = P({"0", "-1/4096", "1"});
    EXPECT_EQ(show_roots(p), "0 1/4096");
    // Also a pair of irrational roots next to the midpoint 0: x (x^2 - 1e-8).
    pysym::Poly q = P({"0", "-1/100000000", "0", "1"});
    auto r = pysym::poly_real_roots(q);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 3u);
    // The factors of q are all distinct, but the square-free part is still taken because it also
    // fixes the scaling that the isolation worked with.
    pysym::Coeffs s = pysym::poly_sqf_part(q).coeffs;
    EXPECT_DOUBLE_EQ(pysym::real_root_to_f64(r.value()[0], s), -1e-4);
    EXPECT_EQ(show(r.value()[1]), "0");
    EXPECT_DOUBLE_EQ(pysym::real_root_to_f64(r.value()[2], s), 1e-4);
}

TEST(RealRoots, ManyRootsAscending) {
    // (x-1)(x-2)...(x-12) and Wilkinson-like spacing with fractions.
    pysym::Poly p = P({"1"});
    // Each factor is x - k, written as the coefficients -k and 1.
    for (int k = 1; k <= 12; ++k)
        p = pysym::poly_mul(p, P({std::to_string(-k).c_str(), "1"}).coeffs);
    EXPECT_EQ(show_roots(p), "1 2 3 4 5 6 7 8 9 10 11 12");
    // The product (3x**2 - 1)(x**2 - 5) has four irrational roots, the square roots of 1/3 and 5
    // with both signs, so every one of them goes through an interval.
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
    // Three steps are too few to separate six roots, and the message must name the limit that was
    // passed in. The same polynomial succeeds with the default limit below, so the failure comes
    // from the budget alone.
    auto r = pysym::poly_real_roots(p, 3);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), py::PyError::Kind::Unsupported);
    EXPECT_EQ(r.error().message(), "real_roots: root isolation needs more than 3 steps");
    EXPECT_TRUE(pysym::poly_real_roots(p).ok());
}

// One recorded case. The coefficients are rational texts, lowest degree first. Each root is a
// triple of low bound, high bound and nearest double, with an empty high bound for an exact root.
// The text is the repr of the real_roots result, and within holds 1 for each step limit that was
// enough.
struct RecordedRoots {
    std::vector<const char*> coeffs;
    std::vector<std::array<const char*, 3>> roots;
    const char* text;
    std::array<int, 7> within;
};

const RecordedRoots kRecorded[] = {
#include "pysym_roots_oracle.inc"
};

// Parses each text as an exact rational, so values such as 1/3 do not pass through a double.
pysym::Poly poly_of(const std::vector<const char*>& texts) {
    pysym::Coeffs c;
    for (const char* t : texts) c.emplace_back(t);
    return pysym::poly_from_coeffs("x", std::move(c));
}

// The roots, intervals, keys, real_roots texts and step counts recorded from
// the Sturm-sequence isolation: clustered, tiny, huge, multiple, rational and
// Chebyshev roots, and random integer polynomials.
TEST(RealRoots, SameAsSturmBisection) {
    for (const RecordedRoots& c : kRecorded) {
        const pysym::Poly p = poly_of(c.coeffs);
        SCOPED_TRACE(pysymtest::C(p));
        auto r = pysym::poly_real_roots(p);
        ASSERT_TRUE(r.ok()) << r.error().message();
        const pysym::Coeffs s = pysym::poly_sqf_part(p).coeffs;
        ASSERT_EQ(r.value().size(), c.roots.size());
        for (std::size_t i = 0; i < c.roots.size(); ++i) {
            const pysym::RealRoot& got = r.value()[i];
            const auto& [low, high, key] = c.roots[i];
            EXPECT_EQ(got.low.get_str(), low) << i;
            // An exact root has no separate upper bound, so it is mapped to the empty string that
            // the record uses.
            EXPECT_EQ(got.is_exact() ? "" : got.high.get_str(), high) << i;
            EXPECT_EQ(pysym::real_root_to_f64(got, s), std::strtod(key, nullptr)) << i;
        }
        const py::Value pv = pysymtest::PV(p);
        auto text = pysym::call_sympy("real_roots", std::span(&pv, 1));
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(py::repr(text.value()), c.text);
        // These limits are paired by index with the entries of within, so both must keep the same
        // order and length. They pin down the number of steps and not just the roots: a change in
        // how steps are counted fails here even if every root is still right.
        const std::size_t limits[] = {1, 2, 3, 5, 8, 13, 40};
        for (std::size_t k = 0; k < c.within.size(); ++k) {
            EXPECT_EQ(pysym::poly_real_roots(p, limits[k]).ok(), c.within[k] == 1) << limits[k];
        }
    }
}

// Products of random linear factors (some repeated) and of x^2 - q: the
// rational roots come back exact, the others isolated around +-sqrt(q), all
// ascending, each interval no longer than the isolation's 1/(2 m^2).
TEST(RealRoots, KnownRootsOfRandomProducts) {
    std::mt19937_64 rng(99);
    for (int trial = 0; trial < 120; ++trial) {
        pysym::Poly p = P({"1"});
        std::vector<sym::Rational> rational;
        std::vector<sym::Rational> squares;
        const int factors = 1 + trial % 6;
        for (int f = 0; f < factors; ++f) {
            // Numerators lie in -30..30. Denominators go up to 1000 in every third trial and up to
            // 12 otherwise, which mixes widely spread roots with close ones.
            const long num = static_cast<long>(rng() % 61) - 30;
            const long den = 1 + static_cast<long>(rng() % (trial % 3 == 0 ? 1000 : 12));
            sym::Rational q(num, den);
            q.canonicalize();
            // The quadratic branch needs q > 0: with a negative q, x**2 - q has no real root, and
            // with 0 it has the rational double root 0. Other draws go to the linear branch.
            if (rng() % 3 == 0 && q > 0) {
                // x^2 - q: irrational unless q is a square.
                p = pysym::poly_mul(p, {-q, sym::Rational(0), sym::Rational(1)});
                squares.push_back(q);
            } else {
                // About one linear factor in four is squared. The isolation must still report that
                // root once.
                const int times = rng() % 4 == 0 ? 2 : 1;
                for (int t = 0; t < times; ++t) p = pysym::poly_mul(p, {-q, sym::Rational(1)});
                rational.push_back(q);
            }
        }
        SCOPED_TRACE(pysymtest::C(p));
        auto r = pysym::poly_real_roots(p);
        ASSERT_TRUE(r.ok());
        const pysym::Coeffs s = pysym::poly_sqf_part(p).coeffs;
        std::vector<sym::Rational> exact;
        std::size_t irrational = 0;
        double last = -INFINITY;
        for (const pysym::RealRoot& x : r.value()) {
            const double key = pysym::real_root_to_f64(x, s);
            // Equality is allowed, because two distinct roots may round to the same double.
            EXPECT_LE(last, key);
            last = key;
            if (x.is_exact()) {
                exact.push_back(x.low);
                continue;
            }
            ++irrational;
            // The interval holds one of +-sqrt(q): lo^2 < q < hi^2 on its side of 0.
            bool holds = false;
            // Squaring keeps the comparison exact. For q = 2 the interval (9/8, 3/2) passes, since
            // 81/64 < 2 < 9/4. An interval with 0 strictly inside meets neither condition and
            // fails.
            for (const sym::Rational& q : squares) {
                const sym::Rational lo = x.low, hi = x.high;
                if (lo >= 0) holds = holds || (lo * lo < q && q < hi * hi);
                if (hi <= 0) holds = holds || (hi * hi < q && q < lo * lo);
            }
            EXPECT_TRUE(holds) << x.low.get_str() << " " << x.high.get_str();
        }
        // Only this direction is checked. The exact roots may include more than the drawn ones,
        // because x**2 - q with a square q, such as 4/9, has rational roots as well.
        for (const sym::Rational& q : rational) {
            EXPECT_NE(std::find(exact.begin(), exact.end(), q), exact.end()) << q.get_str();
        }
        // Each quadratic adds at most two irrational roots. There are fewer when q is a square or
        // was drawn twice, so this is a bound and not an equality.
        EXPECT_LE(irrational, 2 * squares.size());
    }
}

// The isolation as it was done before: Sturm sequences with exact bisection
// on rationals, kept here as the reference for random polynomials.
namespace reference {

int sign_at(const pysym::Coeffs& s, const sym::Rational& x) {
    return sgn(pysym::horner_rational(s, x));
}

// Expects exactly one root of the square-free s in (lo, hi] and lo not a root. It bisects until at
// most one rational candidate fits, tests that candidate, and returns either the exact root or the
// narrowed interval.
pysym::RealRoot refine(const pysym::Coeffs& s, sym::Rational lo, sym::Rational hi) {
    // The Sturm count includes the upper end, so the root may be hi itself. The bisection by sign
    // change below would not find it there.
    if (sign_at(s, hi) == 0) return pysym::RealRoot::exact(hi);
    sym::BigInt l = 1;
    // l is the least common multiple of the denominators, so multiplying s by l gives integer
    // coefficients.
    for (const sym::Rational& q : s) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den_mpz_t());
    const sym::Rational lc_l = s.back() * sym::Rational(l);
    // By the rational root theorem a rational root's denominator divides the integer leading
    // coefficient, so m bounds every denominator that has to be considered.
    const sym::BigInt m = abs(lc_l.get_num()) / lc_l.get_den();
    // Two different rationals with denominators up to m are at least 1/m**2 apart, so an interval
    // of half that length holds at most one. For x**2 - 2, m is 1 and eps is 1/2: (0, 3) shrinks
    // to (0, 3/2), (3/4, 3/2) and (9/8, 3/2), where the width 3/8 ends the loop.
    const sym::Rational eps(sym::BigInt(1), 2 * m * m);
    // The sign to the left of the root. A midpoint with the same sign is still left of it and
    // becomes lo, otherwise it becomes hi.
    const int sigma = sign_at(s, lo);
    for (int step = 0; step < 4000 && hi - lo > eps; ++step) {
        sym::Rational mid = (lo + hi) / 2;
        const int sm = sign_at(s, mid);
        if (sm == 0) return pysym::RealRoot::exact(mid);
        (sm == sigma ? lo : hi) = mid;
    }
    // If the root is rational it is this value: it lies within 1/(4m**2) of the midpoint, while
    // any other fraction with a denominator up to m is at least three times as far away. The exact
    // sign test then tells a true root from a mere neighbour.
    const sym::Rational c = pysym::best_rational_approximation((lo + hi) / 2, m);
    if (lo < c && c < hi && sign_at(s, c) == 0) return pysym::RealRoot::exact(c);
    return pysym::RealRoot::interval(lo, hi);
}

// Counts roots with a Sturm sequence, splits the range until each span holds one root, then
// refines the spans and sorts. The choice of midpoints and gaps decides the interval ends, so
// changing it changes the expected output even where the roots stay the same.
std::vector<pysym::RealRoot> real_roots(const pysym::Poly& p) {
    std::vector<pysym::RealRoot> out;
    if (p.coeffs.size() < 2) return out;
    const pysym::Poly s = pysym::poly_sqf_part(p);
    const pysym::Coeffs& sc = s.coeffs;
    // The sequence starts with s and its derivative, and each later member is the negated
    // remainder of the two before it. The negation is what makes sign variations count roots. A
    // zero remainder ends the loop and is not stored.
    std::vector<pysym::Poly> seq{s, pysym::poly_derivative(s)};
    while (!seq.back().coeffs.empty()) {
        pysym::Poly r =
            pysym::poly_neg(pysym::poly_div_rem(seq[seq.size() - 2], seq.back().coeffs).second);
        if (r.coeffs.empty()) break;
        seq.push_back(std::move(r));
    }
    // For lo < hi, v(lo) - v(hi) is the number of distinct real roots in (lo, hi].
    auto v = [&](const sym::Rational& x) { return pysym::sign_variations(seq, x); };
    sym::Rational bound(1);
    // The bound is 1 plus the sum of |c_i / c_n|, which is larger than the size of any root, so
    // the first span covers them all and neither end is a root. For x**2 - 2 it is 3.
    for (std::size_t i = 0; i + 1 < sc.size(); ++i) bound += abs(sc[i]) / abs(sc.back());
    // The variation counts travel with the ends, so a split needs new counts only at the new
    // points.
    struct Span {
        sym::Rational lo, hi;
        std::size_t vlo, vhi;
    };
    std::vector<Span> stack{{-bound, bound, v(-bound), v(bound)}};
    // Equal counts mean that the span holds no root, and it is dropped at once.
    auto push = [&](sym::Rational lo, sym::Rational hi, std::size_t vlo, std::size_t vhi) {
        if (vlo != vhi) stack.push_back({lo, hi, vlo, vhi});
    };
    std::vector<pysym::RealRoot> candidates;
    while (!stack.empty()) {
        Span sp = stack.back();
        stack.pop_back();
        if (sp.vlo - sp.vhi == 1) {
            candidates.push_back(pysym::RealRoot::interval(sp.lo, sp.hi));
            continue;
        }
        const sym::Rational mid = (sp.lo + sp.hi) / 2;
        if (sign_at(sc, mid) != 0) {
            const std::size_t vm = v(mid);
            // The upper half goes on the stack first, so the lower half is handled next.
            push(mid, sp.hi, vm, sp.vhi);
            push(sp.lo, mid, sp.vlo, vm);
            continue;
        }
        candidates.push_back(pysym::RealRoot::exact(mid));
        // The midpoint is a root and is now recorded, so a small gap around it is cut out to keep
        // it from being counted again. The gap starts at 1/1024 of the span and is halved until it
        // holds no other root. For x(x - 1/4096) this takes four halvings, from about 0.00195 to
        // 0.00012.
        sym::Rational w = (sp.hi - sp.lo) / 1024;
        std::size_t va = 0, vb = 0;
        for (;; w /= 2) {
            const sym::Rational a = mid - w, b = mid + w;
            // An end that is itself a root shrinks the gap again, so neither remaining span begins
            // or ends on a root here. The continue still runs the halving in the loop header.
            if (sign_at(sc, a) == 0 || sign_at(sc, b) == 0) continue;
            va = v(a);
            vb = v(b);
            // A difference of 1 means that the gap holds only the midpoint, so leaving it out
            // loses nothing.
            if (va - vb == 1) break;
        }
        push(mid + w, sp.hi, vb, sp.vhi);
        push(sp.lo, mid - w, sp.vlo, va);
    }
    for (pysym::RealRoot& c : candidates) {
        out.push_back(c.is_exact() ? c : refine(sc, c.low, c.high));
    }
    // Candidates are found in the order of the splits, with midpoint roots ahead of those on
    // either side, so they have to be sorted at the end.
    pysym::sort_real_roots(out, sc);
    return out;
}

}  // namespace reference

// Random polynomials (integer coefficients, clustered and repeated rational
// roots, roots at binary fractions, tiny and huge scales) give the roots and
// intervals of the reference isolation.
TEST(RealRoots, SameAsReferenceOnRandomPolynomials) {
    std::mt19937_64 rng(4242);
    // Numerators lie in -span..span and denominators in 1..den. The value is put in lowest terms,
    // because equality and arithmetic on these rationals expect canonical form.
    auto rational = [&](long span, long den) {
        sym::Rational q(static_cast<long>(rng() % static_cast<unsigned long>(2 * span + 1)) - span,
                        1 + static_cast<long>(rng() % static_cast<unsigned long>(den)));
        q.canonicalize();
        return q;
    };
    for (int trial = 0; trial < 300; ++trial) {
        pysym::Poly p = P({"1"});
        switch (trial % 4) {
        case 0: {  // integer coefficients
            pysym::Coeffs c;
            const int d = 1 + trial % 9;
            for (int i = 0; i <= d; ++i) c.push_back(rational(20, 1));
            // A zero leading coefficient would lower the degree, so it is replaced to keep the
            // degree at d.
            if (c.back() == 0) c.back() = 1;
            p = pysym::poly_from_coeffs("x", c);
            break;
        }
        case 1: {  // a cluster of rational roots, one of them repeated
            const sym::Rational base = rational(5, 7);
            // A step as small as 1/100000 puts the four roots close together, which forces many
            // splits. The factor added after the loop makes the first root a double one.
            const sym::Rational step(1, 1 + static_cast<long>(rng() % 100000));
            for (int k = 0; k < 4; ++k) p = pysym::poly_mul(p, {-(base + step * k), 1});
            p = pysym::poly_mul(p, {-base, 1});
            break;
        }
        case 2: {  // binary fractions and an irrational pair
            for (int k = 0; k < 3; ++k) {
                // Denominators are powers of two up to 32. Such roots are likely to coincide with
                // bisection midpoints when the bound suits them, which exercises the
                // exact-midpoint branch.
                sym::Rational q(static_cast<long>(rng() % 33) - 16, 1L << (rng() % 6));
                q.canonicalize();
                p = pysym::poly_mul(p, {-q, 1});
            }
            // The constant is drawn from -9..9 over 1..4, so this factor may also have no real
            // root, a double root at 0 or two rational roots.
            p = pysym::poly_mul(p, {-rational(9, 4), 0, 1});
            break;
        }
        default: {  // scaled far from 1
            sym::BigInt big;
            // The scale is a power of ten from 10**5 to 10**64 or its reciprocal. The linear root
            // is multiplied by it and the constant of the quadratic by its square, so all roots of
            // a case move together.
            mpz_ui_pow_ui(big.get_mpz_t(), 10, 5 + rng() % 60);
            const sym::Rational scale = rng() % 2 ? sym::Rational(big) : sym::Rational(1, big);
            p = pysym::poly_mul(pysym::poly_mul(p, {-scale * rational(9, 3), 1}),
                                {-scale * scale * rational(9, 1), 0, 1});
            break;
        }
        }
        SCOPED_TRACE(pysymtest::C(p));
        auto got = pysym::poly_real_roots(p);
        ASSERT_TRUE(got.ok());
        // Comparing the printed forms requires the same interval ends, so an isolation that finds
        // the right roots by other splits does not pass.
        const std::vector<pysym::RealRoot> want = reference::real_roots(p);
        ASSERT_EQ(got.value().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(show(got.value()[i]), show(want[i]));
    }
}

TEST(RealRoots, BestRationalApproximation) {
    struct Case {
        sym::Rational m;
        long max_den;
        sym::Rational want;
    };
    // A tie goes to the smaller value: 1/2 with denominator 1 gives 0, and -1/2 gives -1. With
    // denominators up to 2, 7/10 is nearer to 1/2 than to 1. A fraction whose denominator already
    // fits, such as 3/7 with limit 10, is returned unchanged.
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
    // The comparison may narrow r in place, so the checks below depend on their order. A point
    // outside the interval leaves it alone. The point 5/4 lies inside, and as 25/16 < 2 the root
    // is above it, so 5/4 becomes the new lower end.
    pysym::RealRoot r = pysym::RealRoot::interval(sym::Rational(9, 8), sym::Rational(3, 2));
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(1)), 1);
    EXPECT_EQ(show(r), "(9/8, 3/2)");
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(5, 4)), 1);
    EXPECT_EQ(show(r), "(5/4, 3/2)");
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(2)), -1);
    // The point is 149/100, inside the interval. Its square 2.2201 exceeds 2, so the root lies
    // below it.
    EXPECT_EQ(pysym::compare_root(r, s, sym::Rational(3, 2) - sym::Rational(1, 100)), -1);

    pysym::RealRoot e = pysym::RealRoot::exact(sym::Rational(1, 3));
    EXPECT_EQ(pysym::compare_root(e, P({"-1", "3"}).coeffs, sym::Rational(1, 3)), 0);
    // An interval whose polynomial vanishes at x turns exact.
    pysym::RealRoot z = pysym::RealRoot::interval(sym::Rational(0), sym::Rational(1));
    EXPECT_EQ(pysym::compare_root(z, P({"-1", "2"}).coeffs, sym::Rational(1, 2)), 0);
    EXPECT_EQ(show(z), "1/2");
}

TEST(RealRoots, SignVariations) {
    // The Sturm sequence of x**2 - 2: the remainder on division by 2x is -2, stored negated as 2.
    // At -3 the values 7, -6, 2 change sign twice and at 3 the values 7, 6, 2 never do, and the
    // difference 2 is the number of real roots.
    std::vector<pysym::Poly> seq = {P({"-2", "0", "1"}), P({"0", "2"}), P({"2"})};
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(-3)), 2u);
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(3)), 0u);
    // The values are -2, 0 and 2. The zero is skipped, which leaves one change. A sequence of zero
    // polynomials has no signs at all and counts 0.
    EXPECT_EQ(pysym::sign_variations(seq, sym::Rational(0)), 1u);
    EXPECT_EQ(pysym::sign_variations({P({}), P({})}, sym::Rational(0)), 0u);
}

}  // namespace VN_FILE_ID
}  // namespace
