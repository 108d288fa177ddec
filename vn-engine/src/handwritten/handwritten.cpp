// The hand-written call dispatcher: splits the qualified name, finds the
// helper in its module's table, fetches and converts the arguments.
#include "handwritten/handwritten.h"

#include <cmath>
#include <string>
#include <utility>

#include "exact/pysym_poly.h"
#include "handwritten/brondel.h"
#include "handwritten/continuity.h"
#include "handwritten/convergence.h"
#include "handwritten/differential_equations.h"
#include "handwritten/expressions.h"
#include "handwritten/nsum.h"
#include "handwritten/orvane.h"
#include "handwritten/quad.h"
#include "handwritten/tessrin.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace handwritten {

namespace {

// 170! is about 7.3e306 and still fits in a double, while 171! is about 1.2e309 and does not.
constexpr std::uint64_t kMaxDiffOrder = 170;

using Helper = py::Result<py::Value> (*)(py::Args args, std::string_view name);

// One row of a module's table. The called name is also passed to fn, so a function listed under
// several names can report the one that was used.
struct HelperEntry {
    std::string_view name;
    Helper fn;
};

py::PyError no_hand_written(std::string_view module, std::string_view function) {
    return py::PyError::unsupported("no hand-written " + std::string(module) + "." +
                                    std::string(function));
}

// A missing argument gives the Type error of required_arg, and a value that cannot be converted
// gives the error of py::to_float. The result may be infinite or NaN, since nothing here tests for
// that.
py::Result<double> float_arg(py::Args args, std::size_t pos, std::string_view param,
                             std::string_view fn) {
    VN_TRY(py::Value v, required_arg(args, pos, param, fn));
    return py::to_float(v);
}

// ---- orvane ----------------------------------------------------------------

py::Result<py::Value> orvane_parse_expr(py::Args args, std::string_view name) {
    // A missing second argument is passed on as a null pointer, which parse_expr takes as the
    // single variable x.
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    return parse_expr(text, args.size() > 1 ? &args[1] : nullptr);
}

py::Result<py::Value> orvane_show(py::Args args, std::string_view name) {
    VN_TRY(py::Value e, required_arg(args, 0, "e", name));
    // The argument goes through to_expr first, so whatever that conversion accepts can be shown,
    // not only expression values.
    VN_TRY(sym::ExprRef expr, pysym::to_expr(e));
    return py::new_str(show_text(*expr));
}

py::Result<py::Value> orvane_number(py::Args args, std::string_view name) {
    VN_TRY(py::Value v, required_arg(args, 0, "text", name));
    // Numbers skip the reader and are converted directly. Every other kind is turned into text and
    // read as a constant expression, so the text 1/2 gives 0.5.
    if (v.is(py::Kind::Int) || v.is(py::Kind::BigInt) || v.is(py::Kind::Float)) {
        VN_TRY(double x, py::to_float(v));
        return py::new_float(x);
    }
    const std::string text = py::to_str(v);
    // The name list is empty and the evaluation below looks up nothing, so the text has to stand
    // for a value without any variable.
    VN_TRY(sym::ExprRef e, read_expression(text, {}));
    const pysym::EvalResult r = pysym::eval_f64(*e, sym::lookup_nothing());
    if (!r.ok() || !std::isfinite(r.value)) {
        return py::fail(py::PyError::value(py::repr_str(text) + " is not a finite real number"));
    }
    return py::new_float(r.value);
}

py::Result<py::Value> orvane_poly_of(py::Args args, std::string_view name) {
    // The variable is x unless a second argument names another. It is used twice, once for reading
    // the text and once for collecting the powers, and both steps must agree on it.
    std::string var = "x";
    if (args.size() > 1) {
        VN_TRY(std::string v, pysym::variable_name(args[1]));
        var = std::move(v);
    }
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    // parse_expr expects its names as a runtime iterable, hence the tuple with one element.
    const py::Value names = py::new_tuple({py::new_str(var)});
    VN_TRY(py::Value ev, parse_expr(text, &names));
    VN_TRY(sym::ExprRef e, pysym::to_expr(ev));
    auto poly = pysym::expr_to_poly(e, var);
    if (!poly.ok()) {
        // The two refusals are kept apart so that the user learns whether the form of the
        // expression or only its coefficients is the obstacle.
        return py::fail(py::PyError::value(poly.error() == pysym::PolyRefusal::NotPolynomial
                                               ? "this capability needs a polynomial"
                                               : "the polynomial needs rational coefficients"));
    }
    return py::Value::from_poly(vn::make_rc<const pysym::Poly>(std::move(poly).value()));
}

py::Result<py::Value> orvane_at(py::Args args, std::string_view name) {
    VN_TRY(py::Value ev, required_arg(args, 0, "e", name));
    VN_TRY(sym::ExprRef e, pysym::to_expr(ev));
    // This check also protects subspan(2) below, which needs at least two arguments. Everything
    // after the names is taken as values in the order of the names; at(e, names, 2, 3) passes 2
    // and 3.
    if (args.size() < 2) return py::fail(py::PyError::type("at() missing names"));
    VN_TRY(Names names, variable_names(args[1]));
    return value_at(e, names, args.subspan(2));
}

py::Result<py::Value> orvane_fx(py::Args args, std::string_view name) {
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    const py::Value* names_value = args.size() > 1 ? &args[1] : nullptr;
    VN_TRY(py::Value ev, parse_expr(text, names_value));
    // The list must match what parse_expr used, including its default of x, because the compiled
    // function binds its arguments by this order.
    Names names{"x"};
    if (names_value) {
        VN_TRY(Names given, variable_names(*names_value));
        names = std::move(given);
    }
    // The expression is compiled before ev is moved into the tuple; after the move it could no
    // longer be read. The caller gets the pair of expression and callable.
    VN_TRY(py::Value f, pysym::compile_function(ev.as_expr(), names, true));
    return py::new_tuple({std::move(ev), std::move(f)});
}

py::Result<py::Value> orvane_compile(py::Args args, std::string_view name) {
    VN_TRY(py::Value ev, required_arg(args, 0, "e", name));
    VN_TRY(sym::ExprRef e, pysym::to_expr(ev));
    VN_TRY(py::Value names_value, required_arg(args, 1, "names", name));
    VN_TRY(Names names, variable_names(names_value));
    // The third argument counts only when exactly three are given; otherwise the flag is true.
    const bool follow = args.size() == 3 ? py::truthy(args[2]) : true;
    return pysym::compile_function(e, names, follow);
}

py::Result<py::Value> orvane_mp_diff(py::Args args, std::string_view name) {
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    VN_TRY(py::Value ev, parse_expr(text, nullptr));
    // With no third argument the first derivative is taken.
    std::uint64_t order = 1;
    if (args.size() == 3) {
        VN_TRY(double o, py::to_float(args[2]));
        // Written as a negated comparison so that NaN lands here too, together with zero and
        // negative numbers; all of them give order 0, the value of the function itself.
        if (!(o > 0.0)) {
            // Converting a double of 2^64 or more to a 64-bit integer is undefined in C++, so such
            // orders are pinned to the maximum, which the limit below then refuses. The literal
            // itself rounds to 2^64 as a double.
            order = 0;
        } else if (o >= 18446744073709551615.0) {
            order = UINT64_MAX;
        } else {
            // The fraction is cut off, so an order of 2.9 means the second derivative and 0.5
            // means order 0.
            order = static_cast<std::uint64_t>(o);
        }
    }
    // The point is converted before the order is checked against its limit, so a bad point is
    // reported first when both are wrong.
    VN_TRY(double a, float_arg(args, 1, "a", name));
    // k! overflows a double beyond order 170, and the Taylor jet of a huge
    // order would not fit in memory: refuse instead.
    if (order > kMaxDiffOrder) {
        return py::fail(py::PyError::value("the derivative order must be at most 170"));
    }
    // The variable can be fixed as x because the text was read with a null names list, whose
    // default is x.
    auto d = derivative_at(*ev.as_expr(), "x", static_cast<std::size_t>(order), a);
    if (!d.ok()) {
        return py::fail(py::PyError::value("the expression is not defined there (" +
                                           std::string(pysym::eval_failure_name(d.error())) + ")"));
    }
    return py::new_float(d.value());
}

py::Result<py::Value> orvane_gl(py::Args args, std::string_view name) {
    // Arguments are fetched in their written order, so the first missing or unconvertible one
    // decides the error.
    VN_TRY(py::Value f, required_arg(args, 0, "F", name));
    VN_TRY(double a, float_arg(args, 1, "a", name));
    VN_TRY(double b, float_arg(args, 2, "b", name));
    VN_TRY(double v, gauss_legendre_integral(f, a, b));
    return py::new_float(v);
}

py::Result<py::Value> orvane_quad(py::Args args, std::string_view name) {
    VN_TRY(py::Value f, required_arg(args, 0, "f", name));
    VN_TRY(double a, float_arg(args, 1, "a", name));
    VN_TRY(double b, float_arg(args, 2, "b", name));
    return quad(f, a, b);
}

py::Result<py::Value> orvane_nsum(py::Args args, std::string_view name) {
    // Both arguments are passed on unconverted; only their presence is checked here.
    VN_TRY(py::Value a, required_arg(args, 0, "a", name));
    VN_TRY(py::Value k, required_arg(args, 1, "k", name));
    return nsum(a, k);
}

py::Result<py::Value> orvane_continuous_on(py::Args args, std::string_view name) {
    VN_TRY(py::Value ev, required_arg(args, 0, "e", name));
    VN_TRY(sym::ExprRef e, pysym::to_expr(ev));
    VN_TRY(py::Value var_value, required_arg(args, 1, "var", name));
    VN_TRY(std::string var, pysym::variable_name(var_value));
    VN_TRY(double a, float_arg(args, 2, "a", name));
    VN_TRY(double b, float_arg(args, 3, "b", name));
    // The check speaks only through its error: a failure leaves here at once, and success returns
    // an empty value instead of a verdict.
    VN_CHECK(continuous_on(e, var, a, b));
    return py::Value();
}

py::Result<py::Value> orvane_real_roots_in(py::Args args, std::string_view name) {
    VN_TRY(py::Value p, required_arg(args, 0, "p", name));
    // Tested before the limits are converted so that a wrong first argument is the error reported.
    // The polynomial obtained here is dropped, and real_roots_in extracts it again.
    VN_CHECK(pysym::expect_poly(p));
    VN_TRY(double a, float_arg(args, 1, "a", name));
    VN_TRY(double b, float_arg(args, 2, "b", name));
    return real_roots_in(p, a, b);
}

py::Result<py::Value> orvane_verify_ratio(py::Args args, std::string_view name) {
    VN_TRY(py::Value i, required_arg(args, 0, "i", name));
    VN_TRY(py::Value o, required_arg(args, 1, "o", name));
    return verify_ratio(i, o);
}

py::Result<py::Value> orvane_improper_integral(py::Args args, std::string_view name) {
    VN_TRY(py::Value f, required_arg(args, 0, "f", name));
    VN_TRY(double a, float_arg(args, 1, "a", name));
    return improper_integral(f, a);
}

// Names are matched exactly and case counts. The three parsing names share one function, which
// behaves the same for each and differs only in the name shown when the text is missing.
constexpr HelperEntry kOrvane[] = {
    {"at", orvane_at},
    {"fx", orvane_fx},
    {"_gl", orvane_gl},
    {"quad", orvane_quad},
    {"show", orvane_show},
    {"_nsum", orvane_nsum},
    {"number", orvane_number},
    {"poly_of", orvane_poly_of},
    {"parse_expr", orvane_parse_expr},
    {"_parse_expr", orvane_parse_expr},
    {"_parse_cached", orvane_parse_expr},
    {"_compile", orvane_compile},
    {"_mp_diff", orvane_mp_diff},
    {"continuous_on", orvane_continuous_on},
    {"real_roots_in", orvane_real_roots_in},
    {"_verify_ratio", orvane_verify_ratio},
    {"improper_integral", orvane_improper_integral},
};

// ---- differential_equations ------------------------------------------------------

py::Result<py::Value> de_fn(py::Args args, std::string_view name) {
    // Without a second argument the names are t and y, so a call of the resulting function takes t
    // first and y second.
    VN_TRY(Names names, de_variable_names(args.size() > 1 ? &args[1] : nullptr));
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    symparse::ParseResult e = parse_de_text(text, names);
    if (!e.ok()) {
        // The restricted reader refuses a name outside the function's
        // variables as unknown; a right-hand side reports it as the free
        // variable it is ("unexpected variable z" for y*z in t and y).
        if (e.error().code == py::PyError::Code::UnknownName)
            return py::fail(py::value_error("unexpected variable " + e.error().name));
        return py::fail(symparse::read_error(std::move(e).error()));
    }
    // The symbols are checked against the names once more inside, which is also where an undefined
    // constant in the expression is refused.
    return compile_float_function(e.value(), names);
}

py::Result<py::Value> de_parse_text(py::Args args, std::string_view name) {
    VN_TRY(Names names, de_variable_names(args.size() > 1 ? &args[1] : nullptr));
    VN_TRY(py::Value text, required_arg(args, 0, "text", name));
    // A true third argument reads with the transform capabilities' bounds.
    const bool transform = args.size() > 2 && py::truthy(args[2]);
    // Without that flag the default bounds apply. Unlike de_fn, this helper passes an unknown name
    // on in the reader's own wording and returns the expression uncompiled.
    symparse::ParseResult e =
        parse_de_text(text, names, transform ? kTransformBounds : symparse::ReaderBounds{});
    if (!e.ok()) return py::fail(symparse::read_error(std::move(e).error()));
    return pysym::expr_value(std::move(e).value());
}

py::Result<py::Value> de_compile_float(py::Args args, std::string_view name) {
    VN_TRY(py::Value ev, required_arg(args, 0, "e", name));
    // This entry starts from a finished expression, not from text, but ends in the same
    // compilation step as de_fn and uses the same default names.
    VN_TRY(sym::ExprRef e, pysym::to_expr(ev));
    VN_TRY(Names names, de_variable_names(args.size() > 1 ? &args[1] : nullptr));
    return compile_float_function(e, names);
}

// These helpers are looked up before the ones in differential_equations::call, so a name added
// here would hide an equal name there.
constexpr HelperEntry kDifferentialEquations[] = {
    {"_fn", de_fn},
    {"parse_text", de_parse_text},
    {"compile_float", de_compile_float},
};

// ---- tessrin and brondel --------------------------------------------------------------

py::Result<py::Value> tessrin_nth_prime(py::Args args, std::string_view name) {
    VN_TRY(py::Value n, required_arg(args, 0, "n", name));
    return tessrin::nth_prime(n);
}

py::Result<py::Value> tessrin_prime_counting(py::Args args, std::string_view name) {
    VN_TRY(py::Value x, required_arg(args, 0, "x", name));
    return tessrin::prime_counting(x);
}

py::Result<py::Value> tessrin_dfs(py::Args args, std::string_view name) {
    VN_TRY(py::Value graph, required_arg(args, 0, "graph", name));
    // An omitted start is passed as a default-constructed value, which leaves the choice of a
    // default to the search itself.
    return tessrin::dfs(graph, args.size() > 1 ? args[1] : py::Value());
}

py::Result<py::Value> tessrin_odd_sieve_count(py::Args args, std::string_view name) {
    VN_TRY(py::Value n, required_arg(args, 0, "n", name));
    return tessrin::odd_sieve_count(n);
}

constexpr HelperEntry kTessrin[] = {
    {"nth_prime", tessrin_nth_prime},
    {"prime_counting", tessrin_prime_counting},
    {"_dfs", tessrin_dfs},
    {"_odd_sieve_count", tessrin_odd_sieve_count},
};

py::Result<py::Value> brondel_debye(py::Args args, std::string_view name) {
    VN_TRY(py::Value theta, required_arg(args, 0, "theta_D", name));
    // The second argument is optional and handled as in tessrin_dfs: when absent, a
    // default-constructed value takes its place.
    return brondel::debye_heat_capacity(theta, args.size() > 1 ? args[1] : py::Value());
}

constexpr HelperEntry kBrondel[] = {
    {"debye_heat_capacity", brondel_debye},
};

// Taking the table by reference lets the compiler deduce its length, so one function serves tables
// of different sizes. The result points into a constant table that lives as long as the program,
// or is null when no name matches.
template <std::size_t N>
const HelperEntry* find(const HelperEntry (&table)[N], std::string_view name) {
    for (const HelperEntry& e : table) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace

py::Result<py::Value> required_arg(py::Args args, std::size_t pos, std::string_view param,
                                   std::string_view function) {
    // Positions count from 0. A call of show without arguments fails here with "show() missing
    // argument e".
    if (pos >= args.size()) {
        return py::fail(
            py::PyError::type(std::string(function) + "() missing argument " + std::string(param)));
    }
    return args[pos];
}

// The parser's failure value becomes a Python error here, so callers can pass it on with VN_TRY.
// The bounds go to parse_with_names unchanged.
py::Result<sym::ExprRef> read_with_names(std::string_view text,
                                         const std::vector<std::string>& names,
                                         symparse::ReaderBounds bounds) {
    symparse::ParseResult r = symparse::parse_with_names(text, names, bounds);
    if (!r.ok()) return py::fail(symparse::read_error(std::move(r).error()));
    return std::move(r).value();
}

// This differs from read_with_names in using parse_expression, which takes no bounds from the
// caller.
py::Result<sym::ExprRef> read_expression(std::string_view text,
                                         const std::vector<std::string>& names) {
    symparse::ParseResult r = symparse::parse_expression(text, names);
    if (!r.ok()) return py::fail(symparse::read_error(std::move(r).error()));
    return std::move(r).value();
}

py::Result<py::Value> call(std::string_view qualified_name, py::Args args) {
    // Only the first colon splits the name: "tessrin:nth_prime" gives module tessrin and function
    // nth_prime, and "a:b:c" would give function "b:c". A name without a colon belongs to orvane,
    // so "show" and "orvane:show" reach the same helper. Both parts are views into qualified_name,
    // so no text is copied.
    const std::size_t colon = qualified_name.find(':');
    std::string_view module = "orvane";
    std::string_view function = qualified_name;
    if (colon != std::string_view::npos) {
        module = qualified_name.substr(0, colon);
        function = qualified_name.substr(colon + 1);
    }
    if (module == "orvane") {
        if (const HelperEntry* e = find(kOrvane, function)) return e->fn(args, function);
        // An unknown name in this module is refused with a wording of its own, whether or not the
        // prefix was written.
        return py::fail(py::PyError::unsupported("helper " + std::string(function)));
    }
    if (module == "differential_equations") {
        if (const HelperEntry* e = find(kDifferentialEquations, function)) {
            return e->fn(args, function);
        }
        // An empty optional means the name is unknown there and leads to the refusal below. A
        // helper that ran and failed has a result, and its error is returned as it is.
        if (auto r = differential_equations::call(function, args)) return std::move(*r);
        return py::fail(no_hand_written(module, function));
    }
    if (module == "tessrin") {
        if (const HelperEntry* e = find(kTessrin, function)) return e->fn(args, function);
        return py::fail(no_hand_written(module, function));
    }
    if (module == "brondel") {
        if (const HelperEntry* e = find(kBrondel, function)) return e->fn(args, function);
        return py::fail(no_hand_written(module, function));
    }
    // An unknown module ends in the same refusal as an unknown function; since the message holds
    // both names, the caller can still tell which part was wrong.
    return py::fail(no_hand_written(module, function));
}

}  // namespace handwritten
