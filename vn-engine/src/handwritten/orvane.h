// Helper module orvane, the default module: numeric helpers on function values.
#pragma once

#include <utility>

#include "py.h"

namespace handwritten {

// The integral of the one-argument function value f over [a, b] by composite
// 32-point Gauss-Legendre rules on 8 up to 512 panels. Type "object is not
// callable" when f is not a function; errors of f and of its results'
// conversion to float pass unchanged.
py::Result<double> gauss_legendre_integral(const py::Value& f, double a, double b);

// One composite evaluation on n panels: (sum, sum of absolute terms).
py::Result<std::pair<double, double>> gauss_legendre_panels(const py::Value& f, double a, double b,
                                                            int n);

}  // namespace handwritten
