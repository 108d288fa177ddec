// The model library's registration with the engine and its procedure
// dispatcher: one process-wide Engine built from the embedded pack, whose
// procedure hook maps a capability key and its coerced inputs to the key's
// compute and runner.
#pragma once

#include <span>
#include <string_view>

#include "capability/engine.h"
#include "procedures/procedures_table.h"

namespace model_lib {

// The process-wide Engine, shared and read-only. The first call reads the
// embedded pack (once, under a run-once guard); an unreadable pack panics
// (panic::Panic) and leaves the slot empty, so a later call tries again.
const engine::Engine& bundled_model();

// The one-time initialiser behind bundled_model.
void init_bundled_model();

// An Engine from a pack text with both hooks set. Panics with "the bundled
// model data is valid: \"{error}\"" when the pack reader refuses the text.
engine::Engine engine_from_pack_text(std::string_view text);

// The engine's procedure hook: not handled for an unknown key or a missing
// input, else the runner's result for the compute's result.
engine::NativeSolveResult native_solve(std::string_view key, const engine::InputTable& inputs);

// The dispatch of native_solve over a given table (tests drive it with their
// own rows).
engine::NativeSolveResult dispatch(std::span<const procedures::ProcedureRow> table,
                                   std::string_view key, const engine::InputTable& inputs);

}  // namespace model_lib
