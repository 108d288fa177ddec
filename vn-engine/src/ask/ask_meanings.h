// Word problems: what the words around a stated number say it is. A number
// in "a cup at 90 C is left in a 20 C office" or "a village of 800 people"
// names no input; the words beside it ("office", "village"), the unit after
// it ("C", "L/min", "days", "per day") and the little words before it
// ("from", "to", "after") say which quantity it is. They are read here as the
// meaning words that the capabilities' input descriptions use ("ambient",
// "capacity", "flow", "time"), so the placement scores them like any word.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "ask/ask_context.h"
#include "search/ask_tokens.h"

namespace ask {

// The words around the number at `position` (its unit, "%" or "per day"
// spanning `extra` further tokens), with the meaning words they imply added:
// up to 6 words before it (1.0, 1.0, then 0.8; a walk that takes "after" or
// "within" stops there, the words before belonging to another phrase) and up
// to 3 after it (1.5, then 0.5; stopped by a preposition that opens the next
// phrase); the unit or time word after the number adds its quantity (time,
// temperature, volume, concentration, flow rate, mass, length, rate) at 1.5;
// "from" right before adds "initial", "<verb> to" adds "target". Words are
// normalised and stop words yield nothing, as in context_words.
std::vector<ContextWord> meaning_context(std::span<const Token> tokens, std::size_t position,
                                         std::size_t extra);

// The number of tokens after the number at `position` that name its unit in
// words ("days", "litres", "degrees", "people") or a rate ("per day", "/ h",
// "a year"), beyond the `extra` tokens already read as its unit; 0 for none.
std::size_t word_unit_length(std::span<const Token> tokens, std::size_t position,
                             std::size_t extra);

// False when the unit or unit word after the number measures one quantity
// and the input's words name others only ("0.5 kg/L" is no flow rate, "100
// degrees" no time); true when either says no quantity.
bool quantity_fits(std::span<const Token> tokens, std::size_t position, std::size_t extra,
                   const WordSet& input_words);

// True when the words around a number say the quantity decreases ("decays at
// 12% per hour", "loses 3% a year").
bool describes_decrease(std::span<const ContextWord> context);

// True when the input's meaning states that a decrease is written with a
// negative value ("growth rate (negative for decay)").
bool negative_for_decrease(std::string_view meaning);

// The phrase of an input meaning ("initial velocity", "initial amount") that
// the question gives as zero without writing a number ("starting from rest",
// "released", "holds pure water"); none when the question says no such thing.
std::vector<std::string_view> zero_meanings(std::span<const Token> tokens);

}  // namespace ask
