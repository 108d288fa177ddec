// Convergence verdicts: term ratios from signed logarithms at 200 bits.
#include "handwritten/convergence.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "exact/pysym_poly.h"
#include "exact/sym_arith.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "handwritten/continuity.h"
#include "handwritten/expressions.h"
#include "handwritten/quad.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/pyfrac.h"
#include "symbolic/pylimit.h"
#include "symbolic/pympf_eval.h"
#include "symbolic/pysym.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/pysym_roots.h"

namespace handwritten {

namespace {

// Checks a ratio-test answer for a series and evaluates integrals from a to infinity. For the
// series, the term is evaluated at two neighbouring large n as a sign and a logarithm of its
// magnitude, so that values far beyond any floating-point range can still be divided by
// subtracting logarithms. log_magnitude and log_of_function call each other down the expression
// tree, passing the precision and a depth. For the integral, the domain conditions of the
// integrand must hold on the whole half-line and its decay must be established before the
// quadrature runs.
constexpr int kMaxDepth = 64;
// The ratio is a small difference of possibly huge logarithms. For n^n at n = 10^12 the logarithm
// is about 2.76e13, which takes 45 bits before the binary point and leaves about 155 for the
// difference.
constexpr std::uint64_t kRatioBits = 200;
using sym::EvalFailure;
constexpr EvalFailure kZeroDivision = EvalFailure::ZeroDivision;
constexpr EvalFailure kOverflow = EvalFailure::Overflow;
constexpr EvalFailure kUndefined = EvalFailure::Undefined;
constexpr EvalFailure kNotReal = EvalFailure::NotReal;

using pympf::Mpf;
using LogResult = vn::Result<SignedLog, EvalFailure>;

// The value starts at +0, which the sum in Add and the logarithm sum in Mul rely on.
Mpf mpf_at(std::uint64_t prec) {
    Mpf m(prec);
    mpfr_set_zero(m.raw(), 1);
    return m;
}

// Sign 0 alone marks a zero; the logarithm beside it is a filler, so s must be tested before L is
// used.
SignedLog zero_log() { return {0, Mpf::zero(64)}; }

double to_f64(const Mpf& x) { return mpfr_get_d(x.raw(), MPFR_RNDN); }

py::PyError not_defined_because(EvalFailure f) {
    return py::PyError::value("the expression is not defined there (" +
                              std::string(sym::eval_failure_name(f)) + ")");
}

// How the signed logarithm of f(u) follows from u's, by the function table's
// magnitude column: log|exp(u)| is u itself, log|log(u)| the logarithm of
// u's logarithm, log|Abs(u)| that of u; any other function is evaluated.
enum class Magnitude : std::uint8_t { exponential, logarithm, absolute, value };

// Built from the same table as zeros_rule in the continuity code, but from a later column. The
// parameter list must therefore name every column up to magnitude in table order.
Magnitude magnitude_rule(sym::FuncKind f) {
    switch (f) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, zeros, expo, magnitude, ...)                    \
    case sym::FuncKind::id:                                                                  \
        return Magnitude::magnitude;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return Magnitude::value;
}

LogResult log_of_function(const sym::Expr& e, const Mpf& n, std::uint64_t b, int depth) {
    LogResult u = log_magnitude(*e.arg(), n, b, depth + 1);
    if (!u.ok()) return u;
    const SignedLog& v = u.value();
    switch (magnitude_rule(e.func())) {
    case Magnitude::exponential: {
        // The value of u becomes the logarithm, so exp(n) at n = 10^12 gives L = 10^12 and the
        // exponential itself is never computed.
        auto x = signed_log_value(v, b);
        if (!x.ok()) return vn::Err{x.error()};
        return SignedLog{1, std::move(x).value()};
    }
    case Magnitude::logarithm:
        // The value of log(u) is v.L, so it needs one more signed_log. That makes log(1) come out
        // as sign 0, while a zero or negative u has no real logarithm.
        if (v.s == 0) return vn::Err{kZeroDivision};
        if (v.s < 0) return vn::Err{kNotReal};
        return signed_log(v.L, b);
    case Magnitude::absolute:
        return SignedLog{v.s == 0 ? 0 : 1, v.L};
    case Magnitude::value:
        break;
    }
    // Starts at zero, so a zero u goes straight to the function without a conversion.
    Mpf x = mpf_at(b == 0 ? 1 : b);
    if (v.s != 0) {
        auto xv = signed_log_value(v, b);
        if (!xv.ok()) return vn::Err{xv.error()};
        x = std::move(xv).value();
    }
    pympf::PrecisionGuard guard;
    pympf::restore_working_precision(b == 0 ? 1 : b);
    auto y = pympf::apply_function_mp(e.func(), x);
    if (!y.ok()) return vn::Err{y.error()};
    return signed_log(y.value(), b);
}

}  // namespace

