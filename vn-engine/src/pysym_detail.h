// The two points where the symbolic functions use the expression readers:
// reading sympify's text and substituting symbols.
#pragma once

#include <string_view>
#include <vector>

#include "py_error.h"
#include "symparse.h"

namespace pysym::detail {

// The expression of sympify's text, with the names x, y, z and t. Error:
// Value with the reader's message.
py::Result<sym::ExprRef> read_expression_text(std::string_view text);
// e with the symbols of the pairs replaced.
py::Result<sym::ExprRef> substitute_symbols(const sym::ExprRef& e,
                                            const std::vector<symparse::SymbolSubst>& pairs);

}  // namespace pysym::detail
