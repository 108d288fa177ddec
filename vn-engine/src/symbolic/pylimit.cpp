// The series expansion driver and the limits built on it: at infinity, one
// sided at a point (with the Taylor-order second method), and two sided.
#include "symbolic/pylimit.h"

#include <algorithm>
#include <cmath>

#include "exact/sym_arith.h"
#include "exact/sym_diff.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace pylimit {

namespace {

// The sum rule of the driver: the accumulated series a plus a term's series b.
SeriesResult sum_rule(const Series& a, const Series& b) {
    using St = Series::State;
    // Two term series add directly. In a mixed pair the term series is moved to a, so the switch
    // below needs to look only at the state of b.
    if (a.is_terms() && b.is_terms()) return add_series(a, b);
    if (!a.is_terms() && b.is_terms()) return sum_rule(b, a);
    if (a.is_terms()) {
        switch (b.state) {
        case St::ExponentiallySmall: {
            // With nothing else in the sum, the small state itself is kept; turning it into zero
            // would lose the fact that something nonzero may remain.
            if (a.is_exact_zero()) return Series::exp_small();
            Series kept = a;
            // Any power of t outweighs the small term, so only the flag records it. mul_series
            // reads that flag if the kept terms later cancel to exact zero.
            kept.lost_small = true;
            return kept;
        }
        case St::ExponentiallyLarge:
            return b;
        case St::Oscillating:
            // Example: x + sin(x) at infinity has the leading term t^-1, so the sum stays a
            // growing term series and its limit is unbounded.
            if (!a.terms.empty() && a.terms.begin()->first < 0) return a;
            return Series::oscillating();
        case St::Terms:
            break;
        }
        return add_series(a, b);
    }
    auto has = [&](St s) { return a.state == s || b.state == s; };
    if (a.state == St::ExponentiallyLarge && b.state == St::ExponentiallyLarge) {
        // Growth rates are not stored, so exp(2x) - exp(x) cannot be told from exp(x) - exp(2x),
        // and opposite signs have to be refused.
        if (a.sign == b.sign) return a;
        return refuse("exponentially large terms of opposite sign");
    }
    if (has(St::ExponentiallyLarge)) return a.state == St::ExponentiallyLarge ? a : b;
    if (has(St::Oscillating)) return Series::oscillating();
    return Series::exp_small();
}

}  // namespace

SeriesResult expand_series(const ExprRef& e, std::string_view var, const Series& var_series) {
    // Subtrees free of var become one exact coefficient at t^0. A Symbol that gets past this test
    // is therefore var itself.
    if (!pysym::has_symbol(*e, var)) return constant_series(e);
    switch (e->kind()) {
    case sym::ExprKind::Symbol:
        return var_series;
    case sym::ExprKind::Add: {
        // A default Series has no terms and no order, which is the exact zero a sum starts from.
        Series acc;
        for (const ExprRef& c : e->children()) {
            VN_TRY(Series s, expand_series(c, var, var_series));
            VN_TRY(acc, sum_rule(acc, s));
        }
        return acc;
    }
    case sym::ExprKind::Mul: {
        Series acc = constant_series(sym::one());
        for (const ExprRef& c : e->children()) {
            VN_TRY(Series s, expand_series(c, var, var_series));
            VN_TRY(acc, mul_series(acc, s));
        }
        return acc;
    }
    case sym::ExprKind::Pow: {
        VN_TRY(Series base, expand_series(e->base(), var, var_series));
        // A numeric exponent goes to pow_series, which accepts a negative leading coefficient for
        // integer powers. The general route below takes a logarithm and needs a positive base.
        if (e->exponent()->is_number()) return pow_series(base, e->exponent()->number());
        // Uses f^g = exp(g * log f). For (1 + 1/x)^x at infinity the base is 1 + t, its logarithm
        // is t - t^2/2 + ..., the product with t^-1 is 1 - t/2 + ..., and the exponential has the
        // constant term e, which is the limit.
        VN_TRY(Series lg, log_series(base));
        VN_TRY(Series ex, expand_series(e->exponent(), var, var_series));
        VN_TRY(Series prod, mul_series(ex, lg));
        return exp_series(prod);
    }
    case sym::ExprKind::Function: {
        VN_TRY(Series arg, expand_series(e->arg(), var, var_series));
        return function_series(e->func(), arg);
    }
    case sym::ExprKind::Number:
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        break;
    }
    return constant_series(e);
}

