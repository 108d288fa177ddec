// Test helpers for the symbolic functions: polynomials from integer or text
// coefficients and their printed form.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "pysym_poly.h"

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

}  // namespace pysymtest
