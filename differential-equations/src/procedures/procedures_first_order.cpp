// First-order procedures of the exponential, application and population
// topics. Every operation is one value-runtime call, in the order the formula
// is written, so that the last bits of the doubles (and with them the
// 12-digit results) are reproducible.
//
// [SECTION] shared helpers
// [SECTION] exponential models
// [SECTION] applications: tank, cooling, mixing, drag
// [SECTION] population models
#include "procedures/procedures_first_order.h"

#include <cmath>

#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_formulas.h"
#include "support/procedures_runner.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "modules/pyfmt.h"
#include "numeric/pymath.h"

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

py::Result<py::Value> ln2() { return pymath::call_math("log", num(2)); }

// y * e^((-k) t), the anchoring of an exponential fit. Where e^((-k) t) alone
// overflows but the product is representable (a tiny y), the exponent is
// taken as ln|y| + (-k) t and the sign of y restored; the overflow message is
// kept when that exponent is too large too.
py::Result<py::Value> anchored_value(const py::Value& y, const py::Value& k, const py::Value& t) {
    VN_TRY(py::Value nk, py::op_neg(k));
    VN_TRY(py::Value x, py::op_mul(nk, t));
    auto e = guarded_exp(x);
    if (e.ok()) return py::op_mul(y, e.value());
    if (e.error().kind() != py::PyError::Kind::Value) return py::fail(std::move(e).error());
    VN_TRY(py::Value ay, py::builtin_abs(y));
    VN_TRY(py::Value ly, pymath::call_math("log", ay));
    VN_TRY(py::Value lx, py::op_add(ly, x));
    VN_TRY(py::Value m, guarded_exp(lx));
    VN_TRY(bool negative, lt0(y));
    if (negative) return py::op_neg(m);
    return m;
}

}  // namespace

// ---- [SECTION] exponential models ------------------------------------------------

py::Result<py::Value> radiometric_age(py::Value T, py::Value p) {
    VN_CHECK(finite({T, p}));
    VN_TRY(bool bad, le0(T));
    if (!bad) {
        VN_TRY(bool positive, py::op_lt(num(0), p));
        bad = !positive;
        if (positive) {
            VN_TRY(bool at_most_one, py::op_le(p, num(1)));
            bad = !at_most_one;
        }
    }
    if (bad) return refuse("needs a positive half-life T and a remaining fraction p in (0, 1]");
    // T ln(1/p) / ln 2 as -T ln(p) / ln 2: 1/p would round (and overflow for a tiny p),
    // and for p >= 1/2 the logarithm is log1p(p - 1), whose argument is exact.
    VN_TRY(double dp, py::to_float(p));
    const double lp = dp >= 0.5 ? std::log1p(dp - 1.0) : std::log(dp);
    VN_TRY(py::Value c, ln2());
    VN_TRY(py::Value t, mul_div(T, flt(-lp), c));
    VN_TRY(py::Value t_clean, clean_result(t));
    return out_dict({out("t", std::move(t_clean))});
}

Runner run_radiometric_age(const ProcedureRow&, py::Result<py::Value> result,
                           const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"T", "p"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            VN_TRY(py::Value nT, py::op_neg(v[0]));
                            VN_TRY(py::Value l, pymath::call_math("log2", v[1]));
                            VN_TRY(py::Value e, py::op_mul(nT, l));
                            VN_TRY(py::Value e_clean, clean_result(e));
                            return out_dict({out("t", std::move(e_clean))});
                        });
}

py::Result<py::Value> exponential_growth_value(py::Value y0, py::Value k, py::Value t) {
    VN_CHECK(finite({y0, k, t}));
    VN_TRY(py::Value x, product(k, t));
    VN_TRY(py::Value y, exp_times(y0, x));
    VN_TRY(py::Value y_clean, clean_result(y));
    return out_dict({out("y", std::move(y_clean))});
}

