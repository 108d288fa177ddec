// Figures of answers that are complex numbers or a matrix: the root locus of
// the characteristic equation, the poles of a rational function with their
// residues, and the system matrix of x' = A x with its stability verdict.
#pragma once

#include <optional>

#include "capability/engine.h"

namespace model_figures {

// The two roots of 41 runs as b sweeps from 0 past the request's b, with the
// request's roots marked; none when a, b, c or a root is missing or fewer
// than 3 runs give both roots.
std::optional<figures::Figure> root_locus_figure(engine::SolveContext& context);
// The answer's poles in the complex plane, each labelled with its residue;
// no runs. None when F is not text or the poles and residues do not pair up.
std::optional<figures::Figure> pole_figure(engine::SolveContext& context);
// The input matrix A (square, at most 12 x 12) as a heat map under the
// answer's stability verdict; no runs.
std::optional<figures::Figure> system_matrix_figure(engine::SolveContext& context);

}  // namespace model_figures
