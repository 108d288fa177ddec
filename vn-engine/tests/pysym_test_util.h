// Test helpers for the symbolic functions: polynomials from integer or text
// coefficients and their printed form.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"

namespace pysymtest {

// A polynomial in gen from rational texts ("1/2", "-3"), lowest degree first.
inline pysym::Poly P(std::initializer_list<const char*> c, const char* gen = "x") {
    pysym::Coeffs v;
    for (const char* s : c) {
        sym::Rational q(s);
        q.canonicalize();
        v.push_back(q);
    }
    return pysym::poly_from_coeffs(gen, std::move(v));
}

// Coefficients as "[a, b, c]" lowest degree first.
inline std::string C(const pysym::Coeffs& c) {
    std::string s = "[";
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i) s += ", ";
        s += c[i].get_str();
    }
    return s + "]";
}
inline std::string C(const pysym::Poly& p) { return C(p.coeffs); }

// An expression and a polynomial as values.
inline py::Value X(sym::ExprRef e) { return py::Value::from_expr(std::move(e)); }
inline py::Value PV(pysym::Poly p) {
    return py::Value::from_poly(vn::make_rc<const pysym::Poly>(std::move(p)));
}

}  // namespace pysymtest