Runner run_exponential_growth_value(const ProcedureRow&, py::Result<py::Value> result,
                                    const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"y0", "k", "t"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            // y0 2^(k t / ln 2), the power of 2 taken apart from y0.
                            VN_TRY(Wide y0, wide_of(v[0]));
                            VN_TRY(Wide k, wide_of(v[1]));
                            VN_TRY(Wide t, wide_of(v[2]));
                            const double q = narrow(k * t / wide(std::log(2.0)));
                            py::Value y = flt(y0.m == 0.0 ? Wide{} : y0 * wide_exp2(q));
                            VN_TRY(py::Value y_clean, clean_result(y));
                            return out_dict({out("y", std::move(y_clean))});
                        });
}

namespace {
py::Result<py::Value> decay_constant(const py::Value& T) {
    VN_TRY(py::Value l, ln2());
    VN_TRY(py::Value k, py::op_truediv(l, T));
    return clean_result(k);
}
}  // namespace

py::Result<py::Value> half_life_decay(py::Value N0, py::Value T, py::Value t) {
    VN_CHECK(finite({N0, T, t}));
    VN_TRY(bool bad, le0(T));
    if (bad) return refuse("the half-life T must be positive");
    // N0 2^(-t/T), the power of 2 taken apart from N0 so that neither overflows alone.
    VN_TRY(py::Value nt, py::op_neg(t));
    VN_TRY(py::Value q, quotient(nt, T));
    VN_TRY(Wide n0, wide_of(N0));
    VN_TRY(double dq, py::to_float(q));
    const double p = std::pow(2.0, dq);
    const bool ordinary = std::isfinite(p) && std::fabs(p) >= 0x1p-1022;
    py::Value N = flt(n0 * (ordinary ? wide(p) : wide_exp2(dq)));
    VN_TRY(py::Value N_clean, clean_result(N));
    VN_TRY(py::Value k, decay_constant(T));
    return out_dict({out("N", std::move(N_clean)), out("k", std::move(k))});
}

Runner run_half_life_decay(const ProcedureRow&, py::Result<py::Value> result,
                           const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"N0", "T", "t"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            VN_TRY(py::Value l, ln2());
                            VN_TRY(py::Value nl, py::op_neg(l));
                            VN_TRY(py::Value a, py::op_mul(nl, v[2]));
                            VN_TRY(py::Value x, quotient(a, v[1]));
                            VN_TRY(py::Value N, exp_times(v[0], x));
                            VN_TRY(py::Value N_clean, clean_result(N));
                            VN_TRY(py::Value k, decay_constant(v[1]));
                            return out_dict({out("N", std::move(N_clean)), out("k", std::move(k))});
                        });
}

py::Result<py::Value> exponential_time_to_reach(py::Value y0, py::Value y1, py::Value k) {
    VN_CHECK(finite({y0, y1, k}));
    bool bad = py::eq(k, num(0)) || py::eq(y0, num(0));
    if (!bad) {
        VN_TRY(Wide w1, wide_of(y1));
        VN_TRY(Wide w0, wide_of(y0));
        bad = !((w1 / w0).m > 0.0);
    }
    if (bad) return refuse("needs k != 0 and y1, y0 of the same sign");
    // ln(y1/y0) / k without forming y1/y0 or the quotient in a way that overflows.
    VN_TRY(py::Value l, log_ratio(y1, y0));
    VN_TRY(py::Value t, quotient(l, k));
    VN_TRY(bool behind, lt0(t));
    if (behind) return refuse("the target is not reached for t >= 0 with this rate");
    VN_TRY(py::Value t_clean, clean_result(t));
    return out_dict({out("t", std::move(t_clean))});
}

Runner run_exponential_time_to_reach(const ProcedureRow&, py::Result<py::Value> result,
                                     const Inputs& inputs) {
    return run_analytic(std::move(result), inputs, {"y0", "y1", "k"},
                        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
                            VN_TRY(py::Value a1, py::builtin_abs(v[1]));
                            VN_TRY(py::Value l1, pymath::call_math("log", a1));
                            VN_TRY(py::Value a0, py::builtin_abs(v[0]));
                            VN_TRY(py::Value l0, pymath::call_math("log", a0));
                            VN_TRY(py::Value d, py::op_sub(l1, l0));
                            VN_TRY(py::Value t, py::op_truediv(d, v[2]));
                            VN_TRY(py::Value t_clean, clean_result(t));
                            return out_dict({out("t", std::move(t_clean))});
                        });
}

