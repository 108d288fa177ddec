// JSON steps.
#include "automation/action_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"

namespace action {

// A JSON number written as digits only (JSON numbers carry no "+"), fitting
// 64 bits; none for anything else.
std::optional<std::uint64_t> detail::json_whole(const json::Value* v) {
    if (v == nullptr || !v->is_number()) return std::nullopt;
    // Works on the literal text rather than a converted value, so 1.0, 1e3 and -1 are all turned
    // down for their non-digit characters.
    const std::string& t = v->number_text();
    if (t.empty()) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // Digits alone can still overflow: 18446744073709551616 is one past the largest 64-bit value
    // and gives none.
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return n;
}

// A JSON number that reads as a finite number from 0 to 600, as a 32-bit
// float; none for anything else.
std::optional<float> detail::json_seconds(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    std::optional<double> d = v.to_f64();
    // The finite test must stand beside the range test, because NaN compares false with both
    // bounds and would slip through. Exactly 0 and exactly 600 are accepted.
    if (!d || !std::isfinite(*d) || *d < 0.0 || *d > 600.0) return std::nullopt;
    return static_cast<float>(*d);
}

// The shortest decimal text that reads back to the double.
std::string detail::shortest(double d) {
    char buf[64];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation, so
    // 100000 becomes 1e+05 while 0.5 stays 0.5.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

std::optional<std::string> json_text(const json::Value& object,
                                     std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return std::nullopt;
    for (std::string_view key : keys) {
        const json::Value* v = object.find(key);
        if (v == nullptr) continue;
        switch (v->kind()) {
        case json::Kind::String:
            return v->as_string();
        case json::Kind::Number:
            return v->number_text();
        case json::Kind::Bool:
            return std::string(v->as_bool() ? "true" : "false");
        case json::Kind::Null:
        case json::Kind::Array:
        case json::Kind::Object:
            // This leaves only the switch, so the loop moves on to the next key: for the keys
            // title and name, {"title": null, "name": "x"} gives x.
            break;
        }
    }
    return std::nullopt;
}

std::string json_type_name(const json::Value& v) {
    switch (v.kind()) {
    case json::Kind::Null:
        return "null";
    case json::Kind::Bool:
        return "true or false";
    case json::Kind::Number:
        return "a number";
    case json::Kind::String:
        return "a text";
    case json::Kind::Array:
        return "a list";
    case json::Kind::Object:
        return "an object";
    }
    return "a value";
}

Read<std::optional<std::string>> json_text_checked(const json::Value& object,
                                                   std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return std::optional<std::string>();
    for (std::string_view key : keys) {
        const json::Value* v = object.find(key);
        if (v == nullptr) continue;
        // For the same {"title": null, "name": "x"} this reader reports title as an error and does
        // not look at name.
        if (v->is_null() || v->is_array() || v->is_object())
            return vn::Err{action::quoted(key) + " is a text, not " + json_type_name(*v)};
        return json_text(object, {key});
    }
    return std::optional<std::string>();
}

Read<std::optional<bool>> json_bool(const json::Value& object, std::string_view key) {
    const json::Value* v = object.is_object() ? object.find(key) : nullptr;
    if (v == nullptr) return std::optional<bool>();
    // There is no conversion: the text "true" and the number 1 are both refused. A value that is
    // not an object was already treated as having no such key.
    if (!v->is_bool())
        return vn::Err{action::quoted(key) + " is true or false, not " + json_type_name(*v)};
    return std::optional<bool>(v->as_bool());
}

std::optional<std::string> keep_nonblank(std::optional<std::string> text) {
    // Trimming serves the test only; the text that is returned keeps its outer spaces.
    if (!text || utf8::trim_white_space(*text).empty()) return std::nullopt;
    return text;
}

std::optional<std::string> keep_zoom_region(std::optional<std::string> text) {
    if (!text || text->empty() || *text == "out") return std::nullopt;
    return text;
}

Read<ItemRef> json_item_ref(const json::Value& object) {
    for (std::string_view key : {std::string_view("index"), std::string_view("number")}) {
        const json::Value* v = object.find(key);
        if (v == nullptr) continue;
        // The first key present settles the result, so a bad index is an error even beside a valid
        // number. A null index is refused too, since json_whole gives none for it.
        auto n = detail::json_whole(v);
        if (!n || *n == 0) return vn::Err{action::quoted(key) + " is a whole number from 1"};
        return ItemRef(ByNumber{*n});
    }
    std::optional<std::string> text;
    VN_TRY(text, json_text_checked(object, {"title", "name", "text"}));
    // The text follows the action-line rules, so the title "3" selects item 3. A title made of
    // digits needs double quotes inside the JSON string.
    if (text) return read_item_ref(*text);
    return vn::Err{std::string("give \"index\" (from 1) or \"title\"")};
}

}  // namespace action
