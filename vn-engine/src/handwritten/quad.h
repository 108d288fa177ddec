// Numeric integration of a function value: tanh-sinh quadrature at 20 digits
// on finite intervals, adaptive Gauss-Kronrod on infinite ones.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace handwritten {

// Positive abscissas and weights (Mpf values) of one tanh-sinh level.
struct TanhSinhNodes {
    std::vector<std::pair<py::Value, py::Value>> nodes;
};

// The integral of f over [a, b] as a float. Type "object is not callable";
// Value "the expression is not real there", "the integral did not converge
// numerically", "the integral is not finite"; errors of f pass unchanged. The
// caller's working precision is restored.
py::Result<py::Value> quad(const py::Value& f, double a, double b);
// (integral, error estimate) over consecutive pairs of points (Mpf values) at
// the working precision, degrees 1 to maxdegree.
py::Result<std::pair<py::Value, double>> tanh_sinh_sum(const py::Value& f,
                                                       const std::vector<py::Value>& points,
                                                       int maxdegree);
// The nodes of one degree at P bits, cached per thread.
py::Result<const TanhSinhNodes*> tanh_sinh_nodes(int degree, std::uint64_t precision);
// f(x); Type "object is not callable", Value "the expression is not real there".
py::Result<py::Value> integrand_at(const py::Value& f, const py::Value& x);

}  // namespace handwritten
