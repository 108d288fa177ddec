// Input coercion: value texts, number reading and the seven declared types.
//
// [SECTION] Writing values
// [SECTION] Reading numbers
// [SECTION] Items, vectors and matrices
// [SECTION] Edge lists
// [SECTION] Dispatch by type
#include "capability/coerce.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "capability/units.h"
#include "runtime/py_text.h"

namespace coerce {

namespace {

using Err = vn::Err<Failure>;

// The typographic minus sign. It takes several bytes in UTF-8, so it is exchanged through
// replace_all and not char by char.
constexpr std::string_view kMinus = "\u2212";
// Deeper JSON values are written with an ellipsis rather than by deeper recursion.
constexpr int kMaxReprDepth = json::kMaxDepth;

// Builds the error that a function returning any Result with a Failure can return directly.
Err fail(std::string m) { return Err{Failure{std::move(m)}}; }
// A failure without a message of its own, used where the value does not have the list shape that
// the type needs.
Err fail_silent() { return Err{Failure{}}; }

// Copies the stretches between matches and never searches the replacement again. `from` must not
// be empty: find would match at i each time and the loop would not advance.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t i = 0;
    while (true) {
        std::size_t k = s.find(from, i);
        if (k == std::string_view::npos) break;
        out.append(s.substr(i, k - i));
        out.append(to);
        i = k + from.size();
    }
    out.append(s.substr(i));
    return out;
}

// An integer text: optional sign, then digits only, within 64 bits.
std::optional<std::int64_t> parse_i64(std::string_view s) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    // A text that is empty or holds a sign alone is no number.
    if (i == s.size()) return std::nullopt;
    // The magnitude is held in 128 bits and tested after each digit, so it is at most 2^63 before
    // the next multiplication and cannot overflow.
    unsigned __int128 mag = 0;
    for (; i < s.size(); ++i) {
        if (!text::is_digit(s[i])) return std::nullopt;
        mag = mag * 10 + static_cast<unsigned>(s[i] - '0');
        // One more than INT64_MAX is let through here because -9223372036854775808 is a valid
        // value; without a minus the same magnitude is refused below.
        if (mag > (unsigned __int128)INT64_MAX + 1) return std::nullopt;
    }
    // Negates in 128 bits, since 2^63 itself does not fit the 64-bit type.
    if (neg) return static_cast<std::int64_t>(-static_cast<__int128>(mag));
    if (mag > (unsigned __int128)INT64_MAX) return std::nullopt;
    return static_cast<std::int64_t>(mag);
}

// Writes JSON in Python's notation: None, True and False, quoted strings, and members as key:
// value. Each array or object passes depth + 1 to its contents, which bounds the recursion.
std::string json_repr_depth(const json::Value& v, int depth) {
    if (depth > kMaxReprDepth) return "...";
    switch (v.kind()) {
    case json::Kind::Null:
        return "None";
    case json::Kind::Bool:
        return v.as_bool() ? "True" : "False";
    case json::Kind::Number: {
        // The integer reading comes first so that a value such as 9007199254740993 keeps all its
        // digits, which a double would round.
        if (auto i = v.to_i64()) return std::to_string(*i);
        auto d = v.to_f64();
        // A number with no finite double is written as nan, in line with the NaN that
        // element_value stores for it.
        if (!d || !std::isfinite(*d)) return "nan";
        return num::float_repr(*d);
    }
    case json::Kind::String:
        return py::repr_str(v.as_string());
    case json::Kind::Array: {
        std::string out = "[";
        bool first = true;
        for (const json::Value& item : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += json_repr_depth(item, depth + 1);
        }
        return out + "]";
    }
    case json::Kind::Object: {
        std::string out = "{";
        bool first = true;
        for (const json::Member& m : v.members()) {
            if (!first) out += ", ";
            first = false;
            out += py::repr_str(m.key);
            out += ": ";
            out += json_repr_depth(m.value, depth + 1);
        }
        return out + "}";
    }
    }
    return "None";
}

// A request's JSON element as an input value (numbers that do not read as a
// finite double become NaN).
InputValue element_value(const json::Value& v) {
    switch (v.kind()) {
    case json::Kind::String:
        return InputValue::str(v.as_string());
    case json::Kind::Number: {
        // Whole numbers stay integers, so coerce_integer can take them without passing through a
        // double.
        if (auto i = v.to_i64()) return InputValue::integer(*i);
        auto d = v.to_f64();
        return InputValue::real(d && std::isfinite(*d) ? *d
                                                       : std::numeric_limits<double>::quiet_NaN());
    }
    case json::Kind::Null:
    case json::Kind::Bool:
    case json::Kind::Array:
    case json::Kind::Object:
        // These kinds stay JSON, so nested rows can still be opened by list_items and read_number
        // can name a boolean in its message.
        return InputValue::json(v);
    }
    return InputValue::json(v);
}

