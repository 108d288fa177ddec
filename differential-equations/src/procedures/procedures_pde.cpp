// The classic-PDE procedures. Eigenvalues and their texts are runtime
// formulas in the order written; the series work on numbers as m 2^e (the
// kit's Wide), which round like the value runtime's operators wherever those
// stay in the double range, so that lengths and speeds near its ends neither
// overflow nor underflow on the way to the value. A series sum is refused
// when cancellation between its terms leaves fewer digits than it reports, and
// d'Alembert's velocity integral (20 digits) unless its error estimate is
// within 1e-13 of its size.
// Reported numbers are cleaned to 12 significant digits.
#include "procedures/procedures_pde.h"

#include <cassert>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "handwritten/handwritten.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "numeric/pympf.h"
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
#include "support/procedures_series.h"

namespace procedures {
namespace {

using py::Value;

py::Result<Value> coefficients_of(const Value& text) {
    return polynomial_coefficients(text, num(6));
}

// (n * pi) / L as m 2^e: beyond the double range for L near its ends.
py::Result<Wide> wave_number(std::int64_t n, const Value& L) {
    VN_TRY(Wide top, wide_of(n * flt(kPi)));
    VN_TRY(Wide length, wide_of(L));
    return top / length;
}

// The series value: the correctly rounded sum of the terms, then the cancellation guard,
// then cleaning. The guard weighs the terms against `scale`, the size of the data the
// series expands (a sine series of data of that size has terms of that size, whatever
// u is), not against |u|: the sum is lost only where its terms exceed both. The terms
// go to the guard and to the sum times powers of two, so that neither over- nor
// underflows however large or small the data are.
py::Result<Value> series_sum(const std::vector<Wide>& terms, Wide scale) {
    std::int64_t top = 0;
    bool any = false;
    for (const Wide& t : terms) {
        if (t.m == 0.0) continue;
        if (!any || t.e > top) top = t.e;
        any = true;
    }
    if (!any) return clean_result(flt(0.0));
    std::vector<Value> scaled;
    scaled.reserve(terms.size());
    for (const Wide& t : terms) scaled.push_back(shifted(t, top));
    VN_TRY(Value sum, py::fsum(py::new_list(std::move(scaled))));
    VN_TRY(Wide total, wide_of(sum));
    total.e += top;
    const std::int64_t unit = scale.m == 0.0 ? top : scale.e;
    std::vector<Value> guard_terms;
    guard_terms.reserve(terms.size());
    for (const Wide& t : terms) guard_terms.push_back(shifted(t, unit));
    VN_TRY(Value checked,
           check_cancellation(shifted(total, unit), py::new_tuple(std::move(guard_terms))));
    if (checked.as_float() == 0.0) return clean_result(flt(0.0));
    return clean_result(flt(total));
}

py::Result<Value> series_count(const Value& N) { return py::builtin_int(N); }

}  // namespace

py::Result<Value> fourier_sine_coefficient(Value f, Value L, Value n_in) {
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(L), at_least(n, 1)}, "needs L > 0 and n >= 1"));
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(Value b, sine_coefficient_of_polynomial(coefficients, L, n));
    return out_dict({out_clean("b_n", b)});
}

