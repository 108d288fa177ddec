// Exact routines of the linear-system stability topic: the characteristic
// polynomial of a square matrix and the Routh array of a coefficient list.
#pragma once

#include "runtime/py.h"

namespace procedures {

// [1, c1, ..., cn] with det(lambda I - A) = lambda^n + c1 lambda^(n-1) + ...,
// exact Fractions by Faddeev-LeVerrier. Errors of Fraction(); Index for a
// row shorter than n.
py::Result<py::Value> characteristic_polynomial(const py::Value& A);

// (first column, number of sign changes) of the Routh array of the
// coefficients (highest power first), exact. Value "the polynomial needs
// degree >= 1" and the two first-column messages for singular arrays.
py::Result<py::Value> routh_array(const py::Value& coeffs);

}  // namespace procedures
