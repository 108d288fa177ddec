// Grids of model runs over two inputs: the damping-case map of the damped
// oscillator, the attractor map of the logistic map, the Hopf threshold
// field of the Lorenz system and the trace-determinant plane of 2 x 2
// systems. Every cell is one run of the model; cells it refuses stay blank.
#pragma once

#include <optional>
#include <vector>

#include "capability/engine.h"
#include "model_figures/model_figures_common.h"

namespace model_figures {

// The damping case for every c (outer) and m (inner) of the grids, one run
// each with c and m replaced; none when a grid is empty or fewer than 4 cells
// give a verdict.
std::optional<DecisionGrid> damping_decision_grid(engine::SolveContext& context,
                                                  const std::vector<double>& c_grid,
                                                  const std::vector<double>& m_grid);

// The figures of damped_oscillator_parameters, logistic_map_lyapunov,
// lorenz_hopf_threshold and (second) phase_portrait_2x2; none when an input
// or answer value is missing or too few cells come back.
std::optional<figures::Figure> damping_map_figure(engine::SolveContext& context);
std::optional<figures::Figure> attractor_map_figure(engine::SolveContext& context);
std::optional<figures::Figure> hopf_threshold_figure(engine::SolveContext& context);
std::optional<figures::Figure> trace_determinant_figure(engine::SolveContext& context);

}  // namespace model_figures
