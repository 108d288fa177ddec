// The numerical-methods procedures. The one-step methods run through the value
// runtime's operators in the order written; backward Euler's Newton iteration
// stops at a step below 4e-16 of the sizes involved (at most 100 iterations).
// The heat grids' steps run on plain doubles in that same order where every
// value is a float (the same IEEE operations, the same work-budget charge). The
// Euler error and stability bounds take their products and quotients on wide
// numbers (m 2^e) where an intermediate may leave the double range. Decisions are
// taken on unrounded values; reported numbers are cleaned to 12 significant digits.
//
// Sections: [Shared pieces] [One-step methods] [Backward Euler] [RK4 system]
// [Euler error] [Stability] [Heat grids] [Runners]
#include "procedures/procedures_numerical_methods.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "handwritten/handwritten.h"
#include "numeric/pymath.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_one_step.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {
namespace {

// ---------------------------------------------------------------- [Shared pieces]

using py::Value;

constexpr std::string_view kOverflows = "the numerical solution overflows";

py::Result<Value> helper(std::string_view name, std::initializer_list<Value> args) {
    return handwritten::call(name, std::span<const Value>(args.begin(), args.size()));
}

// Whether a state value is past the magnitude bound: not finite, or 1e100 < |v|.
py::Result<bool> past_bound(const Value& v) {
    VN_TRY(bool finite, is_finite(v));
    if (!finite) return true;
    return lt(1e100, abs(v));
}

// Whether a pair of state values is past the magnitude bound: either not finite, or
// 1e100 < max(|x|, |y|).
py::Result<bool> past_bound_pair(const Value& x, const Value& y) {
    VN_TRY(bool x_finite, is_finite(x));
    if (!x_finite) return true;
    VN_TRY(bool y_finite, is_finite(y));
    if (!y_finite) return true;
    return lt(1e100, maximum(abs(x), abs(y)));
}

// t0 + (k * h) with the integer k.
py::Result<Value> step_time(const Value& t0, std::int64_t k, const Value& h) {
    return eval(t0 + k * h);
}

// A float power whose result leaves the double range is reported to the user
// as an overflowing result, like every other non-finite result.
py::Result<Value> bounded_pow(const Value& base, const Value& exponent) {
    py::Result<Value> p = py::op_pow(base, exponent);
    if (!p.ok() && p.error().kind() == py::PyError::Kind::Overflow) return refuse(kNotFinite);
    return p;
}

// ---------------------------------------------------------------- [One-step methods]

py::Result<Value> one_step_procedure(std::string_view method, const Value& f_text, const Value& t0,
                                     const Value& y0, const Value& h, const Value& n_in) {
    Value name = py::new_str(method);
    VN_TRY(Value f, helper("differential_equations:_fn", {f_text}));
    VN_TRY(Value n, py::builtin_int(n_in));
    return one_step_solve(name, f, t0, y0, h, n);
}

}  // namespace

py::Result<Value> euler_method(Value f, Value t0, Value y0, Value h, Value n) {
    return one_step_procedure("euler", f, t0, y0, h, n);
}
py::Result<Value> runge_kutta_4(Value f, Value t0, Value y0, Value h, Value n) {
    return one_step_procedure("rk4", f, t0, y0, h, n);
}
py::Result<Value> midpoint_method(Value f, Value t0, Value y0, Value h, Value n) {
    return one_step_procedure("midpoint", f, t0, y0, h, n);
}
py::Result<Value> improved_euler_method(Value f, Value t0, Value y0, Value h, Value n) {
    return one_step_procedure("heun", f, t0, y0, h, n);
}

// ---------------------------------------------------------------- [Backward Euler]

