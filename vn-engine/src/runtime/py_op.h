// py::Op: the binary operators, as the runtime names them to the owners of
// payloads (runtime/py_payload.h) and as the arithmetic dispatches them
// (runtime/py_arith.h).
#pragma once

#include <cstdint>

namespace py {

enum class Op : std::uint8_t { Add, Sub, Mul, Div, Mod, Pow };

}  // namespace py
