// The procedure rows and the runner protocol shared by every procedure: a
// compute's result becomes ordered outputs with the residual of an
// independent self-check, a message for the user (a Value error, or an
// overflow, division by zero or type error of the arithmetic told in words),
// or the not-handled mark (any other error).
// Diagnostics go to standard error while VN_DEBUG is present in the
// environment (an empty value counts).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "runtime/py.h"

namespace procedures {

// ---- Procedure rows --------------------------------------------------------------

struct ProcedureRow;

// A compute: the key's input values in row order (owned) → the dict of its
// outputs, or an error (a Value error is a refusal shown to the user).
using ComputeFn = py::Result<py::Value> (*)(std::vector<py::Value> inputs);
// A runner: its own row, the compute's result (owned) and the input map → the
// hook's result.
using RunnerFn = engine::NativeSolveResult (*)(const ProcedureRow& row,
                                               py::Result<py::Value> result,
                                               const engine::InputTable& inputs);

// One capability key with its inputs and its compute/runner pair. A row
// without the pair is answered as not handled.
struct ProcedureRow {
    std::string_view key;
    // Input symbols in the order passed, separated by single blanks. A symbol
    // ending in '?' may be absent; its value is then the text "0".
    std::string_view inputs;
    ComputeFn compute = nullptr;
    RunnerFn runner = nullptr;
};

// One input symbol of a row: its name and whether it may be absent.
struct InputSymbol {
    std::string_view name;
    bool optional = false;
};
// The row's input symbols in order.
std::vector<InputSymbol> input_symbols(const ProcedureRow& row);

// The text an absent optional input stands for.
inline constexpr std::string_view kAbsentInputText = "0";

// The message a compute's error shows the user: a Value error's own text, an
// overflow, a division by zero or a type error inside the arithmetic in words;
// nullopt for the kinds that mean a defect (Key, Index, Unsupported, Other).
std::optional<std::string> refusal_text(const py::PyError& e);

// ---- Runners ---------------------------------------------------------------------

// Makes the expected outputs from the input dict: a dict from output symbol to
// expected value, or an error (the check is then scored, see run_with_expected).
using ExpectedFn = std::function<py::Result<py::Value>(const py::Value& input_dict)>;
// A relation check on (input dict, output dict): the residual as a number
// value, or an error.
using RelationFn =
    std::function<py::Result<py::Value>(const py::Value& input_dict, const py::Value& outputs)>;

// The runner of a comparison check. A failure to make the expected dict gives
// residual 1.0, or NaN for an Unsupported error; a failure while comparing
// gives NaN. Otherwise the residual is the largest value_mismatch over the
// expected dict's items (0.0 for none).
engine::NativeSolveResult run_with_expected(py::Result<py::Value> result,
                                            const engine::InputTable& inputs,
                                            const ExpectedFn& expected);

// The runner of a relation check: an Unsupported error of the check gives
// residual NaN, any other error 1.0.
engine::NativeSolveResult run_with_relation(py::Result<py::Value> result,
                                            const engine::InputTable& inputs,
                                            const RelationFn& check);

// The expected dict of the recomputing runner: the row's compute run again
// on the inputs read from the input dict by symbol (Key error for a missing
// one; an optional input read with its default text "0"); Other "no procedure
// for {key}" for a row without a compute.
py::Result<py::Value> recompute_expected(const ProcedureRow& row, const py::Value& input_dict);

// The runner that checks a compute by running the row's compute again on the
// same inputs (run_with_expected over recompute_expected).
engine::NativeSolveResult run_by_recompute(const ProcedureRow& row, py::Result<py::Value> result,
                                           const engine::InputTable& inputs);

// The input map as a dict from symbol (Str) to the input's value.
py::Value input_dict(const engine::InputTable& inputs);

// 0.0 for agreement, 1.0 for disagreement of texts, flags, shapes or None,
// else number_mismatch (its Value and Type errors count as 1.0; other errors
// are returned).
py::Result<py::Value> value_mismatch(const py::Value& reported, const py::Value& expected);

// The relative difference |a - b| / max(|a|, |b|) of two numbers: 1.0 for a
// NaN difference, 0.0 below the absolute floor 1e-15. Type "unsupported
// operand for complex" for a value without a complex value.
py::Result<py::Value> number_mismatch(const py::Value& a, const py::Value& b);

// Appends the debug form of the error: Kind or Kind("escaped message").
void debug_py_error_kind(const py::PyError& error, std::string& sink);

// Whether VN_DEBUG is present in the environment (looked up on every call).
bool debug_enabled();

// The residual as written in "check failed: residual {}": the shortest plain
// decimal that reads back to it, NaN, inf or -inf.
std::string residual_text(double residual);

}  // namespace procedures
