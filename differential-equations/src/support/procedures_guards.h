// The guards every procedure applies: finite inputs, cleaned results (12
// significant digits), the exponential with an overflow message, and the
// refusal of sums lost to cancellation. Refusals are Value errors, which the
// runner shows to the user.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/py.h"
#include "support/procedures_num.h"

namespace procedures {

// None when every value is an Int, BigInt or Float (not a Bool) and finite;
// else Value "every input must be a finite number". Errors of iterating.
py::Result<py::Value> check_inputs_finite(const py::Value& values);

// x as a Float rounded to 12 significant digits (a Complex part by part; -0.0
// becomes 0.0). Value "the result is not finite (it overflows)"; errors of
// float().
py::Result<py::Value> clean_result(const py::Value& x);
// The same of a Num's value; a Num's error is returned as it is.
py::Result<py::Value> clean_result(const Num& x);
namespace detail {
struct CleanOp {
    static py::Result<py::Value> run(const py::Value& x) { return clean_result(x); }
};
}  // namespace detail
// clean_result inside a formula, evaluated in its turn: a value cleaned on
// its way into further arithmetic, its error carried on with the formula's.
template <detail::NumOrFormula A>
auto cleaned(A&& x) {
    return detail::unary<detail::CleanOp>(std::forward<A>(x));
}

// math.exp(x); Value "the result overflows (exponent too large)" where the
// exponential overflows; other errors unchanged.
py::Result<py::Value> guarded_exp(const py::Value& x);
namespace detail {
struct GuardedExpOp {
    static py::Result<py::Value> run(const py::Value& x) { return guarded_exp(x); }
};
}  // namespace detail
// The same inside a formula, evaluated in its turn.
template <detail::NumOrFormula A>
auto guarded_exp(A&& x) {
    return detail::unary<detail::GuardedExpOp>(std::forward<A>(x));
}

// value, or 0.0 when |value| < 1e-13 * S, where S is the sum of the terms'
// magnitudes; Value "the result is lost to cancellation between large terms
// (ill-conditioned inputs)" when 100000 * max(1.0, |value|) < S.
py::Result<py::Value> check_cancellation(const py::Value& value, const py::Value& terms);

// The items of a value: a List's elements (read in place) or the items of
// any other iterable.
py::Result<std::vector<py::Value>> items_of(const py::Value& v);

}  // namespace procedures