namespace {
py::Result<py::Value> growth_kind(const py::Value& k) {
    VN_TRY(bool growing, py::op_lt(num(0), k));
    return py::new_str(growing ? "doubling time" : "half-life");
}
}  // namespace

py::Result<py::Value> doubling_time(py::Value k) {
    VN_CHECK(finite({k}));
    if (py::eq(k, num(0))) return refuse("k must not be 0 (no growth or decay)");
    VN_TRY(py::Value l, ln2());
    VN_TRY(py::Value a, py::builtin_abs(k));
    VN_TRY(py::Value t, py::op_truediv(l, a));
    VN_TRY(py::Value t_clean, clean_result(t));
    VN_TRY(py::Value kind, growth_kind(k));
    return out_dict({out("t_char", std::move(t_clean)), out("kind", std::move(kind))});
}

Runner run_doubling_time(const ProcedureRow&, py::Result<py::Value> result, const Inputs& inputs) {
    return run_analytic(
        std::move(result), inputs, {"k"},
        [](const std::vector<py::Value>& v) -> py::Result<py::Value> {
            VN_TRY(py::Value l, pymath::call_math("log1p", num(1)));
            VN_TRY(py::Value a, py::builtin_abs(v[0]));
            VN_TRY(py::Value t, py::op_truediv(l, a));
            VN_TRY(py::Value t_clean, clean_result(t));
            VN_TRY(py::Value kind, growth_kind(v[0]));
            return out_dict({out("t_char", std::move(t_clean)), out("kind", std::move(kind))});
        });
}

py::Result<py::Value> exponential_from_two_points(py::Value t1, py::Value y1, py::Value t2,
                                                  py::Value y2) {
    VN_CHECK(finite({t1, y1, t2, y2}));
    bool bad = py::eq(t1, t2) || py::eq(y1, num(0));
    if (!bad) {
        VN_TRY(Wide w2, wide_of(y2));
        VN_TRY(Wide w1, wide_of(y1));
        bad = !((w2 / w1).m > 0.0);
    }
    if (bad) return refuse("needs two different times and two nonzero values of the same sign");
    // ln(y2/y1) / (t2 - t1) with the ratio, the difference and the quotient formed
    // without overflow.
    VN_TRY(Wide wt2, wide_of(t2));
    VN_TRY(Wide wt1, wide_of(t1));
    VN_TRY(py::Value lv, log_ratio(y2, y1));
    VN_TRY(Wide wl, wide_of(lv));
    py::Value k = flt(wl / (wt2 - wt1));
    VN_TRY(py::Value k_clean, clean_result(k));
    VN_TRY(py::Value y0, anchored_value(y1, k, t1));
    VN_TRY(py::Value y0_clean, clean_result(y0));
    return out_dict({out("k", std::move(k_clean)), out("y0", std::move(y0_clean))});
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
            VN_TRY(py::Value a2, py::builtin_abs(v[3]));
            VN_TRY(py::Value l2, pymath::call_math("log", a2));
            VN_TRY(py::Value a1, py::builtin_abs(v[1]));
            VN_TRY(py::Value l1, pymath::call_math("log", a1));
            VN_TRY(py::Value dl, py::op_sub(l2, l1));
            VN_TRY(py::Value dt, py::op_sub(v[2], v[0]));
            VN_TRY(py::Value k, py::op_truediv(dl, dt));
            VN_TRY(py::Value k_clean, clean_result(k));
            VN_TRY(py::Value y0, anchored_value(v[3], k, v[2]));
            VN_TRY(py::Value y0_clean, clean_result(y0));
            return out_dict({out("k", std::move(k_clean)), out("y0", std::move(y0_clean))});
        });
}

// ---- [SECTION] applications: tank, cooling, mixing, drag ---------------------------

