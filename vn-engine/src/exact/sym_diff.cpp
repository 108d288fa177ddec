// Derivatives by node kind: sums term by term, the product rule with the
// derivative as the last factor, the two power rules and the chain rule.
#include "exact/sym_diff.h"

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"

namespace sym {

namespace {

ExprRef add2(ExprRef a, ExprRef b) { return expr_add_many({std::move(a), std::move(b)}); }
ExprRef sub2(ExprRef a, ExprRef b) { return expr_add_many({std::move(a), expr_neg(std::move(b))}); }

// f'(u) for the function kind k.
ExprRef outer_derivative(FuncKind k, const ExprRef& u) {
    switch (k) {
    case FuncKind::sin:
        return apply_function(FuncKind::cos, u);
    case FuncKind::cos:
        return expr_neg(apply_function(FuncKind::sin, u));
    case FuncKind::tan:
        return add2(one(), expr_pow(apply_function(FuncKind::tan, u), make_int(2)));
    case FuncKind::sec:
        return expr_mul(apply_function(FuncKind::sec, u), apply_function(FuncKind::tan, u));
    case FuncKind::csc:
        return expr_neg(
            expr_mul(apply_function(FuncKind::cot, u), apply_function(FuncKind::csc, u)));
    case FuncKind::cot:
        return expr_neg(add2(one(), expr_pow(apply_function(FuncKind::cot, u), make_int(2))));
    case FuncKind::asin:
        return expr_pow(sub2(one(), expr_pow(u, make_int(2))), make_number(small_rational(-1, 2)));
    case FuncKind::acos:
        return expr_neg(
            expr_pow(sub2(one(), expr_pow(u, make_int(2))), make_number(small_rational(-1, 2))));
    case FuncKind::atan:
        return expr_pow(add2(one(), expr_pow(u, make_int(2))), minus_one());
    case FuncKind::sinh:
        return apply_function(FuncKind::cosh, u);
    case FuncKind::cosh:
        return apply_function(FuncKind::sinh, u);
    case FuncKind::tanh:
        return sub2(one(), expr_pow(apply_function(FuncKind::tanh, u), make_int(2)));
    case FuncKind::exp:
        return apply_function(FuncKind::exp, u);
    case FuncKind::log:
        return expr_pow(u, minus_one());
    case FuncKind::Abs:
        return expr_mul(u, expr_pow(apply_function(FuncKind::Abs, u), minus_one()));
    }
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
        if (is_zero(dp)) {
            return expr_mul_many({p, expr_pow(b, add2(p, expr_neg(one()))), std::move(db)});
        }
        ExprRef s = add2(expr_mul_many({std::move(dp), apply_function(FuncKind::log, b)}),
                         expr_div(expr_mul_many({p, std::move(db)}), b));
        return expr_mul_many({expr_pow(b, p), std::move(s)});
    }
    case ExprKind::Function: {
        const ExprRef& u = e->arg();
        ExprRef du = derivative(u, x);
        if (is_zero(du)) return zero();
        return expr_mul_many({outer_derivative(e->func(), u), std::move(du)});
    }
    }
    return nan();
}

}  // namespace sym
