// The sympy-style functions by name, expression and polynomial attributes,
// expression methods, and the polynomial result converters.
//
//   [SECTION] Converters and small helpers
//   [SECTION] Containment, expansion, substitution pairs
//   [SECTION] Attributes
//   [SECTION] The functions by name
//   [SECTION] Expression methods
#include "symbolic/pysym_sympy.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact/sym_arith.h"
#include "exact/sym_diff.h"
#include "exact/sym_order.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "exact/sym_walk.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/pyfrac.h"
#include "symbolic/pylimit.h"
#include "symbolic/pysum.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/pysym_integrate.h"
#include "symbolic/pysym_ratfunc.h"
#include "symbolic/pysym_roots.h"

namespace pysym {

using py::Kind;
using py::Value;
using Args = std::span<const Value>;

// ---- [SECTION] Converters and small helpers ------------------------------------

namespace {

Value number_value(const sym::Rational& q) { return expr_value(sym::make_number(q)); }

// The arguments are taken by value and moved into the vector, so a caller that passes temporaries
// hands them over without a further copy.
Value pair_tuple(Value a, Value b) {
    std::vector<Value> v;
    v.reserve(2);
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return py::new_tuple(std::move(v));
}

// The largest order diff takes; each order is a full symbolic derivative.
constexpr std::uint64_t kMaxDiffOrder = 256;

}  // namespace

std::vector<Value> exprs_to_values(const Coeffs& coeffs) {
    std::vector<Value> out;
    out.reserve(coeffs.size());
    for (const sym::Rational& q : coeffs) out.push_back(number_value(q));
    return out;
}

Value poly_value(Poly p) { return Value::from_poly(vn::make_rc<const Poly>(std::move(p))); }

std::vector<Value> sqf_list_values(const std::vector<std::pair<Poly, std::int32_t>>& factors) {
    std::vector<Value> out;
    out.reserve(factors.size());
    for (const auto& [f, m] : factors) out.push_back(pair_tuple(poly_value(f), py::new_int(m)));
    return out;
}

py::PyError eval_needs_point_error() { return type_error("eval() needs a point"); }

// One refused value fails the whole call, and the names gathered before it are dropped with the
// vector.
py::Result<std::vector<std::string>> next_variable_name(Args values) {
    std::vector<std::string> out;
    for (const Value& v : values) {
        VN_TRY(std::string n, variable_name(v));
        out.push_back(std::move(n));
    }
    return out;
}

Value symbol_value(std::string_view name) {
    return expr_value(sym::make_symbol(std::string(name)));
}

// Handlers reached through call_sympy have already had their arguments checked for emptiness
// there; the check here covers callers that come in without that step.
py::Result<Value> first_argument(Args args, std::string_view name) {
    if (args.empty()) {
        return py::fail(type_error("sympy." + std::string(name) + "() missing an argument"));
    }
    return py::clone_value(args[0]);
}

// ---- [SECTION] Containment, expansion, substitution pairs ------------------------

bool has(const sym::ExprRef& e, const sym::ExprRef& target) {
    // The comparison is between whole nodes. A part of a longer sum or product is found only if
    // the tree holds that part as a node of its own.
    return sym::any_node(*e, [&](const sym::Expr& n) { return sym::expr_equal(n, *target); });
}

// The list keeps the order of the pairs, and an old value given twice stays in it twice. Nothing
// is returned unless every pair converts.
py::Result<std::vector<symparse::SymbolSubst>> subs_pairs(
    const std::vector<std::pair<Value, Value>>& pairs) {
    std::vector<symparse::SymbolSubst> out;
    out.reserve(pairs.size());
    for (const auto& [old_value, new_value] : pairs) {
        VN_TRY(std::string name, variable_name(old_value));
        VN_TRY(sym::ExprRef e, to_expr(new_value));
        out.push_back({std::move(name), std::move(e)});
    }
    return out;
}

// ---- [SECTION] Attributes ----------------------------------------------------------

namespace {

py::Result<Value> poly_attribute(const Poly& p, std::string_view name) {
    if (name == "gen") return symbol_value(p.gen);
    // Empty coeffs alone do not mean zero: a polynomial with symbolic coefficients, as fn_poly
    // builds it, leaves coeffs empty and carries its terms in exprs. Both have to be looked at.
    if (name == "is_zero") return py::new_bool(p.coeffs.empty() && !p.exprs);
    return py::fail(unsupported_error("polynomial attribute ." + std::string(name)));
}

Value tuple_of(const sym::ExprList& items) {
    std::vector<Value> v;
    v.reserve(items.size());
    for (const sym::ExprRef& c : items) v.push_back(expr_value(c));
    return py::new_tuple(std::move(v));
}

py::Result<Value> expr_attribute(const sym::ExprRef& e, std::string_view name) {
    using K = sym::ExprKind;
    // For 3/4, p is 3 and q is 4, and an integer has q equal to 1. An expression that is not a
    // plain number has neither, even when it is constant, such as pi.
    if (name == "p" || name == "q") {
        if (!e->is_number()) return py::fail(type_error("no attribute " + std::string(name)));
        return py::int_from_bigint(name == "p" ? e->number().get_num() : e->number().get_den());
    }
    // Expressions other than powers read as themselves to the power 1, so base and exp work on any
    // kind: x**3 gives x and 3, while x gives x and 1.
    if (name == "exp") return expr_value(e->is(K::Pow) ? e->exponent() : sym::one());
    if (name == "base") return expr_value(e->is(K::Pow) ? e->base() : e);
    if (name == "args") {
        // The switch lists the kinds without a default. A new kind that is not added here would
        // drop out of it and reach the refusal at the end, as if args were an unknown attribute.
        switch (e->kind()) {
        case K::Add:
        case K::Mul:
            return tuple_of(e->children());
        case K::Pow:
            return tuple_of({e->base(), e->exponent()});
        case K::Function:
            return tuple_of({e->arg()});
        case K::Number:
        case K::Pi:
        case K::E:
        case K::Symbol:
        case K::ComplexInfinity:
        case K::NaN:
            return tuple_of({});
        }
    }
    if (name == "is_Add") return py::new_bool(e->is(K::Add));
    if (name == "is_Mul") return py::new_bool(e->is(K::Mul));
    if (name == "is_Pow") return py::new_bool(e->is(K::Pow));
    if (name == "is_Symbol") return py::new_bool(e->is(K::Symbol));
    // There are three possible answers. A number is compared exactly, an expression that is not
    // constant gives None because its value is open, and another constant is evaluated in doubles.
    if (name == "is_zero") {
        if (e->is_number()) return py::new_bool(sgn(e->number()) == 0);
        if (!sym::is_constant_expr(e)) return py::new_none();
        EvalResult r = eval_f64(*e, sym::lookup_nothing());
        // A constant that cannot be evaluated to a real double answers False here, not None and
        // not an error.
        return py::new_bool(r.ok() && r.value == 0.0);
    }
    if (name == "is_Float") return py::new_bool(false);
    if (name == "is_number") return py::new_bool(sym::is_constant_expr(e));
    // A number is an integer when its reduced denominator is 1, so 6/3 counts and 3/2 does not.
    // Symbols and constants such as pi answer False, not None.
    if (name == "is_Integer" || name == "is_integer") {
        return py::new_bool(e->is_number() && sym::is_integer(e->number()));
    }
    if (name == "is_Rational" || name == "is_rational") return py::new_bool(e->is_number());
    return py::fail(unsupported_error("expression attribute ." + std::string(name)));
}

}  // namespace

py::Result<Value> get_attribute(const Value& v, std::string_view name) {
    if (v.is(Kind::Poly)) return poly_attribute(*v.as_poly(), name);
    if (v.is(Kind::Expr)) return expr_attribute(v.as_expr(), name);
    return py::fail(type_error("'" + std::string(py::type_name(v)) + "' object has no attribute '" +
                               std::string(name) + "'"));
}

// ---- [SECTION] The functions by name ---------------------------------------------------

namespace {

using SympyFn = py::Result<Value> (*)(std::string_view name, Args args);

// The names sympify's text may use.
const std::vector<std::string>& sympify_names() {
    // Since the names are single letters, the reader can split a run of them: "xy" is read as x*y.
    // A letter outside the list, such as "n", is refused as an unknown name, while e and pi are
    // constants the reader knows without the list.
    static const std::vector<std::string> names = {"x", "y", "z", "t"};
    return names;
}

py::Result<Value> fn_sympify(std::string_view, Args args) {
    const Value& a = args[0];
    if (a.is(Kind::Str)) {
        symparse::ParseResult r = symparse::parse_expression(a.as_str(), sympify_names());
        if (!r.ok()) return py::fail(symparse::read_error(std::move(r).error()));
        return expr_value(std::move(r).value());
    }
    // A Poly stays a Poly. This test has to come before to_expr, which would give back an
    // expression in its place.
    if (a.is(Kind::Poly)) return py::clone_value(a);
    VN_TRY(sym::ExprRef e, to_expr(a));
    return expr_value(std::move(e));
}

// sympy's N here always works in doubles; a digits argument is ignored.
py::Result<Value> fn_n(std::string_view, Args args) {
    const Value& a = args[0];
    // Plain Python numbers go straight to a double without building a tree; an error from to_float
    // is handed on.
    if (a.is(Kind::Int) || a.is(Kind::Float)) {
        VN_TRY(double d, py::to_float(a));
        return py::new_float(d);
    }
    VN_TRY(sym::ExprRef e, to_expr(a));
    // lookup_nothing gives no symbol a value, so an expression that still depends on a symbol
    // fails to evaluate and ends in one of the NaN results below.
    EvalResult r = eval_f64(*e, sym::lookup_nothing());
    if (r.ok()) return py::new_float(r.value);
    double nan = std::numeric_limits<double>::quiet_NaN();
    // A failed evaluation is reported in the value and not as an error: a result that is not real
    // gives a complex NaN, other failures give a float NaN. Callers have to test the value itself.
    if (r.failure == EvalFailure::NotReal) return py::new_complex(nan, nan);
    return py::new_float(nan);
}

// sympy's functions of one argument: every function of the exact tree, by its
// printed name.
py::Result<Value> fn_function(std::string_view name, Args args) {
    // The argument is converted before the name is looked up, so a bad argument is reported ahead
    // of an unsupported function.
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    if (auto kind = sym::func_from_name(name)) {
        return expr_value(sym::apply_function(*kind, std::move(e)));
    }
    return py::fail(unsupported_error("sympy." + std::string(name)));
}

py::Result<Value> fn_sqrt(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    // The root is built inside build_checked, which reports a build that fails as a result to
    // test; whatever the cause, the caller sees an overflow error.
    auto built = sym::build_checked([&] { return sym::expr_sqrt(e); });
    if (!built.ok()) {
        return py::fail(py::PyError::overflow());
    }
    return expr_value(std::move(built).value());
}

// The order of a diff count argument: truncated and saturated, negative and
// NaN give 0.
py::Result<std::uint64_t> diff_count(const Value& v) {
    VN_TRY(double d, py::to_float(v));
    // Written as a negated comparison so that NaN lands here as well; d <= 0.0 would be false for
    // NaN and let it through to the cast.
    if (!(d > 0.0)) return std::uint64_t{0};
    // The constant is 2 to the power 64, the first double that does not fit. Casting such a value
    // to uint64 is undefined in C++, so it has to be caught before the cast below. A count of 2.9
    // passes and becomes 2.
    if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

// The arguments after the expression are read from left to right as variables, each with an
// optional count behind it. diff(e, x, 2, y) differentiates twice by x and then once by y, and
// diff(x**3, x, 2) goes through 3*x**2 to 6*x.
py::Result<Value> fn_diff(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    if (args.size() < 2) return py::fail(type_error("diff() needs a variable"));
    std::size_t i = 1;
    while (i < args.size()) {
        VN_TRY(std::string var, variable_name(args[i]));
        ++i;
        std::uint64_t count = 1;
        // Only an int or a float is taken as a count. Anything else is left in place, and the next
        // round of the loop reads it as a variable.
        if (i < args.size() && (args[i].is(Kind::Int) || args[i].is(Kind::Float))) {
            VN_TRY(count, diff_count(args[i]));
            ++i;
        }
        // Once the derivative is 0 every further one is 0 as well; short of
        // that, the number of derivatives taken is bounded.
        for (std::uint64_t k = 0; k < count && !sym::is_zero(e); ++k) {
            // The test sits inside the loop so that a large count is fine once the derivative
            // vanishes: x**2 with count 1000 stops after three steps. sin(x) with count 1000 is
            // refused when k reaches 256, while a count of exactly 256 is accepted. k starts again
            // for each variable, so the bound is per count and not for the whole call.
            if (k == kMaxDiffOrder) {
                return py::fail(
                    unsupported_error("diff() order beyond " + std::to_string(kMaxDiffOrder)));
            }
            e = sym::derivative(e, var);
        }
    }
    return expr_value(std::move(e));
}

py::Result<Value> fn_poly(std::string_view name, Args args) {
    VN_TRY(Value a, first_argument(args, name));
    if (args.size() < 2) return py::fail(unsupported_error("Poly without a generator"));
    VN_TRY(std::string gen, variable_name(args[1]));
    // Rational coefficients are taken over directly under the requested generator, without a
    // detour through an expression.
    if (a.is(Kind::Poly) && !a.as_poly()->exprs) {
        return poly_value(poly_from_coeffs(gen, a.as_poly()->coeffs));
    }
    // A polynomial with symbolic coefficients is read again from its
    // expression, so it keeps them.
    VN_TRY(sym::ExprRef e, to_expr(a));
    // This first attempt is for rational coefficients. Its refusals are told apart below:
    // NotPolynomial becomes sympy's PolynomialError, and any other refusal leads to a second
    // reading that keeps the coefficients as expressions.
    auto p = expr_to_poly(e, gen);
    if (p.ok()) return poly_value(std::move(p).value());
    if (p.error() == PolyRefusal::NotPolynomial)
        return py::fail(
            py::PyError::other("PolynomialError").with_code(py::PyError::Code::NotPolynomial));
    // Zeros at the back of this list are dropped next, so the last coefficient kept is not zero.
    sym::ExprList c = poly_coeffs(e, gen).value_or(sym::ExprList{});
    while (!c.empty() && sym::is_zero(c.back())) c.pop_back();
    // Symbolic coefficients go into exprs and coeffs stays empty. Code that handles a Poly has to
    // check exprs before it relies on coeffs.
    return poly_value(Poly({}, gen, vn::make_rc<const PolyExprs>(std::move(c))));
}

py::Result<Value> fn_sign(std::string_view, Args args) {
    std::optional<sym::ExprRef> e = py::to_exact(args[0]);
    if (!e) return py::fail(type_error("sign() of this value"));
    // An exact number gives its sign without going through a double, so a tiny fraction cannot
    // round to 0 and a huge one cannot overflow.
    if ((*e)->is_number()) return expr_value(sym::make_int(sgn((*e)->number())));
    // Constants such as pi - 3 are judged by their double value. An expression with a free symbol
    // has no value here and is refused.
    EvalResult r = eval_f64(**e, sym::lookup_nothing());
    // A NaN value has no sign: it is refused like a failed evaluation.
    if (!r.ok() || std::isnan(r.value)) return py::fail(unsupported_error("sign"));
    return expr_value(sym::make_int(r.value > 0.0 ? 1 : r.value < 0.0 ? -1 : 0));
}

py::Result<Value> fn_prod(std::string_view, Args args) {
    VN_TRY(std::vector<Value> items, py::iter_values(args[0]));
    // The product starts from the expression 1 and not from an int, so an empty iterable gives an
    // Expr. The items are multiplied from left to right with the runtime's own operator, and the
    // first error ends the loop.
    Value acc = expr_value(sym::one());
    for (const Value& v : items) {
        VN_TRY(acc, py::op_mul(acc, v));
    }
    return acc;
}

py::Result<Value> fn_limit(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    if (args.size() < 2) return py::fail(type_error("limit() needs a variable"));
    VN_TRY(std::string var, variable_name(args[1]));
    if (args.size() == 2) return py::fail(type_error("limit() needs a point"));
    // The direction defaults to "+", the approach from the right. A fourth argument replaces it;
    // only its being text is checked here, and the text is passed on as it stands.
    std::string direction = "+";
    if (args.size() >= 4) {
        if (!args[3].is(Kind::Str)) return py::fail(type_error("limit() direction"));
        direction = std::string(args[3].as_str());
    }
    return limit(e, var, args[2], direction);
}

py::Result<Value> fn_expand(std::string_view, Args args) {
    // A Poly already holds its terms by power, so it is returned as a Poly and not turned into an
    // expression.
    if (args[0].is(Kind::Poly)) return py::clone_value(args[0]);
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    return expr_value(expand(e));
}

// cancel, together and simplify give their argument as an expression,
// without rewriting it.
py::Result<Value> fn_identity(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    return expr_value(std::move(e));
}

// Integer of a float is its exact truncation toward zero (1e300 keeps all its
// digits); NaN gives 0 and an infinity has no integer.
py::Result<Value> fn_integer(std::string_view, Args args) {
    const Value& a = args[0];
    if (a.is(Kind::Float)) {
        double d = a.as_float();
        if (std::isnan(d)) return expr_value(sym::zero());
        if (std::isinf(d)) {
            return py::fail(py::PyError::overflow("cannot convert float infinity to integer"));
        }
        // Truncating first makes the ratio a whole number: -2.7 becomes -2.0 and then -2/1.
        // Without it the exact binary fraction of the float would come back. NaN and the
        // infinities have to be handled before this, as they have no integer ratio.
        VN_TRY(sym::Rational q, py::float_as_integer_ratio(std::trunc(d)));
        return expr_value(sym::make_number(std::move(q)));
    }
    VN_TRY(sym::ExprRef e, to_expr(a));
    return expr_value(std::move(e));
}

py::Result<Value> fn_rational(std::string_view, Args args) {
    if (args.size() == 1) {
        if (args[0].is(Kind::Str)) {
            std::string_view s = args[0].as_str();
            const char* ws = " \t\n\r\f\v";
            std::size_t b = s.find_first_not_of(ws);
            std::size_t e = s.find_last_not_of(ws);
            // For " 3/4 " b is 1 and e is 3, which cuts out the three characters "3/4". Text that
            // is empty or all white space has no first character to find, so it is passed on as an
            // empty view without using b and e.
            s = b == std::string_view::npos ? std::string_view() : s.substr(b, e - b + 1);
            VN_TRY(sym::Rational q, pyfrac::parse_fraction(s));
            return number_value(q);
        }
        std::optional<sym::ExprRef> e = py::to_exact(args[0]);
        // Being exact is not enough: pi converts to an exact expression but is not a rational
        // number, so it is refused.
        if (!e || !(*e)->is_number()) return py::fail(type_error("Rational() of this value"));
        return expr_value(*e);
    }
    std::optional<sym::ExprRef> n = py::to_exact(args[0]);
    std::optional<sym::ExprRef> d = py::to_exact(args[1]);
    if (!n || !d || !(*n)->is_number() || !(*d)->is_number()) {
        return py::fail(type_error("Rational() of these values"));
    }
    // This has to come before the division, because a rational cannot have the denominator 0.
    // Rational(1, 0) gives complex infinity and not an error.
    if (sgn((*d)->number()) == 0) return expr_value(sym::zoo());
    // Both parts may be fractions themselves: Rational of 1/2 and 3/4 is 2/3.
    return number_value((*n)->number() / (*d)->number());
}

py::Result<Value> fn_fraction(std::string_view name, Args args) {
    VN_TRY(Value a, first_argument(args, name));
    VN_TRY(sym::ExprRef e, to_expr(a));
    std::vector<std::string> names;
    sym::collect_symbols(*e, names);
    // The split is tried with at most one symbol, since it works on polynomials in a single
    // variable. With two or more symbols, or when reduced_fraction gives nothing, the whole
    // expression is returned over 1.
    if (names.size() < 2) {
        if (auto f = reduced_fraction(*e, default_variable(*e))) {
            return pair_tuple(expr_value(sym::poly_to_expr(f->first)),
                              expr_value(sym::poly_to_expr(f->second)));
        }
    }
    return pair_tuple(expr_value(std::move(e)), expr_value(sym::one()));
}

// Common entry of sqf_part and sqf_list. The variable is picked from the expression, not passed
// in, and both kinds of refusal from expr_to_poly end in the same message; what is the name the
// function was called by.
py::Result<Poly> sqf_poly(const Value& a, std::string_view what) {
    VN_TRY(sym::ExprRef e, to_expr(a));
    auto p = expr_to_poly(e, default_variable(*e));
    if (!p.ok()) return py::fail(unsupported_error(std::string(what) + " of a non-polynomial"));
    return std::move(p).value();
}

py::Result<Value> fn_sqf_part(std::string_view name, Args args) {
    VN_TRY(Poly p, sqf_poly(args[0], name));
    return expr_value(sym::poly_to_expr(poly_sqf_part(p)));
}

py::Result<Value> fn_sqf_list(std::string_view name, Args args) {
    VN_TRY(Poly p, sqf_poly(args[0], name));
    // The result has sympy's shape, a constant followed by a list of (factor, multiplicity) pairs.
    // Factors are turned into expressions here, unlike in sqf_list_values, which keeps them as
    // Poly values.
    auto [lc, factors] = poly_sqf_list(p);
    std::vector<Value> list;
    list.reserve(factors.size());
    for (const auto& [f, m] : factors) {
        list.push_back(pair_tuple(expr_value(sym::poly_to_expr(f)), py::new_int(m)));
    }
    return pair_tuple(number_value(lc), py::new_list(std::move(list)));
}

py::Result<Value> fn_summation(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    if (args.size() < 2) return py::fail(pysum::missing_limits_error());
    VN_TRY(std::vector<Value> lim, py::iter_values(args[1]));
    // The limits must be three items, (variable, start, end), with the float +infinity as the end.
    // A finite end, minus infinity and NaN all fail the comparison. The size test comes first
    // because the others read lim[2].
    if (lim.size() != 3 || !lim[2].is(Kind::Float) || !(lim[2].as_float() == HUGE_VAL)) {
        return py::fail(unsupported_error("summation other than up to infinity"));
    }
    VN_TRY(std::string var, variable_name(lim[0]));
    if (!lim[1].is(Kind::Int)) {
        return py::fail(unsupported_error("summation from a start that is not an int"));
    }
    VN_TRY(sym::ExprRef r, pysum::summation(e, var, lim[1].as_int()));
    return expr_value(std::move(r));
}

py::Result<Value> fn_nsimplify(std::string_view, Args args) {
    // Whatever has an exact form is returned in that form, with no search for a simpler number
    // nearby.
    if (std::optional<sym::ExprRef> e = py::to_exact(args[0])) return expr_value(*e);
    // A float that reaches this line had no exact form, which is the case for NaN and the
    // infinities, hence the message.
    if (args[0].is(Kind::Float)) return py::fail(py::PyError::value("not a finite number"));
    return py::fail(unsupported_error("nsimplify"));
}

py::Result<Value> fn_integrate(std::string_view, Args args) {
    VN_TRY(sym::ExprRef e, to_expr(args[0]));
    // The arguments behind the integrand are passed on unread. The integrate method in expr_method
    // hands over its arguments in the same shape, without the receiver.
    return integrate(e, args.subspan(1));
}

py::Result<Value> fn_real_roots(std::string_view, Args args) {
    VN_TRY(Poly p, expect_poly(args[0]));
    // The root search below works on rational coefficients, which a polynomial with exprs does not
    // have.
    if (p.exprs) {
        return py::fail(
            unsupported_error("real_roots of a polynomial with irrational coefficients"));
    }
    // Splitting by multiplicity first lets the root search work on one factor at a time; m then
    // says how often its roots are listed. The constant in front does not move a root and is
    // ignored.
    auto [lc, factors] = poly_sqf_list(p);
    (void)lc;
    std::vector<std::pair<double, Value>> keyed;
    for (const auto& [f, m] : factors) {
        // The square-free part of the factor supplies the coefficients against which each root is
        // turned into a double.
        Poly ref = poly_sqf_part(f);
        VN_TRY(std::vector<RealRoot> roots, poly_real_roots(f));
        for (const RealRoot& r : roots) {
            double key = real_root_to_f64(r, ref.coeffs);
            for (std::int32_t k = 0; k < m; ++k) {
                // An exact root is returned as a rational number, another one as a float. It is
                // added m times, so (x - 1)**2*(x - 3) gives 1, 1, 3.
                keyed.emplace_back(key, r.is_exact() ? number_value(r.low) : py::new_float(key));
            }
        }
    }
    // Roots arrive factor by factor, so they are out of order across factors until this sort. The
    // double stored beside each value is the key, which lets exact and float roots be compared
    // alike.
    sym::engine_sort(keyed,
                     [](const std::pair<double, Value>& a, const std::pair<double, Value>& b) {
                         return sym::total_order_less(a.first, b.first);
                     });
    std::vector<Value> out;
    out.reserve(keyed.size());
    for (auto& kv : keyed) out.push_back(std::move(kv.second));
    return py::new_list(std::move(out));
}

struct SympyEntry {
    std::string_view name;
    // The called name is passed along with the arguments, so one handler can serve many names, as
    // fn_function does, and can put the name into its errors.
    SympyFn fn;
};

// call_sympy scans this table from the top and takes the first match. Handlers listed here may
// read args[0] without a check, because call_sympy refuses an empty argument list before calling
// them.
constexpr SympyEntry kSympy[] = {
    {"sympify", fn_sympify},
    {"S", fn_sympify},
    {"N", fn_n},
    {"Abs", fn_function},
    {"sin", fn_function},
    {"cos", fn_function},
    {"tan", fn_function},
    {"sec", fn_function},
    {"csc", fn_function},
    {"cot", fn_function},
    {"asin", fn_function},
    {"acos", fn_function},
    {"atan", fn_function},
    {"sinh", fn_function},
    {"cosh", fn_function},
    {"tanh", fn_function},
    {"exp", fn_function},
    {"log", fn_function},
    {"sqrt", fn_sqrt},
    {"diff", fn_diff},
    {"Poly", fn_poly},
    {"sign", fn_sign},
    {"prod", fn_prod},
    {"limit", fn_limit},
    {"expand", fn_expand},
    {"cancel", fn_identity},
    {"together", fn_identity},
    {"simplify", fn_identity},
    {"Integer", fn_integer},
    {"Rational", fn_rational},
    {"fraction", fn_fraction},
    {"sqf_part", fn_sqf_part},
    {"sqf_list", fn_sqf_list},
    {"summation", fn_summation},
    {"nsimplify", fn_nsimplify},
    {"integrate", fn_integrate},
    {"real_roots", fn_real_roots},
};
// Adding or removing a name means changing this count, along with the list and the count in the
// header's comment on call_sympy.
static_assert(std::size(kSympy) == 37);

}  // namespace

py::Result<Value> call_sympy(std::string_view name, Args args) {
    for (const SympyEntry& s : kSympy) {
        if (s.name != name) continue;
        // The name is matched first, so an unknown name is refused as unsupported even when it
        // comes without arguments.
        if (args.empty()) {
            return py::fail(type_error("sympy." + std::string(name) + "() missing an argument"));
        }
        return s.fn(name, args);
    }
    return py::fail(unsupported_error("sympy." + std::string(name)));
}

// ---- [SECTION] Expression methods --------------------------------------------------------

namespace {

py::Result<Value> method_subs(const sym::ExprRef& e, Args args) {
    if (args.empty()) return py::fail(type_error(".subs() missing an argument"));
    std::vector<std::pair<Value, Value>> pairs;
    // Two forms are taken: subs(old, new), and subs(dict) with one entry for each replacement. A
    // single argument that is not a dict is refused.
    if (args.size() >= 2) {
        pairs.emplace_back(args[0], args[1]);
    } else if (args[0].is(Kind::Dict)) {
        py::Dict& d = args[0].as_dict();
        // The borrow guards the dict while its entries are read, and a dict that cannot be
        // borrowed gives an error. The pairs are copied out and the borrow ends with this block,
        // before the values are converted and substituted.
        py::ReadBorrow borrow(d.borrow);
        if (!borrow.ok()) return py::fail(py::borrow_error());
        for (const py::DictEntry& en : d.entries) pairs.emplace_back(en.key, en.value);
    } else {
        return py::fail(type_error("subs() arguments"));
    }
    VN_TRY(std::vector<symparse::SymbolSubst> list, subs_pairs(pairs));
    return expr_value(symparse::substitute(e, list));
}

}  // namespace

// The receiver must be an Expr; its kind is not tested here.
py::Result<Value> expr_method(const Value& recv, std::string_view name, Args args) {
    const sym::ExprRef& e = recv.as_expr();
    if (name == "has") {
        for (const Value& a : args) {
            // One argument that occurs is enough. Arguments that are not expressions are skipped,
            // so has() without arguments, or with plain ints alone, is False.
            if (a.is(Kind::Expr) && has(e, a.as_expr())) return py::new_bool(true);
        }
        return py::new_bool(false);
    }
    if (name == "subs") return method_subs(e, args);
    // Both go back through the table with the receiver put in front: e.diff(x, 2) runs as diff(e,
    // x, 2), which gives it the same errors and order limit. evalf leaves its own arguments out,
    // as N ignores a digits argument.
    if (name == "diff" || name == "evalf") {
        std::vector<Value> all;
        all.push_back(recv);
        if (name == "diff") all.insert(all.end(), args.begin(), args.end());
        return call_sympy(name == "diff" ? "diff" : "N", all);
    }
    if (name == "expand") return expr_value(expand(e));
    if (name == "as_expr") return expr_value(e);
    if (name == "integrate") return integrate(e, args);
    return py::fail(unsupported_error("expression method ." + std::string(name)));
}

}  // namespace pysym
