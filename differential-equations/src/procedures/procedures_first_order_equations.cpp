// First-order procedures of the qualitative, separable, nonlinear and linear
// topics: the slope field and the phase line of a polynomial right-hand side
// (both through the expression readers), y' = a t^n y, y' = k y^2, the
// Bernoulli equation and the two linear equations. Formulas are runtime
// formulas where the reference's last bits matter; powers, exponentials and
// products whose intermediates may leave the double range are taken on wide
// numbers (m 2^e), and the linear equation's divided difference of e^x on long
// double; none of them iterates to a tolerance.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "modules/pyfmt.h"
#include "numeric/pymath.h"
#include "procedures/procedures_first_order.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_roots.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {

namespace {

py::Result<py::Value> sympy1(std::string_view name, py::Value arg) {
    const py::Value args[] = {std::move(arg)};
    return pysym::call_sympy(name, args);
}
}  // namespace

// ---- Slope field -------------------------------------------------------------------

py::Result<py::Value> slope_field(py::Value f, py::Value t, py::Value y) {
    VN_CHECK(finite({t, y}));
    const py::Value helper_args[] = {f};
    VN_TRY(py::Value fn, handwritten::call("differential_equations:_fn", helper_args));
    if (!fn.is(py::Kind::Function)) return py::fail(py::PyError::type("object is not callable"));
    const py::Value point[] = {t, y};
    VN_TRY(py::Value raw, py::call(fn, point));
    return out_dict({out_clean("slope", raw), out_clean("angle_deg", degrees(atan(raw)))});
}

// ---- Equilibria of y' = f(y) -------------------------------------------------------

namespace {

constexpr std::string_view kTooClose = "two equilibria are too close to separate";

// A refusal of "Poly" (an expression that is no polynomial in y with rational
// coefficients) becomes the user's message; other errors pass.
py::PyError polynomial_refusal(py::PyError e) {
    if (is_polynomial_error(e))
        return py::value_error("f(y) must be a polynomial in y for this capability");
    return e;
}

constexpr std::string_view kDegreeRange = "polynomials of degree 1 to 8 are supported";

// The reader refuses a constant exponent beyond 8; for a polynomial in y that is a
// degree beyond the capability's range (y^9 - y), said as that range.
py::PyError exponent_refusal(py::PyError e) {
    if (e.code() == py::PyError::Code::ExponentLimit) return py::value_error(kDegreeRange);
    return e;
}

}  // namespace

py::Result<py::Value> autonomous_equilibria(py::Value f) {
    const py::Value read_args[] = {f, py::new_tuple({py::new_str("y")})};
    auto read = handwritten::call("differential_equations:parse_text", read_args);
    if (!read.ok()) return py::fail(exponent_refusal(std::move(read).error()));
    py::Value expr = std::move(read).value();
    auto expanded = sympy1("expand", expr);
    if (!expanded.ok()) return py::fail(polynomial_refusal(std::move(expanded).error()));
    VN_TRY(py::Value y, symbol_y());
    const py::Value poly_args[] = {expanded.value(), y};
    auto made = pysym::call_sympy("Poly", poly_args);
    if (!made.ok()) return py::fail(polynomial_refusal(std::move(made).error()));
    py::Value P = std::move(made).value();

    VN_TRY(py::Value degree, py::call_method(P, "degree", {}));
    VN_CHECK(require({at_least(degree, 1), at_least(8, degree)}, kDegreeRange));

    VN_TRY(pysym::Poly poly, pysym::expect_poly(P));
    if (poly.exprs) {
        return refuse("f(y) must be a polynomial in y with rational (decimal) coefficients");
    }
    auto found = pysym::poly_real_root_doubles(poly);
    if (!found.ok()) {
        if (found.error().kind() == py::PyError::Kind::Unsupported) {
            return refuse("the equilibria could not be separated within " +
                          std::to_string(pysym::kRootDoubleNodeLimit) +
                          " isolation steps (the coefficients are too far apart in size)");
        }
        return py::fail(std::move(found).error());
    }
    const std::vector<pysym::RootDouble>& roots = found.value();
    const std::size_t k = roots.size();
    // Each root is the double nearest to a distinct real root: two that round
    // to one double cannot be told apart in the answer.
    for (std::size_t i = 0; i + 1 < k; ++i) {
        if (!(roots[i].value < roots[i + 1].value)) return refuse(kTooClose);
    }
    // The sign of f right of its largest root is that of the leading
    // coefficient, and it flips across a root of odd multiplicity only: the
    // signs between the roots follow exactly, with no evaluation at rounded
    // sample points.
    std::vector<int> signs(k + 1);
    signs[k] = sgn(poly.coeffs.back());
    for (std::size_t i = k; i-- > 0;) {
        signs[i] = roots[i].multiplicity % 2 != 0 ? -signs[i + 1] : signs[i + 1];
    }
    std::vector<py::Value> labels;
    std::vector<py::Value> equilibria;
    for (std::size_t i = 0; i < k; ++i) {
        const bool stable = signs[i] > 0 && signs[i + 1] < 0;
        const bool unstable = signs[i] < 0 && signs[i + 1] > 0;
        labels.push_back(py::new_str(stable ? "stable" : unstable ? "unstable" : "semi-stable"));
        equilibria.push_back(flt(roots[i].value));
    }
    return out_dict({out("equilibria", cleaned_list(equilibria)),
                     out("stability", py::new_list(std::move(labels))),
                     out("count", num(static_cast<std::int64_t>(k)))});
}

