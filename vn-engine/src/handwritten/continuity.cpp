// Continuity on an interval: condition collection and proof.
#include "handwritten/continuity.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "modules/pyfmt.h"
#include "runtime/pyfrac.h"
#include "symbolic/pylimit.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/pysym_roots.h"

namespace handwritten {

namespace {

// Decides whether an expression is defined, real and continuous on a closed interval. One walk
// over the tree gathers the conditions of logarithms, asin/acos and even roots, a second gathers
// the expressions that must not vanish, and both append to one condition list. When that list is
// complete, each condition is tested with exact rational arithmetic if it is a polynomial, and by
// sampling plus a search for near-zeros if not. When the collection is undecided, the list is
// ignored and the function is merely compiled and called at evenly spaced points.
bool has_var(const sym::ExprRef& e, std::string_view var) { return pysym::has_symbol(*e, var); }

// How zeros_locatable treats f(u), by the function table's zeros column:
// locatable when u is, locatable for a linear argument (the periodic zeros of
// sin and cos), or never.
enum class Zeros : std::uint8_t { through_argument, linear_argument, never };

// Each row of the included table expands to one case, and the macro parameter zeros is replaced by
// that row's entry. A row must therefore name an enumerator of Zeros, and the parameters must stay
// in the table's column order.
Zeros zeros_rule(sym::FuncKind f) {
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, zeros, ...)                                     \
    case sym::FuncKind::id:                                                                  \
        return Zeros::zeros;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return Zeros::never;
}

// The value of a variable-free expression in doubles, or nothing.
std::optional<double> constant_value(const sym::ExprRef& e) {
    // The result may still be infinite or NaN, because only the evaluation status is tested here.
    // Callers that compare the value against a range check isfinite themselves.
    const pysym::EvalResult r = pysym::eval_f64(*e, sym::lookup_nothing());
    if (!r.ok()) return std::nullopt;
    return r.value;
}

// Evaluates e with var bound to x and no value for any other symbol. A non-finite result counts as
// no value, so callers need not test for it again.
std::optional<double> real_value_at(const sym::ExprRef& e, std::string_view var, double x) {
    const sym::SymbolLookup lookup = [var, x](std::string_view name) -> std::optional<double> {
        if (name == var) return x;
        return std::nullopt;
    };
    const pysym::EvalResult r = pysym::eval_f64(*e, lookup);
    if (!r.ok() || !std::isfinite(r.value)) return std::nullopt;
    return r.value;
}

sym::Rational midpoint(const sym::Rational& a, const sym::Rational& b) { return (a + b) / 2; }

// Tests a condition numerically in three passes: the sign at 4001 points, sign changes between
// neighbours, then a search around each local minimum of |u|. The last pass finds zeros that touch
// without crossing. For 1 + cos(x) on [0, 6] as NonZero, the samples around pi are all positive,
// but the search closes in on pi and finds a value below the tolerance. UnitInterval must not
// arrive here, since no test below handles it; check_condition splits it first.
bool check_sampled(const sym::ExprRef& u, ConditionKind kind, std::string_view var,
                   const sym::Rational& lo_q, const sym::Rational& hi_q) {
    const bool zero_allowed = kind == ConditionKind::NonNegative;
    const double lo = sym::rational_to_f64(lo_q), hi = sym::rational_to_f64(hi_q);
    constexpr int kSamples = 4000;
    std::vector<double> xs(kSamples + 1), ys(kSamples + 1);
    // An end point is substituted exactly before falling back to doubles. A condition that is
    // exactly 0 at the end would otherwise risk a tiny negative rounding error and fail
    // NonNegative.
    auto end_value = [&](const sym::Rational& q, double x) -> std::optional<double> {
        const sym::ExprRef s = pylimit::substitute(u, var, sym::make_number(q));
        if (s->is_number()) return sym::rational_to_f64(s->number());
        return real_value_at(u, var, x);
    };
    for (int i = 0; i <= kSamples; ++i) {
        const double x = lo + i * (hi - lo) / kSamples;
        xs[static_cast<std::size_t>(i)] = x;
        std::optional<double> y = i == 0          ? end_value(lo_q, lo)
                                  : i == kSamples ? end_value(hi_q, hi)
                                                  : real_value_at(u, var, x);
        // One point without a finite real value disproves the condition, whatever its kind.
        if (!y || !std::isfinite(*y)) return false;
        ys[static_cast<std::size_t>(i)] = *y;
    }
    double top = 0.0;
    for (double y : ys) {
        if (kind == ConditionKind::NonZero && y == 0) return false;
        if (kind == ConditionKind::Positive && y <= 0) return false;
        if (kind == ConditionKind::NonNegative && y < 0) return false;
        top = std::max(top, std::fabs(y));
    }
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        // This matters for NonZero, where both signs are allowed but a crossing means a zero in
        // between. For the other two kinds a negative sample has already returned false.
        if ((ys[i] > 0 && ys[i + 1] < 0) || (ys[i] < 0 && ys[i + 1] > 0)) return false;
    }
    // The tolerance scales with the largest sample: a top of 2 gives 2e-13. The floor of 1e-300
    // keeps the scale positive when every sample is 0.
    const double tol = std::max(top, 1e-300) * 1e-13;
    for (std::size_t i = 1; i < static_cast<std::size_t>(kSamples); ++i) {
        const double a = std::fabs(ys[i - 1]), m = std::fabs(ys[i]), c = std::fabs(ys[i + 1]);
        // Equal neighbours count as a minimum too, so flat stretches are searched as well.
        if (!(a >= m && c >= m)) continue;
        double l = xs[i - 1], r = xs[i + 1];
        // Golden-section search on |u|. Each round keeps about 0.618 of the bracket, so 80 rounds
        // shrink it by a factor near 2e-17, down to the resolution of doubles.
        for (int round = 0; round < 80; ++round) {
            const double cc = l + 0.381966 * (r - l), dd = l + 0.618034 * (r - l);
            const auto uc = real_value_at(u, var, cc), ud = real_value_at(u, var, dd);
            if (!uc || !ud) return false;
            if (std::fabs(*uc) < std::fabs(*ud)) {
                r = dd;
            } else {
                l = cc;
            }
        }
        const auto v = real_value_at(u, var, (l + r) * 0.5);
        if (!v) return false;
        // A minimum this close to 0 is taken as a real zero, which only NonNegative may have. For
        // that kind the later test still refuses a value below 0.
        if (std::fabs(*v) <= tol && !zero_allowed) return false;
        if (kind == ConditionKind::NonZero && *v == 0) return false;
        if (kind == ConditionKind::Positive && *v <= 0) return false;
        if (kind == ConditionKind::NonNegative && *v < 0) return false;
    }
    return true;
}

