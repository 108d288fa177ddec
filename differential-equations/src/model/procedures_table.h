// The key table of the procedure dispatcher: for each of the model's 77
// capability keys its inputs in pack order and its compute/runner pair. A key
// whose procedure is not built yet has no pair and is answered as not handled.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "runtime/py.h"

namespace procedures {

// A compute: the key's input values in table order (owned) → the dict of its
// outputs, or an error (a Value error is a refusal shown to the user).
using ComputeFn = py::Result<py::Value> (*)(std::vector<py::Value> inputs);
// A runner: the compute's result (owned) and the input map → the hook's result.
using RunnerFn = engine::NativeSolveResult (*)(py::Result<py::Value> result,
                                               const engine::InputTable& inputs);

struct ProcedureRow {
    std::string_view key;
    // Input symbols in the order passed, separated by single blanks. A symbol
    // ending in '?' may be absent; its value is then the text "0".
    std::string_view inputs;
    ComputeFn compute = nullptr;
    RunnerFn runner = nullptr;
};

// The 77 rows, ordered by key.
std::span<const ProcedureRow> procedure_table();

// The row whose key equals `key` byte for byte, or null.
const ProcedureRow* find_row(std::span<const ProcedureRow> table, std::string_view key);

// One input symbol of a row: its name and whether it may be absent.
struct InputSymbol {
    std::string_view name;
    bool optional = false;
};
// The row's input symbols in order.
std::vector<InputSymbol> input_symbols(const ProcedureRow& row);

// The text an absent optional input stands for.
inline constexpr std::string_view kAbsentInputText = "0";

}  // namespace procedures
