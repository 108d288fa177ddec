// Dynamical-systems procedures. Three kinds of arithmetic, each where it fits:
// - runtime formulas (Nums, one value-runtime call per operation in the order
//   written) for the equilibria, the Jacobians and every reported value whose
//   last bits the 12-digit result depends on;
// - exact rationals for the classifications of a linearisation (no tolerance);
// - 256-bit numbers for the Newton refinement of a typed equilibrium (steps
//   below 2^-220 of the iterate, within 1e-6 of the typed point, else it is used);
// - plain doubles for the other iterations: the SIR final-size bisection (down to
//   two neighbouring doubles) and the logistic map's Lyapunov run, whose double
//   loop makes the value loop's IEEE operations in the same order, settling at
//   1e-14 and charging the same work-budget steps.
//
// [SECTION] shared helpers
// [SECTION] planar equilibria
// [SECTION] epidemics
// [SECTION] Lorenz system and Brusselator
// [SECTION] logistic map
#include "procedures/procedures_dynamical.h"

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/sym.h"
#include "handwritten/handwritten.h"
#include "methods/py_methods.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_runner.h"
#include "support/procedures_symbols.h"
#include "symbolic/pympf_eval.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {

// ---- [SECTION] shared helpers ---------------------------------------------------

namespace {

py::Result<py::Value> sympy(std::string_view name, std::vector<py::Value> args) {
    return pysym::call_sympy(name, args);
}

py::Result<py::Value> method(const py::Value& receiver, std::string_view name,
                             std::vector<py::Value> args) {
    return py::call_method(receiver, name, args);
}

// The stability of a nonlinear system's equilibrium as its linearization
// shows it: a center or a degenerate type of the linearization decides
// nothing about the nonlinear system (at a Hopf point the Brusselator's
// equilibrium is a center of its linearization yet attracts), so those say
// "linearization inconclusive"; every other type keeps its stability. One
// wording for every page that judges a nonlinear equilibrium by its
// linearization.
py::Value linearization_stability(std::string_view type, py::Value stability) {
    if (type == "center" || type.starts_with("degenerate"))
        return py::new_str("linearization inconclusive");
    return stability;
}

// (type, stability) of the equilibrium with the Jacobian [[j00, j01], [j10, j11]]
// of a nonlinear system, the stability as the linearization shows it. The
// entries are evaluated in order first.
py::Result<std::pair<py::Value, py::Value>> classify_jacobian(Arg j00_in, Arg j01_in, Arg j10_in,
                                                              Arg j11_in) {
    VN_TRY(py::Value j00, j00_in.get());
    VN_TRY(py::Value j01, j01_in.get());
    VN_TRY(py::Value j10, j10_in.get());
    VN_TRY(py::Value j11, j11_in.get());
    VN_TRY(py::Value pair, classify_jacobian_2x2(j00, j01, j10, j11));
    VN_TRY(py::Value type, py::get_item(pair, num(0)));
    VN_TRY(py::Value stability, py::get_item(pair, num(1)));
    py::Value shown = linearization_stability(py::to_str(type), std::move(stability));
    return std::pair{std::move(type), std::move(shown)};
}

// The logistic map's step (r * x) * (1 - x).
py::Result<py::Value> logistic_step(const py::Value& r, const py::Value& x) {
    return eval(r * x * (1 - x));
}

// The logistic map's Lyapunov run: the transient (the last three iterates,
// how many there were, the next step to take, whether it settled), then the
// averaging (how many terms were summed, their sum).
constexpr std::int64_t kLyapunovTransient = 1000000;
struct LyapunovRun {
    py::Value x, back1, back2;  // the iterate and the two before it
    std::int64_t length = 0;    // iterates made
    std::int64_t step = 0;      // the next transient step
    bool settled = false;
    std::int64_t averaged = 0;  // logarithms summed
    py::Value total;            // their sum
};

// The run on doubles, as far as it goes the same way: for a Float r and x0
// every value of the value loops is a Float, each operator one IEEE operation
// (the Ints 1 and 2 convert exactly) and math.log is std::log,
// so the loops below make the same operations in the same order. Each
// iteration charges the work budget the steps the value loop counts (three
// for a map step, two or three more for the settling test, eight per
// averaged term); an iteration the budget cannot hold, and an averaged term
// that ends the run as superstable, are left to the value loops, which go on
// from the state reached and report exactly what they always do.
void lyapunov_doubles(LyapunovRun& run, const py::Value& r, bool decays, std::int64_t count,
                      double superstable_gap) {
    if (!r.is(py::Kind::Float) || !run.x.is(py::Kind::Float)) return;
    const double rd = r.as_float();
    double x = run.x.as_float(), back1 = 0.0, back2 = 0.0;
    std::int64_t length = 0, step = 0;
    bool settled = false;
    for (; step < kLyapunovTransient; ++step) {
        const std::uint64_t charge = length + 1 > 2 ? (decays ? 5 : 6) : 3;
        if (!py::budget_take(charge)) break;
        const double next = (rd * x) * (1.0 - x);
        back2 = back1;
        back1 = x;
        x = next;
        ++length;
        if (length > 2) {
            const double ad = std::fabs(x - back2);
            const double bound = decays ? 1e-14 : 1e-14 * std::fabs(x);
            if (ad <= bound) {
                settled = true;
                ++step;
                break;
            }
        }
    }
    run.x = py::new_float(x);
    if (length >= 1) run.back1 = py::new_float(back1);
    if (length >= 2) run.back2 = py::new_float(back2);
    run.length = length;
    run.step = step;
    run.settled = settled;
    if (!settled) return;
    double total = 0.0;
    std::int64_t k = 0;
    for (; k < count; ++k) {
        const double one_m = 1.0 - 2.0 * x;
        const double d = std::fabs(rd * one_m);
        if (std::fabs(one_m) <= superstable_gap || d == 0.0) break;
        if (!py::budget_take(8)) break;
        total = total + std::log(d);
        x = (rd * x) * (1.0 - x);
    }
    run.x = py::new_float(x);
    run.averaged = k;
    run.total = py::new_float(total);
}

}  // namespace

