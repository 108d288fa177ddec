// Small text helpers every layer shares: ASCII digits, letters and case,
// trimming, joining and splitting at hyphens. They work on bytes and leave
// every byte outside ASCII as it is, so UTF-8 text passes through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// Whether c is one of the ASCII digits '0' to '9'. Takes a byte or a code
// point alike (one function, so it can be passed to std::all_of); a UTF-8
// byte above 0x7F is never a digit.
constexpr bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Whether c is an ASCII letter, 'A' to 'Z' or 'a' to 'z'.
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// c with 'A' to 'Z' lowered (raised); every other byte as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with 'A' to 'Z' lowered and every other byte as it is.
std::string ascii_lower(std::string_view s);
// The text without ASCII white space (space, \t, \n, \r, \f, \v) at either end.
std::string_view trim(std::string_view s);
// The parts in order with `sep` between each two; "" for no parts.
std::string join(const std::vector<std::string>& parts, std::string_view sep);
// The pieces of a text between its hyphens, empty ones kept: "a-b" gives "a"
// and "b", "a--" gives "a", "" and ""; a text without a hyphen is one piece.
std::vector<std::string_view> hyphen_pieces(std::string_view s);

}  // namespace text
