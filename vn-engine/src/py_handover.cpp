// Hand-overs from the value runtime to the modules that own some payloads.
// Until an owning module is linked in, its hand-over declines with the error
// an unsupported operand gets; values of those kinds are only ever made by
// the owning modules, so the declines are not reached in normal use.
#include "py_handover.h"

#include <cmath>

#include "pymath.h"
#include "pympf.h"
#include "pyre.h"
#include "pysym_poly.h"

namespace py::handover {

std::optional<Result<Value>> mpf_binary_op(const Value& a, const Value& b, std::string_view op) {
    return pympf::mpf_binary_op(a, b, op);
}

std::optional<int> mpf_compare(const Value& a, const Value& b) { return pympf::mpf_compare_values(a, b); }

double mpf_to_f64(const Value& m) { return pympf::mpf_to_f64(*m.as_mpf()); }

bool mpf_truthy(const Value& m) { return !m.as_mpf()->is_zero(); }

Result<Value> mpf_neg(const Value& m) { return pympf::mpf_negate(m); }

Result<Value> mpf_abs(const Value& m) { return pympf::mpf_absolute(m); }

std::optional<Result<Value>> sym_binary_op(const Value& a, const Value& b, std::string_view op) {
    bool sym = a.is(Kind::Expr) || a.is(Kind::Poly) || b.is(Kind::Expr) || b.is(Kind::Poly);
    if (!sym) return std::nullopt;
    return Result<Value>(fail(unsupported_operand(op)));
}

std::string expr_to_string(const Value&) { return "<Expr>"; }

std::string poly_to_string(const Value& p) { return "<Poly in " + p.as_poly()->gen + ">"; }

std::optional<double> expr_to_f64(const Value&) { return std::nullopt; }

bool expr_has_symbols(const Value&) { return true; }

std::optional<sym::Rational> expr_number(const Value&) { return std::nullopt; }

std::optional<vn::Rc<const sym::Expr>> expr_from_rational(const sym::Rational&) { return std::nullopt; }

bool expr_eq(const vn::Rc<const sym::Expr>& a, const vn::Rc<const sym::Expr>& b) { return a.same(b); }

Result<Value> expr_neg(const Value&) { return fail(unsupported_operand("unary -")); }

Result<Value> poly_neg(const Value& v) {
    const pysym::Poly& p = *v.as_poly();
    // Negating the rational coefficients alone is exact; a polynomial that also
    // carries coefficient expressions needs the symbolic functions.
    if (p.exprs) return fail(unsupported_operand("unary -"));
    std::vector<sym::Rational> c;
    c.reserve(p.coeffs.size());
    for (const sym::Rational& q : p.coeffs) c.push_back(-q);
    return Value::from_poly(vn::make_rc<const pysym::Poly>(std::move(c), p.gen));
}

std::string regex_pattern(const Value& p) { return p.as_regex()->pattern; }

MatchView match_view(const Value& m) {
    const pyre::ReMatch& r = *m.as_match();
    return {r.text(), r.spans.empty() ? std::nullopt : r.spans[0]};
}

Result<Value> match_group(const Value& m, const Value& key) {
    return pyre::match_group(*m.as_match(), key);
}

double vector_norm2(double a, double b) {
    double v[2] = {a, b};
    return pymath::vector_norm(v, 2, false, a > b ? a : b);
}

}  // namespace py::handover
