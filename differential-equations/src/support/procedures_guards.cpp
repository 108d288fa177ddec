// The input and result guards of the procedures.
#include "support/procedures_guards.h"

#include <cmath>

#include "handwritten/differential_equations.h"
#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"

namespace procedures {

py::Result<std::vector<py::Value>> items_of(const py::Value& v) {
    // Both branches hand back a separate vector, so the callers loop over their own items whatever
    // kind of iterable came in.
    if (v.is(py::Kind::List)) return py::clone_values(v.as_list().items);
    return py::iter_values(v);
}

py::Result<py::Value> check_inputs_finite(const py::Value& values) {
    VN_TRY(std::vector<py::Value> items, items_of(values));
    for (const py::Value& v : items) {
        bool number = v.is(py::Kind::Int) || v.is(py::Kind::BigInt) || v.is(py::Kind::Float);
        if (number) {
            // An error raised by the finiteness test itself is passed on unchanged; only a false
            // answer leads to the message below. An empty collection passes.
            VN_TRY(py::Value finite, pymath::call_math(pymath::MathFn::IsFinite, v));
            if (py::truthy(finite)) continue;
        }
        return py::fail(py::value_error("every input must be a finite number"));
    }
    return py::new_none();
}

py::Result<py::Value> clean_result(const py::Value& x) {
    if (x.is(py::Kind::Complex)) {
        py::ComplexPair c = x.as_complex_pair();
        // Each part re-enters as a Float, so the recursion is one level deep, and one non-finite
        // part refuses the whole number.
        VN_TRY(py::Value re, clean_result(py::new_float(c.re)));
        VN_TRY(py::Value im, clean_result(py::new_float(c.im)));
        py::Value parts[2] = {std::move(re), std::move(im)};
        return pymp::mpc(parts);
    }
    VN_TRY(py::Value f, py::builtin_float(x));
    double d = f.as_float();
    // NaN is refused here too, with the same wording as an infinity.
    if (!std::isfinite(d))
        return py::fail(py::value_error("the result is not finite (it overflows)"));
    // Negative zero compares equal to 0.0, so this line also drops its sign.
    if (d == 0.0) return py::new_float(0.0);
    return py::new_float(handwritten::differential_equations::round12(d));
}

py::Result<py::Value> clean_result(const Num& x) {
    if (!x.ok()) return py::fail(x.error());
    return clean_result(x.get());
}

py::Result<py::Value> guarded_exp(const py::Value& x) {
    py::Result<py::Value> y = pymath::call_math(pymath::MathFn::Exp, x);
    // Only an overflow is reworded.
    if (!y.ok() && y.error().kind() == py::PyError::Kind::Overflow) {
        return py::fail(py::value_error("the result overflows (exponent too large)"));
    }
    return y;
}

py::Result<py::Value> check_cancellation(const py::Value& value, const py::Value& terms) {
    VN_TRY(std::vector<py::Value> items, items_of(terms));
    std::vector<py::Value> mags;
    mags.reserve(items.size());
    for (const py::Value& t : items) {
        VN_TRY(py::Value m, py::builtin_abs(t));
        mags.push_back(std::move(m));
    }
    VN_TRY(py::Value s, sum(std::move(mags)));
    VN_TRY(py::Value mag, eval(abs(value)));
    // The floor of 1.0 keeps small sums from being refused: terms 3 and -3 with value 4e-16 give s
    // = 6, far below 100000, while 1e6 and -1e6 with value 0.5 give s = 2e6 and are refused.
    VN_TRY(bool lost, lt(100000 * maximum(1.0, mag), s));
    if (lost) {
        return py::fail(py::value_error(
            "the result is lost to cancellation between large terms (ill-conditioned inputs)"));
    }
    // Past the refusal above, s is at most 100000 * max(1.0, mag), so only a magnitude below about
    // 1e-8 can become zero here. In the example with s = 6, 4e-16 is under 6e-13 and turns into
    // 0.0.
    VN_TRY(bool negligible, lt(mag, 1e-13 * s));
    if (negligible) return py::new_float(0.0);
    return value;
}

}  // namespace procedures
