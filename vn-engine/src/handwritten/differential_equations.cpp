// Helper module differential_equations: dispatch of its helpers and the shared
// number routines.
#include "handwritten/differential_equations.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/num.h"
#include "runtime/py_convert.h"

namespace handwritten {

// The value is printed to 12 significant digits and parsed back, so 0.30000000000000004 returns as
// the double nearest 0.3. If the parse fails or stops before the end of the text, x comes back
// unrounded.
double round12(double x) {
    if (x == 0.0) return 0.0;
    if (!std::isfinite(x)) return x;
    const std::string text = num::format_significant(x, 12);
    double back = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, back);
    if (ec != std::errc() || ptr != end) return x;
    return back + 0.0;
}

namespace differential_equations {

py::Result<double> finite_number(const py::Value& v) {
    switch (v.kind()) {
    case py::Kind::Int:
    case py::Kind::BigInt:
    case py::Kind::Float: {
        VN_TRY(double x, py::to_float(v));
        if (std::isfinite(x)) return x;
        break;
    }
    // A Bool is refused here although Python counts it as an integer; a non-finite number from the
    // cases above ends in the same error.
    case py::Kind::None:
    case py::Kind::Bool:
    case py::Kind::Complex:
    case py::Kind::Fraction:
    case py::Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    return py::fail(py::PyError::value("every input must be a finite number"));
}

py::Result<double> clean_result(double x) {
    // This test must come before round12, which hands an infinity or NaN straight back.
    if (!std::isfinite(x)) {
        return py::fail(py::PyError::value("the result is not finite (it overflows)"));
    }
    return round12(x);
}

// The outer optional says whether the name is known; a known helper that fails still returns an
// engaged optional holding its error.
std::optional<py::Result<py::Value>> call(std::string_view name, py::Args args) {
    if (name == "linear_system_solution") return linear_system_solution(args);
    if (name == "inverse_laplace") return inverse_laplace(args);
    if (name == "_expo_terms") return expo_terms(args);
    return std::nullopt;
}

}  // namespace differential_equations
}  // namespace handwritten
