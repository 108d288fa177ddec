// Multiprecision evaluation of expression trees on MPFR, every intermediate
// rounded to nearest-even at the working precision.
#include "symbolic/pympf_eval.h"

#include <cmath>
#include <limits>

#include "exact/sym_rational.h"

namespace pympf {

namespace {

using MpResult = vn::Result<Mpf, EvalFailure>;

// Walks an expression tree recursively and returns its value as an Mpf, or the first failure met.
// eval_mp reads the working precision once as W and passes it down through eval along with p, the
// precision for number literals; powers branch to eval_pow and named functions to
// apply_function_mp, whose cases come from a macro table. Operands may carry a precision other
// than W, so operations round into a newly made result. mp_pow and apply_function_mp read the
// working precision themselves, so it must not change while a tree is being evaluated.
Mpf one_at(std::uint64_t W) {
    Mpf r(W);
    mpfr_set_ui(r.raw(), 1, MPFR_RNDN);
    return r;
}

// b**|n| at W, inverted for negative n.
Mpf int_power(const Mpf& b, std::int64_t n, std::uint64_t W) {
    Mpf r(W);
    // Adding 1 before negating keeps the smallest 64-bit value in range, where -n would overflow;
    // n = -3 gives 2 + 1 = 3.
    unsigned long mag =
        n < 0 ? static_cast<unsigned long>(-(n + 1)) + 1UL : static_cast<unsigned long>(n);
    mpfr_pow_ui(r.raw(), b.raw(), mag, MPFR_RNDN);
    if (n >= 0) return r;
    // A negative power is rounded twice, once for the power and once for the reciprocal. eval_pow
    // turns away a zero base with a negative exponent before it gets here.
    Mpf q(W);
    mpfr_ui_div(q.raw(), 1, r.raw(), MPFR_RNDN);
    return q;
}

// The result carries p bits (at least 1), not W, so a tree that is a lone literal comes back at
// literal precision. The numerator is rounded to p before the division, while the denominator is
// not.
Mpf number_literal(const sym::Rational& q, std::uint64_t W, std::uint64_t p) {
    const std::uint64_t lp = p < 1 ? 1 : p;
    Mpf a = int_to_mpf(W, q.get_num());
    mpfr_prec_round(a.raw(), static_cast<mpfr_prec_t>(lp), MPFR_RNDN);
    if (q.get_den() == 1) return a;
    Mpf b = int_to_mpf(W, q.get_den());
    // The quotient gets 64 spare bits before its final rounding: at p = 53, 1/3 is divided at 117
    // bits and then cut to 53.
    Mpf r(lp + 64);
    mpfr_div(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
    mpfr_prec_round(r.raw(), static_cast<mpfr_prec_t>(lp), MPFR_RNDN);
    return r;
}

MpResult eval(const sym::Expr& e, const MpLookup& lookup, std::uint64_t p, std::uint64_t W);

MpResult eval_pow(const sym::Expr& e, const MpLookup& lookup, std::uint64_t p, std::uint64_t W) {
    VN_TRY(Mpf b, eval(*e.base(), lookup, p, W));
    const sym::Expr& x = *e.exponent();
    // An integer literal exponent is taken exactly from the tree, so it never goes through the
    // rounding to p that number_literal applies.
    if (x.is_number() && sym::is_integer(x.number())) {
        auto n = sym::bigint_to_i64(x.number().get_num());
        if (!n) return vn::Err{EvalFailure::Overflow};
        if (b.is_zero() && *n < 0) return vn::Err{EvalFailure::ZeroDivision};
        return int_power(b, *n, W);
    }
    if (x.is_number() && x.number() == sym::small_rational(1, 2)) {
        // NaN is tested first because mpfr_sgn on a NaN returns 0 and raises MPFR's range-error
        // flag; a NaN base goes on to give NaN.
        if (!b.is_nan() && mpfr_sgn(b.raw()) < 0) return vn::Err{EvalFailure::NotReal};
        Mpf r(W);
        mpfr_sqrt(r.raw(), b.raw(), MPFR_RNDN);
        return r;
    }
    VN_TRY(Mpf y, eval(x, lookup, p, W));
    // A zero base is settled here, so the negative-base branch below can invert a power without
    // dividing by zero.
    if (b.is_zero()) {
        if (!y.is_nan() && mpfr_sgn(y.raw()) < 0) return vn::Err{EvalFailure::ZeroDivision};
        if (y.is_zero()) return one_at(W);
        return Mpf::zero(W);
    }
    if (!b.is_nan() && mpfr_sgn(b.raw()) < 0) {
        // mpfr_integer_p is false for NaN and infinities too, so those exponents are also NotReal
        // under a negative base.
        if (!mpfr_integer_p(y.raw())) return vn::Err{EvalFailure::NotReal};
        double d = mpf_to_f64(y);
        std::int64_t k = 0;
        if (std::isnan(d)) {
            k = 0;
        } else if (d >= 9223372036854775807.0) {
            k = std::numeric_limits<std::int64_t>::max();
        } else if (d <= -9223372036854775808.0) {
            k = std::numeric_limits<std::int64_t>::min();
        } else {
            k = static_cast<std::int64_t>(d);
        }
        return int_power(b, k, W);
    }
    return mp_pow(b, y);
}

MpResult eval(const sym::Expr& e, const MpLookup& lookup, std::uint64_t p, std::uint64_t W) {
    switch (e.kind()) {
    case sym::ExprKind::Number:
        return number_literal(e.number(), W, p);
    case sym::ExprKind::Pi:
        return cached_pi(W);
    case sym::ExprKind::E:
        return cached_e(W);
    case sym::ExprKind::Symbol: {
        std::optional<Mpf> v = lookup(e.name());
        if (!v) return vn::Err{EvalFailure::Undefined};
        return std::move(*v);
    }
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        const bool add = e.is(sym::ExprKind::Add);
        const sym::ExprList& cs = e.children();
        // The first operand is read unconditionally, so an Add or Mul must have at least one
        // child.
        VN_TRY(Mpf acc, eval(*cs[0], lookup, p, W));
        if (cs.size() == 1) {
            // The copy brings a lone operand to W bits, since a literal arrives with p bits.
            Mpf r(W);
            mpfr_set(r.raw(), acc.raw(), MPFR_RNDN);
            return r;
        }
        // Operands are folded left to right with a rounding at each step, so the order of the
        // children can change the last bits.
        for (std::size_t i = 1; i < cs.size(); ++i) {
            VN_TRY(Mpf t, eval(*cs[i], lookup, p, W));
            Mpf r(W);
            if (add) {
                mpfr_add(r.raw(), acc.raw(), t.raw(), MPFR_RNDN);
            } else {
                mpfr_mul(r.raw(), acc.raw(), t.raw(), MPFR_RNDN);
            }
            acc = std::move(r);
        }
        return acc;
    }
    case sym::ExprKind::Pow:
        return eval_pow(e, lookup, p, W);
    case sym::ExprKind::Function: {
        VN_TRY(Mpf x, eval(*e.arg(), lookup, p, W));
        return apply_function_mp(e.func(), x);
    }
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return vn::Err{EvalFailure::Undefined};
    }
    return vn::Err{EvalFailure::Undefined};
}

// A which of 0 means sine and any other value cosine. The fixed-point routine is tried first; when
// it yields nothing, MPFR computes the value directly at W.
Mpf sine_or_cosine(const Mpf& x, std::uint64_t W, int which) {
    std::optional<Mpf> k = trig_fixed_point(x, W, mp_constants(), which);
    if (k) {
        Mpf r(W);
        mpfr_set(r.raw(), k->raw(), MPFR_RNDN);
        return r;
    }
    Mpf r(W);
    if (which == 0) {
        mpfr_sin(r.raw(), x.raw(), MPFR_RNDN);
    } else {
        mpfr_cos(r.raw(), x.raw(), MPFR_RNDN);
    }
    return r;
}

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Mpf library(MpfrFn f, const Mpf& x, std::uint64_t W) {
    Mpf r(W);
    f(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

Mpf quotient(const Mpf& a, const Mpf& b, std::uint64_t W) {
    Mpf r(W);
    mpfr_div(r.raw(), a.raw(), b.raw(), MPFR_RNDN);
    return r;
}

// The parts a trigonometric function is a quotient of.
enum class Part : std::uint8_t { unity, sine, cosine };

Mpf part_of(Part p, const Mpf& x, std::uint64_t W) {
    if (p == Part::sine) return sine_or_cosine(x, W, 0);
    if (p == Part::cosine) return sine_or_cosine(x, W, 1);
    return one_at(W);
}

// numerator(x) / denominator(x); a zero denominator is a pole. The
// denominator is formed first.
MpResult mp_quotient(const Mpf& x, std::uint64_t W, Part numerator, Part denominator) {
    // Forming the denominator first lets a pole return before the numerator is computed. Only an
    // exact zero counts, so a denominator that is merely tiny gives a large quotient.
    Mpf d = part_of(denominator, x, W);
    if (d.is_zero()) return vn::Err{EvalFailure::ZeroDivision};
    return quotient(part_of(numerator, x, W), d, W);
}

// asin and acos: NotReal beyond 1 in size (read as a double, so an infinity is
// NotReal and NaN passes).
MpResult mp_unit_interval(MpfrFn f, const Mpf& x, std::uint64_t W) {
    if (std::fabs(mpf_to_f64(x)) > 1.0) return vn::Err{EvalFailure::NotReal};
    return library(f, x, W);
}

Mpf mp_exp(const Mpf& x, std::uint64_t W) {
    Mpf r = exp_fixed_point(x, W, mp_constants());
    Mpf out(W);
    mpfr_set(out.raw(), r.raw(), MPFR_RNDN);
    return out;
}

// log: NaN gives NaN, +inf gives +inf, a zero gives -inf; -inf and negative
// numbers are NotReal.
MpResult mp_log(const Mpf& x, std::uint64_t W) {
    Mpf r(W);
    // This relies on a new Mpf holding NaN, the value mpfr_init2 leaves.
    if (x.is_nan()) return r;
    if (x.is_inf()) {
        if (x.negative()) return vn::Err{EvalFailure::NotReal};
        mpfr_set_inf(r.raw(), 1);
        return r;
    }
    if (x.is_zero()) {
        mpfr_set_inf(r.raw(), -1);
        return r;
    }
    if (mpfr_sgn(x.raw()) < 0) return vn::Err{EvalFailure::NotReal};
    mpfr_log(r.raw(), x.raw(), MPFR_RNDN);
    return r;
}

}  // namespace

// Computes exp(1) at prec on each call; 1 is exact at any precision, so the only rounding is that
// of mpfr_exp.
Mpf cached_e(std::uint64_t prec) {
    MpConstants& mc = mp_constants();
    (void)mc;
    Mpf one(prec);
    mpfr_set_ui(one.raw(), 1, MPFR_RNDN);
    Mpf r(prec);
    mpfr_exp(r.raw(), one.raw(), MPFR_RNDN);
    return r;
}

Mpf mp_pow(const Mpf& x, const Mpf& y) {
    MpConstants& mc = mp_constants();
    (void)mc;
    // The result's precision comes from the current working precision, whatever the precisions of
    // x and y.
    Mpf r(working_precision());
    mpfr_pow(r.raw(), x.raw(), y.raw(), MPFR_RNDN);
    return r;
}

vn::Result<Mpf, EvalFailure> apply_function_mp(sym::FuncKind f, const Mpf& x) {
    const std::uint64_t W = working_precision();
    // The mp expressions in the table are expanded inside this function, so they see x, W and
    // these short names; renaming one here can break table rows.
    constexpr Part unity = Part::unity, sine = Part::sine, cosine = Part::cosine;
    switch (f) {
// Each table row becomes one case that returns the row's mp expression. The parameters are
// positional, so they must stay in step with the columns of the table.
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, ...) \
    case sym::FuncKind::id:                                                                       \
        return mp;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return vn::Err{EvalFailure::Undefined};
}

vn::Result<Mpf, EvalFailure> eval_mp(const sym::Expr& e, const MpLookup& lookup,
                                     std::uint64_t literal_prec) {
    return eval(e, lookup, literal_prec, working_precision());
}

}  // namespace pympf
