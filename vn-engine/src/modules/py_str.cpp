// The text methods. Character classes and case mappings come from ICU; the
// title and capitalize rules, the padding and the argument rules are the
// engine's own.
//
// Sections:
//   [SECTION] UTF-8 and character classes
//   [SECTION] Case mappings
//   [SECTION] Argument helpers
//   [SECTION] The methods
//   [SECTION] Dispatch
#include "modules/py_str.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "base/utf8.h"
#include "runtime/py_iter.h"

namespace py {

// ---- [SECTION] UTF-8 and character classes --------------------------------

namespace {}  // namespace

std::size_t char_count(std::string_view s) { return utf8::count(s); }

// Goes through ICU for ASCII as well. The argument-free split, strip without a character set and
// isspace all share this test, so a no-break space (U+00A0) separates words, is stripped and
// counts as white space in all three.
bool is_space_char(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_alpha_char(char32_t c) {
    // ASCII is settled by two range tests and only code points from 0x80 on need an ICU lookup.
    // The answers agree, since the Alphabetic property below 0x80 covers exactly these letters.
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_upper_char(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    // A titlecase letter such as U+01C5 has neither the Uppercase nor the Lowercase property, so
    // both this test and is_lower_char answer false for it.
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lower_char(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

// ---- [SECTION] Case mappings ----------------------------------------------

namespace {

// The root-locale case map of this thread (language-independent full mappings).
UCaseMap* case_map() {
    // Opened on the first call in each thread and closed when that thread ends, so repeated
    // mappings reuse one map and no lock is needed.
    thread_local struct Holder {
        UCaseMap* m = nullptr;
        Holder() {
            UErrorCode err = U_ZERO_ERROR;
            m = ucasemap_open("", 0, &err);
            // The constructor runs once per thread, so a failed open stays null until the thread
            // ends; the destructor then has nothing to close.
            if (U_FAILURE(err)) m = nullptr;
        }
        ~Holder() {
            if (m) ucasemap_close(m);
        }
    } holder;
    return holder.m;
}

using CaseFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string map_case(std::string_view s, CaseFn fn) {
    if (s.empty()) return {};
    UCaseMap* m = case_map();
    // The spare 8 bytes let a short text grow without a second pass. Ten U+0390 are 20 bytes, but
    // upper-casing turns each into three code points of 2 bytes, so 60 bytes meet a buffer of 28
    // and the retry below runs.
    std::string out(s.size() + 8, '\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = fn(m, out.data(), static_cast<int32_t>(out.size()), s.data(),
                   static_cast<int32_t>(s.size()), &err);
    // On overflow ICU still returns the full length needed, so one retry with exactly n bytes is
    // enough. The error code must be reset first, because ICU calls return at once when it already
    // holds a failure.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), '\0');
        err = U_ZERO_ERROR;
        n = fn(m, out.data(), static_cast<int32_t>(out.size()), s.data(),
               static_cast<int32_t>(s.size()), &err);
    }
    if (U_FAILURE(err) || n < 0) return std::string(s);  // invalid text: left as it is
    // The first buffer is larger than the result, so the unused zero bytes are cut off here.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::string str_upper(std::string_view s) { return map_case(s, ucasemap_utf8ToUpper); }
std::string str_lower(std::string_view s) { return map_case(s, ucasemap_utf8ToLower); }

std::string str_capitalize(std::string_view s) {
    if (s.empty()) return {};
    std::size_t i = 0;
    // Moves i past the whole first character, however many bytes it has: for "éCOLE" i becomes 2,
    // giving "É" plus "cole". The first part may also grow, as "ßa" gives "SSa".
    utf8::next(s, i);
    return str_upper(s.substr(0, i)) + str_lower(s.substr(i));
}

std::string str_title(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    while (true) {
        std::size_t sp = s.find(' ', start);
        // With no further space, npos as the length takes the rest of the text. Two spaces in a
        // row yield an empty word, which capitalizes to nothing, so both spaces survive. Only the
        // plain space separates words: "a-b c" becomes "A-b C".
        out += str_capitalize(s.substr(start, sp == std::string_view::npos ? sp : sp - start));
        if (sp == std::string_view::npos) break;
        out += ' ';
        start = sp + 1;
    }
    return out;
}

// ---- [SECTION] Argument helpers -------------------------------------------

namespace {

// The result is a view, so the arguments must outlive its use. The index is checked before the
// kind, which keeps a missing argument apart from one of the wrong kind.
Result<std::string_view> text_arg(Args a, std::size_t i) {
    if (i >= a.size()) return fail(PyError::type("missing argument"));
    if (!a[i].is(Kind::Str)) return fail(PyError::type("a str is required"));
    return a[i].as_str();
}

// The searched part of the receiver: its first character and byte offset, or
// out of range when the start lies beyond the end.
struct Searched {
    // When this is set the two offsets below stay 0 and mean nothing, so callers must test it
    // before slicing.
    bool out_of_range = false;
    std::size_t start_char = 0;
    std::size_t start_byte = 0;
};

Result<Searched> resolve_start(std::string_view s, Args a) {
    Searched r;
    // A start that is absent or None means the beginning of the text, which the default values of
    // Searched already describe.
    if (a.size() < 2 || a[1].is(Kind::None)) return r;
    auto n = static_cast<std::int64_t>(char_count(s));
    const Value& v = a[1];
    std::int64_t start = 0;
    if (v.is(Kind::Bool)) {
        start = std::min<std::int64_t>(v.as_bool() ? 1 : 0, n + 1);
    } else if (v.is(Kind::Int)) {
        // A negative start counts from the end. With n = 5, -2 gives 3 and -9 is clamped to 0,
        // while 9 is clamped to 6, one past the last valid start, which is enough to be recognised
        // below.
        std::int64_t d = v.as_int();
        // Written so that n + d cannot overflow for the most negative d.
        start = d < 0 ? (d < -n ? 0 : n + d) : std::min(d, n + 1);
    } else if (v.is(Kind::BigInt)) {
        return fail(PyError::unsupported("an integer beyond 64 bits"));
    } else {
        return fail(PyError::type("an integer is required"));
    }
    // A start equal to n is still valid and leaves an empty rest, in which an empty substring can
    // be found; only n + 1 is out of range.
    if (start > n) {
        r.out_of_range = true;
        return r;
    }
    r.start_char = static_cast<std::size_t>(start);
    // Starts are given in characters but slices are cut in bytes, so both forms are kept: the byte
    // offset for cutting and the character offset for reporting positions.
    r.start_byte = utf8::byte_of_char(s, r.start_char);
    return r;
}

Value str_value(std::string&& s) { return new_str(std::move(s)); }

// Whether the text is only white space and not empty, and the like.
template <class Pred>
bool all_chars(std::string_view s, Pred p) {
    if (s.empty()) return false;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!p(utf8::next(s, i))) return false;
    }
    return true;
}

template <class Pred>
bool any_char(std::string_view s, Pred p) {
    // Stops at the first hit. An empty text has none, which makes isupper and islower both false
    // for it.
    std::size_t i = 0;
    while (i < s.size()) {
        if (p(utf8::next(s, i))) return true;
    }
    return false;
}

// ---- [SECTION] The methods --------------------------------------------------

enum class Search : std::uint8_t { Find, Index, Count };

// Searches bytes and converts only the final position to characters. This works because in valid
// UTF-8 a character's bytes never match in the middle of another character.
Result<Value> search_method(std::string_view s, Args a, Search which) {
    VN_TRY(std::string_view sub, text_arg(a, 0));
    VN_TRY(Searched r, resolve_start(s, a));
    // Decided before the substring is looked at, so an empty one is not found either: in "abc",
    // find("", 3) gives 3 but find("", 4) gives -1.
    if (r.out_of_range) {
        switch (which) {
        case Search::Find:
            return new_int(-1);
        case Search::Index:
            return fail(PyError::value("substring not found"));
        case Search::Count:
            return new_int(0);
        }
    }
    std::string_view hay = s.substr(r.start_byte);
    if (which == Search::Count) {
        // An empty substring matches before each character and once at the end, so "abc" gives 4.
        // It must be handled here, since the loop below would advance by 0 and never finish.
        if (sub.empty()) return new_int(static_cast<std::int64_t>(char_count(hay) + 1));
        std::int64_t n = 0;
        std::size_t pos = 0;
        while ((pos = hay.find(sub, pos)) != std::string_view::npos) {
            ++n;
            // Skipping the whole match counts non-overlapping occurrences: "aa" is counted twice
            // in "aaaa", not three times.
            pos += sub.size();
        }
        return new_int(n);
    }
    std::size_t pos = hay.find(sub);
    if (pos == std::string_view::npos) {
        if (which == Search::Index) return fail(PyError::value("substring not found"));
        return new_int(-1);
    }
    // The hit is relative to hay, so the start is added back. For "éaéb".find("b", 1), hay is
    // "aéb", the hit is at byte 3, which is 2 characters, and the result is 3.
    return new_int(static_cast<std::int64_t>(r.start_char + char_count(hay.substr(0, pos))));
}

Result<Value> affix_method(std::string_view s, Args a, bool prefix) {
    auto test = [prefix](std::string_view hay, std::string_view c) {
        // This check has to come first: for a suffix, hay.size() - c.size() is unsigned and would
        // wrap around when the candidate is longer than the text.
        if (c.size() > hay.size()) return false;
        return prefix ? hay.substr(0, c.size()) == c : hay.substr(hay.size() - c.size()) == c;
    };
    if (a.empty()) return fail(PyError::type("missing argument"));
    if (a.size() == 1 && !a[0].is(Kind::Tuple)) {
        VN_TRY(std::string_view c, text_arg(a, 0));
        return new_bool(test(s, c));
    }
    // The start is resolved before the candidates are examined. A start past the end therefore
    // gives false even for an empty candidate.
    VN_TRY(Searched r, resolve_start(s, a));
    if (r.out_of_range) return new_bool(false);
    std::string_view hay = s.substr(r.start_byte);
    if (a[0].is(Kind::Tuple)) {
        // Stops at the first match, so an element that is not a Str only raises an error if no
        // earlier one matched. An empty tuple gives false.
        for (const Value& c : a[0].as_tuple().items) {
            if (!c.is(Kind::Str)) return fail(PyError::type("a str is required"));
            if (test(hay, c.as_str())) return new_bool(true);
        }
        return new_bool(false);
    }
    VN_TRY(std::string_view c, text_arg(a, 0));
    return new_bool(test(hay, c));
}

Result<Value> replace_method(std::string_view s, Args a) {
    VN_TRY(std::string_view old, text_arg(a, 0));
    VN_TRY(std::string_view rep, text_arg(a, 1));
    std::string out;
    // An empty pattern puts the replacement before each character and at the end: "ab" with "-"
    // gives "-a-b-", and an empty text gives just "-". The search loop below could not advance on
    // an empty pattern.
    if (old.empty()) {
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t st = i;
            utf8::next(s, i);
            out += rep;
            out.append(s.substr(st, i - st));
        }
        out += rep;
        return str_value(std::move(out));
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t f = s.find(old, pos);
        if (f == std::string_view::npos) break;
        out.append(s.substr(pos, f - pos));
        out += rep;
        // Continues in the source text after the match, so inserted text is never searched again:
        // replacing "aa" by "b" in "aaa" gives "ba".
        pos = f + old.size();
    }
    out.append(s.substr(pos));
    return str_value(std::move(out));
}

Result<Value> split_method(std::string_view s, Args a) {
    std::vector<Value> pieces;
    if (a.empty()) {
        std::size_t i = 0;
        // Byte offset where the current word began, or npos between words. Runs of white space,
        // leading and trailing ones included, thus produce no empty pieces: "  a b " gives "a" and
        // "b", and a blank text gives an empty list.
        std::size_t word = std::string_view::npos;
        while (i < s.size()) {
            std::size_t st = i;
            char32_t c = utf8::next(s, i);
            if (is_space_char(c)) {
                if (word != std::string_view::npos)
                    pieces.push_back(new_str(s.substr(word, st - word)));
                word = std::string_view::npos;
            } else if (word == std::string_view::npos) {
                word = st;
            }
        }
        // A word that reaches the end of the text has no white space after it to close it, so it
        // is added here.
        if (word != std::string_view::npos) pieces.push_back(new_str(s.substr(word)));
        return new_list(std::move(pieces));
    }
    VN_TRY(std::string_view sep, text_arg(a, 0));
    // An empty separator splits between all characters and at both ends: "ab" gives "", "a", "b",
    // "". The loop below could not advance with it.
    if (sep.empty()) {
        pieces.push_back(new_str(std::string_view()));
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t st = i;
            utf8::next(s, i);
            pieces.push_back(new_str(s.substr(st, i - st)));
        }
        pieces.push_back(new_str(std::string_view()));
        return new_list(std::move(pieces));
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t f = s.find(sep, pos);
        if (f == std::string_view::npos) break;
        pieces.push_back(new_str(s.substr(pos, f - pos)));
        pos = f + sep.size();
    }
    // The rest is added even when empty, so k separators always give k + 1 pieces: "a,,b" gives
    // "a", "", "b", and an empty text gives one empty piece.
    pieces.push_back(new_str(s.substr(pos)));
    return new_list(std::move(pieces));
}

Value splitlines_method(std::string_view s) {
    std::vector<Value> lines;
    std::size_t pos = 0;
    // Ending the loop at the end of the text means a final line break opens no extra empty line:
    // "a\r\nb\n" gives "a" and "b", while "\n\n" gives two empty lines.
    while (pos < s.size()) {
        std::size_t nl = s.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back(new_str(s.substr(pos)));
            break;
        }
        std::size_t end = nl;
        // A '\r' is dropped only directly before '\n'; elsewhere it stays in the line. The test
        // end > pos keeps s[end - 1] inside the current line.
        if (end > pos && s[end - 1] == '\r') --end;
        lines.push_back(new_str(s.substr(pos, end - pos)));
        pos = nl + 1;
    }
    return new_list(std::move(lines));
}

enum class Side : std::uint8_t { Both, Left, Right };

Result<Value> strip_method(std::string_view s, Args a, Side side) {
    // The argument is a set of code points, not a prefix or suffix: "xxabyx" stripped by "xy"
    // gives "ab". An empty argument strips nothing, because by_set stays true and no character is
    // found in the set.
    std::vector<char32_t> set;
    bool by_set = !a.empty();
    if (by_set) {
        VN_TRY(std::string_view chars, text_arg(a, 0));
        std::size_t i = 0;
        while (i < chars.size()) set.push_back(utf8::next(chars, i));
    }
    auto strip_it = [&](char32_t c) {
        if (by_set) return std::find(set.begin(), set.end(), c) != set.end();
        return is_space_char(c);
    };
    std::size_t b = 0;
    std::size_t e = s.size();
    if (side != Side::Right) {
        while (b < e) {
            // Reads ahead with a copy, so b moves only once the character is known to be stripped.
            std::size_t i = b;
            if (!strip_it(utf8::next(s, i))) break;
            b = i;
        }
    }
    if (side != Side::Left) {
        while (e > b) {
            // Steps back over continuation bytes to the lead byte, so that a whole character is
            // decoded and tested. The bound b keeps the step within what the left pass left over.
            std::size_t st = e - 1;
            while (st > b && utf8::is_cont(static_cast<unsigned char>(s[st]))) --st;
            std::size_t i = st;
            if (!strip_it(utf8::next(s, i))) break;
            e = st;
        }
    }
    return new_str(s.substr(b, e - b));
}

// Names the side on which the text ends up, not the side that is filled: Left, used for ljust,
// puts all the fill on the right.
enum class Pad : std::uint8_t { Center, Left, Right };

Result<Value> pad_method(std::string_view s, Args a, Pad how) {
    if (a.empty()) return fail(PyError::type("width"));
    VN_TRY(std::int64_t width, to_i64(a[0]));
    std::string_view fill = " ";
    if (a.size() >= 2) {
        VN_TRY(std::string_view f, text_arg(a, 1));
        // Only the first character of the fill argument is used, with all its bytes; an empty one
        // leaves the space in place.
        if (!f.empty()) {
            std::size_t i = 0;
            utf8::next(f, i);
            fill = f.substr(0, i);
        }
    }
    auto n = static_cast<std::int64_t>(char_count(s));
    // A width at or below the length (a negative one included) leaves the text as it is.
    if (width <= n) return new_str(s);
    std::int64_t pad = width - n;
    std::int64_t left = 0;
    switch (how) {
    case Pad::Center:
        // An odd amount of padding puts the extra fill on the left only when the width is odd too.
        // "ab" in width 5 gets 2 left and 1 right; "a" in width 4 gets 1 left and 2 right.
        left = pad / 2 + ((pad & 1) && (width & 1) ? 1 : 0);
        break;
    case Pad::Left:
        left = 0;
        break;
    case Pad::Right:
        left = pad;
        break;
    }
    std::int64_t right = pad - left;
    std::string out;
    out.reserve(s.size() + static_cast<std::size_t>(pad) * fill.size());
    for (std::int64_t k = 0; k < left; ++k) out += fill;
    out += s;
    for (std::int64_t k = 0; k < right; ++k) out += fill;
    return str_value(std::move(out));
}

Result<Value> zfill_method(std::string_view s, Args a) {
    if (a.empty()) return fail(PyError::type("zfill"));
    VN_TRY(std::int64_t width, to_i64(a[0]));
    auto n = static_cast<std::int64_t>(char_count(s));
    if (width <= n) return new_str(s);
    std::string out;
    std::string_view rest = s;
    // A leading sign is written before the zeros but still counts towards the width: "-7" with
    // width 4 gives "-007".
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        out += s[0];
        rest.remove_prefix(1);
    }
    out.append(static_cast<std::size_t>(width - n), '0');
    out += rest;
    return str_value(std::move(out));
}

Result<Value> join_method(std::string_view sep, Args a) {
    if (a.empty()) return fail(PyError::type("join"));
    // All items are collected before the first is checked, so an error from the iteration comes
    // ahead of one about an item that is not a Str.
    VN_TRY(std::vector<Value> items, iter_values(a[0]));
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].is(Kind::Str)) return fail(PyError::type("a str is required"));
        if (k > 0) out += sep;
        out += items[k].as_str();
    }
    return str_value(std::move(out));
}

