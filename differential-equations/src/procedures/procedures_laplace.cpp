// Laplace-transform procedures. Transforms, partial fractions and residues
// are runtime formulas in the order written (so the 12-digit results are
// reproducible); a convolution is integrated at 20 digits and refused unless
// its error estimate is within 1e-13 of the value's size. The
// responses of a y'' + b y' + c y run on long double (divided differences of e^x)
// and, for small t, on the Taylor series of the response on wide numbers (m 2^e)
// summed until its terms fall below 2^-60 of the sum; a pole's imaginary part
// below 1e-25 of its size is rounding noise and taken as 0.
#include "procedures/procedures_laplace.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/differential_equations.h"
#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "modules/pyfmt.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "numeric/pympf.h"
#include "procedures/procedures_first_order.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_constant_coefficients.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_rational.h"
#include "support/procedures_runner.h"
#include "support/procedures_series.h"
#include "support/procedures_symbols.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {

namespace hde = handwritten::differential_equations;
namespace {

// The exponential terms (c, n, z) of a function text. A constant that is not a real
// number (log(-1), asin(2), sqrt(-1)) is outside the supported forms and refused as
// they are.
py::Result<py::Value> expo_terms(const py::Value& f) {
    const py::Value args[] = {f};
    py::Result<py::Value> terms = handwritten::call("differential_equations:_expo_terms", args);
    if (!terms.ok() && terms.error().kind() == py::PyError::Kind::Type) {
        return refuse(std::string(handwritten::differential_equations::kGeneralRefusal) +
                      " with real constants");
    }
    return terms;
}

// The largest real part among the exponents of the terms; the first of equal
// maxima wins.
py::Result<py::Value> abscissa(const py::Value& terms) {
    VN_TRY(std::vector<py::Value> items, items_of(terms));
    std::vector<py::Value> reals;
    reals.reserve(items.size());
    for (const py::Value& item : items) {
        VN_TRY(std::vector<py::Value> parts, py::iter_values(item));
        if (parts.size() != 3) return refuse("unpack");
        const py::Value& z = parts[2];
        if (z.kind() == py::Kind::Bool) {
            reals.push_back(num(z.as_bool() ? 1 : 0));
            continue;
        }
        VN_TRY(py::Value re, py::attr_real(z));
        reals.push_back(std::move(re));
    }
    const py::Value list[] = {py::new_list(std::move(reals))};
    return py::builtin_min_max(list, true);
}

// sigma of the terms, refusing s <= sigma.
py::Result<py::Value> checked_abscissa(const py::Value& terms, const py::Value& s) {
    VN_TRY(py::Value sigma, abscissa(terms));
    VN_TRY(bool below, le(s, sigma));
    if (below) {
        VN_TRY(std::string text, pyfmt::format_value(sigma, "g"));
        return refuse("the transform exists only for s > " + text);
    }
    return sigma;
}

py::Value text_of(std::string_view s) { return py::new_str(s); }

}  // namespace

// ---- Transforms at a point ---------------------------------------------------------

py::Result<py::Value> laplace_transform(py::Value f, py::Value s) {
    VN_CHECK(finite({s}));
    VN_TRY(py::Value terms, expo_terms(f));
    VN_TRY(py::Value sigma, checked_abscissa(terms, s));
    VN_TRY(py::Value F, laplace_of_terms(terms, s, num(1)));
    return out_dict({out_clean("F", F), out_clean("sigma", sigma)});
}

py::Result<py::Value> laplace_time_shift(py::Value f, py::Value c, py::Value s) {
    VN_CHECK(finite({c, s}));
    VN_CHECK(require({non_negative(c)}, "the delay c must be >= 0"));
    VN_TRY(py::Value terms, expo_terms(f));
    VN_CHECK(checked_abscissa(terms, s));
    VN_TRY(py::Value G, laplace_of_terms(terms, s, num(1)));
    // e^(-c s) G with the exponential beyond the double range taken together with G.
    VN_TRY(py::Value F, exp_times(G, -c * s));
    return out_dict({out_clean("F", F), out_clean("G", G)});
}

// ---- Inverse transform and convolution ------------------------------------------------

py::Result<py::Value> inverse_laplace_transform(py::Value F, py::Value t) {
    const py::Value args[] = {std::move(F), std::move(t)};
    return handwritten::call("differential_equations:inverse_laplace", args);
}

