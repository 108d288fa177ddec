// The procedures of the linear-systems topic: the Routh-Hurwitz test of a
// characteristic polynomial, the stability of x' = A x from the exact
// characteristic polynomial, the trace-determinant classification of a 2x2
// system and the state x(t) = e^(tA) x0.
//
// Each compute takes its inputs in the dispatcher table's order (owned) and
// returns the dict of its outputs or an error; a Value error is the message
// for the user. Each is checked by running it again (run_by_recompute).
#pragma once

#include "runtime/py.h"

namespace procedures {

// (coeffs) -> {"stable", "rhp_roots", "first_column"}: the roots in the
// open right half-plane counted exactly, whatever zeros the Routh array
// meets; "first_column" only where the array has a finite one (a zero row
// replaced by its auxiliary polynomial's derivative). Value "give 2 to 9
// coefficients (degree 1 to 8), highest power first", "the leading
// coefficient must not be 0", "{k} root(s) on the imaginary axis and none in
// the right half-plane: marginally stable at best", "the result is not
// finite (it overflows)".
py::Result<py::Value> routh_hurwitz(py::Value coeffs);

// (A) -> {"stable", "unstable_eigenvalues", "char_poly"}: the eigenvalues
// with positive real part counted exactly from det(sI - A). Value "A must be
// square, of size 1 to 8", "{k} eigenvalue(s) on the imaginary axis and none
// in the right half-plane: marginally stable at best", "the result is not
// finite (it overflows)".
py::Result<py::Value> linear_system_stability(py::Value A);

// (A) -> {"type", "stability", "lambda1", "lambda2", "trace", "det"}. Value
// "A must be a 2x2 matrix", "the result is not finite (it overflows)".
py::Result<py::Value> phase_portrait_2x2(py::Value A);

// (A, x0, t) -> {"x", "x1"}: the hand-written matrix exponential's result
// unchanged, with its messages.
py::Result<py::Value> linear_system_solution(py::Value A, py::Value x0, py::Value t);

}  // namespace procedures