// ---- [SECTION] planar equilibria -----------------------------------------------

namespace {

// The point that the equilibrium test accepted is refined before the Jacobian is
// formed, so that the rounding of the typed point (1/3 typed as 0.3333333333333333)
// never decides between center, spiral and node: the typed decimal itself when f and
// g vanish there exactly, else Newton's method on (f, g) at kRefineBits bits from
// it, then the simplest nearby rational point where f and g vanish exactly.
constexpr std::uint64_t kRefineBits = 256;
// Newton's steps end below 2^-220 of the iterate; a refined point must stay within
// 1e-6 of the typed one (relative to its size), or the typed point is used.
constexpr int kNewtonStopExponent = -220;
constexpr double kNewtonReach = 1e-6;
constexpr int kNewtonIterations = 400;
// The relative size below which a Jacobian value counts as 0: the arithmetic of the
// exact point's values, that of a refined point, and the rounding of a typed point
// that could not be refined.
const double kExactPointNoise = std::ldexp(1.0, -200);
const double kRefinedPointNoise = std::ldexp(1.0, -120);
constexpr double kTypedPointNoise = 1e-12;

using pympf::Mpf;

Mpf mp_op(int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& a, const Mpf& b) {
    Mpf r(kRefineBits);
    op(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
    return r;
}
Mpf mp_add(const Mpf& a, const Mpf& b) { return mp_op(mpfr_add, a, b); }
Mpf mp_sub(const Mpf& a, const Mpf& b) { return mp_op(mpfr_sub, a, b); }
Mpf mp_mul(const Mpf& a, const Mpf& b) { return mp_op(mpfr_mul, a, b); }
Mpf mp_div(const Mpf& a, const Mpf& b) { return mp_op(mpfr_div, a, b); }
Mpf mp_abs(const Mpf& a) {
    Mpf r(kRefineBits);
    mpfr_abs(r.raw(), a.raw(), MPFR_RNDN);
    return r;
}
Mpf mp_scaled(const Mpf& a, double factor) {
    Mpf r(kRefineBits);
    mpfr_mul_d(r.raw(), a.raw(), factor, MPFR_RNDN);
    return r;
}
Mpf mp_rational(const sym::Rational& q) {
    Mpf r(kRefineBits);
    mpfr_set_q(r.raw(), q.get_mpq_t(), MPFR_RNDN);
    return r;
}
bool mp_less(const Mpf& a, const Mpf& b) { return mpfr_less_p(a.raw(), b.raw()) != 0; }
// max(1, |a|).
Mpf mp_size(const Mpf& a) {
    Mpf one(kRefineBits);
    mpfr_set_ui(one.raw(), 1, MPFR_RNDN);
    Mpf m = mp_abs(a);
    return mp_less(m, one) ? one : m;
}

// The value of e with x and y bound, at kRefineBits bits; none where it has no
// finite real value.
std::optional<Mpf> value_at(const sym::ExprRef& e, const Mpf& x, const Mpf& y) {
    const pympf::MpLookup lookup = [&](std::string_view name) -> std::optional<Mpf> {
        if (name == "x") return x;
        if (name == "y") return y;
        return std::nullopt;
    };
    pympf::PrecisionGuard guard;
    pympf::restore_working_precision(kRefineBits);
    auto r = pympf::eval_mp(*e, lookup, kRefineBits);
    if (!r.ok() || !r.value().is_finite()) return std::nullopt;
    return std::move(r).value();
}

struct PlanarSystem {
    sym::ExprRef f, g;
    sym::ExprRef jac[2][2];  // d(f, g)/d(x, y), not yet at a point
};

// The root of (f, g) that Newton's method reaches from (x, y), or none when it does
// not converge, meets a singular Jacobian or strays from the start.
std::optional<std::pair<Mpf, Mpf>> newton_refine(const PlanarSystem& sys, Mpf x, Mpf y) {
    const Mpf x0 = x, y0 = y;
    for (int it = 0; it < kNewtonIterations; ++it) {
        auto f = value_at(sys.f, x, y);
        auto g = value_at(sys.g, x, y);
        if (!f || !g) return std::nullopt;
        if (f->is_zero() && g->is_zero()) return std::pair{std::move(x), std::move(y)};
        std::optional<Mpf> j[2][2];
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                j[r][c] = value_at(sys.jac[r][c], x, y);
                if (!j[r][c]) return std::nullopt;
            }
        const Mpf det = mp_sub(mp_mul(*j[0][0], *j[1][1]), mp_mul(*j[0][1], *j[1][0]));
        if (det.is_zero() || !det.is_finite()) return std::nullopt;
        const Mpf dx = mp_div(mp_sub(mp_mul(*f, *j[1][1]), mp_mul(*g, *j[0][1])), det);
        const Mpf dy = mp_div(mp_sub(mp_mul(*j[0][0], *g), mp_mul(*j[1][0], *f)), det);
        x = mp_sub(x, dx);
        y = mp_sub(y, dy);
        if (!x.is_finite() || !y.is_finite()) return std::nullopt;
        if (mp_less(mp_scaled(mp_size(x0), kNewtonReach), mp_abs(mp_sub(x, x0))) ||
            mp_less(mp_scaled(mp_size(y0), kNewtonReach), mp_abs(mp_sub(y, y0)))) {
            return std::nullopt;
        }
        const Mpf tiny_x = mp_scaled(mp_size(x), std::ldexp(1.0, kNewtonStopExponent));
        const Mpf tiny_y = mp_scaled(mp_size(y), std::ldexp(1.0, kNewtonStopExponent));
        if (!mp_less(tiny_x, mp_abs(dx)) && !mp_less(tiny_y, mp_abs(dy))) {
            return std::pair{std::move(x), std::move(y)};
        }
    }
    return std::nullopt;
}

// The simplest rational (the first convergent of the continued fraction) within
// 2^-180 of x relative to its size, with a denominator below 2^48; none otherwise.
std::optional<sym::Rational> nearby_rational(const Mpf& x) {
    sym::Rational q;
    mpfr_get_q(q.get_mpq_t(), x.raw());
    const sym::Rational size = abs(q) > 1 ? sym::Rational(abs(q)) : sym::Rational(1);
    sym::Rational tol = size;
    mpq_div_2exp(tol.get_mpq_t(), tol.get_mpq_t(), 180);
    const sym::BigInt limit = sym::BigInt(1) << 48;
    sym::BigInt h1 = 1, h2 = 0, k1 = 0, k2 = 1;
    sym::Rational r = q;
    for (int term = 0; term < 200; ++term) {
        sym::BigInt a;
        mpz_fdiv_q(a.get_mpz_t(), r.get_num_mpz_t(), r.get_den_mpz_t());
        const sym::BigInt h = a * h1 + h2;
        const sym::BigInt k = a * k1 + k2;
        if (k > limit) return std::nullopt;
        sym::Rational c(h, k);
        c.canonicalize();
        if (abs(q - c) <= tol) return c;
        r -= a;
        if (r == 0) return std::nullopt;
        r = 1 / r;
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
    }
    return std::nullopt;
}

// Whether both right-hand sides vanish exactly at the point map P.
py::Result<bool> vanishes_exactly(const py::Value& F, const py::Value& G, const py::Value& P) {
    for (const py::Value* e : {&F, &G}) {
        VN_TRY(py::Value v, method(*e, "subs", {P}));
        VN_TRY(sym::ExprRef ev, pysym::to_expr(v));
        if (!sym::is_zero(ev)) return false;
    }
    return true;
}

py::Result<py::Value> point_map(const sym::Rational& X, const sym::Rational& Y) {
    VN_TRY(py::Value x, symbol_x());
    VN_TRY(py::Value y, symbol_y());
    return py::new_dict({{std::move(x), pysym::expr_value(sym::make_number(X))},
                         {std::move(y), pysym::expr_value(sym::make_number(Y))}});
}

// The Jacobian at the equilibrium with the decisions taken on it: the four entries
// as doubles, the flags and the signs of trace, determinant and discriminant.
struct JacobianDecision {
    double entries[2][2] = {};
    double trace = 0.0, det = 0.0;
    int tr_sign = 0, det_sign = 0, disc_sign = 0;
    bool scalar = false, zero = false;
};

int sign_of(const Mpf& v) { return v.is_zero() ? 0 : (v.negative() ? -1 : 1); }

// The decisions on Jacobian values known to a relative noise: a value below noise
// times the size of the terms that formed it counts as 0.
JacobianDecision decide_numeric(const Mpf (&j)[2][2], double noise) {
    Mpf size = Mpf::zero(kRefineBits);
    for (const auto& row : j)
        for (const Mpf& v : row)
            if (mp_less(size, mp_abs(v))) size = mp_abs(v);
    Mpf e[2][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            e[r][c] =
                mp_less(mp_scaled(size, noise), mp_abs(j[r][c])) ? j[r][c] : Mpf::zero(kRefineBits);
    auto flushed = [noise](const Mpf& v, const Mpf& terms) {
        return mp_less(mp_scaled(terms, noise), mp_abs(v)) ? v : Mpf::zero(kRefineBits);
    };
    const Mpf diag_terms = mp_add(mp_abs(e[0][0]), mp_abs(e[1][1]));
    const Mpf T = flushed(mp_add(e[0][0], e[1][1]), diag_terms);
    const Mpf p = mp_mul(e[0][0], e[1][1]), q = mp_mul(e[0][1], e[1][0]);
    const Mpf D = flushed(mp_sub(p, q), mp_add(mp_abs(p), mp_abs(q)));
    // T^2 - 4 D = (j00 - j11)^2 + 4 j01 j10.
    const Mpf spread = mp_sub(e[0][0], e[1][1]);
    const Mpf s2 = mp_mul(spread, spread), q4 = mp_scaled(q, 4.0);
    const Mpf Q = flushed(mp_add(s2, q4), mp_add(mp_mul(diag_terms, diag_terms), mp_abs(q4)));
    JacobianDecision out;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) out.entries[r][c] = pympf::mpf_to_f64(e[r][c]);
    out.trace = pympf::mpf_to_f64(T);
    out.det = pympf::mpf_to_f64(D);
    out.tr_sign = sign_of(T);
    out.det_sign = sign_of(D);
    out.disc_sign = sign_of(Q);
    out.zero = e[0][0].is_zero() && e[0][1].is_zero() && e[1][0].is_zero() && e[1][1].is_zero();
    out.scalar = e[0][1].is_zero() && e[1][0].is_zero() && flushed(spread, diag_terms).is_zero();
    return out;
}

// The decisions on exact rational entries: no tolerance at all.
JacobianDecision decide_exact(const sym::Rational (&j)[2][2]) {
    const sym::Rational T = j[0][0] + j[1][1];
    const sym::Rational D = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    const sym::Rational Q = T * T - 4 * D;
    JacobianDecision out;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) out.entries[r][c] = pympf::mpf_to_f64(mp_rational(j[r][c]));
    out.trace = pympf::mpf_to_f64(mp_rational(T));
    out.det = pympf::mpf_to_f64(mp_rational(D));
    out.tr_sign = sgn(T);
    out.det_sign = sgn(D);
    out.disc_sign = sgn(Q);
    out.zero = j[0][0] == 0 && j[0][1] == 0 && j[1][0] == 0 && j[1][1] == 0;
    out.scalar = j[0][1] == 0 && j[1][0] == 0 && j[0][0] == j[1][1];
    return out;
}

