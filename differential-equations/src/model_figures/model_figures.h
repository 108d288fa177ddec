// The model's figure hook, which the engine calls once per solved answer with
// a solve context. It picks the figures of the solved capability by its key
// from a table of builders and returns those that could be drawn, in table
// order; every builder makes its figure with figkit::build_model_figure and
// solves again only through the context (at most 400 solves per call).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "capability/engine.h"

namespace model_figures {

// A builder of one model figure: the figure, or none when it cannot be drawn.
using Builder = std::optional<figures::Figure> (*)(engine::SolveContext& context);

// The builders of a capability key in the order their figures are returned;
// empty for a key without figures of its own. Keys match exactly.
std::vector<Builder> builders_for(std::string_view key);

// The capability keys that have figures of their own, in table order (38).
std::span<const std::string_view> figure_keys();

// The figures of the context's capability: each builder of its key called in
// turn with the same context, the figures drawn kept in that order. A key
// without figures, or a context without an engine or answer, gives an empty
// list.
std::vector<figures::Figure> native_figures(engine::SolveContext& context);

}  // namespace model_figures
