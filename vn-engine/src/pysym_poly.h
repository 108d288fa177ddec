// pysym::Poly: a polynomial in one generator with exact rational
// coefficients, the payload of a Poly value. A plain data record; the
// polynomial operations belong to the symbolic functions.
#pragma once

#include <string>
#include <vector>

#include "rc.h"
#include "sym_rational.h"

namespace sym {
class Expr;
}

namespace pysym {

// One expression per degree, lowest degree first, shared between copies.
struct PolyExprs : vn::RcBase {
    explicit PolyExprs(std::vector<vn::Rc<const sym::Expr>> v) : items(std::move(v)) {}
    const std::vector<vn::Rc<const sym::Expr>> items;
};

struct Poly : vn::RcBase {
    Poly() = default;
    Poly(std::vector<sym::Rational> c, std::string g, vn::Rc<const PolyExprs> e = {})
        : coeffs(std::move(c)), gen(std::move(g)), exprs(std::move(e)) {}

    // Lowest degree first, no trailing zero (the zero polynomial has none).
    std::vector<sym::Rational> coeffs;
    // The generator's name.
    std::string gen;
    // Present when some coefficient is not rational: the coefficients as
    // expressions. Absent (null) otherwise.
    vn::Rc<const PolyExprs> exprs;
};

}  // namespace pysym