namespace {

// One implicit step from (t_k, y) to t_next: Newton's method on
// g(z) = (z - y) - h F(t_next, z), started from the explicit Euler predictor.
// A df/dy that is one number (f linear in y) has its step bound decided once
// beforehand: too_large then holds that decision.
py::Result<Value> implicit_step(const Value& F, const Value& DF, const Value& t_k,
                                const Value& t_next, const Value& y, const Value& h,
                                std::optional<bool> too_large_decided) {
    VN_TRY(Value z, eval(y + h * call(F, t_k, y)));
    bool converged = false;
    VN_TRY(Value abs_y, eval(abs(y)));
    for (int j = 0; j < 100 && !converged; ++j) {
        VN_TRY(Value dz, eval(z - y));
        VN_TRY(Value hfz, eval(h * call(F, t_next, z)));
        VN_TRY(Value g, eval(dz - hfz));
        VN_TRY(Value dg, eval(1 - h * call(DF, t_next, z)));
        if (py::eq(dg, num(0))) return refuse("Newton's method met a zero derivative");
        VN_TRY(Value step, eval(g / dg));
        VN_TRY(z, eval(z - step));
        // g = (z - y) - h f carries the rounding of its largest term, so the step
        // is judged against the scale of the previous value, the new value and
        // h f together: measured against the new value alone, a root near 0
        // (a solution passing through 0) would wait for noise that never falls
        // below it. The smallest normal double only ends an iteration whose
        // terms are all 0.
        VN_TRY(Value abs_z, eval(abs(z)));
        VN_TRY(Value abs_hf, eval(abs(hfz)));
        Value sizes[4] = {flt(2.2250738585072014e-308), abs_y, std::move(abs_z), std::move(abs_hf)};
        VN_TRY(Value scale, py::builtin_min_max(sizes, true));
        VN_TRY(Value tol, eval(4e-16 * scale));
        VN_TRY(converged, le(abs(step), tol));
    }
    if (!converged) return refuse("Newton's method did not converge for the implicit step");
    // The implicit equation has one root wherever 1 - h df/dy stays positive,
    // which holds for every h when df/dy <= 0 (a stiff decaying equation);
    // only h df/dy >= 1 at the root leaves the step without a unique solution.
    bool too_large = false;
    if (too_large_decided) {
        too_large = *too_large_decided;
    } else {
        VN_TRY(too_large, le(1, h * call(DF, t_next, z)));
    }
    if (too_large) {
        return refuse("the step is too large for a unique implicit solution (needs h*df/dy < 1)");
    }
    return z;
}

}  // namespace

py::Result<Value> backward_euler_method(Value f, Value t0, Value y0, Value h, Value n_in) {
    VN_CHECK(finite({t0, y0, h}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(h), inside(1, n, 10000)}, "needs h > 0 and 1 <= n <= 10000"));
    VN_TRY(Value e, helper("differential_equations:parse_text", {f}));
    Value names = py::new_tuple({py::new_str("t"), py::new_str("y")});
    VN_TRY(Value F, helper("differential_equations:compile_float", {e, names}));
    VN_TRY(Value y_symbol, symbol_y());
    Value diff_args[2] = {e, y_symbol};
    VN_TRY(Value d, pysym::call_sympy("diff", diff_args));
    VN_TRY(Value DF, helper("differential_equations:compile_float", {d, names}));
    // For f linear in y, h df/dy >= 1 is decided on the numbers as typed, df/dy being
    // exact as read from the text (f = 4*y + t with h = 0.25 is on the bound).
    std::optional<bool> too_large;
    VN_TRY(sym::ExprRef slope, pysym::to_expr(d));
    if (slope->is_number()) {
        VN_TRY(Value H, fraction_of(h));
        VN_TRY(too_large, le(1, H * py::new_fraction(slope->number())));
    }
    VN_TRY(std::int64_t count, py::to_i64(n));
    Value y = y0;
    for (std::int64_t k = 0; k < count; ++k) {
        VN_TRY(Value t_next, step_time(t0, k + 1, h));
        VN_TRY(Value t_k, step_time(t0, k, h));
        VN_TRY(y, implicit_step(F, DF, t_k, t_next, y, h, too_large));
        VN_TRY(bool overflow, past_bound(y));
        if (overflow) return refuse(kOverflows);
    }
    return out_dict({out_clean("y_n", y), out_clean("t_n", t0 + n * h)});
}

// ---------------------------------------------------------------- [RK4 system]

namespace {

// state + (h * slope) / 2.
py::Result<Value> half_step(const Value& state, const Value& h, const Value& slope) {
    return eval(state + h * slope / 2);
}

// state + (h * (((k1 + 2 k2) + 2 k3) + k4)) / 6.
py::Result<Value> rk4_update(const Value& state, const Value& h, const Value& k1, const Value& k2,
                             const Value& k3, const Value& k4) {
    return eval(state + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6);
}

}  // namespace

