// Grids of model runs over two inputs: the damping-case map of the damped
// oscillator, the attractor map of the logistic map, the Hopf threshold
// field of the Lorenz system and the trace-determinant plane of 2 x 2
// systems. Every cell is one run of the model; cells it refuses stay blank.
#pragma once

#include <optional>
#include <string_view>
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

// The cells of the trace-determinant plane for the half-widths s (trace) and
// h (determinant): 14 columns from -s to s and 11 rows from -3h/8 to h, so
// that the borders T = 0 and D = 0 run along cell edges and no cell is
// classified on them; the cells' centres and their edges.
struct PlaneGrid {
    std::vector<double> trace;        // 14 centres
    std::vector<double> det;          // 11 centres
    std::vector<double> trace_edges;  // 15 edges, -s .. s
    std::vector<double> det_edges;    // 12 edges, -3h/8 .. h
    double det_low = 0.0;             // the lowest edge
};
PlaneGrid plane_grid(double s, double h);

// The colours of an equilibrium type, the same in every figure: green when
// stable, rose when unstable, violet for a saddle, grey otherwise
// (type_line_series, the series index of a border line of that type); its
// cells are the strong shade ("vnp-b".."vnp-b4") but spirals the light one
// ("vnp-s".."vnp-s4").
std::string_view type_cell_class(std::string_view type);
unsigned type_line_series(std::string_view type);

}  // namespace model_figures