SignedLog signed_log(const Mpf& x, std::uint64_t prec) {
    if (mpfr_zero_p(x.raw())) return zero_log();
    SignedLog out{mpfr_sgn(x.raw()) < 0 ? -1 : 1, mpf_at(prec)};
    // The copy has at least the precision of x, so taking the absolute value loses nothing and
    // rounding happens in the logarithm alone.
    Mpf mag = mpf_at(std::max<std::uint64_t>(x.prec(), 2));
    mpfr_abs(mag.raw(), x.raw(), MPFR_RNDN);
    mpfr_log(out.L.raw(), mag.raw(), MPFR_RNDN);
    return out;
}

Mpf mp_exp(const Mpf& x, std::uint64_t prec) {
    return pympf::exp_fixed_point(x, prec, pympf::mp_constants());
}

// Converts back to an ordinary number. The bound applies on both sides, so a magnitude below
// e^-100000 also returns kOverflow and not 0.
vn::Result<Mpf, EvalFailure> signed_log_value(const SignedLog& v, std::uint64_t prec) {
    if (v.s == 0) return mpf_at(prec);
    if (std::fabs(to_f64(v.L)) > 100000.0) return vn::Err{kOverflow};
    Mpf e = mp_exp(v.L, prec);
    if (v.s < 0) mpfr_neg(e.raw(), e.raw(), MPFR_RNDN);
    return e;
}

LogResult log_magnitude(const sym::Expr& e, const Mpf& n, std::uint64_t b, int depth) {
    // Nesting deeper than 64 levels is reported with the same code as a numeric overflow.
    if (depth > kMaxDepth) return vn::Err{kOverflow};
    switch (e.kind()) {
    case sym::ExprKind::Number: {
        if (e.number() == 0) return zero_log();
        Mpf q = mpf_at(b);
        mpfr_set_q(q.raw(), e.number().get_mpq_t(), MPFR_RNDN);  // p / q rounded once
        return signed_log(q, b);
    }
    case sym::ExprKind::Pi:
        return signed_log(pympf::cached_pi(b), b);
    case sym::ExprKind::E: {
        Mpf one = mpf_at(b);
        mpfr_set_ui(one.raw(), 1, MPFR_RNDN);
        return SignedLog{1, std::move(one)};
    }
    case sym::ExprKind::Symbol:
        if (e.name() == "n") return signed_log(n, b);
        return vn::Err{kUndefined};
    case sym::ExprKind::Add: {
        std::vector<SignedLog> terms;
        for (const sym::ExprRef& c : e.children()) {
            LogResult t = log_magnitude(*c, n, b, depth + 1);
            if (!t.ok()) return t;
            // Zero terms are left out because their logarithm carries no meaning and must not take
            // part in the search for the largest.
            if (t.value().s != 0) terms.push_back(std::move(t).value());
        }
        if (terms.empty()) return zero_log();
        // The largest logarithm m is factored out, which keeps every scaled term at 1 or below.
        // For n^2 + n at n = 10^12 the logarithms are 55.26 and 27.63, the scaled terms 1 and
        // 10^-12, and the result is 55.26 + log(1 + 10^-12).
        Mpf m = terms[0].L;
        for (const SignedLog& t : terms) {
            if (mpfr_greater_p(t.L.raw(), m.raw())) m = t.L;
        }
        Mpf s = mpf_at(b);
        Mpf diff = mpf_at(b);
        for (const SignedLog& t : terms) {
            mpfr_sub(diff.raw(), t.L.raw(), m.raw(), MPFR_RNDN);
            // At 200 bits this skips terms smaller than e^-264 times the largest, which lie far
            // below the last bit of a sum of order 1.
            if (to_f64(diff) < -64.0 - static_cast<double>(b)) continue;
            const Mpf part = mp_exp(diff, b);
            if (t.s > 0) {
                mpfr_add(s.raw(), s.raw(), part.raw(), MPFR_RNDN);
            } else {
                mpfr_sub(s.raw(), s.raw(), part.raw(), MPFR_RNDN);
            }
        }
        // Terms that cancel completely give a true zero, since the logarithm of 0 would be minus
        // infinity.
        if (mpfr_zero_p(s.raw())) return zero_log();
        SignedLog out = signed_log(s, b);
        mpfr_add(out.L.raw(), out.L.raw(), m.raw(), MPFR_RNDN);
        return out;
    }
    case sym::ExprKind::Mul: {
        SignedLog acc{1, mpf_at(b)};
        for (const sym::ExprRef& c : e.children()) {
            LogResult f = log_magnitude(*c, n, b, depth + 1);
            if (!f.ok()) return f;
            // A zero factor ends the product at once, so the factors after it are not evaluated
            // and cannot report a failure.
            if (f.value().s == 0) return zero_log();
            acc.s *= f.value().s;
            mpfr_add(acc.L.raw(), acc.L.raw(), f.value().L.raw(), MPFR_RNDN);
        }
        return acc;
    }
    case sym::ExprKind::Pow: {
        LogResult ex = log_magnitude(*e.exponent(), n, b, depth + 1);
        if (!ex.ok()) return ex;
        // The exponent is needed as a plain number, but the base stays a logarithm. For n^n at n =
        // 10^12 this multiplies 10^12 by 27.63, although the power itself could not be
        // represented.
        auto yv = signed_log_value(ex.value(), b);
        if (!yv.ok()) return vn::Err{yv.error()};
        const Mpf y = std::move(yv).value();
        LogResult base = log_magnitude(*e.base(), n, b, depth + 1);
        if (!base.ok()) return base;
        const SignedLog& bl = base.value();
        if (bl.s == 0) {
            if (mpfr_nan_p(y.raw()) || mpfr_sgn(y.raw()) > 0) return zero_log();
            if (mpfr_zero_p(y.raw())) return SignedLog{1, mpf_at(b)};
            return vn::Err{kZeroDivision};
        }
        int s = 1;
        if (bl.s < 0) {
            if (!mpfr_integer_p(y.raw())) return vn::Err{kNotReal};
            Mpf half = mpf_at(std::max<std::uint64_t>(y.prec(), 2));
            mpfr_div_2ui(half.raw(), y.raw(), 1, MPFR_RNDN);
            s = mpfr_integer_p(half.raw()) ? 1 : -1;
        }
        SignedLog out{s, mpf_at(b)};
        mpfr_mul(out.L.raw(), y.raw(), bl.L.raw(), MPFR_RNDN);
        return out;
    }
    case sym::ExprKind::Function:
        return log_of_function(e, n, b, depth);
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return vn::Err{kUndefined};
    }
    return vn::Err{kUndefined};
}

