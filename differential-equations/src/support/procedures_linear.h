// Exact routines of the linear-system stability topic: the characteristic
// polynomial of a square matrix and the Routh array of a coefficient list.
#pragma once

#include "runtime/py.h"

namespace procedures {

// [1, c1, ..., cn] with det(lambda I - A) = lambda^n + c1 lambda^(n-1) + ...,
// exact Fractions by Faddeev-LeVerrier. Errors of Fraction(); Index for a
// row shorter than n.
py::Result<py::Value> characteristic_polynomial(const py::Value& A);

// (first column, roots in the open right half-plane, roots on the imaginary
// axis) of the polynomial with these coefficients (highest power first; leading
// zeros dropped, all signs flipped for a negative leading one), every count
// exact and with multiplicity. The first column is the Routh array's, as exact
// Fractions, with a zero row replaced by the derivative of its auxiliary
// polynomial (its sign changes then count the roots right of the axis); None
// where a zero leads a row that is not all zero. Value "the polynomial needs
// degree >= 1"; errors of Fraction(); Unsupported when the work budget runs out.
py::Result<py::Value> routh_array(const py::Value& coeffs);

}  // namespace procedures