py::Result<Value> runge_kutta_4_system(Value f, Value g, Value t0, Value x0, Value y0, Value h,
                                       Value n_in) {
    VN_CHECK(finite({t0, x0, y0, h}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(h), inside(1, n, 10000)}, "needs h > 0 and 1 <= n <= 10000"));
    Value names = py::new_tuple({py::new_str("t"), py::new_str("x"), py::new_str("y")});
    VN_TRY(Value F, helper("differential_equations:_fn", {f, names}));
    VN_TRY(Value G, helper("differential_equations:_fn", {g, names}));
    Value x = x0;
    Value y = y0;
    VN_TRY(std::int64_t count, py::to_i64(n));
    for (std::int64_t k = 0; k < count; ++k) {
        VN_TRY(Value t, step_time(t0, k, h));
        VN_TRY(Value k1x, eval(call(F, t, x, y)));
        VN_TRY(Value k1y, eval(call(G, t, x, y)));
        VN_TRY(Value t_mid, eval(t + h / 2));
        VN_TRY(Value x2, half_step(x, h, k1x));
        VN_TRY(Value y2, half_step(y, h, k1y));
        VN_TRY(Value k2x, eval(call(F, t_mid, x2, y2)));
        VN_TRY(Value k2y, eval(call(G, t_mid, x2, y2)));
        VN_TRY(Value x3, half_step(x, h, k2x));
        VN_TRY(Value y3, half_step(y, h, k2y));
        VN_TRY(Value k3x, eval(call(F, t_mid, x3, y3)));
        VN_TRY(Value k3y, eval(call(G, t_mid, x3, y3)));
        VN_TRY(Value t4, step_time(t0, k + 1, h));
        VN_TRY(Value x4, eval(x + h * k3x));
        VN_TRY(Value y4, eval(y + h * k3y));
        VN_TRY(Value k4x, eval(call(F, t4, x4, y4)));
        VN_TRY(Value k4y, eval(call(G, t4, x4, y4)));
        VN_TRY(Value x_new, rk4_update(x, h, k1x, k2x, k3x, k4x));
        VN_TRY(Value y_new, rk4_update(y, h, k1y, k2y, k3y, k4y));
        x = std::move(x_new);
        y = std::move(y_new);
        VN_TRY(bool overflow, past_bound_pair(x, y));
        if (overflow) return refuse(kOverflows);
    }
    return out_dict({out_clean("x_n", x), out_clean("y_n", y), out_clean("t_n", t0 + n * h)});
}

// ---------------------------------------------------------------- [Euler error]

py::Result<Value> euler_error_exponential(Value k, Value y0, Value h, Value n_in) {
    VN_CHECK(finite({k, y0, h}));
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({positive(h), inside(1, n, 10000)}, "needs h > 0 and 1 <= n <= 10000"));
    VN_TRY(Value hk, eval(h * k));
    VN_TRY(Value base, eval(1 + hk));
    VN_TRY(auto d_in, floats(hk, base, n));
    const auto [u, b, steps] = d_in;
    VN_TRY(Wide w0, wide_of(y0));
    // Both values as m 2^e: y0 (1 + h k)^n and y0 e^(k n h) may leave the double range on
    // their own while the other output does not.
    const Wide euler = w0 * wide_pow(wide(b), steps);
    const Out y_euler = out_clean("y_euler", flt(euler));
    VN_CHECK(y_euler);
    VN_TRY(Value knh, eval(k * n * h));
    VN_TRY(double x, py::to_float(knh));
    const Wide exact = w0.m == 0.0 ? Wide{} : w0 * wide_exp(x);
    if (std::isinf(narrow(exact))) return refuse("the result overflows (exponent too large)");
    const Out y_exact = out_clean("y_exact", flt(exact));
    VN_CHECK(y_exact);

    // y0 = 0 makes both values 0: the error is 0 and the relative error 0/0, which the
    // answer leaves out rather than report as a number.
    if (w0.m == 0.0) {
        return out_dict({y_euler, y_exact, out("error", flt(0.0))});
    }
    // For 1 + h k > 0 the error is y_exact (1 - (1 + h k)^n e^(-k n h)) =
    // -y_exact expm1(n (log1p(h k) - h k)): the two values agree to about n (h k)^2 / 2
    // relatively, which their difference would lose and this form keeps.
    const double delta = b > 0.0 ? log1p_minus_times(u, steps) : 0.0;
    Wide error{};
    Wide rel{};
    if (b > 0.0 && std::fabs(delta) < 1.0) {
        const double r = -std::expm1(delta);
        error = exact * wide(r);
        rel = wide(r);
    } else {
        error = exact - euler;
        const double error_d = narrow(error);
        if (b <= 0.0 && error_d != 0.0) {
            // (1 + h k)^n of a non-positive base: a difference of unrelated values,
            // refused only when they cancel.
            VN_TRY(Value guarded,
                   check_cancellation(flt(error_d), py::new_tuple({flt(exact), flt(euler)})));
            error = wide(guarded.as_float());
        }
        if (exact.m == 0.0) {
            rel = wide(1.0);  // the Euler value is not 0 (else error and rel are 0)
            if (euler.m == 0.0) rel = Wide{};
        } else {
            rel = error / exact;
        }
    }
    const Out error_out = out_clean("error", flt(error));
    VN_CHECK(error_out);
    const double rel_d = narrow(rel);
    if (std::isinf(rel_d))
        return refuse("the relative error overflows (the exact value underflows to 0)");
    return out_dict({y_euler, y_exact, error_out, out_clean("relative_error", flt(rel_d))});
}

