// The "steps" figures of the one-step methods for y' = f(t, y): the solved
// method step by step beside Euler's method and a fine fourth-order solution,
// and Euler's value for y' = k y against the exact one. Every point is one
// run of the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "figures/figkit_plot.h"

namespace model_figures {

// (t_n, y_n) of one run of the one-step method `key` with the inputs f, t0,
// y0, h and n (in that order, no target); none when the run gives no answer
// or either number is missing.
std::optional<figkit::Point> method_point(engine::SolveContext& context, std::string_view f,
                                          double t0, double y0, std::string_view key,
                                          std::int64_t n, double h);
// The least and greatest finite y over all points of the series; none
// without one.
std::optional<std::pair<double, double>> finite_y_range(
    const std::vector<const std::vector<figkit::Point>*>& series);
// The least and greatest finite t of one series; none without one.
std::optional<std::pair<double, double>> finite_t_range(const std::vector<figkit::Point>& series);
// The first character upper-cased by the full Unicode mapping.
std::string capitalize_first(std::string_view text);

// The steps of the context's method (its display name given), beside Euler's
// method and a fourth-order solution with a tenth of the step; none when an
// input or answer value is missing, h is 0 or fewer than two steps come back.
std::optional<figures::Figure> one_step_figure(engine::SolveContext& context,
                                               std::string_view display_name);
// Euler's values for y' = k y against the exact ones, n = 1 ... N.
std::optional<figures::Figure> euler_error_figure(engine::SolveContext& context);

}  // namespace model_figures