// The Jacobian at an exact point: exact where every entry is a rational number,
// else its values at kRefineBits bits. Value "not a finite number" for an entry
// without a finite value there.
py::Result<JacobianDecision> jacobian_at_exact_point(const PlanarSystem& sys, const py::Value& P) {
    bool rational = true;
    sym::Rational exact[2][2];
    Mpf values[2][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            VN_TRY(py::Value v, method(pysym::expr_value(sys.jac[r][c]), "subs", {P}));
            VN_TRY(sym::ExprRef e, pysym::to_expr(v));
            if (e->is_number()) {
                exact[r][c] = e->number();
                values[r][c] = mp_rational(e->number());
                continue;
            }
            rational = false;
            auto m = value_at(e, Mpf::zero(kRefineBits), Mpf::zero(kRefineBits));
            if (!m) return refuse("not a finite number");
            values[r][c] = std::move(*m);
        }
    if (rational) return decide_exact(exact);
    return decide_numeric(values, kExactPointNoise);
}

py::Result<JacobianDecision> jacobian_at_point(const PlanarSystem& sys, const Mpf& x, const Mpf& y,
                                               double noise) {
    Mpf values[2][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto m = value_at(sys.jac[r][c], x, y);
            if (!m) return refuse("not a finite number");
            values[r][c] = std::move(*m);
        }
    return decide_numeric(values, noise);
}

