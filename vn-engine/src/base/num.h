// Number text: Python's repr of a double, the text of one part of a complex
// number, and a double to N significant digits as C's %.Ng gives it.
#pragma once

#include <string>

namespace num {

// The shortest text that reads back to x, in Python's repr layout:
// "0.1", "1e-05", "1e+16", "123.0", "-0.0", "nan", "inf", "-inf".
std::string float_repr(double x);
// float_repr without a final ".0"; "nan", "inf", "-inf" for non-finite parts.
std::string complex_part_repr(double x);
// x rounded to n significant digits (0 acts as 1), trailing zeros removed,
// exponent form when the exponent is below -4 or at least n; "-0" for -0.0,
// "nan" for any NaN. n must not exceed 65536.
std::string format_significant(double x, unsigned n);

}  // namespace num
