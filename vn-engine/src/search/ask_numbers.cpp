// Numbers in words, ordinals, written quotients and fraction inputs.
#include "search/ask_numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/num.h"

namespace ask {

namespace {

using SV = std::string_view;

// Reads numbers that a question writes in words, as ordinals or as quotients, and reports an empty
// optional when the text is not such a number. The word readers rest on small tables searched by
// exact match, so callers pass lower-cased words. read_spoken_number combines them over a word
// list and returns the value with the count of words it used, so that the caller can go on after
// them. The last function checks declarations instead: whether an input's quantities are all
// percentages.
struct WordValue {
    SV word;
    double value;
};
// "zero" is a real entry with the value 0, so callers test whether the optional is set, not
// whether the value is nonzero.
constexpr WordValue kNumberWords[] = {
    {"zero", 0},     {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},
    {"five", 5},     {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},
    {"ten", 10},     {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14},
    {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19},
    {"twenty", 20},  {"thirty", 30},  {"forty", 40},     {"fifty", 50},    {"sixty", 60},
    {"seventy", 70}, {"eighty", 80},  {"ninety", 90},    {"single", 1},
};

// Words stop at twenty; higher ordinals are read from digits, as in "21st".
constexpr WordValue kOrdinalWords[] = {
    {"first", 1},        {"second", 2},      {"third", 3},       {"fourth", 4},
    {"fifth", 5},        {"sixth", 6},       {"seventh", 7},     {"eighth", 8},
    {"ninth", 9},        {"tenth", 10},      {"eleventh", 11},   {"twelfth", 12},
    {"thirteenth", 13},  {"fourteenth", 14}, {"fifteenth", 15},  {"sixteenth", 16},
    {"seventeenth", 17}, {"eighteenth", 18}, {"nineteenth", 19}, {"twentieth", 20},
};

// Fraction words after a count; "second" is left out (it is a time unit).
constexpr WordValue kFractionWords[] = {
    {"half", 2},        {"halves", 2},       {"third", 3},         {"thirds", 3},
    {"quarter", 4},     {"quarters", 4},     {"fourth", 4},        {"fourths", 4},
    {"fifth", 5},       {"fifths", 5},       {"sixth", 6},         {"sixths", 6},
    {"seventh", 7},     {"sevenths", 7},     {"eighth", 8},        {"eighths", 8},
    {"ninth", 9},       {"ninths", 9},       {"tenth", 10},        {"tenths", 10},
    {"hundredth", 100}, {"hundredths", 100}, {"thousandth", 1000}, {"thousandths", 1000},
};

// Words that scale a count: within a group ("two hundred"), or closing one ("five thousand").
constexpr WordValue kScaleWords[] = {
    {"hundred", 100}, {"dozen", 12}, {"thousand", 1000}, {"million", 1000000}};

std::optional<double> lookup(std::span<const WordValue> table, SV word) {
    for (const WordValue& row : table)
        if (row.word == word) return row.value;
    return std::nullopt;
}

bool is_article(SV w) { return w == "a" || w == "an"; }

}  // namespace

std::optional<double> plain_number(SV text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes a leading minus but no plus, so the plus is removed first.
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, which refuses "12m"; "inf" and "nan" parse but fail the
    // finite test.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    bool digit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // from_chars would accept "5." in full, so a closing point is refused here, while ".5" passes.
    if (!digit || text.back() == '.') return std::nullopt;
    return v;
}

namespace {

// The denominator a fraction word names after a count ("thirds": 3).
std::optional<double> fraction_word_denominator(SV lower) { return lookup(kFractionWords, lower); }

// A ten and a unit written with a hyphen ("twenty-five" is 25).
std::optional<double> hyphenated_number_value(SV lower) {
    std::size_t dash = lower.find('-');
    if (dash == SV::npos) return std::nullopt;
    auto tens = lookup(kNumberWords, lower.substr(0, dash));
    auto unit = lookup(kNumberWords, lower.substr(dash + 1));
    // Only a ten from 20 to 90 with a unit from 1 to 9 passes: "twenty-five" gives 25,
    // "fifteen-two" and "twenty-ten" give nothing.
    if (!tens || !unit || *tens < 20 || std::fmod(*tens, 10.0) != 0.0 || *unit < 1 || *unit > 9)
        return std::nullopt;
    return *tens + *unit;
}

// "three-quarters", "one-half", "two-thirds": a count and a fraction word.
std::optional<double> hyphenated_fraction(SV w) {
    std::size_t dash = w.find('-');
    if (dash == SV::npos) return std::nullopt;
    SV count = w.substr(0, dash), part = w.substr(dash + 1);
    std::optional<double> c =
        is_article(count) ? std::optional<double>(1.0) : number_word_value(count);
    std::optional<double> d = fraction_word_denominator(part);
    // "three-quarters" gives 3 / 4 = 0.75. "twenty-five" fails here because "five" is no fraction
    // word, and is left to hyphenated_number_value.
    if (!c || !d) return std::nullopt;
    return *c / *d;
}

}  // namespace

std::optional<double> number_word_value(SV lower) { return lookup(kNumberWords, lower); }

std::optional<std::uint64_t> ordinal_value(SV lower) {
    if (auto v = lookup(kOrdinalWords, lower)) return static_cast<std::uint64_t>(*v);
    // At least one digit must precede the two-letter ending.
    if (lower.size() < 3) return std::nullopt;
    SV tail = lower.substr(lower.size() - 2), digits = lower.substr(0, lower.size() - 2);
    if (tail != "st" && tail != "nd" && tail != "rd" && tail != "th") return std::nullopt;
    // Nine digits at most keep the value far below the limit of 64 bits.
    if (digits.size() > 9) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

std::optional<SpokenNumber> read_spoken_number(std::span<const SV> words, std::size_t i) {
    const std::size_t n = words.size();
    if (i >= n) return std::nullopt;
    SV first = words[i];
    // "half an hour", and "half" read after "one" or "a".
    if (first == "half") {
        // Both words are used up, so the caller goes on at "hour".
        if (i + 1 < n && is_article(words[i + 1])) return SpokenNumber{0.5, 2};
        if (i > 0 && (words[i - 1] == "one" || words[i - 1] == "a")) return SpokenNumber{0.5, 1};
        return std::nullopt;
    }
    // Tried before the loop, which knows hyphens only in whole numbers.
    if (auto v = hyphenated_fraction(first)) return SpokenNumber{*v, 1};
    if (first == "dozen") return SpokenNumber{12.0, 1};
    // total collects closed groups and group the one being read. "two hundred five thousand three"
    // takes group through 2, 200 and 205, moves 205000 to total, then ends with 3 in group:
    // 205003.
    double total = 0.0, group = 0.0;
    bool seen = false;
    std::size_t j = i;
    // An article alone is no number; it counts as 1 only before a scale word ("a thousand") or a
    // fraction word ("a quarter", 0.25).
    if (is_article(first)) {
        if (i + 1 < n && lookup(kScaleWords, words[i + 1])) {
            group = 1.0;  // "a thousand": the scale word below reads it
            j = i + 1;
        } else if (i + 1 < n) {
            if (auto d = fraction_word_denominator(words[i + 1])) return SpokenNumber{1.0 / *d, 2};
            return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (; j < n; ++j) {
        SV w = words[j];
        std::optional<double> v = number_word_value(w);
        if (!v) v = hyphenated_number_value(w);
        if (v) {
            group += *v;
            seen = true;
        } else if (auto scale = lookup(kScaleWords, w); scale && (seen || group > 0)) {
            // "hundred" and "dozen" multiply the open group, so "two dozen" is 24; "thousand" and
            // "million" close it.
            if (*scale < 1000.0) {
                group *= *scale;
            } else {
                total += group * *scale;
                group = 0.0;
            }
        } else if (w == "point" && seen) {
            std::string digits;
            std::size_t k = j + 1;
            for (; k < n; ++k) {
                auto d = number_word_value(words[k]);
                // Only single digits may follow the point, since each word becomes one decimal
                // place: "two point five zero" collects "50" and gives 2.5.
                if (!d || *d >= 10.0) break;
                digits += static_cast<char>('0' + static_cast<int>(*d));
            }
            // With no digit after it, "point" is left unread, and the number ends before it.
            if (digits.empty()) return SpokenNumber{total + group, j - i};
            return SpokenNumber{total + group + *plain_number("0." + digits), k - i};
        } else if (auto d = fraction_word_denominator(w); d && (seen || group > 0)) {
            return SpokenNumber{(total + group) / *d, j + 1 - i};  // "two thirds"
        } else {
            break;
        }
    }
    // seen lets "zero" through although both sums are 0; a start where no word was read gives
    // nothing.
    if ((!seen && group <= 0 && total <= 0) || j == i) return std::nullopt;
    // "two and a half", "one and a quarter": a whole count and a part of one.
    if (seen && j + 2 < n && words[j] == "and" && is_article(words[j + 1]))
        if (auto d = fraction_word_denominator(words[j + 2]))
            return SpokenNumber{total + group + 1.0 / *d, j + 3 - i};
    return SpokenNumber{total + group, j - i};
}

std::optional<double> read_quotient(SV text) {
    std::size_t slash = text.find('/');
    // Both sides of the slash must be present. A second slash, as in "1/2/3", ends up in the
    // denominator and fails in plain_number.
    if (slash == SV::npos || slash == 0 || slash + 1 >= text.size()) return std::nullopt;
    auto a = plain_number(text.substr(0, slash));
    SV denominator = text.substr(slash + 1);
    // A sign may stand only before the whole quotient: "-3/4" is -0.75, "3/-4" is refused.
    if (!denominator.empty() && (denominator.front() == '-' || denominator.front() == '+'))
        return std::nullopt;
    auto b = plain_number(denominator);
    if (!a || !b || *b == 0.0) return std::nullopt;
    double q = *a / *b;
    // Two finite numbers can still overflow, as 1e300/1e-300 does.
    if (!std::isfinite(q)) return std::nullopt;
    return q;
}

std::string shortest_text(double value) { return num::complex_part_repr(value); }

std::string unit_not_used(SV unit) {
    return "the unit " + std::string(unit) +
           " is not used: this capability takes plain numbers in consistent units";
}

bool is_fraction_input(const Declarations& declared, const InputDecl& input) {
    // The role index is checked before role_of uses it.
    if (input.role >= declared.roles.size()) return false;
    const std::vector<std::size_t>& quantities = declared.role_of(input).quantities;
    // all_of is true for an empty list, so a role without quantities has to be ruled out first.
    return !quantities.empty() &&
           std::all_of(quantities.begin(), quantities.end(), [&](std::size_t q) {
               // The range test comes first so that an index beyond the list yields false instead
               // of reading past its end.
               return q < declared.quantities.size() && declared.quantities[q].percent &&
                      declared.quantities[q].dim == units::DimensionVector{};
           });
}

}  // namespace ask
