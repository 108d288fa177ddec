// The per-thread symbolic variables y, x and s, and the numeric sort key of
// symbolic equilibria.
#pragma once

#include <span>
#include <string_view>

#include "runtime/py.h"

namespace procedures {

// A per-thread symbol: made on the thread's first use, dropped at thread exit.
struct SymbolSlot {
    enum class State : std::uint8_t { NotMade, Alive, TornDown };
    State state = State::NotMade;
    py::Result<py::Value> made = py::Value();
    ~SymbolSlot() { state = State::TornDown; }
};

// The slot of the calling thread, made alive on first use; Other "the symbol
// slot is not available" once the thread is being torn down.
py::Result<const SymbolSlot*> init_symbol_y();
py::Result<const SymbolSlot*> init_symbol_x();
py::Result<const SymbolSlot*> init_symbol_s();

// The symbol (an Expr value holding Symbol "y", "x" or "s"), a new reference
// to the thread's one symbol, or the slot's stored error.
py::Result<py::Value> symbol_y();
py::Result<py::Value> symbol_x();
py::Result<py::Value> symbol_s();

// The key function for sorting symbolic equilibria: float(N(v, 30)) of the
// first argument (None without one); errors of the evaluation.
py::Result<py::Value> numeric_sort_key(py::Args args);
// numeric_sort_key as a Function value.
py::Value numeric_sort_key_function();

}  // namespace procedures
