// Symbolic operators and value conversions.
#include "symbolic/pysym.h"

#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "exact/sym_walk.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"
#include "symbolic/pysym_compile.h"

namespace pysym {

namespace {

using py::Kind;
using py::Value;

// The expression operation of an operator on two expressions. An exact power
// beyond the size rule is an overflow, not a giant number.
py::Result<Value> expr_operation(const sym::ExprRef& a, const sym::ExprRef& b, py::Op op) {
    // The operation runs inside build_checked, so a result that cannot be built comes back as a
    // failure, and any such failure is reported as an overflow.
    auto built = sym::build_checked([&]() -> sym::ExprRef {
        switch (op) {
        case py::Op::Add:
            return expr_add(a, b);
        case py::Op::Sub:
            return expr_sub(a, b);
        case py::Op::Mul:
            return sym::expr_mul(a, b);
        case py::Op::Div:
            return sym::is_zero(b) ? sym::zoo() : sym::expr_div(a, b);
        case py::Op::Pow:
        case py::Op::Mod:  // not offered (binary_op declines it)
            break;
        }
        // Pow arrives here by leaving the switch. Mod would as well and be computed as a power, so
        // binary_op has to turn it away first.
        return sym::expr_pow(a, b);
    });
    if (!built.ok()) {
        return py::fail(py::PyError::overflow());
    }
    return expr_value(std::move(built).value());
}

// The polynomial is moved into a shared const object, so values that refer to it cannot change it
// through that reference.
Value poly_result(Poly p) { return Value::from_poly(vn::make_rc<const Poly>(std::move(p))); }

// Needs at least one Poly operand. It tries to stay in polynomial form and otherwise converts both
// sides to expressions, so division, or adding something that is not polynomial in gen, still
// gives an Expr. The optional is filled on every path.
std::optional<py::Result<Value>> poly_branch(const Value& a, const Value& b, py::Op op) {
    const std::string& gen = a.is(Kind::Poly) ? a.as_poly()->gen : b.as_poly()->gen;
    if (op == py::Op::Add || op == py::Op::Sub || op == py::Op::Mul) {
        // Two polynomials in different generators have no common polynomial
        // form; combining their coefficients would silently mix variables.
        if (a.is(Kind::Poly) && b.is(Kind::Poly) && a.as_poly()->gen != b.as_poly()->gen) {
            return py::Result<Value>(
                py::fail(type_error("polynomials in different generators " + a.as_poly()->gen +
                                    " and " + b.as_poly()->gen)));
        }
        // Both sides must convert before the polynomial path is taken. A Poly with expression
        // coefficients does not convert, so it goes to the expression path below.
        std::optional<Poly> l = value_to_poly(a, gen);
        std::optional<Poly> r = l ? value_to_poly(b, gen) : std::nullopt;
        if (l && r) {
            if (op == py::Op::Add) return py::Result<Value>(poly_result(poly_add(*l, r->coeffs)));
            if (op == py::Op::Sub)
                return py::Result<Value>(poly_result(poly_add(*l, poly_neg(*r).coeffs)));
            return py::Result<Value>(poly_result(poly_mul(*l, r->coeffs)));
        }
    } else if (op == py::Op::Pow && a.is(Kind::Poly) && !a.as_poly()->exprs) {
        // Only an integer exponent from 0 to 512 keeps the polynomial form. The range test comes
        // before get_ui, which would lose the sign or the high bits of other values.
        std::optional<sym::ExprRef> e = py::to_exact(b);
        if (e && (*e)->is_number() && sym::is_integer((*e)->number()) && sgn((*e)->number()) >= 0 &&
            (*e)->number() <= 512) {
            auto n = static_cast<std::uint32_t>((*e)->number().get_num().get_ui());
            return py::Result<Value>(poly_result(poly_pow(*a.as_poly(), n)));
        }
    }
    py::Result<sym::ExprRef> x = to_expr(a);
    if (!x.ok()) return py::Result<Value>(py::fail(std::move(x).error()));
    py::Result<sym::ExprRef> y = to_expr(b);
    if (!y.ok()) return py::Result<Value>(py::fail(std::move(y).error()));
    return expr_operation(x.value(), y.value(), op);
}

}  // namespace

// An empty optional means the operator is not handled here, while a failed Result means it is
// handled and is an error. Poly is tested before Expr so that a mix of the two goes to
// poly_branch.
std::optional<py::Result<Value>> binary_op(const Value& a, const Value& b, py::Op op) {
    if (op == py::Op::Mod) return std::nullopt;
    if (a.is(Kind::Poly) || b.is(Kind::Poly)) return poly_branch(a, b, op);
    if (!a.is(Kind::Expr) && !b.is(Kind::Expr)) return std::nullopt;
    std::optional<sym::ExprRef> x = py::to_exact(a);
    std::optional<sym::ExprRef> y = py::to_exact(b);
    if (!x || !y) return py::Result<Value>(py::fail(py::unsupported_operand(py::op_symbol(op))));
    return expr_operation(*x, *y, op);
}

// A Poly has its own conversion; other values go through to_exact, and its refusal becomes a type
// error that names the value's type.
py::Result<sym::ExprRef> to_expr(const Value& v) {
    if (v.is(Kind::Poly)) return sym::poly_to_expr(*v.as_poly());
    std::optional<sym::ExprRef> e = py::to_exact(v);
    if (!e)
        return py::fail(
            type_error("cannot use " + std::string(py::type_name(v)) + " as an expression"));
    return std::move(*e);
}

Value expr_value(sym::ExprRef e) { return Value::from_expr(std::move(e)); }

// A Poly is returned as it is, without comparing its generator with gen. The caller must rule out
// a mismatch first, as poly_branch does for two polynomials.
std::optional<Poly> value_to_poly(const Value& v, const std::string& gen) {
    if (v.is(Kind::Poly)) {
        if (v.as_poly()->exprs) return std::nullopt;
        return *v.as_poly();
    }
    std::optional<sym::ExprRef> e = py::to_exact(v);
    if (!e) return std::nullopt;
    auto p = expr_to_poly(*e, gen);
    if (!p.ok()) return std::nullopt;
    return std::move(p).value();
}

// Gets symbolic coefficients from poly_coeffs, lowest power first, and then requires each to be a
// number. The two refusals differ: 1/x is NotPolynomial, while pi*x is polynomial in x but has a
// NonRationalCoefficient.
vn::Result<Poly, PolyRefusal> expr_to_poly(const sym::ExprRef& e, const std::string& x) {
    std::optional<sym::ExprList> c = poly_coeffs(e, x);
    if (!c) return vn::Err{PolyRefusal::NotPolynomial};
    Coeffs q;
    q.reserve(c->size());
    for (const sym::ExprRef& t : *c) {
        if (!t->is_number()) return vn::Err{PolyRefusal::NonRationalCoefficient};
        q.push_back(t->number());
    }
    return poly_from_coeffs(x, std::move(q));
}

// Entry k is the coefficient of x**k and may be any expression free of x, so x*(x + y) gives 0, y,
// 1. The list is never empty but may end in zeros: (x + 1)**2 - x**2 gives 1, 2, 0, so its length
// is not the degree.
std::optional<sym::ExprList> poly_coeffs(const sym::ExprRef& e, std::string_view x) {
    // A subtree without x is a constant coefficient whatever its kind, so the cases below deal
    // only with nodes that contain x.
    if (!has_symbol(*e, x)) return sym::ExprList{e};
    switch (e->kind()) {
    case sym::ExprKind::Symbol:
        return sym::ExprList{sym::zero(), sym::one()};
    case sym::ExprKind::Add: {
        sym::ExprList acc{sym::zero()};
        for (const sym::ExprRef& t : e->children()) {
            std::optional<sym::ExprList> c = poly_coeffs(t, x);
            if (!c) return std::nullopt;
            // Widened with zeros before adding, because the terms may have different degrees and
            // come in any order.
            if (c->size() > acc.size()) acc.resize(c->size(), sym::zero());
            for (std::size_t k = 0; k < c->size(); ++k) acc[k] = expr_add(acc[k], (*c)[k]);
        }
        return acc;
    }
    case sym::ExprKind::Mul: {
        sym::ExprList acc{sym::one()};
        for (const sym::ExprRef& f : e->children()) {
            std::optional<sym::ExprList> c = poly_coeffs(f, x);
            if (!c) return std::nullopt;
            acc = coeffs_mul(acc, *c);
        }
        return acc;
    }
    case sym::ExprKind::Pow: {
        const sym::Expr& ex = *e->exponent();
        // A negative, fractional or symbolic exponent is not polynomial. The cap of 512 bounds the
        // multiplication loop below and makes get_ui exact.
        if (!ex.is_number() || !sym::is_integer(ex.number()) || sgn(ex.number()) < 0 ||
            ex.number() > 512) {
            return std::nullopt;
        }
        std::optional<sym::ExprList> b = poly_coeffs(e->base(), x);
        if (!b) return std::nullopt;
        unsigned long n = ex.number().get_num().get_ui();
        sym::ExprList acc{sym::one()};
        for (unsigned long i = 0; i < n; ++i) acc = coeffs_mul(acc, *b);
        return acc;
    }
    // Of these kinds only a function of x, such as sin(x), gets past the first test; the others
    // hold no symbol.
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Function:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return std::nullopt;
    }
    return std::nullopt;
}

// The coefficient of x**(i + j) collects a[i] * b[j]. Both lists must be non-empty, because the
// size subtracts 1 in unsigned arithmetic; poly_coeffs returns at least one entry.
sym::ExprList coeffs_mul(const sym::ExprList& a, const sym::ExprList& b) {
    sym::ExprList r(a.size() + b.size() - 1, sym::zero());
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            r[i + j] = expr_add(r[i + j], sym::expr_mul_many({a[i], b[j]}));
        }
    }
    return r;
}