// ---------------------------------------------------------------- [Stability]

py::Result<Value> amplification_factor(Value method, Value lam, Value h) {
    VN_CHECK(finite({lam, h}));
    VN_CHECK(require({positive(h)}, "the step h must be positive"));
    VN_TRY(Value z, eval(lam * h));
    // The singular steps and |R| <= 1 are decided on z = lambda h of the numbers as
    // typed, with R in exact arithmetic beside the reported doubles: a z on a bound
    // (z = -2 for Euler's method) gives |R| = 1 and stable, whatever the doubles give.
    VN_TRY(auto exact, fractions(lam, h));
    VN_TRY(Value Z, eval(exact[0] * exact[1]));
    Value R_exact;
    const Value& table = stability_coefficients();
    VN_TRY(bool polynomial, py::op_in(table, method));
    Value R;
    if (polynomial) {
        VN_TRY(Value coeffs, py::get_item(table, method));
        VN_TRY(std::vector<Value> cs, items_of(coeffs));
        auto plain_sum = [&]() -> py::Result<Value> {
            std::vector<Value> terms;
            terms.reserve(cs.size());
            for (std::size_t i = 0; i < cs.size(); ++i) {
                VN_TRY(Value p, bounded_pow(z, num(static_cast<std::int64_t>(i))));
                VN_TRY(Value term, eval(cs[i] * p));
                terms.push_back(std::move(term));
            }
            return sum(std::move(terms));
        };
        py::Result<Value> sum = plain_sum();
        if (!sum.ok() && z.is(py::Kind::Float)) {
            // A power of a real z beyond the double range whose coefficient (1/24 for
            // z^4) brings the term back: the terms as m 2^e.
            Wide total{};
            VN_TRY(Wide wz, wide_of(z));
            for (std::size_t i = 0; i < cs.size(); ++i) {
                VN_TRY(Wide wc, wide_of(cs[i]));
                total = total + wc * wide_pow(wz, static_cast<double>(i));
            }
            sum = flt(total);
        }
        VN_TRY(R, std::move(sum));
        // The table's coefficients are 1/i!, i = 0, 1, ...: the exact polynomial.
        R_exact = num(0);
        Value term = num(1);
        for (std::size_t i = 0; i < cs.size(); ++i) {
            if (i > 0) {
                VN_TRY(term, eval(term * Z / static_cast<std::int64_t>(i)));
            }
            VN_TRY(R_exact, eval(R_exact + term));
        }
    } else if (py::eq(method, py::new_str("backward euler"))) {
        if (py::eq(Z, num(1))) return refuse("h*lambda = 1 makes the implicit step singular");
        VN_TRY(R_exact, eval(1 / (1 - Z)));
        if (py::eq(z, num(1))) {
            VN_TRY(R, eval(float_of(R_exact)));
        } else {
            VN_TRY(R, eval(1 / (1 - z)));
        }
    } else {
        if (py::eq(Z, num(2))) {
            return refuse("h*lambda = 2 makes the trapezoidal step singular");
        }
        VN_TRY(R_exact, eval((1 + Z / 2) / (1 - Z / 2)));
        if (py::eq(z, num(2))) {
            VN_TRY(R, eval(float_of(R_exact)));
        } else {
            VN_TRY(R, eval((1 + z / 2) / (1 - z / 2)));
        }
    }
    VN_TRY(Value mag_exact, eval(abs(R_exact)));
    VN_TRY(bool stable, le(mag_exact, 1));
    const bool on_bound = py::eq(mag_exact, num(1));
    if (on_bound) {
        // On the bound: R is +-1 and says so.
        VN_TRY(R, eval(float_of(R_exact)));
    }
    // |R| of a Float never fails, so R is cleaned in its place among the outputs.
    VN_TRY(Value mag, eval(abs(R)));
    return out_dict({out_clean("R", R),
                     out("abs_R", clean_beside(mag, 1.0, on_bound ? 0 : (stable ? -1 : 1))),
                     out("stable", py::new_bool(stable)), out_clean("z", z)});
}