py::Result<py::Value> torricelli_draining(py::Value h0, py::Value k, py::Value t) {
    VN_CHECK(finite({h0, k, t}));
    VN_TRY(bool bad, first_holds({{h0, true}, {k, true}, {t, false}}));
    if (bad) return refuse("needs h0 > 0, k > 0 and t >= 0");
    VN_TRY(py::Value r, pymath::call_math("sqrt", h0));
    VN_TRY(py::Value r2, py::op_mul(num(2), r));
    VN_TRY(py::Value t_empty, py::op_truediv(r2, k));
    VN_TRY(bool before, py::op_lt(t, t_empty));
    py::Value h = py::new_float(0.0);
    if (before) {
        VN_TRY(py::Value s, pymath::call_math("sqrt", h0));
        VN_TRY(py::Value a, py::op_mul(k, t));
        VN_TRY(py::Value b, py::op_truediv(a, num(2)));
        VN_TRY(py::Value d, py::op_sub(s, b));
        VN_TRY(h, py::op_pow(d, num(2)));
    }
    VN_TRY(py::Value h_clean, clean_result(h));
    VN_TRY(py::Value te_clean, clean_result(t_empty));
    return out_dict({out("h", std::move(h_clean)), out("t_empty", std::move(te_clean))});
}

namespace {
// ln((T0 - Ta) / (T1 - Ta)) / divisor, cleaned.
py::Result<py::Value> cooling_log_ratio(const py::Value& T0, const py::Value& Ta,
                                        const py::Value& T1, const py::Value& divisor) {
    // The differences and their ratio are formed without overflow (T0 = 1e308 above
    // Ta = -1e308 is a temperature difference of 2e308).
    VN_TRY(Wide wd, wide_of(T0));
    VN_TRY(Wide wa, wide_of(Ta));
    VN_TRY(Wide w1, wide_of(T1));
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
    VN_TRY(bool bad_k, le0(k));
    if (bad_k) return refuse("the cooling constant k must be positive");
    bool bad = py::eq(T0, Ta);
    if (!bad) {
        VN_TRY(bool inside, between(T0, Ta, T1, true));
        bad = !inside;
    }
    if (!bad) {
        VN_TRY(Wide w0, wide_of(T0));
        VN_TRY(Wide wa, wide_of(Ta));
        VN_TRY(Wide w1, wide_of(T1));
        const Wide q = (w1 - wa) / (w0 - wa);
        bad = !(q.m > 0.0);
    }
    if (bad) return refuse("T1 must lie between the ambient temperature and T0");
    VN_TRY(py::Value t, cooling_log_ratio(T0, Ta, T1, k));
    return out_dict({out("t", std::move(t))});
}

py::Result<py::Value> newton_cooling_temperature(py::Value T0, py::Value Ta, py::Value k,
                                                 py::Value t) {
    VN_CHECK(finite({T0, Ta, k, t}));
    VN_TRY(bool bad_k, le0(k));
    if (bad_k) return refuse("the cooling constant k must be positive");
    // Ta + (T0 - Ta) e^(-k t), in its expm1 arrangement for short times.
    VN_TRY(py::Value m, py::op_neg(k));
    VN_TRY(py::Value x, product(m, t));
    VN_TRY(py::Value T, relaxation(Ta, T0, x));
    VN_TRY(py::Value T_clean, clean_result(T));
    return out_dict({out("T", std::move(T_clean))});
}

py::Result<py::Value> newton_cooling_constant(py::Value T0, py::Value Ta, py::Value T1,
                                              py::Value t1) {
    VN_CHECK(finite({T0, Ta, T1, t1}));
    VN_TRY(bool bad, le0(t1));
    if (!bad) bad = py::eq(T0, Ta);
    if (!bad) {
        VN_TRY(bool inside, between(T0, Ta, T1, false));
        bad = !inside;
    }
    if (bad) return refuse("needs t1 > 0 and T1 strictly between Ta and T0");
    VN_TRY(py::Value k, cooling_log_ratio(T0, Ta, T1, t1));
    return out_dict({out("k", std::move(k))});
}

namespace {
// L + (A0 - L) e^((-r) t / V), unrounded.
py::Result<py::Value> tank_amount(const py::Value& L, const py::Value& V, const py::Value& r,
                                  const py::Value& A0, const py::Value& t) {
    // L + (A0 - L) e^x in its expm1 arrangement: for a short time the amount that has
    // flowed in is (L - A0)(1 - e^x), not the difference of two nearly equal amounts.
    VN_TRY(py::Value m, py::op_neg(r));
    VN_TRY(py::Value y, mul_div(m, t, V));
    return relaxation(L, A0, y);
}
}  // namespace

py::Result<py::Value> mixing_tank(py::Value V, py::Value r, py::Value c_in, py::Value A0,
                                  py::Value t) {
    VN_CHECK(finite({V, r, c_in, A0, t}));
    VN_TRY(bool bad, first_holds({{V, true}, {r, true}, {c_in, false}, {A0, false}}));
    if (bad) return refuse("needs V > 0, r > 0, c_in >= 0, A0 >= 0");
    VN_TRY(py::Value L, py::op_mul(c_in, V));
    VN_TRY(py::Value A, tank_amount(L, V, r, A0, t));
    VN_TRY(py::Value A_clean, clean_result(A));
    VN_TRY(py::Value L_clean, clean_result(L));
    VN_TRY(py::Value A_again, tank_amount(L, V, r, A0, t));
    VN_TRY(py::Value c, py::op_truediv(A_again, V));
    VN_TRY(py::Value c_clean, clean_result(c));
    return out_dict({out("A", std::move(A_clean)), out("A_limit", std::move(L_clean)),
                     out("concentration", std::move(c_clean))});
}

py::Result<py::Value> quadratic_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                              py::Value t) {
    VN_CHECK(finite({m, c, g, v0, t}));
    VN_TRY(bool bad, first_holds({{m, true}, {c, true}, {g, true}, {v0, false}, {t, false}}));
    if (bad) return refuse("needs m, c, g > 0, v0 >= 0 and t >= 0");
    // v_t = sqrt(m g / c) and g t / v_t as m 2^e: m g / c may leave the double range
    // while its square root does not.
    VN_TRY(Wide wm, wide_of(m));
    VN_TRY(Wide wg, wide_of(g));
    VN_TRY(Wide wc, wide_of(c));
    VN_TRY(Wide wt, wide_of(t));
    const Wide wvt = wide_sqrt(wm * wg / wc);
    py::Value vt = flt(wvt);
    py::Value u = flt(wg * wt / wvt);
    py::Value v = vt;
    if (!py::eq(v0, vt)) {
        VN_TRY(bool below, py::op_lt(v0, vt));
        if (below) {
            VN_TRY(py::Value ratio, py::op_truediv(v0, vt));
            VN_TRY(py::Value at, pymath::call_math("atanh", ratio));
            VN_TRY(py::Value arg, py::op_add(u, at));
            VN_TRY(py::Value th, pymath::call_math("tanh", arg));
            VN_TRY(v, py::op_mul(vt, th));
        } else {
            VN_TRY(py::Value ratio, py::op_truediv(vt, v0));
            VN_TRY(py::Value at, pymath::call_math("atanh", ratio));
            VN_TRY(py::Value arg, py::op_add(u, at));
            VN_TRY(py::Value th, pymath::call_math("tanh", arg));
            VN_TRY(v, py::op_truediv(vt, th));
        }
    }
    VN_TRY(py::Value v_clean, clean_result(v));
    VN_TRY(py::Value vt_clean, clean_result(vt));
    return out_dict({out("v", std::move(v_clean)), out("v_terminal", std::move(vt_clean))});
}

