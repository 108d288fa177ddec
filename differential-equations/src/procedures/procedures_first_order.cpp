// First-order procedures of the exponential, application and population
// topics. Formulas whose last bits the 12-digit result depends on are Nums (one
// value-runtime call per operation, in the order written). Where an intermediate
// leaves the double range although the answer need not (y0 e^(k t), N0 2^(-t/T),
// K/P0 with a tiny P0), the product, quotient or power is taken on wide numbers
// (the kit's m 2^e), which round like the double operation inside the range; the
// few logarithms chosen by the size of their argument (log1p near 1) are doubles.
//
// [SECTION] shared helpers
// [SECTION] exponential models
// [SECTION] applications: tank, cooling, mixing, drag
// [SECTION] population models
#include "procedures/procedures_first_order.h"

#include <cmath>

#include "modules/pyfmt.h"
#include "numeric/pymath.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"

namespace procedures {

// ---- [SECTION] shared helpers ---------------------------------------------------

namespace {

// The runner of an analytic check: expected outputs from `names` read back.
template <class F>
Runner run_analytic(py::Result<py::Value> result, const Inputs& inputs,
                    std::initializer_list<std::string_view> names, F expected) {
    std::vector<std::string_view> keep(names);
    return run_with_expected(
        std::move(result), inputs, [&](const py::Value& input_dict) -> py::Result<py::Value> {
            std::vector<py::Value> v;
            for (std::string_view name : keep) {
                VN_TRY(py::Value x, py::get_item(input_dict, py::new_str(name)));
                v.push_back(std::move(x));
            }
            return expected(v);
        });
}

// y * e^((-k) t), the anchoring of an exponential fit. Where e^((-k) t) alone
// overflows but the product is representable (a tiny y), the exponent is
// taken as ln|y| + (-k) t and the sign of y restored; the overflow message is
// kept when that exponent is too large too.
py::Result<py::Value> anchored_value(const py::Value& y, const py::Value& k, const py::Value& t) {
    VN_TRY(py::Value x, eval(-k * t));
    py::Result<py::Value> e = guarded_exp(x);
    if (e.ok()) return eval(y * e.value());
    if (e.error().kind() != py::PyError::Kind::Value) return py::fail(std::move(e).error());
    VN_TRY(py::Value m, eval(guarded_exp(log(abs(y)) + x)));
    VN_TRY(bool negative, lt(y, 0));
    if (negative) return eval(-m);
    return m;
}

// y1 / y0 > 0, judged on m 2^e (the quotient of two doubles may leave their range).
py::Result<bool> same_sign(const py::Value& y1, const py::Value& y0) {
    VN_TRY(auto w, wides(y1, y0));
    return (w[0] / w[1]).m > 0.0;
}

}  // namespace

// ---- [SECTION] exponential models ------------------------------------------------

py::Result<py::Value> radiometric_age(py::Value T, py::Value p) {
    VN_CHECK(finite({T, p}));
    VN_CHECK(require({positive(T), less(0, p), at_most(p, 1)},
                     "needs a positive half-life T and a remaining fraction p in (0, 1]"));
    // T ln(1/p) / ln 2 as -T ln(p) / ln 2: 1/p would round (and overflow for a tiny p),
    // and for p >= 1/2 the logarithm is log1p(p - 1), whose argument is exact.
    VN_TRY(double dp, py::to_float(p));
    const double lp = dp >= 0.5 ? std::log1p(dp - 1.0) : std::log(dp);
    VN_TRY(py::Value t, mul_div(T, flt(-lp), log(Num(2))));
    return out_dict({out_clean("t", t)});
}

Runner run_radiometric_age(const ProcedureRow&, py::Result<py::Value> result,
                           const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"T", "p"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            const py::Value& T = v[0];
                            const py::Value& p = v[1];
                            return out_dict({out_clean("t", -T * log2(p))});
                        });
}

