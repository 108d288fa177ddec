// Helper module differential_equations: the exponential-term decomposition,
// the inverse Laplace transform by partial fractions, the linear-system
// solution, and the small number routines every helper module shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"

namespace handwritten {

// x rounded to 12 significant digits: +0.0 for a zero of either sign, x itself
// when not finite. Never fails. The one 12-digit cleaning routine of the
// program: clean_result and the procedures' cleaning both call it.
double round12(double x);

namespace differential_equations {

using handwritten::round12;

// A finite double from an Int, BigInt or Float. A BigInt beyond the double
// range gives Overflow; a non-finite float and any other kind give Value
// "every input must be a finite number".
py::Result<double> finite_number(const py::Value& v);

// A float prepared for output: round12 of a finite x; Value "the result is not
// finite (it overflows)" for an infinity or NaN.
py::Result<double> clean_result(double x);

// Runs the module's helper of that bare name (_expo_terms, inverse_laplace,
// linear_system_solution) on the arguments; nothing when the module has no
// helper of that name.
std::optional<py::Result<py::Value>> call(std::string_view name, py::Args args);

// ---- Linear system solution ----------------------------------------------------

// {"x": x(t) = e^(A t) x0 as floats, "x1": its first component} for the
// arguments (A, x0, t), at 133 bits (a diagonal A, or a solution provably
// below the double range, also when A t is too large for the squarings). Value "every input must be
// a finite number", "A must be square, of size 1 to 6", "x0 needs one entry per row of A", "the
// result is not finite (it overflows)", "the entries of A t are too large for the matrix
// exponential", "a component is lost to cancellation (it is near zero)"; iteration and conversion
// errors pass unchanged.
py::Result<py::Value> linear_system_solution(py::Args args);
// mpf(float(x)) at the working precision.
py::Result<py::Value> mpf_of_float(const py::Value& x);
// The n x n product P Q, each entry summed from a copy of zero in order of k.
py::Result<std::vector<std::vector<py::Value>>> matrix_product(
    const py::Value& zero, std::size_t n, const std::vector<std::vector<py::Value>>& p,
    const std::vector<std::vector<py::Value>>& q);

// ---- Complex numbers as pairs of runtime values ------------------------------------

// A complex number held as two runtime values (normally Mpf).
struct ComplexPair {
    py::Value re;
    py::Value im;
};
// One distinct root with the multiplicity of its square-free factor.
struct PoleEntry {
    ComplexPair z;
    std::uint32_t multiplicity = 1;
};

// (x, mpf(0)).
py::Result<ComplexPair> complex_from_real(const py::Value& x);
// Part by part with the runtime operators.
py::Result<ComplexPair> complex_add(const ComplexPair& a, const ComplexPair& b);
py::Result<ComplexPair> complex_sub(const ComplexPair& a, const ComplexPair& b);
py::Result<ComplexPair> complex_mul(const ComplexPair& a, const ComplexPair& b);
// a / b, or nothing when b is exactly zero (|b|^2, b.re and b.im all 0.0).
py::Result<std::optional<ComplexPair>> complex_div(const ComplexPair& a, const ComplexPair& b);
// e^z at the working precision; Unsupported "mp function" at 53 bits or less.
py::Result<ComplexPair> complex_exp(const ComplexPair& z);
// |z| as a double: infinity when a part is infinite, NaN when one is NaN.
py::Result<double> complex_abs(const ComplexPair& z);

// The distinct roots of a rational polynomial with multiplicities: square-free
// factors in increasing multiplicity, each factor's roots by |im| then re, at
// the working precision (iterated 300 bits above it). Other "NoConvergence"
// after 500 sweeps; operator errors pass unchanged.
py::Result<std::vector<PoleEntry>> find_poles(const pysym::Poly& denominator);

// ---- Inverse Laplace transform -------------------------------------------------

enum class RationalRefusal : std::uint8_t { TooLarge, NotRational };

// (numerator, denominator) in s of e, not reduced; TooLarge beyond depth 64
// or degree 40, NotRational for s under a function or a non-integer power.
// flag is set when a constant part is not rational (it then counts as 1).
vn::Result<std::pair<pysym::Poly, pysym::Poly>, RationalRefusal> rational_function_of_s(
    const sym::Expr& e, int depth, bool& flag);
// Value "denominators up to degree 10 are supported" or "F(s) must be a
// rational function of s".
py::PyError rational_function_error(RationalRefusal kind);
// The coefficients highest degree first as (mpf(p) / q, mpf(0)); [0] for zero.
py::Result<std::vector<ComplexPair>> complex_coefficients(const pysym::Poly& p);
// p(r), p'(r), p''(r)/2!, ... (m values) of coefficients highest degree first.
py::Result<std::vector<ComplexPair>> taylor_coefficients(const std::vector<ComplexPair>& coeffs,
                                                         const ComplexPair& r, std::size_t m);
// {"f": f(t), "poles": reals ascending, then complex poles} of a strictly
// proper rational F(s), at 40 digits; the errors of the argument form below
// from the reading of F on.
py::Result<py::Value> inverse_laplace_of(const sym::Expr& f, double t);
// inverse_laplace(F text, t): Value "every input must be a finite number",
// "t must be >= 0", "the expression is missing", the reader's message, "F(s)
// needs rational coefficients", "F(s) is zero", "F(s) must be strictly proper
// (degree of numerator < degree of denominator)", "denominators up to degree
// 10 are supported", "F(s) must be a rational function of s", "internal: the
// inverse is not real", "the result is lost to cancellation", "the result is
// not finite (it overflows)"; Other "NoConvergence"; ZeroDivision.
py::Result<py::Value> inverse_laplace(py::Args args);

// ---- Exponential-term decomposition ------------------------------------------------

// Refusal texts of the decomposition.
inline constexpr const char* kGeneralRefusal =
    "supported: sums of c t^n e^{a t} sin/cos/sinh/cosh(b t)";
inline constexpr const char* kExponentRefusal =
    "supported: sums of c t^n e^{a t} sin/cos(b t) (an exponent not linear in t)";
inline constexpr const char* kPowerRefusal = "powers of t up to 12 are supported";

// One term c i^m K t^n e^((alpha + i beta) t) e^(gamma + i delta); the five
// expressions never contain t, and after normalise_term m is 0 or 1.
struct ExpoTerm {
    sym::Rational coefficient;
    sym::ExprRef factor;     // K
    sym::ExprRef rate_re;    // alpha
    sym::ExprRef rate_im;    // beta
    sym::ExprRef offset_re;  // gamma
    sym::ExprRef offset_im;  // delta
    std::uint32_t power = 0;
    std::uint8_t i_power = 0;
};
// The sum of its terms; empty is 0.
using TermSum = std::vector<ExpoTerm>;

// The decomposition of e, or one of the three refusal texts.
vn::Result<TermSum, std::string_view> terms_of(const sym::ExprRef& e, int depth);
// Whether a symbol of e is named exactly "t".
bool contains_t(const sym::Expr& e);
// A numeric factor moved into the coefficient, multiples of i pi/2 in the
// imaginary offset moved into the power of i, i^2 folded into the sign.
ExpoTerm normalise_term(ExpoTerm u);
// u times r i^k, normalised.
ExpoTerm scale_term(ExpoTerm u, const sym::Rational& r, std::int64_t k);
TermSum times_i(const TermSum& s);
TermSum times_minus_i(const TermSum& s);
sym::Rational one_half();
// 1/u of a term without a power of t.
ExpoTerm reciprocal_term(const ExpoTerm& u);
// e^s as one term; the exponent refusal when s is not linear in t.
vn::Result<ExpoTerm, std::string_view> exp_of_term_sum(const TermSum& s);
// a b, merged; the general refusal beyond 16000 pairs or 4000 terms.
vn::Result<TermSum, std::string_view> multiply_term_sums(const TermSum& a, const TermSum& b);
// s^k by repeated multiplication.
vn::Result<TermSum, std::string_view> power_of_term_sum(const TermSum& s, std::uint32_t k);
// Like terms added (first occurrence keeps its place), zero terms dropped.
TermSum merge_terms(TermSum s);
// The (coefficient, power, rate) triples of f as a list of tuples. Value with
// a refusal text or "the function is identically zero"; Type "can't convert
// expression to complex".
py::Result<py::Value> expo_terms_of(const sym::ExprRef& f);
// _expo_terms(f text, exact): Unsupported "_expo_terms(exact=True)" for a
// truthy exact, Value "the expression is missing", the reader's message, and
// the errors of expo_terms_of.
py::Result<py::Value> expo_terms(py::Args args);

}  // namespace differential_equations
}  // namespace handwritten
