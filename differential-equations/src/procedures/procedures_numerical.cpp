// The numerical-methods procedures. Every formula runs through the value
// runtime's operators in the order written, so the floating-point results are
// those of the documented operation order; decisions are taken on unrounded
// values and reported numbers are cleaned to 12 significant digits.
//
// Sections: [Shared pieces] [One-step methods] [Backward Euler] [RK4 system]
// [Euler error] [Stability] [Heat grids] [Runners]
#include "procedures/procedures_numerical.h"

#include <cassert>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "handwritten/handwritten.h"
#include "support/procedures_guards.h"
#include "support/procedures_numeric.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "numeric/pymath.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {
namespace {

// ---------------------------------------------------------------- [Shared pieces]

using py::Value;

// The two overflow texts separate where a number was lost: this one is for a state that grows too
// large while a method marches forward, the next for a closed formula whose power or ratio leaves
// the double range.
constexpr std::string_view kOverflows = "the numerical solution overflows";
constexpr std::string_view kNotFinite = "the result is not finite (it overflows)";

Value integer(std::int64_t i) { return py::new_int(i); }
Value real(double d) { return py::new_float(d); }

// The result type is fixed to a Value here, so check_grid_inputs, which returns a different type,
// builds its errors with py::fail directly.
py::Result<Value> refuse(std::string_view text) { return py::fail(py::value_error(text)); }

// The entries are taken by value so that each Value can be moved into the dict; the keys are
// inserted in the order the caller lists them.
Value output_dict(std::vector<std::pair<std::string_view, Value>> entries) {
    std::vector<py::DictEntry> e;
    e.reserve(entries.size());
    for (auto& [key, value] : entries) e.push_back({py::new_str(key), std::move(value)});
    return py::new_dict(std::move(e));
}

// The array behind the initializer list lives only until the caller's full expression ends, so the
// span serves this one call and must not be kept.
py::Result<Value> call(const Value& f, std::initializer_list<Value> args) {
    return py::call(f, std::span<const Value>(args.begin(), args.size()));
}

py::Result<Value> helper(std::string_view name, std::initializer_list<Value> args) {
    return handwritten::call(name, std::span<const Value>(args.begin(), args.size()));
}

// True division, so an integer step of 1 gives 0.5 and not 0.
py::Result<Value> half(const Value& x) { return py::op_truediv(x, integer(2)); }

// The chained test 1 <= n <= bound, the second comparison only when the first holds.
py::Result<bool> count_in_range(const Value& n, std::int64_t bound) {
    // Both ends are inclusive: with a bound of 10000, the counts 1 and 10000 pass, while 0 and
    // 10001 do not.
    VN_TRY(bool ok, py::op_le(integer(1), n));
    if (ok) {
        VN_TRY(ok, py::op_le(n, integer(bound)));
    }
    return ok;
}

// Whether a state value is past the magnitude bound: not finite, or 1e100 < |v|.
py::Result<bool> past_bound(const Value& v) {
    // Finiteness has to be tested first, because 1e100 < NaN is false and a NaN state would
    // otherwise pass as being within the bound.
    VN_TRY(Value finite, pymath::call_math("isfinite", v));
    if (!py::truthy(finite)) return true;
    VN_TRY(Value mag, py::builtin_abs(v));
    return py::op_lt(real(1e100), mag);
}

// t0 + (k * h) with the integer k.
py::Result<Value> step_time(const Value& t0, std::int64_t k, const Value& h) {
    // The time is formed from t0 for each k and not by adding h repeatedly, so rounding does not
    // build up: ten additions of 0.1 give 0.9999999999999999, while 10 * 0.1 gives 1.0.
    VN_TRY(Value kh, py::op_mul(integer(k), h));
    return py::op_add(t0, kh);
}

// A float power whose result leaves the double range is reported to the user
// as an overflowing result, like every other non-finite result.
py::Result<Value> bounded_pow(const Value& base, const Value& exponent) {
    // Only an overflow becomes a message for the user. Any other failure of the power, such as
    // zero raised to a negative exponent, is passed on unchanged.
    py::Result<Value> p = py::op_pow(base, exponent);
    if (!p.ok() && p.error().kind() == py::PyError::Kind::Overflow) return refuse(kNotFinite);
    return p;
}

// ---------------------------------------------------------------- [One-step methods]

py::Result<Value> one_step_procedure(std::string_view method, std::vector<Value> in) {
    // The inputs are the right-hand side, three values handed on untouched, and the step count.
    // The assert vanishes in a build with NDEBUG, so the caller must supply exactly five.
    assert(in.size() == 5);
    Value name = py::new_str(method);
    // The expression is compiled before the count is converted, so when both are bad the user
    // hears about the expression.
    VN_TRY(Value f, helper("differential_equations:_fn", {in[0]}));
    VN_TRY(Value n, py::builtin_int(in[4]));
    return one_step_solve(name, f, in[1], in[2], in[3], n);
}

}  // namespace

// The four one-step methods share one path and differ only in the name passed to one_step_solve,
// which selects the scheme. Input checks beyond compiling and int() are left to that call.
py::Result<Value> euler_method(std::vector<Value> inputs) {
    return one_step_procedure("euler", std::move(inputs));
}
py::Result<Value> runge_kutta_4(std::vector<Value> inputs) {
    return one_step_procedure("rk4", std::move(inputs));
}
py::Result<Value> midpoint_method(std::vector<Value> inputs) {
    return one_step_procedure("midpoint", std::move(inputs));
}
// The improved Euler method is also known as Heun's method, and it is requested under that name.
py::Result<Value> improved_euler_method(std::vector<Value> inputs) {
    return one_step_procedure("heun", std::move(inputs));
}

