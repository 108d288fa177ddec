// Units and dimensions: the unit table and its indexes, the tokenizer and the
// recursive reader of unit expressions. Exponent arithmetic is done in 128
// bits and checked back into 64 bits, so no text can overflow a signed
// integer.
#include "capability/units.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "base/utf8.h"

namespace units {

namespace {

using i128 = __int128;

constexpr double kPi = 3.141592653589793;

// The unit table's rows (capability/unit_table.inc).
#define DIM(...) \
    std::array<std::int64_t, 8> { __VA_ARGS__ }
// Turns one table line into a UnitRow initializer with its trailing comma, so the included file
// can form the body of the array. Values are matched to fields by position, so a change to the
// column order must be made in UnitRow too.
#define VN_UNIT(symbol, quantity, dim, factor, offset, engine, prefixed, base, words) \
    UnitRow{symbol, quantity, dim, factor, offset, engine, prefixed, base, words},
// The rows have static storage, so the row pointers and string views held by the indexes below
// stay valid for the whole run.
constexpr UnitRow kUnitRows[] = {
#include "capability/unit_table.inc"
};

// The blank-separated items of a column.
std::vector<std::string_view> table_items(std::string_view column) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < column.size()) {
        std::size_t end = column.find(' ', i);
        if (end == std::string_view::npos) end = column.size();
        // A run of blanks makes no empty item: in "a  b" the second blank is found at its own
        // start and skipped. The views point into the column and own nothing.
        if (end > i) out.push_back(column.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

// A word of the words column with its marks read.
struct MarkedUnitWord {
    std::string_view word;
    bool question_only = false;
    bool command_only = false;
    bool as_typed = false;
    bool exact = false;  // spelled with a capital letter
};

// Marks are read in a fixed order: at most one of ? and !, then ~. So "!~Ab" is a command-only,
// as-typed word "Ab", while in "~?ab" the question mark stays part of the word.
MarkedUnitWord read_word_marks(std::string_view item) {
    MarkedUnitWord w;
    if (!item.empty() && item.front() == '?') {
        w.question_only = true;
        item.remove_prefix(1);
    } else if (!item.empty() && item.front() == '!') {
        w.command_only = true;
        item.remove_prefix(1);
    }
    if (!item.empty() && item.front() == '~') {
        w.as_typed = true;
        item.remove_prefix(1);
    }
    w.word = item;
    // If lower-casing changes the word it holds a capital letter, which makes it exact.
    w.exact = text::ascii_lower(item) != item;
    return w;
}

// The engine's spellings, sorted, each with its row.
const std::vector<std::pair<std::string_view, const UnitRow*>>& engine_spelling_index() {
    // Built once on the first call; initialization of a local static is thread-safe, and
    // afterwards the index is only read.
    static const auto index = [] {
        std::vector<std::pair<std::string_view, const UnitRow*>> out;
        for (const UnitRow& row : kUnitRows)
            for (std::string_view spelling : table_items(row.engine))
                out.emplace_back(spelling, &row);
        // lookup_unit_symbol does a binary search by this same order, so the sort key and its
        // comparison must change together.
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }();
    return index;
}

// The command reader's words by their lower-case forms, sorted.
const std::vector<std::pair<std::string, CommandUnitWord>>& command_word_index() {
    static const auto index = [] {
        std::vector<std::pair<std::string, CommandUnitWord>> out;
        for (const UnitRow& row : kUnitRows)
            for (std::string_view item : table_items(row.words)) {
                MarkedUnitWord w = read_word_marks(item);
                // Words marked for questions alone stay out of this index; question_unit_words
                // leaves out the command-only ones in turn.
                if (w.question_only) continue;
                // The key is an owned lower-case string, but the entry keeps the table's spelling
                // and its exact and as-typed marks, so a caller can still compare them with what
                // was typed.
                out.emplace_back(text::ascii_lower(w.word),
                                 CommandUnitWord{&row, w.word, w.exact, w.as_typed});
            }
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }();
    return index;
}

// Letter case matters: M is 1e6 and m is 1e-3. Micro is accepted as u, as the micro sign and as
// the Greek letter mu, which look alike but are different code points.
std::optional<double> prefix_factor(char32_t c) {
    switch (c) {
    case U'G':
        return 1e9;
    case U'M':
        return 1e6;
    case U'k':
        return 1e3;
    case U'c':
        return 1e-2;
    case U'm':
        return 1e-3;
    case U'u':
    case U'\u00B5':
    case U'\u03BC':
        return 1e-6;
    case U'n':
        return 1e-9;
    case U'p':
        return 1e-12;
    case U'f':
        return 1e-15;
    default:
        return std::nullopt;
    }
}

// Euclid's algorithm on the absolute values. With a zero numerator it returns the denominator, so
// reduce() turns 0/5 into 0/1.
i128 gcd128(i128 a, i128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Reduces n/d (d != 0) and moves the sign to the numerator; none when the
// result does not fit 64 bits.
std::optional<Exponent> reduce(i128 n, i128 d) {
    // For 6/-4 the sign moves first, giving -6/4; the divisor 2 then gives -3/2. A positive
    // denominator gives each fraction one form.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    i128 g = gcd128(n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    if (n == 0) d = 1;
    constexpr i128 lo = INT64_MIN, hi = INT64_MAX;
    // The range is tested after reduction, so large intermediate products pass if they shrink
    // enough. The denominator is positive by now and needs only the upper bound.
    if (n < lo || n > hi || d > hi) return std::nullopt;
    return Exponent{static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)};
}

// Table exponents are whole numbers, hence the denominator 1. The offset is not set here; the
// caller adds it where it applies.
Unit unit_of_row(const std::array<std::int64_t, 8>& exps, double factor) {
    Unit u;
    for (std::size_t i = 0; i < 8; ++i) u.dim.e[i] = Exponent{exps[i], 1};
    u.factor = factor;
    return u;
}

// Letters and numbers of all scripts, with ASCII settled before asking ICU. The tokenizer uses it
// to see whether a 1 runs on into something longer.
bool is_alnum(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
    auto t = u_charType(static_cast<UChar32>(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// Digits are not word characters, so "m2" is not read as a power: the tokenizer takes "m" and then
// refuses the 2.
bool is_word_char(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == U'\u00B0' || c == U'\u00B5' ||
           c == U'\u03A9' || c == U'\u03BC';
}

std::string not_a_unit(std::string_view text) { return "not a unit: " + std::string(text); }

// Splits the normalized text into tokens; false on a character no token takes.
bool tokenize(const std::u32string& s, std::vector<std::string>& out) {
    std::size_t i = 0, n = s.size();
    // Tokens go back to UTF-8 because the unit table is searched by UTF-8 spelling.
    auto emit = [&](std::size_t from, std::size_t to) {
        std::string t;
        for (std::size_t k = from; k < to; ++k) utf8::append(t, s[k]);
        out.push_back(std::move(t));
    };
    while (i < n) {
        char32_t c = s[i];
        if (utf8::is_white_space(c)) {
            ++i;
            continue;
        }
        // A percent sign is always a token by itself; the parser looks it up in the table like a
        // word.
        if (c == '(' || c == ')' || c == '*' || c == '/' || c == '%') {
            emit(i, i + 1);
            ++i;
            continue;
        }
        // The only plain number allowed is a lone 1, as in "1/s". Something like "10", "1.5" or
        // "1_" is refused here, so scale factors cannot be written into a unit.
        if (c == '1') {
            if (i + 1 < n && (is_alnum(s[i + 1]) || s[i + 1] == '.' || s[i + 1] == '_'))
                return false;
            emit(i, i + 1);
            ++i;
            continue;
        }
        // An exponent becomes a single token, caret and parentheses included, such as "^-2",
        // "^0.5" or "^(-1/2)". This keeps its slash and brackets apart from those that
        // parse_product and parse_factor act on.
        if (c == '^') {
            std::size_t j = i + 1;
            // Blanks may stand inside the brackets and around the slash, but not between the minus
            // and its digits. The denominator takes no sign, and a decimal point is not accepted
            // in this form.
            if (j < n && s[j] == '(') {
                ++j;
                while (j < n && utf8::is_white_space(s[j])) ++j;
                if (j < n && s[j] == '-') ++j;
                std::size_t d = j;
                while (j < n && text::is_digit(s[j])) ++j;
                if (j == d) return false;
                while (j < n && utf8::is_white_space(s[j])) ++j;
                if (j < n && s[j] == '/') {
                    ++j;
                    while (j < n && utf8::is_white_space(s[j])) ++j;
                    d = j;
                    while (j < n && text::is_digit(s[j])) ++j;
                    if (j == d) return false;
                    while (j < n && utf8::is_white_space(s[j])) ++j;
                }
                if (j >= n || s[j] != ')') return false;
                emit(i, j + 1);
                i = j + 1;
                continue;
            }
            if (j < n && s[j] == '-') ++j;
            std::size_t d = j;
            while (j < n && text::is_digit(s[j])) ++j;
            if (j == d) return false;
            // The point is taken only if a digit follows. In "^2." the token ends at the 2, and
            // the next round refuses the point.
            if (j + 1 < n && s[j] == '.' && text::is_digit(s[j + 1])) {
                ++j;
                while (j < n && text::is_digit(s[j])) ++j;
            }
            emit(i, j);
            i = j;
            continue;
        }
        // A word takes as many letters as it can, so units written without a separator form one
        // word, and a product needs its sign.
        if (is_word_char(c)) {
            std::size_t j = i;
            while (j < n && is_word_char(s[j])) ++j;
            emit(i, j);
            i = j;
            continue;
        }
        return false;
    }
    return true;
}

// Combines two units by "*" (sign +1) or "/" (sign -1); none on exponent overflow.
std::optional<Unit> combine(const Unit& a, const Unit& b, int sign) {
    Unit r;
    for (std::size_t i = 0; i < 8; ++i) {
        // Exponents add as fractions: 1/2 and 1/3 give (1*3 + 1*2)/6 = 5/6 for a product and 1/6
        // for a quotient. Each cross product of 64-bit values stays below 2^127 even after the
        // addition, so 128 bits are enough.
        i128 n =
            i128(a.dim.e[i].num) * b.dim.e[i].den + sign * (i128(b.dim.e[i].num) * a.dim.e[i].den);
        i128 d = i128(a.dim.e[i].den) * b.dim.e[i].den;
        auto e = reduce(n, d);
        if (!e) return std::nullopt;
        r.dim.e[i] = *e;
    }
    r.factor = sign > 0 ? a.factor * b.factor : a.factor / b.factor;
    // A plain zero is right because parse_product refuses units with an offset before calling
    // this.
    r.offset = 0.0;
    return r;
}

// Accepts one optional sign and then digits alone, without blanks; callers trim first. Empty text,
// a bare sign and values outside 64 bits give none.
std::optional<std::int64_t> parse_i64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t start = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        start = 1;
    }
    if (start == s.size()) return std::nullopt;
    for (std::size_t k = start; k < s.size(); ++k)
        if (!text::is_digit(static_cast<unsigned char>(s[k]))) return std::nullopt;
    // Read the magnitude as unsigned so that the most negative value fits.
    std::uint64_t mag = 0;
    auto [p, ec] = std::from_chars(s.data() + start, s.data() + s.size(), mag);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (neg) {
        if (mag > std::uint64_t(INT64_MAX) + 1) return std::nullopt;
        // The magnitude 2^63 has no positive 64-bit counterpart, so the negation is done in 128
        // bits and the result narrowed afterwards.
        return static_cast<std::int64_t>(-static_cast<i128>(mag));
    }
    if (mag > std::uint64_t(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(mag);
}

}  // namespace

// --- Text helpers -----------------------------------------------------------

std::optional<double> read_decimal(std::string_view text) {
    std::size_t i = 0, n = text.size();
    bool neg = false;
    // One sign is taken off here because from_chars does not accept a leading plus. In "+-5" the
    // remaining "-5" has no digit at its start and is refused below.
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    std::string_view body = text.substr(i);
    // Compares without regard to ASCII case by setting bit 0x20. The word passed in must be
    // lower-case letters, for which only the two cases of a letter can match.
    auto lower_eq = [](std::string_view a, std::string_view word) {
        if (a.size() != word.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (static_cast<char>(a[k] | 0x20) != word[k]) return false;
        return true;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (lower_eq(body, "inf") || lower_eq(body, "infinity")) return neg ? -inf : inf;
    if (lower_eq(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // Grammar check first: from_chars would accept forms this reading refuses.
    std::size_t k = 0, digits = 0;
    long long lead = 0;  // decimal position of the first non-zero digit
    bool seen_nonzero = false;
    long long int_digits = 0;
    while (k < body.size() && text::is_digit(body[k])) {
        if (body[k] != '0' && !seen_nonzero) seen_nonzero = true;
        // Counts whole-number digits from the first non-zero one on, so "0012" counts 2. The count
        // is used only if the value leaves the double range.
        if (seen_nonzero) ++int_digits;
        ++k;
        ++digits;
    }
    long long frac_zeros = 0;
    if (k < body.size() && body[k] == '.') {
        ++k;
        while (k < body.size() && text::is_digit(body[k])) {
            // Counts the zeros between the point and the first non-zero digit, 2 for "0.001".
            // After a non-zero whole part, as in "10.001", none are counted.
            if (!seen_nonzero) {
                if (body[k] == '0') {
                    ++frac_zeros;
                } else {
                    seen_nonzero = true;
                }
            }
            ++k;
            ++digits;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (digits == 0) return std::nullopt;
    long long exp10 = 0;
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        bool eneg = false;
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) {
            eneg = body[k] == '-';
            ++k;
        }
        std::size_t e0 = k;
        while (k < body.size() && text::is_digit(body[k])) {
            // The exponent stops growing once it reaches 1e9, so a very long digit string cannot
            // overflow it. By then the value is far outside the double range for any text of
            // ordinary length.
            if (exp10 < 1000000000) exp10 = exp10 * 10 + (body[k] - '0');
            ++k;
        }
        if (k == e0) return std::nullopt;
        if (eneg) exp10 = -exp10;
    }
    if (k != body.size()) return std::nullopt;
    double v = 0.0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range: decide by the decimal exponent of the value.
        lead = int_digits > 0 ? int_digits : -frac_zeros;
        // from_chars reports too large and too small alike, so the size decides: "1e400" gives 1 +
        // 400 > 0 and infinity, "0.001e-400" gives -2 - 400 and zero.
        v = (lead + exp10 > 0) ? inf : 0.0;
    } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    // The sign goes back on last, so it also holds for the out-of-range results: "-1e400" is minus
    // infinity and "-0" is negative zero.
    return neg ? -v : v;
}

// --- Units ------------------------------------------------------------------

std::string normalize_char(char32_t c) {
    // Rewrites typographic signs to the ASCII the tokenizer knows, so that a superscript two reads
    // like "^2". One character may become two, which is why the result is a string.
    switch (c) {
    case U'\u00B2':
        return "^2";
    case U'\u00B3':
        return "^3";
    case U'\u00B7':
    case U'\u22C5':
        return "*";
    case U'\u2212':
        return "-";
    default: {
        std::string s;
        utf8::append(s, c);
        return s;
    }
    }
}

std::optional<UnitSymbol> lookup_unit_symbol(std::string_view word) {
    const auto& index = engine_spelling_index();
    auto at =
        std::lower_bound(index.begin(), index.end(), word,
                         [](const auto& entry, std::string_view w) { return entry.first < w; });
    // lower_bound gives the first spelling not below the word, so equality still has to be tested.
    // The match is case-sensitive.
    if (at == index.end() || at->first != word) return std::nullopt;
    const UnitRow& row = *at->second;
    return UnitSymbol{row.exps, row.factor, row.offset, row.prefixed};
}

// --- The unit table ----------------------------------------------------------

std::span<const UnitRow> unit_rows() { return kUnitRows; }

const UnitRow* unit_with_symbol(std::string_view symbol) {
    for (const UnitRow& row : kUnitRows)
        if (row.symbol == symbol) return &row;
    return nullptr;
}

// The caller must pass the word in lower case, as the index keys are; a word with a capital finds
// nothing.
std::optional<CommandUnitWord> command_unit_word(std::string_view lower) {
    const auto& index = command_word_index();
    auto at =
        std::lower_bound(index.begin(), index.end(), lower,
                         [](const auto& entry, std::string_view w) { return entry.first < w; });
    if (at == index.end() || at->first != lower) return std::nullopt;
    return at->second;
}

std::vector<QuestionUnitWord> question_unit_words(std::string_view quantity) {
    std::vector<QuestionUnitWord> out;
    for (const UnitRow& row : kUnitRows) {
        if (row.quantity != quantity) continue;
        for (std::string_view item : table_items(row.words)) {
            MarkedUnitWord w = read_word_marks(item);
            // Words with a capital letter are left out along with the command-only ones. The rest
            // come in table order, each with its row.
            if (!w.command_only && !w.exact) out.push_back({w.word, &row});
        }
    }
    return out;
}

// Reads "p/q", a decimal or a whole number into lowest terms with a positive denominator. None
// stands for text that does not read and for a result that does not fit 64 bits.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_rational(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    if (t.empty()) return std::nullopt;
    auto out = [](i128 n, i128 d) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
        auto e = reduce(n, d);
        if (!e) return std::nullopt;
        return std::make_pair(e->num, e->den);
    };
    if (auto slash = t.find('/'); slash != std::string_view::npos) {
        auto n = parse_i64(utf8::trim_white_space(t.substr(0, slash)));
        auto d = parse_i64(utf8::trim_white_space(t.substr(slash + 1)));
        // The zero test must come before reduce(), which relies on a non-zero denominator. A
        // negative one is allowed: "1/-2" gives -1/2.
        if (!n || !d || *d == 0) return std::nullopt;
        return out(*n, *d);
    }
    // The digits on both sides of the point are joined over a power of ten: "-1.25" becomes
    // 125/100, then -125/100, then -5/4.
    if (auto dot = t.find('.'); dot != std::string_view::npos) {
        std::string_view ip = t.substr(0, dot);
        while (!ip.empty() && (ip[0] == '+' || ip[0] == '-')) ip.remove_prefix(1);
        std::string_view fp = t.substr(dot + 1);
        // With 18 decimals at most, the power of ten stays at or below 10^18 and fits 64 bits.
        if (fp.size() > 18) return std::nullopt;
        auto n = parse_i64(std::string(ip) + std::string(fp));
        if (!n) return std::nullopt;
        i128 d = 1;
        for (std::size_t k = 0; k < fp.size(); ++k) d *= 10;
        i128 num = *n;
        // The sign is taken from the text, not from the whole part, since "-0.5" has the whole
        // part 0 and would lose it.
        if (t[0] == '-') num = -num;
        return out(num, d);
    }
    auto n = parse_i64(t);
    if (!n) return std::nullopt;
    return std::make_pair(*n, std::int64_t{1});
}

// Multiplies each exponent by p/q and reduces it; q must not be zero. Factor and offset are copied
// unchanged, so the caller has to raise the factor itself.
std::optional<Unit> scale_exponents(const Unit& u, std::int64_t p, std::int64_t q) {
    Unit r = u;
    for (std::size_t i = 0; i < 8; ++i) {
        auto e = reduce(i128(u.dim.e[i].num) * p, i128(u.dim.e[i].den) * q);
        if (!e) return std::nullopt;
        r.dim.e[i] = *e;
    }
    return r;
}

// Reads one atom, a 1, a bracketed product or a unit word, with at most one exponent after it. It
// shares pos with parse_product, which it calls for brackets, and moves it past each token taken.
// The text serves only for messages.
vn::Result<Unit, std::string> parse_factor(const std::vector<std::string>& tokens, std::size_t& pos,
                                           std::string_view text) {
    if (pos >= tokens.size()) return vn::Err{not_a_unit(text)};
    const std::string& tok = tokens[pos];
    Unit atom;
    if (tok == "1") {
        ++pos;
    } else if (tok == "(") {
        ++pos;
        VN_TRY(Unit inner, parse_product(tokens, pos, text));
        // parse_product stops at the first token it cannot use, so anything but a closing bracket
        // here means the bracket is not properly closed.
        if (pos >= tokens.size() || tokens[pos] != ")")
            return vn::Err{std::string("unbalanced parenthesis")};
        ++pos;
        atom = inner;
    } else if (tok[0] == ')' || tok[0] == '*' || tok[0] == '/' || tok[0] == '^') {
        return vn::Err{not_a_unit(text)};
    } else {
        ++pos;
        // The whole word is tried before any prefix, so a spelling in the table wins over a
        // reading as prefix plus unit.
        if (auto row = lookup_unit_symbol(tok)) {
            atom = unit_of_row(row->exps, row->factor);
            atom.offset = row->offset;
        } else {
            std::size_t k = 0;
            // Decoding one whole code point matters because the micro sign takes two bytes in
            // UTF-8; k is then the byte where the rest of the word starts.
            char32_t first = utf8::decode(tok, k);
            auto pf = prefix_factor(first);
            std::optional<UnitSymbol> rest;
            if (pf && k < tok.size()) rest = lookup_unit_symbol(std::string_view(tok).substr(k));
            // A prefix counts only if a known unit follows that takes prefixes. A prefix letter
            // alone, or one before a unit that takes none, is an unknown unit.
            if (!rest || !rest->takes_prefix) return vn::Err{"unknown unit: " + tok};
            atom = unit_of_row(rest->exps, *pf * rest->factor);
        }
    }
    // Only one exponent is taken. In "m^2^3" the second one stays unread, and parse_unit refuses
    // the text for its leftover token.
    if (pos < tokens.size() && !tokens[pos].empty() && tokens[pos][0] == '^') {
        std::string_view body = std::string_view(tokens[pos]).substr(1);
        ++pos;
        // Strip spaces and parentheses at both ends, then delete inner spaces.
        auto strip = [](char32_t c) { return c == '(' || c == ')' || utf8::is_white_space(c); };
        std::u32string cps;
        for (std::size_t i = 0; i < body.size();) cps.push_back(utf8::decode(body, i));
        // The token "^(-1/2)" leaves "-1/2" after stripping, which parse_rational reads as -1 over
        // 2.
        std::size_t a = 0, b = cps.size();
        while (a < b && strip(cps[a])) ++a;
        while (b > a && strip(cps[b - 1])) --b;
        std::string exp;
        for (std::size_t i = a; i < b; ++i)
            if (!utf8::is_white_space(cps[i])) utf8::append(exp, cps[i]);
        auto pq = parse_rational(exp);
        if (!pq) return vn::Err{not_a_unit(text)};
        // With an offset the conversion is not a pure scaling, so a power of it has no single
        // factor. Even an exponent of 1 is refused.
        if (!(atom.offset == 0.0))
            return vn::Err{std::string("an offset unit cannot be raised to a power")};
        auto scaled = scale_exponents(atom, pq->first, pq->second);
        if (!scaled) return vn::Err{not_a_unit(text)};
        // The factor is raised along with the dimensions: a factor of 1000 under "^2" becomes 1e6.
        // It uses the atom's factor, as scale_exponents has not changed it.
        scaled->factor = std::pow(atom.factor, double(pq->first) / double(pq->second));
        scaled->offset = 0.0;
        atom = *scaled;
    }
    return atom;
}

vn::Result<Unit, std::string> parse_product(const std::vector<std::string>& tokens,
                                            std::size_t& pos, std::string_view text) {
    VN_TRY(Unit acc, parse_factor(tokens, pos, text));
    // Operators apply from left to right with equal rank, so "a/b*c" means (a/b)*c; a compound
    // denominator needs brackets.
    while (pos < tokens.size() && (tokens[pos] == "*" || tokens[pos] == "/")) {
        int sign = tokens[pos] == "*" ? 1 : -1;
        ++pos;
        VN_TRY(Unit rhs, parse_factor(tokens, pos, text));
        // This test runs only when there is an operator, so a unit with an offset is accepted
        // alone and refused in a product or quotient, even with 1.
        if (!(acc.offset == 0.0) || !(rhs.offset == 0.0))
            return vn::Err{std::string("an offset unit cannot be combined with another unit")};
        auto c = combine(acc, rhs, sign);
        if (!c) return vn::Err{not_a_unit(text)};
        acc = *c;
    }
    return acc;
}

vn::Result<Unit, std::string> parse_unit(std::string_view text) {
    std::string mapped;
    mapped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) mapped += normalize_char(utf8::decode(text, i));
    std::string joined;
    joined.reserve(mapped.size());
    // Turns "**" into a caret, so "m**2" reads as "m^2". Going byte by byte is sound here because
    // an asterisk byte cannot occur inside a longer UTF-8 sequence.
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (mapped[i] == '*' && i + 1 < mapped.size() && mapped[i + 1] == '*') {
            joined += '^';
            ++i;
        } else {
            joined += mapped[i];
        }
    }
    std::string_view t = utf8::trim_white_space(joined);
    std::u32string cps;
    for (std::size_t i = 0; i < t.size();) cps.push_back(utf8::decode(t, i));
    // The limit counts code points after the rewriting, so a superscript two counts as 2. It also
    // bounds how deep parse_product and parse_factor can recurse on nested brackets.
    if (cps.empty() || cps.size() > 60) return vn::Err{std::string("empty or oversized unit")};
    std::vector<std::string> tokens;
    if (!tokenize(cps, tokens)) return vn::Err{not_a_unit(text)};
    std::size_t pos = 0;
    VN_TRY(Unit u, parse_product(tokens, pos, text));
    // Each token must be used up: in "m s" the product ends after "m", and the rest makes the text
    // not a unit.
    if (pos != tokens.size()) return vn::Err{not_a_unit(text)};
    return u;
}

}  // namespace units