py::Result<Value> heat_equation_series(Value f, Value L, Value alpha, Value N_in, Value x,
                                       Value t) {
    VN_CHECK(finite({L, alpha, x, t}));
    VN_TRY(Value N, series_count(N_in));
    VN_CHECK(
        require({positive(L), positive(alpha), non_negative(t), inside(0, x, L), inside(1, N, 500)},
                "needs L > 0, alpha > 0, t >= 0, 0 <= x <= L and 1 <= N <= 500"));
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(std::int64_t count, py::to_i64(N));
    VN_TRY(Wide wa, wide_of(-alpha));
    VN_TRY(auto w_in, wides(t, x, L));
    const auto [wt, wx, wl] = w_in;
    std::vector<Wide> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Wide b, sine_coefficient_wide(coefficients, L, num(n)));
        VN_TRY(Wide k, wave_number(n, L));
        // -alpha k^2 t as m 2^e: k^2 of a tiny L leaves the double range, and an
        // exponent beyond it only means a vanished mode.
        const Wide decay = wide_exp(narrow(wa * (k * k) * wt));
        // (n pi x) / L, in [0, n pi] however large x and L are.
        VN_TRY(Wide wnpi, wide_of(n * flt(kPi)));
        VN_TRY(Wide shape, wide_of(sin(flt((wnpi * wx) / wl))));
        terms.push_back((b * decay) * shape);
    }
    VN_TRY(Wide scale, polynomial_scale(coefficients, L));
    VN_TRY(Value u, series_sum(terms, scale));
    VN_TRY(Value b1, sine_coefficient_of_polynomial(coefficients, L, num(1)));
    return out_dict({out("u", std::move(u)), out_clean("b_1", b1)});
}

py::Result<Value> wave_equation_string_series(Value f, Value L, Value c, Value N_in, Value x,
                                              Value t, Value g) {
    VN_CHECK(finite({L, c, x, t}));
    VN_TRY(Value N, series_count(N_in));
    VN_CHECK(require({positive(L), positive(c), inside(0, x, L), inside(1, N, 500)},
                     "needs L > 0, c > 0, 0 <= x <= L and 1 <= N <= 500"));
    VN_TRY(Value f_coefficients, coefficients_of(f));
    VN_TRY(Value g_coefficients, coefficients_of(g));
    VN_TRY(std::int64_t count, py::to_i64(N));
    VN_TRY(auto w_in, wides(c, t, x));
    const auto [wc, wt, wx] = w_in;
    std::vector<Wide> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        const Value nv = num(n);
        VN_TRY(Wide k, wave_number(n, L));
        VN_TRY(Wide b, sine_coefficient_wide(f_coefficients, L, nv));
        VN_TRY(Wide Bn, sine_coefficient_wide(g_coefficients, L, nv));
        // k x lies in [0, n pi]; k c t (the phase) may leave the double range.
        VN_TRY(Wide shape, wide_of(sin(flt(k * wx))));
        const Wide kc = k * wc;
        const double phase = narrow(kc * wt);
        if (!std::isfinite(phase)) {
            // A mode whose shape or coefficients vanish adds nothing at any time;
            // any other needs its phase.
            if (shape.m == 0.0 || (b.m == 0.0 && Bn.m == 0.0)) {
                terms.push_back(Wide{});
                continue;
            }
            return refuse("the phase n pi c t / L of a term is beyond the double range");
        }
        VN_TRY(Value cosine, eval(cos(flt(phase))));
        VN_TRY(Value sine, eval(sin(flt(phase))));
        VN_TRY(auto w_cs, wides(cosine, sine));
        const auto [wcos, wsin] = w_cs;
        const Wide A = b * wcos;
        const Wide B = (Bn / kc) * wsin;
        terms.push_back((A + B) * shape);
    }
    // The data: the displacement f and the velocity g times the time L / c a wave
    // takes to cross the string.
    VN_TRY(Wide f_scale, polynomial_scale(f_coefficients, L));
    VN_TRY(Wide g_scale, polynomial_scale(g_coefficients, L));
    VN_TRY(Wide wl, wide_of(L));
    VN_TRY(Value u, series_sum(terms, f_scale + g_scale * (wl / wc)));
    return out_dict({out("u", std::move(u))});
}

