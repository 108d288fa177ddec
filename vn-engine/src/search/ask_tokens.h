// The tokenizer shared by the capability search and the question reader: a
// typed text (query, question, documented question, capability text) cut into
// words, numbers, lists and punctuation, after typographic characters are
// folded to plain ones. Pure functions; nothing fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ask {

// The byte values are fixed: other code compares against them.
enum class TokenKind : std::uint8_t {
    Word = 0,    // letters, digits, underscores, inner hyphens and apostrophes
    Number = 1,  // a decimal number with optional sign, fraction and exponent
    List = 2,    // "[" through its matching "]", or a tuple of two or more numbers
    Punct = 3,   // any other single character that is not white space
};

struct Token {
    std::string text;   // as written, after folding (a number tuple normalised)
    std::string lower;  // text lower-cased (a number tuple: a copy of text)
    double value = std::numeric_limits<double>::quiet_NaN();  // numbers only
    bool space_before = false;  // first character of the text, or after white space
    TokenKind kind = TokenKind::Punct;
};

inline constexpr std::size_t kMaxTokenizeChars = 2000;  // the rest of a text is ignored
inline constexpr std::size_t kMaxTokens = 400;          // tokenizing stops there

// The tokens of a UTF-8 text in text order; an empty list for an empty or
// blank text. A byte that is not UTF-8 reads as U+FFFD. Never fails.
std::vector<Token> tokenize(std::string_view text);

// The text lower-cased by the full Unicode mapping of the whole text.
std::string lower_text(std::string_view text);

// The text without its apostrophes ("what's" is "whats").
std::string without_apostrophes(std::string_view text);

// Character classes of the tokenizer: an ASCII letter or a character with the
// Unicode Alphabetic property; an ASCII capital or a character with the
// Unicode Uppercase property.
bool is_letter(char32_t c);
bool is_upper(char32_t c);

}  // namespace ask