py::Result<Value> explicit_step_limit(Value method, Value lam) {
    VN_CHECK(finite({lam}));
    VN_CHECK(require({more(0, lam)}, "needs lambda < 0 (a decaying mode)"));
    VN_TRY(Value coeffs, py::get_item(stability_coefficients(), method));
    Value gap = stability_boundary_gap(coeffs);
    Value lo = flt(1.0);
    Value hi = flt(4.0);
    for (int round = 0; round < 200; ++round) {
        VN_TRY(Value mid, eval((lo + hi) / 2));
        VN_TRY(bool inside, le(call(gap, mid), 0));
        if (inside) {
            lo = std::move(mid);
        } else {
            hi = std::move(mid);
        }
        VN_TRY(bool done, le(hi - lo, 4e-16 * hi));
        if (done) break;
    }
    return out_dict({out_clean("h_max", lo / abs(lam)), out_clean("z_boundary", -lo)});
}

py::Result<Value> explicit_heat_stability(Value alpha, Value dt, Value dx) {
    VN_CHECK(finite({alpha, dt, dx}));
    VN_CHECK(require({positive(alpha), positive(dt), positive(dx)}, "needs alpha, dt, dx > 0"));
    // alpha dt / dx^2 and dx^2 / (2 alpha) as m 2^e: dx^2 and alpha dt may leave the
    // double range while the ratios do not.
    VN_TRY(auto w_in, wides(alpha, dt, dx));
    const auto [wa, wt, wx] = w_in;
    Value r = flt(wa * wt / (wx * wx));
    // r <= 1/2 on the numbers as typed: alpha = 0.1, dt = 0.45, dx = 0.3 is on the
    // bound, and a ratio on the bound is reported as exactly 0.5, one beside it on its
    // side of 0.5.
    VN_TRY(auto exact, fractions(alpha, dt, dx));
    const auto& [A, T, X] = exact;
    VN_TRY(Value excess, eval(2 * A * T - X * X));
    VN_TRY(bool stable, le(excess, 0));
    const bool on_bound = py::eq(excess, num(0));
    if (on_bound) r = flt(0.5);
    return out_dict({out("r", clean_beside(r, 0.5, on_bound ? 0 : (stable ? -1 : 1))),
                     out("stable", py::new_bool(stable)),
                     out_clean("dt_max", flt(wx * wx / (wide(2.0) * wa)))});
}

py::Result<Value> cfl_condition(Value c, Value dt, Value dx) {
    VN_CHECK(finite({c, dt, dx}));
    VN_CHECK(require({nonzero(c), positive(dt), positive(dx)}, "needs c != 0, dt > 0 and dx > 0"));
    VN_TRY(Value C, eval(abs(c) * dt / dx));
    // C <= 1 on the numbers as typed: c = 3, dt = 0.1, dx = 0.3 is on the bound, and a
    // Courant number on the bound is reported as exactly 1, one beside it on its side
    // of 1.
    VN_TRY(auto exact, fractions(c, dt, dx));
    const auto& [Cx, T, X] = exact;
    VN_TRY(Value excess, eval(abs(Cx) * T - X));
    VN_TRY(bool stable, le(excess, 0));
    const bool on_bound = py::eq(excess, num(0));
    if (on_bound) C = flt(1.0);
    return out_dict({out("courant", clean_beside(C, 1.0, on_bound ? 0 : (stable ? -1 : 1))),
                     out("stable", py::new_bool(stable)), out_clean("dt_max", dx / abs(c))});
}

