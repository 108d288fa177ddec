// The error type of the multiprecision library: the value runtime's error, so
// that the numeric core on plain types and the runtime entry points report
// alike.
#pragma once

#include "runtime/py_error.h"

namespace pympf {

using NumError = py::PyError;
template <class T>
using NumResult = py::Result<T>;
using py::fail;

}  // namespace pympf
