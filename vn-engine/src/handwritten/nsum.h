// The numeric series sum of the default module: a summand split into addends
// g(n) r^n, each summed by the method its ratio suits, or a general numeric
// path chosen from a look at a few terms.
#pragma once

#include <cstdint>

#include "exact/sym.h"
#include "runtime/py.h"

namespace handwritten {

// g at n = x in doubles. Value "the expression is not defined there" for a
// domain failure or an unbound symbol, "not finite" for an infinity or NaN.
py::Result<double> term_at(const sym::Expr& g, double x);
// sum_{j>=0} (-1)^j g(N + j) by the Cohen-Villegas-Zagier acceleration (30
// terms); with magnitudes set, |g(N + j)| in place of g(N + j).
py::Result<double> alternating_sum(const sym::Expr& g, double n0, bool magnitudes);
// sum_{n>=N} g(n): 30 terms, then the tail integral and five Euler-Maclaurin
// corrections. Value "the tail integral did not converge", "the expression
// is not defined there".
py::Result<double> euler_maclaurin_tail(const sym::ExprRef& g, double n0);
// _nsum(a, k): the float value of sum_{n>=k} a(n). Value "the term must be an
// expression", "the starting index is out of range", "the series diverges",
// "the sum is not finite", and the errors above; reader errors pass unchanged.
py::Result<py::Value> nsum(const py::Value& a, const py::Value& k);

}  // namespace handwritten
