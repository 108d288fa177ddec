// The "stems" figures: the Robin eigenvalue ladder, the eigenvalue ladders of
// four end conditions and the Fourier sine coefficients. Each solves its
// capability again for n = 1 ... N and draws every value as a stem from zero.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "figures/figkit_plot.h"

namespace model_figures {

// Stems from (x, 0) to (x, y) with a dot of `radius` at each top, in one series
// class.
void draw_coefficient_stems(figkit::Plot& plot, const std::vector<figkit::Point>& points,
                            unsigned series = 0, double radius = 4.0);
// The values of the first k points (fewer when there are fewer), 4 significant
// digits each.
std::vector<std::string> leading_value_texts(const std::vector<figkit::Point>& points,
                                             std::size_t k);
// The text followed by ", ...".
std::string append_ellipsis(std::string_view text);
// "dirichlet-neumann" -> "D-N": each "-"-separated piece by its first
// character (a-z upper-cased, "?" for an empty piece).
std::string end_condition_initials(std::string_view pair);

// The figures of robin_eigenvalues, sturm_liouville_eigenvalues and
// fourier_sine_coefficient; none when an input or the answer's value is
// missing or too few values come back.
std::optional<figures::Figure> robin_ladder_figure(engine::SolveContext& context);
std::optional<figures::Figure> sturm_liouville_figure(engine::SolveContext& context);
std::optional<figures::Figure> fourier_stems_figure(engine::SolveContext& context);

}  // namespace model_figures
