// Small helpers shared by the first-order procedure files: integer constants,
// the finiteness guard over a list, chains of domain tests against 0, output
// dicts, and the expm1 form of a relaxation.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "support/procedures_guards.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

namespace procedures::first_order_detail {

inline py::Value num(std::int64_t i) { return py::new_int(i); }

// The finiteness guard over the values in order.
inline py::Result<py::Value> finite(std::initializer_list<py::Value> values) {
    return check_inputs_finite(py::new_tuple(std::vector<py::Value>(values)));
}

// v <= 0 and v < 0, compared with the integer 0.
py::Result<bool> le0(const py::Value& v);
py::Result<bool> lt0(const py::Value& v);

// One domain test of a chain: the value and whether 0 itself fails it.
struct ZeroTest {
    const py::Value& v;
    bool zero_fails;  // v <= 0 when true, v < 0 when false
};
// Whether the first of the tests to hold holds: each is made only while none
// before it has held (the comparisons are value operations with errors).
py::Result<bool> first_holds(std::initializer_list<ZeroTest> tests);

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