py::Result<py::Value> linear_drag_velocity(py::Value m, py::Value c, py::Value g, py::Value v0,
                                           py::Value t) {
    VN_CHECK(finite({m, c, g, v0, t}));
    VN_TRY(bool bad, first_holds({{m, true}, {c, true}}));
    if (bad) return refuse("needs m > 0 and c > 0");
    VN_TRY(py::Value mg, py::op_mul(m, g));
    VN_TRY(py::Value vt, py::op_truediv(mg, c));
    VN_TRY(py::Value d, py::op_sub(v0, vt));
    VN_TRY(py::Value nc, py::op_neg(c));
    VN_TRY(py::Value ct, py::op_mul(nc, t));
    VN_TRY(py::Value x, py::op_truediv(ct, m));
    // v = vt + d e^x; for small |x| the two terms cancel and v0 + d expm1(x)
    // keeps the digits.
    VN_TRY(auto terms, relaxation_terms(vt, v0, d, x));
    VN_TRY(py::Value v, py::op_add(terms.first, terms.second));
    VN_TRY(py::Value v_clean, clean_result(v));
    VN_TRY(py::Value vt_clean, clean_result(vt));
    return out_dict({out("v", std::move(v_clean)), out("v_terminal", std::move(vt_clean))});
}

// ---- [SECTION] population models --------------------------------------------------

