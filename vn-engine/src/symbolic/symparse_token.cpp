// The tokeniser of expression text: one line of the Python expression grammar
// into Number, Name, Str and Op tokens, or a refusal without a message.
#include <unicode/uchar.h>

#include <array>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "symbolic/symparse.h"
#include "symbolic/symparse_detail.h"

namespace symparse {
namespace {

using detail::Char;

// The characters of text; a byte that starts no well-formed sequence is a
// character of its own with the code point -1, which no token rule accepts.
std::vector<Char> decode(std::string_view text) {
    std::vector<Char> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t begin = i;
        if (utf8::valid_length(text, i) == 0) {
            out.push_back({-1, begin, ++i});
            continue;
        }
        auto c = static_cast<std::int32_t>(utf8::next(text, i));
        out.push_back({c, begin, i});
    }
    return out;
}

bool ascii_letter(std::int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(std::int32_t c) { return c >= '0' && c <= '9'; }

bool alphabetic(std::int32_t c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC); }

bool name_start(std::int32_t c) {
    return ascii_letter(c) || c == '_' || (c >= 0xAA && alphabetic(c));
}

bool name_continue(std::int32_t c) {
    if (ascii_letter(c) || ascii_digit(c) || c == '_') return true;
    if (c < 0xAA) return false;
    if (alphabetic(c)) return true;
    auto t = u_charType(c);
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool string_prefix(const std::vector<Char>& cs, std::size_t begin, std::size_t end) {
    if (end - begin > 2) return false;
    for (std::size_t i = begin; i < end; ++i) {
        if (std::u32string_view(U"rRbBuUfF").find(static_cast<char32_t>(cs[i].cp)) ==
            std::u32string_view::npos) {
            return false;
        }
    }
    return true;
}

constexpr std::array<std::string_view, 5> kOps3 = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> kOps2 = {
    "**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@="};
constexpr std::string_view kOps1 = "+-*/%@&|^~<>()[]{},:.;=";

// Whether the characters from i on spell op (ASCII only).
bool spells(const std::vector<Char>& cs, std::size_t i, std::string_view op) {
    if (i + op.size() > cs.size()) return false;
    for (std::size_t k = 0; k < op.size(); ++k) {
        if (cs[i + k].cp != static_cast<unsigned char>(op[k])) return false;
    }
    return true;
}

// Whether every line of text is blank or a comment (lines split at line
// feeds; a carriage return before one is white space to the trim).
bool only_blank_or_comment_lines(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string_view t = utf8::trim_white_space(line);
        if (!t.empty() && t.front() != '#') return false;
        if (nl == std::string_view::npos) return true;
        start = nl + 1;
    }
}

// Reads a string literal whose opening quote is at i; the index after it, or
// nothing when it is unterminated or breaks a line.
std::optional<std::size_t> read_string(const std::vector<Char>& cs, std::size_t i) {
    std::int32_t q = cs[i].cp;
    std::size_t n = cs.size();
    if (i + 2 < n && cs[i + 1].cp == q && cs[i + 2].cp == q) {
        if (n - i < 6) return std::nullopt;
        std::size_t j = i + 3;
        while (true) {
            if (n - j < 3) return std::nullopt;
            if (cs[j].cp == q && cs[j + 1].cp == q && cs[j + 2].cp == q) return j + 3;
            j += cs[j].cp == '\\' ? 2 : 1;
        }
    }
    std::size_t j = i + 1;
    while (j < n) {
        std::int32_t c = cs[j].cp;
        if (c == '\\') {
            j += 2;
            continue;
        }
        if (c == '\n') return std::nullopt;
        if (c == q) return j + 1;
        ++j;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ExprToken>> tokenize(std::string_view text) {
    std::vector<Char> cs = decode(text);
    std::vector<ExprToken> out;
    auto slice = [&](std::size_t a, std::size_t b) {
        return std::string(text.substr(cs[a].begin, cs[b - 1].end - cs[a].begin));
    };
    std::int64_t depth = 0;
    std::size_t n = cs.size();
    std::size_t i = 0;
    while (i < n) {
        std::int32_t c = cs[i].cp;
        if (c == '\t' || c == '\f' || c == ' ') {
            ++i;
        } else if (c == '\n' || c == '\r') {
            if (depth > 0) {
                ++i;
                continue;
            }
            if (!only_blank_or_comment_lines(text.substr(cs[i].begin))) return std::nullopt;
            break;
        } else if (c == '#') {
            while (i < n && cs[i].cp != '\n') ++i;
        } else if (c == '\\') {
            if (i + 1 < n && (cs[i + 1].cp == '\n' || cs[i + 1].cp == '\r')) {
                i += 2;
            } else {
                return std::nullopt;
            }
        } else if (ascii_digit(c) || (c == '.' && i + 1 < n && ascii_digit(cs[i + 1].cp))) {
            std::size_t j = i + 1;
            while (j < n) {
                std::int32_t d = cs[j].cp;
                if (ascii_letter(d) || ascii_digit(d) || d == '.' || d == '_') {
                    ++j;
                } else if ((d == '+' || d == '-') && (cs[j - 1].cp == 'e' || cs[j - 1].cp == 'E')) {
                    // A sign belongs to a decimal exponent, never to a hexadecimal digit e.
                    bool hex = j - i >= 2 && cs[i].cp == '0' &&
                               (cs[i + 1].cp == 'x' || cs[i + 1].cp == 'X');
                    if (hex) break;
                    ++j;
                } else {
                    break;
                }
            }
            out.push_back({ExprToken::Kind::Number, slice(i, j)});
            i = j;
        } else if (name_start(c)) {
            std::size_t j = i + 1;
            while (j < n && name_continue(cs[j].cp)) ++j;
            if (j < n && (cs[j].cp == '"' || cs[j].cp == '\'') && string_prefix(cs, i, j)) {
                i = j;  // the prefix is dropped; the quote starts the literal
                continue;
            }
            out.push_back({ExprToken::Kind::Name, slice(i, j)});
            i = j;
        } else if (c == '"' || c == '\'') {
            auto end = read_string(cs, i);
            if (!end) return std::nullopt;
            out.push_back({ExprToken::Kind::Str, {}});
            i = *end;
        } else {
            std::size_t len = 0;
            for (auto op : kOps3) {
                if (spells(cs, i, op)) len = 3;
            }
            if (len == 0) {
                for (auto op : kOps2) {
                    if (spells(cs, i, op)) len = 2;
                }
            }
            if (len == 0) {
                if (c < 0 || c > 0x7F ||
                    kOps1.find(static_cast<char>(c)) == std::string_view::npos) {
                    return std::nullopt;
                }
                len = 1;
                if (c == '(' || c == '[' || c == '{') ++depth;
                if (c == ')' || c == ']' || c == '}') {
                    if (--depth < 0) return std::nullopt;
                }
            }
            out.push_back({ExprToken::Kind::Op, slice(i, i + len)});
            i += len;
        }
    }
    if (depth != 0) return std::nullopt;
    out.push_back({ExprToken::Kind::End, {}});
    return out;
}

}  // namespace symparse
