// The engine's JSON value, its reader and its two writers.
//
// Sections: [values] construction and access, [numbers] number text and its
// conversions, [reader] the hand-written reader, [writer] compact and
// indented text.
#include "base/json.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"

namespace json {

namespace {

// ---------------------------------------------------------------------------
// [numbers] The grammar of a JSON number, shared by the reader and the checks.
// ---------------------------------------------------------------------------

// Parts of a valid number text: where the integer digits, the fraction digits
// and the exponent begin and end.
struct NumberParts {
    bool negative = false;
    std::string_view int_digits;
    std::string_view frac_digits;  // empty when there is no fraction
    bool has_exponent = false;
    bool exponent_negative = false;
    std::string_view exp_digits;
};

// Scans a number at s[i]; on success returns the index past it and fills parts,
// otherwise returns the index of the first character that breaks the grammar
// and sets ok to false.
std::size_t scan_number(std::string_view s, std::size_t i, NumberParts& parts, bool& ok) {
    ok = false;
    if (i < s.size() && s[i] == '-') {
        parts.negative = true;
        ++i;
    }
    std::size_t start = i;
    if (i >= s.size() || !text::is_digit(s[i])) return i;
    if (s[i] == '0') {
        ++i;
        // A leading zero may not be followed by more digits.
        if (i < s.size() && text::is_digit(s[i])) return i;
    } else {
        while (i < s.size() && text::is_digit(s[i])) ++i;
    }
    parts.int_digits = s.substr(start, i - start);
    if (i < s.size() && s[i] == '.') {
        ++i;
        start = i;
        while (i < s.size() && text::is_digit(s[i])) ++i;
        if (i == start) return i;
        parts.frac_digits = s.substr(start, i - start);
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        parts.has_exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            parts.exponent_negative = s[i] == '-';
            ++i;
        }
        start = i;
        while (i < s.size() && text::is_digit(s[i])) ++i;
        if (i == start) return i;
        parts.exp_digits = s.substr(start, i - start);
    }
    ok = true;
    return i;
}

[[maybe_unused]] bool valid_number_text(std::string_view s) {
    NumberParts parts;
    bool ok = false;
    std::size_t end = scan_number(s, 0, parts, ok);
    return ok && end == s.size();
}

// Decimal order of magnitude of a nonzero number: the value lies in
// [10^(e-1), 10^e). Saturates far beyond any double's range. None for zero.
std::optional<long long> decimal_order(const NumberParts& p) {
    constexpr long long kCap = 1'000'000'000'000LL;
    long long exp = 0;
    for (char c : p.exp_digits) {
        exp = exp * 10 + (c - '0');
        if (exp > kCap) {
            exp = kCap;
            break;
        }
    }
    if (p.exponent_negative) exp = -exp;
    long long position = static_cast<long long>(p.int_digits.size());
    for (char c : p.int_digits) {
        if (c != '0') return exp + position;
        --position;
    }
    for (char c : p.frac_digits) {
        if (c != '0') return exp + position;
        --position;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

}  // namespace

// ---------------------------------------------------------------------------
// [values]
// ---------------------------------------------------------------------------

Value Value::boolean(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.b_ = b;
    return v;
}

Value Value::number_text(std::string text) {
    assert(valid_number_text(text));
    Value v;
    v.kind_ = Kind::Number;
    v.text_ = std::move(text);
    return v;
}

Value Value::number(double d) {
    if (!std::isfinite(d)) return Value();
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    assert(ec == std::errc());
    return number_text(std::string(buf, end));
}

Value Value::number(std::int64_t i) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
    assert(ec == std::errc());
    return number_text(std::string(buf, end));
}

Value Value::number(std::uint64_t u) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, u);
    assert(ec == std::errc());
    return number_text(std::string(buf, end));
}

