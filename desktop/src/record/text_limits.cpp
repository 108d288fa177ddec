// Length limits of the texts a recording draws or speaks.
#include "record/text_limits.h"

#include "base/utf8.h"

namespace text_limits {

bool within(std::string_view text, std::size_t limit) {
    // A character starts at every byte that is not a continuation byte (a
    // stray continuation byte counts with the character before it).
    std::size_t chars = 0;
    for (char c : text) {
        if (!utf8::is_cont(static_cast<unsigned char>(c)) && ++chars > limit) return false;
    }
    return true;
}

std::string quoted_beginning(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < text.size() && chars < kQuotedChars) {
        utf8::append(out, utf8::decode(text, i));
        ++chars;
    }
    out += i < text.size() ? "...\"" : "\"";
    return out;
}

vn::Result<vn::Unit, std::string> check(std::string_view what, std::string_view text,
                                        std::size_t limit) {
    if (within(text, limit)) return vn::Unit{};
    return vn::Err{std::string(what) + " is longer than " + std::to_string(limit) +
                   " characters: " + quoted_beginning(text)};
}

}  // namespace text_limits
