// The sort scheme and the comparison keys of the engine's sorts.
#include "exact/sym_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {
namespace VN_FILE_ID {

using sym::Rational;

// Checks the orderings that the engine sorts with: a total order over doubles, plain and keyed
// stable sorts, and comparators for roots, series terms, text pairs, magnitudes and complex poles.
// Lists are sorted and compared with hand-written results, and several comparators are also called
// directly on edge pairs. NaN, infinity and signed zero recur because plain < cannot place them
// all, so some checks compare bit patterns. Items often carry an id or input position beside the
// key, which makes the order of ties visible.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds the NaN from bits so that its sign is certain: all exponent bits set, the quiet bit,
// payload 1, and bit 63 as the sign.
double nan_with_sign(bool negative) {
    std::uint64_t bits = 0x7FF8000000000001ULL | (negative ? (1ULL << 63) : 0);
    return std::bit_cast<double>(bits);
}

TEST(TotalOrder, Doubles) {
    const std::vector<double> ascending = {
        nan_with_sign(true), -kInf, -1e300, -1.0, -4.9e-324, -0.0, 0.0, 4.9e-324, 1.0, kInf,
        nan_with_sign(false)};
    // Testing both directions of a neighbouring pair rules out a tie, so -0.0 must come strictly
    // before 0.0 and a NaN must have a definite place.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sym::total_order_less(ascending[i], ascending[i + 1]));
        EXPECT_FALSE(sym::total_order_less(ascending[i + 1], ascending[i]));
    }
    // Starts from the reversed list so the sort has to move elements. The results are compared as
    // bits because NaN never equals itself and -0.0 == 0.0 would hide a swap of the zeros.
    std::vector<double> v(ascending.rbegin(), ascending.rend());
    sym::sort_doubles_total(v);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v[i]), std::bit_cast<std::uint64_t>(ascending[i]));
    }
}

