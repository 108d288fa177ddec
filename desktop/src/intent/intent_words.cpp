// The command reader's word layer: characters, numbers, ordinals, units,
// stems, courtesy words and the shared word tests.
//
// Index: [characters] [numbers] [number text] [ordinals] [units] [stems and
// phrases] [courtesy words] [word tests] [typos]
#include "intent/intent_words.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/utf8.h"
#include "capability/units.h"
#include "modules/py_str.h"
#include "search/ask_numbers.h"
#include "search/ask_words.h"

namespace intent {

namespace {

using SV = std::string_view;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------
// [characters]
// ---------------------------------------------------------------------------

std::string lower_text(SV text) { return py::str_lower(text); }

bool is_alnum_char(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (py::is_alpha_char(c)) return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

bool has_alnum(SV text) {
    std::size_t i = 0;
    while (i < text.size())
        if (is_alnum_char(utf8::next(text, i))) return true;
    return false;
}

bool has_letter(SV text) {
    std::size_t i = 0;
    while (i < text.size())
        if (py::is_alpha_char(utf8::next(text, i))) return true;
    return false;
}

std::string joined_lower(std::span<const Word> words) {
    std::string out;
    for (const Word& w : words) {
        if (!out.empty()) out += ' ';
        out += w.lower;
    }
    return out;
}

std::string join_typed_words(std::span<const Word> words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out += ' ';
        out += words[i].text;
    }
    return out;
}

std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

bool is_one_of(SV lower, std::span<const SV> set) {
    return std::find(set.begin(), set.end(), lower) != set.end();
}

bool has_any(std::span<const Word> words, std::span<const SV> set) {
    for (const Word& w : words)
        if (is_one_of(w.lower, set)) return true;
    return false;
}

Words words_of(SV text) {
    Words out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) {
            std::string t(text.substr(start, i - start));
            out.push_back(Word{lower_text(t), t});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// [numbers]
// ---------------------------------------------------------------------------

namespace {

// Plain decimal syntax: digits with an optional point (at least one digit
// in all), then an optional exponent with at least one digit.
bool is_decimal(SV s) {
    std::size_t i = 0, digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_ascii_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

std::optional<double> parse_double(SV text) {
    std::string s(text);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool is_number_text(SV text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty() || !is_decimal(text)) return false;
    return (is_ascii_digit(text.front()) || text.front() == '.') && text.back() != '.';
}

std::optional<double> number_word_value(SV lower) { return ask::number_word_value(lower); }

std::optional<NumberPhrase> read_number_at(std::span<const Word> words, std::size_t i) {
    if (i >= words.size()) return std::nullopt;
    NumberPhrase out;
    std::size_t end = i;
    auto exact_text = [](double v) {
        // The six-digit text when it reads back as the value; else every digit
        // ("one third" must not lose its precision on the way to the engine).
        std::string six = number_text(v);
        auto back = parse_double(six);
        return back && *back == v ? six : ask::shortest_text(v);
    };
    if (is_number_text(words[i].lower)) {
        auto v = parse_double(words[i].lower);
        if (!v) return std::nullopt;
        out.value = *v;
        SV typed = words[i].text;
        while (!typed.empty() && typed.front() == '+') typed.remove_prefix(1);
        out.text = std::string(typed);
        end = i + 1;
        // "8 / 3": a quotient, never the numerator alone.
        if (i + 2 < words.size() && words[i + 1].lower == "/" &&
            is_number_text(words[i + 2].lower) && words[i + 2].lower.front() != '-' &&
            words[i + 2].lower.front() != '+')
            if (auto q = ask::read_quotient(words[i].lower + "/" + words[i + 2].lower)) {
                out.value = *q;
                out.text = exact_text(*q);
                end = i + 3;
            }
    } else if (auto q = ask::read_quotient(words[i].lower)) {
        out.value = *q;  // "1/3", "8/3"
        out.text = exact_text(*q);
        end = i + 1;
    } else {
        // Only the words a number in words can reach: the one before (for
        // "one half" read at "half") and a bounded run after, so that reading
        // at every position of a sentence stays linear in its length.
        std::size_t from = i > 0 ? i - 1 : 0;
        std::size_t to = std::min(words.size(), i + kSpokenNumberWords);
        std::vector<SV> lower;
        lower.reserve(to - from);
        for (std::size_t k = from; k < to; ++k) lower.push_back(words[k].lower);
        auto spoken = ask::read_spoken_number(lower, i - from);
        if (!spoken || spoken->words == 0) return std::nullopt;
        out.value = spoken->value;
        out.text = exact_text(spoken->value);
        end = i + spoken->words;
    }
    out.words = end - i;
    auto unit = read_compound_unit(words, end);
    if (!unit) unit = read_unit_word(words, end);
    if (unit) {
        out.unit = unit->unit;
        out.words += unit->words;
    }
    return out;
}

// ---------------------------------------------------------------------------
// [number text]
// ---------------------------------------------------------------------------

std::string number_text(double value) {
    if (value == 0.0 || !std::isfinite(value)) return "0";
    double a = std::fabs(value);
    char buf[64];
    if (a >= 1e-4 && a < 1e9) {
        int e = static_cast<int>(std::floor(std::log10(a)));
        int decimals = std::clamp(5 - e, 0, 12);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        std::string s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        if (s == "-0") s = "0";
        return s;
    }
    std::snprintf(buf, sizeof buf, "%.5e", value);
    std::string s = buf;
    std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    bool negative = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    std::size_t nz = exp.find_first_not_of('0');
    exp = nz == std::string::npos ? "0" : exp.substr(nz);
    return mantissa + "e" + (negative ? "-" : "") + exp;
}

// ---------------------------------------------------------------------------
// [ordinals]
// ---------------------------------------------------------------------------

namespace {

constexpr SV kOrdinalKeywords[] = {"#",      "no",     "hit",    "match",   "number",
                                   "result", "option", "figure", "reading", "suggestion"};

// Digits after any leading "#" and one optional "+", fitting 64 bits.
std::optional<std::uint64_t> hash_number(SV s) {
    while (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_ascii_digit(c)) return std::nullopt;
        auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

}  // namespace

std::optional<std::uint64_t> read_ordinal(std::span<const Word> words, std::uint64_t n) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        SV w = words[i].lower;
        if (w == "top") return 1;
        if (auto v = ask::ordinal_value(w)) return v;
        if (w == "last" || w == "bottom") {
            if (n == 0) return std::nullopt;
            return n;
        }
        if (is_one_of(w, kOrdinalKeywords) && i + 1 < words.size())
            if (auto v = hash_number(words[i + 1].lower)) return v;
        if (w.size() > 1 && w.front() == '#')
            if (auto v = hash_number(w)) return v;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// [units]
// ---------------------------------------------------------------------------

namespace {

// True when the word after position i is a word of the ohm ("ohm", "Ω").
bool next_is_ohm(std::span<const Word> words, std::size_t i) {
    if (i + 1 >= words.size()) return false;
    auto next = units::command_unit_word(words[i + 1].lower);
    return next && !next->exact && next->row->symbol == "ohm";
}

// The most words a compound unit takes ("N * s / m" takes 5).
constexpr std::size_t kCompoundUnitWords = 5;

// The operators that join two units ("/", "*", "^", "·", "⋅").
bool is_joining_operator(char32_t c) {
    return c == U'/' || c == U'*' || c == U'^' || c == U'\u00B7' || c == U'\u22C5';
}

// Those and the powers written as superscripts ("m/s²").
bool is_unit_operator(char32_t c) {
    return is_joining_operator(c) || c == U'\u00B2' || c == U'\u00B3';
}

// A word that can be part of a written unit: letters, digits, "°", "-" and
// the operators of a unit expression; "operators" counts the operators.
bool unit_piece(SV word, std::size_t& operators) {
    if (word.empty() || word.size() > 16) return false;
    std::size_t i = 0;
    while (i < word.size()) {
        char32_t c = utf8::next(word, i);
        if (is_unit_operator(c)) {
            ++operators;
        } else if (!is_alnum_char(c) && c != U'\u00B0' && c != U'-') {
            return false;
        }
    }
    return true;
}

bool ends_with_operator(SV text) {
    if (text.empty()) return false;
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    std::size_t at = i;
    return is_joining_operator(utf8::next(text, at));
}

bool starts_with_operator(SV text) {
    std::size_t i = 0;
    return !text.empty() && is_joining_operator(utf8::next(text, i));
}

}  // namespace

std::optional<UnitWord> read_compound_unit(std::span<const Word> words, std::size_t i) {
    if (i >= words.size()) return std::nullopt;
    {
        // A unit begins with a letter or "°" ("N/m", "kg/s", "°C/min").
        std::size_t at = 0;
        char32_t first = utf8::next(words[i].text, at);
        if (first != U'\u00B0' && !py::is_alpha_char(first)) return std::nullopt;
    }
    std::optional<UnitWord> best;
    std::string text;
    std::size_t operators = 0;
    const std::size_t last = std::min(words.size(), i + kCompoundUnitWords);
    for (std::size_t k = i; k < last; ++k) {
        SV word = words[k].text;
        if (!unit_piece(word, operators)) break;
        // Words side by side multiply ("N s/m" is N·s/m).
        if (!text.empty() && !ends_with_operator(text) && !starts_with_operator(word))
            text += "\u00B7";
        text += word;
        if (operators == 0 || ends_with_operator(text)) continue;
        if (units::parse_unit(text).ok()) best = UnitWord{text, k - i + 1};
    }
    return best;
}

std::optional<UnitWord> read_unit_word(std::span<const Word> words, std::size_t i) {
    if (i >= words.size()) return std::nullopt;
    const Word& word = words[i];
    SV w = word.lower;
    if (w.empty() || w.size() > 12) return std::nullopt;
    // The prefixes said alone, and the spellings whose first letter's case
    // picks milli or mega; every other unit word is the unit table's.
    if (w == "mω") {
        if (word.text == "mΩ") return std::nullopt;
        return UnitWord{"Mohm", 1};
    }
    if (w == "mohm" || w == "mohms")
        return UnitWord{word.text.starts_with('M') ? "Mohm" : "mohm", 1};
    if (w == "k" || w == "kilo") {
        if (next_is_ohm(words, i)) return UnitWord{"kohm", 2};
        return UnitWord{"k", 1};
    }
    if (w == "m" && word.text != "m") {
        if (word.text != "M") return std::nullopt;
        if (next_is_ohm(words, i)) return UnitWord{"Mohm", 2};
        return UnitWord{"M", 1};
    }
    if (w == "per") {
        if (i + 1 < words.size() && words[i + 1].lower == "cent") return UnitWord{"%", 2};
        return std::nullopt;
    }
    auto unit = units::command_unit_word(w);
    if (!unit) return std::nullopt;
    if (unit->exact && word.text != unit->spelling) return std::nullopt;
    if (unit->as_typed) return UnitWord{word.text, 1};
    return UnitWord{std::string(unit->row->symbol), 1};
}

std::optional<std::pair<std::string, double>> parse_unit_abbreviation(SV unit) {
    const units::UnitRow* row = units::unit_with_symbol(unit);
    if (row == nullptr || row->base.empty()) return std::nullopt;
    const units::UnitRow* base = units::unit_with_symbol(row->base);
    if (base == nullptr) return std::nullopt;
    return std::pair<std::string, double>{std::string(base->symbol), row->factor / base->factor};
}

bool is_time_unit(SV unit) {
    const units::UnitRow* row = units::unit_with_symbol(unit);
    return row != nullptr && row->quantity == "time";
}

// ---------------------------------------------------------------------------
// [stems and phrases]
// ---------------------------------------------------------------------------

std::string word_stem(SV text) {
    // Trim characters that are no letter or digit at both ends.
    std::size_t start = 0, end = text.size();
    {
        std::size_t i = 0;
        bool found = false;
        while (i < text.size()) {
            std::size_t at = i;
            char32_t c = utf8::next(text, i);
            if (is_alnum_char(c)) {
                if (!found) start = at;
                found = true;
                end = i;
            }
        }
        if (!found) return "";
    }
    std::string s = lower_text(text.substr(start, end - start));
    if (s.size() > 3 && s.back() == 's' && !s.ends_with("ss")) s.pop_back();
    std::size_t chars = 0, i = 0;
    while (i < s.size() && chars < 6) {
        utf8::next(s, i);
        ++chars;
    }
    s.resize(i);
    return s;
}

std::vector<std::string> text_stems(SV text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    std::size_t run = std::string::npos;
    auto flush = [&](std::size_t end) {
        if (run == std::string::npos) return;
        std::string stem = word_stem(text.substr(run, end - run));
        if (!stem.empty()) out.push_back(std::move(stem));
        run = std::string::npos;
    };
    while (i < text.size()) {
        std::size_t at = i;
        char32_t c = utf8::next(text, i);
        if (is_alnum_char(c)) {
            if (run == std::string::npos) run = at;
        } else {
            flush(at);
        }
    }
    flush(text.size());
    return out;
}

std::optional<std::size_t> phrase_position(std::span<const Word> words, SV phrase) {
    std::vector<SV> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t sp = phrase.find(' ', start);
        parts.push_back(phrase.substr(start, sp == SV::npos ? SV::npos : sp - start));
        if (sp == SV::npos) break;
        start = sp + 1;
    }
    if (words.empty() || words.size() < parts.size()) return std::nullopt;
    for (std::size_t p = 0; p + parts.size() <= words.size(); ++p) {
        bool all = true;
        for (std::size_t j = 0; j < parts.size() && all; ++j) all = words[p + j].lower == parts[j];
        if (all) return p;
    }
    return std::nullopt;
}

bool starts_with_phrase(std::span<const Word> words, SV phrase) {
    std::size_t j = 0, start = 0;
    while (true) {
        std::size_t sp = phrase.find(' ', start);
        SV part = phrase.substr(start, sp == SV::npos ? SV::npos : sp - start);
        if (j >= words.size() || words[j].lower != part) return false;
        ++j;
        if (sp == SV::npos) return true;
        start = sp + 1;
    }
}

// ---------------------------------------------------------------------------
// [courtesy words]
// ---------------------------------------------------------------------------

namespace {

constexpr SV kLeadingPhrases[] = {
    "please",     "can you",     "could you",
    "would you",  "will you",    "can i",
    "i want to",  "i'd like to", "i would like to",
    "id like to", "let's",       "lets",
    "let me",     "now",         "then",
    "ok",         "okay",        "hey",
    "so",         "and",         "also",
    "just",       "kindly",      "go ahead and",
    "try to",     "i need to",   "you should",
    "next",
};
constexpr SV kKeepNext[] = {"one", "plot", "graph", "chart", "figure", "result"};
constexpr SV kTrailingFiller[] = {",", "!", "me", "you", "for", "thank", "please", "thanks"};
constexpr SV kProtectors[] = {"a", "for", "the", "show", "give", "tell"};

std::size_t phrase_words(SV phrase) {
    return static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
}

}  // namespace

Words strip_politeness(Words words) {
    // The kept words are [first, last); they are cut out once at the end, so
    // that a long run of courtesy words costs no more than its length.
    std::size_t first = 0, last = words.size();
    while (true) {
        const std::size_t start = last - first;
        const std::span<const Word> kept = std::span<const Word>(words).subspan(first, start);
        // 1. One leading phrase.
        for (SV phrase : kLeadingPhrases) {
            if (phrase == "next") {
                if (kept.empty() || kept[0].lower != "next") continue;
                if (kept.size() == 1 || is_one_of(kept[1].lower, kKeepNext)) continue;
                first += kept[1].lower == "," ? 2 : 1;
                break;
            }
            if (starts_with_phrase(kept, phrase)) {
                first += phrase_words(phrase);
                break;
            }
        }
        // 2. Leading commas.
        while (first < last && words[first].lower == ",") ++first;
        if (first < last) {
            // 3. A trailing "for me" starts a new pass at once.
            if (last - first > 2 && words[last - 2].lower == "for" &&
                words[last - 1].lower == "me") {
                last -= 2;
                continue;
            }
            // 4. Trailing filler words.
            while (is_one_of(words[last - 1].lower, kTrailingFiller)) {
                if (last - first == 1) break;
                if (is_one_of(words[last - 2].lower, kProtectors)) break;
                if (words[last - 1].lower == "me" && last - first == 2) break;
                --last;
            }
        }
        if (last - first == start) {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(last), words.end());
            words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first));
            return words;
        }
    }
}

// ---------------------------------------------------------------------------
// [word tests]
// ---------------------------------------------------------------------------

namespace {

constexpr SV kStopWords[] = {
    "the",  "a",      "an",    "of",    "for",    "to",        "my",      "this", "that", "its",
    "it's", "please", "value", "me",    "on",     "in",        "at",      "is",   "be",   "and",
    "now",  "input",  "field", "box",   "number", "parameter", "setting", "so",   "with", "by",
    "some", "just",   "again", "there", "here",   "your",      "one",
};
static_assert(std::size(kStopWords) == 37);

constexpr SV kValueWordsDropped[] = {"a", "an", "the", "its", "now", "value"};

}  // namespace

std::vector<std::string> significant_words(std::span<const Word> words) {
    std::vector<std::string> out;
    for (const Word& w : words)
        if (!is_one_of(w.lower, kStopWords) && has_alnum(w.lower)) out.push_back(w.lower);
    return out;
}

bool is_stop_word(SV lower) { return is_one_of(lower, kStopWords); }

bool is_article(SV lower) { return lower == "a" || lower == "an"; }

bool looks_like_symbol(const Word& word, std::size_t phrase_words_count) {
    if (phrase_words_count != 1) return false;
    SV t = word.text;
    if (t.empty() || t.size() > 6) return false;
    if (std::any_of(t.begin(), t.end(), is_ascii_digit)) return true;
    return t.size() >= 2 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> symbol_words(std::span<const Words> clauses) {
    std::vector<std::string> out;
    for (const Words& clause : clauses)
        for (const Word& w : clause) {
            SV t = w.text;
            if (t.empty() || t.size() > 6) continue;
            auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
            if (!alpha(t[0])) continue;
            if (!std::all_of(t.begin(), t.end(),
                             [&](char c) { return alpha(c) || is_ascii_digit(c) || c == '_'; }))
                continue;
            bool digit = std::any_of(t.begin(), t.end(), is_ascii_digit);
            auto capitals =
                std::count_if(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            if (!digit && capitals < 2) continue;
            Word alone[] = {w};
            if (read_unit_word(alone, 0)) continue;
            out.push_back(w.text);
        }
    return out;
}

Words value_words(std::span<const Word> words, std::span<const SV> drop) {
    Words out;
    for (const Word& w : words)
        if (!is_one_of(w.lower, drop) && !is_one_of(w.lower, kValueWordsDropped)) out.push_back(w);
    return out;
}

bool has_word_stem(std::span<const Word> words, SV text) {
    std::string stem = word_stem(text);
    for (const Word& w : words)
        if (word_stem(w.lower) == stem) return true;
    return false;
}

bool mentions_this(std::span<const Word> words) {
    static constexpr SV kThis[] = {"this", "that", "it"};
    return has_any(words, kThis);
}

// ---------------------------------------------------------------------------
// [typos]
// ---------------------------------------------------------------------------

namespace {

// The words the readers act on: verbs, the window's parts, the change and
// question words. A mistyped one is read as the word it stands for.
constexpr SV kCommandVocabulary[] = {
    "help",        "commands",  "quit",        "exit",         "close",      "home",
    "main",        "start",     "back",        "return",       "navigation", "sidebar",
    "menu",        "panel",     "show",        "hide",         "open",       "toggle",
    "switch",      "dark",      "light",       "mode",         "theme",      "colour",
    "color",       "about",     "version",     "screenshot",   "capture",    "snapshot",
    "picture",     "image",     "copy",        "answer",       "result",     "results",
    "compute",     "calculate", "recalculate", "recompute",    "evaluate",   "refresh",
    "solve",       "reset",     "restore",     "revert",       "undo",       "example",
    "worked",      "default",   "defaults",    "values",       "original",   "explain",
    "explanation", "inputs",    "input",       "figures",      "figure",     "plots",
    "plot",        "graphs",    "graph",       "chart",        "charts",     "diagram",
    "what",        "whats",     "where",       "which",        "tell",       "give",
    "value",       "choose",    "select",      "pick",         "reading",    "another",
    "alternative", "closest",   "option",      "double",       "twice",      "triple",
    "treble",      "quadruple", "halve",       "half",         "multiply",   "times",
    "divide",      "plus",      "minus",       "subtract",     "take",       "increase",
    "decrease",    "reduce",    "raise",       "lower",        "bigger",     "smaller",
    "larger",      "higher",    "greater",     "less",         "more",       "shrink",
    "change",      "make",      "update",      "enter",        "assign",     "type",
    "search",      "look",      "find",        "capabilities", "enlarge",    "zoom",
    "expand",      "maximize",  "magnify",     "fullscreen",   "next",       "previous",
    "first",       "second",    "third",       "last",         "scroll",     "down",
    "bottom",      "top",       "page",        "resize",       "window",     "size",
    "list",        "wait",      "pause",       "seconds",      "minutes",    "percent",
    "degrees",     "step",      "steps",       "number",       "please",     "thanks",
    "set",         "use",       "put",         "the",          "what's",     "now",
};

// The command words of three letters ("the", "set", "use"), which a slip of
// two neighbouring letters may stand for.
std::span<const std::string> short_command_words() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        for (SV word : kCommandVocabulary)
            if (word.size() == 3) out.emplace_back(word);
        std::sort(out.begin(), out.end());
        return out;
    }();
    return words;
}

// The lower-case runs of letters of a text, as separate words.
void add_letter_runs(std::vector<std::string>& out, std::string_view text) {
    std::string run;
    std::size_t i = 0;
    auto flush = [&] {
        if (run.size() >= 3) out.push_back(lower_text(run));
        run.clear();
    };
    while (i < text.size()) {
        std::size_t at = i;
        char32_t c = utf8::next(text, i);
        if (py::is_alpha_char(c))
            run.append(text.substr(at, i - at));
        else
            flush();
    }
    flush();
}

// The vocabulary of a clause on this page: the command words, and the
// symbols and words of the page's inputs, values, name and figures.
std::vector<std::string> typo_vocabulary(const ScreenContext& context) {
    std::vector<std::string> out(std::begin(kCommandVocabulary), std::end(kCommandVocabulary));
    // A choice's words, and those of the names the model declares for
    // choice values, are words of the page: "implicit" is never read as
    // "explicit".
    for (const ScreenInput& in : context.inputs) {
        out.push_back(lower_text(in.symbol));
        add_letter_runs(out, in.meaning);
        for (const std::string& choice : in.choices) add_letter_runs(out, choice);
        for (const ChoiceName& name : in.choice_names) add_letter_runs(out, name.name);
    }
    for (const ScreenValue& v : context.answer_values) {
        out.push_back(lower_text(v.symbol));
        add_letter_runs(out, v.meaning);
    }
    add_letter_runs(out, context.capability_name);
    for (const std::string& title : context.figure_titles) add_letter_runs(out, title);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The vocabulary words the typed word is once two neighbouring letters are
// put the right way round, by the search's match (exact matches only).
std::vector<std::string> swapped_letter_words(std::span<const std::string> vocabulary,
                                              std::string_view typed) {
    std::vector<char32_t> chars;
    std::size_t i = 0;
    while (i < typed.size()) chars.push_back(utf8::next(typed, i));
    std::vector<std::string> out;
    for (std::size_t k = 0; k + 1 < chars.size(); ++k) {
        if (chars[k] == chars[k + 1]) continue;
        std::vector<char32_t> swapped = chars;
        std::swap(swapped[k], swapped[k + 1]);
        std::string variant;
        for (char32_t c : swapped) utf8::append(variant, c);
        for (const ask::WordMatch& m : ask::match_word(vocabulary, variant, false))
            if (m.weight == ask::kExactWeight &&
                std::find(out.begin(), out.end(), m.word) == out.end())
                out.push_back(m.word);
    }
    return out;
}

// A word as it sounds, roughly: its first letter, then its consonants with
// doubled letters written once ("dubble" and "double" are both "dbl").
std::string consonant_skeleton(std::string_view word) {
    std::string out;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char c = word[k];
        const bool vowel = c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
        if (k > 0 && vowel) continue;
        if (!out.empty() && out.back() == c) continue;
        out += c;
    }
    return out;
}

// The one command word of at least 5 letters that sounds like the typed
// word ("dubble", "tripple", "halv"), when the typed word is no further
// from it than two letters.
std::optional<std::string> sounds_like_command(std::string_view typed) {
    const std::string skeleton = consonant_skeleton(typed);
    std::optional<std::string> found;
    for (SV word : kCommandVocabulary) {
        if (word.size() < 5 || word[0] != typed[0] || consonant_skeleton(word) != skeleton)
            continue;
        const std::size_t longer = std::max(word.size(), typed.size());
        const std::size_t shorter = std::min(word.size(), typed.size());
        if (longer - shorter > 2) continue;
        if (found && *found != word) return std::nullopt;
        found = std::string(word);
    }
    return found;
}

// True when the two words hold the same letters, each as often.
bool same_letters_as(std::string_view a, std::string_view b) {
    std::string x(a), y(b);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

bool all_ascii_lower(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool all_letters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size())
        if (!py::is_alpha_char(utf8::next(text, i))) return false;
    return !text.empty();
}

// The vocabulary words nearest the typed word, nearest first: through the
// engine's typo-tolerant match, one typo from 4 characters, two from 7.
// Only a typo counts (not a word the typed one begins).
std::vector<ask::WordMatch> nearest_words(std::span<const std::string> vocabulary,
                                          std::string_view typed) {
    std::vector<ask::WordMatch> matches = ask::match_word(vocabulary, typed, false);
    std::erase_if(matches, [](const ask::WordMatch& m) {
        return m.weight != ask::kOneTypoWeight && m.weight != ask::kTwoTyposWeight;
    });
    // Letters typed the wrong way round are one typo, as near as one
    // wrong letter.
    for (std::string& word : swapped_letter_words(vocabulary, typed)) {
        auto found = std::find_if(matches.begin(), matches.end(),
                                  [&](const ask::WordMatch& m) { return m.word == word; });
        if (found == matches.end())
            matches.push_back({std::move(word), ask::kOneTypoWeight});
        else
            found->weight = std::max(found->weight, ask::kOneTypoWeight);
    }
    std::stable_sort(
        matches.begin(), matches.end(),
        [](const ask::WordMatch& a, const ask::WordMatch& b) { return a.weight > b.weight; });
    // Of words equally near, the one made of the typed word's own
    // letters is meant: "setp" is "step" with two letters swapped, not
    // "set" with one added.
    if (matches.size() > 1 && matches[1].weight == matches[0].weight) {
        std::vector<ask::WordMatch> same_letters;
        for (const ask::WordMatch& m : matches)
            if (m.weight == matches[0].weight && same_letters_as(m.word, typed))
                same_letters.push_back(m);
        if (same_letters.size() == 1) matches = std::move(same_letters);
    }
    return matches;
}

// A word of letters joined by hyphens with its mistyped pieces put right,
// each to the one nearest word of the page ("half-lfie" is "half-life");
// none when a piece is no run of letters or nothing was put right. Number
// words and units stay as typed ("twenty-five", "kilo-ohm").
std::optional<std::string> corrected_pieces(std::string_view lower,
                                            std::span<const std::string> vocabulary) {
    if (lower.find('-') == std::string_view::npos) return std::nullopt;
    std::string out;
    bool changed = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = lower.find('-', start);
        std::string piece(
            lower.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (!all_letters(piece)) return std::nullopt;
        const Word alone[] = {Word{piece, piece}};
        if (utf8::count(piece) >= 4 &&
            !std::binary_search(vocabulary.begin(), vocabulary.end(), piece) &&
            !number_word_value(piece) && !read_unit_word(alone, 0)) {
            std::vector<ask::WordMatch> m = nearest_words(vocabulary, piece);
            if (!m.empty() && (m.size() == 1 || m[1].weight < m[0].weight)) {
                piece = m[0].word;
                changed = true;
            }
        }
        out += (start == 0 ? "" : "-") + piece;
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    if (!changed) return std::nullopt;
    return out;
}

}  // namespace

std::optional<Corrected> correct_typos(std::span<const Word> clause, const ScreenContext& context) {
    std::vector<std::string> vocabulary;
    Corrected out;
    out.words.assign(clause.begin(), clause.end());
    for (std::size_t at = 0; at < out.words.size(); ++at) {
        Word& w = out.words[at];
        if (!all_letters(w.lower)) {
            if (w.lower.find('-') == std::string::npos) continue;
            if (vocabulary.empty()) vocabulary = typo_vocabulary(context);
            if (auto fixed = corrected_pieces(w.lower, vocabulary)) {
                out.read_as.emplace_back(w.text, *fixed);
                w = Word{*fixed, *fixed};
            }
            continue;
        }
        if (utf8::count(w.lower) == 3 && all_ascii_lower(w.lower)) {
            // A short command word typed with two letters the wrong way round
            // ("teh", "ste", "ues"): only that slip, and only into a command
            // word, since three letters are one typo away from too much.
            if (vocabulary.empty()) vocabulary = typo_vocabulary(context);
            if (std::binary_search(vocabulary.begin(), vocabulary.end(), w.lower)) continue;
            const Word alone[] = {w};
            if (read_unit_word(alone, 0) || number_word_value(w.lower)) continue;
            std::vector<std::string> swapped = swapped_letter_words(short_command_words(), w.lower);
            if (swapped.size() == 1) {
                out.read_as.emplace_back(w.text, swapped[0]);
                w = Word{swapped[0], swapped[0]};
            }
            continue;
        }
        if (utf8::count(w.lower) < 4) continue;
        if (vocabulary.empty()) vocabulary = typo_vocabulary(context);
        if (std::binary_search(vocabulary.begin(), vocabulary.end(), w.lower)) continue;
        if (number_word_value(w.lower)) continue;
        const Word alone[] = {w};
        if (read_unit_word(alone, 0)) continue;
        std::vector<ask::WordMatch> matches = nearest_words(vocabulary, w.lower);
        if (matches.empty()) {
            // A verb spelled as it sounds.
            if (auto word = sounds_like_command(w.lower); word && all_ascii_lower(w.lower)) {
                out.read_as.emplace_back(w.text, *word);
                w = Word{*word, *word};
            }
            continue;
        }
        if (matches.size() > 1 && matches[1].weight == matches[0].weight) {
            // The clause's verb equally near two command words: which one
            // is meant is asked, never guessed.
            std::vector<std::string> nearest;
            for (const ask::WordMatch& m : matches)
                if (m.weight == matches[0].weight) nearest.push_back(m.word);
            bool commands = std::all_of(nearest.begin(), nearest.end(), [](const std::string& n) {
                return std::find(std::begin(kCommandVocabulary), std::end(kCommandVocabulary), n) !=
                       std::end(kCommandVocabulary);
            });
            if (at == 0 && commands) out.unsure.emplace_back(w.text, std::move(nearest));
            continue;
        }
        out.read_as.emplace_back(w.text, matches[0].word);
        w = Word{matches[0].word, matches[0].word};
    }
    if (out.read_as.empty() && out.unsure.empty()) return std::nullopt;
    return out;
}

}  // namespace intent