// ---- [SECTION] Dispatch ---------------------------------------------------

enum class StrFn : std::uint8_t {
    Join,
    Find,
    Index,
    Count,
    StartsWith,
    EndsWith,
    Replace,
    Split,
    SplitLines,
    Strip,
    LStrip,
    RStrip,
    Center,
    LJust,
    RJust,
    ZFill,
    Upper,
    Lower,
    Capitalize,
    Title,
    IsDigit,
    IsAscii,
    IsAlpha,
    IsUpper,
    IsLower,
    IsSpace
};

// One name and its code. A new text method needs a StrFn value, a row in kStrMethods and a case in
// call_str_method.
struct StrEntry {
    std::string_view name;
    StrFn fn;
};

constexpr StrEntry kStrMethods[] = {
    {"join", StrFn::Join},
    {"find", StrFn::Find},
    {"index", StrFn::Index},
    {"count", StrFn::Count},
    {"startswith", StrFn::StartsWith},
    {"endswith", StrFn::EndsWith},
    {"replace", StrFn::Replace},
    {"split", StrFn::Split},
    {"splitlines", StrFn::SplitLines},
    {"strip", StrFn::Strip},
    {"lstrip", StrFn::LStrip},
    {"rstrip", StrFn::RStrip},
    {"center", StrFn::Center},
    {"ljust", StrFn::LJust},
    {"rjust", StrFn::RJust},
    {"zfill", StrFn::ZFill},
    {"upper", StrFn::Upper},
    {"lower", StrFn::Lower},
    {"capitalize", StrFn::Capitalize},
    {"title", StrFn::Title},
    {"isdigit", StrFn::IsDigit},
    {"isascii", StrFn::IsAscii},
    {"isalpha", StrFn::IsAlpha},
    {"isupper", StrFn::IsUpper},
    {"islower", StrFn::IsLower},
    {"isspace", StrFn::IsSpace},
};

}  // namespace

