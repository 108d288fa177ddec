// Real-root isolation with exact results.
//
// The roots and their intervals are those of bisection by Sturm sequences:
// the bisection tree of [-B, B] (B the Cauchy bound), a small gap skipped
// around each exact midpoint, and each isolating interval halved until it is
// shorter than 1/(2 m^2). That tree only asks how many roots lie in a span and
// whether a point is a root, so the roots are first isolated by Descartes'
// rule of signs on the integer polynomial (bisection with Taylor shifts, no
// rational arithmetic), the tree is replayed with counts read off those
// roots, and the final halving is computed at once: a rational root is found
// by its best rational approximation and an exact check, an irrational one is
// located by Newton's method in multiprecision, certified by exact signs.
//
// Sections:
//   [Integer polynomials]  the integer multiple of s, exact signs, Taylor shifts
//   [Descartes]            isolation of every real root on dyadic intervals
//   [Located roots]        roots beyond a point; narrowing an isolating interval
//   [Final intervals]      the halving of an isolating interval to 1/(2 m^2)
//   [Public]               poly_real_roots and the comparisons and keys of roots
#include "symbolic/pysym_roots.h"

#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "exact/sym_order.h"

namespace pysym {

namespace {

using sym::BigInt;
using sym::Rational;
using Ints = std::vector<BigInt>;  // integer coefficients, lowest degree first

// The most halvings of an isolating interval, as the Sturm method takes.
constexpr int kMaxHalvings = 4000;

int rational_sign_at(const Coeffs& s, const Rational& x) { return sgn(horner_rational(s, x)); }

py::PyError budget_error(std::size_t limit) {
    return py::PyError::unsupported("real_roots: root isolation needs more than " +
                                    std::to_string(limit) + " steps");
}

// ---------------------------------------------------------------- [Integer polynomials]

// p(z) becomes p(z + 1), or p(z - 1) with minus set.
void taylor_shift(Ints& p, bool minus) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = n - 1; j-- > i;) {
            if (minus) {
                mpz_sub(p[j].get_mpz_t(), p[j].get_mpz_t(), p[j + 1].get_mpz_t());
            } else {
                mpz_add(p[j].get_mpz_t(), p[j].get_mpz_t(), p[j + 1].get_mpz_t());
            }
        }
    }
}

std::size_t sign_changes(const Ints& c) {
    std::size_t n = 0;
    int last = 0;
    for (const BigInt& x : c) {
        const int s = sgn(x);
        if (s == 0) continue;
        if (last != 0 && s != last) ++n;
        last = s;
    }
    return n;
}

// The sign of p just right of 0: that of its lowest nonzero coefficient.
int sign_right_of_zero(const Ints& p) {
    for (const BigInt& x : p) {
        if (sgn(x) != 0) return sgn(x);
    }
    return 0;
}

// ---------------------------------------------------------------- [Descartes]

// One isolated root. Exact: the root is lo (== hi). Otherwise exactly one
// root lies in (lo, hi), and sign_lo is the sign of S just right of lo.
struct Located {
    Rational lo, hi;
    bool exact = false;
    int sign_lo = 0;
};

// k with every real root of S strictly inside (-2^k, 2^k): Fujiwara's bound
// 2 max |S_i/S_d|^(1/(d-i)), each ratio rounded up to a power of two.
long root_bound_exponent(const Ints& S) {
    const std::size_t d = S.size() - 1;
    const long top = static_cast<long>(mpz_sizeinbase(S[d].get_mpz_t(), 2));
    long k = LONG_MIN;
    for (std::size_t i = 0; i < d; ++i) {
        if (sgn(S[i]) == 0) continue;
        const long e = static_cast<long>(mpz_sizeinbase(S[i].get_mpz_t(), 2)) - top + 1;
        const long m = static_cast<long>(d - i);
        const long t = e >= 0 ? (e + m - 1) / m : -((-e) / m);
        k = std::max(k, t);
    }
    return k == LONG_MIN ? 0 : k + 1;
}

