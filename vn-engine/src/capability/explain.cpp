// Explanation templates and the short text of JSON values.
#include "capability/explain.h"

#include <cmath>
#include <limits>

#include "base/num.h"
#include "capability/units.h"

namespace explain {

namespace {

// Values nested deeper than the JSON reader allows are refused, not recursed into.
constexpr int kMaxDepth = json::kMaxDepth;

// ASCII ranges are compared directly, so the locale has no influence and the bytes of an accented
// UTF-8 letter are refused.
bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// Recursive worker of format_value; depth is 0 for the outermost value. One element that cannot be
// written makes the whole result none: [1, null] gives none, not a list with a gap.
std::optional<std::string> format_depth(const json::Value& v, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    switch (v.kind()) {
    case json::Kind::Null:
        return std::nullopt;
    case json::Kind::Bool:
        return std::string(v.as_bool() ? "yes" : "no");
    case json::Kind::Number: {
        const std::string& t = v.number_text();
        // Integer text is copied digit for digit, so a long integer loses nothing by a trip
        // through double. Only text with a point or an exponent is rounded to six significant
        // digits.
        if (t.find_first_of(".eE") != std::string::npos)
            return num::format_significant(
                units::read_decimal(t).value_or(std::numeric_limits<double>::quiet_NaN()), 6);
        return t == "-0" ? std::string("0") : t;
    }
    case json::Kind::String:
        return v.as_string();
    case json::Kind::Array: {
        std::string out = "[";
        bool first = true;
        for (const json::Value& item : v.items()) {
            auto s = format_depth(item, depth + 1);
            if (!s) return std::nullopt;
            // The separator goes before each item but the first, so an empty array comes out as
            // "[]".
            if (!first) out += ", ";
            first = false;
            out += *s;
        }
        return out + "]";
    }
    case json::Kind::Object: {
        const auto& ms = v.members();
        // Exactly the two members re and im, in this order, are taken as a complex number: {"re":
        // 1, "im": -2} reads "1 - 2i". In the other order they are written as an ordinary object.
        if (ms.size() == 2 && ms[0].key == "re" && ms[1].key == "im") {
            auto re = json_number(ms[0].value);
            auto im = json_number(ms[1].value);
            if (!re || !im) return std::nullopt;
            // Negative zero is not below 0, so signbit has to find it. The sign goes into the
            // operator, and fabs below keeps it from being written twice.
            bool neg = *im < 0 || (*im == 0 && std::signbit(*im));
            return num::format_significant(*re, 6) + (neg ? " - " : " + ") +
                   num::format_significant(std::fabs(*im), 6) + "i";
        }
        std::string out = "{";
        bool first = true;
        for (const json::Member& m : ms) {
            auto s = format_depth(m.value, depth + 1);
            if (!s) return std::nullopt;
            if (!first) out += ", ";
            first = false;
            out += m.key + ": " + *s;
        }
        return out + "}";
    }
    }
    return std::nullopt;
}

// Whether the template text at `at` (just after a placeholder) goes on with a
// blank and a symbol the value multiplies: one letter standing alone or
// followed by a prime, a power, a closing parenthesis or punctuation ("y",
// "y'", "y^n", "t)"), or a function applied ("cos(").
bool multiplies_symbol(std::string_view tmpl, std::size_t at) {
    // The bounds test comes first because the placeholder may end the template.
    if (at >= tmpl.size() || tmpl[at] != ' ') return false;
    std::size_t start = at + 1, end = start;
    while (end < tmpl.size() &&
           ((tmpl[end] >= 'a' && tmpl[end] <= 'z') || (tmpl[end] >= 'A' && tmpl[end] <= 'Z')))
        ++end;
    const std::string_view word = tmpl.substr(start, end - start);
    const char next = end < tmpl.size() ? tmpl[end] : '\0';
    // A letter followed by a digit or an opening parenthesis does not count, so the 1 stays in "1
    // x2" and "1 f(t)".
    if (word.size() == 1)
        return next == '\0' || next == ' ' || next == '\'' || next == '^' || next == ')' ||
               next == ',' || next == '.' || next == ';';
    static constexpr std::string_view kFunctions[] = {"sin",  "cos",  "tan", "exp", "sinh",
                                                      "cosh", "tanh", "log", "ln",  "sqrt"};
    for (std::string_view f : kFunctions)
        if (word == f) return next == '(';
    // Longer words, and an empty word as before "+ 2", land here, so a 1 in front of prose is
    // kept.
    return false;
}

// A number written into a formula of the template reads as written algebra:
// "+ -3" becomes "- 3" and "- -3" becomes "+ 3", and a coefficient 1 or -1
// before a symbol is left out ("1 y" is "y", "-1 y^n" is "-y^n"). Returns
// whether the blank after the placeholder goes too.
bool tidy_number(std::string& out, std::string& text, std::string_view tmpl, std::size_t after) {
    // The last three characters of out must be blank, sign, blank. With "y' + " in out and "-3" in
    // text, out becomes "y' - " and text "3". A sign at the very start of out has no blank before
    // it and stays.
    const std::size_t n = out.size();
    if (!text.empty() && text.front() == '-' && n >= 3 && out[n - 1] == ' ' &&
        (out[n - 2] == '+' || out[n - 2] == '-') && out[n - 3] == ' ') {
        out[n - 2] = out[n - 2] == '+' ? '-' : '+';
        text.erase(0, 1);
    }
    // Tested after the sign change, so both rules can apply to one number: "+ -1 y" first becomes
    // "- 1 y", then "- y". The boundary keeps the 1 of "x^1 y", where out ends in "^".
    const bool boundary = out.empty() || out.back() == ' ' || out.back() == '(';
    if (!boundary || !multiplies_symbol(tmpl, after)) return false;
    if (text == "1") {
        text.clear();
        return true;
    }
    if (text == "-1") {
        text = "-";
        return true;
    }
    return false;
}

// A missing map, a map that is no object and an unknown name all give null, so render_template has
// one case to handle.
const json::Value* entry(const json::Value* map, const std::string& name) {
    if (map == nullptr || !map->is_object()) return nullptr;
    return map->find(name);
}

}  // namespace

std::optional<double> json_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    return units::read_decimal(v.number_text());
}