// The Jacobian at the equilibrium that the point (X0, Y0) stands for.
py::Result<JacobianDecision> equilibrium_jacobian(const PlanarSystem& sys, const py::Value& F,
                                                  const py::Value& G, const sym::Rational& X0,
                                                  const sym::Rational& Y0) {
    VN_TRY(py::Value P0, point_map(X0, Y0));
    VN_TRY(bool exact, vanishes_exactly(F, G, P0));
    if (exact) return jacobian_at_exact_point(sys, P0);
    std::optional<std::pair<Mpf, Mpf>> root = newton_refine(sys, mp_rational(X0), mp_rational(Y0));
    if (!root) return jacobian_at_point(sys, mp_rational(X0), mp_rational(Y0), kTypedPointNoise);
    std::optional<sym::Rational> X = nearby_rational(root->first);
    std::optional<sym::Rational> Y = nearby_rational(root->second);
    if (X && Y) {
        VN_TRY(py::Value P, point_map(*X, *Y));
        VN_TRY(bool on_point, vanishes_exactly(F, G, P));
        if (on_point) return jacobian_at_exact_point(sys, P);
    }
    return jacobian_at_point(sys, root->first, root->second, kRefinedPointNoise);
}

}  // namespace

py::Result<py::Value> nonlinear_equilibrium_type(py::Value f, py::Value g, py::Value x0,
                                                 py::Value y0) {
    VN_CHECK(finite({x0, y0}));
    py::Value names = py::new_tuple({py::new_str("x"), py::new_str("y")});
    VN_TRY(py::Value F, handwritten::call("differential_equations:parse_text",
                                          std::vector<py::Value>{f, names}));
    VN_TRY(py::Value G, handwritten::call("differential_equations:parse_text",
                                          std::vector<py::Value>{g, names}));

    // The point as the exact decimal value of the shortest text of each double.
    VN_TRY(py::Value x, symbol_x());
    VN_TRY(py::Value fx0, py::builtin_float(x0));
    VN_TRY(py::Value X0, sympy("Rational", {py::new_str(py::repr(fx0))}));
    VN_TRY(py::Value y, symbol_y());
    VN_TRY(py::Value fy0, py::builtin_float(y0));
    VN_TRY(py::Value Y0, sympy("Rational", {py::new_str(py::repr(fy0))}));
    py::Value P = py::new_dict({{x, X0}, {y, Y0}});

    // Both right-hand sides must vanish there. A value that cannot be
    // evaluated (NaN) does not count as vanishing.
    for (const py::Value* e : {&F, &G}) {
        VN_TRY(py::Value v, method(*e, "subs", {P}));
        VN_TRY(py::Value w, sympy("N", {v, num(40)}));
        VN_TRY(py::Value c, pymp::mpc(py::Args(&w, 1)));
        VN_TRY(py::Value m, eval(abs(c)));
        VN_TRY(double mf, py::to_float(m));
        VN_TRY(bool off, lt(1e-12, m));
        if (off || std::isnan(mf))
            return refuse("the point is not an equilibrium (f and g do not both vanish there)");
    }

    PlanarSystem sys;
    VN_TRY(sys.f, pysym::to_expr(F));
    VN_TRY(sys.g, pysym::to_expr(G));
    const py::Value* rhs[2] = {&F, &G};
    for (int r = 0; r < 2; ++r) {
        const py::Value* vars[2] = {&x, &y};
        for (int c = 0; c < 2; ++c) {
            VN_TRY(py::Value d, sympy("diff", {*rhs[r], *vars[c]}));
            VN_TRY(sys.jac[r][c], pysym::to_expr(d));
        }
    }
    VN_TRY(sym::ExprRef X0e, pysym::to_expr(X0));
    VN_TRY(sym::ExprRef Y0e, pysym::to_expr(Y0));
    VN_TRY(JacobianDecision J, equilibrium_jacobian(sys, F, G, X0e->number(), Y0e->number()));

    py::Value kind =
        classify_equilibrium_signs(J.tr_sign, J.det_sign, J.disc_sign, J.scalar, J.zero);
    const py::Tuple& pair = kind.as_tuple();
    py::Value stability = linearization_stability(py::to_str(pair.items[0]), pair.items[1]);

    std::vector<py::Value> rows;
    for (const auto& row : J.entries) {
        VN_TRY(py::Value r, cleaned_list({flt(row[0]), flt(row[1])}));
        rows.push_back(std::move(r));
    }
    return out_dict({out("type", pair.items[0]), out("stability", std::move(stability)),
                     out("jacobian", py::new_list(std::move(rows))),
                     out_clean("trace", flt(J.trace)), out_clean("det", flt(J.det))});
}