// ---------------------------------------------------------------- [Backward Euler]

namespace {

// One implicit step from (t_k, y) to t_next: Newton's method on
// g(z) = (z - y) - h F(t_next, z), started from the explicit Euler predictor.
py::Result<Value> implicit_step(const Value& F, const Value& DF, const Value& t_k,
                                const Value& t_next, const Value& y, const Value& h) {
    // This slope at the old time only supplies the starting guess. The accepted z depends on F at
    // t_next, so a poor predictor costs iterations but does not change the equation being solved.
    VN_TRY(Value slope, call(F, {t_k, y}));
    VN_TRY(Value h_slope, py::op_mul(h, slope));
    VN_TRY(Value z, py::op_add(y, h_slope));
    bool converged = false;
    // For F = -10 y, h = 0.1 and y = 1 the predictor gives z = 0. Then g = -1 and dg = 2, so the
    // step is -0.5 and z becomes 0.5. The next pass finds g = 0, a zero step, and stops at 1 / (1
    // + 1) = 0.5.
    for (int j = 0; j < 100 && !converged; ++j) {
        VN_TRY(Value dz, py::op_sub(z, y));
        VN_TRY(Value fz, call(F, {t_next, z}));
        VN_TRY(Value hfz, py::op_mul(h, fz));
        VN_TRY(Value g, py::op_sub(dz, hfz));
        VN_TRY(Value dfz, call(DF, {t_next, z}));
        VN_TRY(Value hdf, py::op_mul(h, dfz));
        VN_TRY(Value dg, py::op_sub(integer(1), hdf));
        // The test comes before the division, which would otherwise fail with a division error
        // instead of a message in words. It is met when h times the derivative is exactly 1 at the
        // current iterate.
        if (py::eq(dg, integer(0))) return refuse("Newton's method met a zero derivative");
        VN_TRY(Value step, py::op_truediv(g, dg));
        VN_TRY(z, py::op_sub(z, step));
        VN_TRY(Value abs_z, py::builtin_abs(z));
        // The tolerance is the larger of 1e-15 and 4e-16 |z|, with the switch at |z| = 2.5. At z =
        // 1000 a step of 4e-13 is accepted, since doubles there are too coarse for 1e-15; near
        // zero the fixed floor keeps the test reachable.
        VN_TRY(Value rel, py::op_mul(real(4e-16), abs_z));
        Value bounds[2] = {real(1e-15), std::move(rel)};
        VN_TRY(Value tol, py::builtin_min_max(bounds, true));
        VN_TRY(Value abs_step, py::builtin_abs(step));
        VN_TRY(converged, py::op_le(abs_step, tol));
    }
    // A step that turns into NaN fails the tolerance test on every pass, so it uses up the 100
    // iterations and is refused here instead of being returned as a state.
    if (!converged) return refuse("Newton's method did not converge for the implicit step");
    // The implicit equation has one root wherever 1 - h df/dy stays positive,
    // which holds for every h when df/dy <= 0 (a stiff decaying equation);
    // only h df/dy >= 1 at the root leaves the step without a unique solution.
    VN_TRY(Value dfz, call(DF, {t_next, z}));
    // The loop's last derivative belonged to the iterate before the final step, so this test uses
    // one taken at the accepted z. With h = 0.5 and a derivative of 3 the product is 1.5 and the
    // step is refused.
    VN_TRY(Value hdf, py::op_mul(h, dfz));
    VN_TRY(bool too_large, py::op_le(integer(1), hdf));
    if (too_large) {
        return refuse("the step is too large for a unique implicit solution (needs h*|df/dy| < 1)");
    }
    return z;
}

}  // namespace

py::Result<Value> backward_euler_method(std::vector<Value> in) {
    assert(in.size() == 5);
    const Value& f = in[0];
    const Value& t0 = in[1];
    const Value& h = in[3];
    // A NaN step would slip through the sign test below, because NaN <= 0 is false, so the numbers
    // are checked for finiteness before their ranges.
    VN_CHECK(check_inputs_finite(py::new_tuple({t0, in[2], h})));
    VN_TRY(Value n, py::builtin_int(in[4]));
    VN_TRY(bool bad, py::op_le(h, integer(0)));
    if (!bad) {
        VN_TRY(bool in_range, count_in_range(n, 10000));
        bad = !in_range;
    }
    // The cap on n also bounds the work: at most 10000 steps, each with at most 100 Newton passes.
    if (bad) return refuse("needs h > 0 and 1 <= n <= 10000");
    VN_TRY(Value e, helper("differential_equations:parse_text", {f}));
    // F and its derivative are compiled from the same parsed expression with the arguments in the
    // order t, y. implicit_step passes them by position, so the order here and the calls there
    // must change together.
    Value names = py::new_tuple({py::new_str("t"), py::new_str("y")});
    VN_TRY(Value F, helper("differential_equations:compile_float", {e, names}));
    // The derivative must be taken with respect to the same symbol the parser put into e. A
    // different symbol would make it zero, and Newton's method would fall back to plain
    // fixed-point iteration.
    VN_TRY(Value y_symbol, symbol_y());
    Value diff_args[2] = {e, y_symbol};
    VN_TRY(Value d, pysym::call_sympy("diff", diff_args));
    VN_TRY(Value DF, helper("differential_equations:compile_float", {d, names}));
    // The range check has already limited n to 10000, so the conversion to a native loop counter
    // cannot overflow.
    VN_TRY(std::int64_t count, py::to_i64(n));
    Value y = in[2];
    for (std::int64_t k = 0; k < count; ++k) {
        // Each implicit step needs both ends of its interval: t_next for the equation itself and
        // t_k for the predictor.
        VN_TRY(Value t_next, step_time(t0, k + 1, h));
        VN_TRY(Value t_k, step_time(t0, k, h));
        VN_TRY(y, implicit_step(F, DF, t_k, t_next, y, h));
        // Checked after each step, so the march stops at the first state past the bound and does
        // not feed it into another Newton solve.
        VN_TRY(bool overflow, past_bound(y));
        if (overflow) return refuse(kOverflows);
    }
    VN_TRY(Value y_n, clean_result(y));
    // The end time is built as t0 + n * h, the same form as step_time, so it equals the last
    // t_next before cleaning.
    VN_TRY(Value nh, py::op_mul(n, h));
    VN_TRY(Value t_end, py::op_add(t0, nh));
    VN_TRY(Value t_n, clean_result(t_end));
    return output_dict({{"y_n", std::move(y_n)}, {"t_n", std::move(t_n)}});
}

