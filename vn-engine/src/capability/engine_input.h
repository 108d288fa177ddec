// The request records of the capability engine: the raw value of one request
// input and an input with its name. Input coercion reads them without the
// rest of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "base/json.h"

namespace engine {

// The raw value of one request input. Json holds only null, booleans, arrays
// and objects from a request (other callers may put any JSON value there).
struct InputValue {
    enum class Kind : std::uint8_t { Json, Str, Int, Float };
    std::variant<json::Value, std::string, std::int64_t, double> v;

    static InputValue json(json::Value j) { return InputValue{std::move(j)}; }
    static InputValue str(std::string s) { return InputValue{std::move(s)}; }
    static InputValue integer(std::int64_t i) { return InputValue{i}; }
    static InputValue real(double d) { return InputValue{d}; }
    Kind kind() const { return static_cast<Kind>(v.index()); }
};

struct NamedInput {
    std::string name;
    InputValue value;
};

}  // namespace engine
