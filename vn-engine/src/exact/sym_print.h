// The printed form of expressions, in sympy's syntax ('x**2 + 2*x + 1',
// 'x/(2*(x + 1))', 'sqrt(2)/2'), and polynomials rebuilt as expressions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exact/sym.h"

namespace pysym {
struct Poly;
}

namespace sym {

// The text of e. Never fails.
std::string expr_to_string(const Expr& e);
inline std::string expr_to_string(const ExprRef& e) { return expr_to_string(*e); }

// The polynomial with the given coefficients (lowest degree first) in the
// generator named gen, as a canonical sum of c_i * gen**i.
ExprRef coeffs_to_expr(const std::vector<Rational>& coeffs, std::string_view gen);
// The polynomial as an expression: coeffs_to_expr of its rational
// coefficients, or, for a polynomial that carries coefficient expressions,
// the sum of those expressions times gen**i.
ExprRef poly_to_expr(const pysym::Poly& p);

// Helpers of the printer: the degree of a term for the display order of a sum,
// whether a prints before b in a sum, and the texts of a list of factors.
Rational display_degree(const Expr& e);
bool display_before(const Expr& a, const Expr& b);
void print_factors(const ExprList& factors, std::vector<std::string>& out);

}  // namespace sym
