// The tokenizer: a folding pass over at most 2000 characters, then one scan
// that makes at most 400 tokens.
#include "search/ask_tokens.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "capability/units.h"
#include "modules/py_str.h"

namespace ask {

namespace {

using Chars = std::vector<char32_t>;

// Typographic characters and their plain forms: dashes and the minus sign,
// curly quotes, the no-break space, product dots and signs, and "≤", "≥".
struct Folding {
    char32_t from;
    std::string_view to;
};
constexpr Folding kFoldings[] = {
    {0x2013, "-"},  {0x2014, "-"},  {0x2212, "-"},  {0x2018, "'"}, {0x2019, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x00A0, " "},  {0x00B7, "*"}, {0x00D7, "*"},
    {0x22C5, "*"},  {0x2264, "<="}, {0x2265, ">="},
};

// Appends the folded form of one character.
void fold(char32_t c, Chars& out) {
    // Characters absent from the table pass through unchanged. Folding comes before the scan, so
    // the scan tests only plain forms: a typed "−3" with U+2212 reaches it as "-3" and can become
    // one number.
    for (const Folding& f : kFoldings)
        if (f.from == c) {
            // One character can become two: "≤" is appended as "<" and "=", which the scan later
            // emits as two Punct tokens.
            out.insert(out.end(), f.to.begin(), f.to.end());
            return;
        }
    out.push_back(c);
}

// The range is half open and from must not exceed to, because the unsigned difference in the
// reserve would wrap.
std::string encode(const Chars& w, std::size_t from, std::size_t to) {
    std::string s;
    s.reserve(to - from);
    for (std::size_t k = from; k < to; ++k) utf8::append(s, w[k]);
    return s;
}

std::string encode_trimmed(const Chars& w, std::size_t from, std::size_t to) {
    while (from < to && utf8::is_white_space(w[from])) ++from;
    while (to > from && utf8::is_white_space(w[to - 1])) --to;
    return encode(w, from, to);
}

// The tuple "(a, b, ...)" normalised, when the characters from the "(" at j
// to the first ")" form one; the position past the ")" goes to end.
bool read_tuple(const Chars& w, std::size_t j, std::string& text, std::size_t& end) {
    // The search stops at a nested "(" as well, so "((1, 2), 3)" is refused here. The scan then
    // emits the outer "(" as punctuation and reads "(1, 2)" as a tuple of its own.
    std::size_t close = j + 1;
    while (close < w.size() && w[close] != '(' && w[close] != ')') ++close;
    if (close >= w.size() || w[close] != ')') return false;
    std::vector<std::string> pieces;
    std::size_t start = j + 1;
    // The loop includes close itself, so the ")" cuts off the last piece just as a comma cuts the
    // earlier ones: "(1, 2)" yields "1" and "2".
    for (std::size_t k = j + 1; k <= close; ++k) {
        if (k == close || w[k] == ',') {
            pieces.push_back(encode_trimmed(w, start, k));
            start = k + 1;
        }
    }
    // One piece is an ordinary parenthesis: "(3)" stays three tokens.
    if (pieces.size() < 2) return false;
    for (const std::string& p : pieces) {
        if (p.empty()) return false;
        bool digit = false;
        // This filter refuses letters other than e and E before read_decimal is asked, so "(x, 2)"
        // is no tuple. The digit test also turns away pieces such as "e" or "-".
        for (char ch : p) {
            if (ch >= '0' && ch <= '9') {
                digit = true;
            } else if (ch != '+' && ch != '-' && ch != '.' && ch != 'e' && ch != 'E') {
                return false;
            }
        }
        if (!digit || !units::read_decimal(p)) return false;
    }
    // Rebuilding with ", " makes spacing irrelevant to later comparisons by text: "( 1,2 )" and
    // "(1, 2)" both give "(1, 2)".
    text.assign(1, '(');
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) text += ", ";
        text += pieces[k];
    }
    text += ")";
    end = close + 1;
    return true;
}

// Decides whether a sign belongs to the number after it or is an operator. "x=-3" ends in the
// number -3, while "x-3" gives x, "-" and 3, since a letter precedes the sign. In "a -3" the blank
// makes the sign part of the number.
bool sign_may_start(const Chars& w, std::size_t j) {
    if (j == 0) return true;
    char32_t p = w[j - 1];
    if (utf8::is_white_space(p)) return true;
    return std::u32string_view(U"([{,=:;<>").find(p) != std::u32string_view::npos;
}

bool number_starts(const Chars& w, std::size_t j) {
    std::size_t n = w.size();
    char32_t c = w[j];
    if (text::is_digit(c)) return true;
    if (c == '.') return j + 1 < n && text::is_digit(w[j + 1]);
    if (c != '+' && c != '-') return false;
    bool body = j + 1 < n && (text::is_digit(w[j + 1]) ||
                              (w[j + 1] == '.' && j + 2 < n && text::is_digit(w[j + 2])));
    return body && sign_may_start(w, j);
}

