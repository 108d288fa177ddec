// Expression helpers shared by the helper modules: text to expressions,
// variable-name lists, and FloatFunction, the compiled callable of an
// expression that the numerical methods call at every step.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "runtime/py.h"
#include "symbolic/pysym_compile.h"
#include "symbolic/pysym_eval.h"
#include "symbolic/symparse.h"

namespace handwritten {

using Names = std::vector<std::string>;

// The names of an iterable of texts or single-symbol expressions; iteration
// and item errors pass unchanged.
py::Result<Names> variable_names(const py::Value& v);
// variable_names of the value when given, else ["t", "y"].
py::Result<Names> de_variable_names(const py::Value* v);
// The expression of a text value: Value "the expression must be text"; names
// from the names value when given, else ["x"]; the reader's errors.
py::Result<py::Value> parse_expr(const py::Value& text, const py::Value* names);
// The expression of a differential-equation text within the reader's bounds,
// or the reader's refusal (symparse::read_error raises it): "the expression is
// missing" when the value is not text.
symparse::ParseResult parse_de_text(const py::Value& text, const Names& names,
                                    symparse::ReaderBounds bounds = {});

// A FloatFunction of e over names as a Function value: Value "unexpected
// variable {}" for a symbol outside the names, "cannot evaluate {}" for a
// ComplexInfinity or NaN node.
py::Result<py::Value> compile_float_function(const sym::ExprRef& e, const Names& names);
// The call of a FloatFunction compiled from e over names: every argument
// through py::to_float, then the program's value with each symbol bound to the
// argument of its first name, the terms of every sum added exactly. Value "the
// expression is not defined there ({})" with "ZeroDivisionError",
// "OverflowError" or "ValueError"; "the expression is not finite there".
py::Result<py::Value> float_function_call(const pysym::FloatProgram& program, py::Args args);
// The program of a FloatFunction value (made by compile_float_function);
// nullptr for any other value. A caller that runs it on doubles itself must
// treat a failure or a non-finite result as float_function_call does.
const pysym::FloatProgram* float_function_program(const py::Value& f);

// The k-th derivative of e in var at x0 from its Taylor jet, or the jet
// evaluation's failure.
vn::Result<double, pysym::EvalFailure> derivative_at(const sym::Expr& e, std::string_view var,
                                                     std::size_t k, double x0);
// e at the values of its names, compiled and evaluated at 103 bits, as a
// float. Value "the expression is undefined there" for a ComplexInfinity or
// NaN node, "the result is not finite"; compile, call and conversion errors
// pass unchanged. The caller's working precision is restored.
py::Result<py::Value> value_at(const sym::ExprRef& e, const Names& names, py::Args values);

// The printed expression with every "**" written "^".
std::string show_text(const sym::Expr& e);
// The distinct real roots of p strictly between a and b, ascending: exact
// roots as Expr numbers, the others as floats. Value "the polynomial is
// identically zero", "not a finite number".
py::Result<py::Value> real_roots_in(const py::Value& p, double a, double b);

}  // namespace handwritten
