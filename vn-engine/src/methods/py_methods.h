// Method calls by name on values: the single entry point py::call_method, the
// methods of numbers, lists, tuples, dicts and sets, str.translate, and the
// hand-over of text, pattern, match, expression and polynomial receivers to
// their own method families.
#pragma once

#include <string_view>
#include <vector>

#include "exact/pysym_poly.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

namespace py {

// The positional arguments of a method call (no keyword arguments; arguments
// beyond those a method reads are ignored).
using MethodArgs = Args;

// receiver.name(*args): a new value. Errors: Unsupported "method .{}",
// "method set.{}", "re.{}", "str.{}", "Match.{}", "expression method .{}",
// "polynomial method .{}", "method .{} of a polynomial with irrational
// coefficients" for a name the receiver's family lacks; the method's own errors.
Result<Value> call_method(const Value& receiver, std::string_view name, MethodArgs args);

// A copy of argument i, or Type "{}() missing an argument" with the name.
Result<Value> method_arg(MethodArgs args, std::size_t i, std::string_view name);
// A copy of argument 1 when there are at least two, else None.
Value method_arg_or_none(MethodArgs args);

// str.translate(table): a new Str. Errors: Type "{}() missing an argument",
// "unsupported operand for translate", "character mapping must return
// integer, None or str"; Value "chr() arg not in range".
Result<Value> str_translate(const Value& text, MethodArgs args);

}  // namespace py
