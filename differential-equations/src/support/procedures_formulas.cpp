// Closed forms shared by the topics: equilibrium classes, growth laws, the
// relaxation arrangement and the function values handed to quadrature and
// bisection.
#include "support/procedures_formulas.h"

#include <cmath>

#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "numeric/pymath.h"

namespace procedures {
namespace {

py::Result<py::Value> call1(const py::Value& f, const py::Value& x) {
    return py::call(f, std::span(&x, 1));
}

}  // namespace

py::Result<py::Value> classify_equilibrium_2x2(const py::Value& tr, const py::Value& det,
                                               const py::Value& scalar_matrix,
                                               const py::Value& zero_matrix) {
    auto result = [](std::string type, std::string_view stability) {
        return py::new_tuple({py::new_str(std::move(type)), py::new_str(stability)});
    };
    const py::Value zero = py::new_int(0);
    VN_TRY(py::Value trtr, py::op_mul(tr, tr));
    VN_TRY(py::Value det4, py::op_mul(py::new_int(4), det));
    VN_TRY(py::Value disc, py::op_sub(trtr, det4));
    VN_TRY(bool det_negative, py::op_lt(det, zero));
    if (det_negative) return result("saddle", "unstable");
    if (py::eq(det, zero)) {
        VN_TRY(bool tr_negative, py::op_lt(tr, zero));
        if (tr_negative) {
            return result("degenerate (line of equilibria)", "stable (not asymptotically)");
        }
        VN_TRY(bool tr_positive, py::op_lt(zero, tr));
        if (tr_positive) return result("degenerate (line of equilibria)", "unstable");
        if (py::truthy(zero_matrix)) {
            return result("degenerate (every point an equilibrium)", "stable (not asymptotically)");
        }
        return result("degenerate (shear)", "unstable");
    }
    if (py::eq(tr, zero)) return result("center", "stable (not asymptotically)");
    VN_TRY(bool tr_negative, py::op_lt(tr, zero));
    std::string word = tr_negative ? "stable" : "unstable";
    std::string_view stability = tr_negative ? "asymptotically stable" : "unstable";
    VN_TRY(bool real_distinct, py::op_lt(zero, disc));
    if (real_distinct) return result(word + " node", stability);
    VN_TRY(bool spiral, py::op_lt(disc, zero));
    if (spiral) return result(word + " spiral", stability);
    if (py::truthy(scalar_matrix)) return result(word + " star (proper node)", stability);
    return result(word + " degenerate node", stability);
}

py::Result<py::Value> map_stability_label(const py::Value& m) {
    VN_TRY(py::Value mag, py::builtin_abs(m));
    VN_TRY(bool inside, py::op_lt(mag, py::new_int(1)));
    if (inside) return py::new_str("stable");
    VN_TRY(py::Value mag2, py::builtin_abs(m));
    VN_TRY(bool outside, py::op_lt(py::new_int(1), mag2));
    if (outside) return py::new_str("unstable");
    return py::new_str("neutral");
}

py::Result<py::Value> two_point_growth_rate(const py::Value& t1, const py::Value& y1,
                                            const py::Value& t2, const py::Value& y2) {
    VN_TRY(py::Value abs2, py::builtin_abs(y2));
    VN_TRY(py::Value a, pymath::call_math("log", abs2));
    VN_TRY(py::Value abs1, py::builtin_abs(y1));
    VN_TRY(py::Value b, pymath::call_math("log", abs1));
    VN_TRY(py::Value dl, py::op_sub(a, b));
    VN_TRY(py::Value dt, py::op_sub(t2, t1));
    VN_TRY(py::Value k, py::op_truediv(dl, dt));
    VN_TRY(py::Value k_clean, clean_result(k));
    VN_TRY(py::Value nk, py::op_neg(k));
    VN_TRY(py::Value x, py::op_mul(nk, t2));
    VN_TRY(py::Value e, guarded_exp(x));
    VN_TRY(py::Value y0, py::op_mul(y2, e));
    VN_TRY(py::Value y0_clean, clean_result(y0));
    return out_dict({out("k", std::move(k_clean)), out("y0", std::move(y0_clean))});
}

py::Result<py::Value> logistic_solution(const py::Value& P0, const py::Value& r, const py::Value& K,
                                        const py::Value& t) {
    VN_TRY(py::Value q, py::op_truediv(K, P0));
    VN_TRY(py::Value q1, py::op_sub(q, py::new_int(1)));
    VN_TRY(py::Value nr, py::op_neg(r));
    VN_TRY(py::Value x, py::op_mul(nr, t));
    VN_TRY(py::Value e, guarded_exp(x));
    VN_TRY(py::Value qe, py::op_mul(q1, e));
    VN_TRY(py::Value den, py::op_add(py::new_int(1), qe));
    VN_TRY(py::Value P, py::op_truediv(K, den));
    VN_TRY(py::Value P_clean, clean_result(P));
    return out_dict({out("P", std::move(P_clean))});
}

py::Value convolution_integrand(const py::Value& f, const py::Value& g, const py::Value& t) {
    return py::new_function([f, g, t](py::Args args) -> py::Result<py::Value> {
        py::Value tau = first_arg(args);
        VN_TRY(py::Value x, py::builtin_float(tau));
        VN_TRY(py::Value fv, call1(f, x));
        VN_TRY(py::Value tau2, py::builtin_float(tau));
        VN_TRY(py::Value y, py::op_sub(t, tau2));
        VN_TRY(py::Value gv, call1(g, y));
        return py::op_mul(fv, gv);
    });
}

py::Value velocity_integrand(const py::Value& g) {
    return py::new_function([g](py::Args args) -> py::Result<py::Value> {
        VN_TRY(py::Value v, py::builtin_float(first_arg(args)));
        return call1(g, v);
    });
}

py::Value final_size_residual(const py::Value& S0, const py::Value& R0, const py::Value& I0) {
    return py::new_function([S0, R0, I0](py::Args args) -> py::Result<py::Value> {
        py::Value S = first_arg(args);
        VN_TRY(py::Value q, py::op_truediv(S, S0));
        VN_TRY(py::Value l, pymath::call_math("log", q));
        VN_TRY(py::Value d1, py::op_sub(S, S0));
        VN_TRY(py::Value d, py::op_sub(d1, I0));
        VN_TRY(py::Value rd, py::op_mul(R0, d));
        return py::op_sub(l, rd);
    });
}

py::Value robin_residual(const py::Value& L, const py::Value& h) {
    return py::new_function([L, h](py::Args args) -> py::Result<py::Value> {
        py::Value mu = first_arg(args);
        VN_TRY(py::Value muL, py::op_mul(mu, L));
        VN_TRY(py::Value c, pymath::call_math("cos", muL));
        VN_TRY(py::Value a, py::op_mul(mu, c));
        VN_TRY(py::Value muL2, py::op_mul(mu, L));
        VN_TRY(py::Value s, pymath::call_math("sin", muL2));
        VN_TRY(py::Value b, py::op_mul(h, s));
        return py::op_add(a, b);
    });
}

py::Value float_function() {
    return py::new_function([](py::Args args) -> py::Result<py::Value> {
        if (args.empty()) return py::fail(py::PyError::type("float() takes one argument"));
        return py::builtin_float(args[0]);
    });
}

namespace {

// |a| < |b|.
bool smaller(Wide a, Wide b) {
    if (a.m == 0.0) return b.m != 0.0;
    if (b.m == 0.0) return false;
    if (a.e != b.e) return a.e < b.e;
    return std::fabs(a.m) < std::fabs(b.m);
}

// The two terms of base + d e^x in the arrangement that loses fewer digits: (base, d e^x)
// or (start, d expm1(x)) with start = base + d. The exponential and the product are
// formed without intermediate overflow (e^x beyond the range times a small d).
struct RelaxationParts {
    Wide first;
    Wide second;
};

RelaxationParts relaxation_parts(Wide base, Wide start, Wide d, double x) {
    RelaxationParts written{base, d * wide_exp(x)};
    // expm1 is -1 below x = -40 and beyond the range above 709: the written form is then
    // the accurate one.
    if (!(x > -40.0 && x < 709.0)) return written;
    RelaxationParts near{start, d * wide(std::expm1(x))};
    const Wide sum_near = Wide{std::fabs(near.first.m), near.first.e} +
                          Wide{std::fabs(near.second.m), near.second.e};
    const Wide sum_written = Wide{std::fabs(written.first.m), written.first.e} +
                             Wide{std::fabs(written.second.m), written.second.e};
    return smaller(sum_near, sum_written) ? near : written;
}

}  // namespace

py::Result<std::pair<py::Value, py::Value>> relaxation_terms(const py::Value& base,
                                                             const py::Value& start,
                                                             const py::Value& d,
                                                             const py::Value& x) {
    VN_TRY(py::Value e, guarded_exp(x));
    VN_TRY(py::Value r, py::op_mul(d, e));
    VN_TRY(py::Value em1, pymath::call_math("expm1", x));
    VN_TRY(py::Value r1, py::op_mul(d, em1));
    VN_TRY(double base_f, py::to_float(base));
    VN_TRY(double r_f, py::to_float(r));
    VN_TRY(double start_f, py::to_float(start));
    VN_TRY(double r1_f, py::to_float(r1));
    if (std::fabs(start_f) + std::fabs(r1_f) < std::fabs(base_f) + std::fabs(r_f))
        return std::pair{start, std::move(r1)};
    return std::pair{base, std::move(r)};
}

double log1p_minus_times(double u, double n) {
    if (std::fabs(u) >= 1.0 / 64.0) return n * (std::log1p(u) - u);
    // -u^2/2 + u^3/3 - u^4/4 + ...: |u| < 2^-6 makes 10 more terms enough for every digit.
    double sum = 0.0;
    double power = u;
    for (int j = 2; j <= 12; ++j) {
        power *= u;
        const double term = power / j;
        sum += j % 2 == 0 ? -term : term;
    }
    return n * sum;
}

Wide relaxation_wide(Wide base, Wide start, double x) {
    const Wide d = start - base;
    // A vanishing difference times an infinite exponential stays at the base.
    if (d.m == 0.0) return base;
    const RelaxationParts parts = relaxation_parts(base, start, d, x);
    return parts.first + parts.second;
}

py::Result<py::Value> relaxation(const py::Value& base, const py::Value& start,
                                 const py::Value& x) {
    VN_TRY(Wide b, wide_of(base));
    VN_TRY(Wide s, wide_of(start));
    VN_TRY(double dx, py::to_float(x));
    const Wide value = relaxation_wide(b, s, dx);
    if (std::isinf(narrow(value)) && dx > 709.0) return refuse(kExponentTooLarge);
    return flt(value);
}

}  // namespace procedures
