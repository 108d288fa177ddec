// The reader of decimal float text: float() of a text, also used by input
// coercion.
#pragma once

#include <optional>
#include <string_view>

namespace py {

// Trims white space, takes an optional sign, accepts "inf", "infinity" and
// "nan" in any letter case, else ASCII digits with an optional "." and an
// optional exponent, "_" only between two digits. Gives the correctly rounded
// double, or none when the text does not read.
std::optional<double> parse_float_text(std::string_view text);

}  // namespace py
