// Phase portraits of planar systems drawn from trajectories the model
// computes: the Brusselator, competing species, predator and prey, the
// portrait round an equilibrium of x' = f, y' = g, the RK4 orbits, the
// linear portrait of x' = A x, and the slope field of y' = f(t, y).
#pragma once

#include <optional>

#include "capability/engine.h"
#include "figures/figkit_plot.h"

namespace figures_phase {

// Each yields its capability's "phase" figure, or none when an input or an
// answer value is missing (then without a run) or too few points come back.
std::optional<figures::Figure> brusselator_figure(engine::SolveContext& context);
std::optional<figures::Figure> competing_species_figure(engine::SolveContext& context);
std::optional<figures::Figure> predator_prey_figure(engine::SolveContext& context);
std::optional<figures::Figure> equilibrium_portrait_figure(engine::SolveContext& context);
std::optional<figures::Figure> rk4_orbits_figure(engine::SolveContext& context);
std::optional<figures::Figure> linear_portrait_figure(engine::SolveContext& context);
std::optional<figures::Figure> slope_field_figure(engine::SolveContext& context);

// The SIR epidemic over time (kind "time"): the susceptible, infected and
// removed fractions S, I and R = 1 - S - I from the model's fourth-order
// system solver, the model's peak marked; none when an input or the peak is
// missing or fewer than 10 points come back.
std::optional<figures::Figure> sir_time_figure(engine::SolveContext& context);

// The dashed unit circle (73 points, steps of 5 degrees) in series class 3.
void unit_circle(figkit::Plot& plot);

}  // namespace figures_phase
