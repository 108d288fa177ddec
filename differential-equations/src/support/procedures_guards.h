// The guards every procedure applies: finite inputs, cleaned results (12
// significant digits), the exponential with an overflow message, and the
// refusal of sums lost to cancellation. Refusals are Value errors, which the
// runner shows to the user.
#pragma once

#include "runtime/py.h"

namespace procedures {

// None when every value is an Int, BigInt or Float (not a Bool) and finite;
// else Value "every input must be a finite number". Errors of iterating.
py::Result<py::Value> check_inputs_finite(const py::Value& values);

// x as a Float rounded to 12 significant digits (a Complex part by part; -0.0
// becomes 0.0). Value "the result is not finite (it overflows)"; errors of
// float().
py::Result<py::Value> clean_result(const py::Value& x);

// math.exp(x); Value "the result overflows (exponent too large)" where the
// exponential overflows; other errors unchanged.
py::Result<py::Value> guarded_exp(const py::Value& x);

// value, or 0.0 when |value| < 1e-13 * S, where S is the sum of the terms'
// magnitudes; Value "the result is lost to cancellation between large terms
// (ill-conditioned inputs)" when 100000 * max(1.0, |value|) < S.
py::Result<py::Value> check_cancellation(const py::Value& value, const py::Value& terms);

// The items of a value: a List's elements (read in place) or the items of
// any other iterable.
py::Result<std::vector<py::Value>> items_of(const py::Value& v);

}  // namespace procedures