// The pointer leads into v and is valid as long as v is unchanged. Null means that the value is
// not text, whichever of the two forms text can take.
const std::string* as_text(const InputValue& v) {
    if (auto s = std::get_if<std::string>(&v.v)) return s;
    if (auto j = std::get_if<json::Value>(&v.v); j != nullptr && j->is_string())
        return &j->as_string();
    return nullptr;
}

// Values that are not text go through their written form first, so the integer 1 compares as "1"
// and a JSON true as "true".
std::string trimmed_lower(const InputValue& v) {
    return to_lower(utf8::trim_white_space(input_text(v)));
}

// The caller decides what count means: code points for a text, entries for a vector, edges for an
// edge list. A limit that the spec does not set is not tested.
vn::Result<CoercedInput, Failure> check_length(const pack::InputSpec& spec, std::size_t count) {
    if (spec.min_length && count < *spec.min_length)
        return fail(spec.symbol + ": needs at least " + std::to_string(*spec.min_length) +
                    " entries, got " + std::to_string(count));
    if (spec.max_length && count > *spec.max_length)
        return fail(spec.symbol + ": allows at most " + std::to_string(*spec.max_length) +
                    " entries, got " + std::to_string(count));
    // The empty value merely signals success; callers use VN_CHECK and drop it.
    return CoercedInput{};
}

}  // namespace

// [SECTION] Writing values --------------------------------------------------------

std::string json_repr(const json::Value& v) { return json_repr_depth(v, 0); }

// Text comes out quoted and escaped as in Python, which suits messages; input_text gives the same
// text bare.
std::string input_repr(const InputValue& v) {
    switch (v.kind()) {
    case InputValue::Kind::Json:
        return json_repr(std::get<json::Value>(v.v));
    case InputValue::Kind::Str:
        return py::repr_str(std::get<std::string>(v.v));
    case InputValue::Kind::Int:
        return std::to_string(std::get<std::int64_t>(v.v));
    case InputValue::Kind::Float:
        return num::float_repr(std::get<double>(v.v));
    }
    return std::string();
}

std::string shortened(std::string text) {
    constexpr std::size_t kShownCharacters = 60;
    std::size_t chars = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Count code points: every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) continue;
        // Reached at the first byte of the 61st character, so the cut falls between characters and
        // leaves no partial sequence.
        if (chars == kShownCharacters) cut = i;
        ++chars;
    }
    // Texts of up to 80 characters stay whole. With 81, the first 60 remain, followed by an
    // ellipsis and "(81 characters)".
    if (chars <= kShownCharacters + 20) return text;
    text.resize(cut);
    text += "\u2026 (" + std::to_string(chars) + " characters)";
    return text;
}

// Strings held as std::string come back unquoted; all other values, JSON ones included, come back
// as input_repr writes them.
std::string input_text(const InputValue& v) {
    if (auto s = std::get_if<std::string>(&v.v)) return *s;
    return input_repr(v);
}

std::string items_repr(const std::vector<InputValue>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += input_repr(items[i]);
    }
    return out + "]";
}

