// Expressions read as quotients of two polynomials in one variable, and their
// reduction to lowest terms. Both decline (nothing) rather than fail.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "exact/pysym_poly.h"
#include "exact/sym.h"

namespace pysym {

using PolyFraction = std::pair<Poly, Poly>;

// (numerator, denominator) of e in the variable, not reduced; nothing when e
// is not a rational function of it with rational coefficients (another
// symbol, pi, E, a function, a non-integer power or one beyond 64 in size).
std::optional<PolyFraction> rational_function(const sym::Expr& e, const std::string& var);
// The same pair in lowest terms: integer coefficients without a common
// factor, a denominator with a positive leading coefficient.
std::optional<PolyFraction> reduced_fraction(const sym::Expr& e, const std::string& var);

}  // namespace pysym
