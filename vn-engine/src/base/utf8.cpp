// UTF-8 decoding, encoding and counting.
#include "base/utf8.h"

namespace utf8 {

// Needs i < s.size(), since the lead byte is read before any length test.
char32_t next(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = seq_len(c);
    // A sequence that would run past the end gives up its lead byte alone, so i moves forward on
    // every call and a loop over the text ends.
    if (n == 1 || i + n > s.size()) {
        ++i;
        return c;
    }
    // The mask drops the length bits of the lead byte. For E2 88 92, n is 3 and the mask 0x0F,
    // which leaves 2; adding six bits twice gives 0x88 and then 0x2212.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

// Needs i < s.size(). Overlong forms and encoded surrogates still decode to their number here;
// valid_length is the strict test.
char32_t decode(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = seq_len(c);
    if (n == 1) {
        ++i;
        return c < 0x80 ? c : 0xFFFD;
    }
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        // Skipping just the lead byte lets the byte that broke the sequence be read again on its
        // own: E2 followed by 'A' gives U+FFFD and then 'A'.
        if (i + k >= s.size() || !is_cont(static_cast<unsigned char>(s[i + k]))) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += n;
    return cp;
}

bool is_white_space(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return false;
    }
}

// Decodes forward from the front, then backward from the end. The result is a view into s, empty
// when all of it is white space.
std::string_view trim_white_space(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t k = start;
        if (!is_white_space(decode(s, k))) break;
        start = k;
    }
    std::size_t end = s.size();
    while (end > start) {
        // Step back to the first byte of the last character.
        std::size_t b = end - 1;
        while (b > start && is_cont(static_cast<unsigned char>(s[b]))) --b;
        std::size_t k = b;
        if (!is_white_space(decode(s, k))) break;
        end = b;
    }
    return s.substr(start, end - start);
}

// Past the end, byte answers 0x100, which lies outside every range tested below, so a cut sequence
// fails without separate length checks.
std::size_t valid_length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) -> unsigned {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0x100u;
    };
    auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        unsigned b = byte(k);
        return b >= lo && b <= hi;
    };
    unsigned b0 = byte(0);
    if (b0 < 0x80) return 1;
    // C0 and C1 are left out because they could encode nothing but values below 0x80, which take
    // one byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    // The second byte starts at A0 because E0 A0 80 is U+0800, the first code point that needs
    // three bytes.
    if (b0 == 0xE0) return cont(1, 0xA0, 0xBF) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // ED 9F BF is U+D7FF; a second byte of A0 or more would encode a surrogate.
    if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    // F0 90 80 80 is U+10000, the first code point that needs four bytes; a smaller second byte
    // would be overlong.
    if (b0 == 0xF0) return cont(1, 0x90, 0xBF) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

std::string with_replacements(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            out += s[i++];
            continue;
        }
        const std::size_t n = valid_length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // One byte at a time, so the cut sequence E2 88 becomes two replacement characters.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t count(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!is_cont(static_cast<unsigned char>(c))) ++n;
    return n;
}

// Counts lead bytes until k of them have passed, so the offset returned for a character in the
// text is never inside a sequence.
std::size_t byte_of_char(std::string_view s, std::size_t k) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!is_cont(static_cast<unsigned char>(s[i]))) {
            if (n == k) return i;
            ++n;
        }
    }
    return s.size();
}

// An offset inside a character counts that character too, since its first byte lies before b; an
// offset past the end gives the count of the whole text.
std::size_t chars_before(std::string_view s, std::size_t b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < b && i < s.size(); ++i)
        if (!is_cont(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

}  // namespace utf8