Result<Value> call_str_method(std::string_view s, std::string_view name, Args a) {
    const StrEntry* entry = nullptr;
    for (const StrEntry& e : kStrMethods) {
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    // An unknown name fails here, before any argument is looked at.
    if (!entry) return fail(PyError::unsupported("str." + std::string(name)));
    switch (entry->fn) {
    case StrFn::Join:
        return join_method(s, a);
    case StrFn::Find:
        return search_method(s, a, Search::Find);
    case StrFn::Index:
        return search_method(s, a, Search::Index);
    case StrFn::Count:
        return search_method(s, a, Search::Count);
    case StrFn::StartsWith:
        return affix_method(s, a, true);
    case StrFn::EndsWith:
        return affix_method(s, a, false);
    case StrFn::Replace:
        return replace_method(s, a);
    case StrFn::Split:
        return split_method(s, a);
    case StrFn::SplitLines:
        return splitlines_method(s);
    case StrFn::Strip:
        return strip_method(s, a, Side::Both);
    case StrFn::LStrip:
        return strip_method(s, a, Side::Left);
    case StrFn::RStrip:
        return strip_method(s, a, Side::Right);
    case StrFn::Center:
        return pad_method(s, a, Pad::Center);
    case StrFn::LJust:
        return pad_method(s, a, Pad::Left);
    case StrFn::RJust:
        return pad_method(s, a, Pad::Right);
    case StrFn::ZFill:
        return zfill_method(s, a);
    case StrFn::Upper:
        return str_value(str_upper(s));
    case StrFn::Lower:
        return str_value(str_lower(s));
    case StrFn::Capitalize:
        return str_value(str_capitalize(s));
    case StrFn::Title:
        return str_value(str_title(s));
    // Only ASCII 0 to 9 count, so U+0663 gives false; an empty text gives false too.
    case StrFn::IsDigit:
        return new_bool(all_chars(s, [](char32_t c) { return c >= '0' && c <= '9'; }));
    // Testing bytes is enough, as each byte of a non-ASCII character is 0x80 or above in UTF-8.
    // Unlike the other class tests, this one is true for an empty text.
    case StrFn::IsAscii:
        return new_bool(std::all_of(s.begin(), s.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    case StrFn::IsAlpha:
        return new_bool(all_chars(s, is_alpha_char));
    case StrFn::IsUpper:
        // A text with no cased letter (digits only, or letters without case such
        // as CJK ideographs) is neither upper nor lower case.
        return new_bool(any_char(s, is_upper_char) && !any_char(s, is_lower_char));
    case StrFn::IsLower:
        return new_bool(any_char(s, is_lower_char) && !any_char(s, is_upper_char));
    case StrFn::IsSpace:
        return new_bool(all_chars(s, is_space_char));
    }
    return fail(PyError::unsupported("str." + std::string(name)));
}

}  // namespace py