py::PyError not_continuous(double lo, double hi) {
    auto a = pyfmt::format_float(lo, "g");
    auto b = pyfmt::format_float(hi, "g");
    // A bound that cannot be formatted is shown as nan, so that the continuity error is still the
    // one reported.
    return py::PyError::value(
        "the function is not continuous (or not real) on the whole interval [" +
        (a.ok() ? a.value() : std::string("nan")) + ", " +
        (b.ok() ? b.value() : std::string("nan")) + "]");
}

}  // namespace

std::pair<sym::ExprRef, sym::ExprRef> unit_interval_parts(const sym::ExprRef& u) {
    return {sym::expr_add_many({sym::one(), sym::expr_neg(u)}),
            sym::expr_add_many({sym::one(), u})};
}

bool polynomial_condition_holds(const pysym::Poly& p, ConditionKind kind, const sym::Rational& lo,
                                const std::optional<sym::Rational>& hi) {
    // No coefficients means the zero polynomial, which is non-negative everywhere but neither
    // positive nor non-zero.
    if (p.coeffs.empty()) return kind == ConditionKind::NonNegative;
    const pysym::Poly q = pysym::poly_sqf_part(p);
    auto roots = pysym::poly_real_roots(p);
    if (!roots.ok()) return false;
    std::vector<sym::Rational> kept;
    for (pysym::RealRoot& r : roots.value()) {
        // Roots outside the interval are dropped, while a root exactly on a bound is kept. That
        // makes x on [0, 1] fail NonZero and Positive but leaves NonNegative possible.
        if (pysym::compare_root(r, q.coeffs, lo) < 0) continue;
        if (hi && pysym::compare_root(r, q.coeffs, *hi) > 0) continue;
        // A root without an exact value is represented by the middle of its enclosing interval.
        // This is enough below, where the kept points only count roots or divide the interval for
        // sign tests.
        kept.push_back(r.is_exact() ? r.low : midpoint(r.low, r.high));
    }
    switch (kind) {
    case ConditionKind::NonZero:
        return kept.empty();
    case ConditionKind::Positive:
        // Without a root in the interval the sign cannot change, so the value at lo settles it for
        // the whole range.
        return kept.empty() && pysym::horner_rational(p.coeffs, lo) > 0;
    case ConditionKind::NonNegative: {
        if (pysym::horner_rational(p.coeffs, lo) < 0) return false;
        if (hi) {
            if (pysym::horner_rational(p.coeffs, *hi) < 0) return false;
        } else if (p.coeffs.size() > 1 && p.coeffs.back() <= 0) {
            return false;  // negative far out on an unbounded interval
        }
        std::vector<sym::Rational> points{lo};
        for (const auto& k : kept) points.push_back(k);
        if (hi) points.push_back(*hi);
        // The sign is tested once between neighbouring points. For x^2 - 1 on [-2, 2] the points
        // are -2, -1, 1, 2: both ends give 3 and -1.5 gives 1.25, but 0 gives -1, so the condition
        // fails. A root equal to a bound makes an empty gap, which the comparison skips.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i] < points[i + 1] &&
                pysym::horner_rational(p.coeffs, midpoint(points[i], points[i + 1])) < 0) {
                return false;
            }
        }
        return true;
    }
    case ConditionKind::UnitInterval:
        // The caller must first split this kind with unit_interval_parts; unsplit, it ends in
        // false.
        break;
    }
    return false;
}