py::Result<py::Value> exponential_growth_value(py::Value y0, py::Value k, py::Value t) {
    VN_CHECK(finite({y0, k, t}));
    VN_TRY(py::Value x, product(k, t));
    VN_TRY(py::Value y, exp_times(y0, x));
    return out_dict({out_clean("y", y)});
}

Runner run_exponential_growth_value(const ProcedureRow&, py::Result<py::Value> result,
                                    const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"y0", "k", "t"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            // y0 2^(k t / ln 2), the power of 2 taken apart from y0.
                            VN_TRY(auto w, wides(v[0], v[1], v[2]));
                            const auto [y0, k, t] = w;
                            const double q = narrow(k * t / wide(std::log(2.0)));
                            py::Value y = flt(y0.m == 0.0 ? Wide{} : y0 * wide_exp2(q));
                            return out_dict({out_clean("y", y)});
                        });
}

namespace {
py::Result<py::Value> decay_constant(const py::Value& T) { return clean_result(log(Num(2)) / T); }
}  // namespace

py::Result<py::Value> half_life_decay(py::Value N0, py::Value T, py::Value t) {
    VN_CHECK(finite({N0, T, t}));
    VN_CHECK(require({positive(T)}, "the half-life T must be positive"));
    // N0 2^(-t/T), the power of 2 taken apart from N0 so that neither overflows alone.
    VN_TRY(py::Value q, quotient(-t, T));
    VN_TRY(Wide n0, wide_of(N0));
    VN_TRY(double dq, py::to_float(q));
    const double p = std::pow(2.0, dq);
    const bool ordinary = std::isfinite(p) && std::fabs(p) >= 0x1p-1022;
    py::Value N = flt(n0 * (ordinary ? wide(p) : wide_exp2(dq)));
    return out_dict({out_clean("N", N), out("k", decay_constant(T))});
}

Runner run_half_life_decay(const ProcedureRow&, py::Result<py::Value> result,
                           const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"N0", "T", "t"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            const py::Value& N0 = v[0];
                            const py::Value& T = v[1];
                            const py::Value& t = v[2];
                            VN_TRY(py::Value x, quotient(-log(Num(2)) * t, T));
                            VN_TRY(py::Value N, exp_times(N0, x));
                            return out_dict({out_clean("N", N), out("k", decay_constant(T))});
                        });
}

py::Result<py::Value> exponential_time_to_reach(py::Value y0, py::Value y1, py::Value k) {
    VN_CHECK(finite({y0, y1, k}));
    VN_CHECK(require({nonzero(k), nonzero(y0), satisfies([&] { return same_sign(y1, y0); })},
                     "needs k != 0 and y1, y0 of the same sign"));
    // ln(y1/y0) / k without forming y1/y0 or the quotient in a way that overflows.
    VN_TRY(py::Value l, log_ratio(y1, y0));
    VN_TRY(py::Value t, quotient(l, k));
    VN_CHECK(require({non_negative(t)}, "the target is not reached for t >= 0 with this rate"));
    return out_dict({out_clean("t", t)});
}

Runner run_exponential_time_to_reach(const ProcedureRow&, py::Result<py::Value> result,
                                     const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"y0", "y1", "k"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            const py::Value& y0 = v[0];
                            const py::Value& y1 = v[1];
                            const py::Value& k = v[2];
                            return out_dict({out_clean("t", (log(abs(y1)) - log(abs(y0))) / k)});
                        });
}

namespace {
py::Result<py::Value> growth_kind(const py::Value& k) {
    VN_TRY(bool growing, lt(0, k));
    return py::new_str(growing ? "doubling time" : "half-life");
}
}  // namespace

py::Result<py::Value> doubling_time(py::Value k) {
    VN_CHECK(finite({k}));
    VN_CHECK(require({nonzero(k)}, "k must not be 0 (no growth or decay)"));
    return out_dict({out_clean("t_char", log(Num(2)) / abs(k)), out("kind", growth_kind(k))});
}

