// Numbers and units in text, number lists, and value comparisons.
#include "search/ask_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/num.h"
#include "base/utf8.h"
#include "search/ask_words.h"

namespace ask {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The lenient list reader over the characters of a trimmed text.
class LenientList {
  public:
    explicit LenientList(std::string_view text) {
        // Decoding up front lets pos_ step over whole characters, so white space of several bytes
        // is skipped in one step.
        std::size_t i = 0;
        while (i < text.size()) c_.push_back(utf8::decode(text, i));
    }

    // The whole text as one list, or none.
    std::optional<json::Value> read_all() {
        auto v = read(0);
        // Anything left after the closing bracket refuses the whole text, so "[1] x" is none.
        // Callers pass trimmed text because trailing blanks would count as leftovers.
        if (!v || pos_ != c_.size()) return std::nullopt;
        return v;
    }

  private:
    void skip_white() {
        while (pos_ < c_.size() && utf8::is_white_space(c_[pos_])) ++pos_;
    }
    static bool number_char(char32_t c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    // Expects pos_ at a "[" and, on success, leaves it just past the matching "]". After a failure
    // pos_ is anywhere, which is harmless because every caller gives up at once.
    std::optional<json::Value> read(std::size_t depth) {
        if (depth > kMaxListLevels || pos_ >= c_.size() || c_[pos_] != '[') return std::nullopt;
        ++pos_;
        json::Value list = json::Value::array();
        while (true) {
            skip_white();
            if (pos_ >= c_.size()) return std::nullopt;
            // Reached at the start of a list and again after each comma, so this one test accepts
            // both "[]" and the trailing comma of "[1, 2,]".
            if (c_[pos_] == ']') {
                ++pos_;
                return list;
            }
            if (c_[pos_] == '[') {
                auto inner = read(depth + 1);
                if (!inner) return std::nullopt;
                list.push_back(std::move(*inner));
            } else {
                std::string run;
                // Only ASCII characters pass number_char, so the narrowing cast loses nothing. A
                // word or a second comma leaves the run empty, and "[1,,2]" is refused below.
                while (pos_ < c_.size() && number_char(c_[pos_]))
                    run += static_cast<char>(c_[pos_++]);
                auto d = units::read_decimal(run);
                if (run.empty() || !d || !std::isfinite(*d)) return std::nullopt;
                // The number is rewritten, not kept as typed: "[1, 2,]" comes back holding 1.0 and
                // 2.0, while strict JSON "[1, 2]" keeps 1 and 2.
                list.push_back(json_number(*d));
            }
            if (list.items().size() > kMaxListItems) return std::nullopt;
            skip_white();
            if (pos_ >= c_.size()) return std::nullopt;
            if (c_[pos_] == ',') {
                ++pos_;
            } else if (c_[pos_] == ']') {
                ++pos_;
                return list;
            } else {
                return std::nullopt;
            }
        }
    }

    std::vector<char32_t> c_;
    std::size_t pos_ = 0;
};

// Level is the number of lists around the item. An array at level 2 is the third list deep, so
// "[[[1]]]" passes with its number at level 3, and another array there would fail.
bool item_passes(const json::Value& v, std::size_t level) {
    if (v.is_number()) return true;
    if (!v.is_array() || level > 2 || v.items().size() > kMaxListItems) return false;
    for (const json::Value& item : v.items())
        if (!item_passes(item, level + 1)) return false;
    return true;
}

// True when the text nests brackets or braces deeper than a number list may;
// such a text is refused before any parser recurses into it.
bool too_deep(std::string_view text) {
    // Surplus closing brackets are ignored, so depth can't wrap below zero. Kinds of bracket
    // aren't matched, since only the nesting matters here; the parser judges the rest.
    std::size_t depth = 0;
    for (char ch : text) {
        if (ch == '[' || ch == '{') {
            if (++depth > kMaxListLevels) return true;
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// A text read as a list, or as "[{}]" around it when it is none.
std::optional<json::Value> text_as_list(const std::string& s) {
    // The second attempt admits lists typed without brackets: "1, 2" is read as "[1, 2]", and a
    // lone "5" as "[5]".
    if (auto l = read_number_list(s)) return l;
    return read_number_list("[" + s + "]");
}

// Strict equality: the same kind, number texts identical, arrays in order,
// objects with the same members in any order.
bool strictly_equal(const json::Value& a, const json::Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case json::Kind::Null:
        return true;
    case json::Kind::Bool:
        return a.as_bool() == b.as_bool();
    case json::Kind::Number:
        // Compares spelling, not value: 1 and 1.0 differ here. Callers wanting numeric agreement
        // must compare numbers before coming this far.
        return a.number_text() == b.number_text();
    case json::Kind::String:
        return a.as_string() == b.as_string();
    case json::Kind::Array:
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t k = 0; k < a.items().size(); ++k)
            if (!strictly_equal(a.items()[k], b.items()[k])) return false;
        return true;
    case json::Kind::Object:
        // Equal member counts make the one-way lookup enough when keys are unique: each member of
        // a must be found in b, and b can have no extra.
        if (a.members().size() != b.members().size()) return false;
        for (const json::Member& m : a.members()) {
            const json::Value* other = b.find(m.key);
            if (other == nullptr || !strictly_equal(m.value, *other)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

bool close(double a, double b, double tolerance) {
    // Infinities are refused before the subtraction, so an infinity doesn't even agree with
    // itself. The tolerance is purely relative: 0 and 1e-12 are not close, because the allowed gap
    // shrinks with the larger value.
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    double scale = std::max({std::fabs(a), std::fabs(b), 1e-300});
    return std::fabs(a - b) <= tolerance * scale;
}

json::Value json_number(double x) {
    if (!std::isfinite(x)) return json::Value::null();
    return json::Value::number_text(num::float_repr(x));
}

double number_value(const json::Value& v) {
    // The NaN returned here makes close false, so an unreadable number agrees with nothing.
    if (!v.is_number()) return kNaN;
    auto d = units::read_decimal(v.number_text());
    return d && std::isfinite(*d) ? *d : kNaN;
}

bool numbers_agree(const json::Value& a, const json::Value& b) {
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t k = 0; k < a.items().size(); ++k)
            if (!numbers_agree(a.items()[k], b.items()[k])) return false;
        return true;
    }
    if (a.is_number() && b.is_number())
        return close(number_value(a), number_value(b), kTextTolerance);
    return false;
}

json::Value input_value_to_json(const engine::InputValue& value) {
    // kind() must name the alternative that v holds, because std::get throws on a mismatch.
    switch (value.kind()) {
    case engine::InputValue::Kind::Json:
        return std::get<json::Value>(value.v);
    case engine::InputValue::Kind::Str:
        return json::Value::string(std::get<std::string>(value.v));
    case engine::InputValue::Kind::Int:
        return json::Value::number(std::get<std::int64_t>(value.v));
    case engine::InputValue::Kind::Float:
        return json_number(std::get<double>(value.v));
    }
    return json::Value::null();
}

bool is_symbol_word(const Token& token) {
    // Length is counted in characters, not bytes, so a Greek letter counts as one. "dt" passes by
    // length and "kPa" by its inner capital; "Pressure" fails because its only capital comes
    // first.
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    std::size_t i = 0, chars = 0;
    bool capital_after_first = false;
    while (i < token.text.size()) {
        char32_t c = utf8::next(token.text, i);
        if (chars > 0 && is_upper(c)) capital_after_first = true;
        ++chars;
    }
    return chars < 3 || capital_after_first;
}

std::string strip_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        char32_t c = utf8::next(text, i);
        if (!utf8::is_white_space(c)) out.append(text.substr(start, i - start));
    }
    return out;
}

bool tokens_differ(std::span<const Token> a, std::span<const Token> b) {
    // Stops at the end of the shorter list, so "a b" and "a b c" don't differ here. Callers have
    // to compare the sizes themselves, as values_agree does.
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        const Token &x = a[k], &y = b[k];
        bool same = x.kind == TokenKind::Number && y.kind == TokenKind::Number
                        ? close(x.value, y.value, kTextTolerance)
                        : x.text == y.text;
        if (!same) return true;
    }
    return false;
}

std::optional<UnitReading> read_unit_after_number(std::span<const Token> tokens,
                                                  std::size_t number_position) {
    // Grows the text token by token and lets each longer span that parses replace the last. For "5
    // m/s^2" the candidates are "m", "m/s" and "m/s^2", the last with five tokens used.
    std::optional<UnitReading> best;
    std::string text;
    for (std::size_t i = 1; i <= kMaxUnitTokens; ++i) {
        std::size_t at = number_position + i;
        if (at >= tokens.size()) break;
        const Token& t = tokens[at];
        if (i >= 2 && t.space_before) break;  // a unit has no blanks after its first part
        bool take = false;
        switch (t.kind) {
        case TokenKind::List:
            break;
        case TokenKind::Punct:
            if (i == 1) {
                take = t.text == "%" || t.text == "\u00B0";
            } else {
                // The "-" is needed for negative exponents: the tokenizer splits "s^-1" into s,
                // "^", "-" and 1, because "^" is not a character after which a sign may start a
                // number.
                take = t.text == "/" || t.text == "^" || t.text == "*" || t.text == "(" ||
                       t.text == ")" || t.text == "\u00B0" || t.text == "%" || t.text == "-";
            }
            break;
        case TokenKind::Number:
            take = i >= 2;  // a second number right after the first is no unit
            break;
        case TokenKind::Word:
            take = true;
            break;
        }
        if (!take) break;
        text += t.text;
        char last = text.back();
        // A text ending in an operator or "(" is incomplete, so parsing waits for the next token.
        if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
        auto unit = units::parse_unit(text);
        // A span that doesn't parse keeps best and doesn't end the loop. "J/(kg*K)" has an open
        // parenthesis until its seventh token, which is just within the limit.
        if (unit.ok()) best = UnitReading{text, i, unit.value()};
    }
    return best;
}

std::optional<UnitReading> read_spaced_unit_after_number(std::span<const Token> tokens,
                                                         std::size_t number_position) {
    // The reading without blanks is the starting point, and the loop below can only replace it
    // with a longer one.
    std::optional<UnitReading> best = read_unit_after_number(tokens, number_position);
    std::string text;
    bool spaced = false;
    for (std::size_t i = 1; i <= kMaxUnitTokens; ++i) {
        std::size_t at = number_position + i;
        if (at >= tokens.size()) break;
        const Token& t = tokens[at];
        // The first token is exempt, since a blank between number and unit is normal. A later word
        // that is no unit by itself ends the reading, which keeps following prose out.
        if (i >= 2 && t.space_before) {
            // A part after a blank is a unit word by itself.
            if (t.kind != TokenKind::Word || !units::parse_unit(t.text).ok()) break;
            char last = text.back();
            // A blank stands for multiplication unless an operator is already there. "N s/m" grows
            // as "N", "N*s", "N*s/", "N*s/m", so the returned text can hold a "*" that was never
            // typed.
            if (last != '/' && last != '*') text += '*';
            text += t.text;
            spaced = true;
        } else if (t.kind == TokenKind::Word || (i == 1 && (t.text == "%" || t.text == "\u00B0"))) {
            text += t.text;
        } else if (i >= 2 && (t.kind == TokenKind::Number || t.text == "/" || t.text == "^" ||
                              t.text == "*" || t.text == "-")) {
            text += t.text;
        } else {
            break;
        }
        char last = text.back();
        if (last == '*' || last == '-' || last == '/' || last == '^') continue;
        auto unit = units::parse_unit(text);
        // Spans without a blank were covered by the first call, so only spaced ones count here,
        // and only when they use more tokens than best.
        if (unit.ok() && spaced && (!best || i > best->tokens_used))
            best = UnitReading{text, i, unit.value()};
    }
    return best;
}

bool same_dimension(const units::DimensionVector& a, const units::DimensionVector& b) {
    return a == b;
}

bool is_dimensionless(const units::DimensionVector& d) { return d == units::DimensionVector{}; }

std::optional<json::Value> read_number_list(std::string_view text) {
    std::string_view trimmed = utf8::trim_white_space(text);
    std::string bracketed;
    std::string_view use = text;
    // The size test keeps a lone "(" from being cut. Only the outer pair is exchanged, so "(5)"
    // reads as "[5]", and inner parentheses make both readers fail.
    if (trimmed.size() > 1 && trimmed.front() == '(' && trimmed.back() == ')') {
        bracketed = "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
        use = bracketed;
    }
    // A number list holds no quotes, and its brackets nest at most three deep.
    if (use.find('"') != std::string_view::npos || too_deep(use)) return std::nullopt;
    std::optional<json::Value> value;
    // The lenient reader runs only when JSON parsing fails. Text that is valid JSON but no array,
    // such as "5" or "true", is refused below without a second attempt.
    if (auto parsed = json::parse(use); parsed.ok()) {
        value = std::move(parsed).value();
    } else {
        value = LenientList(utf8::trim_white_space(use)).read_all();
    }
    // The JSON parser applies no item limit of this module, so the outer list is checked here and
    // the inner ones in item_passes.
    if (!value || !value->is_array() || value->items().size() > kMaxListItems) return std::nullopt;
    for (const json::Value& item : value->items())
        if (!item_passes(item, 1)) return std::nullopt;
    return value;
}

std::size_t list_depth(const json::Value& list) {
    // Only first elements are followed, so "[[1, 2], 3]" has depth 2 and "[1, [2]]" depth 1. A
    // value that is no list gives 0.
    std::size_t depth = 0;
    const json::Value* v = &list;
    while (v->is_array()) {
        ++depth;
        if (v->items().empty()) break;
        v = &v->items().front();
    }
    return depth;
}

bool values_agree(const json::Value& reading, const json::Value& expected, bool formula) {
    if (formula) {
        const json::Value* r = reading.find("si");
        const json::Value* e = expected.find("si");
        // A missing or non-numeric "si" on either side means no agreement, and nothing else in the
        // two objects is compared.
        if (r == nullptr || e == nullptr || !r->is_number() || !e->is_number()) return false;
        return close(number_value(*r), number_value(*e), kReadingTolerance);
    }
    if (reading.is_number() && expected.is_number())
        return close(number_value(reading), number_value(expected), kReadingTolerance);
    if (reading.is_string() && expected.is_string()) {
        // Lists are tried before tokens, so "(1, 2)" agrees with "1, 2.0". Both must read as
        // lists; otherwise the texts are compared token by token. The recursion ends because these
        // lists hold only numbers and arrays.
        auto a = text_as_list(reading.as_string());
        auto b = text_as_list(expected.as_string());
        if (a && b) return values_agree(*a, *b, false);
        std::vector<Token> ta = tokenize(reading.as_string()), tb = tokenize(expected.as_string());
        // The size test must come first, because tokens_differ ignores the tail of the longer
        // list.
        return ta.size() == tb.size() && !tokens_differ(ta, tb);
    }
    if (reading.is_string() && expected.is_array()) {
        // The expected array keeps its own structure: "1, 2" agrees with [1, 2], but a single "5"
        // becomes [5] and needs an array of one.
        auto a = text_as_list(reading.as_string());
        return a && values_agree(*a, expected, false);
    }
    if (reading.is_array() && expected.is_string()) {
        auto b = text_as_list(expected.as_string());
        return b && values_agree(reading, *b, false);
    }
    if (reading.is_array() && expected.is_array()) {
        if (reading.items().size() != expected.items().size()) return false;
        for (std::size_t k = 0; k < reading.items().size(); ++k)
            if (!values_agree(reading.items()[k], expected.items()[k], false)) return false;
        return true;
    }
    // Reached by booleans, nulls, objects and mixed kinds. A number against a text ends here and
    // fails, even for 5 and "5", because the kinds differ.
    return strictly_equal(reading, expected);
}

}  // namespace ask