// ---------------------------------------------------------------- [Heat grids]

namespace {

// float() of every grid value, in order.
py::Result<std::vector<Value>> float_grid(const Value& u) {
    VN_TRY(std::vector<Value> items, items_of(u));
    std::vector<Value> out;
    out.reserve(items.size());
    for (const Value& v : items) {
        VN_TRY(Value f, py::builtin_float(v));
        out.push_back(std::move(f));
    }
    return out;
}

// The largest |v| over the grid.
py::Result<Value> largest_magnitude(const std::vector<Value>& grid) {
    std::vector<Value> mags;
    mags.reserve(grid.size());
    for (const Value& v : grid) {
        VN_TRY(Value m, py::builtin_abs(v));
        mags.push_back(std::move(m));
    }
    Value all = py::new_list(std::move(mags));
    return py::builtin_min_max(std::span(&all, 1), true);
}

// ---- The grid schemes on doubles
//
// For a grid of Floats and a Float r every value of the loops below is a
// Float, so each runtime operator is one IEEE operation (the Ints 1 and 2
// convert exactly). These loops make the same operations in the same order
// on doubles, charge the work budget the steps the value loops count, and
// stop before any step that could end differently: a budget too short for the
// whole step, a value that is not finite, past the blow-up bound or a zero
// divisor. The value loop then takes over from that step and reports exactly
// what it always does.

struct GridDoubles {
    std::int64_t done = 0;  // the steps taken
    std::vector<double> u;  // the grid after them
};

// The grid as doubles when it is all Floats and r is a Float.
std::optional<std::vector<double>> doubles_of(const std::vector<Value>& u, const Value& r) {
    if (!r.is(py::Kind::Float) || !std::isfinite(r.as_float())) return std::nullopt;
    std::vector<double> out;
    out.reserve(u.size());
    for (const Value& v : u) {
        if (!v.is(py::Kind::Float) || !std::isfinite(v.as_float())) return std::nullopt;
        out.push_back(v.as_float());
    }
    return out;
}

std::vector<Value> values_of(const std::vector<double>& u) {
    std::vector<Value> out;
    out.reserve(u.size());
    for (double v : u) out.push_back(flt(v));
    return out;
}

// The whole steps of `per_step` budget steps each that the budget still
// holds, at most `count`.
std::int64_t steps_in_budget(std::uint64_t per_step, std::int64_t count) {
    const std::uint64_t counter = py::budget_counter(), limit = py::budget_limit();
    const std::uint64_t room = counter > limit ? 0 : (limit - counter) / per_step;
    return room < static_cast<std::uint64_t>(count) ? static_cast<std::int64_t>(room) : count;
}

double largest_magnitude(const std::vector<double>& u) {
    double m = std::fabs(u[0]);
    for (double v : u) m = std::max(m, std::fabs(v));
    return m;
}

// FTCS steps. Per step the value loop counts five operators per interior
// point, L - 1 comparisons for the largest magnitude and one against the
// bound; the first step compares the starting grid's magnitude as well.
GridDoubles ftcs_doubles(std::vector<double> u, double r, std::int64_t count) {
    const std::size_t L = u.size();
    const std::uint64_t per_step = 5 * (L - 2) + L;
    // The first step's extra L steps are counted as one more step's worth
    // would be: a budget that holds all but them leaves that step to the
    // value loop.
    std::int64_t steps = steps_in_budget(per_step, count);
    const std::uint64_t counter = py::budget_counter(), limit = py::budget_limit();
    if (steps > 0 &&
        (counter > limit || limit - counter < per_step * static_cast<std::uint64_t>(steps) + L))
        --steps;
    GridDoubles out{0, std::move(u)};
    if (steps == 0 || !(largest_magnitude(out.u) <= 1e100)) return out;
    std::vector<double> next(L);
    for (std::int64_t step = 0; step < steps; ++step) {
        const std::vector<double>& v = out.u;
        next[0] = v[0];
        for (std::size_t i = 1; i + 1 < L; ++i)
            next[i] = v[i] + r * ((v[i + 1] - 2.0 * v[i]) + v[i - 1]);
        next[L - 1] = v[L - 1];
        if (!(largest_magnitude(next) <= 1e100)) break;  // the value loop reports it
        std::swap(out.u, next);
        out.done = step + 1;
    }
    if (out.done > 0) py::budget_take(per_step * static_cast<std::uint64_t>(out.done) + L);
    return out;
}

// Crank-Nicolson steps. Per step the value loop counts 13 m + 3 operators
// (m interior points): two for r / 2 and 1 - r, five per right-hand side
// entry, four for the boundary terms, three for the diagonals, two for the
// first eliminated pair, six per further pair and two per back substitution.
GridDoubles crank_nicolson_doubles(std::vector<double> u, double r, std::int64_t count) {
    const std::size_t N = u.size();
    const std::size_t m = N - 2;
    const std::uint64_t per_step = 13 * m + 3;
    const std::int64_t steps = steps_in_budget(per_step, count);
    GridDoubles out{0, std::move(u)};
    std::vector<double> d(m), cp(m), dp(m), next(N);
    for (std::int64_t step = 0; step < steps; ++step) {
        const std::vector<double>& v = out.u;
        const double r2 = r / 2.0;
        const double one_minus_r = 1.0 - r;
        for (std::size_t i = 1; i <= m; ++i)
            d[i - 1] = (r2 * v[i - 1] + one_minus_r * v[i]) + r2 * v[i + 1];
        d[0] = d[0] + r2 * v[0];
        d[m - 1] = d[m - 1] + r2 * v[N - 1];
        const double neg_r = -r;
        const double a = neg_r / 2.0;
        const double b = 1.0 + r;
        const double c = neg_r / 2.0;
        bool ok = b != 0.0;
        if (ok) {
            cp[0] = c / b;
            dp[0] = d[0] / b;
        }
        for (std::size_t i = 1; ok && i < m; ++i) {
            const double den = b - a * cp[i - 1];
            ok = den != 0.0;
            if (!ok) break;
            cp[i] = c / den;
            dp[i] = (d[i] - a * dp[i - 1]) / den;
        }
        if (!ok) break;  // a zero divisor: the value loop reports it
        next[0] = v[0];
        next[N - 1] = v[N - 1];
        next[m] = dp[m - 1];
        for (std::size_t i = m - 1; i-- > 0;) next[i + 1] = dp[i] - cp[i] * next[i + 2];
        bool finite = true;
        for (double x : next) finite = finite && std::isfinite(x);
        if (!finite) break;  // carried on by the value loop to the same end
        std::swap(out.u, next);
        out.done = step + 1;
    }
    py::budget_take(per_step * static_cast<std::uint64_t>(out.done));
    return out;
}

// ---- The frame both schemes share

// A heat procedure's inputs read and checked: the grid as Floats and the step count.
struct HeatGrid {
    std::vector<Value> u;
    std::int64_t count = 0;
};

// n = int(n), then the checks in their order (at least 3 values, then r > 0 and
// 1 <= n <= 1000), then float() of every grid value.
py::Result<HeatGrid> heat_grid(const Value& u_in, const Value& r, const Value& n_in) {
    VN_TRY(Value n, py::builtin_int(n_in));
    VN_CHECK(require({at_least(Num(py::builtin_len(u_in)), 3)}, "give at least 3 grid values"));
    VN_CHECK(require({positive(r), inside(1, n, 1000)}, "needs r > 0 and 1 <= n <= 1000"));
    VN_TRY(std::vector<Value> u, float_grid(u_in));
    VN_TRY(std::int64_t count, py::to_i64(n));
    return HeatGrid{std::move(u), count};
}

// The grid after its steps, cleaned: the steps on doubles (OnDoubles) as far as they go, then
// `step(u, index)` on values for the rest (the whole run when the grid or r is not
// all finite Floats), which reports what the doubles stopped short of.
template <GridDoubles (*OnDoubles)(std::vector<double>, double, std::int64_t), class Step>
py::Result<Value> heat_steps(HeatGrid grid, const Value& r, Step&& step) {
    std::vector<Value>& u = grid.u;
    std::int64_t first = 0;
    if (auto doubles = doubles_of(u, r)) {
        GridDoubles done = OnDoubles(std::move(*doubles), r.as_float(), grid.count);
        first = done.done;
        if (first > 0) u = values_of(done.u);
    }
    for (std::int64_t index = first; index < grid.count; ++index) {
        VN_CHECK(step(u, index));
    }
    return cleaned_list(u);
}

}  // namespace

