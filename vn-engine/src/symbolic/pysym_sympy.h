// The sympy-style functions by name, the attributes and methods of expression
// and polynomial values, and the converters the polynomial methods return
// their results with.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/pysym_poly.h"
#include "runtime/py.h"
#include "symbolic/pysym.h"
#include "symbolic/symparse.h"

namespace pysym {

// sympy.<name>(*args): one of the 37 names (sympify, S, N, Abs, sin ... log,
// sqrt, diff, Poly, sign, prod, limit, expand, cancel, together, simplify,
// Integer, Rational, fraction, sqf_part, sqf_list, summation, nsimplify,
// integrate, real_roots). Errors: Unsupported "sympy.{}" for another name,
// Type "sympy.{}() missing an argument" with no argument, and each name's own
// refusals (see the table in pysym_sympy.cpp); errors of the work handed on
// pass through unchanged.
py::Result<py::Value> call_sympy(std::string_view name, std::span<const py::Value> args);
// A copy of args[0]. Error: Type "sympy.{}() missing an argument".
py::Result<py::Value> first_argument(std::span<const py::Value> args, std::string_view name);

// value.<name> for an Expr or a Poly. Errors: Type "'{}' object has no
// attribute '{}'" for other kinds; Unsupported "expression attribute .{}" /
// "polynomial attribute .{}" for unknown names; Type "no attribute p" / "no
// attribute q" for p and q of a non-number.
py::Result<py::Value> get_attribute(const py::Value& v, std::string_view name);
// A Symbol named name as an Expr value.
py::Value symbol_value(std::string_view name);
// Whether target occurs in e (structurally).
bool has(const sym::ExprRef& e, const sym::ExprRef& target);
// (old, new) pairs as substitutions. Errors: Type "a variable is expected"
// for an old value that is not a variable; to_expr's error for a new value.
py::Result<std::vector<symparse::SymbolSubst>> subs_pairs(
    const std::vector<std::pair<py::Value, py::Value>>& pairs);
// Each rational as a Number Expr value, in order.
std::vector<py::Value> exprs_to_values(const Coeffs& coeffs);
// The polynomial as a Poly value.
py::Value poly_value(Poly p);
// [(Poly factor, int multiplicity)] tuples in order.
std::vector<py::Value> sqf_list_values(const std::vector<std::pair<Poly, std::int32_t>>& factors);
// Type "eval() needs a point".
py::PyError eval_needs_point_error();
// The variable names of the values in order. Error: the first refusal of
// variable_name.
py::Result<std::vector<std::string>> next_variable_name(std::span<const py::Value> values);

// receiver.<name>(*args) for an Expr receiver: has, subs, diff, evalf,
// expand, as_expr, integrate. Error: Unsupported "expression method .{}" for
// another name, and each method's own refusals.
py::Result<py::Value> expr_method(const py::Value& recv, std::string_view name,
                                  std::span<const py::Value> args);

}  // namespace pysym
