// Expression helpers: readers' entry points, variable names, FloatFunction,
// display text and real roots in an interval.
#include "handwritten/expressions.h"

#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "exact/sym_eval.h"
#include "exact/sym_print.h"
#include "handwritten/handwritten.h"
#include "numeric/pympf.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/pyfrac.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/pysym_jet.h"
#include "symbolic/pysym_roots.h"
#include "symbolic/symparse.h"

namespace handwritten {

namespace {

// The call operation of a FloatFunction; a named type so that the program can
// be found again behind a Function value.
struct FloatFunctionCall {
    // Held by value, so the callable owns its program and needs neither the expression nor the
    // names list after compilation.
    pysym::FloatProgram program;
    py::Result<py::Value> operator()(py::Args args) const {
        return float_function_call(program, args);
    }
};

}  // namespace

// Order and duplicates are kept, because compiled functions bind arguments by position in this
// list. The first item that fails ends the conversion, and no partial list is returned.
py::Result<Names> variable_names(const py::Value& v) {
    VN_TRY(std::vector<py::Value> items, py::iter_values(v));
    Names out;
    for (const py::Value& item : items) {
        VN_TRY(std::string name, pysym::variable_name(item));
        out.push_back(std::move(name));
    }
    return out;
}

// Only a null pointer selects the default; an empty iterable that was passed in gives an empty
// list.
py::Result<Names> de_variable_names(const py::Value* v) {
    if (v) return variable_names(*v);
    return Names{"t", "y"};
}

// A null names_value means the single variable x. The text check comes first, so a value that is
// not text is reported before any fault in the names.
py::Result<py::Value> parse_expr(const py::Value& text, const py::Value* names_value) {
    if (!text.is(py::Kind::Str)) return py::fail(py::PyError::value("the expression must be text"));
    Names names{"x"};
    if (names_value) {
        VN_TRY(Names given, variable_names(*names_value));
        names = std::move(given);
    }
    VN_TRY(sym::ExprRef e, read_expression(text.as_str(), names));
    return pysym::expr_value(std::move(e));
}

// The failure stays a ReadFailure instead of becoming a Python error here, so that a caller can
// look at its code first, as de_fn does for an unknown name.
symparse::ParseResult parse_de_text(const py::Value& text, const Names& names,
                                    symparse::ReaderBounds bounds) {
    if (!text.is(py::Kind::Str)) return vn::Err{symparse::ReadFailure{"the expression is missing"}};
    return symparse::parse_with_names(text.as_str(), names, bounds);
}

py::Result<py::Value> compile_float_function(const sym::ExprRef& e, const Names& names) {
    std::vector<std::string> symbols;
    sym::collect_symbols(*e, symbols);
    // Each symbol must appear among the names, since a call supplies values for those only. A name
    // that the expression does not use is accepted and still takes an argument position.
    for (const std::string& s : symbols) {
        bool known = false;
        for (const std::string& n : names) known = known || n == s;
        if (!known) return py::fail(py::PyError::value("unexpected variable " + s));
    }
    if (auto k = pysym::find_undefined_node(*e)) {
        return py::fail(py::PyError::value("cannot evaluate " + std::string(*k)));
    }
    // The checks above run once here, and the expression becomes a flat
    // program over doubles with its symbols bound by position: a call only
    // converts its arguments and runs the program. The program keeps the tree
    // walk's operation order, its guards and its exactly rounded sums, so the
    // results are those of eval_f64_accurate.
    return py::new_function(
        FloatFunctionCall{pysym::FloatProgram::compile(*e, names, pysym::SumRule::Exact)});
}

const pysym::FloatProgram* float_function_program(const py::Value& f) {
    if (!f.is(py::Kind::Function)) return nullptr;
    // target gives null unless the stored callable is exactly a FloatFunctionCall, so functions
    // made elsewhere yield nullptr. The returned pointer refers to the program inside that
    // callable and is usable only while the callable lives.
    const FloatFunctionCall* call = f.as_function().fn.target<FloatFunctionCall>();
    return call ? &call->program : nullptr;
}

py::Result<py::Value> float_function_call(const pysym::FloatProgram& program, py::Args args) {
    // Up to 8 arguments are converted into a stack array, which spares a heap allocation on each
    // call of a numerical method; a ninth argument switches to the vector.
    constexpr std::size_t kInline = 8;
    std::array<double, kInline> inline_values;
    std::vector<double> more;
    double* values = inline_values.data();
    if (args.size() > kInline) {
        more.resize(args.size());
        values = more.data();
    }
    // Arguments are converted from left to right and the first failure ends the call. The array
    // starts uninitialised, so the span passed below covers just the args.size() slots filled
    // here.
    for (std::size_t i = 0; i < args.size(); ++i) {
        VN_TRY(values[i], py::to_float(args[i]));
    }
    double value = 0.0;
    pysym::EvalFailure failure = pysym::EvalFailure::Undefined;
    if (!program.try_run(std::span<const double>(values, args.size()), pysym::FloatMode::Guarded,
                         value, failure)) {
        return py::fail(py::PyError::value("the expression is not defined there (" +
                                           std::string(pysym::eval_failure_name(failure)) + ")"));
    }
    // A run can succeed and still yield an infinity or NaN, so this is a separate check with its
    // own message.
    if (!std::isfinite(value)) {
        return py::fail(py::PyError::value("the expression is not finite there"));
    }
    return py::new_float(value);
}

// Entry k of the jet is the Taylor coefficient, that is the derivative divided by k!, so it is
// multiplied by k! at the end. For x^3 at 2 with k = 2 the coefficients are 8, 12, 6, 1, and 6
// times 2 gives 12. With k = 0 the factor stays 1 and the result is the value itself.
vn::Result<double, pysym::EvalFailure> derivative_at(const sym::Expr& e, std::string_view var,
                                                     std::size_t k, double x0) {
    // The variable is seeded as x0 with slope 1, which makes the jet a series in the distance from
    // x0. Any other name has no value.
    const pysym::JetLookup seed = [var, x0](std::string_view name) {
        return name == var ? std::optional<std::pair<double, double>>({x0, 1.0}) : std::nullopt;
    };
    auto jet = pysym::eval_jet(e, seed, k);
    if (!jet.ok()) return vn::Err{jet.error()};
    double f = 1.0;
    for (std::size_t i = 2; i <= k; ++i) f *= static_cast<double>(i);
    return f * jet.value()[k];
}

py::Result<py::Value> value_at(const sym::ExprRef& e, const Names& names, py::Args values) {
    if (symparse::has_undefined(*e)) {
        return py::fail(py::PyError::value("the expression is undefined there"));
    }
    // The guard must exist before the precision changes, because it restores the caller's setting
    // on every exit, including the early error returns below.
    pympf::PrecisionGuard guard;
    VN_CHECK(pympf::set_working_precision("workprec", py::new_int(103)));
    VN_TRY(py::Value f, pysym::compile_function(e, names, true));
    VN_TRY(py::Value y, py::call(f, values));
    // The value computed at 103 bits is rounded to a double only here, so a result too large for a
    // double is caught at this step or by the finite check after it.
    VN_TRY(double x, py::to_float(y));
    if (!std::isfinite(x)) return py::fail(py::PyError::value("the result is not finite"));
    return py::new_float(x);
}

std::string show_text(const sym::Expr& e) {
    const std::string printed = sym::expr_to_string(e);
    std::string out;
    out.reserve(printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        // Both stars are consumed at once, so 2*x**3 becomes 2*x^3 while the single star stays.
        // The length test keeps the look-ahead inside the text.
        if (printed[i] == '*' && i + 1 < printed.size() && printed[i + 1] == '*') {
            out.push_back('^');
            ++i;
        } else {
            out.push_back(printed[i]);
        }
    }
    return out;
}

py::Result<py::Value> real_roots_in(const py::Value& pv, double a, double b) {
    VN_TRY(pysym::Poly p, pysym::expect_poly(pv));
    // No coefficients means the zero polynomial, for which every number is a root, so it is
    // refused. A single coefficient is a nonzero constant with no roots; that case returns an
    // empty list before the limits are looked at.
    if (p.coeffs.empty()) return py::fail(py::PyError::value("the polynomial is identically zero"));
    if (p.coeffs.size() == 1) return py::new_list({});
    // The limits become exact fractions, so the comparisons with the roots involve no rounding and
    // a root equal to a limit is recognised as such.
    const auto lo = pyfrac::fraction_from_float(a);
    if (!lo) return py::fail(py::PyError::value("not a finite number"));
    const auto hi = pyfrac::fraction_from_float(b);
    if (!hi) return py::fail(py::PyError::value("not a finite number"));
    // The square-free part has the same roots as p, each of them simple; the comparisons and the
    // final conversion to a double work on its coefficients.
    const pysym::Poly q = pysym::poly_sqf_part(p);
    VN_TRY(std::vector<pysym::RealRoot> roots, pysym::poly_real_roots(p));
    std::vector<py::Value> out;
    for (pysym::RealRoot& r : roots) {
        const int ca = pysym::compare_root(r, q.coeffs, *lo);
        const int cb = pysym::compare_root(r, q.coeffs, *hi);
        // Both ends are excluded. For x^2 - 1 between -1 and 2, the root -1 compares equal to the
        // lower limit and is skipped, while 1 is kept. With a >= b no root can pass both tests,
        // and the list is empty.
        if (ca <= 0 || cb >= 0) continue;
        if (r.is_exact()) {
            out.push_back(pysym::expr_value(sym::make_number(r.low)));
        } else {
            out.push_back(py::new_float(pysym::real_root_to_f64(r, q.coeffs)));
        }
    }
    return py::new_list(std::move(out));
}

}  // namespace handwritten
