// Internal helpers of the value runtime shared by its source files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace py::detail {

// The text without Unicode White_Space at either end.
std::string_view trim_white_space(std::string_view s);
// The UTF-8 characters of a text, each as its own byte string.
std::vector<std::string_view> utf8_chars(std::string_view s);
// The number of code points of valid UTF-8 text.
std::size_t utf8_length(std::string_view s);
// The nearest double of num/den (den > 0), ties to even, subnormals rounded
// once; beyond the double range an infinity.
double rational_to_double(const sym::BigInt& num, const sym::BigInt& den);

}  // namespace py::detail