Value Value::string(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.text_ = std::move(s);
    return v;
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

Value Value::object(std::vector<Member> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

bool Value::as_bool() const {
    assert(is_bool());
    return b_;
}

const std::string& Value::number_text() const {
    assert(is_number());
    return text_;
}

const std::string& Value::as_string() const {
    assert(is_string());
    return text_;
}

const std::vector<Value>& Value::items() const {
    assert(is_array());
    return items_;
}

std::vector<Value>& Value::items() {
    assert(is_array());
    return items_;
}

const std::vector<Member>& Value::members() const {
    assert(is_object());
    return members_;
}

std::vector<Member>& Value::members() {
    assert(is_object());
    return members_;
}

std::optional<double> Value::to_f64() const {
    if (!is_number()) return std::nullopt;
    NumberParts parts;
    bool ok = false;
    scan_number(text_, 0, parts, ok);
    assert(ok);
    double d = 0;
    const char* first = text_.data();
    const char* last = first + text_.size();
    auto [end, ec] = std::from_chars(first, last, d);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves d alone when the value is beyond the double range:
        // give the correctly rounded result, an infinity or a zero.
        std::optional<long long> order = decimal_order(parts);
        d = order && *order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (parts.negative) d = -d;
    } else {
        assert(ec == std::errc() && end == last);
    }
    return d;
}

std::optional<std::int64_t> Value::to_i64() const {
    if (!is_number()) return std::nullopt;
    for (char c : text_)
        if (c == '.' || c == 'e' || c == 'E') return std::nullopt;
    std::int64_t i = 0;
    const char* first = text_.data();
    const char* last = first + text_.size();
    auto [end, ec] = std::from_chars(first, last, i);
    if (ec != std::errc() || end != last) return std::nullopt;
    return i;
}

const Value* Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const Member& m : members_)
        if (m.key == key) return &m.value;
    return nullptr;
}

Value* Value::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

const Value& Value::get(std::string_view key) const {
    static const Value kNull;
    const Value* v = find(key);
    return v ? *v : kNull;
}

std::size_t Value::count(std::string_view key) const {
    if (!is_object()) return 0;
    std::size_t n = 0;
    for (const Member& m : members_)
        if (m.key == key) ++n;
    return n;
}

std::optional<std::string> Value::duplicate_key() const {
    if (!is_object()) return std::nullopt;
    std::unordered_set<std::string_view> seen;
    seen.reserve(members_.size());
    for (const Member& m : members_)
        if (!seen.insert(m.key).second) return m.key;
    return std::nullopt;
}

void Value::push_back(Value v) {
    assert(is_array());
    items_.push_back(std::move(v));
}

void Value::append(std::string key, Value v) {
    assert(is_object());
    members_.push_back(Member{std::move(key), std::move(v)});
}

void Value::set(std::string key, Value v) {
    assert(is_object());
    for (Member& m : members_) {
        if (m.key == key) {
            m.value = std::move(v);
            return;
        }
    }
    members_.push_back(Member{std::move(key), std::move(v)});
}

bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return b_ == o.b_;
    case Kind::Number:
    case Kind::String:
        return text_ == o.text_;
    case Kind::Array:
        return items_ == o.items_;
    case Kind::Object:
        return members_ == o.members_;
    }
    return false;
}

// ---------------------------------------------------------------------------
// [reader]
// ---------------------------------------------------------------------------

namespace {

class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    vn::Result<Value, std::string> read() {
        Value v;
        skip_blanks();
        if (!value(v, 0)) return vn::Err{error_text()};
        skip_blanks();
        if (i_ != s_.size()) {
            fail("trailing characters", i_);
            return vn::Err{error_text()};
        }
        return v;
    }

    // Every string of the text in order, decoded, without a tree: outside its
    // strings a JSON text is ASCII punctuation, numbers and literals, so each
    // quote there opens a string. Only the strings are checked.
    template <class F>
    vn::Result<vn::Unit, std::string> each_string(F&& visit) {
        std::string text;
        while (i_ < s_.size()) {
            if (s_[i_] != '"') {
                ++i_;
                continue;
            }
            text.clear();
            if (!string(text)) return vn::Err{error_text()};
            visit(std::string_view(text));
        }
        return vn::Unit{};
    }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
    std::string what_;
    std::size_t at_ = 0;

