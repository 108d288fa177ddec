// Closed forms shared by the topics: equilibrium classes, growth laws, the
// relaxation arrangement and the function values handed to quadrature and
// bisection.
#include "support/procedures_formulas.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "numeric/pymath.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"

namespace procedures {

py::Value classify_equilibrium_signs(int tr_sign, int det_sign, int disc_sign, bool scalar_matrix,
                                     bool zero_matrix) {
    auto result = [](std::string type, std::string_view stability) {
        return py::new_tuple({py::new_str(std::move(type)), py::new_str(stability)});
    };
    if (det_sign < 0) return result("saddle", "unstable");
    if (det_sign == 0) {
        if (tr_sign < 0) {
            return result("degenerate (line of equilibria)", "stable (not asymptotically)");
        }
        if (tr_sign > 0) return result("degenerate (line of equilibria)", "unstable");
        if (zero_matrix) {
            return result("degenerate (every point an equilibrium)", "stable (not asymptotically)");
        }
        return result("degenerate (shear)", "unstable");
    }
    if (tr_sign == 0) return result("center", "stable (not asymptotically)");
    std::string word = tr_sign < 0 ? "stable" : "unstable";
    std::string_view stability = tr_sign < 0 ? "asymptotically stable" : "unstable";
    if (disc_sign > 0) return result(word + " node", stability);
    if (disc_sign < 0) return result(word + " spiral", stability);
    if (scalar_matrix) return result(word + " star (proper node)", stability);
    return result(word + " degenerate node", stability);
}

py::Result<py::Value> classify_equilibrium_2x2(const py::Value& tr, const py::Value& det,
                                               const py::Value& scalar_matrix,
                                               const py::Value& zero_matrix) {
    // The sign of a value compared with the integer 0 (a NaN counts as 0).
    auto sign = [](const py::Value& v) -> py::Result<int> {
        VN_TRY(bool negative, lt(v, 0));
        if (negative) return -1;
        VN_TRY(bool positive, lt(0, v));
        return positive ? 1 : 0;
    };
    VN_TRY(py::Value disc, eval(tr * tr - 4 * det));
    VN_TRY(int tr_sign, sign(tr));
    VN_TRY(int det_sign, sign(det));
    VN_TRY(int disc_sign, sign(disc));
    return classify_equilibrium_signs(tr_sign, det_sign, disc_sign, py::truthy(scalar_matrix),
                                      py::truthy(zero_matrix));
}

py::Result<py::Value> classify_jacobian_2x2(const py::Value& j00, const py::Value& j01,
                                            const py::Value& j10, const py::Value& j11) {
    VN_TRY(auto exact, fractions(j00, j01, j10, j11));
    const auto& [a, b, c, d] = exact;
    VN_TRY(py::Value T, eval(a + d));
    VN_TRY(py::Value D, eval(a * d - b * c));
    const py::Value zero = py::new_int(0);
    const bool scalar = py::eq(b, zero) && py::eq(c, zero) && py::eq(a, d);
    const bool all_zero = scalar && py::eq(a, zero);
    return classify_equilibrium_2x2(T, D, py::new_bool(scalar), py::new_bool(all_zero));
}

py::Result<py::Value> map_stability_label(const py::Value& m) {
    VN_TRY(bool inside, lt(abs(m), 1));
    if (inside) return py::new_str("stable");
    VN_TRY(bool outside, lt(1, abs(m)));
    if (outside) return py::new_str("unstable");
    return py::new_str("neutral");
}

// Both recomputations run in long double, whose exponent range holds every
// quotient and difference of two doubles, so that a check never fails on an
// overflow of its own (K/P0, t2 - t1) where the answer is representable.
py::Result<py::Value> two_point_growth_rate(const py::Value& t1, const py::Value& y1,
                                            const py::Value& t2, const py::Value& y2) {
    // In the order the formula reads them: log|y2|, log|y1|, then t2 - t1.
    VN_TRY(double y2d, py::to_float(y2));
    if (y2d == 0) return py::fail(py::value_error("math domain error"));
    VN_TRY(double y1d, py::to_float(y1));
    if (y1d == 0) return py::fail(py::value_error("math domain error"));
    VN_TRY(double t1d, py::to_float(t1));
    VN_TRY(double t2d, py::to_float(t2));
    if (t1d == t2d) return py::fail(py::PyError::zero_division());
    const long double l2 = std::log(std::fabs(static_cast<long double>(y2d)));
    const long double l1 = std::log(std::fabs(static_cast<long double>(y1d)));
    const long double dt = static_cast<long double>(t2d) - static_cast<long double>(t1d);
    const long double k = (l2 - l1) / dt;
    // y0 = y2 e^(-k t2), through the logarithm of |y2|.
    const long double y0 = std::copysign(std::exp(l2 - k * static_cast<long double>(t2d)),
                                         static_cast<long double>(y2d));
    return out_dict({out_clean("k", flt(static_cast<double>(k))),
                     out_clean("y0", flt(static_cast<double>(y0)))});
}

py::Result<py::Value> logistic_solution(const py::Value& P0, const py::Value& r, const py::Value& K,
                                        const py::Value& t) {
    VN_TRY(auto inputs, floats(P0, r, K, t));
    const auto [P0d, rd, Kd, td] = inputs;
    if (P0d == 0) return py::fail(py::PyError::zero_division());
    // K / (1 + (K/P0 - 1) e^x), x = -r t, arranged as K / (q e^x - expm1(x)):
    // for t > 0 both terms are positive, and near t = 0 nothing cancels.
    const long double q = static_cast<long double>(Kd) / static_cast<long double>(P0d);
    const long double x = -static_cast<long double>(rd) * static_cast<long double>(td);
    const long double e = std::exp(x);
    long double P = 0;
    if (std::isfinite(e)) {
        P = static_cast<long double>(Kd) / (q * e - std::expm1(x));
    } else if (q == 1) {
        P = Kd;
    } else {
        // e^x beyond even long double: P = K e^-x / (q - 1) to within the
        // rounding, 0 for q > 1; for q < 1 no solution reaches back to t.
        P = q > 1 ? 0.0L : std::numeric_limits<long double>::quiet_NaN();
    }
    return out_dict({out_clean("P", flt(static_cast<double>(P)))});
}

py::Value convolution_integrand(const py::Value& f, const py::Value& g, const py::Value& t) {
    return py::new_function([f, g, t](py::Args args) -> py::Result<py::Value> {
        const py::Value tau = first_arg(args);
        return eval(call(f, float_of(tau)) * call(g, t - float_of(tau)));
    });
}

py::Value velocity_integrand(const py::Value& g) {
    return py::new_function([g](py::Args args) -> py::Result<py::Value> {
        return eval(call(g, float_of(first_arg(args))));
    });
}

py::Value final_size_residual(const py::Value& S0, const py::Value& R0, const py::Value& I0) {
    return py::new_function([S0, R0, I0](py::Args args) -> py::Result<py::Value> {
        const py::Value S = first_arg(args);
        return eval(log(S / S0) - R0 * ((S - S0) - I0));
    });
}

py::Value robin_residual(const py::Value& L, const py::Value& h) {
    return py::new_function([L, h](py::Args args) -> py::Result<py::Value> {
        const py::Value mu = first_arg(args);
        return eval(mu * cos(mu * L) + h * sin(mu * L));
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
    const Wide sum_near =
        Wide{std::fabs(near.first.m), near.first.e} + Wide{std::fabs(near.second.m), near.second.e};
    const Wide sum_written = Wide{std::fabs(written.first.m), written.first.e} +
                             Wide{std::fabs(written.second.m), written.second.e};
    return smaller(sum_near, sum_written) ? near : written;
}

}  // namespace

py::Result<std::pair<py::Value, py::Value>> relaxation_terms(Arg base_in, Arg start_in, Arg d_in,
                                                             Arg x_in) {
    VN_TRY(auto v, operands(base_in, start_in, d_in, x_in));
    const auto& [base, start, d, x] = v;
    VN_TRY(py::Value r, eval(d * Num(guarded_exp(x))));
    VN_TRY(py::Value r1, eval(d * expm1(x)));
    VN_TRY(auto f, floats(base, r, start, r1));
    const auto [base_f, r_f, start_f, r1_f] = f;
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

py::Result<py::Value> relaxation(Arg base_in, Arg start_in, Arg x_in) {
    VN_TRY(auto v, operands(base_in, start_in, x_in));
    VN_TRY(auto w, wides(v[0], v[1]));
    VN_TRY(double dx, py::to_float(v[2]));
    const auto [b, s] = w;
    const Wide value = relaxation_wide(b, s, dx);
    if (std::isinf(narrow(value)) && dx > 709.0) return refuse(kExponentTooLarge);
    return flt(value);
}

}  // namespace procedures