py::Result<py::Value> logistic_value(py::Value P0, py::Value r, py::Value K, py::Value t) {
    VN_CHECK(finite({P0, r, K, t}));
    VN_TRY(bool bad, first_holds({{P0, true}, {K, true}, {r, true}}));
    if (bad) return refuse("needs P0 > 0, K > 0 and r > 0");
    // K P0 / (P0 + (K - P0) e^(-r t)). The denominator is K at t = 0 and is taken in its
    // expm1 arrangement near there; it and the product K P0 are kept as m 2^e, so that far
    // back in time, where e^(-r t) leaves the double range, the population (about
    // P0 e^(r t) K / (K - P0)) is still formed, down to 0 below the range.
    VN_TRY(py::Value N, py::op_neg(r));
    VN_TRY(py::Value E, product(N, t));
    VN_TRY(Wide wK, wide_of(K));
    VN_TRY(Wide wp, wide_of(P0));
    const Wide S = relaxation_wide(wp, wK, E.as_float());
    if (!(S.m > 0.0)) {
        // P0 > K and t before the time at which the solution through P0 is unbounded
        // (going back from t = 0): ln(1 - K/P0) / r.
        VN_TRY(double dr, py::to_float(r));
        const double blowup = std::log1p(-narrow(wK / wp)) / dr;
        VN_TRY(std::string text, pyfmt::format_value(py::new_float(blowup), "g"));
        return refuse("the solution is unbounded before t (going back from P0 > K it blows up "
                      "at t = " + text + ")");
    }
    VN_TRY(py::Value P_clean, clean_result(flt(wK * wp / S)));
    return out_dict({out("P", std::move(P_clean))});
}

Runner run_logistic_value(const ProcedureRow&, py::Result<py::Value> result, const Inputs& inputs) {
    return run_analytic(
        std::move(result), inputs, {"P0", "r", "K", "t"},
        [](const std::vector<py::Value>& v) { return logistic_solution(v[0], v[1], v[2], v[3]); });
}

py::Result<py::Value> logistic_inflection(py::Value P0, py::Value r, py::Value K) {
    VN_CHECK(finite({P0, r, K}));
    VN_TRY(bool ok, py::op_lt(num(0), r));
    if (ok) {
        VN_TRY(ok, py::op_lt(num(0), K));
    }
    if (ok) {
        VN_TRY(ok, py::op_lt(num(0), P0));
    }
    if (ok) {
        VN_TRY(py::Value half, py::op_truediv(K, num(2)));
        VN_TRY(ok, py::op_lt(P0, half));
    }
    if (!ok) return refuse("needs r > 0, K > 0 and 0 < P0 < K/2 (the inflection lies ahead)");
    // ln(K/P0 - 1) / r with K/P0 - 1 as m 2^e (K/P0 may overflow), r K / 4 likewise.
    VN_TRY(Wide wK, wide_of(K));
    VN_TRY(Wide wP0, wide_of(P0));
    VN_TRY(Wide wr, wide_of(r));
    const Wide q1 = wK / wP0 - wide(1.0);
    const double plain = narrow(q1);
    const double l = std::isfinite(plain) && plain >= 0x1p-1022 ? std::log(plain) : wide_log(q1);
    VN_TRY(py::Value ti, quotient(flt(l), r));
    VN_TRY(py::Value ti_clean, clean_result(ti));
    VN_TRY(py::Value half, py::op_truediv(K, num(2)));
    VN_TRY(py::Value half_clean, clean_result(half));
    VN_TRY(py::Value rate_clean, clean_result(flt(wr * wK / wide(4.0))));
    return out_dict({out("t_inflection", std::move(ti_clean)),
                     out("P_inflection", std::move(half_clean)),
                     out("max_rate", std::move(rate_clean))});
}