sym::ExprRef expr_add(sym::ExprRef a, sym::ExprRef b) {
    return sym::expr_add_many({std::move(a), std::move(b)});
}

sym::ExprRef expr_sub(sym::ExprRef a, sym::ExprRef b) {
    return sym::expr_add_many({std::move(a), sym::expr_neg(std::move(b))});
}

// A string is taken as the name without checking its form; an expression must be a bare symbol, so
// x + 1 is refused.
py::Result<std::string> variable_name(const Value& v) {
    if (v.is(Kind::Str)) return std::string(v.as_str());
    if (v.is(Kind::Expr) && v.as_expr()->is(sym::ExprKind::Symbol)) return v.as_expr()->name();
    return py::fail(type_error("a variable is expected"));
}

// Takes the first symbol that collect_symbols lists, and falls back to x for an expression without
// symbols.
std::string default_variable(const sym::Expr& e) {
    std::vector<std::string> names;
    sym::collect_symbols(e, names);
    return names.empty() ? std::string("x") : names[0];
}

// Returns a copy, so the caller can change it without touching the shared value.
py::Result<Poly> expect_poly(const Value& v) {
    if (!v.is(Kind::Poly)) return py::fail(type_error("a polynomial is expected"));
    return Poly(*v.as_poly());
}

// Searches the whole tree, including exponents and function arguments, and compares by name. The
// kind is tested first so that name() is read only from symbols.
bool has_symbol(const sym::Expr& e, std::string_view name) {
    return sym::any_node(
        e, [&](const sym::Expr& n) { return n.is(sym::ExprKind::Symbol) && n.name() == name; });
}

