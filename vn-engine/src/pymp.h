// The numeric library behind the mpmath-style functions: the exponential
// integral and incomplete gamma, zeta, orthogonal polynomials, the bracketed
// root, quadrature (tanh-sinh and adaptive Gauss-Kronrod), the multiprecision
// sum and polynomial roots in double precision.
//
// This header holds the numeric core on plain types (Mpf, doubles, C++
// callables); the runtime-value entry points build on it.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "pympf.h"
#include "sym_rational.h"

namespace pymp {

using pympf::Mpf;
using pympf::NumError;
using pympf::NumResult;
using Cplx = std::complex<double>;

// ---------------------------------------------------------------- special functions

// E1(x) for the real x at the working precision P: rounded to max(64, P) bits
// in double mode (P <= 53), to P bits above. Special values: NaN -> NaN,
// +-0 -> +inf, +inf -> 0. Unsupported "mpmath.e1 of a negative argument
// (complex)", "mpmath.e1 above 300 bits", "... did not converge"; Overflow.
NumResult<Mpf> e1_mp(const Mpf& x, std::uint64_t P);

// (P, Q): the regularized lower and upper incomplete gamma functions.
std::pair<double, double> incomplete_gamma_pq(double s, double x);
// Gamma(s, x), regularized or not. Unsupported "mpmath.gammainc of an order
// <= 0", Unsupported "mpmath.gammainc of a negative lower limit", Overflow when
// Gamma(s) does not fit a double.
NumResult<double> gammainc(bool regularized, double s, double x);

// Riemann zeta for real s > 1 (Euler-Maclaurin). Value "zeta(1) is a pole";
// Unsupported "mpmath.zeta for s <= 1".
NumResult<double> zeta(double s);

// Legendre (legendre = true) or Chebyshev-T polynomial of degree n <= 5000 at
// the exact x, in exact arithmetic, rounded to the nearest double (NaN when it
// does not fit).
double orthogonal_poly(bool legendre, std::uint64_t n, const sym::Rational& x);

// math.gamma and math.lgamma: nothing at a pole or where the value leaves the
// range of doubles.
std::optional<double> math_gamma(double x);
std::optional<double> math_lgamma(double x);

// ---------------------------------------------------------------- roots

using RealFn = std::function<NumResult<double>(double)>;

// A root of f between a and b by bisection (at most 200 halvings), after
// checking the ends. Unsupported "mpmath.findroot: no sign change in the
// bracket"; Unsupported "mpmath.findroot: the function is not small at the
// sign change (a pole?)" when |f| at the point found is not small.
NumResult<double> findroot_bracket(const RealFn& f, double a, double b);

// ---------------------------------------------------------------- quadrature

using ComplexFn = std::function<NumResult<Cplx>(double)>;

struct QuadResult {
    Cplx value;
    double error = 0;
};

// Largest "maxdegree" a caller may ask of quad (each level doubles the nodes).
constexpr std::uint64_t kMaxQuadDegree = 24;

// The default tanh-sinh level count at a working precision of p bits.
std::uint64_t quad_default_degree(std::uint64_t p);
// The tanh-sinh rule on the finite [a, b] at p bits with at most maxdegree levels.
NumResult<QuadResult> quad_tanh_sinh(const ComplexFn& f, double a, double b, std::uint64_t p,
                                     std::uint64_t maxdegree);
// Adaptive 15-point Gauss-Kronrod on [a, b]; infinite ends are mapped onto [0, 1].
NumResult<QuadResult> quad_gauss_kronrod(const ComplexFn& f, double a, double b);
// One 15-point rule on [x, y].
NumResult<QuadResult> gk15(const ComplexFn& g, double x, double y);
// The adaptive driver (at most 4000 splits).
NumResult<QuadResult> gk_adaptive(const ComplexFn& g, double a, double b);
// The sum over consecutive points; gauss_kronrod selects that rule for finite
// intervals too. Type "quad needs at least two points".
NumResult<QuadResult> quad_points(const ComplexFn& f, const std::vector<double>& points, bool gauss_kronrod,
                                  std::uint64_t p, std::uint64_t maxdegree);

// ---------------------------------------------------------------- sum

// The items summed at P + 64 bits and rounded once to P bits.
Mpf fsum_mp_core(const std::vector<Mpf>& items, std::uint64_t P);

// ---------------------------------------------------------------- polyroots

// Largest "maxsteps" accepted by the double-precision polynomial roots.
constexpr std::int64_t kMaxPolyrootsSteps = 1000000;

struct F64Roots {
    std::vector<Cplx> roots;  // cleaned and sorted
    double error = 0;
    bool trivial = false;     // no iteration ran: the result is a bare empty list
};
// Durand-Kerner with Newton polishing on the coefficients (leading first).
// Value "Input to polyroots must not be the zero polynomial", Value "Input to
// polyroots must have finite coefficients", Value for maxsteps above
// kMaxPolyrootsSteps, Unsupported "polyroots did not converge".
NumResult<F64Roots> polyroots_f64_core(const std::vector<Cplx>& coeffs, std::int64_t maxsteps);
// Stable sort by |im|, then re in the total order of doubles.
void sort_polyroots_f64(std::vector<Cplx>& roots);

}  // namespace pymp