    bool fail(std::string_view what, std::size_t at) {
        what_ = what;
        at_ = at;
        return false;
    }

    // "{what} at line {l} column {c}": 1-based, the column counting the
    // characters (not bytes) of the line before the position.
    std::string error_text() const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t k = 0; k < at_ && k < s_.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(s_[k]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        return what_ + " at line " + std::to_string(line) + " column " + std::to_string(column);
    }

    bool at_end() const { return i_ >= s_.size(); }
    char peek() const { return s_[i_]; }

    void skip_blanks() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++i_;
        }
    }

    bool value(Value& out, int depth) {
        if (at_end()) return fail("unexpected end of input", i_);
        switch (peek()) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = Value::string(std::move(s));
            return true;
        }
        case 't':
            return literal("true", Value::boolean(true), out);
        case 'f':
            return literal("false", Value::boolean(false), out);
        case 'n':
            return literal("null", Value(), out);
        default:
            if (peek() == '-' || text::is_digit(peek())) return number(out);
            return fail("expected a value", i_);
        }
    }

    bool literal(std::string_view word, Value v, Value& out) {
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (i_ + k >= s_.size()) return fail("unexpected end of input", i_ + k);
            if (s_[i_ + k] != word[k]) return fail("invalid literal", i_);
        }
        i_ += word.size();
        out = std::move(v);
        return true;
    }

    bool number(Value& out) {
        NumberParts parts;
        bool ok = false;
        std::size_t end = scan_number(s_, i_, parts, ok);
        if (!ok) {
            if (end >= s_.size()) return fail("unexpected end of input", end);
            return fail("invalid number", end);
        }
        out = Value::number_text(std::string(s_.substr(i_, end - i_)));
        i_ = end;
        return true;
    }

    bool enter(int depth) {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels", i_);
        return true;
    }

    bool array(Value& out, int depth) {
        if (!enter(depth)) return false;
        ++i_;  // '['
        std::vector<Value> items;
        skip_blanks();
        if (!at_end() && peek() == ']') {
            ++i_;
            out = Value::array(std::move(items));
            return true;
        }
        for (;;) {
            skip_blanks();
            Value item;
            if (!value(item, depth)) return false;
            items.push_back(std::move(item));
            skip_blanks();
            if (at_end()) return fail("unexpected end of input", i_);
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == ']') {
                ++i_;
                break;
            }
            return fail("expected ',' or ']'", i_);
        }
        out = Value::array(std::move(items));
        return true;
    }

    bool object(Value& out, int depth) {
        if (!enter(depth)) return false;
        ++i_;  // '{'
        std::vector<Member> members;
        skip_blanks();
        if (!at_end() && peek() == '}') {
            ++i_;
            out = Value::object(std::move(members));
            return true;
        }
        for (;;) {
            skip_blanks();
            if (at_end()) return fail("unexpected end of input", i_);
            if (peek() != '"') return fail("expected a string key", i_);
            Member m;
            if (!string(m.key)) return false;
            skip_blanks();
            if (at_end()) return fail("unexpected end of input", i_);
            if (peek() != ':') return fail("expected ':'", i_);
            ++i_;
            skip_blanks();
            if (!value(m.value, depth)) return false;
            members.push_back(std::move(m));
            skip_blanks();
            if (at_end()) return fail("unexpected end of input", i_);
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == '}') {
                ++i_;
                break;
            }
            return fail("expected ',' or '}'", i_);
        }
        out = Value::object(std::move(members));
        return true;
    }

    // Four hex digits at s_[at]; none when any is missing or not hex.
    std::optional<std::uint32_t> hex4(std::size_t at) const {
        if (at + 4 > s_.size()) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = s_[at + k];
            std::uint32_t d;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            v = v * 16 + d;
        }
        return v;
    }

    // A string at s_[i_] == '"' into out (decoded, UTF-8).
    bool string(std::string& out) {
        ++i_;  // opening quote
        for (;;) {
            // Copy the plain run up to the next quote, escape, control
            // character or non-ASCII byte in one go.
            std::size_t run = i_;
            while (run < s_.size()) {
                unsigned char c = static_cast<unsigned char>(s_[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(s_.data() + i_, run - i_);
            i_ = run;
            if (at_end()) return fail("unterminated string", i_);
            unsigned char c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return fail("control character in string", i_);
            if (c >= 0x80) {
                std::size_t n = utf8::valid_length(s_, i_);
                if (n == 0) return fail("invalid UTF-8", i_);
                out.append(s_.data() + i_, n);
                i_ += n;
                continue;
            }
            if (!escape(out)) return false;
        }
    }

    bool escape(std::string& out) {
        std::size_t start = i_;  // the backslash
        if (i_ + 1 >= s_.size()) return fail("unterminated string", s_.size());
        char e = s_[i_ + 1];
        i_ += 2;
        switch (e) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail("invalid escape", start);
        }
        std::optional<std::uint32_t> cp = hex4(i_);
        if (!cp) return fail("invalid \\u escape", start);
        i_ += 4;
        if (*cp >= 0xDC00 && *cp <= 0xDFFF) return fail("lone surrogate in \\u escape", start);
        if (*cp >= 0xD800 && *cp <= 0xDBFF) {
            // A high surrogate must be followed at once by a low one.
            std::optional<std::uint32_t> low;
            if (i_ + 1 < s_.size() && s_[i_] == '\\' && s_[i_ + 1] == 'u') low = hex4(i_ + 2);
            if (!low || *low < 0xDC00 || *low > 0xDFFF)
                return fail("lone surrogate in \\u escape", start);
            i_ += 6;
            *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        utf8::append(out, *cp);
        return true;
    }
};

// ---------------------------------------------------------------------------
// [writer]
// ---------------------------------------------------------------------------

void write_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Bytes that are not UTF-8 cannot be written as JSON text; each
            // such byte becomes U+FFFD so the output always reads back.
            std::size_t n = utf8::valid_length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

// indent < 0: compact; otherwise the number of blanks per level.
void write_value(std::string& out, const Value& v, int indent, int level) {
    auto newline = [&](int lvl) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent) * lvl, ' ');
    };
    switch (v.kind()) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::Bool:
        out += v.as_bool() ? "true" : "false";
        return;
    case Kind::Number:
        out += v.number_text();
        return;
    case Kind::String:
        write_string(out, v.as_string());
        return;
    case Kind::Array: {
        const auto& items = v.items();
        out += '[';
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0) out += ',';
            if (indent >= 0) newline(level + 1);
            write_value(out, items[k], indent, level + 1);
        }
        if (indent >= 0 && !items.empty()) newline(level);
        out += ']';
        return;
    }
    case Kind::Object: {
        const auto& members = v.members();
        out += '{';
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (k > 0) out += ',';
            if (indent >= 0) newline(level + 1);
            write_string(out, members[k].key);
            out += indent >= 0 ? ": " : ":";
            write_value(out, members[k].value, indent, level + 1);
        }
        if (indent >= 0 && !members.empty()) newline(level);
        out += '}';
        return;
    }
    }
}

}  // namespace

vn::Result<Value, std::string> parse(std::string_view text) { return Reader(text).read(); }

vn::Result<vn::Unit, std::string> each_string(std::string_view text,
                                              const std::function<void(std::string_view)>& visit) {
    return Reader(text).each_string(visit);
}

std::string write(const Value& v) {
    std::string out;
    write_value(out, v, -1, 0);
    return out;
}

std::string write_pretty(const Value& v) {
    std::string out;
    write_value(out, v, 2, 0);
    return out;
}

std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    write_string(out, s);
    return out;
}

}  // namespace json