// Accepts more than polynomials: any integer exponent passes, negative ones included, so x^-1
// returns true. Whether a condition really is a polynomial is settled later by expr_to_poly in
// check_condition.
bool polynomial_shaped(const sym::ExprRef& u, std::string_view var) {
    switch (u->kind()) {
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
        return true;
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul:
        for (const auto& c : u->children()) {
            if (!polynomial_shaped(c, var)) return false;
        }
        return true;
    case sym::ExprKind::Pow:
        if (u->exponent()->is_number() && u->exponent()->number().get_den() == 1) {
            return polynomial_shaped(u->base(), var);
        }
        break;
    case sym::ExprKind::Function:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        break;
    }
    // Functions and fractional powers are accepted only as constants: sqrt(2) passes, sqrt(x) does
    // not.
    return !has_var(u, var);
}

// Accepts degree 0 or 1 with coefficients free of var: 3x + 2 passes, x^2 does not. The
// coefficient scan is needed because a coefficient may itself be an expression that contains var.
bool linear_argument(const sym::ExprRef& u, std::string_view var) {
    const auto coeffs = pysym::poly_coeffs(u, var);
    if (!coeffs || coeffs->size() > 2) return false;
    for (const auto& c : *coeffs) {
        if (has_var(c, var)) return false;
    }
    return true;
}

// Tells whether a condition on u may be handed to the later tests. Constants and polynomial shapes
// pass at once; otherwise the variable must be reachable through a single path of nested parts, as
// in 2 + sin(3x).
bool zeros_locatable(const sym::ExprRef& u, std::string_view var) {
    if (!has_var(u, var) || polynomial_shaped(u, var)) return true;
    switch (u->kind()) {
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        const sym::ExprRef* only = nullptr;
        for (const auto& c : u->children()) {
            if (!has_var(c, var)) continue;
            // Two parts that depend on var cannot be followed separately, so x + sin(x) is refused
            // here. Sums and products such as x^2 + x never get this far, having passed as
            // polynomial shapes.
            if (only) return false;
            only = &c;
        }
        return only && zeros_locatable(*only, var);
    }
    case sym::ExprKind::Pow:
        return u->exponent()->is_number() && zeros_locatable(u->base(), var);
    case sym::ExprKind::Function: {
        const sym::ExprRef& a = u->arg();
        switch (zeros_rule(u->func())) {
        case Zeros::through_argument:
            return zeros_locatable(a, var);
        case Zeros::linear_argument:
            // Abs around a linear argument is allowed as well, so a function under this rule
            // accepts |2x + 1| like 2x + 1.
            return linear_argument(a, var) ||
                   (a->is_func(sym::FuncKind::Abs) && linear_argument(a->arg(), var));
        case Zeros::never:
            return false;
        }
        return false;
    }
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return false;
    }
    return false;
}

// Settles a root or general power whose base is free of var. No condition is appended, because the
// sign of the base is the same on the whole interval.
DomainVerdict constant_base_verdict(const sym::ExprRef& base) {
    const auto v = constant_value(base);
    if (!v || !std::isfinite(*v)) return DomainVerdict::Undecided;
    return *v >= 0 ? DomainVerdict::Collected : DomainVerdict::Violated;
}