std::string to_lower(std::string_view text) {
    // ICU takes the byte length as a 32-bit number, so the text has to be shorter than 2 GiB.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale keeps the result independent of the system's language; under Turkish rules
    // "I" would lower to a dotless i and choices would stop matching.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// [SECTION] Reading numbers ---------------------------------------------------------

std::optional<std::string> ungroup_digits(std::string_view text, char sep) {
    // Removes thousands separators from a decimal text, or gives nullopt when they do not stand
    // between proper groups. It checks the grouping alone; whether the result is a number is left
    // to the caller's parser.
    std::string_view t = utf8::trim_white_space(text);
    // Tells whether a separator starts at i and, if so, sets next to the byte after it. A run of
    // blanks counts as one separator, whereas each comma counts by itself. On false, next stays
    // unset.
    auto is_sep_at = [&](std::size_t i, std::size_t& next) {
        if (sep == ',') {
            if (t[i] != ',') return false;
            next = i + 1;
            return true;
        }
        std::size_t k = i;
        if (!utf8::is_white_space(utf8::decode(t, k))) return false;
        while (k < t.size()) {
            std::size_t m = k;
            if (!utf8::is_white_space(utf8::decode(t, m))) break;
            k = m;
        }
        next = k;
        return true;
    };
    bool any = false;
    for (std::size_t i = 0; i < t.size() && !any; ++i) {
        std::size_t next;
        any = is_sep_at(i, next);
    }
    // A text without separators comes back trimmed but otherwise unchecked, so even "abc" passes
    // here.
    if (!any) return std::string(t);
    std::string out;
    std::size_t i = 0;
    // Reading t[0] is valid because a separator was found, so t is not empty.
    if (t[0] == '+' || t[0] == '-') {
        out += t[0];
        i = 1;
        if (sep != ',') {  // blanks between a sign and its digits carry no meaning
            std::size_t next;
            // With blanks as separators, "- 1 000" thus becomes "-1000"; otherwise the blank would
            // close an empty group and be refused.
            if (i < t.size() && is_sep_at(i, next)) i = next;
        }
    }
    std::size_t groups = 0, group_len = 0;
    // Grouping applies to the integer part, which ends at the point or the exponent.
    while (i < t.size() && t[i] != '.' && t[i] != 'e' && t[i] != 'E') {
        std::size_t next;
        if (text::is_digit(t[i])) {
            out += t[i];
            ++group_len;
            ++i;
        } else if (is_sep_at(i, next)) {
            // The first group has one to three digits and each later one exactly three. "1,,000"
            // fails on the empty group and "1234,567" on the long first one.
            if (group_len == 0 || (groups == 0 ? group_len > 3 : group_len != 3))
                return std::nullopt;
            ++groups;
            group_len = 0;
            i = next;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no separator after it, so its length is tested here: "1,5" stops with a
    // group of one digit and is refused.
    if (groups > 0 && group_len != 3) return std::nullopt;
    // Separators after the point or in the exponent are refused, as in "1,000.000,5".
    for (std::size_t k = i; k < t.size(); ++k) {
        std::size_t next;
        if (is_sep_at(k, next)) return std::nullopt;
    }
    out.append(t.substr(i));
    return out;
}

// Turns one value into a finite double or a message that starts with the symbol. Vectors,
// matrices, edge weights and the fallback of coerce_integer all read their numbers here.
vn::Result<double, std::string> read_number(const InputValue& v, std::string_view symbol) {
    const std::string sym(symbol);
    double x = 0.0;
    switch (v.kind()) {
    case InputValue::Kind::Int:
        // Integers beyond 2^53 in size may round here, which is why coerce_integer takes them
        // before calling this.
        x = static_cast<double>(std::get<std::int64_t>(v.v));
        break;
    case InputValue::Kind::Float:
        x = std::get<double>(v.v);
        break;
    case InputValue::Kind::Str:
    case InputValue::Kind::Json: {
        const std::string* text = as_text(v);
        // No text means that the value is JSON of another kind, since a Str always gives a
        // pointer; the std::get below therefore cannot throw.
        if (text == nullptr) {
            const json::Value& j = std::get<json::Value>(v.v);
            // Booleans are refused by name and do not count as 1 or 0.
            if (j.is_bool())
                return vn::Err{sym + ": expected a number, got " +
                               (j.as_bool() ? "True" : "False")};
            if (j.is_number()) {
                auto d = j.to_f64();
                if (!d || !std::isfinite(*d))
                    return vn::Err{sym + ": " + shortened(json_repr(j)) + " is not a number"};
                return *d;
            }
            return vn::Err{sym + ": " + shortened(json_repr(j)) + " is not a number"};
        }
        // Commas only ever group thousands: "1,000" reads, "-1,5" does not.
        auto grouped = ungroup_digits(replace_all(*text, kMinus, "-"), ',');
        // A grouping error and a parse error both leave d empty and share one message, which shows
        // the value as it was given, not the normalized text.
        std::optional<double> d = grouped ? py::parse_float_text(*grouped) : std::nullopt;
        if (!d) return vn::Err{sym + ": " + shortened(input_repr(v)) + " is not a number"};
        x = *d;
        break;
    }
    }
    // Catches infinities and NaN, among them the NaN that element_value puts in place of a JSON
    // number outside the double range.
    if (!std::isfinite(x))
        return vn::Err{sym + ": " + shortened(input_repr(v)) + " is not a finite number"};
    return x;
}

// Covers values held as std::string; numbers and JSON values have no typed ratio.
std::optional<sym::Rational> typed_ratio(const InputValue& v) {
    const std::string* text = std::get_if<std::string>(&v.v);
    return text != nullptr ? typed_ratio(std::string_view(*text)) : std::nullopt;
}

namespace {

// A finite decimal text as its significant digits (an integer) times a power
// of ten. The power is kept apart, and held at kScaleCap when the text gives
// more, so that "1e999999999" costs no more to read than "1"; a ratio of two
// such decimals is then decided exactly whenever it is a double.
struct ScaledDecimal {
    // The value is digits times 10^exp10: "12.50" is held as 1250 with exp10 -2 and count 4. A
    // count of 0 means zero, and digits then keeps its default.
    sym::BigInt digits;
    std::int64_t exp10 = 0;
    std::int64_t count = 0;  // how many significant digits
};
// The cap leaves room for one more step of e * 10 + 9, and for adding the number of decimals,
// within 64 bits.
constexpr std::int64_t kScaleCap = std::int64_t{1} << 50;

// The text as units::read_decimal reads it (an optional sign, digits with an
// optional point and exponent), but for the words inf, infinity and nan.
std::optional<ScaledDecimal> scaled_decimal(std::string_view t) {
    // This call settles the syntax; the loops below rely on it and do not check the text again.
    auto near = units::read_decimal(t);
    if (!near || std::isnan(*near)) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string digits = negative ? "-" : "";
    ScaledDecimal out;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) {
            point = true;
            continue;
        }
        if (!text::is_digit(t[i])) break;
        any = true;
        // Decimals lower the power even when they are leading zeros: "0.05" passes two of them and
        // ends as 5 with exp10 -2.
        if (point) --out.exp10;
        // Leading zeros are not significant digits; counting them would distort the magnitude that
        // typed_ratio derives from count.
        if (out.count == 0 && t[i] == '0') continue;  // leading zeros
        digits += t[i];
        ++out.count;
    }
    if (!any) return std::nullopt;  // inf, infinity
    if (i < t.size()) {             // the exponent, which read_decimal has checked
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
        std::int64_t e = 0;
        // Capping after each digit keeps e bounded however long the exponent is.
        for (; i < t.size(); ++i) e = std::min(kScaleCap, e * 10 + (t[i] - '0'));
        // Adds to the power already lowered by the decimals: "1.5e3" has digits 15 and exp10 -1 +
        // 3 = 2, which is 1500.
        out.exp10 += minus ? -e : e;
    }
    // Must come before the BigInt is built, because the digit text is then empty or a bare "-",
    // which is not a number.
    if (out.count == 0) return out;  // zero
    out.digits = sym::BigInt(digits);
    return out;
}

// n must not be negative, since the cast would turn it into a huge exponent; typed_ratio passes
// the absolute value of its shift.
sym::BigInt power_of_ten(std::int64_t n) {
    sym::BigInt p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

}  // namespace

// Reads "a/b" as an exact fraction, so "1/3" is not rounded to a double. Gives nullopt when there
// is no slash, a side is not a finite decimal, the denominator is zero or the quotient does not
// fit a double.
std::optional<sym::Rational> typed_ratio(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // One side as the plain-number reading takes it: blanks may group
    // thousands, and the decimal reading must give a number.
    auto side = [](std::string_view t) -> std::optional<ScaledDecimal> {
        auto g = ungroup_digits(t, ' ');
        if (!g) return std::nullopt;
        return scaled_decimal(*g);
    };
    // Each side is ungrouped with blanks, so "1 000/3" has the numerator 1000.
    auto n = side(text.substr(0, slash));
    auto d = side(text.substr(slash + 1));
    // A zero denominator is refused before a zero numerator is looked at, so "0/0" gives no value
    // either.
    if (!n || !d || d->count == 0) return std::nullopt;
    // Zero returns at once, because its power says nothing about its size and the magnitude test
    // below could refuse it.
    if (n->count == 0) return sym::Rational(0);
    // The ratio's decimal magnitude lies within one of the digit counts'
    // difference plus the powers': far beyond the double range (both ways)
    // it is no number that a procedure computes with, and is not built.
    const std::int64_t shift = n->exp10 - d->exp10;
    // "1e999999999/1e999999999" has shift 0 and magnitude 0 and gives exactly 1, while
    // "1e999999999/1" is refused before any large power is computed.
    const std::int64_t magnitude = shift + n->count - d->count;
    if (magnitude > 400 || magnitude < -400) return std::nullopt;
    sym::Rational q(n->digits, d->digits);
    // GMP's rational arithmetic expects operands in lowest terms with a positive denominator, so
    // this has to precede the scaling.
    q.canonicalize();
    // For "1.5/0.25" the digits are 15 and 25 and the shift is -1 + 2 = 1: 3/5 times 10 gives 6.
    if (shift >= 0) {
        q *= sym::Rational(power_of_ten(shift));
    } else {
        q /= sym::Rational(power_of_ten(-shift));
    }
    // A ratio beyond the double range, or below it but not zero, is no number that a
    // procedure computes with.
    const double near = sym::rational_to_f64(q);
    // The magnitude test is coarse: "1e400/1" has magnitude 400 and passes it, but is infinite as
    // a double and stops here. The second condition catches a nonzero quotient that rounds to
    // zero.
    if (!std::isfinite(near) || (near == 0.0) != (q == 0)) return std::nullopt;
    return q;
}

// [SECTION] Items, vectors and matrices ---------------------------------------------

std::optional<std::vector<InputValue>> list_items(const InputValue& v) {
    // Strings are no list here; each caller splits or walks them by its own rules.
    const json::Value* j = std::get_if<json::Value>(&v.v);
    if (j == nullptr) return std::nullopt;
    std::vector<InputValue> out;
    if (j->is_array()) {
        out.reserve(j->items().size());
        for (const json::Value& item : j->items()) out.push_back(element_value(item));
        return out;
    }
    // An object counts as the list of its keys, as when iterating over a Python dict; the values
    // are dropped.
    if (j->is_object()) {
        for (const json::Member& m : j->members()) out.push_back(InputValue::str(m.key));
        return out;
    }
    return std::nullopt;
}

// Splits at commas, semicolons and white space alike and drops empty pieces, so "[1, 2;; 3]" gives
// three items. A comma always separates here: "1,000" becomes "1" and "000", not one thousand.
std::vector<std::string> split_items(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    // Removes one pair of enclosing brackets; inner ones remain part of the pieces.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < t.size();) {
        std::size_t start = i;
        char32_t c = utf8::decode(t, i);
        if (c == ',' || c == ';' || utf8::is_white_space(c)) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            // Copies the original bytes, not the decoded character, so a malformed byte stays as
            // it was typed.
            cur.append(t.substr(start, i - start));
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

namespace {

// Text is split into pieces and a JSON array is taken item by item; both then share one loop.
// Empty input gives an empty vector, which passes unless the spec sets a minimum length.
vn::Result<CoercedInput, Failure> coerce_vector(const pack::InputSpec& spec,
                                                const InputValue& value) {
    std::vector<InputValue> items;
    if (auto s = std::get_if<std::string>(&value.v)) {
        for (std::string& piece : split_items(*s))
            items.push_back(InputValue::str(std::move(piece)));
    } else {
        auto l = list_items(value);
        if (!l) return fail_silent();
        items = std::move(*l);
    }
    std::vector<double> out;
    out.reserve(items.size());
    for (const InputValue& item : items) {
        auto x = read_number(item, spec.symbol);
        // The first unreadable item ends the whole conversion with its message.
        if (!x.ok()) return fail(x.error());
        out.push_back(x.value());
    }
    // Lengths are checked after the numbers, so a bad entry is reported before a wrong count.
    VN_CHECK(check_length(spec, out.size()));
    return CoercedInput{std::move(out)};
}

// Rows of a matrix written as "[[1, 2], [3, 4]]": the "]" ... "[" boundaries
// between rows belong to no row.
std::vector<std::string> bracket_rows(std::string_view t) {
    while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
    // With the outer brackets gone, "[[1, 2], [3, 4]]" is "1, 2], [3, 4", and the boundary in the
    // middle splits it into "1, 2" and "3, 4".
    std::vector<std::string> rows;
    std::string cur;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == ']') {
            std::size_t j = i + 1;
            auto skip_ws = [&] {
                while (j < t.size()) {
                    std::size_t k = j;
                    if (!utf8::is_white_space(utf8::decode(t, k))) break;
                    j = k;
                }
            };
            skip_ws();
            // The comma between rows is optional, so "[1 2] [3 4]" inside the outer brackets
            // splits too.
            if (j < t.size() && t[j] == ',') ++j;
            skip_ws();
            if (j < t.size() && t[j] == '[') {
                rows.push_back(std::move(cur));
                cur.clear();
                // Continues after the "[" that opens the next row, so no bracket of the boundary
                // enters a row.
                i = j + 1;
                continue;
            }
        }
        // A "]" that no "[" follows is ordinary text and stays in the row.
        cur += t[i];
        ++i;
    }
    // The last row has no boundary after it; the result therefore holds at least one row, which
    // may be empty.
    rows.push_back(std::move(cur));
    return rows;
}

// Collects rows of items from text or from nested lists, reads every item with read_number and
// finally checks the shape.
vn::Result<CoercedInput, Failure> coerce_matrix(const pack::InputSpec& spec,
                                                const InputValue& value) {
    std::vector<std::vector<InputValue>> rows;
    if (auto s = std::get_if<std::string>(&value.v)) {
        std::string_view t = utf8::trim_white_space(*s);
        std::vector<std::string> texts;
        // Text that starts with "[[" uses the bracket notation; all other text has its rows split
        // at semicolons, as in "1 2; 3 4".
        if (t.substr(0, 2) == "[[") {
            texts = bracket_rows(t);
        } else {
            std::size_t start = 0;
            while (true) {
                std::size_t k = t.find(';', start);
                texts.emplace_back(
                    t.substr(start, k == std::string_view::npos ? t.npos : k - start));
                if (k == std::string_view::npos) break;
                start = k + 1;
            }
        }
        for (const std::string& row : texts) {
            // Blank rows are skipped, so a semicolon at the end adds no row.
            if (utf8::trim_white_space(row).empty()) continue;
            std::vector<InputValue> items;
            for (std::string& piece : split_items(row))
                items.push_back(InputValue::str(std::move(piece)));
            rows.push_back(std::move(items));
        }
    } else {
        auto l = list_items(value);
        if (!l) return fail_silent();
        for (const InputValue& row : *l) {
            std::vector<InputValue> items;
            if (auto rs = std::get_if<std::string>(&row.v)) {
                // A row given as a string inside a list is taken character by character, as Python
                // iterates a string: ["12", "34"] becomes the rows 1, 2 and 3, 4.
                for (std::size_t i = 0; i < rs->size();) {
                    std::size_t start = i;
                    // Called to move i past one character; the decoded value is not needed.
                    utf8::decode(*rs, i);
                    items.push_back(InputValue::str(rs->substr(start, i - start)));
                }
            } else {
                auto r = list_items(row);
                if (!r) return fail_silent();
                items = std::move(*r);
            }
            rows.push_back(std::move(items));
        }
    }
    std::vector<std::vector<double>> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<double> r;
        r.reserve(row.size());
        for (const InputValue& item : row) {
            auto x = read_number(item, spec.symbol);
            if (!x.ok()) return fail(x.error());
            r.push_back(x.value());
        }
        out.push_back(std::move(r));
    }
    // Also refuses a matrix without rows or with an empty first row, and keeps out[0] from being
    // read when there is none.
    bool rect = !out.empty() && !out[0].empty();
    for (const auto& r : out)
        if (r.size() != out[0].size()) rect = false;
    if (!rect) return fail(spec.symbol + ": expected a rectangular matrix (rows of equal length)");
    return CoercedInput{std::move(out)};
}

// [SECTION] Edge lists --------------------------------------------------------

// Python's \s for texts: Unicode white space and the four separators 0x1C-0x1F.
bool re_space(char32_t c) { return utf8::is_white_space(c) || (c >= 0x1C && c <= 0x1F); }
// Outside ASCII, ICU's decimal digit category decides, which matches what Python's \d accepts.
bool re_digit(char32_t c) {
    return c < 0x80 ? (c >= '0' && c <= '9')
                    : u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}
// The hyphen and the en dash join two nodes; the minus sign U+2212 does not and can be part of a
// name.
bool is_dash(char32_t c) { return c == '-' || c == U'\u2013'; }

// A weight: [-+−]?[\d.]+(?:[eE][-+]?\d+)? matched over the whole text.
bool is_weight(const std::u32string& w) {
    std::size_t i = 0, n = w.size();
    if (i < n && (w[i] == '-' || w[i] == '+' || w[i] == U'\u2212')) ++i;
    std::size_t d = i;
    while (i < n && (re_digit(w[i]) || w[i] == '.')) ++i;
    // At least one digit or point is required. This checks the form alone, so "1.2.3" passes and
    // is left to read_number.
    if (i == d) return false;
    if (i == n) return true;
    if (w[i] != 'e' && w[i] != 'E') return false;
    ++i;
    if (i < n && (w[i] == '-' || w[i] == '+')) ++i;
    d = i;
    while (i < n && re_digit(w[i])) ++i;
    // An exponent needs at least one digit, and nothing may follow it.
    return i != d && i == n;
}

// Encodes the code points from `from` up to but not including `to`. The function shares its name
// with the namespace; utf8::append still resolves because the lookup of a name before :: ignores
// functions.
std::string utf8(const std::u32string& s, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) utf8::append(out, s[k]);
    return out;
}

