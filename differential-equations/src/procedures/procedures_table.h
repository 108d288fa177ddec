// The key table of the procedure dispatcher: for each of the model's
// capability keys (procedures/procedures_capabilities.inc) its inputs in pack
// order and its compute/runner pair (the row record is in
// support/procedures_runner.h).
#pragma once

#include <span>
#include <string_view>

#include "support/procedures_runner.h"

namespace procedures {

// One row per capability, ordered by key.
std::span<const ProcedureRow> procedure_table();

// The row whose key equals `key` byte for byte, or null.
const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key);

}  // namespace procedures
