// Values in typed text and their comparison: the unit written after a number,
// written lists of numbers, dimension tests, and the number, text and JSON
// comparisons that documented questions and readings are judged by. Pure
// functions; a text that reads as nothing gives none, never an error.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/units.h"
#include "search/ask_tokens.h"

namespace ask {

// --- Numbers ------------------------------------------------------------------

// Relative tolerances: numbers standing in texts and lists, and a reading
// compared with a documented value.
inline constexpr double kTextTolerance = 1e-9;
inline constexpr double kReadingTolerance = 1e-6;

// Both finite and |a - b| <= tolerance * max(|a|, |b|, 1e-300).
bool close(double a, double b, double tolerance);

// A JSON number written from a double as the engine's JSON writer writes one
// (shortest text that reads back, an integral value with ".0": 13.0, 0.5);
// null when x is not finite.
json::Value json_number(double x);

// A JSON number's text read as a double; NaN when it does not read or reads
// to an infinity.
double number_value(const json::Value& v);

// Two arrays: the same length and every pair agrees; two numbers: close
// within 1e-9. Any other pair (equal strings included) is false.
bool numbers_agree(const json::Value& a, const json::Value& b);

// An input value back as JSON: a text as a string, an integer as its digits,
// a finite float as json_number (NaN and infinities: null), JSON as a copy.
json::Value input_value_to_json(const engine::InputValue& value);

// --- Tokens and texts -----------------------------------------------------------

// A word token that names a quantity (x, dt, R1, kPa): not a stop word, and
// under three characters or with a capital after its first character.
bool is_symbol_word(const Token& token);

// The text without its Unicode white-space characters.
std::string strip_white_space(std::string_view text);

// True at the first position where two token lists of the same length are not
// the same: numbers within 1e-9 count as the same, other tokens by text.
bool tokens_differ(std::span<const Token> a, std::span<const Token> b);

// --- Units after numbers ----------------------------------------------------------

struct UnitReading {
    std::string text;             // the tokens' texts joined without separator
    std::size_t tokens_used = 0;  // 1 to 7
    units::Unit unit;
};

inline constexpr std::size_t kMaxUnitTokens = 7;

// The longest span of at most seven tokens after the number at number_position
// that parses as a unit (later tokens written without a blank before them; a
// first token may be a word, "%" or "°"); none when no span parses.
std::optional<UnitReading> read_unit_after_number(std::span<const Token> tokens,
                                                  std::size_t number_position);

// As read_unit_after_number, and a unit whose parts stand apart, each a unit
// by itself ("N s/m" read as N*s/m, "kg m/s^2"): the longer of the two.
std::optional<UnitReading> read_spaced_unit_after_number(std::span<const Token> tokens,
                                                         std::size_t number_position);

// All eight numerators and denominators equal (fractions are not reduced).
bool same_dimension(const units::DimensionVector& a, const units::DimensionVector& b);
// Every exponent held as 0 over 1.
bool is_dimensionless(const units::DimensionVector& d);

// --- Number lists ---------------------------------------------------------------------

inline constexpr std::size_t kMaxListItems = 2000;
inline constexpr std::size_t kMaxListLevels = 3;

// A written list of numbers as a JSON array: JSON first (numbers keep their
// text), else a lenient reading that allows a trailing comma and loose number
// forms (numbers rewritten by json_number); "(1, 2)" reads as "[1, 2]". At
// most three levels and 2000 items per list; a deeper text is refused before
// it is parsed. None for anything else (a single number, texts, booleans).
std::optional<json::Value> read_number_list(std::string_view text);

// The depth of a list along the chain of first elements ([] and [1] are 1).
std::size_t list_depth(const json::Value& list);

// --- Readings against documented values -----------------------------------------------

// A reading R against a documented value E. With formula, the "si" members
// must be finite numbers within 1e-6; otherwise numbers within 1e-6, texts as
// number lists or token by token, texts against arrays as lists, arrays item
// by item, and any other pair by strict equality.
bool values_agree(const json::Value& reading, const json::Value& expected, bool formula);

}  // namespace ask
