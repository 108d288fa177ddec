// Symbolic operators and value conversions: the runtime's + - * / ** on
// expressions and polynomials, values as expressions and expressions as
// polynomials, and the argument readers and error makers that the sympy
// functions, the expression methods and the helpers share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"
#include "runtime/py_arith.h"

namespace pysym {

// a op b for + - * / ** when either operand is an Expr or a Poly: a Poly value
// when both operands read as polynomials in the Poly's generator (+, -, *,
// and ** by an integer 0..512), otherwise an Expr value. Nothing (not
// handled) when neither operand is symbolic, and for %. Errors: Type
// "unsupported operand for {}" (an Expr with a non-number), Type "cannot use
// {} as an expression" (a Poly with a non-number), Type "polynomials in
// different generators {} and {}" (two polynomials in different generators).
std::optional<py::Result<py::Value>> binary_op(const py::Value& a, const py::Value& b, py::Op op);

// The value as an expression: a Poly as its sum of terms, exact numbers and
// finite floats exactly, an Expr itself. Error: Type "cannot use {} as an
// expression" with the type name.
py::Result<sym::ExprRef> to_expr(const py::Value& v);
// The expression as a new Expr value.
py::Value expr_value(sym::ExprRef e);
// The value as a polynomial in gen for the operators: a rational Poly as it
// stands, a number or a polynomial Expr in gen; nothing otherwise.
std::optional<Poly> value_to_poly(const py::Value& v, const std::string& gen);

// Why an expression is not a polynomial with rational coefficients.
enum class PolyRefusal : unsigned char { NotPolynomial, NonRationalCoefficient };
// e as a Poly in x with rational coefficients, or the refusal.
vn::Result<Poly, PolyRefusal> expr_to_poly(const sym::ExprRef& e, const std::string& x);
// The coefficient expressions of e as a polynomial in x, lowest degree first,
// trailing zeros kept; nothing when e is not a polynomial in x (exponents
// beyond 512 included).
std::optional<sym::ExprList> poly_coeffs(const sym::ExprRef& e, std::string_view x);
// The coefficient list of the product of two coefficient lists (not trimmed).
sym::ExprList coeffs_mul(const sym::ExprList& a, const sym::ExprList& b);
// a + b and a - b through the canonical sum.
sym::ExprRef expr_add(sym::ExprRef a, sym::ExprRef b);
sym::ExprRef expr_sub(sym::ExprRef a, sym::ExprRef b);

// A Str's text or a single Symbol's name. Error: Type "a variable is expected".
py::Result<std::string> variable_name(const py::Value& v);
// The first free symbol of e, or "x" when it has none.
std::string default_variable(const sym::Expr& e);
// A copy of a Poly value's polynomial. Error: Type "a polynomial is expected".
py::Result<Poly> expect_poly(const py::Value& v);
// Whether e contains a Symbol named name.
bool has_symbol(const sym::Expr& e, std::string_view name);
// Type and Unsupported errors carrying the text.
py::PyError type_error(std::string_view text);
py::PyError unsupported_error(std::string_view text);

// Fills the value runtime's slots for Expr and Poly values with binary_op and
// hands the numeric library's diff its symbolic services
// (install_diff_services); engine::start calls it.
void register_operations();

// e with products and integer powers (up to 64) of sums multiplied out.
sym::ExprRef expand(const sym::ExprRef& e);

}  // namespace pysym