py::Result<py::Value> competing_species_equilibrium(py::Value a1, py::Value b11, py::Value b12,
                                                    py::Value a2, py::Value b21, py::Value b22) {
    VN_CHECK(finite({a1, b11, b12, a2, b21, b22}));
    VN_TRY(auto exact, fractions(a1, b11, b12, a2, b21, b22));
    const auto& [A1, B11, B12, A2, B21, B22] = exact;

    VN_TRY(py::Value delta, eval(B11 * B22 - B12 * B21));
    VN_CHECK(require({nonzero(delta)},
                     "the nullclines are parallel: no isolated coexistence equilibrium"));

    VN_TRY(py::Value xs, eval((A1 * B22 - B12 * A2) / delta));
    VN_TRY(py::Value ys, eval((B11 * A2 - B21 * A1) / delta));
    VN_CHECK(require({positive(xs), positive(ys)},
                     "there is no coexistence equilibrium with both populations positive"));

    VN_TRY(auto kind, classify_jacobian(-B11 * xs, -B12 * xs, -B21 * ys, -B22 * ys));

    return out_dict({out_clean("x_eq", float_of(xs)), out_clean("y_eq", float_of(ys)),
                     out("type", std::move(kind.first)), out("stability", std::move(kind.second))});
}

py::Result<py::Value> lotka_volterra_equilibrium(py::Value a, py::Value b, py::Value c,
                                                 py::Value d) {
    VN_CHECK(finite({a, b, c, d}));
    VN_CHECK(
        require({positive(Num(min_of({a, b, c, d})))}, "all four parameters must be positive"));

    // sqrt(a c) with the product as m 2^e: a c may leave the double range (or fall
    // below its normal numbers) while its square root does not.
    VN_TRY(py::Value w, sqrt_prod(a, c));

    return out_dict({out_clean("x_eq", c / d), out_clean("y_eq", a / b), out_clean("omega", w),
                     out_clean("period", 2 * flt(M_PI) / w)});
}

