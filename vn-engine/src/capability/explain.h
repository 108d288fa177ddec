// Explanation templates: fills the placeholders {in:NAME}, {out:NAME},
// {val:NAME} and {unit:NAME} of a capability's explanation text from a JSON
// context of named values, and writes single values as short texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace explain {

enum class PlaceholderKind { In, Out, Val, Unit };

struct Placeholder {
    PlaceholderKind kind;
    std::string name;
    std::size_t length;  // kind + name + 2 (the colon and the closing brace)
};

// The filled template, or none when any placeholder could not be filled.
// The context is {"inputs": {name: {"value", "unit"}}, "outputs": {...}}.
// A number without a unit is written into the template's formulas as
// algebra reads: after " + " or " - " a negative number turns the sign
// ("y' + -3 y" reads "y' - 3 y"), and a coefficient 1 or -1 before a symbol
// or a function is left out ("-1 y^n" reads "-y^n", "1 cos(2 t)" reads
// "cos(2 t)").
std::optional<std::string> render_template(std::string_view tmpl, const json::Value& context);

// Reads "kind:name}" at the start of the text after an opening brace.
std::optional<Placeholder> parse_placeholder(std::string_view rest);

// A value as explanations show it; none for null or anything holding a value
// that cannot be written.
std::optional<std::string> format_value(const json::Value& v);

// A JSON number's text as a double; none for other values or unreadable text.
std::optional<double> json_number(const json::Value& v);

}  // namespace explain