// ---------------------------------------------------------------- [RK4 system]

namespace {

// state + (h * slope) / 2.
py::Result<Value> half_step(const Value& state, const Value& h, const Value& slope) {
    // Serves both midpoint stages: once with the first slope, then again from the same starting
    // state with the second.
    VN_TRY(Value hs, py::op_mul(h, slope));
    VN_TRY(Value hs2, half(hs));
    return py::op_add(state, hs2);
}

// state + (h * (((k1 + 2 k2) + 2 k3) + k4)) / 6.
py::Result<Value> rk4_update(const Value& state, const Value& h, const Value& k1, const Value& k2,
                             const Value& k3, const Value& k4) {
    // The weights 1, 2, 2, 1 add up to 6, so four equal slopes s move the state by exactly h * s
    // apart from rounding. Summing in another order can change the last digits.
    VN_TRY(Value k2x2, py::op_mul(integer(2), k2));
    VN_TRY(Value s1, py::op_add(k1, k2x2));
    VN_TRY(Value k3x2, py::op_mul(integer(2), k3));
    VN_TRY(Value s2, py::op_add(s1, k3x2));
    VN_TRY(Value s3, py::op_add(s2, k4));
    VN_TRY(Value hs, py::op_mul(h, s3));
    VN_TRY(Value inc, py::op_truediv(hs, integer(6)));
    return py::op_add(state, inc);
}

}  // namespace

// Advances two coupled equations together with the classical four-stage scheme. The inputs are the
// two right-hand sides, t0, x0, y0, h and n, and every stage of a step starts from the state at
// the beginning of that step.
py::Result<Value> runge_kutta_4_system(std::vector<Value> in) {
    assert(in.size() == 7);
    const Value& t0 = in[2];
    const Value& h = in[5];
    VN_CHECK(check_inputs_finite(py::new_tuple({t0, in[3], in[4], h})));
    VN_TRY(Value n, py::builtin_int(in[6]));
    VN_TRY(bool bad, py::op_le(h, integer(0)));
    if (!bad) {
        VN_TRY(bool in_range, count_in_range(n, 10000));
        bad = !in_range;
    }
    if (bad) return refuse("needs h > 0 and 1 <= n <= 10000");
    // The stage calls below pass their arguments by position as t, x, y, so this order must match
    // them for both functions.
    Value names = py::new_tuple({py::new_str("t"), py::new_str("x"), py::new_str("y")});
    VN_TRY(Value F, helper("differential_equations:_fn", {in[0], names}));
    VN_TRY(Value G, helper("differential_equations:_fn", {in[1], names}));
    Value x = in[3];
    Value y = in[4];
    VN_TRY(std::int64_t count, py::to_i64(n));
    // For x' = y, y' = -x from (1, 0) with h = 1, the x slopes are 0, -0.5, -0.5, -0.75 and the y
    // slopes -1, -1, -0.75, -0.5. The step gives x = 1 - 2.75 / 6 = 0.5417 and y = -5 / 6 =
    // -0.8333, close to cos 1 and -sin 1.
    for (std::int64_t k = 0; k < count; ++k) {
        VN_TRY(Value t, step_time(t0, k, h));
        VN_TRY(Value k1x, call(F, {t, x, y}));
        VN_TRY(Value k1y, call(G, {t, x, y}));
        VN_TRY(Value h2, half(h));
        VN_TRY(Value t_mid, py::op_add(t, h2));
        // Both states move to the stage point before either function is evaluated there, because
        // each slope depends on x and y. Mixing an advanced x with an old y would spoil the order
        // of accuracy.
        VN_TRY(Value x2, half_step(x, h, k1x));
        VN_TRY(Value y2, half_step(y, h, k1y));
        VN_TRY(Value k2x, call(F, {t_mid, x2, y2}));
        VN_TRY(Value k2y, call(G, {t_mid, x2, y2}));
        VN_TRY(Value x3, half_step(x, h, k2x));
        VN_TRY(Value y3, half_step(y, h, k2y));
        VN_TRY(Value k3x, call(F, {t_mid, x3, y3}));
        VN_TRY(Value k3y, call(G, {t_mid, x3, y3}));
        // Formed with step_time and not as t + h, so the last stage uses exactly the time at which
        // the next step begins.
        VN_TRY(Value t4, step_time(t0, k + 1, h));
        VN_TRY(Value hk3x, py::op_mul(h, k3x));
        VN_TRY(Value x4, py::op_add(x, hk3x));
        VN_TRY(Value hk3y, py::op_mul(h, k3y));
        VN_TRY(Value y4, py::op_add(y, hk3y));
        VN_TRY(Value k4x, call(F, {t4, x4, y4}));
        VN_TRY(Value k4y, call(G, {t4, x4, y4}));
        VN_TRY(Value x_new, rk4_update(x, h, k1x, k2x, k3x, k4x));
        VN_TRY(Value y_new, rk4_update(y, h, k1y, k2y, k3y, k4y));
        x = std::move(x_new);
        y = std::move(y_new);
        VN_TRY(Value x_finite, pymath::call_math("isfinite", x));
        // Both states must be known to be finite before the maximum is taken: in Python's max a
        // NaN in second place is dropped, so max(1, NaN) is 1 and the bad state would go
        // unnoticed.
        bool overflow = !py::truthy(x_finite);
        if (!overflow) {
            VN_TRY(Value y_finite, pymath::call_math("isfinite", y));
            overflow = !py::truthy(y_finite);
        }
        if (!overflow) {
            VN_TRY(Value ax, py::builtin_abs(x));
            VN_TRY(Value ay, py::builtin_abs(y));
            Value mags[2] = {std::move(ax), std::move(ay)};
            VN_TRY(Value m, py::builtin_min_max(mags, true));
            // One comparison covers both components, with the same limit of 1e100 that past_bound
            // applies to a single state.
            VN_TRY(overflow, py::op_lt(real(1e100), m));
        }
        if (overflow) return refuse(kOverflows);
    }
    VN_TRY(Value x_n, clean_result(x));
    VN_TRY(Value y_n, clean_result(y));
    VN_TRY(Value nh, py::op_mul(n, h));
    VN_TRY(Value t_end, py::op_add(t0, nh));
    VN_TRY(Value t_n, clean_result(t_end));
    return output_dict({{"x_n", std::move(x_n)}, {"y_n", std::move(y_n)}, {"t_n", std::move(t_n)}});
}