// ---- [SECTION] epidemics ------------------------------------------------------------

py::Result<py::Value> sir_epidemic(py::Value beta, py::Value gamma, py::Value S0, py::Value I0) {
    VN_CHECK(finite({beta, gamma, S0, I0}));
    VN_CHECK(
        require({positive(beta), positive(gamma), less(0, S0), less(0, I0), at_most(S0 + I0, 1)},
                "needs beta, gamma > 0 and fractions S0, I0 > 0 with S0 + I0 <= 1"));

    VN_TRY(py::Value R0, eval(beta / gamma));
    // A quotient that underflows to 0 leaves the bracket 1 / R0 of the final
    // size infinite: refused like any other result beyond the doubles.
    VN_CHECK(require({nonzero(R0)}, kNotFinite));

    py::Value I_max = I0;
    VN_TRY(py::Value RS, eval(R0 * S0));
    VN_TRY(bool grows, lt(1, RS));
    if (grows) {
        VN_TRY(I_max, eval(S0 + I0 - (1 + log(RS)) / R0));
    }

    // The final size: the root of g(S) = ln(S/S0) - R0 ((S - S0) - I0) in
    // (0, min(S0, 1/R0)), where g increases from minus infinity to a positive
    // value. The bisection runs down to two neighbouring doubles and halves
    // the exponent while the bracket spans orders of magnitude, so a final size
    // of 1e-300 is found as exactly as one of 0.5. Near S0, ln(S/S0) is
    // taken as log1p((S - S0)/S0) with S - S0 exact, which keeps the digits
    // of a small attack rate.
    VN_TRY(auto f, floats(R0, S0, I0));
    const auto [r0, s0, i0] = f;
    auto g = [&](double S) {
        const double d = S - s0;
        const double l = S < 0.5 * s0 ? std::log(S / s0) : std::log1p(d / s0);
        return l - r0 * (d - i0);
    };
    double S_final = 0.0;
    const double smallest = std::numeric_limits<double>::denorm_min();
    if (g(smallest) < 0) {
        double lo = smallest;
        double hi = std::min(s0, 1.0 / r0);
        for (int iteration = 0; iteration < 2000; ++iteration) {
            const double mid = hi > 4 * lo ? std::sqrt(lo) * std::sqrt(hi) : lo + (hi - lo) / 2;
            if (!(mid > lo && mid < hi)) break;
            (g(mid) < 0 ? lo : hi) = mid;
        }
        // Two neighbouring doubles hold the root: the one where g is smaller.
        S_final = std::fabs(g(lo)) < std::fabs(g(hi)) ? lo : hi;
    }
    const py::Value S_inf = py::new_float(S_final);

    return out_dict({out_clean("R0", R0), out_clean("I_max", I_max), out_clean("S_inf", S_inf),
                     out_clean("attack_rate", S0 - S_inf)});
}

