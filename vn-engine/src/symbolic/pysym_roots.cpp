// Real-root isolation by Sturm sequences and exact bisection.
#include "symbolic/pysym_roots.h"

#include <string>

#include "exact/sym_order.h"

namespace pysym {

namespace {

int sign_at(const Coeffs& s, const sym::Rational& x) { return sgn(horner_rational(s, x)); }

// Sturm sequence of the square-free s: s, s', then negated remainders.
std::vector<Poly> sturm_sequence(const Poly& s) {
    std::vector<Poly> seq{s, poly_derivative(s)};
    while (!seq.back().coeffs.empty()) {
        Poly r = poly_neg(poly_div_rem(seq[seq.size() - 2], seq.back().coeffs).second);
        if (r.coeffs.empty()) break;
        seq.push_back(std::move(r));
    }
    return seq;
}

sym::BigInt denominators_lcm(const Coeffs& c) {
    sym::BigInt l = 1;
    for (const sym::Rational& q : c) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den_mpz_t());
    return l;
}

RealRoot refine(const Coeffs& s, sym::Rational lo, sym::Rational hi) {
    if (sign_at(s, hi) == 0) return RealRoot::exact(hi);
    sym::BigInt l = denominators_lcm(s);
    sym::Rational lc_l = s.back() * sym::Rational(l);
    sym::BigInt m = abs(lc_l.get_num()) / lc_l.get_den();
    sym::Rational eps(sym::BigInt(1), 2 * m * m);
    int sigma = sign_at(s, lo);
    for (int step = 0; step < 4000; ++step) {
        if (hi - lo <= eps) break;
        sym::Rational mid = (lo + hi) / 2;
        int sm = sign_at(s, mid);
        if (sm == 0) return RealRoot::exact(mid);
        if (sm == sigma) {
            lo = std::move(mid);
        } else {
            hi = std::move(mid);
        }
    }
    sym::Rational c = best_rational_approximation((lo + hi) / 2, m);
    if (lo < c && c < hi && sign_at(s, c) == 0) return RealRoot::exact(c);
    return RealRoot::interval(std::move(lo), std::move(hi));
}

py::PyError budget_error(std::size_t limit) {
    return py::PyError::unsupported("real_roots: root isolation needs more than " +
                                    std::to_string(limit) + " steps");
}

}  // namespace

std::size_t sign_variations(const std::vector<Poly>& seq, const sym::Rational& x) {
    std::size_t n = 0;
    int last = 0;
    for (const Poly& p : seq) {
        int v = sign_at(p.coeffs, x);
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
    Poly s = poly_sqf_part(p);
    const Coeffs& sc = s.coeffs;
    std::vector<Poly> seq = sturm_sequence(s);

    sym::Rational bound(1);
    for (std::size_t i = 0; i + 1 < sc.size(); ++i) bound += abs(sc[i]) / abs(sc.back());

    // Intervals (lo, hi], each holding at least one root when examined.
    struct Span {
        sym::Rational lo, hi;
        std::size_t vlo, vhi;
    };
    std::vector<Span> stack;
    stack.push_back({-bound, bound, sign_variations(seq, -bound), sign_variations(seq, bound)});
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
        if (sign_at(sc, mid) != 0) {
            std::size_t vm = sign_variations(seq, mid);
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
            if (sign_at(sc, a) != 0 && sign_at(sc, b) != 0) {
                va = sign_variations(seq, a);
                vb = sign_variations(seq, b);
                if (va - vb == 1) break;
            }
            w /= 2;
        }
        push(mid + w, sp.hi, vb, sp.vhi);
        push(sp.lo, mid - w, sp.vlo, va);
    }

    out.reserve(candidates.size());
    for (RealRoot& c : candidates) {
        out.push_back(c.is_exact() ? std::move(c)
                                   : refine(sc, std::move(c.low), std::move(c.high)));
    }
    sort_real_roots(out, sc);
    return out;
}

int compare_root(RealRoot& root, const Coeffs& s, const sym::Rational& x) {
    while (!root.is_exact()) {
        if (x <= root.low) return 1;
        if (x >= root.high) return -1;
        int sx = sign_at(s, x);
        if (sx == 0) {
            root = RealRoot::exact(x);
            break;
        }
        if (sx == sign_at(s, root.low)) {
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

}  // namespace pysym
