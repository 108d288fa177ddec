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

Value integer(std::int64_t i) { return py::new_int(i); }
Value real(double d) { return py::new_float(d); }

py::Result<Value> refuse(std::string_view text) { return py::fail(py::value_error(text)); }

Value output_dict(std::vector<std::pair<std::string_view, Value>> entries) {
    std::vector<py::DictEntry> e;
    e.reserve(entries.size());
    for (auto& [key, value] : entries) e.push_back({py::new_str(key), std::move(value)});
    return py::new_dict(std::move(e));
}

py::Result<Value> finite(std::initializer_list<Value> values) {
    return check_inputs_finite(py::new_tuple(std::vector<Value>(values)));
}

py::Result<Value> coefficients_of(const Value& text) {
    return polynomial_coefficients(text, integer(6));
}

// lo <= v <= hi as a chained comparison: the upper bound only when the lower holds.
py::Result<bool> within(const Value& lo, const Value& v, const Value& hi) {
    VN_TRY(bool ok, py::op_le(lo, v));
    if (ok) {
        VN_TRY(ok, py::op_le(v, hi));
    }
    return ok;
}

// (n * pi) / L.
py::Result<Value> wave_number(std::int64_t n, const Value& L) {
    VN_TRY(Value npi, py::op_mul(integer(n), real(kPi)));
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

py::Result<Value> fourier_sine_coefficient(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& L = in[1];
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(in[2]));
    VN_TRY(bool bad, py::op_le(L, integer(0)));
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, integer(1)));
    }
    if (bad) return refuse("needs L > 0 and n >= 1");
    VN_TRY(Value coefficients, coefficients_of(in[0]));
    VN_TRY(Value b, sine_coefficient_of_polynomial(coefficients, L, n));
    VN_TRY(Value b_n, clean_result(b));
    return output_dict({{"b_n", std::move(b_n)}});
}

