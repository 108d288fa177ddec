// Support terms of the summation: powers of the index, bounded exact powers
// and integers, polynomial shift and sampling, the accumulator's logarithm and
// zeta terms, Bernoulli numbers, and float digamma and Hurwitz zeta.
#include <cmath>
#include <limits>

#include "numeric/pymp.h"
#include "runtime/py.h"
#include "runtime/py_convert.h"
#include "runtime/pyfrac.h"
#include "symbolic/pysum.h"
#include "symbolic/pysym.h"

namespace pysum {

py::PyError summation_error(std::string_view reason) {
    return py::PyError::unsupported("summation: " + std::string(reason));
}

py::PyError missing_limits_error() { return py::PyError::type("summation() missing its limits"); }

// The measure behind the size limits in this code. A nonzero rational measures at least 2, one bit
// each for numerator and denominator, so rational_power can divide by it.
std::uint64_t rational_bits(const Rational& q) {
    return sym::bit_length(q.get_num()) + sym::bit_length(q.get_den());
}

// Correctly rounded: a huge numerator over a huge denominator is the double
// nearest to their quotient, not inf/inf.
double rational_to_float(const Rational& q) { return sym::rational_to_f64(q); }

// An empty list counts as all integers, so a caller that needs a certain length checks it
// separately, as index_power does.
bool all_integers(const std::vector<Rational>& v) {
    for (const Rational& q : v) {
        if (!sym::is_integer(q)) return false;
    }
    return true;
}

// Estimates the size first, then multiplies by repeated squaring. k = 0 is answered before the
// base is looked at, so 0**0 is 1, and a zero base is settled before the reciprocal is taken.
py::Result<Rational> rational_power(const Rational& r, std::int64_t k) {
    if (k == 0) return Rational(1);
    if (sgn(r) == 0) {
        if (k > 0) return Rational(0);
        return py::fail(summation_error("zero to a negative power"));
    }
    // Negating k directly would overflow for the smallest int64. Adding 1 first keeps the negation
    // in range, and the 1 is put back after the unsigned conversion.
    const std::uint64_t mag =
        k < 0 ? static_cast<std::uint64_t>(-(k + 1)) + 1 : static_cast<std::uint64_t>(k);
    const std::uint64_t bits = rational_bits(r);
    // The division keeps bits * mag from wrapping, and the estimate is tested before any big
    // number is built. For 3/2, bits is 4, so k = 1000000 passes at 4000000 and k = 1000001 is
    // refused.
    if (mag > std::numeric_limits<std::uint64_t>::max() / bits || bits * mag >= 4000001) {
        return py::fail(summation_error("a power too large to hold exactly"));
    }
    Rational base = k < 0 ? Rational(1 / r) : r;
    Rational result(1);
    std::uint64_t e = mag;
    while (e != 0) {
        if (e & 1) result *= base;
        e >>= 1;
        // Squares only while exponent bits remain, because one more squaring would build the
        // largest number of the loop for nothing. For mag = 5 the result takes in r and then r**4.
        if (e != 0) base *= base;
    }
    return result;
}

py::Result<std::int64_t> bounded_integer(const Rational& x, std::string_view reason) {
    if (!sym::is_integer(x)) return py::fail(summation_error(reason));
    // The conversion yields nothing beyond int64, and such an integer gets the same refusal as one
    // beyond the limit.
    auto v = sym::bigint_to_i64(x.get_num());
    if (!v || *v > 100000 || *v < -100000)
        return py::fail(summation_error(std::string(reason) + " too far"));
    return *v;
}

// Recognises a rational base with the index in its exponent, and by recursion an integer power of
// such a factor. An empty result says the factor has another shape; a failure says the index is in
// an exponent that cannot be handled, or a size limit was passed.
py::Result<std::optional<std::pair<Rational, Rational>>> index_power(const ExprRef& f,
                                                                     std::string_view index,
                                                                     unsigned depth) {
    using Out = std::optional<std::pair<Rational, Rational>>;
    if (depth > 8 || !f->is(sym::ExprKind::Pow)) return Out{};
    const ExprRef& b = f->base();
    const ExprRef& e = f->exponent();
    if (pysym::has_symbol(*e, index)) {
        if (!b->is_number())
            return py::fail(
                summation_error("a power of the index with a base that is not rational"));
        const Rational& base = b->number();
        if (sgn(base) == 0 || rational_bits(base) > 256) {
            return py::fail(summation_error("a power of the index with this base"));
        }
        auto poly = pysym::expr_to_poly(e, std::string(index));
        if (!poly.ok() || poly.value().coeffs.size() != 2 || !all_integers(poly.value().coeffs)) {
            return py::fail(summation_error(
                "a power of the index whose exponent is not a n + c with integers a, c"));
        }
        auto c = sym::bigint_to_i64(poly.value().coeffs[0].get_num());
        auto a = sym::bigint_to_i64(poly.value().coeffs[1].get_num());
        if (!c || !a || *a > 64 || *a < -64 || *c > 4096 || *c < -4096) {
            return py::fail(summation_error("an exponent coefficient too large"));
        }
        // base**(a n + c) is base**c * (base**a)**n, so 2**(3n + 1) gives C = 2 and R = 8. The
        // limits above keep the estimate in rational_power at or below 256 * 4096 = 1048576, so
        // neither call is refused.
        VN_TRY(Rational C, rational_power(base, *c));
        VN_TRY(Rational R, rational_power(base, *a));
        return Out{std::make_pair(std::move(C), std::move(R))};
    }
    // (C * R**n)**k is C**k * (R**k)**n, so squaring (2, 8) gives (4, 64). The cap of 64 also lets
    // get_si read k without loss. A factor such as n**2 comes here too, and its base n makes the
    // result empty.
    if (pysym::has_symbol(*b, index) && e->is_number() && sym::is_integer(e->number()) &&
        abs(e->number().get_num()) <= 64) {
        VN_TRY(Out inner, index_power(b, index, depth + 1));
        if (!inner) return Out{};
        const std::int64_t k = e->number().get_num().get_si();
        VN_TRY(Rational C, rational_power(inner->first, k));
        VN_TRY(Rational R, rational_power(inner->second, k));
        return Out{std::make_pair(std::move(C), std::move(R))};
    }
    return Out{};
}

pysym::Poly poly_shift(const pysym::Poly& P, const Rational& c) {
    pysym::Poly result = pysym::poly_constant(P.gen, Rational(0));
    const pysym::Coeffs shift{c, Rational(1)};
    // Horner's scheme on polynomials: from the highest coefficient down, multiply by x + c and add
    // the next one. For x**2 and c = 1 the result goes 1, x + 1, x**2 + 2x + 1.
    for (std::size_t i = P.coeffs.size(); i-- > 0;) {
        result = pysym::poly_mul(result, shift);
        result = pysym::poly_add(result, pysym::poly_constant(P.gen, P.coeffs[i]).coeffs);
    }
    return result;
}

// Both ends are included; lo above hi gives an empty list.
std::vector<Rational> poly_values(const pysym::Poly& P, std::int64_t lo, std::int64_t hi) {
    std::vector<Rational> out;
    for (std::int64_t x = lo; x <= hi; ++x)
        out.push_back(pysym::horner_rational(P.coeffs, Rational(sym::bigint_from_i64(x))));
    return out;
}

// The result is one entry shorter than the input, and empty for zero or one value.
std::vector<Rational> differences(const std::vector<Rational>& v) {
    std::vector<Rational> out;
    for (std::size_t i = 1; i < v.size(); ++i) out.push_back(v[i] - v[i - 1]);
    return out;
}

void add_log_term(SumAccumulator& acc, const Rational& c, const Rational& x) {
    // Terms merge only when their arguments are equal rationals, so log(2) and log(4) stay apart.
    // A coefficient that cancels to zero keeps its entry.
    for (LogTerm& t : acc.log_terms) {
        if (t.x == x) {
            t.c += c;
            return;
        }
    }
    acc.log_terms.push_back({c, x});
}

py::Result<Rational> exact_from_float(double v) {
    auto q = pyfrac::fraction_from_float(v);
    if (!q) return py::fail(summation_error("a value that is not finite"));
    return std::move(*q);
}

std::vector<Rational> bernoulli_numbers(std::size_t m) {
    std::vector<Rational> B(m + 1);
    B[0] = 1;
    // Solves sum of C(k + 1, j) * B_j over j = 0..k being 0 for B_k, which needs the earlier
    // entries. For k = 2, s = 1 - 3/2 = -1/2, so B_2 = 1/6.
    for (std::size_t k = 1; k <= m; ++k) {
        Rational s(0);
        sym::BigInt binom(1);  // C(k + 1, j), starting at j = 0
        for (std::size_t j = 0; j < k; ++j) {
            s += Rational(binom) * B[j];
            // Multiplying before dividing keeps the integer division exact, since the product is
            // (j + 1) * C(k + 1, j + 1).
            binom =
                binom * static_cast<unsigned long>(k + 1 - j) / static_cast<unsigned long>(j + 1);
        }
        B[k] = -s / Rational(static_cast<unsigned long>(k + 1));
    }
    return B;
}

std::vector<double> bernoulli_over_factorial() {
    std::vector<Rational> B = bernoulli_numbers(12);
    std::vector<double> out;
    sym::BigInt fact(1);
    // fact holds upto! and carries over between rounds, reaching (2k)! before each entry: (1/6)/2
    // = 1/12 for k = 1, (-1/30)/24 = -1/720 for k = 2.
    std::size_t upto = 0;
    for (std::size_t k = 1; k <= 6; ++k) {
        while (upto < 2 * k) fact *= static_cast<unsigned long>(++upto);
        out.push_back(rational_to_float(B[2 * k] / Rational(fact)));
    }
    return out;
}

py::Result<vn::Unit> add_zeta_term(SumAccumulator& acc, std::uint64_t k, const Rational& c) {
    // An odd k is evaluated as a double, turned into a rational and folded into the constant, so
    // it leaves no term of its own.
    if (k % 2 == 1) {
        std::vector<py::Value> args{py::Value::from_float(static_cast<double>(k))};
        VN_TRY(py::Value z, pymp::call_mpmath("zeta", args, {}));
        VN_TRY(double zf, py::to_float(z));
        VN_TRY(Rational q, exact_from_float(zf));
        acc.constant += c * q;
        return vn::Unit{};
    }
    std::vector<Rational> B = bernoulli_numbers(k);
    sym::BigInt fact(1);
    for (std::uint64_t i = 2; i <= k; ++i) fact *= static_cast<unsigned long>(i);
    // Even k uses Euler's formula, where the sign s cancels the alternating sign of B_k. k = 2
    // gives (1/6) * 4 / 4 = 1/6, hence pi**2/6; k = 4 gives 1/90.
    const int s = (k / 2) % 2 == 1 ? 1 : -1;
    sym::BigInt two_k(1);
    two_k <<= static_cast<mp_bitcnt_t>(k);
    Rational w = c * s * B[k] * Rational(two_k) / Rational(2 * fact);
    for (PiTerm& t : acc.pi_terms) {
        if (t.k == static_cast<std::int64_t>(k)) {
            t.c += w;
            return vn::Unit{};
        }
    }
    acc.pi_terms.push_back({static_cast<std::int64_t>(k), w});
    return vn::Unit{};
}

py::Result<vn::Unit> check_constant_size(const SumAccumulator& acc) {
    if (rational_bits(acc.constant) > 1000000) {
        return py::fail(summation_error("a finite correction too large to hold exactly"));
    }
    return vn::Unit{};
}

namespace {

// N = ceil(20 - x) as a count (0 for a negative value, saturated far above).
std::uint64_t shift_count(double x) {
    double n = std::ceil(20.0 - x);
    // Written as a negated comparison so that NaN also gives 0.
    if (!(n > 0.0)) return 0;
    // As a double this literal is 2**64, so an n that gets past it fits the cast below.
    if (n >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(n);
}

}  // namespace

// The asymptotic series needs a large argument, so a small x is first raised to y >= 20 with
// psi(x) = psi(x + N) - sum of 1/(x + j). For x = 3.5, N is 17 and y is 20.5.
double digamma(double x) {
    double h = 0.0, y = x;
    if (x < 20.0) {
        const std::uint64_t N = shift_count(x);
        for (std::uint64_t j = 0; j < N; ++j) h -= 1.0 / (x + static_cast<double>(j));
        y = x + static_cast<double>(N);
    }
    std::vector<Rational> B = bernoulli_numbers(12);
    double psi = std::log(y) - 1.0 / (2.0 * y) + h;
    for (int k = 2; k <= 12; k += 2) psi -= rational_to_float(B[k]) / (k * std::pow(y, k));
    return psi;
}

// Euler-Maclaurin summation: the first N terms are added directly, and the tail from y on is
// replaced by its integral, half its first term and six Bernoulli corrections.
double hurwitz_zeta(double s, double x) {
    double S = 0.0, y = x;
    if (x < 20.0) {
        const std::uint64_t N = shift_count(x);
        for (std::uint64_t j = 0; j < N; ++j) S += std::pow(x + static_cast<double>(j), -s);
        y = x + static_cast<double>(N);
    }
    S = S + std::pow(y, 1.0 - s) / (s - 1.0) + 0.5 * std::pow(y, -s);
    const std::vector<double> f = bernoulli_over_factorial();
    // h is the rising product s(s + 1)...(s + 2k - 2) for the current k. Each round appends two
    // factors, so it is s for k = 1 and s(s + 1)(s + 2) for k = 2.
    double h = s;
    for (int k = 1; k <= 6; ++k) {
        S += f[static_cast<std::size_t>(k - 1)] * h * std::pow(y, -s - 2.0 * k + 1.0);
        h = h * (s + 2.0 * k - 1.0) * (s + 2.0 * k);
    }
    return S;
}

}  // namespace pysum