// Both paths of the scheme (insertion up to 20 elements, stable sort beyond)
// give the ascending, stable order.
TEST(EngineSort, StableOnBothPaths) {
    for (int n : {0, 1, 2, 7, 20, 21, 64}) {
        SCOPED_TRACE(n);
        std::vector<std::pair<int, int>> v;  // (key, input position)
        std::mt19937 rng(n);
        // Keys run from 0 to 3, so from five elements on there must be ties, and the stored
        // position shows whether they kept their input order. Seeding with n makes each size
        // repeatable.
        for (int i = 0; i < n; ++i) v.push_back({static_cast<int>(rng() % 4), i});
        std::vector<std::pair<int, int>> want = v;
        std::stable_sort(want.begin(), want.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        sym::engine_sort(v, [](auto& a, auto& b) { return a.first < b.first; });
        EXPECT_EQ(v, want);
    }
}

TEST(EngineSort, KeyComputedOncePerItem) {
    std::vector<int> v;
    // 7 and 30 share no factor, so the values are a permutation of 0 to 29. Thirty items also lie
    // past the 20-element insertion limit.
    for (int i = 0; i < 30; ++i) v.push_back((i * 7) % 30);
    int calls = 0;
    sym::engine_sort_by_key(
        v,
        [&](int x) {
            ++calls;
            return -x;
        },
        [](int a, int b) { return a < b; });
    // One call per item means the keys are stored, not recomputed in comparisons. The negated key
    // turns the ascending sort into a descending one, so v[0] is 29.
    EXPECT_EQ(calls, 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(v[i], 29 - i);
}

TEST(EngineSort, NaNKeysKeepEveryElement) {
    // The magnitude comparison is not a strict weak order with NaN keys; the
    // sort must still end and lose nothing, on both paths.
    for (int n : {12, 40}) {
        SCOPED_TRACE(n);
        std::vector<sym::MagnitudeKey> v;
        for (int i = 0; i < n; ++i) {
            // Every fifth magnitude is NaN, while the second field is the unique index i and
            // identifies the element afterwards.
            v.push_back({i % 5 == 0 ? std::nan("") : static_cast<double>((i * 13) % 7),
                         static_cast<double>(i)});
        }
        sym::engine_sort(v, sym::magnitude_key_less);
        // Only the set of elements is checked, since NaN keys leave no well-defined order to
        // expect. After sorting, a lost or doubled index would break seen[i] == i.
        std::vector<double> seen;
        for (auto& k : v) seen.push_back(k.k1);
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(seen[i], i);
    }
}

TEST(RealRootKeys, ExactAndIsolated) {
    auto q = [](std::int64_t n, std::uint64_t d = 1) { return sym::small_rational(n, d); };
    // Values from an independent exact bisection in Python's fractions.
    EXPECT_EQ(sym::isolated_root_to_f64(q(1), q(2), {q(-2), q(0), q(1)}), 1.414213562373095);
    // Coefficients run from the constant term up, so {-2, 0, 1} is x**2 - 2. The wanted magnitudes
    // for the two roots differ in the last place: the result depends on the isolating interval and
    // not just on the root.
    EXPECT_EQ(sym::isolated_root_to_f64(q(-3), q(0), {q(-2), q(0), q(1)}), -1.4142135623730951);
    EXPECT_EQ(sym::isolated_root_to_f64(q(1), q(2), {q(-1), q(-1), q(0), q(1)}),
              1.3247179572447458);
    // p(low) = 0: the interval shrinks toward low.
    EXPECT_EQ(sym::isolated_root_to_f64(q(1), q(2), {q(-1), q(0), q(1)}), 1.0);
    // A midpoint that is an exact root ends the bisection at once.
    EXPECT_EQ(sym::isolated_root_to_f64(q(0), q(1), {q(-1), q(2)}), 0.5);
    EXPECT_EQ(sym::exact_root_to_f64(q(1, 3)), 1.0 / 3.0);
    // 10**400 is beyond the double range, and the result must be this exact quiet NaN with a clear
    // sign bit. A set sign bit would sort it first instead of last.
    double none = sym::exact_root_to_f64(Rational(sym::BigInt("1" + std::string(400, '0'))));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(none), 0x7FF8000000000000ULL);

    // Sorted by key: a root without a double value goes last; equal keys keep
    // their input order.
    struct Root {
        Rational value;
        int id;
    };
    // Ids 1 and 3 differ by 2**-200, far below the spacing of doubles near 1/3, so both get the
    // same key and stay in input order.
    std::vector<Root> roots = {{Rational(sym::BigInt("1" + std::string(400, '0'))), 0},
                               {q(1, 3), 1},
                               {q(-5), 2},
                               {Rational(q(1, 3) + Rational(1, sym::BigInt(1) << 200)), 3}};
    sym::sort_by_total_order_key(roots,
                                 [](const Root& r) { return sym::exact_root_to_f64(r.value); });
    std::vector<int> ids;
    for (auto& r : roots) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3, 0}));
}

TEST(SeriesTerms, ExponentOrderOnly) {
    std::vector<std::pair<Rational, int>> terms = {{sym::small_rational(1, 2), 0},
                                                   {sym::small_rational(1, 3), 1},
                                                   {sym::small_rational(1, 2), 2},
                                                   {sym::small_rational(-1, 1), 3}};
    // The comparator looks at the exponent alone, so the two terms with exponent 1/2 tie and must
    // stay as 0, then 2.
    sym::engine_sort(terms, [](auto& a, auto& b) { return sym::rational_less(a.first, b.first); });
    std::vector<int> ids;
    for (auto& t : terms) ids.push_back(t.second);
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 0, 2}));
}

TEST(TextPairs, ByteOrder) {
    std::vector<std::pair<std::string, std::string>> v = {
        {"number", "a"}, {"matrix", "b"}, {"number", ""}};
    sym::sort_text_pairs(v);
    EXPECT_EQ(v, (std::vector<std::pair<std::string, std::string>>{
                     {"matrix", "b"}, {"number", ""}, {"number", "a"}}));
    // 'Z' is 0x5A and 'a' is 0x61, so upper case comes first. In the last pair of letters, 0xC3
    // must count as 195, above 'z' at 122; as a signed char it would be negative and sort first.
    EXPECT_TRUE(sym::byte_less("Z", "a"));
    EXPECT_TRUE(sym::byte_less("ab", "abc"));
    EXPECT_TRUE(sym::byte_less("z", "\xc3\xa9"));  // bytes compare unsigned
    EXPECT_FALSE(sym::byte_less("a", "a"));
}

