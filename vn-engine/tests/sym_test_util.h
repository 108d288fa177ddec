// Short builders for the expression tests: S("x"), N(2), Q(1, 2), and sums,
// products and powers through the canonical builders.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"

namespace symtest {

using sym::ExprRef;

inline ExprRef S(const char* name) { return sym::make_symbol(name); }
inline ExprRef N(std::int64_t n) { return sym::make_int(n); }
inline ExprRef Q(std::int64_t n, std::uint64_t d) {
    return sym::make_number(sym::small_rational(n, d));
}
inline ExprRef add(std::initializer_list<ExprRef> t) {
    return sym::expr_add_many(sym::ExprList(t));
}
inline ExprRef mul(std::initializer_list<ExprRef> f) {
    return sym::expr_mul_many(sym::ExprList(f));
}
inline ExprRef pw(ExprRef b, ExprRef e) { return sym::expr_pow(std::move(b), std::move(e)); }
inline ExprRef sqrt_(ExprRef a) { return sym::expr_sqrt(std::move(a)); }
inline ExprRef neg(ExprRef a) { return sym::expr_neg(std::move(a)); }
inline ExprRef div(ExprRef a, ExprRef b) { return sym::expr_div(std::move(a), std::move(b)); }
inline ExprRef fn(sym::FuncKind k, ExprRef a) { return sym::apply_function(k, std::move(a)); }
inline ExprRef pi() { return sym::pi(); }
inline ExprRef E() { return sym::e_const(); }
inline ExprRef zoo() { return sym::zoo(); }
inline ExprRef nan() { return sym::nan(); }
inline std::string str(const ExprRef& e) { return sym::expr_to_string(e); }

// A structural dump that shows stored order and node kinds, e.g.
// Add[3, y, Mul[2, x]], for tests that check what is stored, not printed.
inline std::string dump(const ExprRef& e) {
    switch (e->kind()) {
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return sym::expr_to_string(e);
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        std::string s = e->is(sym::ExprKind::Add) ? "Add[" : "Mul[";
        for (std::size_t i = 0; i < e->children().size(); ++i) {
            if (i) s += ", ";
            s += dump(e->children()[i]);
        }
        return s + "]";
    }
    case sym::ExprKind::Pow:
        return "Pow[" + dump(e->base()) + ", " + dump(e->exponent()) + "]";
    case sym::ExprKind::Function:
        return std::string(sym::func_name(e->func())) + "[" + dump(e->arg()) + "]";
    }
    return "?";
}

// One case of a table of built expressions and their structural dumps.
struct DumpCase {
    ExprRef got;
    const char* want;  // structural dump
};

// Expects every case's expression to dump as its wanted text.
inline void check_dumps(const std::vector<DumpCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ": want " + cases[i].want);
        EXPECT_EQ(dump(cases[i].got), cases[i].want);
    }
}

}  // namespace symtest