py::Result<Value> laplace_equation_rectangle(Value f, Value a, Value b, Value N_in, Value x,
                                             Value y) {
    VN_CHECK(finite({a, b, x, y}));
    VN_TRY(Value N, series_count(N_in));
    VN_CHECK(
        require({positive(a), positive(b), inside(0, x, a), inside(0, y, b), inside(1, N, 500)},
                "needs a, b > 0, (x, y) in the rectangle and 1 <= N <= 500"));
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(std::int64_t count, py::to_i64(N));
    VN_TRY(auto d_in, floats(y, b));
    const auto [yd, bd] = d_in;
    VN_TRY(Wide wx, wide_of(x));
    const Wide wy = wide(yd);
    const Wide wb = wide(bd);
    // sinh z = z to double precision below this.
    constexpr double kLinear = 0x1p-30;
    std::vector<Wide> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Wide k, wave_number(n, a));
        const double kb = narrow(k * wb);
        Wide r;
        if (kb > 20) {
            // sinh(ky)/sinh(kb) = e^(k (y - b)) (1 - e^(-2ky)) / (1 - e^(-2kb)), every
            // exponent <= 0 so that nothing overflows, the differences from 1 by expm1.
            const Wide rise = wide_exp(narrow(k * wide(yd - bd)));
            VN_TRY(Value top, eval(expm1(flt(narrow(wide(-2.0) * k * wy)))));
            VN_TRY(Value bottom, eval(expm1(flt(narrow(wide(-2.0) * k * wb)))));
            VN_TRY(auto w_tb, wides(top, bottom));
            const auto [wtop, wbottom] = w_tb;
            r = (rise * wtop) / wbottom;
        } else {
            // Below kLinear the sinh is its argument, kept as m 2^e (k y of a huge a
            // would underflow).
            const Wide ky = k * wy;
            Wide top = ky;
            Wide bottom = k * wb;
            if (narrow(ky) >= kLinear) {
                VN_TRY(top, wide_of(sinh(flt(ky))));
            }
            if (kb >= kLinear) {
                VN_TRY(bottom, wide_of(sinh(flt(kb))));
            }
            r = top / bottom;
        }
        VN_TRY(Wide b_n, sine_coefficient_wide(coefficients, a, num(n)));
        VN_TRY(Wide shape, wide_of(sin(flt(k * wx))));
        terms.push_back((b_n * r) * shape);
    }
    VN_TRY(Wide scale, polynomial_scale(coefficients, a));
    VN_TRY(Value u, series_sum(terms, scale));
    return out_dict({out("u", std::move(u))});
}

py::Result<Value> sturm_liouville_eigenvalues(Value bc, Value L, Value n_in) {
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(L), at_least(n, 1)}, "needs L > 0 and n >= 1"));
    const bool mixed = py::eq(bc, py::new_str("dirichlet-neumann")) ||
                       py::eq(bc, py::new_str("neumann-dirichlet"));
    Value index = n;
    if (mixed) {
        VN_TRY(index, eval(n - 0.5));
    }
    VN_TRY(Value mu, eval(index * flt(kPi) / L));
    const Value table = py::new_dict({
        {py::new_str("dirichlet-dirichlet"), py::new_str("sin")},
        {py::new_str("dirichlet-neumann"), py::new_str("sin")},
        {py::new_str("neumann-dirichlet"), py::new_str("cos")},
        {py::new_str("neumann-neumann"), py::new_str("cos")},
    });
    VN_TRY(Value function, py::get_item(table, bc));
    const Out lambda_n = out_clean("lambda_n", mu * mu);
    const Out sqrt_lambda = out_clean("sqrt_lambda", mu);
    if (!lambda_n.ok() || !sqrt_lambda.ok()) return out_dict({lambda_n, sqrt_lambda});
    std::string text = py::to_str(function);
    text += "(";
    text += py::repr(sqrt_lambda.value().value);
    text += " x)";
    return out_dict({lambda_n, sqrt_lambda, out("eigenfunction", py::new_str(std::move(text)))});
}

