// Symbolic summation to infinity: sum over n = a, a + 1, ... of a summand
// split into parts coefficient(n) * ratio**n, each a rational function times a
// geometric factor summed in closed form (or a pure non-integer power of n
// through zeta), collected exactly as a rational plus rational multiples of
// powers of pi and of logarithms of rationals.
//
// Sections of the implementation:
//   pysum.cpp        splitting, the pure-power case, the closed forms, the answer
//   pysum_terms.cpp  index powers, exact powers, polynomial helpers, the
//                    accumulator, Bernoulli numbers, digamma and Hurwitz zeta
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_rational.h"
#include "runtime/py_error.h"

namespace pysum {

using sym::ExprRef;
using sym::Rational;

// One part of a split summand: coefficient(n) * ratio**n.
struct SumPart {
    Rational ratio;
    ExprRef coefficient;
};

struct PiTerm {
    std::int64_t k;
    Rational c;
};
struct LogTerm {
    Rational c;
    Rational x;
};

// The exact running total: constant + sum c*pi**k + sum c*log(x).
struct SumAccumulator {
    std::vector<PiTerm> pi_terms;
    std::vector<LogTerm> log_terms;
    Rational constant;
};

// What summing one part did.
enum class SumStatus : std::uint8_t { Summed, Diverges, NotRepresentable };

// One pole p of P/Q with the coefficients A_1..A_m of 1/(n - p)**j.
struct PoleTerms {
    Rational pole;
    std::vector<Rational> coeffs;
};

// Poles whose shifted positions share a fractional part (the r = 1 case).
struct PoleGroup {
    Rational fraction;
    Rational lowest;
    Rational residue_sum;
};

// ---- Summation ------------------------------------------------------------------

// The sum of summand over index = start, start + 1, ... to infinity: an exact
// Expr, zoo when it diverges, nan when its value needs other constants. Errors:
// Unsupported "summation: {}" with the reason, and errors of the zeta calls.
py::Result<ExprRef> summation(const ExprRef& summand, std::string_view index, std::int64_t start);
// The summand's parts, by geometric ratio in order of first appearance.
py::Result<std::vector<SumPart>> split_terms(const ExprRef& summand, std::string_view index);
// Type "summation() missing its limits".
py::PyError missing_limits_error();
// Adds the sum over n >= a of r**n P(n)/Q(n) to acc.
py::Result<SumStatus> sum_rational_geometric(const Rational& r, const pysym::Poly& P,
                                             const pysym::Poly& Q, std::int64_t a,
                                             SumAccumulator& acc);
// Whether some pole is an integer not below a.
bool pole_in_range(const std::vector<PoleTerms>& poles, std::int64_t a);
// start + the sum of every pole's A_1.
Rational residue_total(const std::vector<PoleTerms>& poles, Rational start);
// The first group whose fraction is x - floor(x).
const PoleGroup* find_group(const std::vector<PoleGroup>& groups, const Rational& x);

// ---- Support terms -----------------------------------------------------------------

// Unsupported "summation: {}" with the reason.
py::PyError summation_error(std::string_view reason);
// The double nearest to q (infinite beyond the double range, never NaN).
double rational_to_float(const Rational& q);
// (C, R) with factor = C * R**n, nothing when the factor is not a power of the
// index, or a refusal.
py::Result<std::optional<std::pair<Rational, Rational>>> index_power(const ExprRef& factor,
                                                                     std::string_view index,
                                                                     unsigned depth);
// r**k exactly; refuses "zero to a negative power" and "a power too large to
// hold exactly".
py::Result<Rational> rational_power(const Rational& r, std::int64_t k);
// x as an integer of magnitude at most 100000; refuses "{reason} too far"
// beyond, the reason itself for a non-integer.
py::Result<std::int64_t> bounded_integer(const Rational& x, std::string_view reason);
// P(x + c).
pysym::Poly poly_shift(const pysym::Poly& P, const Rational& c);
// P(lo), ..., P(hi).
std::vector<Rational> poly_values(const pysym::Poly& P, std::int64_t lo, std::int64_t hi);
// Consecutive differences.
std::vector<Rational> differences(const std::vector<Rational>& v);
// Adds c*log(x); adds c*zeta(k) (k >= 2) or refuses.
void add_log_term(SumAccumulator& acc, const Rational& c, const Rational& x);
py::Result<vn::Unit> add_zeta_term(SumAccumulator& acc, std::uint64_t k, const Rational& c);
// Refuses "a finite correction too large to hold exactly" above 1000000 bits.
py::Result<vn::Unit> check_constant_size(const SumAccumulator& acc);
// The rational of v's shortest decimal text; refuses "a value that is not finite".
py::Result<Rational> exact_from_float(double v);
// psi(x) for x > 0; Hurwitz zeta(s, x) for s > 1, x > 0.
double digamma(double x);
double hurwitz_zeta(double s, double x);
// B_0 ... B_m exactly (B_1 = -1/2).
std::vector<Rational> bernoulli_numbers(std::size_t m);
// B_2k/(2k)! for k = 1..6 as doubles.
std::vector<double> bernoulli_over_factorial();
// Whether every entry is an integer.
bool all_integers(const std::vector<Rational>& v);
// Bit length of numerator plus that of denominator.
std::uint64_t rational_bits(const Rational& q);

}  // namespace pysum