TEST(MagnitudePairs, AbsOfSecondThenFirst) {
    // (a, b) pairs as keys (|b|, a): (1, 2), (5, -1), (0, 1), and a pair whose b
    // did not convert (key 0.0).
    std::vector<sym::MagnitudeKey> v = {{2, 1}, {1, 5}, {1, 0}, {0.0, 7}};
    sym::engine_sort(v, sym::magnitude_key_less);
    std::vector<double> firsts;
    for (auto& k : v) firsts.push_back(k.k1);
    EXPECT_EQ(firsts, (std::vector<double>{7, 0, 5, 1}));
    // Signed zeros tie here, unlike in the total order over doubles.
    EXPECT_FALSE(sym::magnitude_key_less({-0.0, 1}, {0.0, 1}));
}

TEST(PolyRoots, DoublesAndMultiprecision) {
    EXPECT_TRUE(sym::polyroot_f64_less({0.5, 0.0}, {1.0, -0.0}));
    EXPECT_FALSE(sym::polyroot_f64_less({1.0, -0.0}, {0.5, 0.0}));
    EXPECT_TRUE(sym::polyroot_f64_less({9.0, 1.0}, {0.0, -2.0}));
    EXPECT_TRUE(sym::polyroot_f64_less({-0.0, 1.0}, {0.0, -1.0}));
    EXPECT_TRUE(sym::polyroot_f64_less({0.0, kInf}, {0.0, std::nan("")}));
    std::vector<std::pair<double, double>> roots = {{1, -2}, {3, 0}, {-1, 2}, {0, -0.0}};
    // The size of the second component decides first, giving 0, 0, 2, 2. Within equal sizes the
    // first component ascends: 0 before 3 and -1 before 1.
    sym::sort_polyroots_f64(roots);
    EXPECT_EQ(roots, (std::vector<std::pair<double, double>>{{0, -0.0}, {3, 0}, {-1, 2}, {1, -2}}));

    using P = sym::PartialOrdering;
    // Wraps the second ordering in a callable. The first argument decides when it is Less or
    // Greater; Equal and Unordered both fall through to the callable, whose Unordered counts as
    // not less.
    auto re = [](P p) { return [p] { return p; }; };
    EXPECT_TRUE(sym::polyroot_mp_less(P::Less, re(P::Greater)));
    EXPECT_FALSE(sym::polyroot_mp_less(P::Greater, re(P::Less)));
    EXPECT_TRUE(sym::polyroot_mp_less(P::Equal, re(P::Less)));
    EXPECT_TRUE(sym::polyroot_mp_less(P::Unordered, re(P::Less)));
    EXPECT_FALSE(sym::polyroot_mp_less(P::Equal, re(P::Unordered)));
}

TEST(ComplexPoles, RoundedRealThenDescendingImaginary) {
    EXPECT_EQ(sym::round_to_9_decimals(1 + 1e-10), 1.0);
    EXPECT_EQ(sym::round_to_9_decimals(-2.0000000004), -2.0);
    EXPECT_EQ(sym::round_to_9_decimals(0.1234567896), 0.12345679);
    // Scaling this value by 10**9 would overflow to infinity, so large values have to come back
    // unchanged.
    EXPECT_EQ(sym::round_to_9_decimals(1e300), 1e300);
    EXPECT_TRUE(std::isnan(sym::round_to_9_decimals(std::nan(""))));

    // 1.0 and 1 + 1e-10 round to the same real part, so the imaginary part decides and 2 goes
    // before -2. The poles themselves keep their unrounded values in the output.
    std::vector<std::pair<double, double>> poles = {
        {1.0, -2}, {1 + 1e-10, 2}, {-1, -1}, {-1, 1}, {0.5, 3}};
    sym::sort_complex_poles(poles);
    EXPECT_EQ(poles, (std::vector<std::pair<double, double>>{
                         {-1, 1}, {-1, -1}, {0.5, 3}, {1 + 1e-10, 2}, {1.0, -2}}));
    EXPECT_FALSE(sym::complex_pole_less(std::nan(""), 1, 0.0, 0));
}

}  // namespace VN_FILE_ID
}  // namespace
