// The n-ary sum and product builders. Both collect into ordered maps keyed by
// the expression order, so building from n parts costs O(n log n) comparisons
// and the result does not depend on the order of the parts.
#include "exact/sym_arith.h"

#include <map>

#include "exact/sym_pow.h"

namespace sym {

namespace {

// Appends e, or e's children when e has kind k (one level: canonical nodes
// never nest a node of their own kind).
void flatten_into(ExprList& out, ExprRef e, ExprKind k) {
    // The children are copied, not moved out, because other expressions may share the node.
    if (e->is(k)) {
        for (const ExprRef& c : e->children()) out.push_back(c);
    } else {
        out.push_back(std::move(e));
    }
}

}  // namespace

// Splits each term into a rational coefficient and a rest, adds the coefficients of equal rests
// and rebuilds the terms through coefficient_times. For x + 2 + 3*x the plain numbers give 2 and
// the map holds x with 1 + 3 = 4, so the sum is built from 2 and 4*x.
ExprRef expr_add_many(ExprList terms) {
    ExprList flat;
    flat.reserve(terms.size());
    for (ExprRef& t : terms) flatten_into(flat, std::move(t), ExprKind::Add);
    terms.clear();

    // The whole list is scanned before zoo is decided on, because a nan in a later term must win
    // over a zoo in an earlier one.
    std::size_t infinities = 0;
    for (const ExprRef& t : flat) {
        if (t->is(ExprKind::NaN)) return nan();
        if (t->is(ExprKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return nan();
    if (infinities == 1) return zoo();

    Rational numeric(0);
    std::map<ExprRef, Rational, ExprLess> like_terms;
    for (const ExprRef& t : flat) {
        if (t->is_number()) {
            numeric += t->number();
            continue;
        }
        auto [c, rest] = split_coefficient(t);
        auto [it, fresh] = like_terms.try_emplace(std::move(rest), 0);
        it->second += c;
    }
    flat.clear();

    ExprList out;
    out.reserve(like_terms.size() + 1);
    if (sgn(numeric) != 0) out.push_back(make_number(numeric));
    bool nested = false;
    for (auto& [rest, c] : like_terms) {
        // Coefficients that cancelled are still in the map as 0: x + -1*x leaves out empty, which
        // ends as the Number 0.
        if (sgn(c) == 0) continue;
        ExprRef term = coefficient_times(c, rest);
        // A rest that is itself a sum (only from non-canonical input) comes
        // back as a sum or a number; those are collected once more below.
        if (term->is(ExprKind::Add) || term->is_number() || term->is(ExprKind::NaN) ||
            term->is(ExprKind::ComplexInfinity)) {
            nested = true;
        }
        out.push_back(std::move(term));
    }
    if (nested) return expr_add_many(std::move(out));
    if (out.empty()) return zero();
    if (out.size() == 1) return std::move(out[0]);
    // The map is ordered by the rests without their coefficients, which need not be the order of
    // the finished terms.
    sort_exprs(out);
    return detail::make_add_node(std::move(out));
}

ExprRef coefficient_times(const Rational& c, ExprRef rest) {
    if (sgn(c) == 0) return zero();
    if (is_one(rest)) return make_number(c);
    if (is_one(c)) return rest;
    if (rest->is(ExprKind::Add)) {
        // The number is multiplied through the sum, not kept in front of it, so 2*(x + 3) becomes
        // 2*x + 6.
        ExprList terms;
        terms.reserve(rest->children().size());
        for (const ExprRef& t : rest->children()) {
            terms.push_back(expr_mul_many({make_number(c), t}));
        }
        return expr_add_many(std::move(terms));
    }
    // The node is built directly, with no sorting or merging. A rest that still carried its own
    // number would put two numbers into one product.
    ExprList factors;
    factors.push_back(make_number(c));
    if (rest->is(ExprKind::Mul)) {
        for (const ExprRef& f : rest->children()) factors.push_back(f);
    } else {
        factors.push_back(std::move(rest));
    }
    return detail::make_mul_node(std::move(factors));
}

ExprRef expr_mul_many(ExprList factors) {
    ExprList flat;
    flat.reserve(factors.size());
    for (ExprRef& f : factors) flatten_into(flat, std::move(f), ExprKind::Mul);
    factors.clear();

    // Zero and zoo are only noted during the scan, since 0*zoo is nan whichever comes first.
    bool has_zero = false;
    bool has_infinity = false;
    for (const ExprRef& f : flat) {
        if (f->is(ExprKind::NaN)) return nan();
        if (is_zero(f)) has_zero = true;
        if (f->is(ExprKind::ComplexInfinity)) has_infinity = true;
    }
    if (has_infinity) return has_zero ? nan() : zoo();
    if (has_zero) return zero();

    Rational coeff(1);
    // Each base maps to the list of its exponents, which are added once all factors are in: x *
    // x**2 gives x the list 1, 2 and so x**3. A factor exp(u) is filed as e_const() to the power
    // u, so that it merges with others of its kind.
    std::map<ExprRef, ExprList, ExprLess> like_bases;
    for (ExprRef& f : flat) {
        if (f->is_number()) {
            coeff *= f->number();
        } else if (f->is(ExprKind::Pow)) {
            like_bases[f->base()].push_back(f->exponent());
        } else if (f->is_func(FuncKind::exp)) {
            like_bases[e_const()].push_back(f->arg());
        } else {
            like_bases[std::move(f)].push_back(one());
        }
    }
    flat.clear();

    ExprList out;
    out.reserve(like_bases.size());
    for (auto& [b, exps] : like_bases) {
        ExprRef p = expr_pow(b, expr_add_many(std::move(exps)));
        switch (p->kind()) {
        case ExprKind::Number:
            coeff *= p->number();
            break;
        case ExprKind::Mul:
            // A power that came back as a product is opened up, its numbers going to the
            // coefficient, so that no product is nested in the result.
            for (const ExprRef& c : p->children()) {
                if (c->is_number()) {
                    coeff *= c->number();
                } else {
                    out.push_back(c);
                }
            }
            break;
        case ExprKind::ComplexInfinity:
            return zoo();
        // Exponents that add up to nan (x**zoo * x**zoo) make the product
        // undefined rather than a product holding nan.
        case ExprKind::NaN:
            return nan();
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::Symbol:
        case ExprKind::Add:
        case ExprKind::Pow:
        case ExprKind::Function:
            out.push_back(std::move(p));
            break;
        }
    }
    like_bases.clear();

    // Zero factors have already returned above, so a 0 here comes from a power that was reduced to
    // a number.
    if (sgn(coeff) == 0) return zero();
    sort_exprs(out);
    if (out.empty()) return make_number(coeff);
    if (out.size() == 1) {
        if (is_one(coeff)) return std::move(out[0]);
        // Only a sum standing alone is multiplied out: 3*(x + y) becomes 3*x + 3*y, while 3*x*(x +
        // y) stays a product.
        if (out[0]->is(ExprKind::Add)) {
            ExprList terms;
            terms.reserve(out[0]->children().size());
            for (const ExprRef& t : out[0]->children()) {
                terms.push_back(expr_mul_many({make_number(coeff), t}));
            }
            return expr_add_many(std::move(terms));
        }
        return detail::make_mul_node({make_number(coeff), std::move(out[0])});
    }
    if (is_one(coeff)) return detail::make_mul_node(std::move(out));
    // The coefficient is put in after the sort, so it is the first child whatever the other
    // factors are.
    out.insert(out.begin(), make_number(coeff));
    return detail::make_mul_node(std::move(out));
}

ExprRef expr_mul(ExprRef a, ExprRef b) { return expr_mul_many({std::move(a), std::move(b)}); }

ExprRef expr_div(ExprRef a, ExprRef b) {
    return expr_mul_many({std::move(a), expr_pow(std::move(b), minus_one())});
}

ExprRef expr_neg(ExprRef a) { return expr_mul_many({minus_one(), std::move(a)}); }

}  // namespace sym