Runner run_doubling_time(const ProcedureRow&, py::Result<py::Value> result, const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"k"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            const py::Value& k = v[0];
                            return out_dict({out_clean("t_char", log1p(Num(1)) / abs(k)),
                                             out("kind", growth_kind(k))});
                        });
}

py::Result<py::Value> exponential_from_two_points(py::Value t1, py::Value y1, py::Value t2,
                                                  py::Value y2) {
    VN_CHECK(finite({t1, y1, t2, y2}));
    VN_CHECK(require({distinct(t1, t2), nonzero(y1), satisfies([&] { return same_sign(y2, y1); })},
                     "needs two different times and two nonzero values of the same sign"));
    // ln(y2/y1) / (t2 - t1) with the ratio, the difference and the quotient formed
    // without overflow.
    VN_TRY(auto wt, wides(t2, t1));
    const auto [wt2, wt1] = wt;
    VN_TRY(py::Value lv, log_ratio(y2, y1));
    VN_TRY(Wide wl, wide_of(lv));
    py::Value k = flt(wl / (wt2 - wt1));
    return out_dict({out_clean("k", k), out_clean("y0", anchored_value(y1, k, t1))});
}

Runner run_exponential_from_two_points(const ProcedureRow&, py::Result<py::Value> result,
                                       const Inputs& inputs) {
    return run_analytic(
        std::move(result), inputs, {"t1", "y1", "t2", "y2"},
        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
            auto fit = two_point_growth_rate(v[0], v[1], v[2], v[3]);
            if (fit.ok() || fit.error().kind() != py::PyError::Kind::Value) return fit;
            // The anchoring at the second point overflowed on its own although
            // the model may well be representable there: anchor through the
            // logarithm instead of refusing a correct answer.
            const py::Value& t1 = v[0];
            const py::Value& y1 = v[1];
            const py::Value& t2 = v[2];
            const py::Value& y2 = v[3];
            VN_TRY(py::Value k, eval((log(abs(y2)) - log(abs(y1))) / (t2 - t1)));
            return out_dict({out_clean("k", k), out_clean("y0", anchored_value(y2, k, t2))});
        });
}

// ---- [SECTION] applications: tank, cooling, mixing, drag ---------------------------

py::Result<py::Value> torricelli_draining(py::Value h0, py::Value k, py::Value t) {
    VN_CHECK(finite({h0, k, t}));
    VN_CHECK(
        require({positive(h0), positive(k), non_negative(t)}, "needs h0 > 0, k > 0 and t >= 0"));
    VN_TRY(py::Value t_empty, eval(2 * sqrt(h0) / k));
    VN_TRY(bool before, lt(t, t_empty));
    Num h = 0.0;
    if (before) h = pow(sqrt(h0) - k * t / 2, 2);
    return out_dict({out_clean("h", h), out_clean("t_empty", t_empty)});
}

namespace {
// ln((T0 - Ta) / (T1 - Ta)) / divisor, cleaned.
py::Result<py::Value> cooling_log_ratio(const py::Value& T0, const py::Value& Ta,
                                        const py::Value& T1, const py::Value& divisor) {
    // The differences and their ratio are formed without overflow (T0 = 1e308 above
    // Ta = -1e308 is a temperature difference of 2e308).
    VN_TRY(auto w, wides(T0, Ta, T1));
    const auto [wd, wa, w1] = w;
    const Wide q = (wd - wa) / (w1 - wa);
    if (!(q.m > 0.0)) return refuse("math domain error");
    const double plain = narrow(q);
    const double L = std::isfinite(plain) && plain >= 0x1p-1022 ? std::log(plain) : wide_log(q);
    VN_TRY(py::Value x, quotient(flt(L), divisor));
    return clean_result(x);
}

// min(a, b), or max(a, b).
py::Result<py::Value> min_max(const py::Value& a, const py::Value& b, bool is_max) {
    const py::Value args[] = {a, b};
    return py::builtin_min_max(args, is_max);
}

// min(a, b) < x < max(a, b), or <= at the top when `upper_inclusive`; the
// maximum is taken only when the lower test holds.
py::Result<bool> between(const py::Value& a, const py::Value& b, const py::Value& x,
                         bool upper_inclusive) {
    VN_TRY(py::Value lo, min_max(a, b, false));
    VN_TRY(bool above, py::op_lt(lo, x));
    if (!above) return false;
    VN_TRY(py::Value hi, min_max(a, b, true));
    return upper_inclusive ? py::op_le(x, hi) : py::op_lt(x, hi);
}
}  // namespace