// ---- [SECTION] Lorenz system and Brusselator -----------------------------------------

py::Result<py::Value> lorenz_equilibria(py::Value sigma, py::Value rho, py::Value beta) {
    VN_CHECK(finite({sigma, rho, beta}));
    VN_CHECK(
        require({positive(sigma), positive(beta), positive(rho)}, "needs sigma, rho, beta > 0"));

    VN_TRY(bool below, lt(rho, 1));
    bool above = false;
    if (!below) {
        VN_TRY(above, lt(1, rho));
    }
    std::string_view word = below   ? "asymptotically stable"
                            : above ? "unstable"
                                    : "marginal (rho = 1)";
    if (!above) return out_dict({out("origin_stability", py::new_str(word)), out("count", num(1))});

    VN_TRY(py::Value root, sqrt_prod(beta, rho - 1));
    return out_dict({out("origin_stability", py::new_str(word)), out("count", num(3)),
                     out_clean("x_c", root), out_clean("z_c", rho - 1)});
}

py::Result<py::Value> lorenz_hopf_threshold(py::Value sigma, py::Value beta) {
    VN_CHECK(finite({sigma, beta}));
    // sigma > beta + 1 on the numbers as typed (sigma = 1.36, beta = 0.36 is on the line).
    const auto above_line = [&]() -> py::Result<bool> {
        VN_TRY(auto exact, fractions(sigma, beta));
        return lt(exact[1] + 1, exact[0]);
    };
    VN_CHECK(require({positive(sigma), positive(beta), satisfies(above_line)},
                     "needs sigma > beta + 1 (otherwise C+- never lose stability through a Hopf "
                     "bifurcation)"));
    // sigma (sigma + beta + 3) / (sigma - beta - 1) without overflow of the product.
    VN_TRY(py::Value q, mul_div(sigma, sigma + beta + 3, sigma - beta - 1));
    return out_dict({out_clean("rho_H", q)});
}

py::Result<py::Value> brusselator_hopf(py::Value a, py::Value b) {
    VN_CHECK(finite({a, b}));
    VN_CHECK(require({positive(a), positive(b)}, "needs a > 0 and b > 0"));

    VN_TRY(auto exact, fractions(a, b));
    const auto& [A, B] = exact;
    // The Jacobian at (a, b/a) is [[b - 1, a^2], [-b, -a^2]].
    const Num bm1 = B - 1;
    const Num aa = A * A;
    const Num nb = -B;
    const Num naa = -aa;
    VN_TRY(auto kind, classify_jacobian(bm1, aa, nb, naa));

    return out_dict({out_clean("x_eq", a), out_clean("y_eq", b / a),
                     out_clean("b_critical", 1 + a * a), out("type", std::move(kind.first)),
                     out("stability", std::move(kind.second))});
}

// ---- [SECTION] logistic map ---------------------------------------------------------

py::Result<py::Value> logistic_map_fixed_points(py::Value r) {
    VN_CHECK(finite({r}));
    VN_CHECK(
        require({less(0, r), at_most(r, 4)}, "the logistic map x -> r x (1 - x) needs 0 < r <= 4"));

    std::vector<py::Value> fixed{py::new_float(0.0)};
    std::vector<py::Value> multipliers{r};
    VN_TRY(bool two, lt(1, r));
    if (two) {
        VN_TRY(py::Value x, eval(1 - 1 / r));
        fixed.push_back(std::move(x));
        VN_TRY(py::Value m, eval(2 - r));
        multipliers.push_back(std::move(m));
    }
    VN_TRY(py::Value fixed_c, cleaned_list(fixed));
    VN_TRY(py::Value mult_c, cleaned_list(multipliers));
    std::vector<py::Value> labels;
    for (const py::Value& m : multipliers) {
        VN_TRY(py::Value label, map_stability_label(m));
        labels.push_back(std::move(label));
    }
    auto count = static_cast<std::int64_t>(fixed.size());
    return out_dict({out("fixed_points", std::move(fixed_c)), out("multipliers", std::move(mult_c)),
                     out("stability", py::new_list(std::move(labels))), out("count", num(count))});
}