// ---------------------------------------------------------------- [Euler error]

namespace {

// The relative error 1 - (1 + h k)^n e^(-k n h) when the exact value y0 e^(knh)
// has underflowed to zero: taken through logarithms, since neither factor of
// the ratio is representable on its own. Value "the relative error overflows
// (the exact value underflows to 0)" when the ratio leaves the double range.
py::Result<Value> relative_error_after_underflow(const Value& k, const Value& h, const Value& n) {
    // The starting value cancels from the ratio of the Euler value to the exact one, so it is not
    // needed. With k = -1, h = 0.5 and n = 2000 the logarithm is 2000 ln 0.5 + 1000, about -386.
    // The ratio is then about 1e-168 and the relative error comes out as 1.
    VN_TRY(double kd, py::to_float(k));
    VN_TRY(double hd, py::to_float(h));
    VN_TRY(std::int64_t steps, py::to_i64(n));
    const double base = 1.0 + hd * kd;
    if (base == 0.0) return real(1.0);  // the Euler value is exactly 0
    const double nd = static_cast<double>(steps);
    const double log_ratio = nd * std::log(std::fabs(base)) - (kd * nd) * hd;
    const double magnitude = std::exp(log_ratio);
    if (!std::isfinite(magnitude)) {
        return refuse("the relative error overflows (the exact value underflows to 0)");
    }
    // The logarithm was taken of |1 + h k|, so the sign is restored here: a negative base gives a
    // negative ratio for odd n, which puts the relative error above 1.
    const double ratio = (base < 0.0 && steps % 2 != 0) ? -magnitude : magnitude;
    return clean_result(real(1.0 - ratio));
}

}  // namespace

