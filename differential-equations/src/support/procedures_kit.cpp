// The guard chain of the procedure kit.
#include "support/procedures_kit.h"

#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "numeric/pymp.h"

namespace procedures {

py::Result<bool> le0(const py::Value& v) { return py::op_le(v, num(0)); }
py::Result<bool> lt0(const py::Value& v) { return py::op_lt(v, num(0)); }

py::Result<bool> first_holds(std::initializer_list<ZeroTest> tests) {
    for (const ZeroTest& test : tests) {
        VN_TRY(bool holds, test.zero_fails ? le0(test.v) : lt0(test.v));
        if (holds) return true;
    }
    return false;
}

py::Result<bool> within(const py::Value& lo, const py::Value& v, const py::Value& hi) {
    VN_TRY(bool ok, py::op_le(lo, v));
    if (ok) {
        VN_TRY(ok, py::op_le(v, hi));
    }
    return ok;
}

py::Result<py::Value> fraction_of(const py::Value& x) {
    return py::builtin_fraction(std::span(&x, 1));
}

py::Result<py::Value> max_of(std::initializer_list<py::Value> xs) {
    return py::builtin_min_max(std::span<const py::Value>(xs.begin(), xs.size()), true);
}

py::Result<py::Value> mpc_of(const py::Value& x) { return pymp::mpc(std::span(&x, 1)); }

py::Result<py::Value> half(const py::Value& x) { return py::op_truediv(x, num(2)); }

py::Value tuple2(py::Value a, py::Value b) {
    std::vector<py::Value> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return py::new_tuple(std::move(v));
}

bool is_polynomial_error(const py::PyError& e) {
    return e.kind() == py::PyError::Kind::Other && e.message() == "PolynomialError";
}

}  // namespace procedures
