// Antiderivatives and definite integrals.
#include "symbolic/pysym_integrate.h"

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "symbolic/pysym.h"
#include "symbolic/symparse.h"

namespace pysym {

namespace {

// Integrates by matching shapes on the expanded integrand. antiderivative first tries the whole
// expression as a polynomial in x; failing that, it sorts the terms of the sum into polynomial
// ones, integrated together, and the others, which go to special_term one at a time. One term that
// fits neither shape refuses the whole integral, so a partial answer is not returned. integrate
// folds this over its arguments, the result of one being the integrand of the next, and turns a
// bounded argument into a difference of two substitutions.
py::PyError refusal() { return unsupported_error("integrate of a non-polynomial"); }

// The antiderivative of one term K*G with G exp, sin or cos of a linear
// argument (E**u counts as exp(u)); nothing for any other term.
std::optional<sym::ExprRef> special_term(const sym::ExprRef& t, std::string_view x) {
    sym::ExprList factors = t->is(sym::ExprKind::Mul) ? t->children() : sym::ExprList{t};
    sym::ExprList free;
    std::optional<sym::ExprRef> g;
    for (const sym::ExprRef& f : factors) {
        if (!has_symbol(*f, x)) {
            free.push_back(f);
        } else if (g) {
            // A second factor containing x, as in x*exp(x), rules the term out: there is no
            // integration by parts here.
            return std::nullopt;
        } else {
            g = f;
        }
    }
    if (!g) return std::nullopt;
    sym::ExprRef k = sym::expr_mul_many(std::move(free));
    const sym::Expr& ge = **g;
    sym::ExprRef u;
    sym::FuncKind kind;
    if (ge.is(sym::ExprKind::Function) &&
        (ge.func() == sym::FuncKind::sin || ge.func() == sym::FuncKind::cos ||
         ge.func() == sym::FuncKind::exp)) {
        u = ge.arg();
        kind = ge.func();
    } else if (ge.is(sym::ExprKind::Pow) && sym::expr_equal(ge.base(), sym::e_const())) {
        u = ge.exponent();
        kind = sym::FuncKind::exp;
    } else {
        return std::nullopt;
    }
    std::optional<sym::ExprList> c = poly_coeffs(expand(u), x);
    // Exactly two coefficients with a nonzero second one means u = a*x + b with a != 0. That
    // excludes exp(x**2), and it makes the division by the slope below valid.
    if (!c || c->size() != 2 || sym::is_zero((*c)[1])) return std::nullopt;
    sym::ExprRef h;
    if (kind == sym::FuncKind::sin) {
        h = sym::expr_neg(sym::apply_function(sym::FuncKind::cos, u));
    } else if (kind == sym::FuncKind::cos) {
        h = sym::apply_function(sym::FuncKind::sin, u);
    } else {
        h = sym::apply_function(sym::FuncKind::exp, u);
    }
    // Dividing by the slope undoes the chain rule: 3*sin(2*x + 1) has k = 3, h = -cos(2*x + 1) and
    // slope 2, which gives -3*cos(2*x + 1)/2.
    return sym::expr_div(sym::expr_mul_many({std::move(k), std::move(h)}), (*c)[1]);
}

}  // namespace

sym::ExprRef integrate_coefficients(const sym::ExprList& coeffs, std::string_view x) {
    sym::ExprRef var = sym::make_symbol(std::string(x));
    sym::ExprList terms;
    terms.reserve(coeffs.size());
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
        // Coefficients come lowest power first, so n = i + 1 is both the new exponent and a
        // divisor that is at least 1. {5, 0, 3} becomes 5*x + x**3.
        auto n = static_cast<std::int64_t>(i + 1);
        sym::ExprRef c =
            sym::expr_mul_many({coeffs[i], sym::make_number(sym::small_rational(1, n))});
        terms.push_back(sym::expr_mul_many({std::move(c), sym::expr_pow(var, sym::make_int(n))}));
    }
    return sym::expr_add_many(std::move(terms));
}

py::Result<sym::ExprRef> antiderivative(const sym::ExprRef& f, std::string_view x) {
    // Expanding first turns a product such as x*(x + 1) into separate terms, which the split below
    // relies on.
    sym::ExprRef e = expand(f);
    if (std::optional<sym::ExprList> c = poly_coeffs(e, x)) return integrate_coefficients(*c, x);
    sym::ExprList terms = e->is(sym::ExprKind::Add) ? e->children() : sym::ExprList{e};
    sym::ExprList results, poly_part;
    for (const sym::ExprRef& t : terms) {
        if (poly_coeffs(t, x)) {
            poly_part.push_back(t);
            continue;
        }
        std::optional<sym::ExprRef> r = special_term(t, x);
        if (!r) return py::fail(refusal());
        results.push_back(std::move(*r));
    }
    if (!poly_part.empty()) {
        std::optional<sym::ExprList> c = poly_coeffs(sym::expr_add_many(std::move(poly_part)), x);
        if (!c) return py::fail(refusal());
        results.push_back(integrate_coefficients(*c, x));
    }
    return sym::expr_add_many(std::move(results));
}

py::Result<py::Value> integrate(const sym::ExprRef& e, std::span<const py::Value> args) {
    if (args.empty()) return py::fail(unsupported_error("integrate without a variable"));
    sym::ExprRef current = e;
    // The first argument is the innermost integral, so its bounds may name a later variable: x*y
    // over (x, 0, y) and then (y, 0, 1) goes to y**3/2 and then to 1/8.
    for (const py::Value& a : args) {
        if (a.is(py::Kind::Tuple) && a.as_tuple().items.size() == 3) {
            const std::vector<py::Value>& t = a.as_tuple().items;
            VN_TRY(std::string name, variable_name(t[0]));
            VN_TRY(sym::ExprRef low, to_expr(t[1]));
            VN_TRY(sym::ExprRef high, to_expr(t[2]));
            VN_TRY(sym::ExprRef f, antiderivative(current, name));
            sym::ExprRef at_high = symparse::substitute(f, {{name, high}});
            sym::ExprRef at_low = symparse::substitute(f, {{name, low}});
            current = sym::expr_add_many({std::move(at_high), sym::expr_neg(std::move(at_low))});
        } else {
            VN_TRY(std::string name, variable_name(a));
            VN_TRY(current, antiderivative(current, name));
        }
    }
    return expr_value(expand(current));
}

}  // namespace pysym