DomainVerdict push_condition(std::vector<DomainCondition>& conditions, DomainCondition c,
                             std::string_view var) {
    // On Undecided nothing is appended, but conditions from earlier calls stay in the list. The
    // list is therefore usable only after a final Collected.
    if (!zeros_locatable(c.expr, var)) return DomainVerdict::Undecided;
    conditions.push_back(std::move(c));
    return DomainVerdict::Collected;
}

DomainVerdict function_conditions(const sym::ExprRef& e0, std::vector<DomainCondition>& conditions,
                                  std::string_view var) {
    sym::ExprRef e = e0;
    // Walks down a chain of nested functions without recursion: log(asin(x)) is handled first as a
    // log of asin(x), then as an asin of x. The poles of tan, sec, csc and cot are not recorded
    // here but in collect_denominators.
    while (e->is(sym::ExprKind::Function)) {
        const sym::ExprRef& a = e->arg();
        const bool unit = e->is_func(sym::FuncKind::asin) || e->is_func(sym::FuncKind::acos);
        const bool log = e->is_func(sym::FuncKind::log);
        if (unit || log) {
            const ConditionKind kind = unit ? ConditionKind::UnitInterval : ConditionKind::Positive;
            if (has_var(a, var)) {
                if (push_condition(conditions, {kind, a}, var) != DomainVerdict::Collected) {
                    return DomainVerdict::Undecided;
                }
            } else {
                // An argument free of var is judged at once. One that does not evaluate to a
                // finite number leaves the answer open instead of refusing it.
                const auto v = constant_value(a);
                if (!v || !std::isfinite(*v)) return DomainVerdict::Undecided;
                if (unit && (*v < -1 || *v > 1)) return DomainVerdict::Violated;
                if (log && !(*v > 0)) return DomainVerdict::Violated;
            }
        }
        e = a;
    }
    switch (e->kind()) {
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul:
        for (const auto& c : e->children()) {
            const DomainVerdict v = function_conditions(c, conditions, var);
            if (v != DomainVerdict::Collected) return v;
        }
        return DomainVerdict::Collected;
    case sym::ExprKind::Pow: {
        DomainVerdict v = function_conditions(e->base(), conditions, var);
        if (v != DomainVerdict::Collected) return v;
        v = function_conditions(e->exponent(), conditions, var);
        if (v != DomainVerdict::Collected) return v;
        const sym::ExprRef& x = e->exponent();
        // An odd denominator needs no sign condition: x^2 and x^(1/3) pass, while x^(1/2) requires
        // a non-negative base. An exponent that is not a plain number, such as x in b^x, also goes
        // on to the base test. For x^(-1/2), collect_denominators adds the matching NonZero
        // condition.
        if (x->is_number() && x->number().get_den() % 2 != 0) return DomainVerdict::Collected;
        if (has_var(e->base(), var)) {
            return push_condition(conditions, {ConditionKind::NonNegative, e->base()}, var);
        }
        return constant_base_verdict(e->base());
    }
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
    case sym::ExprKind::Function:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        break;
    }
    return DomainVerdict::Collected;
}

// Lists inner expressions before the outer ones that contain them: 1/log(x) yields x, then log(x).
// Entries free of var are listed too and are sorted out by domain_conditions.
void collect_denominators(const sym::ExprRef& e, sym::ExprList& list) {
    switch (e->kind()) {
    case sym::ExprKind::Pow: {
        const sym::ExprRef& x = e->exponent();
        bool negative = false;
        if (x->is_number()) {
            negative = x->number() < 0;
        } else {
            // Catches constant exponents that are not plain numbers, such as -pi, through their
            // value in doubles.
            const auto v = constant_value(x);
            negative = v && *v < 0;
        }
        if (!negative) {
            collect_denominators(e->base(), list);
            collect_denominators(x, list);
            return;
        }
        collect_denominators(x, list);
        const sym::ExprRef& b = e->base();
        // A reciprocal of a trigonometric function is read as its quotient: 1/sec(u) is cos(u) and
        // adds nothing of its own, while 1/tan(u) is cos(u)/sin(u) and needs sin(u) to be
        // non-zero.
        if (b->is_func(sym::FuncKind::sec) || b->is_func(sym::FuncKind::csc)) {
            collect_denominators(b->arg(), list);
        } else if (b->is_func(sym::FuncKind::tan)) {
            collect_denominators(b->arg(), list);
            list.push_back(sym::apply_function(sym::FuncKind::sin, b->arg()));
        } else if (b->is_func(sym::FuncKind::cot)) {
            collect_denominators(b->arg(), list);
            list.push_back(sym::apply_function(sym::FuncKind::cos, b->arg()));
        } else {
            collect_denominators(b, list);
            list.push_back(b);
        }
        return;
    }
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul:
        for (const auto& c : e->children()) collect_denominators(c, list);
        return;
    case sym::ExprKind::Function: {
        const sym::ExprRef& u = e->arg();
        collect_denominators(u, list);
        if (e->is_func(sym::FuncKind::tan) || e->is_func(sym::FuncKind::sec)) {
            list.push_back(sym::apply_function(sym::FuncKind::cos, u));
        } else if (e->is_func(sym::FuncKind::csc) || e->is_func(sym::FuncKind::cot)) {
            list.push_back(sym::apply_function(sym::FuncKind::sin, u));
        } else if (e->is_func(sym::FuncKind::log)) {
            // Comes on top of the Positive condition that function_conditions records for the same
            // argument.
            list.push_back(u);
        }
        return;
    }
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Symbol:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return;
    }
}