namespace {

constexpr std::string_view kStepArgument =
    "a step function is read as u(t - c) or heaviside(t - c): its argument must be a t + b";

// A function of t read from its text, with the times at which its step
// functions switch.
struct SteppedFunction {
    py::Value fn;               // a function of the one argument t
    std::vector<double> jumps;  // where a step u(a t + b) switches, t = -b/a
};

bool identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The step function u(z) = 1 for z >= 0, else 0 (the value at the jump
// itself does not change an integral).
py::Value unit_step(double z) { return flt(z >= 0.0 ? 1.0 : 0.0); }

// f read as the Laplace pages write it: u(t - c) and heaviside(t - c) (any
// case) are step functions of a linear argument a t + b. Each is read apart
// and stands in the rest of the text as a variable of its own, which the
// function sets to the step's value at its t. A text without one is read as
// it is.
py::Result<SteppedFunction> read_stepped(const py::Value& text) {
    const py::Value t_only = py::new_tuple({text_of("t")});
    SteppedFunction out;
    if (text.kind() != py::Kind::Str) {
        const py::Value args[] = {text, t_only};
        VN_TRY(out.fn, handwritten::call("differential_equations:_fn", args));
        return out;
    }
    const std::string s(text.as_str());
    std::string rest;
    std::vector<std::pair<double, double>> steps;  // (a, b) of u(a t + b)
    std::vector<py::Value> names{text_of("t")};
    auto lower = [](std::string w) {
        for (char& c : w) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return w;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (!identifier_char(s[i]) || (i > 0 && identifier_char(s[i - 1]))) {
            rest += s[i++];
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && identifier_char(s[end])) ++end;
        const std::string word = s.substr(i, end - i);
        std::size_t open = end;
        while (open < s.size() && s[open] == ' ') ++open;
        if ((word != "u" && lower(word) != "heaviside") || open >= s.size() || s[open] != '(') {
            rest += word;
            i = end;
            continue;
        }
        int depth = 0;
        std::size_t close = open;
        for (; close < s.size(); ++close) {
            if (s[close] == '(') ++depth;
            if (s[close] == ')' && --depth == 0) break;
        }
        if (close >= s.size()) {
            rest += word;
            i = end;
            continue;
        }
        // The argument: a polynomial of degree at most 1 in t.
        const py::Value arg_args[] = {text_of(s.substr(open + 1, close - open - 1)), t_only};
        VN_TRY(py::Value arg, handwritten::call("differential_equations:parse_text", arg_args));
        const py::Value t_symbol = pysym::symbol_value("t");
        const py::Value poly_args[] = {arg, t_symbol};
        auto poly = pysym::call_sympy("Poly", poly_args);
        if (!poly.ok()) return refuse(kStepArgument);
        VN_TRY(py::Value degree, py::call_method(poly.value(), "degree", {}));
        VN_TRY(bool too_high, lt(1, degree));
        if (too_high) return refuse(kStepArgument);
        VN_TRY(py::Value coeffs, py::call_method(poly.value(), "all_coeffs", {}));
        VN_TRY(std::vector<py::Value> cs, py::iter_values(coeffs));
        double a = 0.0, b = 0.0;
        if (cs.size() == 2) {
            VN_TRY(a, py::to_float(cs[0]));
            VN_TRY(b, py::to_float(cs[1]));
        } else if (cs.size() == 1) {
            VN_TRY(b, py::to_float(cs[0]));
        }
        if (!std::isfinite(a) || !std::isfinite(b)) return refuse(kStepArgument);
        // A name that the text does not use for the step's value.
        std::string name = "step" + std::to_string(steps.size());
        while (s.find(name) != std::string::npos) name += "_";
        rest += name;
        names.push_back(text_of(name));
        steps.push_back({a, b});
        if (a != 0.0) out.jumps.push_back(-b / a);
        i = close + 1;
    }
    if (steps.empty()) {
        const py::Value args[] = {text, t_only};
        VN_TRY(out.fn, handwritten::call("differential_equations:_fn", args));
        return out;
    }
    const py::Value args[] = {text_of(rest), py::new_tuple(std::move(names))};
    VN_TRY(py::Value inner, handwritten::call("differential_equations:_fn", args));
    out.fn = py::new_function([inner, steps](py::Args call_args) -> py::Result<py::Value> {
        if (call_args.size() != 1) return py::fail(py::PyError::type("one argument expected"));
        VN_TRY(double x, py::to_float(call_args[0]));
        std::vector<py::Value> values{flt(x)};
        for (const auto& [a, b] : steps) values.push_back(unit_step(a * x + b));
        return py::call(inner, values);
    });
    return out;
}

}  // namespace

py::Result<py::Value> convolution_integral(py::Value f, py::Value g, py::Value t) {
    VN_CHECK(finite({t}));
    VN_CHECK(require({non_negative(t)}, "t must be >= 0"));
    if (py::eq(t, num(0))) return out_dict({out("value", flt(0.0))});
    VN_TRY(SteppedFunction F, read_stepped(f));
    VN_TRY(SteppedFunction G, read_stepped(g));
    const py::Value& Fc = F.fn;
    const py::Value& Gc = G.fn;
    // The quadrature runs over the pieces between the jumps of the steps:
    // f's at u = c, g's (of g(t - u)) at u = t - c.
    VN_TRY(double tf, py::to_float(t));
    std::vector<double> breaks;
    for (double c : F.jumps)
        if (c > 0.0 && c < tf) breaks.push_back(c);
    for (double c : G.jumps)
        if (tf - c > 0.0 && tf - c < tf) breaks.push_back(tf - c);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    py::Value quad_result;
    {
        // Puts the caller's precision back on every path out of this block.
        pympf::PrecisionGuard keep;
        VN_CHECK(pympf::set_working_precision("workdps", num(20)));
        py::Value integrand = convolution_integrand(Fc, Gc, t);
        VN_TRY(py::Value half, eval(t / 2));
        std::vector<py::Value> cuts{num(0)};
        if (breaks.empty()) {
            cuts.push_back(std::move(half));
        } else {
            for (double c : breaks) cuts.push_back(flt(c));
        }
        cuts.push_back(t);
        py::Value points = py::new_list(std::move(cuts));
        const py::Value qargs[] = {std::move(integrand), std::move(points)};
        const pymp::Kwarg kw[] = {{"error", py::new_bool(true)}};
        VN_TRY(quad_result, pymp::call_mpmath("quad", qargs, kw));
    }
    VN_TRY(std::vector<py::Value> parts, py::iter_values(quad_result));
    if (parts.size() != 2) return refuse("unpack");
    const py::Value& value = parts[0];
    const py::Value& err = parts[1];
    VN_TRY(py::Value tol, eval(1e-13 * maximum(1.0, abs(value))));
    // A NaN estimate says nothing about convergence: only an estimate at or
    // below the tolerance passes.
    bool converged = !(err.kind() == py::Kind::Float && std::isnan(err.as_float()));
    if (converged) {
        VN_TRY(bool large, lt(tol, err));
        converged = !large;
    }
    if (!converged) return refuse("the convolution integral did not converge");
    return out_dict({out_clean("value", float_of(value))});
}

// ---- Partial fractions ---------------------------------------------------------------

py::Result<py::Value> evaluate_coefficients(const py::Value& coefficients, const py::Value& z) {
    VN_TRY(std::vector<py::Value> cs, items_of(coefficients));
    const std::int64_t n = static_cast<std::int64_t>(cs.size());
    std::vector<py::Value> terms;
    terms.reserve(cs.size());
    for (std::int64_t i = 0; i < n; ++i) {
        VN_TRY(py::Value term, eval(cs[static_cast<std::size_t>(i)] * pow(z, (n - 1) - i)));
        terms.push_back(std::move(term));
    }
    const py::Value zero = num(0);
    return sum(std::move(terms), zero);
}

namespace {

py::Result<py::Value> mpc2(const py::Value& re, const py::Value& im) {
    const py::Value a[] = {re, im};
    return pymp::mpc(a);
}

// The pair's two members; Value "unpack" for any other shape.
py::Result<std::pair<py::Value, py::Value>> unpack2(const py::Value& v) {
    VN_TRY(std::vector<py::Value> parts, py::iter_values(v));
    if (parts.size() != 2) return refuse("unpack");
    return std::pair{std::move(parts[0]), std::move(parts[1])};
}

// p(z) by Horner's rule at the working precision, for exact coefficients.
py::Result<hde::ComplexPair> mp_horner(const pysym::Poly& p, const hde::ComplexPair& z) {
    VN_TRY(py::Value zero, pympf::mpf(num(0)));
    hde::ComplexPair acc{zero, zero};
    for (std::size_t i = p.coeffs.size(); i-- > 0;) {
        VN_TRY(py::Value n, pympf::mpf(py::int_from_bigint(p.coeffs[i].get_num())));
        VN_TRY(py::Value c, eval(n / py::int_from_bigint(p.coeffs[i].get_den())));
        VN_TRY(hde::ComplexPair prod, hde::complex_mul(acc, z));
        VN_TRY(py::Value re, eval(prod.re + c));
        acc = {std::move(re), std::move(prod.im)};
    }
    return acc;
}

// A multiprecision part as the nearest double; beyond the double range an
// infinity of its sign (which the cleaning of the results then refuses).
double part_to_double(const py::Value& x) {
    std::optional<pympf::Mpf> m = pympf::value_to_mpf(x);
    if (!m) return std::nan("");
    return pympf::mpf_to_f64(*m);
}

// z as a Complex of doubles.
py::Result<py::Value> rounded_complex(const hde::ComplexPair& z) {
    return mpc2(flt(part_to_double(z.re)), flt(part_to_double(z.im)));
}

// A pole as a Complex of doubles, its imaginary part dropped where it is
// rounding noise (below 1e-25 of the pole's size).
py::Result<py::Value> rounded_pole(const hde::ComplexPair& z) {
    const double re = part_to_double(z.re);
    double im = part_to_double(z.im);
    if (std::fabs(im) <= std::hypot(re, im) * 1e-25) im = 0.0;
    return mpc2(flt(re), flt(im));
}

}  // namespace

py::Result<py::Value> partial_fraction_residues(py::Value F) {
    VN_TRY(py::Value pq, rational_function_coefficients(F));
    VN_TRY(auto PQ, unpack2(pq));
    const py::Value& P = PQ.first;
    const py::Value& Q = PQ.second;

    // The poles by the engine's pole finder, which scales each factor so that
    // poles of size 1e-150 or 1e150 are found as well as those near 1, and
    // the residues P(p) / Q'(p) in the same multiprecision arithmetic, whose
    // exponent range no power of a pole leaves; only the results are rounded
    // to doubles.
    VN_TRY(pysym::Poly p_poly, pysym::expect_poly(P));
    VN_TRY(pysym::Poly q_poly, pysym::expect_poly(Q));
    std::vector<py::Value> zs;
    std::vector<std::pair<py::Value, py::Value>> pole_residues;
    {
        pympf::PrecisionGuard guard;
        VN_CHECK(pympf::set_working_precision("workdps", num(40)));
        VN_TRY(std::vector<hde::PoleEntry> found, hde::find_poles(q_poly));
        for (const hde::PoleEntry& pole : found) {
            if (pole.multiplicity > 1)
                return refuse(
                    "repeated poles: this capability lists simple poles only (use the inverse "
                    "transform)");
        }
        const pysym::Poly dq = pysym::poly_derivative(q_poly);
        for (const hde::PoleEntry& pole : found) {
            VN_TRY(hde::ComplexPair num_v, mp_horner(p_poly, pole.z));
            VN_TRY(hde::ComplexPair den_v, mp_horner(dq, pole.z));
            VN_TRY(std::optional<hde::ComplexPair> r, hde::complex_div(num_v, den_v));
            if (!r) return py::fail(py::PyError::zero_division());
            VN_TRY(py::Value z, rounded_pole(pole.z));
            VN_TRY(py::Value rv, rounded_complex(*r));
            zs.push_back(z);
            pole_residues.emplace_back(std::move(z), std::move(rv));
        }
    }

    VN_TRY(py::Value ordered, order_poles(py::new_list(std::move(zs))));
    py::Value table = py::new_dict({});
    for (const auto& [z, r] : pole_residues) {
        VN_CHECK(py::set_item(table, z, r));
    }

    VN_TRY(std::vector<py::Value> ordered_poles, items_of(ordered));
    // The poles (a real one as a float) and their residues as computed; both
    // lists are cleaned to 12 significant digits as they become outputs.
    std::vector<py::Value> poles;
    std::vector<py::Value> residues;
    for (const py::Value& p : ordered_poles) {
        const bool is_complex = p.kind() == py::Kind::Complex;
        py::Value key;
        if (is_complex) {
            key = p;
            poles.push_back(p);
        } else {
            VN_TRY(key, mpc2(p, flt(0.0)));
            VN_TRY(py::Value fp, py::builtin_float(p));
            poles.push_back(std::move(fp));
        }
        VN_TRY(py::Value r, py::get_item(table, key));
        VN_TRY(py::Value key_im, py::attr_imag(key));
        if (py::eq(key_im, num(0))) {
            // A real pole of a real function: the residue's imaginary part is
            // rounding noise and is dropped.
            VN_TRY(py::Value rr, py::attr_real(r));
            VN_TRY(py::Value rz, mpc2(rr, flt(0.0)));
            VN_TRY(py::Value rre, py::attr_real(rz));
            residues.push_back(std::move(rre));
        } else {
            residues.push_back(std::move(r));
        }
    }
    const auto count = static_cast<std::int64_t>(poles.size());
    return out_dict({out("poles", cleaned_list(poles)), out("residues", cleaned_list(residues)),
                     out("count", num(count))});
}

engine::NativeSolveResult run_partial_fraction_residues(const ProcedureRow&,
                                                        py::Result<py::Value> result,
                                                        const engine::InputTable& inputs) {
    return run_with_relation(std::move(result), inputs, check_partial_fractions);
}

// ---- Step and impulse responses ----------------------------------------------------------

namespace {

// The unit-step response of a y'' + b y' + c y = 1 from rest by its Taylor series at 0,
// for times short against the system's rates (|b t / a| <= 1/2 and |c t^2 / a| <= 1/4):
// there 1/c + y_h(t) is a difference of nearly equal values (1 - e^(r t) for small r t),
// while the series terms T_k = y^(k)(0) t^k / k! fall at least geometrically
// (T_2 = t^2 / (2a), T_(k+2) = -(b t T_(k+1) / (k+2) + c t^2 T_k / ((k+2)(k+1))) / a).
// nullopt for longer times.
py::Result<std::optional<double>> step_response_series(const py::Value& a, const py::Value& b,
                                                       const py::Value& c, const py::Value& t) {
    VN_TRY(double da, py::to_float(a));
    VN_TRY(double db, py::to_float(b));
    VN_TRY(double dc, py::to_float(c));
    VN_TRY(double dt, py::to_float(t));
    const Wide bt = wide(db) * wide(dt) / wide(da);
    const Wide ct2 = wide(dc) * wide(dt) * wide(dt) / wide(da);
    const double p = narrow(bt);
    const double q = narrow(ct2);
    if (!(std::fabs(p) <= 0.5 && std::fabs(q) <= 0.25)) return std::optional<double>();
    Wide prev{};                                              // T_1
    Wide cur = wide(dt) * wide(dt) / (wide(2.0) * wide(da));  // T_2
    Wide sum = cur;
    // One zero term ends nothing: with b = 0 every odd term vanishes while the even ones
    // carry c. Only two negligible terms in a row (zeros among them) end the sum, since
    // every later term is formed from the last two.
    const auto negligible = [&sum](Wide w) { return w.m == 0.0 || w.e < sum.e - 60; };
    for (int k = 3; k < 200; ++k) {
        const double kd = static_cast<double>(k);
        const Wide next = wide(-p / kd) * cur - wide(q / (kd * (kd - 1.0))) * prev;
        prev = cur;
        cur = next;
        sum = sum + cur;
        if (negligible(cur) && negligible(prev)) break;
    }
    return std::optional<double>(narrow(sum));
}

// A response computed by zero_state_response as a Float; Value kExponentTooLarge where it
// leaves the double range (its exponentials grow beyond it).
py::Result<py::Value> response_value(std::complex<long double> zs) {
    const double y = static_cast<double>(zs.real());
    if (!std::isfinite(y)) return refuse(kExponentTooLarge);
    return flt(y);
}

}  // namespace

py::Result<py::Value> ode_step_response(py::Value a, py::Value b, py::Value c, py::Value t) {
    VN_CHECK(finite({a, b, c, t}));
    VN_CHECK(require({nonzero(a), nonzero(c), non_negative(t)}, "needs a != 0, c != 0 and t >= 0"));
    VN_TRY(py::Value x, eval(1.0 / c));
    VN_TRY(std::optional<double> early, step_response_series(a, b, c, t));
    py::Value y;
    if (early) {
        y = flt(*early);
    } else {
        // f[r1, r2, 0] / a: the step response without 1/c + y_h(t), whose two terms cancel
        // where a root is slow against t (b huge against a c: y is about t / b) or leave the
        // double range together (a tiny).
        const std::complex<long double> step[1] = {{0.0L, 0.0L}};
        VN_TRY(std::complex<long double> zs, zero_state_response(a, b, c, step, t));
        VN_TRY(y, response_value(zs));
    }
    const Out y_out = out_clean("y", y);
    VN_CHECK(y_out);
    VN_TRY(bool stable, lt(0, b / a));
    if (stable) {
        VN_TRY(stable, lt(0, c / a));
    }
    if (!stable) return out_dict({y_out});
    return out_dict({y_out, out_clean("final_value", x)});
}

py::Result<py::Value> ode_impulse_response(py::Value a, py::Value b, py::Value c, py::Value t) {
    VN_CHECK(finite({a, b, c, t}));
    VN_CHECK(require({nonzero(a), non_negative(t)}, "needs a != 0 and t >= 0"));
    // f[r1, r2] / a, range-safe where 1/a or -b/(2a) leave the double range.
    VN_TRY(std::complex<long double> zs, zero_state_response(a, b, c, {}, t));
    VN_TRY(py::Value h, response_value(zs));
    return out_dict({out_clean("h", h)});
}

}  // namespace procedures