py::Result<Value> euler_error_exponential(std::vector<Value> in) {
    assert(in.size() == 4);
    const Value& k = in[0];
    const Value& y0 = in[1];
    const Value& h = in[2];
    VN_CHECK(check_inputs_finite(py::new_tuple({k, y0, h})));
    VN_TRY(Value n, py::builtin_int(in[3]));
    VN_TRY(bool bad, py::op_le(h, integer(0)));
    if (!bad) {
        VN_TRY(bool in_range, count_in_range(n, 10000));
        bad = !in_range;
    }
    if (bad) return refuse("needs h > 0 and 1 <= n <= 10000");
    // Euler's method on y' = k y multiplies by 1 + h k at every step, so n steps are one power and
    // no loop is needed. For k = -1, y0 = 1, h = 0.5, n = 2 the Euler value is 0.25, the exact one
    // 0.367879, the error 0.117879 and the relative error 0.32043.
    VN_TRY(Value hk, py::op_mul(h, k));
    VN_TRY(Value base, py::op_add(integer(1), hk));
    VN_TRY(Value power, bounded_pow(base, n));
    VN_TRY(Value y_euler, py::op_mul(y0, power));
    VN_TRY(Value kn, py::op_mul(k, n));
    VN_TRY(Value knh, py::op_mul(kn, h));
    VN_TRY(Value growth, guarded_exp(knh));
    VN_TRY(Value y_exact, py::op_mul(y0, growth));
    // Both values are cleaned before they are compared, so a non-finite one is refused here and
    // does not turn the difference into NaN.
    VN_TRY(Value euler_clean, clean_result(y_euler));
    VN_TRY(Value exact_clean, clean_result(y_exact));

    // A zero start makes the exact solution truly zero, and the errors are then zero as well. Only
    // a zero reached from a nonzero start is an underflow.
    const bool exact_underflowed = py::eq(y_exact, integer(0)) && !py::eq(y0, integer(0));
    VN_TRY(Value d, py::op_sub(y_exact, y_euler));
    Value error_clean;
    Value relative;
    if (py::eq(d, integer(0))) {
        // Equal values: the error is exactly zero however large they are, so
        // the cancellation guard has nothing to refuse.
        error_clean = real(0.0);
        relative = real(0.0);
    } else {
        // The differences are taken from the unrounded values. Using the values cleaned to 12
        // digits would put their rounding into an error that may itself be small.
        Value terms = py::new_tuple({y_exact, y_euler});
        VN_TRY(Value guarded, check_cancellation(d, terms));
        VN_TRY(error_clean, clean_result(guarded));
        // With a zero exact value the quotient does not exist, so relative stays None here and is
        // settled below.
        if (!py::eq(y_exact, integer(0))) {
            VN_TRY(Value d2, py::op_sub(y_exact, y_euler));
            VN_TRY(Value guarded2, check_cancellation(d2, terms));
            VN_TRY(Value ratio, py::op_truediv(guarded2, y_exact));
            VN_TRY(relative, clean_result(ratio));
        }
    }
    // This replaces even a relative error already set to 0. When both values underflow their
    // difference is 0, yet with k = -1, h = 0.5, n = 2000 the true relative error is 1.
    if (exact_underflowed) {
        VN_TRY(relative, relative_error_after_underflow(k, h, n));
    } else if (relative.is(py::Kind::None)) {
        relative = real(0.0);
    }
    return output_dict({{"y_euler", std::move(euler_clean)},
                        {"y_exact", std::move(exact_clean)},
                        {"error", std::move(error_clean)},
                        {"relative_error", std::move(relative)}});
}

// ---------------------------------------------------------------- [Stability]

py::Result<Value> amplification_factor(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& method = in[0];
    const Value& lam = in[1];
    const Value& h = in[2];
    VN_CHECK(check_inputs_finite(py::new_tuple({lam, h})));
    VN_TRY(bool h_bad, py::op_le(h, integer(0)));
    if (h_bad) return refuse("the step h must be positive");
    // Everything below depends on lambda and h only through this product, which is reported as z.
    VN_TRY(Value z, py::op_mul(lam, h));
    const Value& table = stability_coefficients();
    // Methods with a row in the table are polynomials in z, and backward Euler is matched by name.
    // Any other name takes the trapezoidal branch, so a further implicit method needs its own test
    // ahead of it.
    VN_TRY(bool polynomial, py::op_in(table, method));
    Value R;
    if (polynomial) {
        VN_TRY(Value coeffs, py::get_item(table, method));
        VN_TRY(std::vector<Value> cs, items_of(coeffs));
        std::vector<Value> terms;
        terms.reserve(cs.size());
        for (std::size_t i = 0; i < cs.size(); ++i) {
            // The coefficients run from the lowest power up, the reverse of evaluate_coefficients.
            // The power 0 gives 1 even at z = 0, so R(0) is the first coefficient.
            VN_TRY(Value p, bounded_pow(z, integer(static_cast<std::int64_t>(i))));
            VN_TRY(Value term, py::op_mul(cs[i], p));
            terms.push_back(std::move(term));
        }
        VN_TRY(R, py::builtin_sum(py::new_list(std::move(terms))));
    } else if (py::eq(method, py::new_str("backward euler"))) {
        // The pole can be met only by a growing mode, since h is positive. For decaying modes the
        // denominator exceeds 1: z = -3 gives R = 1/4.
        if (py::eq(z, integer(1))) return refuse("h*lambda = 1 makes the implicit step singular");
        VN_TRY(Value den, py::op_sub(integer(1), z));
        VN_TRY(R, py::op_truediv(integer(1), den));
    } else {
        // The factor is (1 + z/2) / (1 - z/2), with its pole at z = 2. For z = -6 it is -2 / 4 =
        // -0.5, so a strongly decaying mode changes sign at each step but still shrinks.
        if (py::eq(z, integer(2))) {
            return refuse("h*lambda = 2 makes the trapezoidal step singular");
        }
        VN_TRY(Value z2, half(z));
        VN_TRY(Value num, py::op_add(integer(1), z2));
        VN_TRY(Value z2b, half(z));
        VN_TRY(Value den, py::op_sub(integer(1), z2b));
        VN_TRY(R, py::op_truediv(num, den));
    }
    VN_TRY(Value R_clean, clean_result(R));
    VN_TRY(Value mag, py::builtin_abs(R));
    VN_TRY(Value mag_clean, clean_result(mag));
    // The verdict uses the unrounded magnitude, and exactly 1 counts as stable. A magnitude of 1 +
    // 1e-14 is reported as 1 after cleaning but is still judged unstable.
    VN_TRY(bool stable, py::op_le(mag, integer(1)));
    VN_TRY(Value z_clean, clean_result(z));
    return output_dict({{"R", std::move(R_clean)},
                        {"abs_R", std::move(mag_clean)},
                        {"stable", py::new_bool(stable)},
                        {"z", std::move(z_clean)}});
}

