// The linear-systems procedures. Matrices and coefficients are read exactly
// (a float as the rational value of its double); floats appear only in the
// reported numbers, which are cleaned to 12 significant digits.
#include "procedures/procedures_linear_systems.h"

#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "handwritten/handwritten.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "support/procedures_constant_coefficients.h"
#include "support/procedures_formulas.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "support/procedures_linear.h"
#include "support/procedures_runner.h"

namespace procedures {
namespace {

using py::Value;

// clean(float(x)). An exact value beyond the float range is a property of the
// input, reported with the overflow message rather than as a failure of ours.
py::Result<Value> as_float(const Value& x) {
    py::Result<Value> f = py::builtin_float(x);
    if (!f.ok() && f.error().kind() == py::PyError::Kind::Overflow) {
        return refuse("the result is not finite (it overflows)");
    }
    return f;
}

py::Result<Value> clean_float(const Value& x) {
    VN_TRY(Value value, as_float(x));
    return clean_result(value);
}

// [clean(float(v)) for v in values].
py::Result<Value> cleaned_floats(const Value& values) {
    VN_TRY(std::vector<Value> items, items_of(values));
    std::vector<Value> out;
    out.reserve(items.size());
    for (const Value& v : items) {
        VN_TRY(Value c, clean_float(v));
        out.push_back(std::move(c));
    }
    return py::new_list(std::move(out));
}

// The right half-plane count of routh_array, refused in words when roots lie on
// the imaginary axis and none right of it: that polynomial is not asymptotically
// stable, and whether it is stable at all the count cannot tell.
py::Result<Value> count_right(const Value& routh, std::string_view root_word) {
    const py::Tuple& r = routh.as_tuple();
    const std::int64_t right = r.items[1].as_int();
    const std::int64_t axis = r.items[2].as_int();
    if (axis > 0 && right == 0) {
        return refuse(std::to_string(axis) + " " + std::string(root_word) + (axis == 1 ? "" : "s") +
                      " on the imaginary axis and none in the right half-plane: marginally "
                      "stable at best");
    }
    return r.items[1];
}

}  // namespace

py::Result<Value> routh_hurwitz(Value coeffs) {
    VN_TRY(Value n, py::builtin_len(coeffs));
    VN_CHECK(require({at_most(2, n), at_most(n, 9)},
                     "give 2 to 9 coefficients (degree 1 to 8), highest power first"));
    VN_TRY(Value lead, py::get_item(coeffs, num(0)));
    VN_CHECK(require({nonzero(lead)}, "the leading coefficient must not be 0"));
    VN_TRY(Value routh, routh_array(coeffs));
    VN_TRY(Value changes, count_right(routh, "root"));
    Value stable = py::new_bool(py::eq(changes, num(0)));
    const Value& first = routh.as_tuple().items[0];
    if (first.kind() == py::Kind::None) {
        return out_dict({out("stable", std::move(stable)), out("rhp_roots", std::move(changes))});
    }
    VN_TRY(Value column, cleaned_floats(first));
    return out_dict({out("stable", std::move(stable)), out("rhp_roots", std::move(changes)),
                     out("first_column", std::move(column))});
}

py::Result<Value> linear_system_stability(Value A) {
    constexpr std::string_view kShape = "A must be square, of size 1 to 8";
    VN_TRY(Value n, py::builtin_len(A));
    VN_CHECK(require({at_least(n, 1), at_least(8, n)}, kShape));
    VN_TRY(std::vector<Value> rows, items_of(A));
    std::vector<bool> ragged;
    ragged.reserve(rows.size());
    for (const Value& row : rows) {
        VN_TRY(Value len, py::builtin_len(row));
        ragged.push_back(!py::eq(len, n));
    }
    for (bool r : ragged) {
        if (r) return refuse(kShape);
    }
    VN_TRY(Value cp, characteristic_polynomial(A));
    VN_TRY(Value routh, routh_array(cp));
    VN_TRY(Value count, count_right(routh, "eigenvalue"));
    Value stable = py::new_bool(py::eq(count, num(0)));
    VN_TRY(Value poly, cleaned_floats(cp));
    return out_dict({out("stable", std::move(stable)),
                     out("unstable_eigenvalues", std::move(count)),
                     out("char_poly", std::move(poly))});
}

py::Result<Value> phase_portrait_2x2(Value A) {
    constexpr std::string_view kShape = "A must be a 2x2 matrix";
    VN_TRY(Value rows, py::builtin_len(A));
    if (!py::eq(rows, num(2))) return refuse(kShape);
    VN_TRY(Value row0, py::get_item(A, num(0)));
    VN_TRY(Value cols, py::builtin_len(row0));
    if (!py::eq(cols, num(2))) return refuse(kShape);
    VN_TRY(Value row1, py::get_item(A, num(1)));
    Value raw[4];
    VN_TRY(raw[0], py::get_item(row0, num(0)));
    VN_TRY(raw[1], py::get_item(row0, num(1)));
    VN_TRY(raw[2], py::get_item(row1, num(0)));
    VN_TRY(raw[3], py::get_item(row1, num(1)));
    VN_TRY(auto exact, fractions(raw[0], raw[1], raw[2], raw[3]));
    const auto& [a, b, c, d] = exact;
    VN_TRY(Value T, eval(a + d));
    VN_TRY(Value D, eval(a * d - b * c));
    VN_TRY(Value kind, classify_jacobian_2x2(a, b, c, d));
    VN_TRY(Value fT, as_float(T));
    VN_TRY(Value fD, as_float(D));
    // A trace or determinant beyond the double range cannot be shown: refused
    // with the overflow message before the eigenvalues are taken.
    VN_CHECK(clean_result(fT));
    VN_CHECK(clean_result(fD));
    VN_TRY(Value roots, eigenvalues_2x2(a, b, c, d));
    const py::Tuple& r = roots.as_tuple();
    const py::Tuple& k = kind.as_tuple();
    return out_dict({out("type", k.items[0]), out("stability", k.items[1]),
                     out_clean("lambda1", r.items[0]), out_clean("lambda2", r.items[1]),
                     out_clean("trace", fT), out_clean("det", fD)});
}

py::Result<Value> linear_system_solution(Value A, Value x0, Value t) {
    const Value args[] = {std::move(A), std::move(x0), std::move(t)};
    return handwritten::call("differential_equations:linear_system_solution", args);
}

}  // namespace procedures
