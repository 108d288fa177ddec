// Per-thread symbols, the numeric sort key, and the model's calls into the
// symbolic functions and the hand-written helpers.
#include "support/procedures_symbols.h"

#include "runtime/py_convert.h"
#include "symbolic/pysym_sympy.h"

namespace procedures {
namespace {

py::Result<const SymbolSlot*> init_slot(SymbolSlot& slot, const char* name) {
    switch (slot.state) {
    case SymbolSlot::State::Alive:
        return &slot;
    case SymbolSlot::State::TornDown:
        return py::fail(py::PyError::other("the symbol slot is not available"));
    case SymbolSlot::State::NotMade:
        break;
    }
    slot.made = pysym::symbol_value(name);
    slot.state = SymbolSlot::State::Alive;
    return &slot;
}

// The thread_local slots are destroyed at thread exit, which drops the symbol.
thread_local SymbolSlot t_y;
thread_local SymbolSlot t_x;
thread_local SymbolSlot t_s;

py::Result<py::Value> read_slot(py::Result<const SymbolSlot*> slot) {
    if (!slot.ok()) return py::fail(std::move(slot).error());
    return slot.value()->made;  // a copy: a new reference, or a copy of the error
}

}  // namespace

py::Result<const SymbolSlot*> init_symbol_y() { return init_slot(t_y, "y"); }
py::Result<const SymbolSlot*> init_symbol_x() { return init_slot(t_x, "x"); }
py::Result<const SymbolSlot*> init_symbol_s() { return init_slot(t_s, "s"); }

py::Result<py::Value> symbol_y() { return read_slot(init_symbol_y()); }
py::Result<py::Value> symbol_x() { return read_slot(init_symbol_x()); }
py::Result<py::Value> symbol_s() { return read_slot(init_symbol_s()); }

py::Result<py::Value> numeric_sort_key(py::Args args) {
    py::Value v = args.empty() ? py::new_none() : args[0];
    py::Value call_args[2] = {v, py::new_int(30)};
    VN_TRY(py::Value n, pysym::call_sympy("N", call_args));
    return py::builtin_float(n);
}

py::Value numeric_sort_key_function() {
    return py::new_function([](py::Args args) { return numeric_sort_key(args); });
}

}  // namespace procedures
