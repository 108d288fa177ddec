// Hand-overs from the value runtime to the modules that own some payloads.
// Until an owning module is linked in, its hand-over declines with the error
// an unsupported operand gets; values of those kinds are only ever made by
// the owning modules, so the declines are not reached in normal use.
#include "runtime/py_handover.h"

#include <cmath>

#include "runtime/py_compare.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "modules/pyre.h"
#include "symbolic/pysym.h"
#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"

namespace py::handover {

// Adapts runtime Values to the functions of the numeric, regex and symbolic modules, mostly by
// unpacking the payload, making one call and wrapping the answer. The caller must already have
// checked the kind wherever a function dereferences a payload. The binary operators and the mpf
// comparison take whole Values instead and pass on an empty optional when the module does not
// handle the operands.
std::optional<Result<Value>> mpf_binary_op(const Value& a, const Value& b, std::string_view op) {
    return pympf::mpf_binary_op(a, b, op);
}

std::optional<int> mpf_compare(const Value& a, const Value& b) { return pympf::mpf_compare_values(a, b); }

double mpf_to_f64(const Value& m) { return pympf::mpf_to_f64(*m.as_mpf()); }

bool mpf_truthy(const Value& m) { return !m.as_mpf()->is_zero(); }

Result<Value> mpf_neg(const Value& m) { return pympf::mpf_negate(m); }

Result<Value> mpf_abs(const Value& m) { return pympf::mpf_absolute(m); }

std::optional<Result<Value>> sym_binary_op(const Value& a, const Value& b, std::string_view op) {
    return pysym::binary_op(a, b, op);
}

std::string expr_to_string(const Value& e) { return sym::expr_to_string(*e.as_expr()); }

// There is no printer for polynomials here; the polynomial is first turned into an expression and
// printed as one.
std::string poly_to_string(const Value& p) {
    return sym::expr_to_string(sym::poly_to_expr(*p.as_poly()));
}

std::optional<double> expr_to_f64(const Value& e) {
    // Evaluates with a lookup that supplies no symbol values. An evaluation error becomes an empty
    // optional, and its details are dropped.
    auto r = sym::expr_to_f64(*e.as_expr(), sym::lookup_nothing());
    if (!r.ok()) return std::nullopt;
    return r.value();
}

bool expr_has_symbols(const Value& e) { return !sym::is_constant_expr(e.as_expr()); }

std::optional<sym::Rational> expr_number(const Value& e) {
    const sym::Expr& x = *e.as_expr();
    // Looks only at the root node and evaluates nothing, so a sum of numbers held as an
    // unevaluated expression gives none.
    if (!x.is_number()) return std::nullopt;
    return x.number();
}

std::optional<vn::Rc<const sym::Expr>> expr_from_rational(const sym::Rational& q) {
    return sym::make_number(q);
}

bool expr_eq(const vn::Rc<const sym::Expr>& a, const vn::Rc<const sym::Expr>& b) {
    return sym::expr_equal(a, b);
}

Result<Value> expr_neg(const Value& e) { return Value::from_expr(sym::expr_neg(e.as_expr())); }

Result<Value> poly_neg(const Value& v) {
    const pysym::Poly& p = *v.as_poly();
    // A null exprs means that the coefficients are plain rationals, which pysym::poly_neg handles.
    if (!p.exprs) return Value::from_poly(vn::make_rc<const pysym::Poly>(pysym::poly_neg(p)));
    // Symbolic coefficients are negated one by one.
    std::vector<sym::ExprRef> c;
    c.reserve(p.exprs->items.size());
    for (const sym::ExprRef& e : p.exprs->items) c.push_back(sym::expr_neg(e));
    // The new polynomial keeps the generator and coefficient order but has an empty rational list,
    // since its coefficients live in exprs. The source payload is left untouched.
    return Value::from_poly(vn::make_rc<const pysym::Poly>(
        std::vector<sym::Rational>{}, p.gen, vn::make_rc<const pysym::PolyExprs>(std::move(c))));
}

std::string regex_pattern(const Value& p) { return p.as_regex()->pattern; }

MatchView match_view(const Value& m) {
    const pyre::ReMatch& r = *m.as_match();
    // Entry 0 is the span of the whole match; an empty span list gives none instead of being
    // indexed.
    return {r.text(), r.spans.empty() ? std::nullopt : r.spans[0]};
}

Result<Value> match_group(const Value& m, const Value& key) {
    return pyre::match_group(*m.as_match(), key);
}

double vector_norm2(double a, double b) {
    // vector_norm may rescale its input in place, hence the local array. Passing false promises
    // that neither argument is NaN, and both must be non-negative; for 3 and 4 the maximum passed
    // is 4 and the norm is 5.
    double v[2] = {a, b};
    return pymath::vector_norm(v, 2, false, a > b ? a : b);
}

}  // namespace py::handover
