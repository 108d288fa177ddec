// Antiderivatives of polynomials in the variable (with any coefficients free
// of it) and of constant multiples of exp, sin and cos of a linear argument,
// and definite integrals as differences of antiderivatives.
#pragma once

#include <span>
#include <string_view>

#include "exact/sym.h"
#include "runtime/py.h"

namespace pysym {

// integrate(e, *args): each argument a variable or a (variable, low, high)
// tuple, integrated in turn; the result expanded. Errors: Unsupported
// "integrate without a variable", Unsupported "integrate of a non-polynomial",
// Type "a variable is expected", and to_expr's error for a bound.
py::Result<py::Value> integrate(const sym::ExprRef& e, std::span<const py::Value> args);
// An antiderivative of f in x (no constant added). Error: Unsupported
// "integrate of a non-polynomial".
py::Result<sym::ExprRef> antiderivative(const sym::ExprRef& f, std::string_view x);
// The sum of c_i * x**(i+1) / (i+1).
sym::ExprRef integrate_coefficients(const sym::ExprList& coeffs, std::string_view x);

}  // namespace pysym
