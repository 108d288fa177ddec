// Rational functions of one variable over the rationals.
#include "symbolic/pysym_ratfunc.h"

#include <cstdlib>

namespace pysym {

// Rewrites an expression as a quotient of two polynomials in var with rational coefficients.
// rational_function recurses over the tree with ordinary fraction arithmetic and does not cancel,
// so 1/x + 1/x comes out as 2*x over x**2. A subexpression that is not of this form, such as
// another symbol, makes the whole result empty. reduced_fraction then cancels the common factor
// and fixes the scale and sign of what is left.
std::optional<PolyFraction> rational_function(const sym::Expr& e, const std::string& var) {
    Poly one = poly_constant(var, sym::Rational(1));
    switch (e.kind()) {
    case sym::ExprKind::Number:
        return PolyFraction{poly_constant(var, e.number()), one};
    case sym::ExprKind::Symbol:
        if (e.name() != var) return std::nullopt;
        return PolyFraction{Poly({sym::Rational(0), sym::Rational(1)}, var), one};
    case sym::ExprKind::Add: {
        PolyFraction acc{Poly({}, var), one};
        for (const sym::ExprRef& t : e.children()) {
            auto r = rational_function(*t, var);
            if (!r) return std::nullopt;
            // a/b + c/d = (a*d + c*b)/(b*d). The numerator has to be updated first, as it still
            // needs the old denominator.
            acc.first = poly_add(poly_mul(acc.first, r->second.coeffs),
                                 poly_mul(r->first, acc.second.coeffs).coeffs);
            acc.second = poly_mul(acc.second, r->second.coeffs);
        }
        return acc;
    }
    case sym::ExprKind::Mul: {
        PolyFraction acc{one, one};
        for (const sym::ExprRef& f : e.children()) {
            auto r = rational_function(*f, var);
            if (!r) return std::nullopt;
            acc.first = poly_mul(acc.first, r->first.coeffs);
            acc.second = poly_mul(acc.second, r->second.coeffs);
        }
        return acc;
    }
    case sym::ExprKind::Pow: {
        const sym::Expr& ex = *e.exponent();
        if (!ex.is_number() || !sym::is_integer(ex.number())) return std::nullopt;
        const sym::BigInt& n = ex.number().get_num();
        // The bound comes before get_si, so the value is known to fit, and it limits how far one
        // power can raise the degree.
        if (abs(n) > 64) return std::nullopt;
        auto k = static_cast<std::uint32_t>(std::labs(n.get_si()));
        auto r = rational_function(*e.base(), var);
        if (!r) return std::nullopt;
        if (sgn(n) >= 0) return PolyFraction{poly_pow(r->first, k), poly_pow(r->second, k)};
        // An empty coefficient list is the zero polynomial; inverting it would put zero in the
        // denominator.
        if (r->first.coeffs.empty()) return std::nullopt;
        return PolyFraction{poly_pow(r->second, k), poly_pow(r->first, k)};
    }
    case sym::ExprKind::Pi:
    case sym::ExprKind::E:
    case sym::ExprKind::Function:
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PolyFraction> reduced_fraction(const sym::Expr& e, const std::string& var) {
    auto r = rational_function(e, var);
    if (!r) return std::nullopt;
    Poly n = std::move(r->first), d = std::move(r->second);
    Poly g = poly_gcd(n, d);
    // A gcd with fewer than two coefficients has no var in it, so there is nothing to cancel;
    // constant factors are settled below.
    if (g.coeffs.size() >= 2) {
        n = poly_div_rem(n, g.coeffs).first;
        d = poly_div_rem(d, g.coeffs).first;
    }
    // Scaling both parts by the common denominator leaves the quotient unchanged and makes the
    // coefficients integers: (x/2 + 1/3)/x becomes (3*x + 2)/(6*x).
    sym::BigInt l = 1;
    for (const Poly* p : {&n, &d}) {
        for (const sym::Rational& q : p->coeffs) {
            mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den_mpz_t());
        }
    }
    n = poly_scale(n, sym::Rational(l));
    d = poly_scale(d, sym::Rational(l));
    // Starting from 0 works because gcd(0, q) is |q|. The denominator is not the zero polynomial,
    // so gg ends up positive and can be inverted.
    sym::BigInt gg = 0;
    for (const Poly* p : {&n, &d}) {
        for (const sym::Rational& q : p->coeffs) {
            mpz_gcd(gg.get_mpz_t(), gg.get_mpz_t(), q.get_num_mpz_t());
        }
    }
    sym::Rational inv(sym::BigInt(1), gg);
    n = poly_scale(n, inv);
    d = poly_scale(d, inv);
    // The last coefficient is the leading one; making it positive in the denominator moves the
    // sign to the numerator.
    if (sgn(d.coeffs.back()) < 0) {
        n = poly_neg(n);
        d = poly_neg(d);
    }
    return PolyFraction{std::move(n), std::move(d)};
}

}  // namespace pysym
