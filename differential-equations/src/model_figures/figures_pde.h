// Figures of the partial-differential-equation capabilities, every value
// computed by running the capability again: heat-scheme profiles, the
// explicit scheme's stability map, the rod heat map, series and d'Alembert
// profiles, and the plate temperature field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"

namespace figures_pde {

// The answer's "u" of one run of `key` from the profile (written as
// "v1, v2, ..." in the shortest plain decimal form) with r and n; none when
// the run fails or "u" is not a list of finite numbers of the profile's
// length.
std::optional<std::vector<double>> rerun_profile(engine::SolveContext& context,
                                                 std::string_view key,
                                                 const std::vector<double>& profile, double r,
                                                 std::int64_t n);
// The first nine values with 4 significant digits joined by ", ", then
// ", ..." when there are ten or more.
std::string node_list_text(const std::vector<double>& values);

// Profiles of heat_ftcs_steps (explicit) or crank_nicolson_steps.
std::optional<figures::Figure> heat_steps_figure(engine::SolveContext& context,
                                                 bool explicit_scheme);
// The stability verdict of heat_ftcs_steps over r and n.
std::optional<figures::Figure> ftcs_decision_figure(engine::SolveContext& context);
// The rod's temperatures after 0 ... 7 explicit steps.
std::optional<figures::Figure> rod_heatmap_figure(engine::SolveContext& context);
// The solution along x at four times; word "heat", "wave" or "dalembert".
std::optional<figures::Figure> series_profiles_figure(engine::SolveContext& context,
                                                      std::string_view word);
// laplace_equation_rectangle's solution over the plate's interior.
std::optional<figures::Figure> plate_temperature_figure(engine::SolveContext& context);

}  // namespace figures_pde
