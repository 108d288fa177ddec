// The model's figure builder, the engine's figure hook.
#pragma once

#include "capability/engine.h"
#include "base/json.h"

namespace model_figures {

// The figures of a solved answer as a JSON array; empty for a capability
// without figures (at present every capability).
json::Value native_figures(engine::SolveContext& ctx);

}  // namespace model_figures
