// Numbers as people write them in words, shared by the question reader and
// the program's command reader: number words ("three", "ninety",
// "twenty-five"), numbers said in words ("two hundred fifty", "a thousand",
// "three point two", "one half", "a quarter", "two thirds"), ordinals
// ("second", "3rd"), quotients written with a slash ("8/3"), and the test
// that an input is a fraction (so "40%" on it means 0.4), read from the
// model's declarations. Pure functions over constant tables; the words are
// compared in lower case, whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "search/ask_declared.h"

namespace ask {

// The value of a number word: "zero" to "twenty", the tens to "ninety", and
// "single" (one).
std::optional<double> number_word_value(std::string_view lower);

// The position an ordinal names: "first" to "twentieth", "1st", "2nd", "3rd",
// "4th" and any digits with their ordinal ending ("11th", "21st"); none for
// anything else. "top", "last" and the like are no ordinals here.
std::optional<std::uint64_t> ordinal_value(std::string_view lower);

// A number said in words: its value and how many words it takes.
struct SpokenNumber {
    double value = 0.0;
    std::size_t words = 0;
};

// The number said in words from word i on (lower-case words):
//   - number words summed into groups ("twenty five", "twenty-five") and
//     scaled by "dozen", "hundred", "thousand" and "million" ("two hundred
//     fifty", "a thousand five hundred", "a dozen": "a" counts as one before
//     a scale word, and "dozen" alone is twelve);
//   - "point" and single-digit words for decimals ("three point one four");
//   - a count and a fraction word ("one half", "a quarter", "two thirds",
//     "three quarters"), and "half" before "a"/"an" ("half an hour");
//   - a count and a part of one ("two and a half", "one and a quarter");
// None when no number starts there (a scale, "point" or "half" alone).
std::optional<SpokenNumber> read_spoken_number(std::span<const std::string_view> words,
                                               std::size_t i);

// A decimal number that is the whole text ("2.5", "-3", "1e-3"): its value;
// none for any other text.
std::optional<double> plain_number(std::string_view text);

// A quotient written with a slash between two plain numbers ("8/3", "1/7",
// "-3/4"): its value; none for any other text, and for a zero denominator.
std::optional<double> read_quotient(std::string_view text);

// The shortest decimal text that reads back as the same double ("2.5",
// "0.1", "2.6666666666666665", "1e-07"), used where a number read from words
// or a quotient is written as text.
std::string shortest_text(double value);

// True when the input is a fraction between 0 and 1 as its role declares it:
// every quantity of the role is a pure number that may be said as a
// percentage. A rate may be a percentage too, but per a time, so no rate is a
// fraction; an input without a role is none.
bool is_fraction_input(const Declarations& declared, const InputDecl& input);

// The note for a unit written after a number that an input takes as a plain
// number: "the unit {} is not used: this capability takes plain numbers in
// consistent units".
std::string unit_not_used(std::string_view unit);

}  // namespace ask
