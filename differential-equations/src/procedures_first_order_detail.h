// Small helpers shared by the first-order procedure files: integer constants,
// the finiteness guard over a list, output dicts, reading inputs back by
// symbol for the analytic self-checks, and the expm1 form of a relaxation.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures_guards.h"
#include "py.h"
#include "py_error.h"

namespace procedures::first_order_detail {

inline py::Value num(std::int64_t i) { return py::new_int(i); }

// The finiteness guard over the values in order.
inline py::Result<py::Value> finite(std::initializer_list<py::Value> values) {
    return check_inputs_finite(py::new_tuple(std::vector<py::Value>(values)));
}

inline vn::Err<py::PyError> refuse(std::string_view message) {
    return py::fail(py::value_error(message));
}

// One output entry of a result dict.
inline py::DictEntry out(std::string_view symbol, py::Value v) {
    return {py::new_str(symbol), std::move(v)};
}
inline py::Value out_dict(std::vector<py::DictEntry> entries) {
    return py::new_dict(std::move(entries));
}

// The values of `names` read from the runner's input dict, in order (a Key
// error for a missing one).
py::Result<std::vector<py::Value>> read_back(const py::Value& input_dict,
                                             std::initializer_list<std::string_view> names);

// base + d * e^x in whichever of two equal arrangements loses fewer digits:
// (base, d * e^x) as written, or (start, d * expm1(x)) with start = base + d,
// the value at x = 0. Near x = 0 the written sum cancels (e^x is close to 1),
// so the second form is taken whenever the magnitudes of its terms add up to
// less. Returns the two chosen terms; their sum is the value. The exponential
// is guarded as every exponential is.
py::Result<std::pair<py::Value, py::Value>> relaxation_terms(const py::Value& base,
                                                             const py::Value& start,
                                                             const py::Value& d,
                                                             const py::Value& x);

}  // namespace procedures::first_order_detail
