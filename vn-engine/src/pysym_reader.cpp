// The symbolic functions' use of the expression readers. The readers are a
// separate module; until it is linked into the engine these decline with the
// refusal of an unsupported case.
#include "pysym_detail.h"

namespace pysym::detail {

py::Result<sym::ExprRef> read_expression_text(std::string_view) {
    return py::fail(py::PyError::unsupported("sympy.sympify of a text"));
}

py::Result<sym::ExprRef> substitute_symbols(const sym::ExprRef&,
                                            const std::vector<symparse::SymbolSubst>&) {
    return py::fail(py::PyError::unsupported("substitution of symbols"));
}

}  // namespace pysym::detail
