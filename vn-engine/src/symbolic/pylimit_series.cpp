// Asymptotic series in t -> 0+: sums, normalisation, coefficient rules,
// products, powers, compositions, logarithms, exponentials and the other
// functions of a series.
//
// Sections:
//   [Primitives]   refusal print, exact series, sums, normalisation, substitution
//   [Rules]        the coefficient rules of power series
//   [Products]     sign test, products, leading split, composition, powers
//   [LogExp]       logarithm, exponential, constants
//   [Functions]    the other functions, Taylor composition, negation, reciprocal
#include <algorithm>
#include <cmath>

#include "exact/sym_arith.h"
#include "exact/sym_diff.h"
#include "exact/sym_eval.h"
#include "exact/sym_pow.h"
#include "exact/sym_walk.h"
#include "runtime/py_error.h"
#include "symbolic/pylimit.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace pylimit {

namespace {

// Magnitudes at or below this are not decidably nonzero.
constexpr double kTiny = 1e-25;

// The float value of a coefficient with no symbol bound, or nothing.
std::optional<double> float_value(const ExprRef& c) {
    pysym::EvalResult r = pysym::eval_f64(*c, sym::lookup_nothing());
    if (!r.ok()) return std::nullopt;
    return r.value;
}

// The decided sign of a coefficient: exact for numbers, by evaluation with the
// 1e-25 thresholds otherwise; nothing when it cannot be decided.
std::optional<int> decided_sign(const ExprRef& c) {
    if (c->is_number()) return sgn(c->number());
    std::optional<double> v = float_value(c);
    if (!v || std::isnan(*v)) return std::nullopt;
    if (*v > kTiny) return 1;
    if (*v < -kTiny) return -1;
    return std::nullopt;
}

ExprRef num(const Rational& q) { return sym::make_number(q); }

// A series that stands for itself plus an exponentially small remainder.
Series small_dropped(Series s) {
    s.lost_small = true;
    return s;
}

// Does no normalisation. Callers either pass an empty map or hand the result to normalize_series,
// which removes cancelled terms and those beyond the order.
Series terms_series(TermMap terms, std::optional<Rational> order) {
    Series s;
    s.terms = std::move(terms);
    s.order = std::move(order);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- [Primitives]

std::string NotModelled::print() const { return "NotModelled(" + py::quote_message(reason) + ")"; }

Series series_from_terms(const TermMap& terms) {
    Series s;
    for (const auto& [e, c] : terms) {
        // Only symbolic zeros are dropped, and no coefficient is evaluated. An undecidable one is
        // therefore accepted here and refused at the first sum or product that normalises it.
        if (!sym::is_zero(c)) s.terms.emplace(e, c);
    }
    return s;
}

Series constant_series(ExprRef c) {
    TermMap t;
    t.emplace(Rational(0), std::move(c));
    return series_from_terms(t);
}

SeriesResult normalize_series(Series s) {
    TermMap kept;
    for (auto& [e, c] : s.terms) {
        // The order marks where knowledge ends, so a term at exactly that exponent is incomplete
        // and goes too.
        if (s.order && e >= *s.order) continue;
        // Exact numbers are judged exactly, so a rational such as 1/10^30 is kept although it lies
        // below the float threshold.
        if (c->is_number()) {
            if (sgn(c->number()) == 0) continue;
            kept.emplace(e, c);
            continue;
        }
        std::optional<double> v = float_value(c);
        // Later steps trust the first term to be nonzero. Keeping a coefficient that might be zero
        // could name the wrong leading exponent and so the wrong limit.
        if (!v) return refuse("a coefficient is not decidably zero or nonzero");
        if (std::isnan(*v)) return refuse("a coefficient is not a number");
        if (!(std::fabs(*v) > kTiny))
            return refuse("a coefficient is not decidably zero or nonzero");
        kept.emplace(e, c);
    }
    s.terms = std::move(kept);
    return s;
}

SeriesResult add_series(const Series& a, const Series& b) {
    TermMap t = a.terms;
    for (const auto& [e, c] : b.terms) {
        auto it = t.find(e);
        if (it != t.end()) {
            // Coefficients that cancel stay in the map as zeros until normalize_series removes
            // them below.
            it->second = sym::expr_add_many({it->second, c});
        } else {
            t.emplace(e, c);
        }
    }
    // The sum is known only as far as the less precise operand, and an absent order sets no bound.
    // Adding the exact -1 to 1 + t with order 3 leaves t with order 3.
    std::optional<Rational> order;
    if (a.order && b.order) {
        order = std::min(*a.order, *b.order);
    } else if (a.order) {
        order = a.order;
    } else {
        order = b.order;
    }
    Series sum = terms_series(std::move(t), std::move(order));
    sum.lost_small = a.lost_small || b.lost_small;
    return normalize_series(std::move(sum));
}

std::optional<std::pair<Rational, ExprRef>> leading_term(const Series& s) {
    // The map is sorted by exponent, so its first entry has the lowest one and dominates as t ->
    // 0+.
    if (s.terms.empty()) return std::nullopt;
    return std::make_pair(s.terms.begin()->first, s.terms.begin()->second);
}

ExprRef substitute(const ExprRef& e, std::string_view name, const ExprRef& replacement) {
    // The replacement is returned without being searched, so it may itself contain a symbol called
    // name without causing endless recursion.
    if (e->is(sym::ExprKind::Symbol)) return e->name() == name ? replacement : e;
    return sym::map_children(e, [&](const ExprRef& c) { return substitute(c, name, replacement); });
}

void sort_series_terms(std::vector<std::pair<Rational, ExprRef>>& terms) {
    std::stable_sort(terms.begin(), terms.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void sort_function_series_terms(std::vector<std::pair<Rational, ExprRef>>& terms) {
    sort_series_terms(terms);
}

// ---------------------------------------------------------------- [Rules]

CoefficientRule binomial_coefficient(Rational p) {
    return {[p](std::uint64_t k) {
                Rational a(1);
                // Builds p(p-1)...(p-k+1)/k! one factor at a time. For p = 1/2 and k = 2 this
                // gives 1/2, then 1/2 * (-1/2) / 2 = -1/8. For a whole p >= 0 a factor becomes 0
                // once k > p, so the expansion ends by itself.
                for (std::uint64_t i = 1; i <= k; ++i) {
                    a *= p - Rational(static_cast<unsigned long>(i - 1));
                    a /= Rational(static_cast<unsigned long>(i));
                }
                return num(a);
            },
            std::nullopt};
}

CoefficientRule log_coefficient() {
    return {[](std::uint64_t k) {
                // log(1 + u) has no constant term; the following coefficients are 1, -1/2, 1/3 and
                // so on.
                if (k == 0) return sym::zero();
                return num(sym::small_rational(k % 2 == 1 ? 1 : -1, k));
            },
            std::nullopt};
}

CoefficientRule exp_coefficient() {
    return {[](std::uint64_t k) {
                Rational a(1);
                for (std::uint64_t i = 1; i <= k; ++i) a /= Rational(static_cast<unsigned long>(i));
                return num(a);
            },
            std::nullopt};
}

CoefficientRule tabulated_coefficient(std::vector<ExprRef> coeffs, std::size_t n) {
    // Bounds n by the table size so that the lookup cannot read past the end. Indices from n on
    // return zero, but known_terms tells compose_series that those zeros are unknown values and
    // not real coefficients.
    n = std::min(n, coeffs.size());
    return {[coeffs = std::move(coeffs), n](std::uint64_t k) {
                return k < n ? coeffs[k] : sym::zero();
            },
            static_cast<std::uint64_t>(n)};
}

CoefficientRule alternating_coefficient() {
    // Gives 1, -1, 1, ..., the geometric series of 1/(1 + u).
    return {[](std::uint64_t k) { return k % 2 == 0 ? sym::one() : sym::minus_one(); },
            std::nullopt};
}

// ---------------------------------------------------------------- [Products]

vn::Result<std::int32_t, NotModelled> coefficient_sign(const ExprRef& c) {
    // A result of 0 is possible only for the number 0; any other coefficient is either given a
    // sign or refused.
    std::optional<int> s = decided_sign(c);
    if (!s) return refuse("the sign of a coefficient is not decidable");
    return static_cast<std::int32_t>(*s);
}

SeriesResult mul_terms(const Series& a, const Series& b) {
    if (a.terms.empty() || b.terms.empty()) {
        Rational order(0);
        if (a.terms.empty() && b.terms.empty()) {
            if (a.order && b.order) order = *a.order + *b.order;
        } else if (a.terms.empty()) {
            // The unknown part of a starts at its order and is scaled by the lowest power of b: an
            // empty a with order 3 times a series led by t^-1 has order 2.
            if (a.order) order = *a.order + b.terms.begin()->first;
        } else {
            if (b.order) order = *b.order + a.terms.begin()->first;
        }
        Series empty = terms_series({}, order);
        empty.lost_small = a.lost_small || b.lost_small;
        return empty;
    }
    const Rational& ea = a.terms.begin()->first;
    const Rational& eb = b.terms.begin()->first;
    // Keeps at most 8 powers of t past the leading one, to bound the work. As a result even the
    // product of two exact nonzero series has a finite order, and a later full cancellation leaves
    // an empty series with an order, not an exact zero.
    Rational h = ea + eb + 8;
    // The first unknown power of one factor meets the lowest power of the other. With a = t^-1 of
    // order 3 and b = t^2 exact, h starts at -1 + 2 + 8 = 9 and drops to 3 + 2 = 5. The Rational
    // conversion turns the GMP sum expression into the type std::min needs.
    if (a.order) h = std::min(h, Rational(*a.order + eb));
    if (b.order) h = std::min(h, Rational(*b.order + ea));
    TermMap out;
    for (const auto& [ka, va] : a.terms) {
        for (const auto& [kb, vb] : b.terms) {
            Rational k = ka + kb;
            if (k >= h) continue;
            ExprRef prod = sym::expr_mul_many({va, vb});
            auto it = out.find(k);
            // Different pairs can meet at one exponent, and their products may cancel; the
            // normalisation at the end removes such zeros.
            if (it != out.end()) {
                it->second = sym::expr_add_many({it->second, prod});
            } else {
                out.emplace(std::move(k), std::move(prod));
            }
        }
    }
    Series prod = terms_series(std::move(out), h);
    prod.lost_small = a.lost_small || b.lost_small;
    return normalize_series(std::move(prod));
}

namespace {

// ExponentiallyLarge(s) or ExponentiallySmall or Oscillating times a term series.
SeriesResult mul_state_terms(const Series& st, const Series& t) {
    switch (st.state) {
    case Series::State::ExponentiallySmall:
        // An exponential decay beats any power of t, even a negative one, so only an exact zero
        // changes the state.
        if (t.is_exact_zero()) return t;
        return Series::exp_small();
    case Series::State::ExponentiallyLarge: {
        // This test must come before the plain exact zero: the zero hides a dropped small
        // remainder, and that remainder times the large factor could tend to anything.
        if (t.is_exact_zero() && t.lost_small)
            return refuse("exponentially large times exponentially small");
        if (t.is_exact_zero()) return t;
        // The series is known only to be of some order and may be zero or not, so neither the size
        // nor the sign of the product is known.
        if (t.terms.empty())
            return refuse("an exponentially large factor times a vanishing series");
        // Near t = 0 the leading coefficient decides the sign of the series, and with it the sign
        // of the product.
        VN_TRY(std::int32_t s, coefficient_sign(t.terms.begin()->second));
        return Series::exp_large(st.sign * s);
    }
    case Series::State::Oscillating: {
        if (t.is_exact_zero()) return t;
        if (t.terms.empty()) return Series::oscillating();
        const Rational& e = t.terms.begin()->first;
        // The product is recorded as an unknown rest of order e. For x * sin(1/x) at 0 this gives
        // an empty series of order 1, which leading_limit reads as 0.
        if (e > 0) return terms_series({}, e);
        return Series::oscillating();
    }
    case Series::State::Terms:
        break;
    }
    return mul_terms(st, t);
}

}  // namespace

SeriesResult mul_series(const Series& a, const Series& b) {
    using St = Series::State;
    if (a.is_terms() && b.is_terms()) return mul_terms(a, b);
    if (b.is_terms()) return mul_state_terms(a, b);
    if (a.is_terms()) return mul_state_terms(b, a);
    // Neither is a term series: the symmetric table of the three states.
    auto has = [&](St s) { return a.state == s || b.state == s; };
    if (a.state == St::ExponentiallySmall && b.state == St::ExponentiallySmall)
        return Series::exp_small();
    // The rates are not stored: exp(x) * exp(-x) tends to 1 but exp(2x) * exp(-x) grows, and both
    // look the same here.
    if (has(St::ExponentiallySmall) && has(St::ExponentiallyLarge)) {
        return refuse("exponentially large times exponentially small");
    }
    if (has(St::ExponentiallySmall)) return Series::exp_small();  // with Oscillating
    if (a.state == St::ExponentiallyLarge && b.state == St::ExponentiallyLarge) {
        return Series::exp_large(a.sign * b.sign);
    }
    return Series::oscillating();  // Large with Oscillating, or both Oscillating
}

vn::Result<LeadingSplit, NotModelled> split_leading_term(const Series& s) {
    if (s.terms.empty()) return refuse("a leading term that cancels beyond the kept order");
    auto first = s.terms.begin();
    LeadingSplit out{first->first, first->second, Series{}};
    // Dividing by the leading term leaves only positive exponents in rest, so it vanishes with t.
    // For 2t + 4t^3 of order 5 the exponent is 1, the coefficient is 2 and rest is 2t^2 of order
    // 4.
    ExprRef inv = sym::expr_pow(first->second, sym::minus_one());
    for (auto it = std::next(first); it != s.terms.end(); ++it) {
        out.rest.terms.emplace(it->first - out.exponent, sym::expr_mul_many({it->second, inv}));
    }
    if (s.order) out.rest.order = *s.order - out.exponent;
    out.rest.lost_small = s.lost_small;
    return out;
}

SeriesResult compose_series(const CoefficientRule& rule, const Series& u) {
    TermMap r0;
    r0.emplace(Rational(0), rule.coeff(0));
    Series R = series_from_terms(r0);
    // The flag follows the inner series, so a remainder lost in u is still known about after the
    // composition.
    R.lost_small = u.lost_small;
    // If u is exactly zero the result is the exact a_0. Otherwise u is just an unknown rest, and
    // a_0 is known up to that same order.
    if (u.terms.empty()) {
        R.order = u.order;
        return R;
    }
    const Rational m = u.terms.begin()->first;
    // Powers of u must climb in exponent, or the terms left out would not be smaller than the ones
    // kept.
    if (m <= 0) return refuse("a composition with a term that does not vanish");
    // N is 8/m rounded up, the power at which u^N reaches t^8. The floor division is raised by one
    // when it is inexact: m = 3 gives 8/3 and N = 3.
    Rational q = Rational(8) / m;
    sym::BigInt c = sym::floor_div(q.get_num(), q.get_den());
    if (c * q.get_den() != q.get_num()) c += 1;
    // The cap bounds the work for small exponents: m = 1/16 would need 128 powers and gets 64.
    // get_ui is called only on a value that fits.
    std::uint64_t N = c > 64 ? 64 : c.get_ui();
    Series P = constant_series(sym::one());
    for (std::uint64_t k = 1; k <= N + 1; ++k) {
        // P goes from u^(k-1) to u^k. This has to happen before the zero test below, or a skipped
        // coefficient would leave P one power behind.
        VN_TRY(P, mul_terms(P, u));
        ExprRef ak = rule.coeff(k);
        if (sym::is_zero(ak)) continue;
        VN_TRY(Series T, mul_terms(P, constant_series(ak)));
        VN_TRY(R, add_series(R, T));
    }
    // Powers up to u^(N+1) were added, so the first one left out starts at m * (N + 2). With m =
    // 1/2, N is 16 and the bound is 9, but a table of 12 coefficients lowers it to 6.
    Rational kept = m * Rational(static_cast<unsigned long>(N + 2));
    // A truncated table determines nothing at or beyond u^known_terms.
    if (rule.known_terms)
        kept =
            std::min(kept, Rational(m * Rational(static_cast<unsigned long>(*rule.known_terms))));
    // The products inside the loop have cut their own tails, often earlier. With m = 1 the bound
    // is 10, while the first product already limits R to order 9.
    if (R.order && *R.order < kept) kept = *R.order;
    R.order = kept;
    return normalize_series(std::move(R));
}

SeriesResult pow_series(const Series& base, const Rational& p) {
    const bool integer = sym::is_integer(p);
    switch (base.state) {
    case Series::State::Oscillating:
        return refuse("a power of an oscillating value");
    case Series::State::ExponentiallySmall:
        // The small state records no sign and no rate, so its reciprocal cannot be given a signed
        // large state.
        if (p > 0) return Series::exp_small();
        return refuse("a negative power of an exponentially small value");
    case Series::State::ExponentiallyLarge:
        if (p < 0) return Series::exp_small();
        if (integer) {
            // An even power of a large negative value is positive; an odd one keeps the sign of
            // the base.
            bool even = mpz_even_p(p.get_num_mpz_t()) != 0;
            return Series::exp_large(even ? 1 : base.sign);
        }
        if (base.sign > 0) return Series::exp_large(1);
        return refuse("a fractional power of a large negative value");
    case Series::State::Terms:
        break;
    }
    // An unknown rest of order n raised to p has order n * p, and an exact zero stays exact. A
    // negative power would divide by something that may be zero.
    if (base.terms.empty()) {
        if (p < 0) return refuse("a negative power of a vanishing series");
        Series s;
        if (base.order) s.order = *base.order * p;
        s.lost_small = base.lost_small;
        return s;
    }
    VN_TRY(LeadingSplit sp, split_leading_term(base));
    // Integer powers of a negative coefficient are real, so only fractional powers need its sign.
    if (!integer) {
        std::optional<int> s = decided_sign(sp.coefficient);
        if (!s) return refuse("the sign of a coefficient is not decidable");
        if (*s < 0) return refuse("a fractional power of a negative leading coefficient");
    }
    // Uses (c * t^e * (1 + u))^p = c^p * t^(e*p) * (1 + u)^p. For sqrt(x^2 + x) at infinity, t^-2
    // + t^-1 splits into e = -2, c = 1 and u = t, which gives t^-1 * (1 + t/2 - ...) = t^-1 + 1/2
    // - .... Subtracting x then leaves the limit 1/2.
    VN_TRY(Series B, compose_series(binomial_coefficient(p), sp.rest));
    TermMap lead;
    lead.emplace(sp.exponent * p, sym::expr_pow(sp.coefficient, num(p)));
    return mul_terms(B, series_from_terms(lead));
}

// ---------------------------------------------------------------- [LogExp]

SeriesResult log_series(const Series& s) {
    if (s.state == Series::State::ExponentiallyLarge && s.sign > 0) {
        return refuse("a logarithm of an exponentially large value");
    }
    if (!s.is_terms()) return refuse("a logarithm of this value");
    VN_TRY(LeadingSplit sp, split_leading_term(s));
    // A leading power of t would contribute e * log t, which is no power of t and has no place in
    // a TermMap. So log(x) at infinity is refused.
    if (sgn(sp.exponent) != 0) return refuse("a logarithm of a power of t");
    // The sign is tested here and not through coefficient_sign, so that a known non-positive value
    // and an undecidable one give different reasons.
    if (sp.coefficient->is_number()) {
        if (sgn(sp.coefficient->number()) <= 0)
            return refuse("a logarithm of a non-positive value");
    } else {
        std::optional<double> v = float_value(sp.coefficient);
        if (!v || std::isnan(*v) || !(std::fabs(*v) > kTiny)) {
            return refuse("the sign of a coefficient is not decidable");
        }
        if (*v < 0) return refuse("a logarithm of a non-positive value");
    }
    // Uses log(c * (1 + u)) = log c + log(1 + u), where log c is an exact constant term.
    VN_TRY(Series L, compose_series(log_coefficient(), sp.rest));
    return add_series(L, constant_series(sym::apply_function(sym::FuncKind::log, sp.coefficient)));
}

SeriesResult exp_series(const Series& s) {
    switch (s.state) {
    case Series::State::ExponentiallySmall:
        // exp of a small value is 1 plus a small remainder. The flag makes (exp(exp(-x)) - 1) *
        // exp(x) at infinity a refusal, where a plain zero would give a wrong 0.
        return small_dropped(constant_series(sym::one()));
    case Series::State::ExponentiallyLarge:
        if (s.sign > 0) return refuse("an exponential of an exponentially large value");
        return Series::exp_small();
    case Series::State::Oscillating:
        return Series::oscillating();
    case Series::State::Terms:
        break;
    }
    if (!s.terms.empty() && s.terms.begin()->first < 0) {
        // The growing term outweighs the rest of the exponent, so its sign alone chooses between
        // growth and decay. How fast is not recorded.
        VN_TRY(std::int32_t w, coefficient_sign(s.terms.begin()->second));
        return w > 0 ? Series::exp_large(1) : Series::exp_small();
    }
    // The unknown part could be a constant or grow, and would then change the value of the
    // exponential itself.
    if (s.terms.empty() && s.order && *s.order <= 0) {
        return refuse("an exponent known only to a non-positive order");
    }
    // Splits exp(c0 + u) into exp(c0) * exp(u), because compose_series accepts only a vanishing u.
    // Growing terms returned above, so once the t^0 term is removed the remaining exponents are
    // positive. For 1 - t/2 this gives e * (1 - t/2 + ...).
    ExprRef c0 = sym::zero();
    Series u = s;
    auto it = u.terms.find(Rational(0));
    if (it != u.terms.end()) {
        c0 = it->second;
        u.terms.erase(it);
    }
    VN_TRY(Series E, compose_series(exp_coefficient(), u));
    TermMap lead;
    lead.emplace(Rational(0), sym::apply_function(sym::FuncKind::exp, c0));
    return mul_terms(E, series_from_terms(lead));
}

// ---------------------------------------------------------------- [Functions]

Series neg_series(const Series& s) {
    std::vector<std::pair<Rational, ExprRef>> items;
    for (const auto& [e, c] : s.terms) items.emplace_back(e, sym::expr_neg(c));
    sort_function_series_terms(items);
    // Negation moves no exponent, so the order and the flag carry over. The state is left at
    // Terms, so s must be a term series.
    Series out;
    out.order = s.order;
    out.lost_small = s.lost_small;
    for (auto& [e, c] : items) out.terms.emplace(std::move(e), std::move(c));
    return out;
}

SeriesResult reciprocal_series(const Series& s) {
    VN_TRY(LeadingSplit sp, split_leading_term(s));
    // Uses 1/(c * t^e * (1 + u)) = c^-1 * t^-e * (1 - u + u^2 - ...). A growing series with
    // negative e turns into a vanishing one, which the arctangent rule depends on.
    VN_TRY(Series B, compose_series(alternating_coefficient(), sp.rest));
    TermMap lead;
    lead.emplace(-sp.exponent, sym::expr_pow(sp.coefficient, sym::minus_one()));
    return mul_terms(B, series_from_terms(lead));
}

SeriesResult taylor_compose(sym::FuncKind f, const ExprRef& a, const Series& u) {
    constexpr std::size_t kCoefficients = 12;
    const std::string w = "_w";
    // F is f of a placeholder symbol and is differentiated in that form; a is put in only to read
    // each coefficient, since a derivative taken after the substitution would be lost.
    ExprRef F = sym::apply_function(f, sym::make_symbol(w));
    std::vector<ExprRef> coeffs;
    coeffs.reserve(kCoefficients);
    Rational factorial(1);
    for (std::size_t k = 0; k < kCoefficients; ++k) {
        // factorial equals k! when the coefficient is formed. For sin at 0 the table begins 0, 1,
        // 0, -1/6.
        if (k > 0) factorial *= Rational(static_cast<unsigned long>(k));
        ExprRef value = substitute(F, w, a);
        // A single undefined derivative is enough to refuse, even if f itself has a value at a.
        if (symparse::has_undefined(value))
            return refuse("a function evaluated where it is not analytic");
        coeffs.push_back(sym::expr_mul_many({value, num(1 / factorial)}));
        // The last coefficient needs no further derivative, and derivatives tend to get larger at
        // each step.
        if (k + 1 < kCoefficients) F = sym::derivative(F, w);
    }
    return compose_series(tabulated_coefficient(std::move(coeffs), kCoefficients), u);
}

namespace {

ExprRef half_pi_times(std::int32_t s) {
    return sym::expr_mul(num(sym::small_rational(s, 2)), sym::pi());
}

}  // namespace

namespace {

// The series rules of the function table's series column.
enum class SeriesRule : std::uint8_t {
    exponential,         // exp_series
    logarithm,           // log_series
    oscillating,         // sin, cos: a growing argument oscillates
    arctangent,          // tends to sign * pi/2
    hyperbolic_sine,     // grows like its argument's exponential, with its sign
    hyperbolic_cosine,   // grows like an exponential
    hyperbolic_tangent,  // tends to the sign
    absolute,            // the argument's series with its leading sign dropped
    taylor,              // a Taylor expansion about a finite value only
};

SeriesRule series_rule(sym::FuncKind f) {
    switch (f) {
// Each row of the included table expands to one case that returns its series column, so a
// function's rule is set in the table and not here. A kind without a row falls back to taylor.
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, domain, numerator, denominator, mp, \
                    derivative, jet, series, ...)                                            \
    case sym::FuncKind::id:                                                                  \
        return SeriesRule::series;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    return SeriesRule::taylor;
}

}  // namespace

SeriesResult function_series(sym::FuncKind f, const Series& s) {
    using R = SeriesRule;
    const SeriesRule rule = series_rule(f);
    // These two go first because exp_series and log_series deal with all four states themselves.
    if (rule == R::exponential) return exp_series(s);
    if (rule == R::logarithm) return log_series(s);
    switch (s.state) {
    case Series::State::ExponentiallySmall: {
        // An empty exact series stands for u = 0, so the result is f(0), or a refusal when f or
        // one of the derivatives used is undefined there.
        VN_TRY(Series r, taylor_compose(f, sym::zero(), Series{}));
        return small_dropped(std::move(r));
    }
    case Series::State::ExponentiallyLarge:
        switch (rule) {
        case R::oscillating:
            return Series::oscillating();
        case R::arctangent:
            // The gap to the limiting value is itself exponentially small, so it is dropped and
            // flagged.
            return small_dropped(constant_series(half_pi_times(s.sign)));
        case R::hyperbolic_sine:
            // sinh is odd, so a large argument gives a large result of the same sign.
            return s;
        case R::hyperbolic_cosine:
        case R::absolute:
            return Series::exp_large(1);
        case R::hyperbolic_tangent:
            return small_dropped(constant_series(sym::make_int(s.sign)));
        case R::exponential:
        case R::logarithm:
        case R::taylor:
            break;
        }
        return refuse("this function of an exponentially large argument");
    case Series::State::Oscillating:
        if (rule == R::absolute) return Series::oscillating();
        return refuse("a function of an oscillating value");
    case Series::State::Terms:
        break;
    }
    if (!s.terms.empty() && s.terms.begin()->first < 0) {
        VN_TRY(std::int32_t w, coefficient_sign(s.terms.begin()->second));
        switch (rule) {
        case R::oscillating:
            return Series::oscillating();
        case R::arctangent: {
            // Uses atan(s) = w * pi/2 - atan(1/s), whose inner argument vanishes. For atan(x) at
            // infinity, s = t^-1 gives pi/2 - (t - t^3/3 + ...).
            VN_TRY(Series R1, reciprocal_series(s));
            VN_TRY(Series A, taylor_compose(f, sym::zero(), R1));
            return add_series(constant_series(half_pi_times(w)), neg_series(A));
        }
        case R::hyperbolic_sine:
            return Series::exp_large(w);
        case R::hyperbolic_cosine:
            return Series::exp_large(1);
        case R::hyperbolic_tangent:
            // tanh reaches its limit with an exponentially small gap, hence the flag.
            return small_dropped(constant_series(sym::make_int(w)));
        case R::absolute:
            return w < 1 ? neg_series(s) : s;
        case R::exponential:
        case R::logarithm:
        case R::taylor:
            break;
        }
        return refuse("this function of a growing argument");
    }
    // With no terms below a non-positive order, even the finite value of the argument is unknown,
    // so there is no point to expand about.
    if (s.terms.empty() && s.order && *s.order <= 0) {
        return refuse("an argument known only to a non-positive order");
    }
    if (rule == R::absolute) {
        auto lead = leading_term(s);
        // Without a leading term there is no sign to choose a branch by, even when the series is
        // exactly zero.
        if (!lead) return refuse("Abs of a vanishing value");
        VN_TRY(std::int32_t w, coefficient_sign(lead->second));
        // Close to t = 0 the series has the sign of its leading term, so Abs is the series or its
        // negation. For Abs(x - 1) at 1 from below, the series -t has w = -1 and becomes t.
        return w < 1 ? neg_series(s) : s;
    }
    // Splits the argument into its finite value c0 and a vanishing u. Without a t^0 term the
    // expansion is about 0.
    ExprRef c0 = sym::zero();
    Series u = s;
    auto it = u.terms.find(Rational(0));
    if (it != u.terms.end()) {
        c0 = it->second;
        u.terms.erase(it);
    }
    return taylor_compose(f, c0, u);
}

}  // namespace pylimit