// Reads one edge text as "A-B [w]" or "A B [w]" (each as a whole); the groups
// that took part, or none. The scan is linear in the text: node names cannot
// hold blanks or dashes, so no split point needs to be tried twice.
std::optional<std::vector<std::string>> match_edge(const std::u32string& s) {
    std::size_t n = s.size();
    auto skip = [&](std::size_t i) {
        while (i < n && re_space(s[i])) ++i;
        return i;
    };
    // Reads what may follow the second node: nothing, or blanks and one weight. The weight is
    // appended to groups on success; on failure groups is unchanged.
    auto tail = [&](std::size_t i, std::vector<std::string>& groups) {
        std::size_t j = skip(i);
        if (j == n) return true;
        if (j == i) return false;  // a weight needs blanks before it
        std::size_t k = j;
        while (k < n && !re_space(s[k])) ++k;
        // Nothing but blanks may follow the weight, so a fourth word makes the form fail.
        if (skip(k) != n) return false;
        std::u32string w = s.substr(j, k - j);
        if (!is_weight(w)) return false;
        groups.push_back(utf8(s, j, k));
        return true;
    };
    // Dash form.
    {
        // The dash form is tried first: "A - 4" is an edge from A to 4, which the space form would
        // read as an edge from A to "-" with weight 4.
        std::vector<std::string> g;
        std::size_t i = skip(0), a = i;
        while (i < n && !re_space(s[i]) && !is_dash(s[i])) ++i;
        if (i > a) {
            g.push_back(utf8(s, a, i));
            i = skip(i);
            if (i < n && is_dash(s[i])) {
                i = skip(i + 1);
                std::size_t b = i;
                while (i < n && !re_space(s[i]) && !is_dash(s[i])) ++i;
                if (i > b) {
                    g.push_back(utf8(s, b, i));
                    // When the tail does not fit, the space form gets its turn: "A-B C-D" fails
                    // here after A and B and is then read as an edge between "A-B" and "C-D".
                    if (tail(i, g)) return g;
                }
            }
        }
    }
    // Space form.
    {
        // Starts with a new list, so groups gathered by the failed dash form are not carried over.
        std::vector<std::string> g;
        std::size_t i = skip(0), a = i;
        while (i < n && !re_space(s[i])) ++i;
        if (i == a) return std::nullopt;
        g.push_back(utf8(s, a, i));
        std::size_t j = skip(i);
        // A single word names no second node.
        if (j == i || j == n) return std::nullopt;
        std::size_t b = j;
        while (j < n && !re_space(s[j])) ++j;
        g.push_back(utf8(s, b, j));
        if (tail(j, g)) return g;
    }
    return std::nullopt;
}

