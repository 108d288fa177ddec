// pysym::Poly: a polynomial in one generator with exact rational
// coefficients, the payload of a Poly value, and its exact arithmetic:
// sums, products, powers, long division, gcd, derivative, antiderivative and
// the square-free part and decomposition (Yun). Nothing here fails and nothing
// uses floating point; results always take the first operand's generator.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/rc.h"
#include "exact/sym_rational.h"

namespace sym {
class Expr;
}

namespace pysym {

// One expression per degree, lowest degree first, shared between copies.
struct PolyExprs : vn::RcBase {
    explicit PolyExprs(std::vector<vn::Rc<const sym::Expr>> v) : items(std::move(v)) {}
    const std::vector<vn::Rc<const sym::Expr>> items;
};

struct Poly : vn::RcBase {
    Poly() = default;
    Poly(std::vector<sym::Rational> c, std::string g, vn::Rc<const PolyExprs> e = {})
        : coeffs(std::move(c)), gen(std::move(g)), exprs(std::move(e)) {}

    // Lowest degree first, no trailing zero (the zero polynomial has none).
    std::vector<sym::Rational> coeffs;
    // The generator's name.
    std::string gen;
    // Present when some coefficient is not rational: the coefficients as
    // expressions. Absent (null) otherwise.
    vn::Rc<const PolyExprs> exprs;
};

using Coeffs = std::vector<sym::Rational>;

// The polynomial c in gen: one coefficient, none for c = 0.
Poly poly_constant(const std::string& gen, const sym::Rational& c);
// The polynomial with these coefficients (lowest degree first), trailing zeros dropped.
Poly poly_from_coeffs(const std::string& gen, Coeffs coeffs);
// The coefficients highest degree first; [0] for the zero polynomial.
Coeffs poly_coeffs_reversed(const Coeffs& coeffs);
// a + b, -a, a * b, c * a, a**n (n successive products from 1; a**0 is 1).
Poly poly_add(const Poly& a, const Coeffs& b);
Poly poly_neg(const Poly& a);
Poly poly_mul(const Poly& a, const Coeffs& b);
Poly poly_scale(const Poly& a, const sym::Rational& c);
Poly poly_pow(const Poly& a, std::uint32_t n);
// (quotient, remainder) of a by b; b must have a coefficient. When a is of
// lower degree the remainder is an unchanged copy of a.
std::pair<Poly, Poly> poly_div_rem(const Poly& a, const Coeffs& b);
// a divided by its leading coefficient (the zero polynomial is copied).
Poly poly_monic(const Poly& a);
// The monic greatest common divisor; gcd(0, 0) is 0.
Poly poly_gcd(const Poly& a, const Poly& b);
// da/dgen, and the antiderivative with constant term 0.
Poly poly_derivative(const Poly& a);
Poly poly_integrate(const Poly& a);
// The monic square-free part (a constant gives 1, zero stays zero).
Poly poly_sqf_part(const Poly& a);
// (leading coefficient, [(monic square-free factor, multiplicity)]) with
// pairwise coprime factors in increasing multiplicity; (0, []) for zero,
// (c, []) for a constant c.
std::pair<sym::Rational, std::vector<std::pair<Poly, std::int32_t>>> poly_sqf_list(const Poly& a);

// Exact value of coefficients (lowest degree first) at x by Horner's rule; 0
// for no coefficients. Never fails.
sym::Rational horner_rational(const Coeffs& coeffs, const sym::Rational& x);

// Integer coefficients, lowest degree first.
using IntCoeffs = std::vector<sym::BigInt>;
// The coefficients times the lcm of their denominators: a positive multiple,
// of the same sign as the polynomial at every point.
IntCoeffs integer_multiple(const Coeffs& coeffs);
// The sign (-1, 0 or 1) of the integer polynomial at x, exactly: Horner's
// rule on integers, with no fractions to reduce; 0 for no coefficients.
int sign_at(const IntCoeffs& coeffs, const sym::Rational& x);

}  // namespace pysym
