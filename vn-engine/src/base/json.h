// The engine's JSON value: numbers keep their exact text, object members keep
// document order (duplicated keys included, so strict readers can see them).
//
// Reading reports the first fault as "{} at line {} column {}"; nesting deeper
// than kMaxDepth is refused with an error rather than a deep recursion.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"

namespace json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

inline constexpr int kMaxDepth = 256;

struct Member;

class Value {
  public:
    Value() = default;  // null

    static Value null() { return Value(); }
    static Value boolean(bool b);
    // A number from its JSON text, kept as written ("2.50", "-0", "1e400").
    // The text must be a valid JSON number (asserted).
    static Value number_text(std::string text);
    // A number from a double, written as the shortest text that reads back
    // to it; NaN and infinities become null (JSON has no such numbers).
    static Value number(double d);
    static Value number(std::int64_t i);
    static Value number(std::uint64_t u);
    // Any other integer type (int, unsigned, std::size_t, ...), without the
    // ambiguity between the double and the 64-bit overloads.
    template <std::integral I>
    requires(!std::is_same_v<I, bool>) static Value number(I i) {
        if constexpr (std::is_signed_v<I>) {
            return number(static_cast<std::int64_t>(i));
        } else {
            return number(static_cast<std::uint64_t>(i));
        }
    }
    static Value string(std::string s);
    static Value array(std::vector<Value> items = {});
    static Value object(std::vector<Member> members = {});

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_bool() const { return kind_ == Kind::Bool; }
    bool is_number() const { return kind_ == Kind::Number; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    // Payload access; each asserts the kind.
    bool as_bool() const;
    const std::string& number_text() const;  // the number's text as held
    const std::string& as_string() const;
    const std::vector<Value>& items() const;
    std::vector<Value>& items();
    const std::vector<Member>& members() const;
    std::vector<Member>& members();

    // The number as the correctly rounded double of its text (overflow gives
    // an infinity); none for a non-number.
    std::optional<double> to_f64() const;
    // The number as a signed 64-bit integer when its text is an integer in range.
    std::optional<std::int64_t> to_i64() const;

    // Object lookups: the first member with this key (null pointer when the
    // value is not an object or has no such member), and how many members
    // carry the key (more than one is a duplicated key).
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    std::size_t count(std::string_view key) const;
    // The first member with this key, or a null value when the value is not an
    // object or has no such member (a missing member reads as null).
    const Value& get(std::string_view key) const;
    // The key of the first member that repeats an earlier member's key, in
    // document order, searched at this level only (a strict reader reports it).
    std::optional<std::string> duplicate_key() const;

    // Appends to an array / object (asserts the kind). set() replaces the
    // first member with the key or appends one.
    void push_back(Value v);
    void append(std::string key, Value v);
    void set(std::string key, Value v);

    // Structural equality: number texts compare as texts, members in order.
    bool operator==(const Value& o) const;

  private:
    Kind kind_ = Kind::Null;
    bool b_ = false;
    std::string text_;  // number text or string
    std::vector<Value> items_;
    std::vector<Member> members_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member& o) const = default;
};

// Reads one JSON document (white space around it allowed). Errors read
// "{what} at line {l} column {c}" with 1-based line and column (column in
// characters of the line) of the first offending character, or of the end of
// the text when it ends too early. Refuses: text that is not UTF-8, raw control
// characters in strings, unknown escapes, lone surrogates, numbers outside the
// JSON grammar, nesting deeper than kMaxDepth and anything after the document.
vn::Result<Value, std::string> parse(std::string_view text);

// Hands every string of a well-formed document (keys and values, in order)
// to visit, decoded as parse decodes it, without building the tree; for
// reading the text of a large document quickly. Only the strings are checked:
// the first one parse would refuse ends the walk with parse's error text.
vn::Result<vn::Unit, std::string> each_string(std::string_view text,
                                              const std::function<void(std::string_view)>& visit);

// Compact text: no blanks, numbers as held, strings escaped (", \, control
// characters; everything else written as UTF-8; a byte that is not part of a
// UTF-8 sequence is written as U+FFFD so that the text always reads back).
std::string write(const Value& v);
// Indented text (two blanks per level, one member or item per line, ": "
// after keys, empty containers as [] and {}), for files people read.
std::string write_pretty(const Value& v);
// A string's JSON form with quotes, e.g. for writers that build text directly.
std::string quote(std::string_view s);

}  // namespace json
