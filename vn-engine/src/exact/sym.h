// The symbolic expression tree: immutable, shared nodes over exact rationals.
//
// Canonical-form invariant: inner nodes (Add, Mul, Pow, Function) are made only
// by the builders of sym_arith.h and sym_pow.h, which simplify as they build,
// so two expressions assembled from the same parts in any order are the same
// tree. The raw node makers in `detail` are for those builders and for the few
// producers that assemble parts already in canonical order.
//
// Nodes are reference counted without atomics (vn::Rc): an expression and
// everything reachable from it belongs to the thread that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/rc.h"
#include "exact/sym_rational.h"

namespace sym {

// Node kinds; the numbering is the first key of the expression order.
enum class ExprKind : std::uint8_t {
    Number,
    Pi,
    E,
    Symbol,
    Add,
    Mul,
    Pow,
    Function,
    ComplexInfinity,
    NaN,
};

// The functions a Function node applies, from the function table
// (exact/sym_functions.inc); the numbering is part of the expression order and
// the enumerator names are the printed names.
enum class FuncKind : std::uint8_t {
#define VN_FUNCTION(id, name, code, ...) id = code,
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
};
inline constexpr int kFuncKindCount = 0
#define VN_FUNCTION(...) +1
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    ;

// The printed name of a function ("sin", ..., "Abs").
std::string_view func_name(FuncKind k);
// The function of that printed name, or nothing.
std::optional<FuncKind> func_from_name(std::string_view name);

class Expr;
using ExprRef = vn::Rc<const Expr>;
using ExprList = std::vector<ExprRef>;

class Expr : public vn::RcBase {
  public:
    ExprKind kind() const { return kind_; }
    bool is(ExprKind k) const { return kind_ == k; }
    bool is_number() const { return kind_ == ExprKind::Number; }

    // Number payload.
    const Rational& number() const { return num_; }
    // Symbol payload.
    const std::string& name() const { return name_; }
    // Add and Mul payload: the terms or factors in stored order.
    const ExprList& children() const { return args_; }
    // Pow payload.
    const ExprRef& base() const { return args_[0]; }
    const ExprRef& exponent() const { return args_[1]; }
    // Function payload.
    FuncKind func() const { return func_; }
    const ExprRef& arg() const { return args_[0]; }

    // Whether this is a Function node applying k.
    bool is_func(FuncKind k) const { return kind_ == ExprKind::Function && func_ == k; }

  private:
    friend ExprRef make_number(Rational r);
    friend ExprRef make_symbol(std::string name);
    friend ExprRef make_constant(ExprKind k);
    friend ExprRef detail_make_inner(ExprKind k, FuncKind f, ExprList args);

    explicit Expr(ExprKind k) : kind_(k) {}

    ExprKind kind_;
    FuncKind func_ = FuncKind::sin;
    Rational num_;
    std::string name_;
    ExprList args_;
};

// ---- Leaves ----------------------------------------------------------------

// A Number (r must be reduced, as every Rational built by gmpxx arithmetic is).
ExprRef make_number(Rational r);
ExprRef make_int(std::int64_t n);
// A Symbol with the given name.
ExprRef make_symbol(std::string name);
// Pi, E, ComplexInfinity or NaN (k must be one of these).
ExprRef make_constant(ExprKind k);
// Shared per-thread instances of the common leaves.
const ExprRef& pi();
const ExprRef& e_const();
const ExprRef& zoo();
const ExprRef& nan();
const ExprRef& zero();
const ExprRef& one();
const ExprRef& minus_one();
const ExprRef& half();

// ---- Raw inner nodes (no simplification) --------------------------------------

ExprRef detail_make_inner(ExprKind k, FuncKind f, ExprList args);
namespace detail {
inline ExprRef make_add_node(ExprList terms) {
    return detail_make_inner(ExprKind::Add, FuncKind::sin, std::move(terms));
}
inline ExprRef make_mul_node(ExprList factors) {
    return detail_make_inner(ExprKind::Mul, FuncKind::sin, std::move(factors));
}
inline ExprRef make_pow_node(ExprRef base, ExprRef exponent) {
    ExprList a;
    a.reserve(2);
    a.push_back(std::move(base));
    a.push_back(std::move(exponent));
    return detail_make_inner(ExprKind::Pow, FuncKind::sin, std::move(a));
}
inline ExprRef make_function_node(FuncKind f, ExprRef arg) {
    ExprList a;
    a.push_back(std::move(arg));
    return detail_make_inner(ExprKind::Function, f, std::move(a));
}
}  // namespace detail

// ---- Order and coefficient split ----------------------------------------------

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// The total expression order: kind number, then the payload (numbers by value,
// names by bytes, child lists lexicographically, Pow by base then exponent,
// Function by kind then argument).
Ordering expr_cmp(const Expr& a, const Expr& b);
inline Ordering expr_cmp(const ExprRef& a, const ExprRef& b) { return expr_cmp(*a, *b); }
// Structural equality (the same tree).
bool expr_equal(const Expr& a, const Expr& b);
inline bool expr_equal(const ExprRef& a, const ExprRef& b) { return expr_equal(*a, *b); }

// Strict less-than under expr_cmp, for ordered maps and sorts.
struct ExprLess {
    bool operator()(const ExprRef& a, const ExprRef& b) const {
        return expr_cmp(*a, *b) == Ordering::Less;
    }
};

// Sorts a list of expressions into canonical order (stable).
void sort_exprs(ExprList& list);

// (coefficient, rest): a Number n gives (n, 1); a Mul led by a Number c gives
// (c, the remaining factor or the Mul of the remaining factors); anything else
// gives (1, e).
std::pair<Rational, ExprRef> split_coefficient(const ExprRef& e);

// Whether e is the Number 1.
bool is_one(const ExprRef& e);
// Whether e is the Number 0.
bool is_zero(const ExprRef& e);

}  // namespace sym