py::Result<Value> heat_ftcs_steps(Value u_in, Value r, Value n_in) {
    VN_TRY(HeatGrid grid, heat_grid(u_in, r, n_in));
    VN_TRY(bool stable_ratio, le(r, 0.5));
    auto step = [&](std::vector<Value>& u, std::int64_t index) -> py::Result<vn::Unit> {
        const std::size_t L = u.size();
        std::vector<Value> next(L);
        next[0] = u[0];
        for (std::size_t i = 1; i + 1 < L; ++i) {
            VN_TRY(next[i], eval(u[i] + r * ((u[i + 1] - 2 * u[i]) + u[i - 1])));
        }
        next[L - 1] = u[L - 1];
        // Values past the bound before the first step were never produced by
        // the scheme, and a ratio within the limit cannot make a grid grow:
        // both are an overflow of the values, not an instability.
        bool huge_start = false;
        if (index == 0) {
            VN_TRY(huge_start, lt(1e100, Num(largest_magnitude(u))));
        }
        u = std::move(next);
        VN_TRY(bool blown, lt(1e100, Num(largest_magnitude(u))));
        if (!blown) return vn::Unit{};
        if (stable_ratio || huge_start) return refuse(kOverflows);
        return refuse("the scheme blew up (unstable for r > 1/2)");
    };
    VN_TRY(Value u, heat_steps<ftcs_doubles>(std::move(grid), r, step));
    return out_dict({out("u", std::move(u)), out("stable_ratio", py::new_bool(stable_ratio))});
}

