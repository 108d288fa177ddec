// The numeric library behind the mpmath-style functions: the exponential
// integral and incomplete gamma, zeta, orthogonal polynomials, the bracketed
// root, quadrature (tanh-sinh and adaptive Gauss-Kronrod), the multiprecision
// sum and polynomial roots in double precision.
//
// This header holds the numeric core on plain types (Mpf, doubles, C++
// callables); the runtime-value entry points build on it.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/sym_rational.h"
#include "numeric/pympf.h"
#include "runtime/py.h"

namespace pymp {

using pympf::Mpf;
using pympf::NumError;
using pympf::NumResult;
using Cplx = std::complex<double>;

// |z| without overflow or underflow in the intermediate square.
inline double cabs(Cplx z) { return std::hypot(z.real(), z.imag()); }

// A key whose signed order is IEEE's total order of doubles (-NaN < -inf <
// ... < -0.0 < +0.0 < ... < +inf < +NaN).
inline std::int64_t total_key(double d) {
    std::int64_t i;
    std::memcpy(&i, &d, sizeof i);
    return i ^ (static_cast<std::int64_t>(static_cast<std::uint64_t>(i >> 63) >> 1));
}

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
NumResult<QuadResult> quad_points(const ComplexFn& f, const std::vector<double>& points,
                                  bool gauss_kronrod, std::uint64_t p, std::uint64_t maxdegree);

// ---------------------------------------------------------------- sum

// The items summed at P + 64 bits and rounded once to P bits.
Mpf fsum_mp_core(const std::vector<Mpf>& items, std::uint64_t P);

// ---------------------------------------------------------------- polyroots

// Largest "maxsteps" accepted by the double-precision polynomial roots.
constexpr std::int64_t kMaxPolyrootsSteps = 1000000;

struct F64Roots {
    std::vector<Cplx> roots;  // cleaned and sorted
    double error = 0;
    bool trivial = false;  // no iteration ran: the result is a bare empty list
};
// Durand-Kerner with Newton polishing on the coefficients (leading first).
// Value "Input to polyroots must not be the zero polynomial", Value "Input to
// polyroots must have finite coefficients", Value for maxsteps above
// kMaxPolyrootsSteps, Unsupported "polyroots did not converge".
NumResult<F64Roots> polyroots_f64_core(const std::vector<Cplx>& coeffs, std::int64_t maxsteps);
// Stable sort by |im|, then re in the total order of doubles.
void sort_polyroots_f64(std::vector<Cplx>& roots);

// ---------------------------------------------------------------- runtime values

// Keyword arguments of a call, in the caller's order; a keyword is the first
// pair with its name.
using Kwarg = std::pair<std::string, py::Value>;
using Kwargs = std::span<const Kwarg>;
// The value of the first keyword argument with this name; null when none.
const py::Value* find_kwarg(Kwargs kwargs, std::string_view name);

// Services of the symbolic layer that diff uses, installed once at start-up
// by the layer that compiles expressions into functions.
struct DiffServices {
    // When f was compiled from an expression in exactly point.size() variables:
    // its mixed derivative of the given orders at the point (in double mode a
    // Float from Taylor jets; above 53 bits the symbolic derivative compiled in
    // multiprecision and called with point_value's own items). Nothing when f
    // is not such a function.
    std::function<std::optional<py::Result<py::Value>>(
        const py::Value& f, std::span<const double> point, std::span<const std::uint64_t> orders,
        const py::Value& point_value)>
        compiled_diff;
    // The first derivative of a function of one variable at x by Ridders'
    // extrapolation of central differences.
    std::function<py::Result<double>(const py::Value& f, double x)> ridders;
};
// Replaces the services (call before any thread uses diff); an empty member
// keeps the built-in behaviour (no compiled functions; a built-in Ridders).
void set_diff_services(DiffServices services);

// f(Float x) as a double. Type "object is not callable" for a non-function;
// errors of the call and of float() unchanged.
py::Result<double> call_with_float(const py::Value& f, double x);
// E1 of a runtime number: a Float in double mode, else an Mpf of P bits. Type
// "e1 of a non-number" and the errors of e1_mp.
py::Result<py::Value> e1(const py::Value& v);
// mpmath.diff(f, point, n=...). Type "diff() needs a point", Type "diff(): the
// orders do not match the point", Unsupported "mpmath.diff of higher order of
// a function with no expression".
py::Result<py::Value> diff(py::Args args, Kwargs kwargs);
// mpmath.findroot(f, [a, b]) as a Float. Unsupported "mpmath.findroot without
// a bracket" and the errors of findroot_bracket.
py::Result<py::Value> findroot(const py::Value& f, const py::Value& bracket);
// mpmath.quad(f, points, method=, maxdegree=, error=): a Float, a Complex, or
// the Tuple (value, error). Value "quad: maxdegree {} is too large (at most 24)".
py::Result<py::Value> quad(const py::Value& f, const py::Value& points, Kwargs kwargs);
// Adaptive Gauss-Kronrod of a function value over [a, b].
py::Result<QuadResult> quad_gauss_kronrod(const py::Value& f, double a, double b);
// The multiprecision sum above 53 bits (nothing in double mode). Type "fsum of
// a non-number".
std::optional<py::Result<py::Value>> fsum_mp(py::Args items);
// Polynomial roots in double precision as a List (or the Tuple (List, error)).
py::Result<py::Value> polyroots_f64(py::Args coeffs, std::int64_t maxsteps, bool error);

// mpmath.<name>(args, kwargs). Unsupported "mpmath.{}" for an unknown name;
// Type "{}() missing an argument"; the errors of the functions called.
py::Result<py::Value> call_mpmath(std::string_view name, py::Args args, Kwargs kwargs);
// mpc(re, im) or mpc(z) as a Complex. Type "unsupported operand for complex".
py::Result<py::Value> mpc(py::Args args);
// Value "gamma", Value "factorial".
py::PyError gamma_error();
py::PyError factorial_error();
// math.lgamma, with its failure turned into Value "beta".
py::Result<double> lgamma_for_beta(double x);

}  // namespace pymp
