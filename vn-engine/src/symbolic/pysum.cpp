// Summation to infinity: the split of a summand into parts, the pure-power
// case, the closed forms of a rational function times a geometric factor, and
// the assembly of the exact answer.
#include "symbolic/pysum.h"

#include <cmath>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "numeric/pymp.h"
#include "runtime/py.h"
#include "runtime/py_convert.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_ratfunc.h"
#include "symbolic/pysym_roots.h"

namespace pysum {

namespace {

// Sums an expression over an integer index from a start to infinity and returns an expression, zoo
// for divergence, nan for a sum it cannot represent, or an error for a refusal. summation has
// split_terms collect addends by geometric ratio, then sends each part that reduces to a fraction
// P/Q to sum_rational_geometric and the rest to pure_power. The former divides out the polynomial,
// takes partial fractions and picks a branch by ratio: 1, -1 or strictly between. The branches add
// into one shared SumAccumulator, which build_answer turns into the result. Some contributions are
// computed as doubles and then stored as the rational equal to that double.
constexpr std::size_t kMaxAddends = 64;
// This counts coefficients, so the highest degree accepted is 24.
constexpr std::size_t kMaxCoefficients = 25;

Rational floor_of(const Rational& x) { return Rational(sym::floor_div(x.get_num(), x.get_den())); }

// The pure-power part c * n**q (q not an integer, no geometric factor):
// adds c * (zeta(-q) - the terms below the start), or sets the divergence flag.
py::Result<vn::Unit> pure_power(const SumPart& part, std::string_view index, std::int64_t start,
                                SumAccumulator& acc, bool& diverges) {
    const char* kReason = "a term that is not a rational function times a geometric factor";
    const ExprRef& coeff = part.coefficient;
    sym::ExprList factors;
    if (coeff->is(sym::ExprKind::Mul)) {
        factors = coeff->children();
    } else {
        factors.push_back(coeff);
    }
    Rational c(1);
    std::optional<Rational> q;
    // Each factor must be a number or the single allowed power of the index; a second such power,
    // another symbol or a function refuses the whole summation.
    for (const ExprRef& f : factors) {
        if (f->is_number()) {
            c *= f->number();
        } else if (!q && f->is(sym::ExprKind::Pow) && f->base()->is(sym::ExprKind::Symbol) &&
                   f->base()->name() == index && f->exponent()->is_number() &&
                   !sym::is_integer(f->exponent()->number())) {
            q = f->exponent()->number();
        } else {
            return py::fail(summation_error(kReason));
        }
    }
    if (!q || part.ratio != 1) return py::fail(summation_error(kReason));
    const Rational s = -*q;
    // The sum of n**-s converges only for s > 1, and a start at or below zero is flagged as
    // divergent too.
    if (start <= 0 || s <= 1) {
        diverges = true;
        return vn::Unit{};
    }
    const double sf = rational_to_float(s);
    std::vector<py::Value> args{py::Value::from_float(sf)};
    VN_TRY(py::Value zv, pymp::call_mpmath("zeta", args, {}));
    VN_TRY(double z, py::to_float(zv));
    // Removes the terms before start: for n**(-3/2) from 3, z is zeta(1.5) - 1 - 2**-1.5.
    for (std::int64_t k = 1; k < start; ++k) z -= std::pow(static_cast<double>(k), -sf);
    VN_TRY(Rational exact, exact_from_float(z));
    acc.constant += c * exact;
    return vn::Unit{};
}

ExprRef build_answer(const SumAccumulator& acc) {
    sym::ExprList terms;
    // The constant is pushed even when it is zero, so a sum with no other terms still has
    // something to add up and gives 0.
    terms.push_back(sym::make_number(acc.constant));
    for (const PiTerm& t : acc.pi_terms) {
        if (sgn(t.c) == 0) continue;
        terms.push_back(sym::expr_mul_many(
            {sym::make_number(t.c), sym::expr_pow(sym::pi(), sym::make_int(t.k))}));
    }
    for (const LogTerm& t : acc.log_terms) {
        if (sgn(t.c) == 0) continue;
        terms.push_back(
            sym::expr_mul_many({sym::make_number(t.c),
                                sym::apply_function(sym::FuncKind::log, sym::make_number(t.x))}));
    }
    return sym::expr_add_many(std::move(terms));
}

}  // namespace

py::Result<std::vector<SumPart>> split_terms(const ExprRef& summand, std::string_view index) {
    sym::ExprList addends;
    if (summand->is(sym::ExprKind::Add)) {
        addends = summand->children();
    } else {
        addends.push_back(summand);
    }
    if (addends.size() > kMaxAddends) return py::fail(summation_error("too many terms"));
    std::vector<SumPart> parts;
    for (const ExprRef& addend : addends) {
        sym::ExprList factors;
        if (addend->is(sym::ExprKind::Mul)) {
            factors = addend->children();
        } else {
            factors.push_back(addend);
        }
        Rational C(1), R(1);
        sym::ExprList others;
        for (const ExprRef& f : factors) {
            VN_TRY(auto ip, index_power(f, index, 0));
            if (!ip) {
                others.push_back(f);
                continue;
            }
            // Several geometric factors multiply into one ratio, so ratios 1/2 and 3 combine to
            // 3/2. Sizes are checked after each factor, which stops growth early.
            C *= ip->first;
            R *= ip->second;
            if (rational_bits(R) > 16384 || rational_bits(C) > 4000000) {
                return py::fail(summation_error("a power too large to hold exactly"));
            }
        }
        ExprRef coeff =
            sym::expr_mul_many({sym::make_number(C), sym::expr_mul_many(std::move(others))});
        bool merged = false;
        // Equal ratios must be merged because addends can diverge alone and converge together: 1/n
        // - 1/(n+1) has ratio 1 twice, and only the combined coefficient has residues that cancel.
        for (SumPart& p : parts) {
            if (p.ratio == R) {
                p.coefficient = sym::expr_add_many({p.coefficient, coeff});
                merged = true;
                break;
            }
        }
        if (!merged) parts.push_back({R, coeff});
    }
    return parts;
}

// An integer pole at or after a is a value the index reaches, where the term is undefined. A
// fractional pole is never hit.
bool pole_in_range(const std::vector<PoleTerms>& poles, std::int64_t a) {
    for (const PoleTerms& p : poles) {
        if (!sym::is_integer(p.pole)) continue;
        if (p.pole >= Rational(sym::bigint_from_i64(a))) return true;
    }
    return false;
}

// coeffs[0] belongs to 1/(n - pole). With ratio 1 the total of these must be zero, or the tail
// behaves like a multiple of 1/n and diverges.
Rational residue_total(const std::vector<PoleTerms>& poles, Rational start) {
    for (const PoleTerms& p : poles) start += p.coeffs[0];
    return start;
}

// Groups are keyed by the fractional part in [0, 1), so -3/2 and 5/2 both fall under 1/2. The
// pointer refers into groups and lasts only while that vector is unchanged.
const PoleGroup* find_group(const std::vector<PoleGroup>& groups, const Rational& x) {
    const Rational f = x - floor_of(x);
    for (const PoleGroup& g : groups) {
        if (g.fraction == f) return &g;
    }
    return nullptr;
}

namespace {

// Partial fractions of R/Q over Q's rational poles, or a refusal.
py::Result<std::vector<PoleTerms>> poles_of(const pysym::Poly& R, const pysym::Poly& Q) {
    std::vector<PoleTerms> poles;
    auto [lc, factors] = pysym::poly_sqf_list(Q);
    (void)lc;
    for (const auto& [F, m] : factors) {
        VN_TRY(std::vector<pysym::RealRoot> roots, pysym::poly_real_roots(F));
        // A square-free factor of degree d has d distinct roots and d + 1 coefficients, so fewer
        // real roots means some are complex.
        if (roots.size() + 1 != F.coeffs.size())
            return py::fail(summation_error("a denominator with complex roots"));
        for (const pysym::RealRoot& root : roots) {
            if (!root.is_exact())
                return py::fail(summation_error("a denominator with irrational roots"));
            const Rational& p = root.low;
            // Dividing Q itself, not its monic factors, by (n - p)**m keeps the leading
            // coefficient in D, which is why lc can be dropped.
            pysym::Poly D = Q;
            const pysym::Coeffs lin{-p, Rational(1)};
            for (std::int32_t i = 0; i < m; ++i) {
                auto [quot, rem] = pysym::poly_div_rem(D, lin);
                if (!rem.coeffs.empty()) return py::fail(summation_error("partial fractions"));
                D = std::move(quot);
            }
            // Shifting by p makes t = n - p the variable, so the expansion around the pole becomes
            // a power series in t.
            pysym::Poly Np = poly_shift(R, p);
            pysym::Poly Dp = poly_shift(D, p);
            if (Dp.coeffs.empty() || sgn(Dp.coeffs[0]) == 0)
                return py::fail(summation_error("partial fractions"));
            auto at = [](const pysym::Coeffs& c, std::size_t i) {
                return i < c.size() ? c[i] : Rational(0);
            };
            std::vector<Rational> cj;
            for (std::size_t j = 0; j < static_cast<std::size_t>(m); ++j) {
                Rational s = at(Np.coeffs, j);
                // Long division of power series: each c_j is N_j less the products of D_i and
                // earlier c, over D_0. D_0 is nonzero because all m factors of n - p have been
                // removed.
                for (std::size_t i = 1; i <= j; ++i) s -= at(Dp.coeffs, i) * cj[j - i];
                cj.push_back(s / Dp.coeffs[0]);
            }
            PoleTerms pt{p, {}};
            // Dividing the series by t**m turns c_(m-i) into the coefficient of 1/(n - p)**i, so
            // coeffs[i - 1] goes with order i. For 1/(n(n+1)), pole 0 gets 1 and pole -1 gets -1.
            for (std::size_t i = 1; i <= static_cast<std::size_t>(m); ++i)
                pt.coeffs.push_back(cj[m - i]);
            poles.push_back(std::move(pt));
        }
    }
    return poles;
}

Rational rat(std::int64_t v) { return Rational(sym::bigint_from_i64(v)); }

// Expects -1 < r < 1, which the caller's earlier tests leave. Each simple integer pole gives a
// logarithm, and the polynomial part a closed rational value.
py::Result<SumStatus> geometric_branch(const Rational& r, const pysym::Poly& q,
                                       const std::vector<PoleTerms>& poles, std::int64_t a,
                                       SumAccumulator& acc) {
    const Rational u = 1 - r;
    for (const PoleTerms& pt : poles) {
        for (std::size_t j = 1; j < pt.coeffs.size(); ++j) {
            if (sgn(pt.coeffs[j]) != 0) {
                return py::fail(
                    summation_error("a geometric term over a squared factor (a polylogarithm)"));
            }
        }
        if (!sym::is_integer(pt.pole)) {
            return py::fail(
                summation_error("a pole that is not an integer, under a geometric term"));
        }
        VN_TRY(std::int64_t p, bounded_integer(pt.pole, "a pole"));
        VN_TRY(Rational rp, rational_power(r, p));
        const Rational w = pt.coeffs[0] * rp;
        // With k = n - p the pole's sum is w times the sum of r**k / k from k = a - p. The full
        // series from 1 is -log(1 - r), and the loop below takes off the terms before a - p.
        add_log_term(acc, -w, u);
        Rational rk(1);
        for (std::int64_t k = 1; k <= a - p - 1; ++k) {
            rk *= r;
            if (rational_bits(rk) > 4000000)
                return py::fail(summation_error("a power too large to hold exactly"));
            acc.constant -= w * rk / rat(k);
            VN_CHECK(check_constant_size(acc));
        }
    }
    if (!q.coeffs.empty()) {
        pysym::Poly qa = poly_shift(q, rat(a));
        const std::int64_t d = static_cast<std::int64_t>(qa.coeffs.size()) - 1;
        std::vector<Rational> v = poly_values(qa, 0, d);
        // Uses forward differences: the sum of q(a + i) * r**i is the sum over i of the i-th
        // difference at 0 times r**i / (1 - r)**(i + 1). For q = n, a = 0, r = 1/2 the values 0, 1
        // give 0 + (1/2)/(1/4) = 2.
        Rational S(0), Pw(1), U = 1 - r;
        for (std::int64_t i = 0; i <= d && !v.empty(); ++i) {
            S += v[0] * Pw / U;
            v = differences(v);
            Pw *= r;
            U *= 1 - r;
        }
        VN_TRY(Rational ra, rational_power(r, a));
        acc.constant += ra * S;
    }
    return SumStatus::Summed;
}

py::Result<SumStatus> alternating_branch(const pysym::Poly& q, const std::vector<PoleTerms>& poles,
                                         std::int64_t a, SumAccumulator& acc) {
    // A polynomial part keeps the terms from tending to zero, so alternating signs cannot make the
    // sum converge.
    if (!q.coeffs.empty()) return SumStatus::Diverges;
    for (const PoleTerms& pt : poles) {
        const std::size_t m = pt.coeffs.size();
        if (sym::is_integer(pt.pole)) {
            VN_TRY(std::int64_t p, bounded_integer(pt.pole, "a pole"));
            // (-1)**n splits into (-1)**p * (-1)**k with k = n - p. Comparing with nonzero also
            // handles a negative odd p, whose remainder is -1.
            const int sigma = (p % 2 != 0) ? -1 : 1;
            for (std::size_t j = 1; j <= m; ++j) {
                const Rational& Aj = pt.coeffs[j - 1];
                if (sgn(Aj) == 0) continue;
                const Rational c = sigma * Aj;
                if (j == 1) {
                    // The sum of (-1)**k / k from 1 is -log 2. For j of 2 or more it is -(1 -
                    // 2**(1-j)) * zeta(j), so j = 2 gives -zeta(2)/2.
                    add_log_term(acc, -c, Rational(2));
                } else {
                    VN_TRY(Rational two,
                           rational_power(Rational(2), 1 - static_cast<std::int64_t>(j)));
                    VN_CHECK(add_zeta_term(acc, j, -c * (1 - two)));
                }
                for (std::int64_t k = 1; k <= a - p - 1; ++k) {
                    VN_TRY(Rational kj, rational_power(rat(k), static_cast<std::int64_t>(j)));
                    acc.constant -= c * ((k % 2 != 0) ? -1 : 1) / kj;
                    VN_CHECK(check_constant_size(acc));
                }
            }
            continue;
        }
        Rational x = rat(a) - pt.pole;
        Rational negfloor = -floor_of(x);
        VN_TRY(std::int64_t K, bounded_integer(negfloor > 0 ? negfloor : Rational(0), "a pole"));
        std::int64_t n = a;
        // Terms with x not positive are added one by one so that digamma and hurwitz_zeta get
        // positive arguments. For a = 1 and pole 5/2, x goes -3/2, -1/2, 1/2 and n ends at 3. x is
        // never zero here, as the pole is not an integer.
        for (std::int64_t rep = 0; rep <= K && x <= 0; ++rep) {
            for (std::size_t j = 1; j <= m; ++j) {
                VN_TRY(Rational xj, rational_power(x, static_cast<std::int64_t>(j)));
                acc.constant += ((n % 2 != 0) ? -1 : 1) * pt.coeffs[j - 1] / xj;
                VN_CHECK(check_constant_size(acc));
            }
            x += 1;
            ++n;
        }
        const double xf = rational_to_float(x);
        // Even and odd steps form two series of spacing 2, hence the arguments x/2 and (x + 1)/2.
        // The difference assumes a leading plus sign, so it is negated when the first remaining n
        // is odd.
        const double h = xf / 2, g = (xf + 1) / 2;
        const bool odd = n % 2 != 0;
        if (sgn(pt.coeffs[0]) != 0) {
            double v = (digamma(g) - digamma(h)) * 0.5;
            if (odd) v = -v;
            VN_TRY(Rational e, exact_from_float(v));
            acc.constant += pt.coeffs[0] * e;
        }
        for (std::size_t j = 2; j <= m; ++j) {
            if (sgn(pt.coeffs[j - 1]) == 0) continue;
            double v =
                std::pow(2.0, -static_cast<double>(j)) *
                (hurwitz_zeta(static_cast<double>(j), h) - hurwitz_zeta(static_cast<double>(j), g));
            if (odd) v = -v;
            VN_TRY(Rational e, exact_from_float(v));
            acc.constant += pt.coeffs[j - 1] * e;
        }
    }
    return SumStatus::Summed;
}

py::Result<SumStatus> harmonic_branch(const pysym::Poly& q, const std::vector<PoleTerms>& poles,
                                      std::int64_t a, SumAccumulator& acc) {
    if (!q.coeffs.empty()) return SumStatus::Diverges;
    // Both divergence tests come before anything is added to acc.
    if (sgn(residue_total(poles, Rational(0))) != 0) return SumStatus::Diverges;
    struct Shifted {
        Rational x;
        // Points into poles, which outlives the shifted list, so the coefficients are not copied.
        const std::vector<Rational>* A;
    };
    std::vector<Shifted> shifted;
    for (const PoleTerms& pt : poles) {
        Rational x = rat(a) - pt.pole;
        // Integer poles lie below a, as pole_in_range has checked, so only fractional ones get
        // here and no division by zero occurs.
        if (x <= 0) {
            VN_TRY(std::int64_t K, bounded_integer(-floor_of(x), "a pole"));
            for (std::int64_t rep = 0; rep <= K && x <= 0; ++rep) {
                for (std::size_t j = 1; j <= pt.coeffs.size(); ++j) {
                    VN_TRY(Rational xj, rational_power(x, static_cast<std::int64_t>(j)));
                    acc.constant += pt.coeffs[j - 1] / xj;
                }
                x += 1;
            }
        }
        // The value is dropped; the call is here to refuse an oversized x before the loops that
        // run up to it.
        VN_CHECK(bounded_integer(floor_of(x), "a pole"));
        shifted.push_back({x, &pt.coeffs});
    }
    std::vector<PoleGroup> groups;
    for (const Shifted& s : shifted) {
        const Rational f = s.x - floor_of(s.x);
        bool found = false;
        for (PoleGroup& g : groups) {
            if (g.fraction == f) {
                if (s.x < g.lowest) g.lowest = s.x;
                g.residue_sum += (*s.A)[0];
                found = true;
                break;
            }
        }
        if (!found) groups.push_back({f, s.x, (*s.A)[0]});
    }
    for (const PoleGroup& g : groups) {
        // Simple poles cancel to a rational only among those differing by integers, so each
        // group's residues must sum to zero, not just the overall total.
        if (sgn(g.residue_sum) != 0) return SumStatus::NotRepresentable;
    }
    for (const Shifted& s : shifted) {
        const std::vector<Rational>& A = *s.A;
        if (sgn(A[0]) != 0) {
            const PoleGroup* G = find_group(groups, s.x);
            // The tails starting from lowest cancel across the group, leaving each member to
            // subtract its D skipped terms. For 1/(n(n+1)) from 1, x is 1 and 2 with residues 1
            // and -1; the second has D = 1 and adds 1, the whole sum.
            VN_TRY(std::int64_t D, bounded_integer(s.x - G->lowest, "a pole"));
            for (std::int64_t i = 0; i < D; ++i) {
                acc.constant -= A[0] / (G->lowest + rat(i));
                VN_CHECK(check_constant_size(acc));
            }
        }
        for (std::size_t j = 2; j <= A.size(); ++j) {
            const Rational& Aj = A[j - 1];
            if (sgn(Aj) == 0) continue;
            const auto jj = static_cast<std::int64_t>(j);
            // For integer x the series is zeta(j) less its first x - 1 terms: 1/n**2 from 3 gives
            // zeta(2) - 1 - 1/4.
            if (sym::is_integer(s.x)) {
                VN_CHECK(add_zeta_term(acc, j, Aj));
                VN_TRY(std::int64_t X, bounded_integer(s.x, "a pole"));
                for (std::int64_t i = 1; i < X; ++i) {
                    VN_TRY(Rational ij, rational_power(rat(i), jj));
                    acc.constant -= Aj / ij;
                    VN_CHECK(check_constant_size(acc));
                }
            } else if (sym::is_integer(Rational(s.x - Rational(1, 2)))) {
                VN_TRY(Rational pw2, rational_power(Rational(2), jj));
                // The sum of 1/(i + 1/2)**j from i = 0 is (2**j - 1) * zeta(j); the H terms before
                // x = H + 1/2 are then removed.
                VN_CHECK(add_zeta_term(acc, j, Aj * (pw2 - 1)));
                VN_TRY(std::int64_t H, bounded_integer(s.x - Rational(1, 2), "a pole"));
                for (std::int64_t i = 0; i < H; ++i) {
                    VN_TRY(Rational hj, rational_power(Rational(1, 2) + rat(i), jj));
                    acc.constant -= Aj / hj;
                    VN_CHECK(check_constant_size(acc));
                }
            } else {
                VN_TRY(Rational e, exact_from_float(hurwitz_zeta(static_cast<double>(j),
                                                                 rational_to_float(s.x))));
                acc.constant += Aj * e;
            }
        }
    }
    return SumStatus::Summed;
}

}  // namespace

py::Result<SumStatus> sum_rational_geometric(const Rational& r, const pysym::Poly& P,
                                             const pysym::Poly& Q, std::int64_t a,
                                             SumAccumulator& acc) {
    // A zero numerator adds nothing at any ratio, so it must return before the test for ratios
    // beyond 1 in size, which would call it divergent.
    if (P.coeffs.empty()) return SumStatus::Summed;
    if (P.coeffs.size() > kMaxCoefficients || Q.coeffs.size() > kMaxCoefficients) {
        return py::fail(summation_error("a term of too high a degree"));
    }
    if (r > 1 || r < -1) return SumStatus::Diverges;
    // Splits P/Q into a polynomial q and a proper fraction R/Q, the form partial fractions need.
    auto [q, R] = pysym::poly_div_rem(P, Q.coeffs);
    VN_TRY(std::vector<PoleTerms> poles, poles_of(R, Q));
    if (pole_in_range(poles, a)) return SumStatus::Diverges;
    if (r == 1) return harmonic_branch(q, poles, a, acc);
    if (r == -1) return alternating_branch(q, poles, a, acc);
    return geometric_branch(r, q, poles, a, acc);
}

py::Result<ExprRef> summation(const ExprRef& summand, std::string_view index, std::int64_t start) {
    // Several loops run from a pole or from 1 up to the start, so its size bounds their work.
    if (start > 100000 || start < -100000)
        return py::fail(summation_error("a starting index too large"));
    SumAccumulator acc;
    VN_TRY(std::vector<SumPart> parts, split_terms(summand, index));
    bool diverges = false;
    for (const SumPart& part : parts) {
        auto frac = pysym::reduced_fraction(*part.coefficient, std::string(index));
        if (frac) {
            VN_TRY(SumStatus st,
                   sum_rational_geometric(part.ratio, frac->first, frac->second, start, acc));
            // Returns at once, even if an earlier part was found to diverge.
            if (st == SumStatus::NotRepresentable) return sym::nan();
            // The flag is only recorded, so later parts are still worked through and a refusal or
            // nan from them takes precedence over zoo. acc is not used once it is set.
            if (st == SumStatus::Diverges) diverges = true;
            continue;
        }
        VN_CHECK(pure_power(part, index, start, acc, diverges));
    }
    if (diverges) return sym::zoo();
    return build_answer(acc);
}

}  // namespace pysum