py::Result<Value> explicit_step_limit(std::vector<Value> in) {
    assert(in.size() == 2);
    const Value& method = in[0];
    const Value& lam = in[1];
    VN_CHECK(check_inputs_finite(py::new_tuple({lam})));
    VN_TRY(bool growing, py::op_le(integer(0), lam));
    // A decaying mode is required because the search below runs along negative z and the final
    // division needs a nonzero |lambda|.
    if (growing) return refuse("needs lambda < 0 (a decaying mode)");
    VN_TRY(Value coeffs, py::get_item(stability_coefficients(), method));
    Value gap = stability_boundary_gap(coeffs);
    // The bisection searches for x = -z between 1 and 4, and a gap of at most 0 means inside the
    // stability region. The end points are not tested, so the boundary must lie between them: one
    // outside would make the search settle on an end.
    Value lo = real(1.0);
    Value hi = real(4.0);
    // For a boundary at 2, the first midpoint 2.5 lowers hi, the next, 1.75, raises lo, and so on.
    // The width starts at 3 and halves each round, so the relative tolerance is met after about 52
    // rounds; 200 is only a ceiling.
    for (int round = 0; round < 200; ++round) {
        VN_TRY(Value sum, py::op_add(lo, hi));
        VN_TRY(Value mid, half(sum));
        VN_TRY(Value g, call(gap, {mid}));
        VN_TRY(bool inside, py::op_le(g, integer(0)));
        if (inside) {
            lo = std::move(mid);
        } else {
            hi = std::move(mid);
        }
        VN_TRY(Value width, py::op_sub(hi, lo));
        VN_TRY(Value tol, py::op_mul(real(4e-16), hi));
        VN_TRY(bool done, py::op_le(width, tol));
        if (done) break;
    }
    VN_TRY(Value abs_lam, py::builtin_abs(lam));
    // Uses lo, the end kept on the stable side, and not the midpoint. With a boundary at 2 and
    // lambda = -50 the largest step is 0.04.
    VN_TRY(Value h_max, py::op_truediv(lo, abs_lam));
    VN_TRY(Value h_clean, clean_result(h_max));
    VN_TRY(Value neg_lo, py::op_neg(lo));
    VN_TRY(Value z_clean, clean_result(neg_lo));
    return output_dict({{"h_max", std::move(h_clean)}, {"z_boundary", std::move(z_clean)}});
}

py::Result<Value> explicit_heat_stability(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& alpha = in[0];
    const Value& dt = in[1];
    const Value& dx = in[2];
    VN_CHECK(check_inputs_finite(py::new_tuple({alpha, dt, dx})));
    bool bad = false;
    for (const Value* v : {&alpha, &dt, &dx}) {
        // The loop stops at the first value that is not positive, so bad keeps that verdict and is
        // not overwritten by a later good value.
        VN_TRY(bad, py::op_le(*v, integer(0)));
        if (bad) break;
    }
    if (bad) return refuse("needs alpha, dt, dx > 0");
    VN_TRY(Value product, py::op_mul(alpha, dt));
    // Squaring through bounded_pow turns a spacing such as 1e200, whose square leaves the double
    // range, into the user's overflow message.
    VN_TRY(Value dx2, bounded_pow(dx, integer(2)));
    // A grid spacing whose square underflows makes the ratio overflow.
    if (py::eq(dx2, integer(0))) return refuse(kNotFinite);
    VN_TRY(Value r, py::op_truediv(product, dx2));
    VN_TRY(Value r_clean, clean_result(r));
    // Stability is decided on the unrounded ratio, and exactly 1/2 still counts as stable.
    VN_TRY(bool stable, py::op_le(r, real(0.5)));
    // The limit is the dt that makes r equal 1/2, so it does not depend on the dt given. With
    // alpha = 1 and dx = 0.1 it is 0.005, and a dt of 0.004 gives r = 0.4.
    VN_TRY(Value dxdx, py::op_mul(dx, dx));
    VN_TRY(Value two_alpha, py::op_mul(integer(2), alpha));
    VN_TRY(Value dt_max, py::op_truediv(dxdx, two_alpha));
    VN_TRY(Value dt_clean, clean_result(dt_max));
    return output_dict({{"r", std::move(r_clean)},
                        {"stable", py::new_bool(stable)},
                        {"dt_max", std::move(dt_clean)}});
}

py::Result<Value> cfl_condition(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& c = in[0];
    const Value& dt = in[1];
    const Value& dx = in[2];
    VN_CHECK(check_inputs_finite(py::new_tuple({c, dt, dx})));
    // A negative speed is allowed, since only |c| enters below. Zero is refused because the
    // largest step would then be a division by zero.
    bool bad = py::eq(c, integer(0));
    if (!bad) {
        VN_TRY(bad, py::op_le(dt, integer(0)));
    }
    if (!bad) {
        VN_TRY(bad, py::op_le(dx, integer(0)));
    }
    if (bad) return refuse("needs c != 0, dt > 0 and dx > 0");
    VN_TRY(Value abs_c, py::builtin_abs(c));
    // For c = -2, dt = 0.1 and dx = 0.25 the number is 0.8, which is stable, and the largest step
    // is 0.25 / 2 = 0.125.
    VN_TRY(Value product, py::op_mul(abs_c, dt));
    VN_TRY(Value C, py::op_truediv(product, dx));
    VN_TRY(Value C_clean, clean_result(C));
    VN_TRY(bool stable, py::op_le(C, integer(1)));
    VN_TRY(Value abs_c2, py::builtin_abs(c));
    VN_TRY(Value dt_max, py::op_truediv(dx, abs_c2));
    VN_TRY(Value dt_clean, clean_result(dt_max));
    return output_dict({{"courant", std::move(C_clean)},
                        {"stable", py::new_bool(stable)},
                        {"dt_max", std::move(dt_clean)}});
}