// ---- y' = a t^n y ------------------------------------------------------------------

py::Result<py::Value> separable_power(py::Value a, py::Value n, py::Value y0, py::Value t) {
    VN_CHECK(finite({a, n, y0, t}));
    VN_CHECK(require({non_negative(n), non_negative(t)}, "needs n >= 0 and t >= 0"));
    // y0 e^(a t^(n+1) / (n+1)): the exponent is formed without overflow of t^(n+1) (an
    // exponent beyond the range is +-inf, whose exponential is infinite or 0), and the
    // exponential times y0 without overflow of e^x alone.
    VN_TRY(py::Value n1, eval(n + 1));
    VN_TRY(double e, py::to_float(n1));
    VN_TRY(auto w, wides(a, t));
    const auto [wa, wt] = w;
    VN_TRY(py::Value y, exp_times(y0, flt(wa * wide_pow(wt, e) / wide(e))));
    return out_dict({out_clean("y", y)});
}

// ---- y' = k y^2 --------------------------------------------------------------------

py::Result<py::Value> quadratic_ode_blowup(py::Value k, py::Value y0, py::Value t) {
    VN_CHECK(finite({k, y0, t}));
    VN_CHECK(require({non_negative(t)}, "needs t >= 0"));
    // Whether t reaches the blow-up time 1/(k y0), and whether it is that time, decided
    // on the numbers as typed (k = 0.2, y0 = 0.4, t = 12.5 is exactly that time).
    VN_TRY(auto exact, fractions(k, y0, t));
    const auto& [K, Y0, T] = exact;
    VN_TRY(py::Value left, eval(1 - K * Y0 * T));
    VN_TRY(bool blown, le(left, 0));
    if (blown) {
        VN_TRY(py::Value B, eval(1 / (k * y0)));
        VN_TRY(std::string text, pyfmt::format_value(B, "g"));
        const bool at = py::eq(left, num(0));
        return refuse("the solution blows up at t = " + text +
                      (at ? ", at the requested time" : ", before the requested time"));
    }
    // 1 - k y0 t rounded once from its exact value: near the blow-up time the doubles'
    // own difference would cancel (or fall to 0 or below short of that time).
    // A difference beyond the double range (k y0 t of -1e900) leaves y as 0.
    py::Result<py::Value> rounded = py::builtin_float(left);
    if (!rounded.ok() && rounded.error().kind() == py::PyError::Kind::Overflow)
        rounded = flt(std::numeric_limits<double>::infinity());
    VN_TRY(py::Value D, std::move(rounded));
    const Out y = out_clean("y", y0 / D);
    VN_CHECK(y);
    VN_TRY(py::Value ky0, eval(k * y0));
    VN_TRY(bool finite_blowup, lt(0, ky0));
    if (!finite_blowup) return out_dict({y});
    return out_dict({y, out_clean("blowup_time", 1 / ky0)});
}