// Text and list input are both brought to items of two or three values, which the second half
// checks and turns into Edge values. Repeated edges and an edge from a node to itself are kept.
vn::Result<CoercedInput, Failure> coerce_edges(const pack::InputSpec& spec,
                                               const InputValue& value) {
    std::vector<std::vector<InputValue>> items;
    if (auto s = std::get_if<std::string>(&value.v)) {
        std::string_view t = utf8::trim_white_space(*s);
        std::size_t start = 0;
        std::vector<std::string_view> pieces;
        // Runs one step past the last byte so that the final piece is pushed as well. Commas
        // separate edges here, so they cannot group the thousands of a weight.
        for (std::size_t i = 0; i <= t.size(); ++i) {
            if (i == t.size() || t[i] == ';' || t[i] == ',') {
                pieces.push_back(t.substr(start, i - start));
                start = i + 1;
            }
        }
        for (std::string_view piece : pieces) {
            std::string_view p = utf8::trim_white_space(piece);
            if (p.empty()) continue;
            std::u32string cps;
            // match_edge works with code point positions, so the en dash and non-ASCII blanks each
            // have to be one element.
            for (std::size_t i = 0; i < p.size();) cps.push_back(utf8::decode(p, i));
            auto g = match_edge(cps);
            if (!g)
                return fail(spec.symbol + ": cannot read the edge " + py::repr_str(p) +
                            "; write 'A-B 4' or 'A B 4'");
            std::vector<InputValue> item;
            for (std::string& part : *g) item.push_back(InputValue::str(std::move(part)));
            items.push_back(std::move(item));
        }
    } else {
        auto l = list_items(value);
        if (!l) return fail_silent();
        for (const InputValue& el : *l) {
            std::vector<InputValue> item;
            if (const std::string* es = as_text(el)) {
                // A string inside a list gives its characters: "AB" is the edge from A to B, and
                // "AB4" adds the weight 4.
                for (std::size_t i = 0; i < es->size();) {
                    std::size_t start = i;
                    utf8::decode(*es, i);
                    item.push_back(InputValue::str(es->substr(start, i - start)));
                }
            } else {
                auto r = list_items(el);
                if (!r) return fail_silent();
                item = std::move(*r);
            }
            items.push_back(std::move(item));
        }
    }
    std::vector<Edge> edges;
    bool weighted = false, unweighted = false;
    for (const auto& item : items) {
        if (item.size() != 2 && item.size() != 3)
            return fail(spec.symbol + ": each edge is (u, v) or (u, v, weight); got " +
                        shortened(items_repr(item)));
        // The trimmed view points into the temporary text from input_text and is copied before
        // that temporary ends. Numbers serve as names through their written form, so 1 and "1"
        // name the same node.
        std::string u(utf8::trim_white_space(input_text(item[0])));
        std::string v(utf8::trim_white_space(input_text(item[1])));
        if (u.empty() || v.empty())
            return fail(spec.symbol + ": an edge needs two node names; got " +
                        shortened(items_repr(item)));
        Edge e{std::move(u), std::move(v), std::nullopt};
        if (item.size() == 3) {
            auto w = read_number(item[2], spec.symbol);
            if (!w.ok()) return fail(w.error());
            e.weight = w.value();
            weighted = true;
        } else {
            unweighted = true;
        }
        edges.push_back(std::move(e));
    }
    // Tested after the loop, when every edge has been seen. With no edges both flags are false,
    // and the length check decides.
    if (weighted && unweighted)
        return fail(spec.symbol + ": give a weight for every edge or for none");
    VN_CHECK(check_length(spec, edges.size()));
    return CoercedInput{std::move(edges)};
}

