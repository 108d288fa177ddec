// The classic-PDE procedures. Every formula runs through the value runtime's
// operators in the order written, so the floating-point results follow the
// documented operation order; reported numbers are cleaned to 12 significant
// digits.
#include "procedures/procedures_pde.h"

#include <cassert>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "handwritten/handwritten.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_formulas.h"
#include "support/procedures_runner.h"
#include "support/procedures_series.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "numeric/pympf.h"

namespace procedures {
namespace {

using py::Value;

constexpr double kPi = 3.141592653589793;

py::Result<Value> coefficients_of(const Value& text) {
    return polynomial_coefficients(text, num(6));
}

// (n * pi) / L.
py::Result<Value> wave_number(std::int64_t n, const Value& L) {
    VN_TRY(Value npi, py::op_mul(num(n), flt(kPi)));
    return py::op_truediv(npi, L);
}

// fsum of the terms, the cancellation guard over them, then cleaning.
py::Result<Value> guarded_sum(std::vector<Value> terms) {
    Value list = py::new_list(terms);
    VN_TRY(Value total, py::fsum(list));
    VN_TRY(Value u, check_cancellation(total, py::new_tuple(std::move(terms))));
    return clean_result(u);
}

py::Result<Value> series_count(const Value& N) { return py::builtin_int(N); }

}  // namespace

py::Result<Value> fourier_sine_coefficient(Value f, Value L, Value n_in) {
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_TRY(bool bad, py::op_le(L, num(0)));
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, num(1)));
    }
    if (bad) return refuse("needs L > 0 and n >= 1");
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(Value b, sine_coefficient_of_polynomial(coefficients, L, n));
    VN_TRY(Value b_n, clean_result(b));
    return out_dict({out("b_n", std::move(b_n))});
}