// ---- Bernoulli equation --------------------------------------------------------------

py::Result<py::Value> bernoulli_equation(py::Value p, py::Value q, py::Value n, py::Value y0,
                                         py::Value t) {
    VN_CHECK(finite({p, q, n, y0, t}));
    VN_CHECK(require({nonzero(p), distinct(n, 1), positive(y0), non_negative(t)},
                     "needs p != 0, n != 1, y0 > 0 and t >= 0"));
    // v = y^(1-n) solves the linear v' + (1-n) p v = (1-n) q:
    // v = r + (y0^m - r) e^(-m p t) with m = 1 - n, r = q/p, and y = v^(1/m). Every power,
    // product and sum is formed without intermediate overflow or underflow, so a y0^m or
    // an e^x beyond the double range does not spoil a representable y.
    VN_TRY(py::Value m, eval(1 - n));
    VN_TRY(double dm, py::to_float(m));
    VN_TRY(auto w, wides(q, p, y0, t));
    const auto [wq, wp, wy0, wt] = w;
    const Wide r = wq / wp;
    const double x = narrow(wide(-dm) * wp * wt);
    // In its expm1 arrangement where r and (y0^m - r) e^x nearly cancel (a slow rate p).
    const Wide v = relaxation_wide(r, wide_pow(wy0, dm), x);
    // v reaching 0 means y reaches 0 (m > 0) or becomes unbounded (m < 0) at some time
    // before t; any positive v, however small, is a solution value.
    if (!(v.m > 0.0)) return refuse("the solution reaches zero or becomes unbounded before t");
    const double y_d = narrow(wide_pow(v, 1.0 / dm));
    if (std::isinf(y_d) && x > 709.0) return refuse(kExponentTooLarge);
    py::Value y = flt(y_d);
    return out_dict({out_clean("y", y)});
}

// ---- Linear equations ------------------------------------------------------------------

namespace {

// The two terms of a solution formed as m 2^e, whose sum is the value.
struct WideTerms {
    Wide first;
    Wide second;
};

Wide magnitude(Wide w) { return Wide{std::fabs(w.m), w.e}; }

// |p.first| + |p.second| < |q.first| + |q.second|.
bool smaller_terms(WideTerms p, WideTerms q) {
    const Wide sp = magnitude(p.first) + magnitude(p.second);
    const Wide sq = magnitude(q.first) + magnitude(q.second);
    return (sq - sp).m > 0.0;
}

// The sum of the terms, judged by check_cancellation on the terms actually added. Terms
// beyond the double range are scaled by one power of two first (the guard's ratio of the
// value to the terms is unchanged), so that a representable sum of huge terms is judged
// rather than refused as infinite. A negligible value comes back as 0.
py::Result<Wide> guarded_sum(WideTerms terms) {
    const Wide sum = terms.first + terms.second;
    const std::int64_t top = std::max(terms.first.e, terms.second.e);
    const std::int64_t shift = top > 1000 ? top - 1000 : 0;
    const auto scaled = [shift](Wide w) { return w.m == 0.0 ? w : Wide{w.m, w.e - shift}; };
    const py::Value added = py::new_tuple({flt(scaled(terms.first)), flt(scaled(terms.second))});
    VN_TRY(py::Value judged, check_cancellation(flt(scaled(sum)), added));
    VN_TRY(double j, py::to_float(judged));
    return j == 0.0 ? Wide{} : sum;
}

// Whether e^x times a nonzero coefficient lies beyond the double range whatever the
// coefficient: beyond x = 2^45 the exponential is kept as one huge m 2^e, which no
// coefficient brings back (and two such terms must not be subtracted).
bool exponent_beyond_reach(double x) { return x > 0x1p45; }

// The refusal of a value beyond the double range: the exponential's message where an
// exponent leaves the range of e^x, clean_result's otherwise.
py::Result<py::Value> clean_wide(Wide y, double largest_exponent) {
    const double v = narrow(y);
    if (std::isinf(v) && largest_exponent > 709.0) return refuse(kExponentTooLarge);
    return clean_result(flt(v));
}

}  // namespace

