// Readers of assignment lists and boolean formulas.
#include "figures/figures_logic.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "figures/figkit.h"

namespace figures {
namespace {

// Reads two kinds of logic text by walking it once from left to right and giving up at the first
// thing that does not fit. Both readers report byte offsets into the caller's text, so a result
// holds only for the very string that was read. The assignment reader checks the form of each
// item, whereas the formula reader only counts operators and collects variables: where operators
// stand and whether parentheses balance plays no part.
constexpr std::size_t kMaxText = 400;
constexpr std::size_t kMaxVariables = 6;

bool is_word(char c) { return text::is_letter(c) || text::is_digit(c) || c == '_'; }
// Assignment white space: tab, line feed, form feed, carriage return, space.
bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';'; }

bool is_operator_char(char32_t c) {
    switch (c) {
    case U'!':
    case U'&':
    case U'^':
    case U'|':
    case U'~':
    case U'\u00AC':
    case U'\u2192':
    case U'\u2194':
    case U'\u21D2':
    case U'\u21D4':
    case U'\u2227':
    case U'\u2228':
    case U'\u2295':
        return true;
    default:
        return false;
    }
}

// Expects the word in lower case; formula_variables lowers it first, so AND and and count alike.
bool is_operator_word(std::string_view lowered) {
    constexpr std::string_view kWords[] = {"or",  "and",  "not",  "xor",    "iff",
                                           "nor", "nand", "xnor", "implies"};
    return std::find(std::begin(kWords), std::end(kWords), lowered) != std::end(kWords);
}

}  // namespace

// From 'p = 1, q = false' come p with the value bytes 4 to 5 and q with 11 to 16, the end being
// one past the value.
std::optional<std::vector<AssignmentItem>> parse_assignment(std::string_view text) {
    if (text.empty() || text.size() > kMaxText) return std::nullopt;
    std::vector<AssignmentItem> items;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && is_separator(text[i])) ++i;
        if (i == text.size()) {
            if (items.empty()) return std::nullopt;
            return items;
        }
        if (!text::is_letter(text[i]) && text[i] != '_') return std::nullopt;
        std::size_t name_start = i;
        while (i < text.size() && is_word(text[i])) ++i;
        std::string name(text.substr(name_start, i - name_start));
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i == text.size() || (text[i] != '=' && text[i] != ':')) return std::nullopt;
        ++i;
        while (i < text.size() && is_blank(text[i])) ++i;
        // The whole run of letters and digits is taken, so '10' is refused instead of being read
        // as 1.
        std::size_t value_start = i;
        while (i < text.size() && (text::is_letter(text[i]) || text::is_digit(text[i]))) ++i;
        if (i == value_start) return std::nullopt;
        std::string value = text::ascii_lower(text.substr(value_start, i - value_start));
        if (value != "true" && value != "false" && value != "1" && value != "0" && value != "t" &&
            value != "f")
            return std::nullopt;
        for (const AssignmentItem& it : items)
            if (it.name == name) return std::nullopt;
        // Tested before the push: six items pass, a seventh refuses the whole text.
        if (items.size() == kMaxVariables) return std::nullopt;
        items.push_back({std::move(name), value_start, i});
        if (i == text.size()) return items;
    }
}

std::optional<FormulaVariables> formula_variables(std::string_view text) {
    if (text.size() > kMaxText) return std::nullopt;
    FormulaVariables out;
    std::size_t operators = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Keeps the first byte of the character, since decode moves i past it.
        std::size_t at = i;
        char32_t c = utf8::decode(text, i);
        if (utf8::is_white_space(c) || c == U'(' || c == U')') continue;
        if (is_operator_char(c)) {
            ++operators;
            continue;
        }
        // Either character counts only as the start of -> or =>; alone it refuses the formula.
        if (c == U'-' || c == U'=') {
            if (i < text.size() && text[i] == '>') {
                ++i;
                ++operators;
                continue;
            }
            return std::nullopt;
        }
        if (c == U'<') {
            std::string_view rest = text.substr(at);
            if (rest.substr(0, 3) == "<->" || rest.substr(0, 3) == "<=>") {
                i = at + 3;
                ++operators;
                continue;
            }
            return std::nullopt;
        }
        // A constant must not run on into a number or name: '10', '1.5' and '1p' are refused. The
        // digit in p1 never gets here, as the word branch below takes it.
        if (c == U'0' || c == U'1') {
            if (i < text.size() &&
                (text[i] == '.' || text::is_letter(text[i]) || text::is_digit(text[i])))
                return std::nullopt;
            continue;
        }
        // The range test must come before the cast: U+0141 cut down to one byte would pass for the
        // letter A.
        if (c < 0x80 && (text::is_letter(static_cast<char>(c)) || c == U'_')) {
            while (i < text.size() && is_word(text[i])) ++i;
            std::string_view word = text.substr(at, i - at);
            std::string lowered = text::ascii_lower(word);
            if (is_operator_word(lowered)) {
                ++operators;
            } else if (lowered != "true" && lowered != "false") {
                out.occurrences.push_back({at, i, std::string(word)});
            }
            continue;
        }
        return std::nullopt;
    }
    for (const VariableOccurrence& o : out.occurrences) out.variables.push_back(o.name);
    // unique drops only equal neighbours, hence the sort: p, q, p becomes p, p, q and then p, q.
    std::sort(out.variables.begin(), out.variables.end());
    out.variables.erase(std::unique(out.variables.begin(), out.variables.end()),
                        out.variables.end());
    // The limit is on distinct names, so a variable may occur more often than that.
    if (operators == 0 || out.variables.empty() || out.variables.size() > kMaxVariables)
        return std::nullopt;
    return out;
}

}  // namespace figures
