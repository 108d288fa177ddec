// Per-thread symbols and the model's hand-over points to the symbolic
// functions and the hand-written helpers. Until those subsystems are linked
// into the engine, the hand-overs refuse with Unsupported errors that name the
// missing function, so a procedure that needs them is answered as not handled
// rather than with a wrong result.
#include "procedures_symbols.h"

#include <string>

#include "py_convert.h"
#include "sym.h"

namespace procedures {
namespace {

py::Result<const SymbolSlot*> init_slot(SymbolSlot& slot, const char* name) {
    switch (slot.state) {
    case SymbolSlot::State::Alive: return &slot;
    case SymbolSlot::State::TornDown:
        return py::fail(py::PyError::other("the symbol slot is not available"));
    case SymbolSlot::State::NotMade: break;
    }
    slot.made = py::Value::from_expr(sym::make_symbol(name));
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
    VN_TRY(py::Value n, call_sympy("N", call_args));
    return py::builtin_float(n);
}

py::Value numeric_sort_key_function() {
    return py::new_function([](py::Args args) { return numeric_sort_key(args); });
}

py::Result<py::Value> call_sympy(std::string_view name, std::span<const py::Value> args) {
    (void)args;
    return py::fail(py::PyError::unsupported("symbolic function " + std::string(name) +
                                             " is not available"));
}

py::Result<py::Value> sympy_attribute(const py::Value& v, std::string_view name) {
    (void)v;
    return py::fail(py::PyError::unsupported("symbolic attribute ." + std::string(name) +
                                             " is not available"));
}

py::Result<py::Value> call_helper(std::string_view qualified_name, std::span<const py::Value> args) {
    (void)args;
    return py::fail(py::PyError::unsupported("helper " + std::string(qualified_name) +
                                             " is not available"));
}

}  // namespace procedures
