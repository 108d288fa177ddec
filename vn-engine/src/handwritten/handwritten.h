// The hand-written helpers' one entry point: a call by qualified name
// ("module:function", default module orvane) with positional arguments, and
// the argument fetches and conversions the dispatcher applies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exact/sym.h"
#include "runtime/py.h"
#include "symbolic/symparse.h"

namespace handwritten {

// Runs the helper the qualified name gives. Unsupported "no hand-written
// {module}.{function}" for an unknown module or function, Unsupported "helper
// {function}" for an unknown function of the default module, Type "{}()
// missing argument {}" for a missing required argument; a helper's own errors
// pass unchanged.
py::Result<py::Value> call(std::string_view qualified_name, py::Args args);

// The argument at pos, or Type "{function}() missing argument {param}".
py::Result<py::Value> required_arg(py::Args args, std::size_t pos, std::string_view param,
                                   std::string_view function);

// The expression the helpers' formula text spells, with the allowed symbol
// names, within the reader's bounds; the reader's refusal as a Value error
// with its message.
py::Result<sym::ExprRef> read_with_names(std::string_view text,
                                         const std::vector<std::string>& names,
                                         symparse::ReaderBounds bounds = {});

// The reader's bounds for the transform capabilities, which promise powers of
// t up to 12 and denominators up to degree 10 in texts of up to 200
// characters: exponents up to 16, so that their own messages show just beyond
// what they promise, and a weight that any 200-character text stays below.
inline constexpr symparse::ReaderBounds kTransformBounds{16, 401};

// The expression of handwritten maths text with the allowed symbol names (the
// expression text reader); its refusal as a Value error with its message.
py::Result<sym::ExprRef> read_expression(std::string_view text,
                                         const std::vector<std::string>& names);

}  // namespace handwritten