py::Result<Value> crank_nicolson_steps(Value u_in, Value r, Value n_in) {
    VN_TRY(HeatGrid grid, heat_grid(u_in, r, n_in));
    auto step = [&](std::vector<Value>& u, std::int64_t) -> py::Result<vn::Unit> {
        const std::size_t N = u.size();
        const std::size_t m = N - 2;
        // The right-hand side: the explicit half step, the end values moved over.
        const Num r2 = r / 2;
        const Num one_minus_r = 1 - r;
        std::vector<Value> d(m);
        for (std::size_t i = 1; i <= m; ++i) {
            VN_TRY(d[i - 1], eval((r2 * u[i - 1] + one_minus_r * u[i]) + r2 * u[i + 1]));
        }
        VN_TRY(d[0], eval(d[0] + r2 * u[0]));
        VN_TRY(d[m - 1], eval(d[m - 1] + r2 * u[N - 1]));
        // The implicit half step: the tridiagonal system (a, b, c) by the Thomas
        // algorithm, forward elimination then back substitution.
        const Num neg_r = -r;
        const Num a = neg_r / 2;
        const Num b = 1 + r;
        const Num c = neg_r / 2;
        std::vector<Value> cp(m), dp(m);
        VN_TRY(cp[0], eval(c / b));
        VN_TRY(dp[0], eval(d[0] / b));
        for (std::size_t i = 1; i < m; ++i) {
            const Num den = b - a * cp[i - 1];
            VN_TRY(cp[i], eval(c / den));
            VN_TRY(dp[i], eval((d[i] - a * dp[i - 1]) / den));
        }
        std::vector<Value> next(N);
        next[0] = u[0];
        next[m] = dp[m - 1];
        for (std::size_t i = m - 1; i-- > 0;) {
            VN_TRY(next[i + 1], eval(dp[i] - cp[i] * next[i + 2]));
        }
        next[N - 1] = u[N - 1];
        u = std::move(next);
        return vn::Unit{};
    };
    VN_TRY(Value u, heat_steps<crank_nicolson_doubles>(std::move(grid), r, step));
    return out_dict({out("u", std::move(u))});
}

// ---------------------------------------------------------------- [Runners]

}  // namespace procedures
