// The two text forms of values: Python's repr and str, the quoted form of a
// text, and the decimal text of a big integer under the 4300-digit limit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace py {

// Python's repr of the value; never fails.
std::string repr(const Value& v);
// Python's str: a text itself, a Fraction as "n/d" (or "n"), else the repr.
std::string to_str(const Value& v);
// repr of each element, in order.
std::vector<std::string> repr_values(std::span<const Value> xs);
// The text between quotes with Python's escapes: 'a', "it's", '\t', '\x07'.
std::string repr_str(std::string_view text);
// Decimal digits of n; Value "Exceeds the limit (4300 digits) for integer
// string conversion; use sys.set_int_max_str_digits() to increase the limit"
// beyond 4300 digits (decided from the bit length where it can be).
Result<std::string> bigint_to_decimal(const sym::BigInt& n);

}  // namespace py
