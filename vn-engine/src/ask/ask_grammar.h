// The notation students type around the mathematics of a question (spellings,
// numbers in pieces or words, superscripts, clock times, map arrows, step
// conditions) read once into the plain tokens the rest of the reader takes.
// The rules are one table, kRules in ask_grammar.cpp.
#pragma once

#include <string_view>
#include <vector>

#include "search/ask_declared.h"
#include "search/ask_tokens.h"

namespace ask {

// The tokens with every rule of the notation applied in the table's order,
// each reading what the rules before it left. Never fails: what no rule
// reads is kept as written.
std::vector<Token> read_notation(const Declarations& declared, std::vector<Token> tokens);

// Only the rules of numbers written in pieces ("3 million", "10k", "2 x
// 10^-3", "twice", "4x-y", "v²", "√h", "pi/2", "a 30-term series").
std::vector<Token> read_written_numbers(const Declarations& declared, std::vector<Token> tokens);

// Only the rule of clock times: two or more ("at 8am ... at 3pm") are the
// start and the hours since it, a day added when a time is not later.
std::vector<Token> read_clock_times(std::vector<Token> tokens);

// The index written after a letter from byte `from` of `w`: subscript digits
// ("₁₂"), or ASCII digits after an underscore ("_12"); none when anything
// else stands there.
std::optional<std::string> index_digits(std::string_view w, std::size_t from);

// A number token of the value, written as its shortest text.
Token number_token(double value, bool space_before);

// A bracket "(", "[" or "{" that opens; one that closes.
bool opens(const Token& t);
bool closes(const Token& t);

// A mark that is one of the characters of `marks` ("+-*/^" the operators).
bool is_mark(const Token& t, std::string_view marks);

}  // namespace ask
