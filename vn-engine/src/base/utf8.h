// UTF-8 text helpers shared by the JSON reader, the string methods, format
// specifications and regular expressions. Texts of the engine are UTF-8;
// lengths and positions of text operations count code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// A continuation byte (10xxxxxx).
inline bool is_cont(unsigned char c) { return (c & 0xC0) == 0x80; }

// The sequence length that a lead byte announces (1 to 4); 1 for a byte that
// cannot start a sequence, so that a malformed byte reads as itself.
inline std::size_t seq_len(unsigned char c) {
    return c < 0x80             ? 1
           : (c & 0xE0) == 0xC0 ? 2
           : (c & 0xF0) == 0xE0 ? 3
           : (c & 0xF8) == 0xF0 ? 4
                                : 1;
}

// Decodes the code point at byte i and advances i past it. Lenient: a byte
// that does not start a complete sequence reads as itself (one byte).
char32_t next(std::string_view s, std::size_t& i);

// Decodes the code point at byte i and advances i past it. A byte that does
// not start a complete sequence is skipped and read as U+FFFD.
char32_t decode(std::string_view s, std::size_t& i);

// Unicode White_Space (the 25 code points of the property).
bool is_white_space(char32_t c);
// ASCII white space as C's isspace reads it in the C locale: space, tab,
// line feed, carriage return, form feed, vertical tab.
inline bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view s);

// Length of the well-formed sequence at s[i] (1 to 4), or 0 when the bytes
// there are not one: overlong forms, encoded surrogates, code points above
// U+10FFFF and cut sequences are all refused.
std::size_t valid_length(std::string_view s, std::size_t i);

// The text with each byte that starts no well-formed sequence replaced by
// U+FFFD, so that it can be shown or written as UTF-8.
std::string with_replacements(std::string_view s);

// Appends the UTF-8 encoding of a code point (at most U+10FFFF).
void append(std::string& out, char32_t cp);

// Whether text equals lower, ignoring the case of ASCII letters in text
// (lower is given in lower case: "inf", "nan").
inline bool ascii_equals_lower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// Whether a equals b, ignoring the case of ASCII letters in both.
inline bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Number of code points (bytes that are not continuation bytes).
std::size_t count(std::string_view s);

// Byte offset of code point k; the byte length when k is at or past the end.
std::size_t byte_of_char(std::string_view s, std::size_t k);

// Number of code points that start before byte offset b.
std::size_t chars_before(std::string_view s, std::size_t b);

}  // namespace utf8