py::Result<Value> robin_eigenvalues(Value L, Value h, Value n_in) {
    VN_CHECK(finite({L, h}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(L), positive(h), at_least(n, 1)}, "needs L > 0, h > 0 and n >= 1"));
    // g(mu) = mu cos(mu L) + h sin(mu L), the characteristic function.
    const Value residual = robin_residual(L, h);
    auto g = [&](const Value& mu) { return py::call(residual, std::span<const Value>(&mu, 1)); };
    const Value pi = flt(kPi);
    VN_TRY(Value a, eval((n - 0.5) * pi / L));
    VN_TRY(Value b, eval(n * pi / L));
    VN_TRY(Value ga, g(a));
    const Value width = flt(4e-16);
    for (int iteration = 0; iteration < 200; ++iteration) {
        VN_TRY(Value m, eval((a + b) / 2));
        VN_TRY(Value gm, g(m));
        VN_TRY(bool gm_positive, lt(0, gm));
        VN_TRY(bool ga_positive, lt(0, ga));
        if (gm_positive == ga_positive) {
            a = m;
            VN_TRY(ga, g(m));
        } else {
            b = m;
        }
        VN_TRY(bool done, le(b - a, width * b));
        if (done) break;
    }
    VN_TRY(Value mu, eval((a + b) / 2));
    return out_dict({out_clean("lambda_n", mu * mu), out_clean("sqrt_lambda", mu)});
}

py::Result<Value> dalembert_solution(Value f, Value g, Value c, Value x, Value t) {
    VN_CHECK(finite({c, x, t}));
    VN_CHECK(require({positive(c)}, "the wave speed c must be positive"));
    const Value names = py::new_tuple({py::new_str("x")});
    const Value f_args[2] = {f, names};
    VN_TRY(Value F, handwritten::call("differential_equations:_fn", f_args));
    const Value g_args[2] = {g, names};
    VN_TRY(Value G, handwritten::call("differential_equations:_fn", g_args));
    VN_TRY(Value a, eval(x - c * t));
    VN_TRY(Value b, eval(x + c * t));
    Value I = flt(0.0);
    VN_TRY(Value ct, eval(c * t));
    if (!py::eq(ct, num(0))) {
        py::Result<Value> quad = [&]() -> py::Result<Value> {
            // The quadrature runs at 20 digits; the guard restores the
            // caller's precision on every path out of this block. It runs
            // over the offset s in [-c t, c t] of g(x + s): the interval keeps
            // its length 2 c t even where x - c t and x + c t round to the
            // same double (a large x against a short c t).
            pympf::PrecisionGuard guard;
            VN_CHECK(pympf::set_working_precision("workdps", num(20)));
            Value velocity = velocity_integrand(G);
            Value integrand = py::new_function([velocity, x](py::Args args) -> py::Result<Value> {
                return eval(call(velocity, x + first_arg(args)));
            });
            VN_TRY(Value lo, eval(-ct));
            const pymp::Kwarg kw[1] = {{"error", py::new_bool(true)}};
            const Value args[2] = {integrand, py::new_list({lo, num(0), ct})};
            return pymp::call_mpmath("quad", args, kw);
        }();
        VN_TRY(Value pair, std::move(quad));
        VN_TRY(std::vector<Value> parts, items_of(pair));
        if (parts.size() != 2) return py::fail(py::value_error("unpack"));
        VN_TRY(I, py::builtin_float(parts[0]));
        const Value& E = parts[1];
        VN_TRY(bool loose, lt(1e-13 * maximum(1.0, abs(I)), E));
        if (loose) return refuse("the velocity integral did not converge");
    }
    VN_TRY(Value fa, eval(call(F, a) / 2));
    VN_TRY(Value fb, eval(call(F, b) / 2));
    VN_TRY(Value v, eval(I / (2 * c)));
    VN_TRY(Value u, eval(fa + fb + v));
    VN_TRY(u, check_cancellation(u, py::new_tuple({fa, fb, v})));
    return out_dict({out_clean("u", u)});
}

}  // namespace procedures