py::Result<Value> heat_equation_series(Value f, Value L, Value alpha, Value N_in, Value x,
                                       Value t) {
    VN_CHECK(finite({L, alpha, x, t}));
    VN_TRY(Value N, series_count(N_in));
    const Value zero = num(0);
    VN_TRY(bool bad, py::op_le(L, zero));
    if (!bad) {
        VN_TRY(bad, py::op_le(alpha, zero));
    }
    if (!bad) {
        VN_TRY(bad, py::op_lt(t, zero));
    }
    if (!bad) {
        VN_TRY(bool inside, within(zero, x, L));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(bool inside, within(num(1), N, num(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs L > 0, alpha > 0, t >= 0, 0 <= x <= L and 1 <= N <= 500");
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(std::int64_t count, py::to_i64(N));
    VN_TRY(Value neg_alpha, py::op_neg(alpha));
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Value b, sine_coefficient_of_polynomial(coefficients, L, num(n)));
        VN_TRY(Value k, wave_number(n, L));
        // -alpha k^2 t as m 2^e: k^2 of a tiny L leaves the double range, and an
        // exponent beyond it only means a vanished mode.
        VN_TRY(Wide wk, wide_of(k));
        VN_TRY(Wide wa, wide_of(neg_alpha));
        VN_TRY(Wide wt, wide_of(t));
        VN_TRY(Value decay, pymath::call_math("exp", flt(wa * (wk * wk) * wt)));
        VN_TRY(Value npi, py::op_mul(num(n), flt(kPi)));
        VN_TRY(Value npix, py::op_mul(npi, x));
        VN_TRY(Value arg, py::op_truediv(npix, L));
        VN_TRY(Value wave, pymath::call_math("sin", arg));
        VN_TRY(Value bd, py::op_mul(b, decay));
        VN_TRY(Value term, py::op_mul(bd, wave));
        terms.push_back(std::move(term));
    }
    VN_TRY(Value u, guarded_sum(std::move(terms)));
    VN_TRY(Value b1, sine_coefficient_of_polynomial(coefficients, L, num(1)));
    VN_TRY(Value b_1, clean_result(b1));
    return out_dict({out("u", std::move(u)), out("b_1", std::move(b_1))});
}

py::Result<Value> wave_equation_string_series(Value f, Value L, Value c, Value N_in, Value x,
                                              Value t, Value g) {
    VN_CHECK(finite({L, c, x, t}));
    VN_TRY(Value N, series_count(N_in));
    const Value zero = num(0);
    VN_TRY(bool bad, py::op_le(L, zero));
    if (!bad) {
        VN_TRY(bad, py::op_le(c, zero));
    }
    if (!bad) {
        VN_TRY(bool inside, within(zero, x, L));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(bool inside, within(num(1), N, num(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs L > 0, c > 0, 0 <= x <= L and 1 <= N <= 500");
    VN_TRY(Value f_coefficients, coefficients_of(f));
    VN_TRY(Value g_coefficients, coefficients_of(g));
    VN_TRY(std::int64_t count, py::to_i64(N));
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        const Value nv = num(n);
        VN_TRY(Value k, wave_number(n, L));
        VN_TRY(Value b, sine_coefficient_of_polynomial(f_coefficients, L, nv));
        VN_TRY(Value kc, py::op_mul(k, c));
        VN_TRY(Value kct, py::op_mul(kc, t));
        VN_TRY(Value cosine, pymath::call_math("cos", kct));
        VN_TRY(Value A, py::op_mul(b, cosine));
        VN_TRY(Value Bn, sine_coefficient_of_polynomial(g_coefficients, L, nv));
        VN_TRY(Value kc2, py::op_mul(k, c));
        VN_TRY(Value ratio, py::op_truediv(Bn, kc2));
        VN_TRY(Value kc3, py::op_mul(k, c));
        VN_TRY(Value kct2, py::op_mul(kc3, t));
        VN_TRY(Value sine, pymath::call_math("sin", kct2));
        VN_TRY(Value B, py::op_mul(ratio, sine));
        VN_TRY(Value AB, py::op_add(A, B));
        VN_TRY(Value kx, py::op_mul(k, x));
        VN_TRY(Value shape, pymath::call_math("sin", kx));
        VN_TRY(Value term, py::op_mul(AB, shape));
        terms.push_back(std::move(term));
    }
    VN_TRY(Value u, guarded_sum(std::move(terms)));
    return out_dict({out("u", std::move(u))});
}

py::Result<Value> laplace_equation_rectangle(Value f, Value a, Value b, Value N_in, Value x,
                                             Value y) {
    VN_CHECK(finite({a, b, x, y}));
    VN_TRY(Value N, series_count(N_in));
    const Value zero = num(0);
    VN_TRY(bool bad, py::op_le(a, zero));
    if (!bad) {
        VN_TRY(bad, py::op_le(b, zero));
    }
    if (!bad) {
        VN_TRY(bool inside, within(zero, x, a));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(bool inside, within(zero, y, b));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(bool inside, within(num(1), N, num(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs a, b > 0, (x, y) in the rectangle and 1 <= N <= 500");
    VN_TRY(Value coefficients, coefficients_of(f));
    VN_TRY(std::int64_t count, py::to_i64(N));
    const Value one = num(1);
    const Value minus_two = num(-2);
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    bool any = false;
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Value k, wave_number(n, a));
        VN_TRY(Value kb, py::op_mul(k, b));
        VN_TRY(bool far, py::op_lt(num(20), kb));
        Value r;
        if (far) {
            // sinh(ky)/sinh(kb) with every exponent <= 0, so nothing overflows.
            VN_TRY(Value ymb, py::op_sub(y, b));
            VN_TRY(Value e1, py::op_mul(k, ymb));
            VN_TRY(Value x1, pymath::call_math("exp", e1));
            VN_TRY(Value m2k, py::op_mul(minus_two, k));
            VN_TRY(Value e2, py::op_mul(m2k, y));
            VN_TRY(Value x2, pymath::call_math("exp", e2));
            VN_TRY(Value d2, py::op_sub(one, x2));
            VN_TRY(Value num, py::op_mul(x1, d2));
            VN_TRY(Value m2k2, py::op_mul(minus_two, k));
            VN_TRY(Value e3, py::op_mul(m2k2, b));
            VN_TRY(Value x3, pymath::call_math("exp", e3));
            VN_TRY(Value den, py::op_sub(one, x3));
            VN_TRY(r, py::op_truediv(num, den));
        } else {
            VN_TRY(Value ky, py::op_mul(k, y));
            VN_TRY(Value top, pymath::call_math("sinh", ky));
            VN_TRY(Value kb2, py::op_mul(k, b));
            VN_TRY(Value bottom, pymath::call_math("sinh", kb2));
            VN_TRY(r, py::op_truediv(top, bottom));
        }
        VN_TRY(Value b_n, sine_coefficient_of_polynomial(coefficients, a, num(n)));
        VN_TRY(Value br, py::op_mul(b_n, r));
        VN_TRY(Value kx, py::op_mul(k, x));
        VN_TRY(Value shape, pymath::call_math("sin", kx));
        VN_TRY(Value term, py::op_mul(br, shape));
        any = any || py::truthy(term);
        terms.push_back(std::move(term));
    }
    Value u;
    if (!any) {
        VN_TRY(u, clean_result(flt(0.0)));
    } else {
        VN_TRY(u, guarded_sum(std::move(terms)));
    }
    return out_dict({out("u", std::move(u))});
}

py::Result<Value> sturm_liouville_eigenvalues(Value bc, Value L, Value n_in) {
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_TRY(bool bad, py::op_le(L, num(0)));
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, num(1)));
    }
    if (bad) return refuse("needs L > 0 and n >= 1");
    const bool mixed = py::eq(bc, py::new_str("dirichlet-neumann")) ||
                       py::eq(bc, py::new_str("neumann-dirichlet"));
    Value index = n;
    if (mixed) {
        VN_TRY(index, py::op_sub(n, flt(0.5)));
    }
    VN_TRY(Value ipi, py::op_mul(index, flt(kPi)));
    VN_TRY(Value mu, py::op_truediv(ipi, L));
    const Value table = py::new_dict({
        {py::new_str("dirichlet-dirichlet"), py::new_str("sin")},
        {py::new_str("dirichlet-neumann"), py::new_str("sin")},
        {py::new_str("neumann-dirichlet"), py::new_str("cos")},
        {py::new_str("neumann-neumann"), py::new_str("cos")},
    });
    VN_TRY(Value function, py::get_item(table, bc));
    VN_TRY(Value mu2, py::op_mul(mu, mu));
    VN_TRY(Value lambda_n, clean_result(mu2));
    VN_TRY(Value sqrt_lambda, clean_result(mu));
    std::string text = py::to_str(function);
    text += "(";
    text += py::repr(sqrt_lambda);
    text += " x)";
    return out_dict({out("lambda_n", std::move(lambda_n)),
                     out("sqrt_lambda", std::move(sqrt_lambda)),
                     out("eigenfunction", py::new_str(std::move(text)))});
}

py::Result<Value> robin_eigenvalues(Value L, Value h, Value n_in) {
    VN_CHECK(finite({L, h}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_TRY(bool bad, py::op_le(L, num(0)));
    if (!bad) {
        VN_TRY(bad, py::op_le(h, num(0)));
    }
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, num(1)));
    }
    if (bad) return refuse("needs L > 0, h > 0 and n >= 1");
    // g(mu) = mu cos(mu L) + h sin(mu L), the characteristic function.
    const Value residual = robin_residual(L, h);
    auto g = [&](const Value& mu) { return py::call(residual, std::span<const Value>(&mu, 1)); };
    const Value pi = flt(kPi);
    const Value zero = num(0);
    const Value two = num(2);
    VN_TRY(Value lower, py::op_sub(n, flt(0.5)));
    VN_TRY(Value lower_pi, py::op_mul(lower, pi));
    VN_TRY(Value a, py::op_truediv(lower_pi, L));
    VN_TRY(Value upper_pi, py::op_mul(n, pi));
    VN_TRY(Value b, py::op_truediv(upper_pi, L));
    VN_TRY(Value ga, g(a));
    const Value width = flt(4e-16);
    for (int iteration = 0; iteration < 200; ++iteration) {
        VN_TRY(Value ab, py::op_add(a, b));
        VN_TRY(Value m, py::op_truediv(ab, two));
        VN_TRY(Value gm, g(m));
        VN_TRY(bool gm_positive, py::op_lt(zero, gm));
        VN_TRY(bool ga_positive, py::op_lt(zero, ga));
        if (gm_positive == ga_positive) {
            a = m;
            VN_TRY(ga, g(m));
        } else {
            b = m;
        }
        VN_TRY(Value gap, py::op_sub(b, a));
        VN_TRY(Value bound, py::op_mul(width, b));
        VN_TRY(bool done, py::op_le(gap, bound));
        if (done) break;
    }
    VN_TRY(Value ab, py::op_add(a, b));
    VN_TRY(Value mu, py::op_truediv(ab, two));
    VN_TRY(Value mu2, py::op_mul(mu, mu));
    VN_TRY(Value lambda_n, clean_result(mu2));
    VN_TRY(Value sqrt_lambda, clean_result(mu));
    return out_dict(
        {out("lambda_n", std::move(lambda_n)), out("sqrt_lambda", std::move(sqrt_lambda))});
}

py::Result<Value> dalembert_solution(Value f, Value g, Value c, Value x, Value t) {
    VN_CHECK(finite({c, x, t}));
    VN_TRY(bool slow, py::op_le(c, num(0)));
    if (slow) return refuse("the wave speed c must be positive");
    const Value names = py::new_tuple({py::new_str("x")});
    const Value f_args[2] = {f, names};
    VN_TRY(Value F, handwritten::call("differential_equations:_fn", f_args));
    const Value g_args[2] = {g, names};
    VN_TRY(Value G, handwritten::call("differential_equations:_fn", g_args));
    VN_TRY(Value ct1, py::op_mul(c, t));
    VN_TRY(Value a, py::op_sub(x, ct1));
    VN_TRY(Value ct2, py::op_mul(c, t));
    VN_TRY(Value b, py::op_add(x, ct2));
    Value I = flt(0.0);
    VN_TRY(Value ct, py::op_mul(c, t));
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
                VN_TRY(Value at, py::op_add(x, first_arg(args)));
                return py::call(velocity, std::span<const Value>(&at, 1));
            });
            VN_TRY(Value lo, py::op_neg(ct));
            const pymp::Kwarg kw[1] = {{"error", py::new_bool(true)}};
            const Value args[2] = {integrand, py::new_list({lo, num(0), ct})};
            return pymp::call_mpmath("quad", args, kw);
        }();
        VN_TRY(Value pair, std::move(quad));
        VN_TRY(std::vector<Value> parts, items_of(pair));
        if (parts.size() != 2) return py::fail(py::value_error("unpack"));
        VN_TRY(I, py::builtin_float(parts[0]));
        const Value& E = parts[1];
        VN_TRY(Value mag, py::builtin_abs(I));
        const Value both[2] = {flt(1.0), mag};
        VN_TRY(Value scale, py::builtin_min_max(both, true));
        VN_TRY(Value bound, py::op_mul(flt(1e-13), scale));
        VN_TRY(bool loose, py::op_lt(bound, E));
        if (loose) return refuse("the velocity integral did not converge");
    }
    VN_TRY(Value Fa, py::call(F, std::span<const Value>(&a, 1)));
    VN_TRY(Value fa, py::op_truediv(Fa, num(2)));
    VN_TRY(Value Fb, py::call(F, std::span<const Value>(&b, 1)));
    VN_TRY(Value fb, py::op_truediv(Fb, num(2)));
    VN_TRY(Value twice_c, py::op_mul(num(2), c));
    VN_TRY(Value v, py::op_truediv(I, twice_c));
    VN_TRY(Value ends, py::op_add(fa, fb));
    VN_TRY(Value u, py::op_add(ends, v));
    VN_TRY(u, check_cancellation(u, py::new_tuple({fa, fb, v})));
    VN_TRY(Value cleaned, clean_result(u));
    return out_dict({out("u", std::move(cleaned))});
}

}  // namespace procedures
