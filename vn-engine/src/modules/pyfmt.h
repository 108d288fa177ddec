// pyfmt: format specifications, the engine's format(value, spec). The grammar
// and most results follow Python's format-specification mini-language; there
// is no printf-style formatting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exact/sym_rational.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

namespace pyfmt {

// Largest width a format spec may give, and the largest precision the fixed
// and scientific float types accept.
inline constexpr std::uint64_t kMaxWidth = 1048576;
inline constexpr std::uint64_t kMaxFloatPrecision = 65535;

struct FormatSpec {
    bool has_precision = false;
    std::uint64_t precision = 0;
    std::string type;  // empty or one character (UTF-8)
    std::uint64_t width = 0;
    std::string fill = " ";  // one character (UTF-8)
    char sign = '-';
    char align = 0;     // 0 for none, or one of < = > ^
    char grouping = 0;  // 0, ',' or '_'
    bool alternate = false;
    bool zero = false;
};

// Why parse_spec refused a format spec.
enum class Refusal : std::uint8_t {
    Grammar,   // not a format spec; the value goes to its fallback route
    TooLarge,  // a width above kMaxWidth or a precision beyond 64 bits
};

struct ParsedSpec {
    std::optional<FormatSpec> spec;  // absent when refused
    Refusal refusal = Refusal::Grammar;
};

// The format spec's fields, or its refusal.
ParsedSpec parse_spec(std::string_view text);

// The text of a value under a format spec. Errors: Unsupported "format spec
// {} for this value" (texts and kinds without formatting, non-empty spec);
// Value "%c arg not in range(0x110000)", "Precision not allowed in integer
// format specifier", "Cannot specify ',' with '{}'.", the integer digit limit
// text; Overflow for a big integer beyond the double range on a float type;
// Value "Too many decimal digits in format string" and "precision too big" for
// a width or precision beyond the limits.
py::Result<std::string> format_value(const py::Value& v, std::string_view spec);

// The text of a double under a format spec; fails only for a width or
// precision beyond the limits (Value errors as above).
py::Result<std::string> format_float(double x, std::string_view spec);

// The integer under a format spec; none when the type is not an integer type
// (or the format spec is refused by the grammar).
std::optional<py::Result<std::string>> format_int(const sym::BigInt& n, std::string_view spec);

// x with exactly `decimals` digits after the point, correctly rounded (ties to
// even) from the exact value; non-finite x as format_significant with 6 digits.
std::string format_fixed(double x, std::uint64_t decimals, bool grouping);

// x in scientific form with `digits` digits after the point, correctly rounded.
std::string format_exp(double x, std::uint64_t digits);

// "," between groups of three digits of the leading digit run (after a "-").
std::string group_thousands(std::string_view text);

// Sign, prefix and body padded to the format spec's width by its alignment
// (or the default alignment when it has none).
std::string pad_aligned(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                        std::string_view body, char default_align);

// r rounded to the nearest integer, ties to the even neighbour.
sym::BigInt round_half_even(const sym::Rational& r);

}  // namespace pyfmt
