// Derivatives by node kind: sums term by term, the product rule with the
// derivative as the last factor, the two power rules and the chain rule.
#include "exact/sym_diff.h"

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"

namespace sym {

namespace {

ExprRef add(ExprRef a, ExprRef b) { return expr_add_many({std::move(a), std::move(b)}); }
ExprRef sub(ExprRef a, ExprRef b) { return expr_add_many({std::move(a), expr_neg(std::move(b))}); }

using detail::neg;
ExprRef mul(ExprRef a, ExprRef b) { return expr_mul(std::move(a), std::move(b)); }
ExprRef pow_int(ExprRef a, std::int64_t n) { return expr_pow(std::move(a), make_int(n)); }
// The cast to unsigned means that q must be positive; the sign of the exponent belongs in p.
ExprRef pow_q(ExprRef a, std::int64_t p, std::int64_t q) {
    return expr_pow(std::move(a), make_number(small_rational(p, static_cast<std::uint64_t>(q))));
}

// f'(u) for the function kind k, from the function table's derivative column.
ExprRef outer_derivative(FuncKind k, const ExprRef& u) {
// The table's derivative entries are written in terms of u, and F(g) lets them apply another
// function g to that same argument. Each row expands to one case of the switch.
#define F(g) apply_function(FuncKind::g, u)
    switch (k) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, ...)                                                         \
    case FuncKind::id:                                                                       \
        return derivative;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
#undef F
    return nan();
}

}  // namespace

ExprRef derivative(const ExprRef& e, std::string_view x) {
    switch (e->kind()) {
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
        return zero();
    case ExprKind::Symbol:
        return e->name() == x ? one() : zero();
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return nan();
    case ExprKind::Add: {
        ExprList terms;
        terms.reserve(e->children().size());
        for (const ExprRef& t : e->children()) terms.push_back(derivative(t, x));
        return expr_add_many(std::move(terms));
    }
    case ExprKind::Mul: {
        const ExprList& fs = e->children();
        ExprList terms;
        for (std::size_t j = 0; j < fs.size(); ++j) {
            ExprRef d = derivative(fs[j], x);
            // Factors free of x add nothing to the sum. For 3*x**2 the turn of the 3 is skipped
            // and the other gives 3 * 2*x = 6*x; if all are skipped, the empty sum is 0.
            if (is_zero(d)) continue;
            ExprList factors;
            factors.reserve(fs.size());
            for (std::size_t i = 0; i < fs.size(); ++i) {
                if (i != j) factors.push_back(fs[i]);
            }
            factors.push_back(std::move(d));
            terms.push_back(expr_mul_many(std::move(factors)));
        }
        return expr_add_many(std::move(terms));
    }
    case ExprKind::Pow: {
        const ExprRef& b = e->base();
        const ExprRef& p = e->exponent();
        ExprRef db = derivative(b, x);
        ExprRef dp = derivative(p, x);
        // An exponent free of x needs no logarithm: x**3 gives 3 * x**2 * 1.
        if (is_zero(dp)) {
            return expr_mul_many({p, expr_pow(b, add(p, expr_neg(one()))), std::move(db)});
        }
        // The general rule is b**p * (dp*log(b) + p*db/b). For 2**x, dp is 1 and db is 0, which
        // leaves 2**x * log(2); for x**x the bracket is log(x) + x/x, that is log(x) + 1.
        ExprRef s = add(expr_mul_many({std::move(dp), apply_function(FuncKind::log, b)}),
                        expr_div(expr_mul_many({p, std::move(db)}), b));
        return expr_mul_many({expr_pow(b, p), std::move(s)});
    }
    case ExprKind::Function: {
        const ExprRef& u = e->arg();
        ExprRef du = derivative(u, x);
        // Returning before the outer derivative is built matters when that derivative is zoo,
        // because expr_mul_many turns zoo times 0 into nan.
        if (is_zero(du)) return zero();
        return expr_mul_many({outer_derivative(e->func(), u), std::move(du)});
    }
    }
    return nan();
}

}  // namespace sym
