// Taylor jets: derivatives of an expression at a numeric point to full float
// accuracy, by evaluating it in truncated Taylor arithmetic along a line
// through the point; mixed partials by least squares over many directions; and
// Ridders' extrapolation for callables that are not expressions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "runtime/py.h"
#include "runtime/py_error.h"
#include "symbolic/pysym_eval.h"

namespace pysym {

// A truncated Taylor series (u_0, ..., u_n): u_k is the k-th derivative along
// the line divided by k!.
using Jet = std::vector<double>;

// The jet form of a symbol lookup: (value, seed) of a symbol, or nothing.
using JetLookup = std::function<std::optional<std::pair<double, double>>(std::string_view name)>;

// ---- Jet arithmetic (all jets of one evaluation have the same length) --------

Jet jet_constant(double c, std::size_t n);
Jet jet_mul(const Jet& u, const Jet& g);
// 1/u; ZeroDivision when u_0 is 0.
vn::Result<Jet, EvalFailure> jet_recip(const Jet& u);
// u**alpha for a real alpha; ZeroDivision when u_0 is 0.
vn::Result<Jet, EvalFailure> jet_pow_real(const Jet& u, double alpha);
// F with F' = u' g and F_0 = c.
Jet jet_integrate(const Jet& u, const Jet& g, double c);
// (sin u, cos u), or (sinh u, cosh u) when hyperbolic.
std::pair<Jet, Jet> jet_sin_cos(const Jet& u, bool hyperbolic);
Jet jet_neg(Jet u);
Jet jet_scale(Jet u, double s);
// u raised to the natural number m by binary powering (O(n^2 log m)).
Jet jet_pow_int(const Jet& u, std::uint64_t m);

// ---- Evaluation ----------------------------------------------------------------

// The jet of order n of e, symbols bound through lookup; or the failure.
vn::Result<Jet, EvalFailure> eval_jet(const sym::Expr& e, const JetLookup& lookup, std::size_t n);

// The N-th derivative of e along direction at point (names, point and
// direction of equal length).
vn::Result<double, EvalFailure> directional_derivative(const sym::Expr& e,
                                                       std::span<const std::string> names,
                                                       std::span<const double> point,
                                                       std::span<const double> direction,
                                                       std::size_t N);

// The mixed partial derivative of the given orders at point. Errors:
// ZeroDivision; Value "the expression is not real there"; Value "the
// expression is not defined there ({})" with "OverflowError" or "ValueError";
// Value "the derivative order is too high" for a total order above 1000 or a
// mixed partial with more than 1000 unknowns.
py::Result<double> diff_at_point(const sym::Expr& e, std::span<const std::string> names,
                                 std::span<const double> point,
                                 std::span<const std::uint64_t> orders);

// The error diff_at_point and the compiled calls give for a failure.
py::PyError failure_error(EvalFailure f);

// The first derivative of the callable f at x by Ridders' extrapolation; the
// first error of a call of f is returned unchanged.
py::Result<double> diff_ridders(const py::Value& f, double x);

// Every list of m non-negative integers summing to N, in lexicographic order.
std::vector<std::vector<std::uint64_t>> compositions(std::size_t m, std::uint64_t N);

}  // namespace pysym
