// The boundary of a procedure's result: values to the engine's JSON.
#pragma once

#include <span>
#include <vector>

#include "base/json.h"
#include "runtime/py.h"

namespace py {

// The JSON of a value; null for what has no JSON form. Never fails.
json::Value to_json(const Value& v);
std::vector<json::Value> to_json_values(std::span<const Value> xs);

}  // namespace py