// [SECTION] Dispatch by type ------------------------------------------------------

vn::Result<CoercedInput, Failure> coerce_text(const pack::InputSpec& spec,
                                              const InputValue& value) {
    // The text is kept exactly as given, without trimming; numbers and other values are refused,
    // not converted.
    const std::string* s = as_text(value);
    if (s == nullptr)
        return fail(spec.symbol + ": expected text, got " + shortened(input_repr(value)));
    VN_CHECK(check_length(spec, utf8::count(*s)));
    return CoercedInput{*s};
}

vn::Result<CoercedInput, Failure> coerce_choice(const pack::InputSpec& spec,
                                                const InputValue& value) {
    // Compares trimmed and lowered texts but returns the spelling of the spec, so later code can
    // compare with the declared choices directly. The first match wins.
    std::string t = trimmed_lower(value);
    for (const std::string& c : spec.choices)
        if (to_lower(c) == t) return CoercedInput{c};
    std::string list;
    for (std::size_t i = 0; i < spec.choices.size(); ++i) {
        if (i) list += ", ";
        list += spec.choices[i];
    }
    return fail(spec.symbol + ": one of " + list + "; got " + shortened(input_repr(value)));
}

vn::Result<CoercedInput, Failure> coerce_boolean(const pack::InputSpec& spec,
                                                 const InputValue& value) {
    // A JSON boolean is taken directly; everything else is compared as a word, which also lets the
    // integers 1 and 0 through.
    if (auto j = std::get_if<json::Value>(&value.v); j != nullptr && j->is_bool())
        return CoercedInput{j->as_bool()};
    std::string t = trimmed_lower(value);
    if (t == "true" || t == "yes" || t == "1") return CoercedInput{true};
    if (t == "false" || t == "no" || t == "0") return CoercedInput{false};
    return fail(spec.symbol + ": expected true or false, got " + shortened(input_repr(value)));
}