vn::Result<LimitResult, NotModelled> leading_limit(const ExprRef& e, std::string_view var,
                                                   const Series& var_series) {
    VN_TRY(Series s, expand_series(e, var, var_series));
    switch (s.state) {
    case Series::State::ExponentiallySmall:
        return LimitResult::of(sym::zero());
    case Series::State::ExponentiallyLarge:
        return LimitResult::unbounded();
    case Series::State::Oscillating:
        return LimitResult::undetermined();
    case Series::State::Terms:
        break;
    }
    // The lowest exponent decides: zero gives the coefficient, a positive one vanishes with t, and
    // a negative one grows. The sign of the growing term is not kept.
    if (auto lead = leading_term(s)) {
        if (sgn(lead->first) == 0) return LimitResult::of(lead->second);
        if (sgn(lead->first) > 0) return LimitResult::of(sym::zero());
        return LimitResult::unbounded();
    }
    // Without terms, an absent order means exact zero, and a positive order bounds the unknown
    // rest by a vanishing power of t. At order 0 or below the rest could be a constant or grow, so
    // no limit can be read.
    if (!s.order || *s.order > 0) return LimitResult::of(sym::zero());
    return refuse("the leading term cancels beyond the kept order");
}

// ---------------------------------------------------------------- limits

py::PyError undetermined_error() {
    return py::PyError::value("the limit does not exist or could not be determined");
}

vn::Result<LimitResult, NotModelled> limit_at_infinity(const ExprRef& e, std::string_view var,
                                                       std::int32_t direction) {
    TermMap t;
    // Sets var = direction / t, so t -> 0+ sends it to +inf or -inf.
    t.emplace(Rational(-1), sym::make_int(direction));
    return leading_limit(e, var, series_from_terms(t));
}

std::optional<std::pair<std::uint32_t, ExprRef>> taylor_leading_term(const ExprRef& f,
                                                                     std::string_view var,
                                                                     const ExprRef& point) {
    ExprRef g = f;
    ExprRef v = substitute(g, var, point);
    // A pole or an undefined form at the point has no Taylor expansion there, so the method gives
    // up; the same holds for each derivative below.
    if (symparse::has_undefined(v)) return std::nullopt;
    std::uint32_t i = 0;
    Rational factorial(1);
    // Differentiates until the value at the point is nonzero, with factorial kept equal to i!. For
    // 1 - cos(x) at 0 the value and first derivative are 0 and the second derivative is 1, so the
    // result is (2, 1/2).
    while (sym::is_zero(v)) {
        ++i;
        if (i >= 13) return std::nullopt;
        g = sym::derivative(g, var);
        factorial *= Rational(static_cast<unsigned long>(i));
        v = substitute(g, var, point);
        if (symparse::has_undefined(v)) return std::nullopt;
    }
    pysym::EvalResult r = pysym::eval_f64(*v, sym::lookup_nothing());
    // The loop stops on a value that is not symbolically zero. One that is numerically tiny may be
    // a zero in unsimplified form, and accepting it would report too low an order.
    if (!r.ok() || !std::isfinite(r.value) || std::fabs(r.value) < 1e-12) return std::nullopt;
    return std::make_pair(i, sym::expr_div(v, sym::make_number(factorial)));
}

py::Result<LimitResult> limit_at_point(const ExprRef& e, std::string_view var, const ExprRef& point,
                                       std::int32_t direction) {
    TermMap t;
    t.emplace(Rational(0), point);
    // Sets var = point + direction * t. For a point of 0 the constant term is dropped by
    // series_from_terms.
    t.emplace(Rational(1), sym::make_int(direction));
    auto first = leading_limit(e, var, series_from_terms(t));
    // An undetermined result also counts as an answer here; only a refusal leads to the second
    // method.
    if (first.ok()) return first.value();
    const NotModelled refusal = first.error();

    sym::ExprList num, den;
    auto place = [&](const ExprRef& f) {
        // Splits e into P / Q: x * (x - 1)^-2 gives x for P and (x - 1)^2 for Q. Only numeric
        // negative exponents are moved.
        if (f->is(sym::ExprKind::Pow) && f->exponent()->is_number() &&
            sgn(f->exponent()->number()) < 0) {
            den.push_back(sym::expr_pow(f->base(), sym::expr_neg(f->exponent())));
        } else {
            num.push_back(f);
        }
    };
    if (e->is(sym::ExprKind::Mul)) {
        for (const ExprRef& f : e->children()) place(f);
    } else {
        place(e);
    }
    ExprRef P = sym::expr_mul_many(std::move(num));
    ExprRef Q = sym::expr_mul_many(std::move(den));
    auto tp = taylor_leading_term(P, var, point);
    auto tq = taylor_leading_term(Q, var, point);
    // The error reports why the series method refused, since the Taylor method gives no reason of
    // its own.
    if (!tp || !tq)
        return py::fail(pysym::unsupported_error("limit at a point: " + refusal.print()));
    // With P ~ c * h^m and Q ~ d * h^n the quotient behaves like (c/d) * h^(m-n). For equal orders
    // the powers of h cancel, so the direction has no effect: (1 - cos(x)) / x^2 at 0 compares (2,
    // 1/2) with (2, 1) and gives 1/2.
    if (tp->first < tq->first) return LimitResult::unbounded();
    if (tp->first > tq->first) return LimitResult::of(sym::zero());
    return LimitResult::of(sym::expr_div(tp->second, tq->second));
}

