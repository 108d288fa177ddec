// The one walk over expression trees: any_node searches a tree (the tests for
// symbols, for undefined nodes, for a subexpression are one line each), and
// map_children rebuilds a node from its children (substitutions).
#pragma once

#include <utility>

#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"

namespace sym {

// Whether pred holds for e or for any node below it, searched depth first in
// stored order: the children of sums and products, a power's base before its
// exponent, a function's argument. Stops at the first node where it holds.
template <class Pred>
bool any_node(const Expr& e, Pred&& pred) {
    if (pred(e)) return true;
    switch (e.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
    case ExprKind::Function:
        // A power holds [base, exponent] and a function [argument].
        for (const ExprRef& c : e.children()) {
            if (any_node(*c, pred)) return true;
        }
        return false;
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Symbol:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return false;
    }
    return false;
}

// e rebuilt from f of each of its children by the simplifying builders (a sum
// by expr_add_many, a product by expr_mul_many, a power by expr_pow, a
// function by apply_function), children taken in stored order; a leaf comes
// back as it is, without calling f.
template <class F>
ExprRef map_children(const ExprRef& e, F&& f) {
    switch (e->kind()) {
    case ExprKind::Add:
    case ExprKind::Mul: {
        ExprList parts;
        parts.reserve(e->children().size());
        for (const ExprRef& c : e->children()) parts.push_back(f(c));
        return e->is(ExprKind::Add) ? expr_add_many(std::move(parts))
                                    : expr_mul_many(std::move(parts));
    }
    case ExprKind::Pow: {
        ExprRef base = f(e->base());
        return expr_pow(std::move(base), f(e->exponent()));
    }
    case ExprKind::Function:
        return apply_function(e->func(), f(e->arg()));
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Symbol:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return e;
    }
    return e;
}

}  // namespace sym
