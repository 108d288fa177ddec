// JSON steps: one step of a script or of a control line written as JSON. A
// JSON string is an action line; a JSON object names its action under
// "action", its arguments under keys of their own, and may carry the step
// settings "hold" and "wait" that a text line cannot express. Action words
// this reader does not know fall back to the action-line grammar, so every
// action line has a JSON form.
//
// JSON texts are taken as written: they are not trimmed, and a number keeps
// the text it was written with (1.50 stays 1.50).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/action_text.h"
#include "base/json.h"

namespace action {

// The text of the first listed key whose value is a string (as it is), a
// number (its literal text) or a boolean ("true"/"false"); keys that are
// absent or hold null, an array or an object are passed over. None when no
// key gives a text, or when the value is not an object.
std::optional<std::string> json_text(const json::Value& object,
                                     std::initializer_list<std::string_view> keys);
// json_text held strictly, as every step member is read: the text of the
// first listed key that is present; a present key whose value is null, a
// list or an object is refused, so that a mistyped value never reads as an
// absent one. None when no listed key is present. Error: "\"{}\" is a text,
// not {}" (the key; "null", "a list" or "an object").
Read<std::optional<std::string>> json_text_checked(const json::Value& object,
                                                   std::initializer_list<std::string_view> keys);
// The key's value as a boolean; none when absent. Error: "\"{}\" is true or
// false, not {}" (the key; "null", "a number", "a text", "a list" or "an
// object").
Read<std::optional<bool>> json_bool(const json::Value& object, std::string_view key);
// What a JSON value is, as messages name it: "null", "true or false", "a
// number", "a text", "a list", "an object".
std::string json_type_name(const json::Value& v);

// The text when it holds a character other than white space, else none.
std::optional<std::string> keep_nonblank(std::optional<std::string> text);
// The text when it is neither empty nor exactly "out", else none (zoom out).
std::optional<std::string> keep_zoom_region(std::optional<std::string> text);
// The figure or reading a step points at: "index", else "number" (a JSON
// whole number from 1), else the text of "title", "name" or "text" read as
// an item reference. Errors: "\"{}\" is a whole number from 1" (the key),
// "give \"index\" (from 1) or \"title\"", and those of read_item_ref.
Read<ItemRef> json_item_ref(const json::Value& object);

namespace detail {

// A JSON number written as digits only (JSON numbers carry no "+"), fitting
// 64 bits; none for anything else (and for null).
std::optional<std::uint64_t> json_whole(const json::Value* v);
// A JSON number that reads as a finite number from 0 to 600, as a 32-bit
// float; none for anything else.
std::optional<float> json_seconds(const json::Value& v);
// The shortest decimal text that reads back to the double.
std::string shortest(double d);

}  // namespace detail

}  // namespace action