// The end of the number that starts at j.
std::size_t number_end(const Chars& w, std::size_t j) {
    // Call this only where number_starts holds; it doesn't check again that there are digits at j.
    std::size_t n = w.size(), k = j;
    if (w[k] == '+' || w[k] == '-') ++k;
    while (k < n && text::is_digit(w[k])) ++k;
    // The point is taken only with a digit after it, so the full stop in "is 3." stays a separate
    // token. For ".5" the digit loop before this takes nothing and the fraction is read here.
    if (k + 1 < n && w[k] == '.' && text::is_digit(w[k + 1])) {
        ++k;
        while (k < n && text::is_digit(w[k])) ++k;
    }
    if (k < n && (w[k] == 'e' || w[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < n && (w[e] == '+' || w[e] == '-')) ++e;
        std::size_t digits = e;
        while (e < n && text::is_digit(w[e])) ++e;
        // The exponent belongs to the number only when it has digits and no
        // letter follows them ("2e5x" is the number 2 and the word e5x).
        if (e > digits && (e >= n || !is_letter(w[e]))) k = e;
    }
    return k;
}

// A character of the Unicode categories Nd, Nl and No.
bool is_numeric(char32_t c) {
    // Superscripts and fractions count too, which keeps "m²" one word instead of a word and a
    // punctuation mark.
    if (c < 0x80) return text::is_digit(c);
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return true;
    default:
        return false;
    }
}

// The character at j is taken as already accepted by the caller, so the search begins one past it
// and the word is never empty.
std::size_t word_end(const Chars& w, std::size_t j) {
    std::size_t n = w.size(), k = j + 1;
    while (k < n) {
        char32_t c = w[k];
        if (is_letter(c) || is_numeric(c) || c == '_') {
            ++k;
        } else if ((c == '-' || c == '\'') && k + 1 < n && is_letter(w[k + 1])) {
            // The mark and the letter after it are taken together. A mark without a letter after
            // it ends the word: "what's" is one token, but "y''" is y and two punctuation tokens,
            // and "x-3" ends after x.
            k += 2;
        } else {
            break;
        }
    }
    return k;
}

}  // namespace

bool is_letter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_upper(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

std::string lower_text(std::string_view text) {
    bool ascii = true;
    for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    // The full mapping can change the length of the text, so offsets into the original must not be
    // used in the lowered copy.
    if (!ascii) return py::str_lower(text);
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

std::string without_apostrophes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Working by bytes is sound in UTF-8, where the apostrophe's byte never occurs inside a longer
    // sequence. Curly apostrophes stay unless they were folded before.
    for (char ch : text)
        if (ch != '\'') out += ch;
    return out;
}

std::vector<Token> tokenize(std::string_view text) {
    Chars w;
    w.reserve(std::min(text.size(), kMaxTokenizeChars) + 8);
    std::size_t i = 0, chars = 0;
    // The limit counts characters of the input, not folded ones, so w may grow past it when "≤" or
    // "≥" occur.
    while (i < text.size() && chars < kMaxTokenizeChars) {
        fold(utf8::decode(text, i), w);
        ++chars;
    }

    std::vector<Token> out;
    std::size_t j = 0, n = w.size();
    auto emit = [&](TokenKind kind, std::size_t from, std::size_t to, bool space) {
        Token t;
        t.text = encode(w, from, to);
        t.lower = lower_text(t.text);
        t.space_before = space;
        t.kind = kind;
        // If the text doesn't read as a decimal, value_or leaves the NaN default in place.
        if (kind == TokenKind::Number) t.value = units::read_decimal(t.text).value_or(t.value);
        out.push_back(std::move(t));
    };
    while (out.size() < kMaxTokens && j < n) {
        char32_t c = w[j];
        if (utf8::is_white_space(c)) {
            ++j;
            continue;
        }
        bool space = j == 0 || utf8::is_white_space(w[j - 1]);
        if (c == '[') {
            // Depth is 1 after the first step, so the decrement can't wrap below zero. "[[1, 2],
            // [3]]" becomes a single List token ending at the outer "]".
            std::size_t depth = 0, k = j;
            for (; k < n; ++k) {
                if (w[k] == '[') ++depth;
                if (w[k] == ']' && --depth == 0) break;
            }
            if (k < n) {
                emit(TokenKind::List, j, k + 1, space);
                j = k + 1;
            } else {
                // Without a matching "]" only the bracket itself is consumed, and what follows is
                // tokenized normally: "[1, 2" gives "[", 1, "," and 2.
                emit(TokenKind::Punct, j, j + 1, space);
                ++j;
            }
            continue;
        }
        if (c == '(') {
            std::string tuple;
            std::size_t end = 0;
            if (read_tuple(w, j, tuple, end)) {
                Token t;
                // The copy into lower has to come before the move on the next line empties tuple.
                t.lower = tuple;
                t.text = std::move(tuple);
                t.space_before = space;
                t.kind = TokenKind::List;
                out.push_back(std::move(t));
                j = end;
                continue;
            }
        }
        // Numbers are tried before punctuation, otherwise the sign of "-3" or the point of ".5"
        // would be split off. Each branch moves j forward by at least one, so the loop ends.
        if (number_starts(w, j)) {
            std::size_t end = number_end(w, j);
            emit(TokenKind::Number, j, end, space);
            j = end;
        } else if (is_letter(c) || c == '_') {
            std::size_t end = word_end(w, j);
            emit(TokenKind::Word, j, end, space);
            j = end;
        } else {
            emit(TokenKind::Punct, j, j + 1, space);
            ++j;
        }
    }
    return out;
}

}  // namespace ask