py::Result<py::Value> newton_cooling_time(py::Value T0, py::Value Ta, py::Value k, py::Value T1) {
    VN_CHECK(finite({T0, Ta, k, T1}));
    VN_CHECK(require({positive(k)}, "the cooling constant k must be positive"));
    // (T1 - Ta) / (T0 - Ta) > 0 on m 2^e, where the differences may leave the doubles.
    auto ratio_positive = [&]() -> py::Result<bool> {
        VN_TRY(auto w, wides(T0, Ta, T1));
        const auto [w0, wa, w1] = w;
        return ((w1 - wa) / (w0 - wa)).m > 0.0;
    };
    VN_CHECK(require({distinct(T0, Ta), satisfies([&] { return between(T0, Ta, T1, true); }),
                      satisfies(ratio_positive)},
                     "T1 must lie between the ambient temperature and T0"));
    VN_TRY(py::Value t, cooling_log_ratio(T0, Ta, T1, k));
    return out_dict({out("t", std::move(t))});
}

py::Result<py::Value> newton_cooling_temperature(py::Value T0, py::Value Ta, py::Value k,
                                                 py::Value t) {
    VN_CHECK(finite({T0, Ta, k, t}));
    VN_CHECK(require({positive(k)}, "the cooling constant k must be positive"));
    // Ta + (T0 - Ta) e^(-k t), in its expm1 arrangement for short times.
    VN_TRY(py::Value x, product(-k, t));
    VN_TRY(py::Value T, relaxation(Ta, T0, x));
    return out_dict({out_clean("T", T)});
}

py::Result<py::Value> newton_cooling_constant(py::Value T0, py::Value Ta, py::Value T1,
                                              py::Value t1) {
    VN_CHECK(finite({T0, Ta, T1, t1}));
    VN_CHECK(require(
        {positive(t1), distinct(T0, Ta), satisfies([&] { return between(T0, Ta, T1, false); })},
        "needs t1 > 0 and T1 strictly between Ta and T0"));
    VN_TRY(py::Value k, cooling_log_ratio(T0, Ta, T1, t1));
    return out_dict({out("k", std::move(k))});
}

namespace {
// L + (A0 - L) e^((-r) t / V), unrounded.
py::Result<py::Value> tank_amount(const py::Value& L, const py::Value& V, const py::Value& r,
                                  const py::Value& A0, const py::Value& t) {
    // L + (A0 - L) e^x in its expm1 arrangement: for a short time the amount that has
    // flowed in is (L - A0)(1 - e^x), not the difference of two nearly equal amounts.
    VN_TRY(py::Value y, mul_div(-r, t, V));
    return relaxation(L, A0, y);
}
}  // namespace

py::Result<py::Value> mixing_tank(py::Value V, py::Value r, py::Value c_in, py::Value A0,
                                  py::Value t) {
    VN_CHECK(finite({V, r, c_in, A0, t}));
    VN_CHECK(require({positive(V), positive(r), non_negative(c_in), non_negative(A0)},
                     "needs V > 0, r > 0, c_in >= 0, A0 >= 0"));
    VN_TRY(py::Value L, eval(c_in * V));
    VN_TRY(py::Value A, tank_amount(L, V, r, A0, t));
    return out_dict({out_clean("A", A), out_clean("A_limit", L),
                     out_clean("concentration", Num(tank_amount(L, V, r, A0, t)) / V)});
}