// Both kinds share one handler because binary_op sorts out mixed operands itself, whichever side
// the Expr or Poly is on.
void register_operations() {
    py::PayloadOps ops;
    ops.binary = binary_op;
    py::register_payload_ops(Kind::Expr, ops);
    py::register_payload_ops(Kind::Poly, ops);
    install_diff_services();
}

py::PyError type_error(std::string_view text) { return py::PyError::type(std::string(text)); }

py::PyError unsupported_error(std::string_view text) {
    return py::PyError::unsupported(std::string(text));
}

// ---- Expansion ------------------------------------------------------------------------

namespace {

// Every term of a times every term of b, summed canonically.
sym::ExprRef distribute(const sym::ExprRef& a, const sym::ExprRef& b) {
    // Anything but a sum is treated as a single term. (x + 1)*(x + 2) yields x**2, 2x, x and 2,
    // and adding them all at once collects the like terms.
    sym::ExprList ta = a->is(sym::ExprKind::Add) ? a->children() : sym::ExprList{a};
    sym::ExprList tb = b->is(sym::ExprKind::Add) ? b->children() : sym::ExprList{b};
    sym::ExprList products;
    products.reserve(ta.size() * tb.size());
    for (const sym::ExprRef& x : ta) {
        for (const sym::ExprRef& y : tb) products.push_back(sym::expr_mul_many({x, y}));
    }
    return sym::expr_add_many(std::move(products));
}

}  // namespace

// Works from the leaves up: children are expanded first, so distribute meets sums that are already
// flattened.
sym::ExprRef expand(const sym::ExprRef& e) {
    switch (e->kind()) {
    case sym::ExprKind::Add: {
        sym::ExprList terms;
        terms.reserve(e->children().size());
        for (const sym::ExprRef& t : e->children()) terms.push_back(expand(t));
        return sym::expr_add_many(std::move(terms));
    }
    case sym::ExprKind::Mul: {
        // acc holds the expanded product so far, and starting from one makes the first step return
        // the first factor's terms.
        sym::ExprRef acc = sym::one();
        for (const sym::ExprRef& f : e->children()) acc = distribute(acc, expand(f));
        return acc;
    }
    case sym::ExprKind::Pow: {
        // The base is expanded before its kind is tested, since a product may turn into a sum:
        // (x*(x + 1))**2 has the base x**2 + x and is then multiplied out.
        sym::ExprRef base = expand(e->base());
        const sym::Expr& ex = *e->exponent();
        // Only sums raised to an integer from 1 to 64 are multiplied out, which limits the growth
        // in terms. Other powers keep their form with an expanded base, and the exponent itself is
        // not expanded.
        if (base->is(sym::ExprKind::Add) && ex.is_number() && sym::is_integer(ex.number()) &&
            sgn(ex.number()) > 0 && ex.number() <= 64) {
            unsigned long n = ex.number().get_num().get_ui();
            sym::ExprRef acc = sym::one();
            for (unsigned long i = 0; i < n; ++i) acc = distribute(acc, base);
            return acc;
        }
        return sym::expr_pow(std::move(base), e->exponent());
    }
    case sym::ExprKind::Function:
        // The function is applied again to the expanded argument instead of reusing the old node,
        // which still holds the unexpanded one.
        return sym::apply_function(e->func(), expand(e->arg()));
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return e;
    }
    return e;
}

}  // namespace pysym
