// Helper module orvane, the default module: numeric helpers on function values.
#pragma once

#include <utility>

#include "runtime/py.h"

namespace handwritten {

// One node of the n-point Gauss-Legendre rule on [-1, 1] and its weight.
struct GlNode {
    double x, w;
};
// The i-th node from the start cos((i + 0.75) pi / (n + 0.5)) by Newton's
// method on P_n (at most 100 steps; stops once |step| < 1e-16, or <= 1e-16
// with stop_at_equal), weight 2 / ((1 - x^2) P_n'(x)^2).
GlNode legendre_node(int n, int i, bool stop_at_equal);

// The integral of the one-argument function value f over [a, b] by composite
// 32-point Gauss-Legendre rules on 8 up to 512 panels. Type "object is not
// callable" when f is not a function; errors of f and of its results'
// conversion to float pass unchanged.
py::Result<double> gauss_legendre_integral(const py::Value& f, double a, double b);

// One composite evaluation on n panels: (sum, sum of absolute terms).
py::Result<std::pair<double, double>> gauss_legendre_panels(const py::Value& f, double a, double b,
                                                            int n);

}  // namespace handwritten