py::Result<py::Value> quadratic_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                              py::Value t) {
    VN_CHECK(finite({m, c, g, v0, t}));
    VN_CHECK(require({positive(m), positive(c), positive(g), non_negative(v0), non_negative(t)},
                     "needs m, c, g > 0, v0 >= 0 and t >= 0"));
    // v_t = sqrt(m g / c) and g t / v_t as m 2^e: m g / c may leave the double range
    // while its square root does not.
    VN_TRY(auto w, wides(m, g, c, t));
    const auto [wm, wg, wc, wt] = w;
    const Wide wvt = wide_sqrt(wm * wg / wc);
    const py::Value vt = flt(wvt);
    const py::Value u = flt(wg * wt / wvt);
    Num v = vt;
    if (!py::eq(v0, vt)) {
        VN_TRY(bool below, lt(v0, vt));
        if (below) {
            v = vt * tanh(u + atanh(v0 / vt));
        } else {
            v = vt / tanh(u + atanh(vt / v0));
        }
    }
    return out_dict({out_clean("v", v), out_clean("v_terminal", vt)});
}

py::Result<py::Value> linear_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                           py::Value t) {
    VN_CHECK(finite({m, c, g, v0, t}));
    VN_CHECK(require({positive(m), positive(c)}, "needs m > 0 and c > 0"));
    VN_TRY(py::Value vt, eval(m * g / c));
    // v = vt + d e^x with d = v0 - vt and x = -c t / m; for small |x| the two terms
    // cancel and v0 + d expm1(x) keeps the digits.
    VN_TRY(auto terms, relaxation_terms(vt, v0, v0 - vt, -c * t / m));
    return out_dict({out_clean("v", terms.first + terms.second), out_clean("v_terminal", vt)});
}

// ---- [SECTION] population models --------------------------------------------------

py::Result<py::Value> logistic_value(py::Value P0, py::Value r, py::Value K, py::Value t) {
    VN_CHECK(finite({P0, r, K, t}));
    VN_CHECK(require({positive(P0), positive(K), positive(r)}, "needs P0 > 0, K > 0 and r > 0"));
    // K P0 / (P0 + (K - P0) e^(-r t)). The denominator is K at t = 0 and is taken in its
    // expm1 arrangement near there; it and the product K P0 are kept as m 2^e, so that far
    // back in time, where e^(-r t) leaves the double range, the population (about
    // P0 e^(r t) K / (K - P0)) is still formed, down to 0 below the range.
    VN_TRY(py::Value E, product(-r, t));
    VN_TRY(auto w, wides(K, P0));
    const auto [wK, wp] = w;
    const Wide S = relaxation_wide(wp, wK, E.as_float());
    if (!(S.m > 0.0)) {
        // P0 > K and t before the time at which the solution through P0 is unbounded
        // (going back from t = 0): ln(1 - K/P0) / r.
        VN_TRY(double dr, py::to_float(r));
        const double blowup = std::log1p(-narrow(wK / wp)) / dr;
        VN_TRY(std::string text, pyfmt::format_value(py::new_float(blowup), "g"));
        return refuse(
            "the solution is unbounded before t (going back from P0 > K it blows up "
            "at t = " +
            text + ")");
    }
    return out_dict({out_clean("P", flt(wK * wp / S))});
}

Runner run_logistic_value(const ProcedureRow&, py::Result<py::Value> result, const Inputs& inputs) {
    return run_analytic(
        std::move(result), inputs, {"P0", "r", "K", "t"},
        [](const std::vector<py::Value>& v) { return logistic_solution(v[0], v[1], v[2], v[3]); });
}