py::Result<py::Value> limit_to_value(const LimitResult& r) {
    switch (r.kind) {
    case LimitResult::Kind::Value:
        return pysym::expr_value(r.value);
    case LimitResult::Kind::Unbounded:
        return pysym::expr_value(sym::zoo());
    case LimitResult::Kind::Undetermined:
        break;
    }
    return py::fail(undetermined_error());
}

bool values_differ(const ExprRef& a, const ExprRef& b) {
    pysym::EvalResult ra = pysym::eval_f64(*a, sym::lookup_nothing());
    pysym::EvalResult rb = pysym::eval_f64(*b, sym::lookup_nothing());
    // False means that no difference was shown, not that the values are equal.
    if (!ra.ok() || !rb.ok()) return false;
    const double x = ra.value, y = rb.value;
    double m = std::isnan(y) ? std::fabs(x) : std::max(std::fabs(x), std::fabs(y));
    double d = std::fabs(x - y);
    // Equal infinities give inf - inf, which is NaN, and are not reported as different. With just
    // one infinity the threshold below is infinite as well, so the answer is again false.
    if (std::isnan(d)) return false;
    return d > std::max(m, 1.0) * 1e-12;
}

}  // namespace pylimit

namespace pysym {

py::Result<py::Value> limit(const sym::ExprRef& e, std::string_view var, const py::Value& point,
                            std::string_view direction) {
    using pylimit::LimitResult;
    // Only a Float infinity takes this route, and it has no second method: a refusal of the series
    // becomes the error.
    if (point.is(py::Kind::Float) && std::isinf(point.as_float())) {
        auto r = pylimit::limit_at_infinity(e, var, point.as_float() > 0 ? 1 : -1);
        if (!r.ok()) return py::fail(unsupported_error("limit at infinity: " + r.error().print()));
        return pylimit::limit_to_value(r.value());
    }
    VN_TRY(sym::ExprRef a, to_expr(point));
    if (direction == "-" || direction == "+") {
        VN_TRY(LimitResult r, pylimit::limit_at_point(e, var, a, direction == "-" ? -1 : 1));
        return pylimit::limit_to_value(r);
    }
    // The right side is computed first, so its error is the one returned when both sides would
    // fail.
    VN_TRY(LimitResult R, pylimit::limit_at_point(e, var, a, 1));
    VN_TRY(LimitResult L, pylimit::limit_at_point(e, var, a, -1));
    using K = LimitResult::Kind;
    // One side finite and the other unbounded: the limit does not exist (it
    // is not an unbounded one).
    if ((L.kind == K::Value && R.kind == K::Unbounded) ||
        (L.kind == K::Unbounded && R.kind == K::Value)) {
        return py::fail(pylimit::undetermined_error());
    }
    // The mixed finite case has already returned, so here the sides are both unbounded, or one is
    // unbounded and the other undetermined. For 1/x at 0 both sides are unbounded, and as their
    // signs are not kept the result is zoo.
    if (L.kind == K::Unbounded || (L.kind == K::Undetermined && R.kind == K::Unbounded)) {
        return expr_value(sym::zoo());
    }
    if (L.kind == K::Undetermined || R.kind == K::Undetermined)
        return py::fail(pylimit::undetermined_error());
    if (sym::expr_equal(L.value, R.value)) return expr_value(R.value);
    EvalResult d = eval_f64(*expr_sub(L.value, R.value), sym::lookup_nothing());
    // Two spellings of one number pass only if their difference evaluates to exactly 0.0. A
    // rounding residue goes on to the tolerance test, which calls it different only when it is
    // large enough.
    if (d.ok() && d.value == 0.0 && sym::is_constant_expr(L.value) &&
        sym::is_constant_expr(R.value)) {
        return expr_value(R.value);
    }
    if (pylimit::values_differ(L.value, R.value)) {
        return py::fail(py::PyError::value(
            "The limit does not exist since left hand limit = " + sym::expr_to_string(L.value) +
            " and right hand limit = " + sym::expr_to_string(R.value)));
    }
    return py::fail(unsupported_error("limit: one-sided values not decidably equal or different"));
}

}  // namespace pysym