// Scores a claimed answer: 0 means that both the limit and the verdict agree, and a larger number
// means a mismatch. The true limit is approximated by |a(n+1)/a(n)| at n = 10^12; the signs of the
// two terms are ignored.
py::Result<py::Value> verify_ratio(const py::Value& i, const py::Value& o) {
    VN_TRY(py::Value t, py::get_item(i, py::new_str("a")));
    const py::Value names = py::new_tuple({py::new_str("n")});
    VN_TRY(py::Value ev, parse_expr(t, &names));
    VN_TRY(sym::ExprRef term, pysym::to_expr(ev));

    Mpf n1 = mpf_at(kRatioBits), n2 = mpf_at(kRatioBits);
    mpfr_set_ui(n1.raw(), 1000000000000UL, MPFR_RNDN);
    mpfr_set_ui(n2.raw(), 1000000000001UL, MPFR_RNDN);
    LogResult a1 = log_magnitude(*term, n1, kRatioBits, 0);
    if (!a1.ok()) return py::fail(not_defined_because(a1.error()));
    LogResult a2 = log_magnitude(*term, n2, kRatioBits, 0);
    if (!a2.ok()) return py::fail(not_defined_because(a2.error()));
    // A zero first term would be the divisor. A zero second term is allowed and leaves r at 0.
    if (a1.value().s == 0) return py::fail(not_defined_because(kZeroDivision));
    double r = 0.0;
    if (a2.value().s != 0) {
        Mpf d = mpf_at(kRatioBits);
        mpfr_sub(d.raw(), a2.value().L.raw(), a1.value().L.raw(), MPFR_RNDN);
        const double df = to_f64(d);
        if (mpfr_zero_p(d.raw())) {
            r = 1.0;
        } else if (std::fabs(df) > 700.0) {
            r = df > 0 ? INFINITY : 0.0;
        } else {
            r = to_f64(mp_exp(d, kRatioBits));
        }
    }

    VN_TRY(py::Value c, py::get_item(o, py::new_str("ratio_limit")));
    double r1 = 1.0;
    if (auto cf = py::to_float(c); cf.ok()) {
        // The error is relative for ratios above 1 and absolute below. The allowance of 1e-10
        // covers the gap between a finite n and the limit: for n/2^n the ratio is 0.5000000000005,
        // so a claimed 0.5 is off by 5e-13 and scores 0.
        const double q = std::fabs(cf.value() - r) / std::max(std::fabs(r), 1.0);
        // An infinite r makes the quotient NaN, whether the claim is finite or infinite, and this
        // counts as a full error.
        r1 = std::isnan(q) ? 1.0 : std::max(q - 1e-10, 0.0);
    }
    VN_TRY(bool below, py::op_lt(c, py::new_int(1)));
    // The expected word follows from the claimed limit, not from the computed r, so this part
    // tests whether the answer agrees with itself.
    const std::string_view expected = below ? "converges" : "diverges";
    VN_TRY(py::Value v, py::get_item(o, py::new_str("verdict")));
    const double r2 = v.is(py::Kind::Str) && v.as_str() == expected ? 0.0 : 1.0;
    return py::new_float(std::max(r1, r2));
}