std::optional<std::string> format_value(const json::Value& v) { return format_depth(v, 0); }

// The kind is everything before the first colon, compared exactly, so "{ in:x}" is no placeholder.
std::optional<Placeholder> parse_placeholder(std::string_view rest) {
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view kind = rest.substr(0, colon);
    PlaceholderKind k;
    if (kind == "in") {
        k = PlaceholderKind::In;
    } else if (kind == "out") {
        k = PlaceholderKind::Out;
    } else if (kind == "val") {
        k = PlaceholderKind::Val;
    } else if (kind == "unit") {
        k = PlaceholderKind::Unit;
    } else {
        return std::nullopt;
    }
    std::size_t close = rest.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = rest.substr(colon + 1, close - colon - 1);
    if (name.empty() || !is_ident_start(name[0])) return std::nullopt;
    for (char c : name)
        if (!is_ident_char(c)) return std::nullopt;
    // The length counts from the start of rest through the closing brace: for "in:x} + 1" the
    // brace is at 4 and the length is 5.
    return Placeholder{k, std::string(name), close + 1};
}

// One pass from left to right over tmpl. Filled-in text is never scanned again, so a value
// containing "{in:x}" is shown as it is. A placeholder that cannot be filled only clears complete;
// the partial text is dropped at the end.
std::optional<std::string> render_template(std::string_view tmpl, const json::Value& context) {
    const json::Value* inputs = context.find("inputs");
    const json::Value* outputs = context.find("outputs");
    std::string out;
    bool complete = true;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        std::size_t brace = tmpl.find('{', i);
        if (brace == std::string_view::npos) {
            out.append(tmpl.substr(i));
            break;
        }
        out.append(tmpl.substr(i, brace - i));
        auto ph = parse_placeholder(tmpl.substr(brace + 1));
        // A brace that opens no placeholder is ordinary text. Scanning resumes right behind it, so
        // "{{in:x}" gives a brace followed by the value.
        if (!ph) {
            out += '{';
            i = brace + 1;
            continue;
        }
        i = brace + 1 + ph->length;
        const json::Value* e = nullptr;
        switch (ph->kind) {
        case PlaceholderKind::In:
            e = entry(inputs, ph->name);
            break;
        case PlaceholderKind::Out:
            e = entry(outputs, ph->name);
            break;
        case PlaceholderKind::Val:
        case PlaceholderKind::Unit:
            // An output hides an input of the same name; the input is read only when there is no
            // such output.
            e = entry(outputs, ph->name);
            if (e == nullptr) e = entry(inputs, ph->name);
            break;
        }
        if (e == nullptr || !e->is_object()) {
            complete = false;
            continue;
        }
        // An empty unit, like "1", is no unit: the value is written without a blank.
        std::string unit;
        bool has_unit = false;
        if (const json::Value* u = e->find("unit"); u != nullptr && !u->is_null()) {
            unit = u->is_string() ? u->as_string() : json::write(*u);
            has_unit = !unit.empty() && unit != "1";
        }
        // Asking for the unit of a value without one makes the template incomplete instead of
        // leaving a hole in the sentence.
        if (ph->kind == PlaceholderKind::Unit) {
            if (has_unit) {
                out += unit;
            } else {
                complete = false;
            }
            continue;
        }
        const json::Value* value = e->find("value");
        if (value == nullptr) {
            complete = false;
            continue;
        }
        auto text = format_value(*value);
        if (!text) {
            complete = false;
            continue;
        }
        // This must run before text is appended, because it may change the sign at the end of out.
        // On true, ++i skips the template's blank: "{in:a} y" with a = 1 gives "y", not " y".
        if (value->is_number() && !has_unit && tidy_number(out, *text, tmpl, i)) ++i;
        out += *text;
        if (has_unit) out += " " + unit;
    }
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace explain