// The point -R + 2R j / 2^depth of the dyadic tree on (-R, R), R = 2^k.
Rational tree_point(const BigInt& j, std::size_t depth, long k) {
    BigInt one_at_depth;
    mpz_setbit(one_at_depth.get_mpz_t(), depth);
    Rational x(BigInt(2 * j - one_at_depth));
    if (k >= 0) {
        mpq_mul_2exp(x.get_mpq_t(), x.get_mpq_t(), static_cast<mp_bitcnt_t>(k));
    } else {
        mpq_div_2exp(x.get_mpq_t(), x.get_mpq_t(), static_cast<mp_bitcnt_t>(-k));
    }
    mpq_div_2exp(x.get_mpq_t(), x.get_mpq_t(), depth);
    return x;
}

// Divides out the common power of two of the coefficients.
void drop_common_twos(Ints& p) {
    mp_bitcnt_t v = ULONG_MAX;
    for (const BigInt& x : p) {
        if (sgn(x) != 0) v = std::min(v, mpz_scan1(x.get_mpz_t(), 0));
    }
    if (v == 0 || v == ULONG_MAX) return;
    for (BigInt& x : p) mpz_fdiv_q_2exp(x.get_mpz_t(), x.get_mpz_t(), v);
}

// Every real root of S, ascending: bisection of (-2^k, 2^k) where a node
// (j, depth) carries a positive multiple of S(lo + w z) on 0 < z < 1 and
// Descartes' bound (sign changes of (1 + z)^d P(1/(1 + z))) says whether the
// node holds no root, exactly one, or must be split. A midpoint that is a
// root is an exact root.
// Each node takes one of budget; gives up (nothing) when none is left.
std::optional<std::vector<Located>> isolate_roots(const Ints& S, std::size_t& budget) {
    const std::size_t d = S.size() - 1;
    const long k = root_bound_exponent(S);
    // P0(z) = S(R (2z - 1)), scaled to integers.
    Ints p0(S);
    for (std::size_t i = 0; i <= d; ++i) {
        const long shift = k >= 0 ? k * static_cast<long>(i) : -k * static_cast<long>(d - i);
        mpz_mul_2exp(p0[i].get_mpz_t(), p0[i].get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    }
    taylor_shift(p0, true);
    for (std::size_t i = 0; i <= d; ++i) mpz_mul_2exp(p0[i].get_mpz_t(), p0[i].get_mpz_t(), i);
    drop_common_twos(p0);

    struct Node {
        Ints p;
        BigInt j;
        std::size_t depth = 0;
        bool midpoint_root = false;  // a marker: the exact root at the node's midpoint
    };
    std::vector<Located> out;
    std::vector<Node> stack;
    stack.push_back({std::move(p0), BigInt(0), 0, false});
    Ints test;
    while (!stack.empty()) {
        if (budget == 0) return std::nullopt;
        --budget;
        Node node = std::move(stack.back());
        stack.pop_back();
        if (node.midpoint_root) {
            const Rational x = tree_point(2 * node.j + 1, node.depth + 1, k);
            out.push_back({x, x, true, 0});
            continue;
        }
        std::size_t bound = sign_changes(node.p);
        if (bound != 0) {
            test.assign(node.p.rbegin(), node.p.rend());
            taylor_shift(test, false);
            bound = sign_changes(test);
        }
        if (bound == 0) continue;
        if (bound == 1) {
            out.push_back({tree_point(node.j, node.depth, k), tree_point(node.j + 1, node.depth, k),
                           false, sign_right_of_zero(node.p)});
            continue;
        }
        // Children: L(z) = 2^d P(z/2) and R(z) = L(z + 1); L(1) = 2^d P(1/2).
        Ints left = std::move(node.p);
        BigInt at_mid = 0;
        for (std::size_t i = 0; i <= d; ++i) {
            mpz_mul_2exp(left[i].get_mpz_t(), left[i].get_mpz_t(), d - i);
            at_mid += left[i];
        }
        drop_common_twos(left);
        Ints right(left);
        taylor_shift(right, false);
        const BigInt j2 = 2 * node.j;
        stack.push_back({std::move(right), j2 + 1, node.depth + 1, false});
        if (sgn(at_mid) == 0) stack.push_back({{}, node.j, node.depth, true});
        stack.push_back({std::move(left), j2, node.depth + 1, false});
    }
    return out;
}

// ---------------------------------------------------------------- [Located roots]

// Whether the root of r lies above x; narrows r, or makes it exact at x.
bool root_above(Located& r, const Ints& S, const Rational& x) {
    if (r.exact) return r.lo > x;
    if (x <= r.lo) return true;
    if (x >= r.hi) return false;
    const int s = sign_at(S, x);
    if (s == 0) {
        r = {x, x, true, 0};
        return false;
    }
    if (s == r.sign_lo) {
        r.lo = x;
        return true;
    }
    r.hi = x;
    return false;
}

// The roots of S, isolated once, asked where a point lies.
class RootTable {
  public:
    RootTable(const Ints& S, std::vector<Located> roots) : S_(S), roots_(std::move(roots)) {}

    // The number of roots above x; sets root when x is one.
    std::size_t above(const Rational& x, bool& root) {
        std::size_t lo = 0, hi = roots_.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (root_above(roots_[mid], S_, x)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        root = lo > 0 && roots_[lo - 1].exact && roots_[lo - 1].lo == x;
        return roots_.size() - lo;
    }
    std::size_t above(const Rational& x) {
        bool root = false;
        return above(x, root);
    }
    bool is_root(const Rational& x) {
        bool root = false;
        above(x, root);
        return root;
    }
    // The root of a span (lo, hi] holding exactly one: the highest one <= hi.
    Located& root_below(const Rational& hi) {
        const std::size_t n = above(hi);
        return roots_[roots_.size() - n - 1];
    }
    const Ints& poly() const { return S_; }

  private:
    const Ints& S_;
    std::vector<Located> roots_;
};

// Halves the isolating interval of r until it is at most target long, by
// exact signs only.
void bisect_to(Located& r, const Ints& S, const Rational& target) {
    while (!r.exact && r.hi - r.lo > target) root_above(r, S, (r.lo + r.hi) / 2);
}

// The value of S and of S' at x, by Horner's rule in the precision of x.
void eval_mpfr(const Ints& S, mpfr_t x, mpfr_t f, mpfr_t df) {
    const std::size_t d = S.size() - 1;
    mpfr_set_z(f, S[d].get_mpz_t(), MPFR_RNDN);
    mpfr_set_ui(df, 0, MPFR_RNDN);
    for (std::size_t i = d; i-- > 0;) {
        mpfr_mul(df, df, x, MPFR_RNDN);
        mpfr_add(df, df, f, MPFR_RNDN);
        mpfr_mul(f, f, x, MPFR_RNDN);
        mpfr_add_z(f, f, S[i].get_mpz_t(), MPFR_RNDN);
    }
}

// Narrows the isolating interval of r to at most target: Newton's method with
// bisection as its safeguard in multiprecision, then the bracket x -+ target/4
// certified by exact signs (more precision, and finally exact bisection, when
// the signs do not confirm it).
void narrow(Located& r, const Ints& S, const Rational& target) {
    if (r.exact || r.hi - r.lo <= target) return;
    // Bits to tell points target/8 apart at the magnitude of the interval.
    const Rational mag = std::max(abs(r.lo), abs(r.hi));
    const long span = static_cast<long>(mpz_sizeinbase(mag.get_num_mpz_t(), 2)) -
                      static_cast<long>(mpz_sizeinbase(mag.get_den_mpz_t(), 2)) -
                      (static_cast<long>(mpz_sizeinbase(target.get_num_mpz_t(), 2)) -
                       static_cast<long>(mpz_sizeinbase(target.get_den_mpz_t(), 2)));
    const Rational delta = target / 4;
    mpfr_prec_t prec = static_cast<mpfr_prec_t>(std::max(64L, span + 40));
    for (int attempt = 0; attempt < 3; ++attempt, prec *= 2) {
        mpfr_t x, a, b, f, df, next, tol;
        mpfr_inits2(prec, x, a, b, f, df, next, tol, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_q(a, r.lo.get_mpq_t(), MPFR_RNDN);
        mpfr_set_q(b, r.hi.get_mpq_t(), MPFR_RNDN);
        mpfr_set_q(tol, target.get_mpq_t(), MPFR_RNDN);
        mpfr_div_2ui(tol, tol, 3, MPFR_RNDN);
        mpfr_add(x, a, b, MPFR_RNDN);
        mpfr_div_2ui(x, x, 1, MPFR_RNDN);
        for (long it = 0; it < 4 * static_cast<long>(prec); ++it) {
            eval_mpfr(S, x, f, df);
            if (mpfr_zero_p(f)) break;
            if (mpfr_sgn(f) == r.sign_lo) {
                mpfr_set(a, x, MPFR_RNDN);
            } else {
                mpfr_set(b, x, MPFR_RNDN);
            }
            bool newton = !mpfr_zero_p(df);
            if (newton) {
                mpfr_div(next, f, df, MPFR_RNDN);
                mpfr_sub(next, x, next, MPFR_RNDN);
                newton = mpfr_number_p(next) && mpfr_cmp(next, a) > 0 && mpfr_cmp(next, b) < 0;
            }
            if (!newton) {
                mpfr_add(next, a, b, MPFR_RNDN);
                mpfr_div_2ui(next, next, 1, MPFR_RNDN);
            }
            mpfr_sub(f, next, x, MPFR_RNDN);
            mpfr_swap(x, next);
            if (mpfr_cmpabs(f, tol) <= 0) break;
        }
        Rational center;
        mpfr_get_q(center.get_mpq_t(), x);
        mpfr_clears(x, a, b, f, df, next, tol, static_cast<mpfr_ptr>(nullptr));
        Rational lo = center - delta, hi = center + delta;
        if (lo < r.lo) lo = r.lo;
        if (hi > r.hi) hi = r.hi;
        if (lo >= hi) continue;
        // The root is above lo and below hi, each by an exact sign.
        const int sl = lo == r.lo ? r.sign_lo : sign_at(S, lo);
        if (sl == 0) {
            r = {lo, lo, true, 0};
            return;
        }
        const int sh = hi == r.hi ? -r.sign_lo : sign_at(S, hi);
        if (sh == 0) {
            r = {hi, hi, true, 0};
            return;
        }
        if (sl == r.sign_lo && sh != r.sign_lo) {
            r.lo = std::move(lo);
            r.hi = std::move(hi);
            return;
        }
    }
    bisect_to(r, S, target);
}

// The root of r by a cheap guess: Newton's method in long double from the
// middle of the interval, the nearest fraction with a small denominator, and
// an exact check that it is the root. Makes r exact when it is.
void try_small_fraction(Located& r, const Ints& S, const std::vector<long double>& c,
                        const BigInt& max_den) {
    if (c.empty()) return;
    const long double a = r.lo.get_d(), b = r.hi.get_d();
    if (!std::isfinite(a) || !std::isfinite(b) || !(a < b)) return;
    long double lo = a, hi = b, x = (a + b) / 2;
    for (int it = 0; it < 100; ++it) {
        long double f = c.back(), df = 0;
        for (std::size_t i = c.size() - 1; i-- > 0;) {
            df = df * x + f;
            f = f * x + c[i];
        }
        if (!std::isfinite(f) || !std::isfinite(df)) return;
        if (f == 0) break;
        ((f > 0) == (r.sign_lo > 0) ? lo : hi) = x;
        long double next = df != 0 ? x - f / df : lo;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        if (next == x) break;
        x = next;
    }
    const double guess = static_cast<double>(x);
    if (!std::isfinite(guess)) return;
    BigInt den_bound(1 << 24);
    if (max_den < den_bound) den_bound = max_den;
    const Rational c_guess = best_rational_approximation(Rational(guess), den_bound);
    if (r.lo < c_guess && c_guess < r.hi && sign_at(S, c_guess) == 0)
        r = {c_guess, c_guess, true, 0};
}

// ---------------------------------------------------------------- [Final intervals]

// The Sturm method's refinement constants: m = |leading coefficient of the
// integer multiple|, eps = 1/(2 m^2).
struct Refinement {
    BigInt m;
    Rational eps;
    std::vector<long double> approx;  // S in long double, empty when out of range
};

// The halvings from width to at most eps (the smallest k with width / 2^k <= eps).
long halvings(const Rational& width, const Rational& eps) {
    if (width <= eps) return 0;
    const Rational ratio = width / eps;
    long k = static_cast<long>(mpz_sizeinbase(ratio.get_num_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(ratio.get_den_mpz_t(), 2));
    if (k < 0) k = 0;
    auto fits = [&](long t) {
        Rational scaled = width;
        mpq_div_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), static_cast<mp_bitcnt_t>(t));
        return scaled <= eps;
    };
    while (k > 0 && fits(k - 1)) --k;
    while (!fits(k)) ++k;
    return k;
}

// The refinement of the Sturm method, step by step: halving (lo, hi) until
// it is at most eps (at most kMaxHalvings times), then the best rational
// approximation with denominator at most m of its middle, exact when it is
// the root.
RealRoot refine_stepwise(const Ints& S, const Refinement& rf, Rational lo, Rational hi) {
    const int sigma = sign_at(S, lo);
    for (int step = 0; step < kMaxHalvings; ++step) {
        if (hi - lo <= rf.eps) break;
        Rational mid = (lo + hi) / 2;
        const int sm = sign_at(S, mid);
        if (sm == 0) return RealRoot::exact(mid);
        if (sm == sigma) {
            lo = std::move(mid);
        } else {
            hi = std::move(mid);
        }
    }
    Rational c = best_rational_approximation((lo + hi) / 2, rf.m);
    if (lo < c && c < hi && sign_at(S, c) == 0) return RealRoot::exact(c);
    return RealRoot::interval(std::move(lo), std::move(hi));
}

// The result of refine_stepwise for the span (lo, hi] holding one root,
// without the halvings: a rational root (its denominator divides m) is what
// the best approximation finds, an irrational one ends in the K-th halving
// of (lo, hi) that holds it.
RealRoot refine(RootTable& table, const Refinement& rf, const Rational& lo, const Rational& hi) {
    const Ints& S = table.poly();
    if (table.is_root(hi)) return RealRoot::exact(hi);
    const Rational width = hi - lo;
    const long K = halvings(width, rf.eps);
    if (K > kMaxHalvings) return refine_stepwise(S, rf, lo, hi);
    Located& r = table.root_below(hi);
    try_small_fraction(r, S, rf.approx, rf.m);
    Rational piece = width;
    mpq_div_2exp(piece.get_mpq_t(), piece.get_mpq_t(), static_cast<mp_bitcnt_t>(K));
    narrow(r, S, piece / 4);
    if (r.exact) return RealRoot::exact(r.lo);
    // Within a quarter of eps of the root, the best approximation with
    // denominator at most m is the root whenever the root is rational.
    const Rational c = best_rational_approximation((r.lo + r.hi) / 2, rf.m);
    if (r.lo < c && c < r.hi && sign_at(S, c) == 0) return RealRoot::exact(c);
    // The piece J of the K-th halving holding the root: from the pieces of
    // r's ends, a sign at the boundary between when they differ.
    auto piece_of = [&](const Rational& x) {
        const Rational pos = (x - lo) / piece;
        return sym::floor_div(pos.get_num(), pos.get_den());
    };
    BigInt j_lo = piece_of(r.lo);
    BigInt j_hi = piece_of(r.hi);
    if (j_lo < 0) j_lo = 0;
    BigInt last;
    mpz_setbit(last.get_mpz_t(), static_cast<mp_bitcnt_t>(K));
    last -= 1;
    if (j_hi > last) j_hi = last;
    while (j_lo < j_hi) {
        const BigInt j_mid = (j_lo + j_hi + 1) / 2;
        const Rational t = lo + piece * Rational(j_mid);
        if (root_above(r, S, t)) {
            j_lo = j_mid;
        } else if (r.exact) {
            return RealRoot::exact(r.lo);
        } else {
            j_hi = j_mid - 1;
        }
    }
    return RealRoot::interval(lo + piece * Rational(j_lo), lo + piece * Rational(j_lo + 1));
}

// The double nearest to the root of r: the interval is narrowed (Newton in
// multiprecision, certified by exact signs) until both ends round to one
// double, which the root then rounds to as well. Each pass asks for 70 bits
// below the interval's magnitude (and at least a quarter of its width), so an
// interval around 0 holding a tiny root shrinks towards it pass by pass; below 2^-1100 every point
// rounds to the same double (0 or the smallest subnormal), and a root that sits on a rounding
// boundary to within that width takes its midpoint's double.
double nearest_double(Located& r, const Ints& S) {
    if (r.exact) return sym::rational_to_f64(r.lo);
    Rational floor_width(1);
    mpq_div_2exp(floor_width.get_mpq_t(), floor_width.get_mpq_t(), 1100);
    for (int pass = 0; pass < 64 && !r.exact; ++pass) {
        const double dlo = sym::rational_to_f64(r.lo);
        const double dhi = sym::rational_to_f64(r.hi);
        if (dlo == dhi) return dlo;
        const Rational width = r.hi - r.lo;
        if (width <= floor_width) break;
        Rational target = std::max(abs(r.lo), abs(r.hi));
        mpq_div_2exp(target.get_mpq_t(), target.get_mpq_t(), 70);
        // A root next to a rounding boundary needs more than 70 bits: each
        // pass at least quarters the interval.
        const Rational quarter = width / 4;
        if (quarter < target) target = quarter;
        if (target < floor_width) target = floor_width;
        narrow(r, S, target);
    }
    if (r.exact) return sym::rational_to_f64(r.lo);
    return sym::rational_to_f64((r.lo + r.hi) / 2);
}

}  // namespace

// ---------------------------------------------------------------- [Public]

std::size_t sign_variations(const std::vector<Poly>& seq, const sym::Rational& x) {
    std::size_t n = 0;
    int last = 0;
    for (const Poly& p : seq) {
        int v = rational_sign_at(p.coeffs, x);
        if (v == 0) continue;
        if (last != 0 && v != last) ++n;
        last = v;
    }
    return n;
}

sym::Rational best_rational_approximation(const sym::Rational& m, const sym::BigInt& max_den) {
    const sym::BigInt& n = m.get_num();
    const sym::BigInt& d = m.get_den();
    if (d <= max_den) return m;
    sym::BigInt p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    sym::BigInt u = n, v = d;
    for (;;) {
        sym::BigInt a = sym::floor_div(u, v);
        sym::BigInt q2 = q0 + a * q1;
        if (q2 > max_den) break;
        sym::BigInt p2 = p0 + a * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        sym::BigInt r = u - a * v;
        u = v;
        v = r;
    }
    sym::BigInt k = sym::floor_div(max_den - q0, q1);
    sym::Rational near(p1, q1);
    near.canonicalize();
    sym::Rational other(p0 + k * p1, q0 + k * q1);
    other.canonicalize();
    if (2 * v * (q0 + k * q1) <= d) return near;
    return other;
}

py::Result<std::vector<RealRoot>> poly_real_roots(const Poly& p, std::size_t step_limit) {
    std::vector<RealRoot> out;
    if (p.coeffs.size() < 2) return out;
    const Poly s = poly_sqf_part(p);
    const Coeffs& sc = s.coeffs;
    const Ints S = integer_multiple(sc);
    std::size_t unlimited = SIZE_MAX;
    RootTable table(S, *isolate_roots(S, unlimited));

    sym::Rational bound(1);
    for (std::size_t i = 0; i + 1 < sc.size(); ++i) bound += abs(sc[i]) / abs(sc.back());

    // The bisection of the Sturm method: spans (lo, hi], each holding at
    // least one root when examined, with the counts of roots above their ends.
    struct Span {
        sym::Rational lo, hi;
        std::size_t vlo, vhi;
    };
    std::vector<Span> stack;
    stack.push_back({-bound, bound, table.above(-bound), table.above(bound)});
    std::vector<RealRoot> candidates;
    auto push = [&](sym::Rational lo, sym::Rational hi, std::size_t vlo, std::size_t vhi) {
        if (vlo != vhi) stack.push_back({std::move(lo), std::move(hi), vlo, vhi});
    };
    std::size_t steps = 0;
    while (!stack.empty()) {
        if (++steps > step_limit) return py::fail(budget_error(step_limit));
        Span sp = std::move(stack.back());
        stack.pop_back();
        if (sp.vlo - sp.vhi == 1) {
            candidates.push_back(RealRoot::interval(std::move(sp.lo), std::move(sp.hi)));
            continue;
        }
        sym::Rational mid = (sp.lo + sp.hi) / 2;
        bool mid_root = false;
        const std::size_t vm = table.above(mid, mid_root);
        if (!mid_root) {
            push(mid, sp.hi, vm, sp.vhi);
            push(sp.lo, mid, sp.vlo, vm);
            continue;
        }
        candidates.push_back(RealRoot::exact(mid));
        // Skip a small gap around the exact root, but only one that holds no
        // other root: the gap shrinks until the root at mid is the only one
        // counted between its ends, so a neighbouring root is never lost.
        sym::Rational w = (sp.hi - sp.lo) / 1024;
        std::size_t va = 0, vb = 0;
        for (;;) {
            if (++steps > step_limit) return py::fail(budget_error(step_limit));
            sym::Rational a = mid - w, b = mid + w;
            bool a_root = false, b_root = false;
            va = table.above(a, a_root);
            vb = table.above(b, b_root);
            if (!a_root && !b_root && va - vb == 1) break;
            w /= 2;
        }
        push(mid + w, sp.hi, vb, sp.vhi);
        push(sp.lo, mid - w, sp.vlo, va);
    }

    Refinement rf;
    // S is sc times the lcm of its denominators: its leading coefficient is m.
    rf.m = abs(S.back());
    rf.eps = sym::Rational(sym::BigInt(1), 2 * rf.m * rf.m);
    for (const BigInt& x : S) {
        long exp = 0;
        const double mant = mpz_get_d_2exp(&exp, x.get_mpz_t());
        if (exp > 16000) {
            rf.approx.clear();
            break;
        }
        rf.approx.push_back(std::ldexp(static_cast<long double>(mant), static_cast<int>(exp)));
    }
    out.reserve(candidates.size());
    for (RealRoot& c : candidates) {
        out.push_back(c.is_exact() ? std::move(c) : refine(table, rf, c.low, c.high));
    }
    sort_real_roots(out, sc);
    return out;
}

int compare_root(RealRoot& root, const Coeffs& s, const sym::Rational& x) {
    while (!root.is_exact()) {
        if (x <= root.low) return 1;
        if (x >= root.high) return -1;
        int sx = rational_sign_at(s, x);
        if (sx == 0) {
            root = RealRoot::exact(x);
            break;
        }
        if (sx == rational_sign_at(s, root.low)) {
            root.low = x;
        } else {
            root.high = x;
        }
    }
    return sgn(root.low - x);
}

double real_root_to_f64(const RealRoot& root, const Coeffs& s) {
    if (root.is_exact()) return sym::exact_root_to_f64(root.low);
    return sym::isolated_root_to_f64(root.low, root.high, s);
}

void sort_real_roots(std::vector<RealRoot>& roots, const Coeffs& s) {
    sym::sort_by_total_order_key(roots, [&](const RealRoot& r) { return real_root_to_f64(r, s); });
}

py::Result<std::vector<RootDouble>> poly_real_root_doubles(const Poly& p, std::size_t node_limit) {
    std::vector<RootDouble> out;
    if (p.coeffs.size() < 2) return out;
    auto [lc, factors] = poly_sqf_list(p);
    (void)lc;
    std::size_t left = node_limit;
    for (const auto& [f, m] : factors) {
        if (f.coeffs.size() < 2) continue;
        const Ints S = integer_multiple(f.coeffs);
        std::optional<std::vector<Located>> roots = isolate_roots(S, left);
        if (!roots) return py::fail(budget_error(node_limit));
        for (Located& r : *roots) out.push_back({nearest_double(r, S), static_cast<int>(m)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RootDouble& a, const RootDouble& b) { return a.value < b.value; });
    return out;
}

}  // namespace pysym