// ---------------------------------------------------------------- [Heat grids]

namespace {

// The checks both heat procedures share, in their order: at least 3 values,
// then r > 0 and 1 <= n <= 1000. n is already int().
py::Result<std::monostate> check_grid_inputs(const Value& u, const Value& r, const Value& n) {
    // Three values leave at least one interior point. crank_nicolson_steps relies on this: with
    // fewer, its unsigned interior count would wrap around or its row m - 1 would not exist.
    VN_TRY(Value len, py::builtin_len(u));
    VN_TRY(bool short_grid, py::op_lt(len, integer(3)));
    if (short_grid) return py::fail(py::value_error("give at least 3 grid values"));
    VN_TRY(bool bad, py::op_le(r, integer(0)));
    if (!bad) {
        VN_TRY(bool in_range, count_in_range(n, 1000));
        bad = !in_range;
    }
    if (bad) return py::fail(py::value_error("needs r > 0 and 1 <= n <= 1000"));
    return std::monostate{};
}

// float() of every grid value, in order.
py::Result<std::vector<Value>> float_grid(const Value& u) {
    // The values go into a new vector, so the marching loops replace their own grid and leave the
    // caller's list as it was.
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
    // The list is passed as one argument, as in max(list). The grid must not be empty, which the
    // minimum of three values ensures.
    Value all = py::new_list(std::move(mags));
    return py::builtin_min_max(std::span(&all, 1), true);
}

// One value that cannot be cleaned refuses the whole grid, so no partial result is returned.
py::Result<Value> cleaned_grid(const std::vector<Value>& grid) {
    std::vector<Value> out;
    out.reserve(grid.size());
    for (const Value& v : grid) {
        VN_TRY(Value c, clean_result(v));
        out.push_back(std::move(c));
    }
    return py::new_list(std::move(out));
}

}  // namespace

// Marches the explicit heat scheme, where an interior value becomes u[i] + r (u[i+1] - 2 u[i] +
// u[i-1]) and the two end values stay fixed. For the grid 0, 1, 0 with r = 0.25 the middle becomes
// 1 + 0.25 * (-2) = 0.5.
py::Result<Value> heat_ftcs_steps(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& r = in[1];
    VN_TRY(Value n, py::builtin_int(in[2]));
    VN_CHECK(check_grid_inputs(in[0], r, n));
    VN_TRY(std::vector<Value> u, float_grid(in[0]));
    const std::size_t L = u.size();
    // A ratio above 1/2 does not stop the run. It is reported beside the grid, and it also decides
    // which message a blow-up gets.
    VN_TRY(bool stable_ratio, py::op_le(r, real(0.5)));
    VN_TRY(std::int64_t count, py::to_i64(n));
    for (std::int64_t step = 0; step < count; ++step) {
        // The new values go into a separate grid because the formula needs the old left neighbour,
        // which updating in place would already have replaced.
        std::vector<Value> next;
        next.reserve(L);
        next.push_back(u[0]);
        for (std::size_t i = 1; i + 1 < L; ++i) {
            VN_TRY(Value twice, py::op_mul(integer(2), u[i]));
            VN_TRY(Value a, py::op_sub(u[i + 1], twice));
            VN_TRY(Value b, py::op_add(a, u[i - 1]));
            VN_TRY(Value rb, py::op_mul(r, b));
            VN_TRY(Value v, py::op_add(u[i], rb));
            next.push_back(std::move(v));
        }
        next.push_back(u[L - 1]);
        // Values past the bound before the first step were never produced by
        // the scheme, and a ratio within the limit cannot make a grid grow:
        // both are an overflow of the values, not an instability.
        bool huge_start = false;
        // Only the first step needs this look at its starting grid, since every later one was
        // checked at the end of the step before. It has to happen before u is replaced.
        if (step == 0) {
            VN_TRY(Value m0, largest_magnitude(u));
            VN_TRY(huge_start, py::op_lt(real(1e100), m0));
        }
        u = std::move(next);
        VN_TRY(Value m, largest_magnitude(u));
        VN_TRY(bool blown, py::op_lt(real(1e100), m));
        if (blown) {
            if (stable_ratio || huge_start) return refuse(kOverflows);
            return refuse("the scheme blew up (unstable for r > 1/2)");
        }
    }
    VN_TRY(Value out, cleaned_grid(u));
    return output_dict({{"u", std::move(out)}, {"stable_ratio", py::new_bool(stable_ratio)}});
}

