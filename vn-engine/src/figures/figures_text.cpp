// Text helpers of the figures.
#include "figures/figures_text.h"

#include <charconv>
#include <cmath>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "modules/py_str.h"

namespace figures {
namespace {

// The length of the number at the start of s (sign, digits and points with at
// least one digit, an exponent only when it has a digit); 0 when there is none.
std::size_t number_length(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Points are taken but do not count as digits, so "." or "-" alone gives 0, while "1.2.3"
    // gives 5 and is left for the full-parse check in split_number_unit to refuse.
    bool digit = false;
    while (i < s.size() && (text::is_digit(s[i]) || s[i] == '.')) digit |= text::is_digit(s[i++]);
    if (!digit) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is scanned with j and adopted only once a digit is seen. "3eV" therefore
        // keeps length 1 with "eV" left as the unit, while "3e5V" gives length 3.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && text::is_digit(s[j])) {
            while (j < s.size() && text::is_digit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

const AnswerOutput* find_output(const std::vector<AnswerOutput>& outputs, std::string_view name) {
    // The pointer leads into the caller's vector, so it must not outlive that vector or any change
    // to it.
    for (const AnswerOutput& o : outputs)
        if (o.name == name) return &o;
    return nullptr;
}

std::optional<double> output_is_finite(const std::vector<AnswerOutput>& outputs,
                                       const OutputRef& ref) {
    const AnswerOutput* o = find_output(outputs, ref.name);
    if (o == nullptr) return std::nullopt;
    const json::Value* v = &o->value;
    if (ref.index) {
        // An index demands a list that reaches that far. A reference without an index skips this
        // step, so a whole list then fails the number test below.
        if (!v->is_array() || *ref.index >= v->items().size()) return std::nullopt;
        v = &v->items()[*ref.index];
    }
    if (!v->is_number()) return std::nullopt;
    std::optional<double> d = v->to_f64();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<double> solve_plotted(FigureBudget& budget,
                                    const std::vector<engine::NamedInput>& inputs,
                                    const OutputRef& ref) {
    // The one solve is charged to the budget even when the output then turns out not to be
    // plottable.
    std::optional<engine::Answer> answer = solve_within_budget(budget, inputs);
    if (!answer) return std::nullopt;
    // The temporary list of outputs lives until the end of this statement. That is enough because
    // the result is a number and not a pointer into the list.
    return output_is_finite(answer_outputs(*budget.engine, budget.key, *answer), ref);
}

std::string output_axis_label(const std::vector<AnswerOutput>& outputs, const OutputRef& ref) {
    const AnswerOutput* o = find_output(outputs, ref.name);
    std::string_view base = o != nullptr && !o->meaning.empty() ? o->meaning : ref.name;
    // The cut comes before the entry and the unit are added, so a long meaning can never push them
    // out. The whole label may exceed 48 characters.
    std::string label = figkit::truncate(capitalize_first(base), 48);
    // The stored index counts from 0 and the reader's from 1: index 2 reads ", entry 3".
    if (ref.index) label += ", entry " + std::to_string(*ref.index + 1);
    if (o != nullptr && !o->unit.empty() && o->unit != "1") label += " (" + o->unit + ")";
    return label;
}

std::string output_label(const std::vector<AnswerOutput>& outputs, std::string_view name) {
    const AnswerOutput* o = find_output(outputs, name);
    if (o == nullptr) return std::string(name);
    return o->meaning.empty() ? o->name : o->meaning;
}

std::string complex_text(double re, double im) {
    std::string real = figkit::number_text(re);
    if (im == 0.0) return real;
    // The operator carries the sign and fabs removes it from the number, so 1 and -2 give "1 - 2i"
    // and not "1 + -2i".
    return real + (im < 0.0 ? " - " : " + ") + figkit::number_text(std::fabs(im)) + "i";
}

std::optional<std::pair<double, std::string>> split_number_unit(std::string_view text) {
    // The text is copied so that U+2212 can become an ASCII minus, which is the one number_length
    // and from_chars understand. The change applies to the whole text, so a minus inside the unit
    // also comes back as "-".
    std::string s;
    std::string_view trimmed = utf8::trim_white_space(text);
    for (std::size_t i = 0; i < trimmed.size();) {
        std::size_t at = i;
        char32_t c = utf8::next(trimmed, i);
        if (c == U'\u2212') {
            s += '-';
        } else {
            s.append(trimmed, at, i - at);
        }
    }
    std::size_t n = number_length(s);
    if (n == 0) return std::nullopt;
    std::string_view digits(s.data(), n);
    bool negative = digits[0] == '-';
    // from_chars refuses a leading "+", so either sign is taken off here and a minus is put back
    // on the result.
    if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole span must be consumed, which turns away "1.2.3" (parsing stops after "1.2"). A
    // number too large for a double, such as "1e999", fails through ec.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    std::string_view unit = utf8::trim_white_space(std::string_view(s).substr(n));
    // An operator after the number means an expression such as "2*x" or "3 - 1", not a quantity
    // with a unit.
    if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos)
        return std::nullopt;
    // The unit is copied because its view points into the local s.
    return std::pair{negative ? -value : value, std::string(unit)};
}

std::vector<engine::NamedInput> inputs_with_text(const std::vector<engine::NamedInput>& inputs,
                                                 std::string_view name, std::string_view text) {
    // The request itself stays untouched. When no input has the name, the result is a plain copy.
    std::vector<engine::NamedInput> out = engine::clone_inputs(inputs);
    for (engine::NamedInput& ni : out)
        if (ni.name == name) ni.value = engine::InputValue::str(std::string(text));
    return out;
}

bool starts_with_symbol(std::string_view text) {
    // Only the first word decides: the loop stops at the first white space. A text that begins
    // with white space has no letters counted and is no symbol.
    std::size_t letters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = utf8::next(text, i);
        if (utf8::is_white_space(c)) break;
        // Hyphens and apostrophes join words ("fourth-order", "Newton's").
        if (c == U'-' || c == U'\'') continue;
        if (!py::is_upper_char(c) && !py::is_lower_char(c)) return true;
        ++letters;
    }
    // A one-letter word is a symbol, except the article "a" before a word.
    return letters == 1 && !(text.size() > 2 && text[0] == 'a' && text[1] == ' ');
}

std::string capitalize_first(std::string_view text) {
    if (text.empty()) return {};
    if (starts_with_symbol(text)) return std::string(text);
    std::size_t i = 0;
    // The call moves i past all bytes of the first character, so a multi-byte letter is
    // upper-cased whole and never split.
    utf8::next(text, i);
    return py::str_upper(text.substr(0, i)) + std::string(text.substr(i));
}

std::string uncapitalize(std::string_view text) {
    if (text.empty()) return {};
    std::size_t i = 0;
    char32_t first = utf8::next(text, i);
    if (utf8::is_white_space(first)) return std::string(text);
    if (!py::is_upper_char(first)) return std::string(text);
    // The first word must be one capital followed by lower-case letters only. In "DNA" the N ends
    // the test and in "Spring-mass" the hyphen does, and both return the text unchanged.
    std::size_t chars = 1;
    for (std::size_t j = i; j < text.size();) {
        char32_t c = utf8::next(text, j);
        if (utf8::is_white_space(c)) break;
        if (!py::is_lower_char(c)) return std::string(text);
        ++chars;
    }
    // A lone capital is more likely a symbol or "I" than a word, so it keeps its case.
    if (chars < 2) return std::string(text);
    return lowercase_first_char(first, text.substr(i));
}

std::string lowercase_first_char(char32_t c, std::string_view rest) {
    std::string out;
    if (c >= U'A' && c <= U'Z') {
        out += static_cast<char>(c - U'A' + U'a');
    } else if (c >= 0xC0) {
        // The mapping works on strings, so the character is encoded first. The result can be
        // longer than one character.
        std::string one;
        utf8::append(one, c);
        out = py::str_lower(one);
    } else {
        utf8::append(out, c);
    }
    return out + std::string(rest);
}

std::string strip_paren_suffix(std::string_view text) {
    if (text.empty() || text.back() != ')') return std::string(text);
    // The last " (" is used, so "Force (x) (N)" loses only "(N)". Without the space before it, as
    // in "Current(A)", nothing is cut.
    std::size_t at = text.rfind(" (");
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at));
}

}  // namespace figures
