// Powers, exact roots of rationals and the functions of the function table
// (exact/sym_functions.inc), with their exact values and sign rules.
#include "exact/sym_pow.h"

#include <limits>

#include "exact/sym_arith.h"
#include "exact/sym_eval.h"

namespace sym {

namespace {

// Builds powers and function applications, taking exact values where the rules find them. expr_pow
// tests special bases and exponents first, hands numeric pairs to rational_pow_exact, and falls
// back to a plain Pow node. apply_function answers zoo and nan itself and leaves the rest to the
// rules of the function table. The two sides call each other: a power of E becomes an application
// of exp, and the exact sines are built from powers. They share the per-thread flag declared here,
// which a power over the size rule sets and only set_exact_power_refused can clear.
thread_local bool g_exact_power_refused = false;

bool is_number_value(const ExprRef& e, std::int64_t n) {
    return e->is_number() && e->number() == Rational(bigint_from_i64(n));
}

// Zero and negative even integers count as even too, so the square root branch of expr_pow tests
// the sign as well.
bool is_even_integer(const Rational& r) {
    return is_integer(r) && mpz_even_p(r.get_num().get_mpz_t());
}

// b**n for an integer n, under the size rule; nothing when refused.
std::optional<Rational> checked_rational_pow(const Rational& b, std::int64_t n) {
    // Negating n directly would overflow for the smallest 64-bit value; adding 1 first keeps the
    // negation in range, and the last 1 is added back unsigned, giving 2**63.
    std::uint64_t abs_n =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    // The size is judged before anything is computed. The flag is what tells this refusal from the
    // other reasons rational_pow_exact has for returning nothing.
    if (!exact_power_fits(b, abs_n)) {
        g_exact_power_refused = true;
        return std::nullopt;
    }
    return rational_pow(b, n);
}

}  // namespace

std::string_view build_failure_message(BuildFailure f) {
    switch (f) {
    case BuildFailure::Overflow:
        return "an exact power beyond 4194304 bits";
    }
    return "";
}

bool exact_power_refused() { return g_exact_power_refused; }
void set_exact_power_refused(bool v) { g_exact_power_refused = v; }

// Worked example, n = 72 and q = 2: p = 2 has multiplicity 3, so s becomes 2 and one 2 goes back,
// leaving n = 18; p = 3 has multiplicity 2, so s becomes 6 and n = 2; p = 4 ends the loop, and the
// result is (6, 2).
std::pair<BigInt, BigInt> split_perfect_power(const BigInt& n_in, unsigned long q) {
    BigInt n = n_in;
    BigInt s = 1;
    // Trial division by every integer below 100000 while p*p <= n. The
    // multiplicity of p is taken out at once (mpz_remove), which never forms
    // p**q (q may be near 2**32) and stays fast on very long numbers.
    for (unsigned long p = 2; p < 100000; ++p) {
        // With q >= 2, a factor p**q is at least p*p, so once that passes n no q-th power of p or
        // of a larger number can still divide it.
        if (BigInt(p) * p > n) break;
        if (!mpz_divisible_ui_p(n.get_mpz_t(), p)) continue;
        BigInt pb(p);
        BigInt rest;
        mp_bitcnt_t mult = mpz_remove(rest.get_mpz_t(), n.get_mpz_t(), pb.get_mpz_t());
        unsigned long whole = mult / q;
        // n must stay whole here, as the factors of p belong to t. Composite p also end here:
        // their prime factors came earlier and were left with multiplicities below q.
        if (whole == 0) continue;
        BigInt pk;
        mpz_ui_pow_ui(pk.get_mpz_t(), p, whole);
        s *= pk;
        BigInt left;
        mpz_ui_pow_ui(left.get_mpz_t(), p, mult - whole * q);
        n = rest * left;
    }
    // Catches a remainder that is itself a q-th power, such as the square of a prime above 100000.
    // If such a square is multiplied by 2 the test fails, so t can still hold a large q-th power
    // factor.
    BigInt w = floor_root(n, q);
    BigInt wq;
    mpz_pow_ui(wq.get_mpz_t(), w.get_mpz_t(), q);
    if (wq == n) {
        s *= w;
        n = 1;
    }
    return {s, n};
}

// A fractional exponent p/q is split as k + m/q with 0 < m < q, where k is rounded down so that m
// is positive for negative p too. For 8**(-1/2), k = -1 and m = 1: the factor starts as 1/8, 8
// splits into 2**2 * 2, the factor becomes 1/4, and the result is 1/4 times 2**(1/2).
std::optional<ExprRef> rational_pow_exact(const Rational& b, const Rational& r) {
    if (is_integer(r)) {
        std::optional<std::int64_t> n = bigint_to_i64(r.get_num());
        if (!n) return std::nullopt;
        if (sgn(b) == 0) return *n > 0 ? zero() : zoo();
        // A zero base has to be answered before this call, because rational_pow inverts the base
        // for a negative exponent.
        std::optional<Rational> v = checked_rational_pow(b, *n);
        if (!v) return std::nullopt;
        return make_number(std::move(*v));
    }
    const BigInt& p = r.get_num();
    const BigInt& q_big = r.get_den();
    if (sgn(b) == 0) return sgn(r) < 0 ? zoo() : zero();
    if (sgn(b) < 0) return std::nullopt;
    if (q_big >= BigInt(1UL << 32)) return std::nullopt;
    unsigned long q = q_big.get_ui();
    BigInt k_big = floor_div(p, q_big);
    BigInt m_big = p - k_big * q_big;
    std::optional<std::int64_t> k = bigint_to_i64(k_big);
    if (!k) return std::nullopt;
    unsigned long m = m_big.get_ui();

    Rational factor(1);
    if (*k != 0) {
        std::optional<Rational> f = checked_rational_pow(b, *k);
        if (!f) return std::nullopt;
        factor = std::move(*f);
    }
    auto [sa, ta] = split_perfect_power(b.get_num(), q);
    auto [sb, tb] = split_perfect_power(b.get_den(), q);
    // (sa/sb)**m is no larger than b itself (sa**q divides the numerator and
    // m < q), so it needs no size check.
    factor *= rational_pow(Rational(sa, sb), static_cast<std::int64_t>(m));
    factor.canonicalize();
    // Both roots came out whole, as for (4/9)**(1/2) = 2/3, so the result is a plain number.
    if (ta == 1 && tb == 1) return make_number(std::move(factor));

    ExprList parts;
    if (ta != 1) {
        Rational e{BigInt(m), BigInt(q)};
        e.canonicalize();
        parts.push_back(detail::make_pow_node(make_number(Rational(ta)), make_number(e)));
    }
    if (tb != 1) {
        Rational e{BigInt(-BigInt(m)), BigInt(q)};
        e.canonicalize();
        parts.push_back(detail::make_pow_node(make_number(Rational(tb)), make_number(e)));
    }
    // The numerator's root stays before the denominator's.
    ExprRef rest =
        parts.size() == 1 ? std::move(parts[0]) : detail::make_mul_node(std::move(parts));
    return coefficient_times(factor, std::move(rest));
}

// Holds for an integer n, the only case in which expr_pow calls it. With n = 1/2 and both factors
// -1 the product's root is 1, while the product of the roots is -1.
ExprList pow_each_factor(const ExprRef& product, const ExprRef& n) {
    ExprList out;
    out.reserve(product->children().size());
    for (const ExprRef& f : product->children()) out.push_back(expr_pow(f, n));
    return out;
}

// The order of the tests matters: nan wins over everything, an exponent of 0 gives 1 even for zoo,
// and an exponent of 1 returns E itself before the rule for E can turn it into exp(1).
ExprRef expr_pow(ExprRef base, ExprRef exponent) {
    if (base->is(ExprKind::NaN) || exponent->is(ExprKind::NaN)) return nan();
    if (is_zero(exponent)) return one();
    if (is_one(exponent)) return base;
    if (is_one(base)) return one();
    if (base->is(ExprKind::E)) return apply_function(FuncKind::exp, std::move(exponent));
    if (base->is(ExprKind::ComplexInfinity)) {
        if (!exponent->is_number()) return nan();
        return sgn(exponent->number()) < 0 ? zero() : zoo();
    }
    if (exponent->is_number()) {
        const Rational& r = exponent->number();
        // The sign of the base is lost in an even power, so Abs(x)**2 becomes x**2.
        if (base->is_func(FuncKind::Abs) && is_even_integer(r)) {
            return expr_pow(base->arg(), std::move(exponent));
        }
        // The root of an even power keeps an absolute value, since x may be negative: sqrt(x**2)
        // gives Abs(x), and sqrt(x**4) gives Abs(x)**2, which the rule above turns into x**2.
        if (base->is(ExprKind::Pow) && r == small_rational(1, 2)) {
            const ExprRef& e = base->exponent();
            if (e->is_number() && sgn(e->number()) > 0 && is_even_integer(e->number()) &&
                !is_constant_expr(base->base())) {
                return expr_pow(apply_function(FuncKind::Abs, base->base()),
                                make_number(e->number() / 2));
            }
        }
        if (base->is_number()) {
            std::optional<ExprRef> v = rational_pow_exact(base->number(), r);
            if (v) return std::move(*v);
            // Reached for a zero base when the integer exponent does not fit 64 bits. Other
            // numeric bases without an exact value go on to the Pow node at the end.
            if (sgn(base->number()) == 0) return sgn(r) < 0 ? zoo() : zero();
        }
        // Exponents may be multiplied, and products split, only for an integer outer exponent; for
        // a fractional one the result could differ in sign or branch.
        if (is_integer(r)) {
            if (base->is_func(FuncKind::exp)) {
                return apply_function(FuncKind::exp, expr_mul(base->arg(), std::move(exponent)));
            }
            if (base->is(ExprKind::Pow)) {
                return expr_pow(base->base(), expr_mul(base->exponent(), std::move(exponent)));
            }
            if (base->is(ExprKind::Mul)) return expr_mul_many(pow_each_factor(base, exponent));
        }
    }
    return detail::make_pow_node(std::move(base), std::move(exponent));
}

ExprRef expr_sqrt(ExprRef a) { return expr_pow(std::move(a), half()); }

// Folds c into [0, 1/2] by the symmetries of the sine and looks the value up. For c = 7/6 the half
// turn leaves 1/6 with sign -1, giving -1/2. For c = -1/4 the reduction gives 7/4, then 3/4 with
// sign -1, then 1/4, giving -sqrt(2)/2.
std::optional<ExprRef> sin_pi_rational(const Rational& c) {
    // c mod 2, taken into [0, 2).
    Rational cm = c - Rational(floor_div(c.get_num(), c.get_den() * 2) * 2);
    std::int64_t sign = 1;
    if (cm >= 1) {
        cm -= 1;
        sign = -1;
    }
    // sin(pi - x) = sin(x), so the sign is unaffected.
    if (cm > small_rational(1, 2)) cm = 1 - cm;
    ExprRef value;
    if (sgn(cm) == 0) {
        value = zero();
    } else if (cm == small_rational(1, 6)) {
        value = half();
    } else if (cm == small_rational(1, 4)) {
        value = expr_mul_many({expr_pow(make_int(2), half()), expr_pow(make_int(2), minus_one())});
    } else if (cm == small_rational(1, 3)) {
        value = expr_mul_many({expr_pow(make_int(3), half()), expr_pow(make_int(2), minus_one())});
    } else if (cm == small_rational(1, 2)) {
        value = one();
    } else {
        return std::nullopt;
    }
    return expr_mul_many({make_int(sign), std::move(value)});
}

bool reads_negative(const ExprRef& e) {
    auto [c, rest] = split_coefficient(e);
    if (sgn(c) < 0) return true;
    if (e->is(ExprKind::Add)) {
        // Only the first term that is not a number decides, so the loop returns on it and later
        // terms are not looked at.
        for (const ExprRef& t : e->children()) {
            if (t->is_number()) continue;
            return sgn(split_coefficient(t).first) < 0;
        }
    }
    return false;
}

std::optional<ExprRef> split_leading_minus(const ExprRef& e) {
    if (!reads_negative(e)) return std::nullopt;
    ExprRef n = expr_mul_many({minus_one(), e});
    // Both e and -e can read as negative. Then only the one that sorts later is flipped; without
    // this tie-break the ODD and EVEN rules would flip the argument back and forth without end.
    if (reads_negative(n) && expr_cmp(n, e) == Ordering::Greater) return std::nullopt;
    return n;
}

namespace {

// The rational c with a = c*pi, for the trigonometric exact values.
std::optional<Rational> pi_coefficient(const ExprRef& a) {
    if (a->is(ExprKind::Pi)) return Rational(1);
    if (a->is(ExprKind::Mul) && a->children().size() == 2 && a->children()[0]->is_number() &&
        a->children()[1]->is(ExprKind::Pi)) {
        return a->children()[0]->number();
    }
    if (is_zero(a)) return Rational(0);
    return std::nullopt;
}

ExprRef pi_over(std::int64_t d) { return expr_div(pi(), make_int(d)); }
using detail::neg;

// The parts a trigonometric function is a quotient of.
enum class Part : std::uint8_t { unity, sine, cosine };

// numerator(c*pi) / denominator(c*pi) exactly, where the sine and the cosine
// of c*pi both have exact values; zoo at a zero denominator.
std::optional<ExprRef> trig_value(const ExprRef& a, Part numerator, Part denominator) {
    std::optional<Rational> c = pi_coefficient(a);
    if (!c) return std::nullopt;
    std::optional<ExprRef> s = sin_pi_rational(*c);
    // cos(x) = sin(x + pi/2), so one table of sines serves both parts.
    std::optional<ExprRef> co = sin_pi_rational(*c + small_rational(1, 2));
    if (!s || !co) return std::nullopt;
    auto part = [&](Part p) -> const ExprRef& {
        return p == Part::sine ? *s : p == Part::cosine ? *co : one();
    };
    if (denominator == Part::unity) return part(numerator);
    // With sine over cosine and c = 1/2 the denominator is sin(pi) = 0, which must give zoo before
    // the division is tried.
    if (is_zero(part(denominator))) return zoo();
    return expr_div(part(numerator), part(denominator));
}

// |a| where the absolute value is a itself or a number.
std::optional<ExprRef> absolute_value(const ExprRef& a) {
    if (a->is_number()) return make_number(abs(a->number()));
    if (a->is_func(FuncKind::Abs)) return a;
    if (a->is(ExprKind::Pow) && a->exponent()->is_number() &&
        is_even_integer(a->exponent()->number())) {
        return a;
    }
    return std::nullopt;
}

// The simplifications of the function table's rules column, tried in order.
ExprRef simplified(FuncKind kind, ExprRef a) {
    constexpr Part unity = Part::unity, sine = Part::sine, cosine = Part::cosine;
#define AT_ZERO(v) \
    if (is_zero(a)) return v;
#define AT_ONE(v) \
    if (is_one(a)) return v;
#define AT_MINUS_ONE(v) \
    if (is_number_value(a, -1)) return v;
#define AT_E(v) \
    if (a->is(ExprKind::E)) return v;
#define AT_PI_MULTIPLES(numerator, denominator) \
    if (auto v = trig_value(a, numerator, denominator)) return std::move(*v);
#define INVERSE_OF(g) \
    if (a->is_func(FuncKind::g)) return a->arg();
#define ABSOLUTE \
    if (auto v = absolute_value(a)) return std::move(*v);
// The flipped argument goes through apply_function again, so the other rules get a chance at it,
// and the minus sign ends up outside.
#define ODD                                                  \
    if (std::optional<ExprRef> n = split_leading_minus(a)) { \
        return expr_neg(apply_function(kind, *n));           \
    }
#define EVEN \
    if (std::optional<ExprRef> n = split_leading_minus(a)) return apply_function(kind, *n);
    switch (kind) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, rules, ...) \
    case FuncKind::id: {                                      \
        rules break;                                          \
    }
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
#undef AT_ZERO
#undef AT_ONE
#undef AT_MINUS_ONE
#undef AT_E
#undef AT_PI_MULTIPLES
#undef INVERSE_OF
#undef ABSOLUTE
#undef ODD
#undef EVEN
    return detail::make_function_node(kind, std::move(a));
}

// f(zoo) by the table's at_zoo column.
ExprRef at_complex_infinity(FuncKind kind) {
    switch (kind) {
#define VN_FUNCTION(id, name, code, pack, at_zoo, ...) \
    case FuncKind::id:                                 \
        return at_zoo;
#define VN_FUNCTIONS_OF_EXACT_TREE
#include "exact/sym_functions.inc"
    }
    // Reached only when kind matches no entry of the table.
    return nan();
}

}  // namespace

ExprRef apply_function(FuncKind kind, ExprRef a) {
    // zoo and nan are settled here, so the rules in simplified never meet them as the whole
    // argument.
    if (a->is(ExprKind::ComplexInfinity)) return at_complex_infinity(kind);
    if (a->is(ExprKind::NaN)) return nan();
    return simplified(kind, std::move(a));
}

}  // namespace sym
