// The procedures of the linear-systems topic: the Routh-Hurwitz test of a
// characteristic polynomial, the stability of x' = A x from the exact
// characteristic polynomial, the trace-determinant classification of a 2x2
// system and the state x(t) = e^(tA) x0.
//
// Each compute takes its inputs in the dispatcher table's order (owned) and
// returns the dict of its outputs or an error; a Value error is the message
// for the user. Each runner checks a result by running its compute again.
#pragma once

#include <vector>

#include "capability/engine.h"
#include "runtime/py.h"

namespace procedures {

// (coeffs) -> {"stable", "rhp_roots", "first_column"} from the exact Routh
// array. Value "give 2 to 9 coefficients (degree 1 to 8), highest power
// first", "the leading coefficient must not be 0", the two first-column
// messages of routh_array, "the result is not finite (it overflows)".
py::Result<py::Value> routh_hurwitz(std::vector<py::Value> inputs);

// (A) -> {"stable", "unstable_eigenvalues", "char_poly"}. Value "A must be
// square, of size 1 to 8", "an eigenvalue lies on the imaginary axis: linear
// stability is not decided by eigenvalue signs" (1x1 zero), the Routh
// messages, "the result is not finite (it overflows)".
py::Result<py::Value> linear_system_stability(std::vector<py::Value> inputs);

// (A) -> {"type", "stability", "lambda1", "lambda2", "trace", "det"}. Value
// "A must be a 2x2 matrix", "the result is not finite (it overflows)".
py::Result<py::Value> phase_portrait_2x2(std::vector<py::Value> inputs);

// (A, x0, t) -> {"x", "x1"}: the hand-written matrix exponential's result
// unchanged, with its messages.
py::Result<py::Value> linear_system_solution(std::vector<py::Value> inputs);

engine::NativeSolveResult run_routh_hurwitz(py::Result<py::Value> result,
                                            const engine::InputTable& inputs);
engine::NativeSolveResult run_linear_system_stability(py::Result<py::Value> result,
                                                      const engine::InputTable& inputs);
engine::NativeSolveResult run_phase_portrait_2x2(py::Result<py::Value> result,
                                                 const engine::InputTable& inputs);
engine::NativeSolveResult run_linear_system_solution(py::Result<py::Value> result,
                                                     const engine::InputTable& inputs);

}  // namespace procedures
