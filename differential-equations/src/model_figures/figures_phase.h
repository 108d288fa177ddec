// Phase figures drawn from the model's own answers: the slope evaluator, the
// phase lines of y' = f(y), the cobweb and bifurcation diagrams of the
// logistic map, the Lorenz pitchfork, and the phase-plane machinery (number
// texts of expressions, trajectories stepped by the model, their drawing and
// the phase-plane figure) with the complex numbers of answers. The portraits
// that use the machinery are in figures_phase_portraits.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "figures/figkit_plot.h"

namespace figures_phase {

// --- The slope evaluator and phase lines ------------------------------------------

// The "slope" of one solve of slope_field with f, t and y (no target); none
// when the solve is refused, fails or gives no finite slope.
std::optional<double> model_slope(engine::SolveContext& context, std::string_view f, double t,
                                  double y);

// The points (y, growth) of "{r}*y*(1 - y/{K}) - {h}" evaluated by the model
// at t = 0 and each sample; samples without a value are left out.
std::vector<figkit::Point> harvest_curve(engine::SolveContext& context, double r, double K,
                                         const std::vector<double>& samples, double h);

// The phase line of autonomous_equilibria and of logistic_harvesting; none
// when an input or answer value is missing or too few values come back.
std::optional<figures::Figure> phase_line_figure(engine::SolveContext& context);
std::optional<figures::Figure> harvesting_figure(engine::SolveContext& context);

// The cobweb of the logistic map at the request's r: the fixed points
// (logistic_map_fixed_points) or, with the flag, the 2-cycle
// (logistic_map_two_cycle).
std::optional<figures::Figure> cobweb_figure(engine::SolveContext& context, bool two_cycle);

// Fixed points and 2-cycles of the logistic map over r, and the Lorenz
// equilibria over rho; none when an input or answer value is missing or
// fewer than 10 points come back.
std::optional<figures::Figure> logistic_bifurcation_figure(engine::SolveContext& context);
std::optional<figures::Figure> lorenz_pitchfork_figure(engine::SolveContext& context);

// --- Phase-plane machinery ----------------------------------------------------------

// A parameter written into an expression text: the shortest plain decimal
// form, in parentheses when below zero ("3", "0.5", "(-2)", "-0").
std::string coefficient_text(double value);

// A trajectory: the start, then one point per run of runge_kutta_4_system
// (n steps of h from the point before, t0 = 0), at most `count` runs; it
// stops at a run without an answer or a finite x_n and y_n, and after the
// first point beyond `bound` in either coordinate (that point kept).
std::vector<figkit::Point> trajectory(engine::SolveContext& context, std::string_view f,
                                      std::string_view g, double x0, double y0, double h,
                                      double bound, std::int64_t n, std::int64_t count);

// Each trajectory as a smooth line through its points (no more runs) in the
// series classes 0, 2, 1 by position, an arrow head a third of the way along
// (at point len / 3, along the line) when it has more than 3 points, and a
// start dot in series class 3.
void draw_trajectories(figkit::Plot& plot, const std::vector<std::vector<figkit::Point>>& paths);
// The same for curves whose velocity is known at every point: each drawn of
// cubic Hermite segments with those velocities, its arrow along the velocity.
void draw_curves(figkit::Plot& plot, const std::vector<std::vector<figkit::CurvePoint>>& curves);

// A marked point with its label.
struct Mark {
    std::string label;
    double x = 0.0;
    double y = 0.0;
};
// The texts of a phase-plane figure.
struct PhaseTexts {
    std::string x_label;
    std::string y_label;
    std::string plot_title;
    std::string figure_title;
    std::string caption;
};
// The phase figure (kind "phase", 340 high) of the trajectories with more
// than 2 points, the axes fitted to them and to the mark; none when no
// trajectory is long enough.
std::optional<figures::Figure> phase_plane_figure(
    const engine::SolveContext& context, const std::vector<std::vector<figkit::Point>>& paths,
    const Mark& mark, const PhaseTexts& texts);

// --- Complex numbers of answers ----------------------------------------------------

struct Complex {
    double re = 0.0;
    double im = 0.0;
};
// A finite JSON number as (value, 0) or an object with finite numbers "re"
// and "im"; none for anything else.
std::optional<Complex> complex_from_json(const json::Value& value);
// The number with 4 significant digits per part ("2", "-0.5 + 1.323i"); an
// imaginary part below max(|re|, 1) * 1e-12 in size is left out, and a real
// part of -0 is written 0.
std::string complex_text(double re, double im);

}  // namespace figures_phase