// Returns 1 when the condition holds on [a, infinity), 0 when it fails and 2 when it is not a
// polynomial in x and so cannot be decided here. A pair from UnitInterval stops at the first
// result other than 1.
int condition_holds_from(const DomainCondition& c, const sym::Rational& a) {
    if (c.kind == ConditionKind::UnitInterval) {
        const auto [upper, lower] = unit_interval_parts(c.expr);
        const int first = condition_holds_from({ConditionKind::NonNegative, upper}, a);
        if (first != 1) return first;
        return condition_holds_from({ConditionKind::NonNegative, lower}, a);
    }
    auto poly = pysym::expr_to_poly(c.expr, "x");
    if (!poly.ok()) return 2;
    return polynomial_condition_holds(poly.value(), c.kind, a, std::nullopt) ? 1 : 0;
}

py::Result<py::Value> improper_integral(const py::Value& f, double a) {
    VN_TRY(py::Value ev, parse_expr(f, nullptr));
    VN_TRY(sym::ExprRef integrand, pysym::to_expr(ev));
    const auto a_q = pyfrac::fraction_from_float(a);
    if (!a_q) return py::fail(py::PyError::value("not a finite number"));
    const py::PyError not_continuous =
        py::PyError::value("the integrand is not continuous on the whole interval [a, infinity)");
    std::vector<DomainCondition> conditions;
    switch (domain_conditions(integrand, conditions, "x")) {
    case DomainVerdict::Violated:
        return py::fail(not_continuous);
    case DomainVerdict::Undecided:
        return py::fail(py::PyError::unsupported("continuous_domain raises here"));
    case DomainVerdict::Collected: {
        bool failed = false;
        // The loop does not stop at the first failed condition, because a later one that is not
        // polynomial must win and be reported as unsupported.
        for (const DomainCondition& c : conditions) {
            const int held = condition_holds_from(c, *a_q);
            if (held == 2) {
                return py::fail(py::PyError::unsupported(
                    "continuous_domain on [a, oo) of a condition that is not polynomial"));
            }
            failed = failed || held == 0;
        }
        if (failed) return py::fail(not_continuous);
        break;
    }
    }
    // If x^1.01 f(x) has a finite limit, |f| stays below a constant times x^-1.01 far out, and the
    // integral converges. 1/x^2 passes with limit 0, while 1/x gives x^0.01 and is refused. The
    // test is sufficient but not necessary: 1/(x log(x)^2) converges and is refused as well.
    const sym::ExprRef g = sym::expr_mul(
        sym::expr_pow(sym::make_symbol("x"), sym::make_number(sym::Rational(101, 100))), integrand);
    auto lim = pylimit::limit_at_infinity(g, "x", 1);
    if (!lim.ok()) {
        return py::fail(
            py::PyError::unsupported(std::string("limit at infinity: ") + lim.error().reason));
    }
    const pylimit::LimitResult& l = lim.value();
    // A result of kind Value may still hold a symbol or an undefined part, and neither would prove
    // the bound.
    if (l.kind != pylimit::LimitResult::Kind::Value || !sym::is_constant_expr(*l.value) ||
        pysym::find_undefined_node(*l.value)) {
        return py::fail(
            py::PyError::value("convergence cannot be established (the integrand does not decay "
                               "faster than 1/x^1.01)"));
    }
    VN_TRY(py::Value fn, pysym::compile_function(integrand, {"x"}, true));
    VN_TRY(py::Value value, quad(fn, a, INFINITY));
    return py::new_dict({{py::new_str("integral"), std::move(value)}});
}

}  // namespace handwritten
