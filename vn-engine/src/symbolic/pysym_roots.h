// Exact real-root isolation of polynomials with rational coefficients: every
// distinct real root as an exact rational or as an interval with rational ends
// holding exactly one root of the square-free part.
#pragma once

#include <cstddef>
#include <vector>

#include "exact/pysym_poly.h"
#include "runtime/py_error.h"

namespace pysym {

// One isolated real root. Exact: the root is `low` (and `high` equals it).
// Interval: exactly one root r of the square-free part has low < r < high.
struct RealRoot {
    enum class Tag : unsigned char { Exact, Interval };
    Tag tag = Tag::Exact;
    sym::Rational low;
    sym::Rational high;

    static RealRoot exact(sym::Rational r) { return {Tag::Exact, r, r}; }
    static RealRoot interval(sym::Rational lo, sym::Rational hi) {
        return {Tag::Interval, std::move(lo), std::move(hi)};
    }
    bool is_exact() const { return tag == Tag::Exact; }
    bool operator==(const RealRoot&) const = default;
};

// The most bisection steps root isolation takes before it gives up.
inline constexpr std::size_t kIsolationStepLimit = 200000;

// The distinct real roots of p, ascending; empty for fewer than two
// coefficients. Errors: Unsupported "real_roots: root isolation needs more
// than {} steps" when the isolation does not finish within step_limit
// bisection steps (tests pass a small limit).
py::Result<std::vector<RealRoot>> poly_real_roots(const Poly& p,
                                                  std::size_t step_limit = kIsolationStepLimit);
// The sign of root - x (1, 0, -1); s must be the square-free part the root was
// isolated for. May narrow the interval or turn the root exact.
int compare_root(RealRoot& root, const Coeffs& s, const sym::Rational& x);
// Sign changes of the sequence's values at x, zeros skipped.
std::size_t sign_variations(const std::vector<Poly>& seq, const sym::Rational& x);
// The double of a root: exact roots directly, intervals by bisection against s.
double real_root_to_f64(const RealRoot& root, const Coeffs& s);
// Sorts roots ascending by real_root_to_f64 in the IEEE total order, stably.
void sort_real_roots(std::vector<RealRoot>& roots, const Coeffs& s);
// The closest rational to m with denominator at most max_den (max_den >= 1);
// ties go to the convergent.
sym::Rational best_rational_approximation(const sym::Rational& m, const sym::BigInt& max_den);

// One distinct real root of a polynomial: the double nearest to it (an
// infinity of its sign beyond the double range) and its multiplicity.
struct RootDouble {
    double value = 0;
    int multiplicity = 1;
};

// The most nodes of the bisection trees of poly_real_root_doubles.
inline constexpr std::size_t kRootDoubleNodeLimit = 20000;

// The distinct real roots of p, ascending by value, each as the double nearest
// to it (certified by exact signs) with its multiplicity; empty for fewer than
// two coefficients. Unlike poly_real_roots this never refines an interval
// beyond what the double needs, so coefficients spanning hundreds of orders
// of magnitude cost milliseconds. Errors: Unsupported "real_roots: root
// isolation needs more than {} steps" when the isolation takes more than
// node_limit tree nodes.
py::Result<std::vector<RootDouble>> poly_real_root_doubles(
    const Poly& p, std::size_t node_limit = kRootDoubleNodeLimit);

}  // namespace pysym
