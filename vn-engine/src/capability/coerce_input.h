// CoercedInput: one procedure input after coercion to its declared type, and
// its runtime value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/py.h"

namespace coerce {

struct Edge {
    std::string from;
    std::string to;
    std::optional<double> weight;
};

// The tag order is fixed: number, integer, text (also a choice), boolean,
// vector, matrix, edges.
using CoercedInput = std::variant<double, std::int64_t, std::string, bool, std::vector<double>,
                                  std::vector<std::vector<double>>, std::vector<Edge>>;

enum class InputTag : std::uint8_t { Number, Integer, Text, Boolean, Vector, Matrix, Edges };

inline InputTag input_tag(const CoercedInput& c) { return static_cast<InputTag>(c.index()); }

// The value a procedure is given for a coerced input: Float, Int, Str, Bool, a
// list of Floats, a list of lists, a list of (from, to[, weight]) tuples.
// Never fails.
py::Value to_value(const CoercedInput& in);

}  // namespace coerce
