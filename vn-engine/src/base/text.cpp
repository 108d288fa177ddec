// Small text helpers every layer shares.
#include "base/text.h"

#include "base/utf8.h"

namespace text {

// Hands each byte to the constexpr overload for a single char, so the byte length stays the same.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// The result points into the storage behind s and must not outlive it; a text of nothing but white
// space ends as an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && utf8::is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && utf8::is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += sep;
        out += parts[i];
    }
    return out;
}

std::vector<std::string_view> hyphen_pieces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t dash = s.find('-', start);
        if (dash == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        // For "a--" this pushes "a" and then "", after which start is 3, the size, where substr
        // still gives an empty view.
        out.push_back(s.substr(start, dash - start));
        start = dash + 1;
    }
}

}  // namespace text
