// The boundary of a procedure: coerced inputs to values, values to JSON.
#pragma once

#include <vector>

#include "capability/coerce_input.h"
#include "base/json.h"
#include "runtime/py.h"

namespace py {

// The value of a coerced input: Float, Int, Str, Bool, a list of Floats, a
// list of lists, a list of (from, to[, weight]) tuples. Never fails.
Value from_input(const coerce::CoercedInput& in);
// The JSON of a value; null for what has no JSON form. Never fails.
json::Value to_json(const Value& v);
std::vector<json::Value> to_json_values(std::span<const Value> xs);

}  // namespace py