DomainVerdict domain_conditions(const sym::ExprRef& e, std::vector<DomainCondition>& conditions,
                                std::string_view var) {
    const DomainVerdict v = function_conditions(e, conditions, var);
    if (v != DomainVerdict::Collected) return v;
    sym::ExprList dens;
    collect_denominators(e, dens);
    for (const sym::ExprRef& d : dens) {
        if (has_var(d, var)) {
            // An unlocatable denominator gives Violated, unlike push_condition, which gives
            // Undecided. As a result 1/(x + sin(x)) is refused directly and never reaches the
            // sampling fallback of continuous_on.
            if (!zeros_locatable(d, var)) return DomainVerdict::Violated;
            conditions.push_back({ConditionKind::NonZero, d});
        } else {
            const auto value = constant_value(d);
            if (value && *value == 0.0) return DomainVerdict::Violated;
        }
    }
    return DomainVerdict::Collected;
}

bool check_condition(const DomainCondition& c, std::string_view var, const sym::Rational& lo,
                     const sym::Rational& hi) {
    // |u| <= 1 becomes two one-sided conditions, each of which may then take the exact or the
    // sampled route on its own.
    if (c.kind == ConditionKind::UnitInterval) {
        const auto [upper, lower] = unit_interval_parts(c.expr);
        return check_condition({ConditionKind::NonNegative, upper}, var, lo, hi) &&
               check_condition({ConditionKind::NonNegative, lower}, var, lo, hi);
    }
    auto poly = pysym::expr_to_poly(c.expr, std::string(var));
    if (poly.ok()) return polynomial_condition_holds(poly.value(), c.kind, lo, hi);
    return check_sampled(c.expr, c.kind, var, lo, hi);
}

py::Result<vn::Unit> continuous_on(const sym::ExprRef& e, std::string_view var, double a,
                                   double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    const auto lo_q = pyfrac::fraction_from_float(lo);
    // The NaN tests are needed besides the conversion: with b NaN, std::min and std::max both
    // return a, so lo and hi would look like a valid one-point interval.
    if (!lo_q || std::isnan(a) || std::isnan(b))
        return py::fail(py::PyError::value("not a finite number"));
    const auto hi_q = pyfrac::fraction_from_float(hi);
    if (!hi_q) return py::fail(py::PyError::value("not a finite number"));
    std::vector<DomainCondition> conditions;
    switch (domain_conditions(e, conditions, var)) {
    case DomainVerdict::Violated:
        return py::fail(not_continuous(lo, hi));
    case DomainVerdict::Collected:
        for (const DomainCondition& c : conditions) {
            if (!check_condition(c, var, *lo_q, *hi_q)) return py::fail(not_continuous(lo, hi));
        }
        return vn::Unit{};
    case DomainVerdict::Undecided:
        break;
    }
    VN_TRY(py::Value f, pysym::compile_function(e, {std::string(var)}, false));
    // The 401 returned values are discarded; only a failing call matters here. This route gives
    // weaker evidence than the conditions do, since a break between two points goes unnoticed.
    for (int i = 0; i <= 400; ++i) {
        const py::Value x = py::new_float((i * (hi - lo)) / 400 + lo);
        VN_CHECK(py::call(f, py::Args(&x, 1)));
    }
    return vn::Unit{};
}

}  // namespace handwritten