py::Result<py::Value> logistic_harvesting(py::Value r, py::Value K, py::Value H) {
    VN_CHECK(finite({r, K, H}));
    VN_TRY(bool bad, first_holds({{r, true}, {K, true}, {H, false}}));
    if (bad) return refuse("needs r > 0, K > 0 and H >= 0");
    // r K / 4 and the roots as m 2^e: r K may underflow (or overflow) although the
    // equilibria are ordinary numbers.
    VN_TRY(Wide wr, wide_of(r));
    VN_TRY(Wide wK, wide_of(K));
    VN_TRY(Wide wH, wide_of(H));
    const Wide wHc = wr * wK / wide(4.0);
    py::Value Hc = flt(wHc);
    const bool collapse = (wH - wHc).m > 0.0;
    if (collapse) {
        VN_TRY(std::string text, pyfmt::format_value(Hc, "g"));
        return refuse("no equilibrium: the harvest exceeds the maximum sustainable yield rK/4 = " +
                      text + " (collapse)");
    }
    if ((wH - wHc).m == 0.0) {
        VN_TRY(py::Value h1, py::op_truediv(K, num(2)));
        VN_TRY(py::Value high, clean_result(h1));
        VN_TRY(py::Value h2, py::op_truediv(K, num(2)));
        VN_TRY(py::Value low, clean_result(h2));
        VN_TRY(py::Value hc, clean_result(Hc));
        return out_dict({out("y_high", std::move(high)), out("y_low", std::move(low)),
                         out("H_critical", std::move(hc)),
                         out("stability_high", py::new_str("semi-stable")),
                         out("stability_low", py::new_str("semi-stable"))});
    }
    const Wide half = wK / wide(2.0);
    const Wide q = wide(4.0) * wH / (wr * wK);
    const Wide s = wide_sqrt(wide(1.0) - q);
    const Wide yh = half * (wide(1.0) + s);
    // The smaller root from the product of the roots K H / r: the difference
    // half (1 - s) would cancel when H is small.
    const Wide yl = wH * wK / (wr * yh);
    VN_TRY(py::Value high, clean_result(flt(yh)));
    VN_TRY(py::Value low, clean_result(flt(yl)));
    VN_TRY(py::Value hc, clean_result(Hc));
    return out_dict({out("y_high", std::move(high)), out("y_low", std::move(low)),
                     out("H_critical", std::move(hc)), out("stability_high", py::new_str("stable")),
                     out("stability_low", py::new_str("unstable"))});
}

py::Result<py::Value> gompertz_growth(py::Value y0, py::Value r, py::Value K, py::Value t) {
    VN_CHECK(finite({y0, r, K, t}));
    VN_TRY(bool bad, first_holds({{y0, true}, {K, true}}));
    if (bad) return refuse("needs y0 > 0 and K > 0");
    // K e^(ln(y0/K) e^(-r t)): the ratio's logarithm without forming y0/K, each exponential
    // times its factor without overflow of the exponential alone.
    VN_TRY(py::Value L, log_ratio(y0, K));
    VN_TRY(py::Value nr, py::op_neg(r));
    VN_TRY(py::Value x, product(nr, t));
    // u = ln(y0/K) e^(-r t) may be -inf (the value underflows to 0, not an overflow).
    VN_TRY(Wide wl, wide_of(L));
    VN_TRY(double dx, py::to_float(x));
    VN_TRY(py::Value y, exp_times(K, flt(wl * wide_exp(dx))));
    VN_TRY(py::Value y_clean, clean_result(y));
    return out_dict({out("y", std::move(y_clean))});
}

}  // namespace procedures