py::Result<py::Value> logistic_inflection(py::Value P0, py::Value r, py::Value K) {
    VN_CHECK(finite({P0, r, K}));
    VN_CHECK(require({less(0, r), less(0, K), less(0, P0), less(P0, K / 2)},
                     "needs r > 0, K > 0 and 0 < P0 < K/2 (the inflection lies ahead)"));
    // ln(K/P0 - 1) / r with K/P0 - 1 as m 2^e (K/P0 may overflow), r K / 4 likewise.
    VN_TRY(auto w, wides(K, P0, r));
    const auto [wK, wP0, wr] = w;
    const Wide q1 = wK / wP0 - wide(1.0);
    const double plain = narrow(q1);
    const double l = std::isfinite(plain) && plain >= 0x1p-1022 ? std::log(plain) : wide_log(q1);
    VN_TRY(py::Value ti, quotient(flt(l), r));
    return out_dict({out_clean("t_inflection", ti), out_clean("P_inflection", K / 2),
                     out_clean("max_rate", flt(wr * wK / wide(4.0)))});
}

py::Result<py::Value> logistic_harvesting(py::Value r, py::Value K, py::Value H) {
    VN_CHECK(finite({r, K, H}));
    VN_CHECK(require({positive(r), positive(K), non_negative(H)}, "needs r > 0, K > 0 and H >= 0"));
    // r K / 4 and the roots as m 2^e: r K may underflow (or overflow) although the
    // equilibria are ordinary numbers.
    VN_TRY(auto w, wides(r, K, H));
    const auto [wr, wK, wH] = w;
    const Wide wHc = wr * wK / wide(4.0);
    py::Value Hc = flt(wHc);
    // H against rK/4 on the numbers as typed: r = 0.1, K = 1.4, H = 0.035 is the
    // maximum sustainable yield itself.
    VN_TRY(auto exact, fractions(r, K, H));
    const auto& [R, KK, HH] = exact;
    VN_TRY(py::Value excess, eval(4 * HH - R * KK));
    VN_TRY(bool collapse, lt(0, excess));
    const bool critical = py::eq(excess, num(0));
    if (collapse) {
        VN_TRY(std::string text, pyfmt::format_value(Hc, "g"));
        return refuse("no equilibrium: the harvest exceeds the maximum sustainable yield rK/4 = " +
                      text + " (collapse)");
    }
    if (critical) {
        return out_dict({out_clean("y_high", K / 2), out_clean("y_low", K / 2),
                         out_clean("H_critical", Hc),
                         out("stability_high", py::new_str("semi-stable")),
                         out("stability_low", py::new_str("semi-stable"))});
    }
    const Wide half = wK / wide(2.0);
    const Wide q = wide(4.0) * wH / (wr * wK);
    Wide gap = wide(1.0) - q;
    if (!(gap.m > 0.0)) {
        // Below the yield by less than the doubles resolve: 1 - 4H/(rK) exactly.
        VN_TRY(gap, wide_of(float_of(-excess / (R * KK))));
    }
    const Wide s = wide_sqrt(gap);
    const Wide yh = half * (wide(1.0) + s);
    // The smaller root from the product of the roots K H / r: the difference
    // half (1 - s) would cancel when H is small.
    const Wide yl = wH * wK / (wr * yh);
    return out_dict({out_clean("y_high", flt(yh)), out_clean("y_low", flt(yl)),
                     out_clean("H_critical", Hc), out("stability_high", py::new_str("stable")),
                     out("stability_low", py::new_str("unstable"))});
}

py::Result<py::Value> gompertz_growth(py::Value y0, py::Value r, py::Value K, py::Value t) {
    VN_CHECK(finite({y0, r, K, t}));
    VN_CHECK(require({positive(y0), positive(K)}, "needs y0 > 0 and K > 0"));
    // K e^(ln(y0/K) e^(-r t)): the ratio's logarithm without forming y0/K, each exponential
    // times its factor without overflow of the exponential alone.
    VN_TRY(py::Value L, log_ratio(y0, K));
    VN_TRY(py::Value x, product(-r, t));
    // u = ln(y0/K) e^(-r t) may be -inf (the value underflows to 0, not an overflow).
    VN_TRY(Wide wl, wide_of(L));
    VN_TRY(double dx, py::to_float(x));
    VN_TRY(py::Value y, exp_times(K, flt(wl * wide_exp(dx))));
    return out_dict({out_clean("y", y)});
}

}  // namespace procedures