// A Str written as a whole number: sign (+, -, U+2212), a digit, then digits,
// commas and underscores; commas only between thousands groups.
std::optional<std::string> whole_number_text(std::string_view s) {
    // Nullopt is not yet an error: coerce_integer then tries the text as a general number, which
    // is how "4.0" is accepted.
    std::string t = replace_all(utf8::trim_white_space(s), kMinus, "-");
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // The first character after the sign must be a digit, so "_5" and ",5" are no whole numbers.
    if (i >= t.size() || !text::is_digit(t[i])) return std::nullopt;
    bool comma = false;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] == ',') comma = true;
        if (!text::is_digit(t[k]) && t[k] != ',' && t[k] != '_') return std::nullopt;
    }
    if (comma) {
        // Commas and underscores cannot be mixed in one number.
        if (t.find('_') != std::string::npos) return std::nullopt;
        auto g = ungroup_digits(t, ',');
        if (!g) return std::nullopt;
        return g;
    }
    // Underscores are dropped wherever they stand after the first digit: "1_000" gives "1000".
    std::string out;
    for (char c : t)
        if (c != '_') out += c;
    return out;
}

// Takes the exact routes first (a 64-bit integer, a JSON integer, whole-number text) and falls
// back to a double. The range limits are applied to the result of every route.
vn::Result<CoercedInput, Failure> coerce_integer(const pack::InputSpec& spec,
                                                 const InputValue& value) {
    auto inexact = [&] {
        return fail(spec.symbol + ": expected a whole number written exactly, got " +
                    shortened(input_repr(value)));
    };
    std::int64_t n = 0;
    bool have = false;
    const json::Value* j = std::get_if<json::Value>(&value.v);
    // Stops booleans before the numeric routes so that the message asks for a whole number.
    if (j != nullptr && j->is_bool())
        return fail(spec.symbol + ": expected a whole number, got " +
                    (j->as_bool() ? "True" : "False"));
    if (auto i = std::get_if<std::int64_t>(&value.v)) {
        n = *i;
        have = true;
    } else if (j != nullptr && j->is_number() && j->to_i64()) {
        n = *j->to_i64();
        have = true;
    } else if (auto s = std::get_if<std::string>(&value.v)) {
        if (auto digits = whole_number_text(*s)) {
            auto parsed = parse_i64(*digits);
            // Digits that exceed 64 bits are an error at once; falling back to a double would
            // silently round them.
            if (!parsed) return inexact();
            n = *parsed;
            have = true;
        }
    }
    if (!have) {
        auto x = read_number(value, spec.symbol);
        if (!x.ok()) return fail(x.error());
        double d = x.value();
        // Above 2^53 doubles no longer hold every integer, so a value from this route may differ
        // from what was written. "1e17" is refused, while the same number written out in digits
        // passes through parse_i64.
        if (d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) return inexact();
        n = static_cast<std::int64_t>(d);
    }
    // The limits are compared as doubles, and the message shows a limit in the spec's own wording
    // and the value with six significant digits.
    double nd = static_cast<double>(n);
    if (spec.min && nd < spec.min->value)
        return fail(spec.symbol + ": must be at least " + spec.min->text + ", got " +
                    num::format_significant(nd, 6));
    if (spec.max && nd > spec.max->value)
        return fail(spec.symbol + ": must be at most " + spec.max->text + ", got " +
                    num::format_significant(nd, 6));
    return CoercedInput{n};
}