// Each step averages the explicit and implicit heat schemes, which leaves a tridiagonal system for
// the interior points, solved by one forward and one backward sweep. For 0, 1, 0 with r = 0.5 the
// right side is 0.5, the diagonal 1.5 and the new middle value 1/3.
py::Result<Value> crank_nicolson_steps(std::vector<Value> in) {
    assert(in.size() == 3);
    const Value& r = in[1];
    VN_TRY(Value n, py::builtin_int(in[2]));
    VN_CHECK(check_grid_inputs(in[0], r, n));
    VN_TRY(std::vector<Value> u, float_grid(in[0]));
    const std::size_t N = u.size();
    const std::size_t m = N - 2;
    VN_TRY(std::int64_t count, py::to_i64(n));
    for (std::int64_t step = 0; step < count; ++step) {
        VN_TRY(Value r2, half(r));
        VN_TRY(Value one_minus_r, py::op_sub(integer(1), r));
        std::vector<Value> d;
        d.reserve(m);
        // The index i runs over the interior grid points, while the right side is stored from 0,
        // so the row for point i is d[i - 1].
        for (std::size_t i = 1; i <= m; ++i) {
            VN_TRY(Value left, py::op_mul(r2, u[i - 1]));
            VN_TRY(Value mid, py::op_mul(one_minus_r, u[i]));
            VN_TRY(Value s, py::op_add(left, mid));
            VN_TRY(Value right, py::op_mul(r2, u[i + 1]));
            VN_TRY(Value v, py::op_add(s, right));
            d.push_back(std::move(v));
        }
        // The fixed end values also appear in the implicit half, where they are known and move to
        // the right side. With one interior point both additions go to the same row: 2, 0, 4 with
        // r = 1 gives 3 + 1 + 2 = 6, and 6 / 2 = 3 is the steady value.
        VN_TRY(Value first_term, py::op_mul(r2, u[0]));
        VN_TRY(d[0], py::op_iadd(d[0], first_term));
        VN_TRY(Value last_term, py::op_mul(r2, u[N - 1]));
        VN_TRY(d[m - 1], py::op_iadd(d[m - 1], last_term));
        VN_TRY(Value neg_r, py::op_neg(r));
        // The entries below and above the diagonal are both -r/2 and the diagonal is 1 + r. For r
        // > 0 the diagonal outweighs the two together, so elimination needs no row exchanges.
        VN_TRY(Value a, half(neg_r));
        VN_TRY(Value b, py::op_add(integer(1), r));
        VN_TRY(Value c, half(neg_r));
        std::vector<Value> cp(m, real(0.0));
        std::vector<Value> dp(m, real(0.0));
        VN_TRY(cp[0], py::op_truediv(c, b));
        VN_TRY(dp[0], py::op_truediv(d[0], b));
        for (std::size_t i = 1; i < m; ++i) {
            VN_TRY(Value acp, py::op_mul(a, cp[i - 1]));
            // The previous cp lies between -1 and 0, so in exact arithmetic this pivot stays above
            // 1 + r/2 and the divisions do not meet a zero.
            VN_TRY(Value den, py::op_sub(b, acp));
            VN_TRY(cp[i], py::op_truediv(c, den));
            VN_TRY(Value adp, py::op_mul(a, dp[i - 1]));
            VN_TRY(Value num, py::op_sub(d[i], adp));
            VN_TRY(dp[i], py::op_truediv(num, den));
        }
        std::vector<Value> x(m, real(0.0));
        x[m - 1] = dp[m - 1];
        // The decrement inside the condition makes the first index m - 2 and the last 0 without an
        // unsigned counter going below zero in the body. With one interior point the loop does not
        // run.
        for (std::size_t i = m - 1; i-- > 0;) {
            VN_TRY(Value cx, py::op_mul(cp[i], x[i + 1]));
            VN_TRY(x[i], py::op_sub(dp[i], cx));
        }
        std::vector<Value> next;
        next.reserve(N);
        next.push_back(u[0]);
        for (Value& v : x) next.push_back(std::move(v));
        next.push_back(u[N - 1]);
        u = std::move(next);
    }
    // Cleaning happens once, after the last step, so the rounding to 12 digits does not feed back
    // into the march. It is also where a non-finite value is refused, since this loop has no
    // magnitude test.
    VN_TRY(Value out, cleaned_grid(u));
    return output_dict({{"u", std::move(out)}});
}

// ---------------------------------------------------------------- [Runners]

#define VN_RECOMPUTING_RUNNER(key)                                          \
    engine::NativeSolveResult run_##key(py::Result<py::Value> result,       \
                                        const engine::InputTable& inputs) { \
        return run_by_recompute(#key, std::move(result), inputs);           \
    }

// Each line defines run_ followed by the key and passes the same key as text to run_by_recompute,
// so the function name and the looked-up key cannot drift apart. A new procedure in this group
// needs its own line here.
VN_RECOMPUTING_RUNNER(euler_method)
VN_RECOMPUTING_RUNNER(runge_kutta_4)
VN_RECOMPUTING_RUNNER(midpoint_method)
VN_RECOMPUTING_RUNNER(improved_euler_method)
VN_RECOMPUTING_RUNNER(backward_euler_method)
VN_RECOMPUTING_RUNNER(runge_kutta_4_system)
VN_RECOMPUTING_RUNNER(euler_error_exponential)
VN_RECOMPUTING_RUNNER(amplification_factor)
VN_RECOMPUTING_RUNNER(explicit_step_limit)
VN_RECOMPUTING_RUNNER(explicit_heat_stability)
VN_RECOMPUTING_RUNNER(cfl_condition)
VN_RECOMPUTING_RUNNER(heat_ftcs_steps)
VN_RECOMPUTING_RUNNER(crank_nicolson_steps)

#undef VN_RECOMPUTING_RUNNER

}  // namespace procedures