py::Result<py::Value> linear_first_order(py::Value a, py::Value b, py::Value y0, py::Value t) {
    VN_CHECK(finite({a, b, y0, t}));
    VN_CHECK(require({nonzero(a)}, "a must not be 0 (then y = y0 + b t directly)"));
    VN_TRY(auto w, wides(a, b, y0));
    VN_TRY(auto f, floats(a, t));
    const auto [wa, wb, wy0] = w;
    const auto [da, dt] = f;
    const double x = -da * dt;
    // y = s + d e^x with s = b/a and d = y0 - s, as m 2^e (s and d may lie beyond the range
    // when y does not). Where that sum cancels (small |a t|) the equal y0 + d expm1(x) is
    // used, and the guard judges the terms actually added.
    const Wide s = wb / wa;
    const Wide d = wy0 - s;
    if (d.m != 0.0 && exponent_beyond_reach(x)) return refuse(kExponentTooLarge);
    WideTerms terms{s, d * wide_exp(x)};
    if (x > -40.0 && x < 709.0) {
        const WideTerms near{wy0, d * wide(std::expm1(x))};
        if (smaller_terms(near, terms)) terms = near;
    }
    VN_TRY(Wide y, guarded_sum(terms));
    return out_dict({out("y", clean_wide(y, x)), out_clean("y_steady", flt(s))});
}

py::Result<py::Value> linear_first_order_exponential_forcing(py::Value a, py::Value b, py::Value c,
                                                             py::Value y0, py::Value t) {
    VN_CHECK(finite({a, b, c, y0, t}));
    VN_TRY(py::Value s, eval(a + c));
    if (py::eq(s, num(0))) {
        return out_dict({out_clean("y", (y0 + b * t) * guarded_exp(-a * t)),
                         out("resonant", py::new_bool(true))});
    }
    VN_TRY(auto w, wides(a, b, c, y0));
    VN_TRY(auto f, floats(a, c, t));
    const auto [wa, wb, wc, wy0] = w;
    const auto [da, dc, dt] = f;
    const double xa = -da * dt;
    const double xc = dc * dt;
    if ((wb.m != 0.0 && exponent_beyond_reach(std::max(xa, xc))) ||
        (wy0.m != 0.0 && exponent_beyond_reach(xa))) {
        return refuse(kExponentTooLarge);
    }
    // a + c, exact where the two nearly cancel.
    const Wide delta = wa + wc;
    const Wide decay = wide_exp(xa);
    // y = y0 e^(-a t) + b (e^(c t) - e^(-a t)) / (a + c): the zero-state part as the kit's
    // divided difference of the exponential has no removable singularity at c = -a (long
    // double holds it wherever b times it can be a double). The written
    // K e^(c t) + (y0 - K) e^(-a t), K = b / (a + c), is kept where its terms are the
    // smaller (y0 near K); the guard judges the terms actually added.
    const std::complex<long double> points[2] = {dc, -da};
    const Wide phi = wide_long(exp_divided_difference(points, dt).real());
    WideTerms terms{wy0 * decay, wb * phi};
    const Wide K = wb / delta;
    const WideTerms written{K * wide_exp(xc), (wy0 - K) * decay};
    if (smaller_terms(written, terms)) terms = written;
    VN_TRY(Wide y, guarded_sum(terms));
    VN_TRY(py::Value y_clean, clean_wide(y, std::max(xa, xc)));
    return out_dict({out("y", std::move(y_clean)), out("resonant", py::new_bool(false))});
}

}  // namespace procedures