py::Result<Value> heat_equation_series(std::vector<Value> in) {
    assert(in.size() == 6);
    const Value& L = in[1];
    const Value& alpha = in[2];
    const Value& x = in[4];
    const Value& t = in[5];
    VN_CHECK(finite({L, alpha, x, t}));
    VN_TRY(Value N, series_count(in[3]));
    const Value zero = integer(0);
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
        VN_TRY(bool inside, within(integer(1), N, integer(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs L > 0, alpha > 0, t >= 0, 0 <= x <= L and 1 <= N <= 500");
    VN_TRY(Value coefficients, coefficients_of(in[0]));
    VN_TRY(std::int64_t count, py::to_i64(N));
    VN_TRY(Value neg_alpha, py::op_neg(alpha));
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Value b, sine_coefficient_of_polynomial(coefficients, L, integer(n)));
        VN_TRY(Value k, wave_number(n, L));
        VN_TRY(Value k2, py::op_pow(k, integer(2)));
        VN_TRY(Value rate, py::op_mul(neg_alpha, k2));
        VN_TRY(Value exponent, py::op_mul(rate, t));
        VN_TRY(Value decay, pymath::call_math("exp", exponent));
        VN_TRY(Value npi, py::op_mul(integer(n), real(kPi)));
        VN_TRY(Value npix, py::op_mul(npi, x));
        VN_TRY(Value arg, py::op_truediv(npix, L));
        VN_TRY(Value wave, pymath::call_math("sin", arg));
        VN_TRY(Value bd, py::op_mul(b, decay));
        VN_TRY(Value term, py::op_mul(bd, wave));
        terms.push_back(std::move(term));
    }
    VN_TRY(Value u, guarded_sum(std::move(terms)));
    VN_TRY(Value b1, sine_coefficient_of_polynomial(coefficients, L, integer(1)));
    VN_TRY(Value b_1, clean_result(b1));
    return output_dict({{"u", std::move(u)}, {"b_1", std::move(b_1)}});
}

py::Result<Value> wave_equation_string_series(std::vector<Value> in) {
    assert(in.size() == 7);
    const Value& L = in[1];
    const Value& c = in[2];
    const Value& x = in[4];
    const Value& t = in[5];
    VN_CHECK(finite({L, c, x, t}));
    VN_TRY(Value N, series_count(in[3]));
    const Value zero = integer(0);
    VN_TRY(bool bad, py::op_le(L, zero));
    if (!bad) {
        VN_TRY(bad, py::op_le(c, zero));
    }
    if (!bad) {
        VN_TRY(bool inside, within(zero, x, L));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(bool inside, within(integer(1), N, integer(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs L > 0, c > 0, 0 <= x <= L and 1 <= N <= 500");
    VN_TRY(Value f_coefficients, coefficients_of(in[0]));
    VN_TRY(Value g_coefficients, coefficients_of(in[6]));
    VN_TRY(std::int64_t count, py::to_i64(N));
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        const Value nv = integer(n);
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
    return output_dict({{"u", std::move(u)}});
}

py::Result<Value> laplace_equation_rectangle(std::vector<Value> in) {
    assert(in.size() == 6);
    const Value& a = in[1];
    const Value& b = in[2];
    const Value& x = in[4];
    const Value& y = in[5];
    VN_CHECK(finite({a, b, x, y}));
    VN_TRY(Value N, series_count(in[3]));
    const Value zero = integer(0);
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
        VN_TRY(bool inside, within(integer(1), N, integer(500)));
        bad = !inside;
    }
    if (bad) return refuse("needs a, b > 0, (x, y) in the rectangle and 1 <= N <= 500");
    VN_TRY(Value coefficients, coefficients_of(in[0]));
    VN_TRY(std::int64_t count, py::to_i64(N));
    const Value one = integer(1);
    const Value minus_two = integer(-2);
    std::vector<Value> terms;
    terms.reserve(static_cast<std::size_t>(count));
    bool any = false;
    for (std::int64_t n = 1; n <= count; ++n) {
        VN_TRY(Value k, wave_number(n, a));
        VN_TRY(Value kb, py::op_mul(k, b));
        VN_TRY(bool far, py::op_lt(integer(20), kb));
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
        VN_TRY(Value b_n, sine_coefficient_of_polynomial(coefficients, a, integer(n)));
        VN_TRY(Value br, py::op_mul(b_n, r));
        VN_TRY(Value kx, py::op_mul(k, x));
        VN_TRY(Value shape, pymath::call_math("sin", kx));
        VN_TRY(Value term, py::op_mul(br, shape));
        any = any || py::truthy(term);
        terms.push_back(std::move(term));
    }
    Value u;
    if (!any) {
        VN_TRY(u, clean_result(real(0.0)));
    } else {
        VN_TRY(u, guarded_sum(std::move(terms)));
    }
    return output_dict({{"u", std::move(u)}});
}

py::Result<Value> sturm_liouville_eigenvalues(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& bc = in[0];
    const Value& L = in[1];
    VN_CHECK(finite({L}));
    VN_TRY(Value n, py::builtin_int(in[2]));
    VN_TRY(bool bad, py::op_le(L, integer(0)));
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, integer(1)));
    }
    if (bad) return refuse("needs L > 0 and n >= 1");
    const bool mixed = py::eq(bc, py::new_str("dirichlet-neumann")) ||
                       py::eq(bc, py::new_str("neumann-dirichlet"));
    Value index = n;
    if (mixed) {
        VN_TRY(index, py::op_sub(n, real(0.5)));
    }
    VN_TRY(Value ipi, py::op_mul(index, real(kPi)));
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
    return output_dict({{"lambda_n", std::move(lambda_n)},
                        {"sqrt_lambda", std::move(sqrt_lambda)},
                        {"eigenfunction", py::new_str(std::move(text))}});
}

py::Result<Value> robin_eigenvalues(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& L = in[0];
    const Value& h = in[1];
    VN_CHECK(finite({L, h}));
    VN_TRY(Value n, py::builtin_int(in[2]));
    VN_TRY(bool bad, py::op_le(L, integer(0)));
    if (!bad) {
        VN_TRY(bad, py::op_le(h, integer(0)));
    }
    if (!bad) {
        VN_TRY(bad, py::op_lt(n, integer(1)));
    }
    if (bad) return refuse("needs L > 0, h > 0 and n >= 1");
    // g(mu) = mu cos(mu L) + h sin(mu L), the characteristic function.
    auto g = [&](const Value& mu) -> py::Result<Value> {
        VN_TRY(Value t1, py::op_mul(mu, L));
        VN_TRY(Value c, pymath::call_math("cos", t1));
        VN_TRY(Value p, py::op_mul(mu, c));
        VN_TRY(Value t2, py::op_mul(mu, L));
        VN_TRY(Value s, pymath::call_math("sin", t2));
        VN_TRY(Value q, py::op_mul(h, s));
        return py::op_add(p, q);
    };
    const Value pi = real(kPi);
    const Value zero = integer(0);
    const Value two = integer(2);
    VN_TRY(Value lower, py::op_sub(n, real(0.5)));
    VN_TRY(Value lower_pi, py::op_mul(lower, pi));
    VN_TRY(Value a, py::op_truediv(lower_pi, L));
    VN_TRY(Value upper_pi, py::op_mul(n, pi));
    VN_TRY(Value b, py::op_truediv(upper_pi, L));
    VN_TRY(Value ga, g(a));
    const Value width = real(4e-16);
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
    return output_dict(
        {{"lambda_n", std::move(lambda_n)}, {"sqrt_lambda", std::move(sqrt_lambda)}});
}

py::Result<Value> dalembert_solution(std::vector<Value> in) {
    assert(in.size() == 5);
    const Value& c = in[2];
    const Value& x = in[3];
    const Value& t = in[4];
    VN_CHECK(finite({c, x, t}));
    VN_TRY(bool slow, py::op_le(c, integer(0)));
    if (slow) return refuse("the wave speed c must be positive");
    const Value names = py::new_tuple({py::new_str("x")});
    const Value f_args[2] = {in[0], names};
    VN_TRY(Value F, handwritten::call("differential_equations:_fn", f_args));
    const Value g_args[2] = {in[1], names};
    VN_TRY(Value G, handwritten::call("differential_equations:_fn", g_args));
    VN_TRY(Value ct1, py::op_mul(c, t));
    VN_TRY(Value a, py::op_sub(x, ct1));
    VN_TRY(Value ct2, py::op_mul(c, t));
    VN_TRY(Value b, py::op_add(x, ct2));
    Value I = real(0.0);
    if (!py::eq(a, b)) {
        py::Result<Value> quad = [&]() -> py::Result<Value> {
            // The quadrature runs at 20 digits; the guard restores the
            // caller's precision on every path out of this block.
            pympf::PrecisionGuard guard;
            VN_CHECK(pympf::set_working_precision("workdps", integer(20)));
            Value integrand = py::new_function([G](py::Args args) -> py::Result<Value> {
                if (args.size() != 1)
                    return py::fail(py::PyError::type("float() takes one argument"));
                VN_TRY(Value node, py::builtin_float(args[0]));
                return py::call(G, std::span<const Value>(&node, 1));
            });
            VN_TRY(Value ab, py::op_add(a, b));
            VN_TRY(Value m, py::op_truediv(ab, integer(2)));
            const pymp::Kwarg kw[1] = {{"error", py::new_bool(true)}};
            const Value args[2] = {integrand, py::new_list({a, m, b})};
            return pymp::call_mpmath("quad", args, kw);
        }();
        VN_TRY(Value pair, std::move(quad));
        VN_TRY(std::vector<Value> parts, items_of(pair));
        if (parts.size() != 2) return py::fail(py::value_error("unpack"));
        VN_TRY(I, py::builtin_float(parts[0]));
        const Value& E = parts[1];
        VN_TRY(Value mag, py::builtin_abs(I));
        const Value both[2] = {real(1.0), mag};
        VN_TRY(Value scale, py::builtin_min_max(both, true));
        VN_TRY(Value bound, py::op_mul(real(1e-13), scale));
        VN_TRY(bool loose, py::op_lt(bound, E));
        if (loose) return refuse("the velocity integral did not converge");
    }
    VN_TRY(Value Fa, py::call(F, std::span<const Value>(&a, 1)));
    VN_TRY(Value fa, py::op_truediv(Fa, integer(2)));
    VN_TRY(Value Fb, py::call(F, std::span<const Value>(&b, 1)));
    VN_TRY(Value fb, py::op_truediv(Fb, integer(2)));
    VN_TRY(Value twice_c, py::op_mul(integer(2), c));
    VN_TRY(Value v, py::op_truediv(I, twice_c));
    VN_TRY(Value ends, py::op_add(fa, fb));
    VN_TRY(Value u, py::op_add(ends, v));
    VN_TRY(u, check_cancellation(u, py::new_tuple({fa, fb, v})));
    VN_TRY(Value cleaned, clean_result(u));
    return output_dict({{"u", std::move(cleaned)}});
}

#define VN_RECOMPUTING_RUNNER(key)                                          \
    engine::NativeSolveResult run_##key(py::Result<py::Value> result,       \
                                        const engine::InputTable& inputs) { \
        return run_by_recompute(#key, std::move(result), inputs);           \
    }

VN_RECOMPUTING_RUNNER(fourier_sine_coefficient)
VN_RECOMPUTING_RUNNER(heat_equation_series)
VN_RECOMPUTING_RUNNER(wave_equation_string_series)
VN_RECOMPUTING_RUNNER(laplace_equation_rectangle)
VN_RECOMPUTING_RUNNER(sturm_liouville_eigenvalues)
VN_RECOMPUTING_RUNNER(robin_eigenvalues)
VN_RECOMPUTING_RUNNER(dalembert_solution)

#undef VN_RECOMPUTING_RUNNER

}  // namespace procedures