py::Result<py::Value> logistic_map_two_cycle(py::Value r) {
    VN_CHECK(finite({r}));
    VN_CHECK(require({less(3, r), at_most(r, 4)}, "a 2-cycle exists for 3 < r <= 4"));

    const Num s = sqrt((r - 3) * (r + 1));
    const Num p = (r + 1 - s) / (2 * r);
    const Num q = (r + 1 + s) / (2 * r);
    VN_TRY(py::Value m, eval(4 + 2 * r - r * r));

    return out_dict({out_clean("p", p), out_clean("q", q), out_clean("multiplier", m),
                     out("stability", map_stability_label(m))});
}

py::Result<py::Value> logistic_map_lyapunov(py::Value r, py::Value x0, py::Value n_in) {
    VN_CHECK(finite({r, x0}));
    VN_TRY(py::Value n, py::builtin_int(n_in));
    VN_CHECK(require({less(0, r), at_most(r, 4), less(0, x0), less(x0, 1)},
                     "needs 0 < r <= 4 and 0 < x0 < 1"));
    VN_CHECK(require({at_least(n, 2), at_least(1000000, n), even(n)},
                     "n must be an even number of iterations between 2 and 1000000 (whole "
                     "cycles are averaged)"));
    VN_TRY(std::int64_t count, py::to_i64(n));

    // The transient: only the last three iterates are ever compared, so only
    // they are kept (the orbit may run to a million steps).
    // Settled: the iterate agrees with the one two steps back to 1e-14 of
    // its size. For r <= 1 the orbit decays to 0, where the difference is
    // measured absolutely; for r > 1 the fixed point 0 repels, and an orbit
    // that starts next to it (x0 = 1 - 2^-53 maps to about 3e-16) has not
    // settled there, whatever the absolute differences.
    VN_TRY(const bool decays, le(r, 1));
    // A point of the settled orbit at x = 1/2, where f'(x) = 0, makes the
    // orbit superstable and the exponent minus infinity. Rounding leaves the
    // iterate a few units from 1/2 instead of on it (r = 2 settles at
    // 1/2 - 2^-54, whose logarithm averages to a meaningless -36): within
    // four units of the last place of 1/2 the orbit counts as superstable.
    constexpr double kSuperstableGap = 4 * 2.220446049250313e-16;
    LyapunovRun run{x0, py::Value(), py::Value(), 0, 0, false, 0, py::new_float(0.0)};
    lyapunov_doubles(run, r, decays, count, kSuperstableGap);

    const py::Value settle_tol = py::new_float(1e-14);
    for (; !run.settled && run.step < kLyapunovTransient; ++run.step) {
        VN_TRY(py::Value next, logistic_step(r, run.x));
        run.back2 = std::move(run.back1);
        run.back1 = std::move(run.x);
        run.x = std::move(next);
        ++run.length;
        if (run.length > 2) {
            VN_TRY(py::Value gap, eval(abs(run.x - run.back2)));
            VN_TRY(run.settled, decays ? le(gap, settle_tol) : le(gap, settle_tol * abs(run.x)));
        }
    }
    if (!run.settled)
        return refuse(
            "the orbit does not settle on a fixed point or a 2-cycle (chaotic or slowly "
            "converging regime): a finite-time exponent there depends on rounding, so it is not "
            "reported");

    const py::Value superstable_gap = py::new_float(kSuperstableGap);
    py::Value x = std::move(run.x);
    py::Value total = std::move(run.total);
    for (std::int64_t k = run.averaged; k < count; ++k) {
        // |f'(x)| = |r (1 - 2 x)|.
        VN_TRY(py::Value one_m, eval(1 - 2 * x));
        VN_TRY(bool at_half, le(abs(one_m), superstable_gap));
        VN_TRY(py::Value d, eval(abs(r * one_m)));
        if (at_half || py::eq(d, num(0)))
            return refuse("the orbit is superstable (f'(x) = 0): the exponent is minus infinity");
        VN_TRY(total, eval(total + log(d)));
        VN_TRY(x, logistic_step(r, x));
    }

    VN_TRY(py::Value y, logistic_step(r, x));
    const py::Value tol = py::new_float(1e-12);
    VN_TRY(bool fixed, lt(abs(y - x), tol));
    std::string_view attractor = fixed ? "fixed point" : "2-cycle";
    if (fixed) {
        VN_TRY(bool at_zero, lt(abs(x), tol));
        if (at_zero) attractor = "fixed point 0";
    }
    return out_dict({out_clean("lyapunov", total / n), out("attractor", py::new_str(attractor))});
}

}  // namespace procedures
