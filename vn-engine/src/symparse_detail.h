// Internal helpers shared by the source files of the expression readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace symparse::detail {

// One decoded character: its code point (-1 for a byte that is not valid
// UTF-8) and its byte span in the text.
struct Char {
    std::int32_t cp;
    std::size_t begin;
    std::size_t end;
};

// The number of characters of text; each byte of an invalid sequence counts
// as one character.
std::size_t char_count(std::string_view text);
// text with every occurrence of from replaced by to.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// The position of the parenthesis that closes the one at open (text[open] is
// "("), counting "(" and ")"; npos when the text ends first.
std::size_t matching_paren(std::string_view text, std::size_t open);

}  // namespace symparse::detail
