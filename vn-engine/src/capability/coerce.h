// Input coercion: raw request values written the way the engine's language
// prints them, read as numbers by the rules of float(), and coerced by an
// input's declared type (text, choice, boolean, integer, vector, matrix,
// edges) into a CoercedInput. All functions are pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "capability/coerce_input.h"
#include "capability/engine_input.h"
#include "capability/pack.h"
#include "exact/sym_rational.h"
#include "runtime/py_float_text.h"

namespace coerce {

using engine::InputValue;

// --- Writing values ------------------------------------------------------------

// Python notation of a JSON value: None, True, 3, 2.5, 'a', [1, 2], {'a': 1}.
std::string json_repr(const json::Value& v);
// A value as messages show it (texts quoted).
std::string input_repr(const InputValue& v);
// A message's quotation of a value's text: the text itself when it is short, else its
// first 60 characters followed by "… (N characters)" (N counts code points).
std::string shortened(std::string text);
// A value as plain text (texts as they are).
std::string input_text(const InputValue& v);
// "[" + items by input_repr joined with ", " + "]".
std::string items_repr(const std::vector<InputValue>& items);

// --- Reading numbers -------------------------------------------------------------

// One value as a finite double, or "{sym}: expected a number, got {}",
// "{sym}: {} is not a number", "{sym}: {} is not a finite number".
vn::Result<double, std::string> read_number(const InputValue& v, std::string_view symbol);

// The exact value of a plain number typed as the ratio of two decimals, "a/b" as the
// plain-number reading takes it (blanks may group thousands on either side): a/b as an
// exact rational, so "5/9" is 5/9 and "0.1/0.3" is 1/3. The number such a text stands
// for is the double nearest that ratio, as a typed decimal stands for the double nearest
// it. None for a text that is no such ratio, for a side that is not a finite decimal,
// for a zero denominator, and for a ratio whose nearest double is infinite, or zero while
// the ratio is not. A side may pass the double range ("1e999999999/1e999999999" is 1);
// its power of ten is not built out when the ratio is far beyond that range.
std::optional<sym::Rational> typed_ratio(std::string_view text);
// typed_ratio of a Str's text; none for every other value.
std::optional<sym::Rational> typed_ratio(const InputValue& v);

// Removes digit-group separators from a number text: `sep` is ',' or ' ' (a
// run of white space). Separators are accepted only between thousands groups
// of the integer part (1-3 digits, then groups of exactly 3), so "1,000" gives
// "1000" while "1,5" and "1 2" give none. A text without separators is
// returned trimmed.
std::optional<std::string> ungroup_digits(std::string_view text, char sep);

// Full Unicode lower-case mapping.
std::string to_lower(std::string_view text);

// --- Coercion --------------------------------------------------------------------

// A failure carries a message for the user, or none when the value does not
// have the shape of the declared type at all.
using Failure = std::optional<std::string>;

// Coerces a value by its input declaration's type, checking its limits.
vn::Result<CoercedInput, Failure> coerce_input(const pack::InputSpec& spec,
                                               const InputValue& value);

// The items of a JSON array (converted as request values) or the member names
// of an object; none for anything else.
std::optional<std::vector<InputValue>> list_items(const InputValue& v);
// Trims, drops one pair of enclosing brackets, splits at ",", ";" and white
// space, drops empty pieces.
std::vector<std::string> split_items(std::string_view text);

}  // namespace coerce