using CoerceFn = vn::Result<CoercedInput, Failure> (*)(const pack::InputSpec&, const InputValue&);
// Pairs a declared type with its converter; all converters share one signature so that the table
// can hold them.
struct TypeEntry {
    pack::InputType type;
    CoerceFn fn;
};
// A new input type needs an entry here, otherwise coerce_input reports it as unknown.
constexpr TypeEntry kTypes[] = {
    {pack::InputType::Text, coerce_text},       {pack::InputType::Choice, coerce_choice},
    {pack::InputType::Boolean, coerce_boolean}, {pack::InputType::Integer, coerce_integer},
    {pack::InputType::Vector, coerce_vector},   {pack::InputType::Matrix, coerce_matrix},
    {pack::InputType::Edges, coerce_edges},
};

}  // namespace

// The entry point for a declared input: looks up the converter for the spec's type and returns its
// value or failure unchanged. Each converter applies the limits that concern its type.
vn::Result<CoercedInput, Failure> coerce_input(const pack::InputSpec& spec,
                                               const InputValue& value) {
    for (const TypeEntry& t : kTypes)
        if (t.type == spec.input_type()) return t.fn(spec, value);
    // Reached when no table entry matches; the message quotes the type as the spec writes it.
    return fail(spec.symbol + ": unknown input type " + py::repr_str(spec.type));
}

}  // namespace coerce
