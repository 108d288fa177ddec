// Exact polynomial arithmetic over the rationals in one generator.
#include "exact/pysym_poly.h"

namespace pysym {

namespace {

// Zero ends up as the empty list, so the code below can use coeffs.empty() as its zero test and
// take coeffs.back() as a nonzero leading coefficient. [2, 0, 0] becomes [2], and [0] becomes [].
void trim(Coeffs& c) {
    while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

Poly make(const std::string& gen, Coeffs c) {
    trim(c);
    return Poly(std::move(c), gen);
}

}  // namespace

Poly poly_constant(const std::string& gen, const sym::Rational& c) {
    Coeffs v;
    if (sgn(c) != 0) v.push_back(c);
    return Poly(std::move(v), gen);
}

Poly poly_from_coeffs(const std::string& gen, Coeffs coeffs) {
    return make(gen, std::move(coeffs));
}

Coeffs poly_coeffs_reversed(const Coeffs& coeffs) {
    if (coeffs.empty()) return Coeffs{sym::Rational(0)};
    return Coeffs(coeffs.rbegin(), coeffs.rend());
}

// Leading terms may cancel, so the sum goes through make: [1, 1] + [0, -1] is first [1, 0], then
// [1].
Poly poly_add(const Poly& a, const Coeffs& b) {
    Coeffs r(std::max(a.coeffs.size(), b.size()), sym::Rational(0));
    for (std::size_t i = 0; i < a.coeffs.size(); ++i) r[i] += a.coeffs[i];
    for (std::size_t i = 0; i < b.size(); ++i) r[i] += b[i];
    return make(a.gen, std::move(r));
}

Poly poly_neg(const Poly& a) {
    Coeffs r;
    r.reserve(a.coeffs.size());
    for (const sym::Rational& q : a.coeffs) r.push_back(-q);
    // No trim is needed, since negating a nonzero leading coefficient cannot give zero.
    return Poly(std::move(r), a.gen);
}

Poly poly_mul(const Poly& a, const Coeffs& b) {
    // Besides being the zero product, this guards the size below: with both lists empty, 0 + 0 - 1
    // would wrap around.
    if (a.coeffs.empty() || b.empty()) return Poly({}, a.gen);
    Coeffs r(a.coeffs.size() + b.size() - 1, sym::Rational(0));
    for (std::size_t i = 0; i < a.coeffs.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a.coeffs[i] * b[j];
    }
    return make(a.gen, std::move(r));
}

Poly poly_scale(const Poly& a, const sym::Rational& c) {
    Coeffs r;
    r.reserve(a.coeffs.size());
    for (const sym::Rational& q : a.coeffs) r.push_back(q * c);
    // Trimmed because c may be zero, which turns every coefficient into zero.
    return make(a.gen, std::move(r));
}

Poly poly_pow(const Poly& a, std::uint32_t n) {
    Poly r = poly_constant(a.gen, sym::Rational(1));
    for (std::uint32_t i = 0; i < n; ++i) r = poly_mul(r, a.coeffs);
    return r;
}

// Schoolbook long division, from the highest quotient term down. The last entry of b must be
// nonzero, since each step divides by it. For [-1, 0, 1] by [-1, 1], k = 1 gives f = 1 and leaves
// [-1, 1, 0]; k = 0 gives f = 1 and leaves zeros, so the quotient is [1, 1] and the remainder is
// trimmed to [].
std::pair<Poly, Poly> poly_div_rem(const Poly& a, const Coeffs& b) {
    std::size_t n = a.coeffs.size(), m = b.size();
    if (n < m) return {Poly({}, a.gen), a};
    Coeffs r = a.coeffs;
    Coeffs q(n - m + 1, sym::Rational(0));
    // The index is unsigned, so it is tested before it is decremented; the body sees n - m down to
    // 0.
    for (std::size_t k = n - m + 1; k-- > 0;) {
        sym::Rational f = r[k + m - 1] / b[m - 1];
        for (std::size_t i = 0; i < m; ++i) r[k + i] -= f * b[i];
        q[k] = std::move(f);
    }
    return {make(a.gen, std::move(q)), make(a.gen, std::move(r))};
}

Poly poly_monic(const Poly& a) {
    if (a.coeffs.empty()) return a;
    sym::Rational inv = 1 / a.coeffs.back();
    Coeffs r;
    r.reserve(a.coeffs.size());
    for (const sym::Rational& q : a.coeffs) r.push_back(q * inv);
    return Poly(std::move(r), a.gen);
}

// Euclid's algorithm. Each remainder is shorter than its divisor and exact arithmetic makes the
// last one truly empty, so the loop ends. If a has the lower degree, the first pass just swaps the
// two.
Poly poly_gcd(const Poly& a0, const Poly& b0) {
    Poly a = a0, b = b0;
    while (!b.coeffs.empty()) {
        Poly r = poly_div_rem(a, b.coeffs).second;
        a = std::move(b);
        b = std::move(r);
    }
    return poly_monic(a);
}

Poly poly_derivative(const Poly& a) {
    Coeffs r;
    for (std::size_t i = 1; i < a.coeffs.size(); ++i) {
        r.push_back(a.coeffs[i] * sym::Rational(static_cast<long>(i)));
    }
    return make(a.gen, std::move(r));
}

Poly poly_integrate(const Poly& a) {
    Coeffs r;
    r.reserve(a.coeffs.size() + 1);
    // The constant term; for the zero polynomial it is the only entry, and make trims it away
    // again.
    r.emplace_back(0);
    for (std::size_t i = 0; i < a.coeffs.size(); ++i) {
        r.push_back(a.coeffs[i] / sym::Rational(static_cast<long>(i + 1)));
    }
    return make(a.gen, std::move(r));
}

Poly poly_sqf_part(const Poly& a) {
    if (a.coeffs.size() < 2) return poly_monic(Poly(a.coeffs, a.gen));
    // The gcd with the derivative holds each repeated factor one time fewer than a does, so the
    // quotient keeps each once: x^3 - x^2 has gcd x and gives x^2 - x.
    Poly g = poly_gcd(a, poly_derivative(a));
    return poly_monic(poly_div_rem(a, g.coeffs).first);
}

// For x^3 - x^2, g is x, b is x^2 - x, c is 3x - 2 and d is x - 1. Pass 1 finds x - 1 and leaves b
// = x, d = 0; pass 2 takes gcd(x, 0) = x, giving multiplicity 2, and b becomes 1.
std::pair<sym::Rational, std::vector<std::pair<Poly, std::int32_t>>> poly_sqf_list(const Poly& a) {
    std::vector<std::pair<Poly, std::int32_t>> out;
    if (a.coeffs.empty()) return {sym::Rational(0), out};
    if (a.coeffs.size() == 1) return {a.coeffs[0], out};
    Poly s = poly_monic(Poly(a.coeffs, a.gen));
    Poly ds = poly_derivative(s);
    Poly g = poly_gcd(s, ds);
    Poly b = poly_div_rem(s, g.coeffs).first;
    Poly c = poly_div_rem(ds, g.coeffs).first;
    Poly d = poly_add(c, poly_neg(poly_derivative(b)).coeffs);
    // Each pass removes one multiplicity level; b's degree falls every time a
    // factor is found and the loop ends after at most deg(a) passes.
    for (std::int32_t i = 1; b.coeffs.size() > 1; ++i) {
        Poly f = poly_gcd(b, d);
        // A constant gcd means that no factor has multiplicity i; the divisions by 1 below then
        // leave b as it is, and only c and d move on.
        if (f.coeffs.size() >= 2) out.emplace_back(f, i);
        b = poly_div_rem(b, f.coeffs).first;
        c = poly_div_rem(d, f.coeffs).first;
        d = poly_add(c, poly_neg(poly_derivative(b)).coeffs);
    }
    return {a.coeffs.back(), std::move(out)};
}

sym::Rational horner_rational(const Coeffs& coeffs, const sym::Rational& x) {
    sym::Rational acc(0);
    for (auto it = coeffs.rbegin(); it != coeffs.rend(); ++it) acc = acc * x + *it;
    return acc;
}

// The lcm is a multiple of each denominator, so l / den is exact: [1/2, 2/3] has l = 6 and gives
// [3, 4].
IntCoeffs integer_multiple(const Coeffs& coeffs) {
    sym::BigInt l = 1;
    for (const sym::Rational& q : coeffs) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den_mpz_t());
    IntCoeffs out;
    out.reserve(coeffs.size());
    for (const sym::Rational& q : coeffs) out.push_back(q.get_num() * (l / q.get_den()));
    return out;
}

int sign_at(const IntCoeffs& coeffs, const sym::Rational& x) {
    if (coeffs.empty()) return 0;
    // sum c_i a^i b^(d-i) for x = a/b, which has the sign of the value at x.
    mpz_srcptr a = x.get_num_mpz_t();
    // Relies on x being in canonical form with b > 0; scaling by b^d then cannot flip the sign.
    mpz_srcptr b = x.get_den_mpz_t();
    const bool whole = mpz_cmp_ui(b, 1) == 0;
    mpz_t h, pw;
    mpz_init_set(h, coeffs.back().get_mpz_t());
    mpz_init_set_ui(pw, 1);
    // Starts below the leading coefficient, already in h. pw holds b^(d-i) when coefficient i is
    // added: for [-1, 2] at 1/2, h goes from 2 to 2 * 1 + (-1) * 2 = 0.
    for (std::size_t i = coeffs.size() - 1; i-- > 0;) {
        mpz_mul(h, h, a);
        if (whole) {
            mpz_add(h, h, coeffs[i].get_mpz_t());
        } else {
            mpz_mul(pw, pw, b);
            mpz_addmul(h, coeffs[i].get_mpz_t(), pw);
        }
    }
    const int sign = mpz_sgn(h);
    mpz_clears(h, pw, nullptr);
    return sign;
}

}  // namespace pysym
