// The word layer of the command reader: numbers written or said in words
// ("120", "two hundred fifty", "a thousand", "three point one four"),
// ordinals ("the second", "#3", "figure 2"), unit words and abbreviations
// ("kΩ", "microfarads", "per cent"), the number text written into actions,
// word stems and phrase positions, courtesy words stripped from the ends of a
// sentence, and the small word tests the phrase readers share.
//
// Every comparison uses a word's lower-case form, exactly and as a whole word,
// unless a function says otherwise; stems are the one loose comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "intent/intent_types.h"

namespace intent {

// ---------------------------------------------------------------------------
// Characters and texts
// ---------------------------------------------------------------------------

// Unicode lower-case form of a text.
std::string lower_text(std::string_view text);
// True for a Unicode letter or number (alphabetic or numeric) code point.
bool is_alnum_char(char32_t c);
// True when the text holds at least one letter or digit.
bool has_alnum(std::string_view text);
// True when the text holds at least one letter.
bool has_letter(std::string_view text);
// The words' lower-case forms joined with single spaces.
std::string joined_lower(std::span<const Word> words);
// The words as typed, joined with single spaces.
std::string join_typed_words(std::span<const Word> words);
// The texts joined with ", ".
std::string join_names(const std::vector<std::string>& names);
// True when some word's lower-case form is one of the texts.
bool has_any(std::span<const Word> words, std::span<const std::string_view> set);
// True when the lower-case form of the word is one of the texts.
bool is_one_of(std::string_view lower, std::span<const std::string_view> set);
// Words made of a text's own words (split at white space), each lower-cased.
Words words_of(std::string_view text);

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// True for a plain written decimal number: an optional sign, then digits or
// "." first, an optional exponent, and no final "." ("5", ".5", "1e-3" are
// numbers; "inf", "nan", "5." and "+-5" are not).
bool is_number_text(std::string_view text);

// The value of a number word: "zero" to "twenty" and the tens to "ninety".
std::optional<double> number_word_value(std::string_view lower);

// A number read from the words at a position, with the unit after it.
struct NumberPhrase {
    std::string text;  // as typed (leading "+" removed), or number_text of a number in words
    double value = 0.0;
    std::optional<std::string> unit;  // the unit symbol the following words give
    std::size_t words = 0;            // words used by the number and its unit
    bool operator==(const NumberPhrase&) const = default;
};

// The most words one number in words takes ("one million two hundred thousand
// three hundred forty five point six" takes 11).
inline constexpr std::size_t kSpokenNumberWords = 32;

// The number starting at word i: a written number ("120", "-2.5"), or a
// number in words ("two hundred fifty", "a thousand five hundred", "one
// half", "half an hour", "seven point two"), followed by an optional unit
// word. None when no number starts there.
std::optional<NumberPhrase> read_number_at(std::span<const Word> words, std::size_t i);

// The text written for a computed number: six significant digits, exponent
// form below 1e-4 and from 1e9 on, no trailing zeros ("0.333333", "1.5e-5",
// "1e9"); "0" for zero, infinities and NaN.
std::string number_text(double value);

// The 1-based position a sentence names among n items: "second", "3rd",
// "top" (1), "last" or "bottom" (n; none when n is 0), a keyword and digits
// ("result 4", "figure 2", "# 12"), or "#3". A bare number is no ordinal.
// The value is not checked against n.
std::optional<std::uint64_t> read_ordinal(std::span<const Word> words, std::uint64_t n);

// ---------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------

// A unit read from one or two words.
struct UnitWord {
    std::string unit;  // the symbol ("kohm", "uF", "%"), or the word as typed
    std::size_t words = 1;
    bool operator==(const UnitWord&) const = default;
};

// The unit named by the word at a position (and, for "kilo ohm", "per cent"
// and the like, the word after it): a word of the unit table
// (capability/unit_table.inc) or a prefix said alone ("k", "M"); none past
// the end, for a word longer than 12 bytes, or a word that names no unit.
std::optional<UnitWord> read_unit_word(std::span<const Word> words, std::size_t i);

// A unit written as a product or quotient of units ("N/m", "kg/s",
// "N·s/m", "N*s/m", "N s/m", "m/s^2") at a position, over at most 5 words,
// as the engine's unit reader reads it: the longest run of words that it
// reads and that holds an operator ("/", "*", "·", "^", "²", "³"). The unit
// is the words as typed, those side by side joined with "·". None when no
// such run starts there (a single unit such as "kg" is read_unit_word's).
std::optional<UnitWord> read_compound_unit(std::span<const Word> words, std::size_t i);

// The base unit and the factor of a unit symbol ("kohm" is "ohm" × 1000,
// "uF" is "F" × 1e-6), as the unit table (capability/unit_table.inc) gives
// them; none for a symbol the table gives no base (only its electrical,
// frequency, short time and angle units have one). Exact and case-sensitive.
std::optional<std::pair<std::string, double>> parse_unit_abbreviation(std::string_view unit);

// True when the unit table (capability/unit_table.inc) gives the symbol a
// time ("s", "min", "h", "day", "yr"); exact and case-sensitive.
bool is_time_unit(std::string_view unit);

// ---------------------------------------------------------------------------
// Stems, phrases and courtesy words
// ---------------------------------------------------------------------------

// The comparison stem of a word: trimmed of characters that are no letter or
// digit, lower-cased, a final "s" dropped from words longer than 3 bytes that
// do not end in "ss", cut to 6 characters ("Resistors," gives "resist").
std::string word_stem(std::string_view text);
// The stems of a text's runs of letters and digits, empty stems dropped.
std::vector<std::string> text_stems(std::string_view text);

// Where a phrase (words separated by single spaces) first occurs among the
// words, compared whole word by whole word; none when it does not occur.
std::optional<std::size_t> phrase_position(std::span<const Word> words, std::string_view phrase);
// True when the phrase occurs at the start of the words.
bool starts_with_phrase(std::span<const Word> words, std::string_view phrase);

// The words without courtesy phrases at the front ("could you", "please",
// "ok", "next" before a command) and filler at the back ("thanks", "for
// me", ","). Only removes words at the ends; never fails.
Words strip_politeness(Words words);

// ---------------------------------------------------------------------------
// Word tests shared by the phrase readers
// ---------------------------------------------------------------------------

// The lower-case words that are no stop word ("the", "value", "input", ...)
// and hold a letter or digit.
std::vector<std::string> significant_words(std::span<const Word> words);
// True for one of the 37 stop words of significant_words.
bool is_stop_word(std::string_view lower);
// True for "a" and "an".
bool is_article(std::string_view lower);
// True when the phrase is one word of at most 6 bytes as typed that holds a
// digit or is 2 or more capital letters ("R1", "VCC"; not "x", "Vcc").
bool looks_like_symbol(const Word& word, std::size_t phrase_words);
// The words of the clauses that look like input symbols ("R1", "VCC", "x_0";
// not a word the unit reader reads as a unit), as typed, in sentence order.
std::vector<std::string> symbol_words(std::span<const Words> clauses);
// The words without those equal to one of drop or to "a", "an", "the",
// "its", "now", "value".
Words value_words(std::span<const Word> words, std::span<const std::string_view> drop);
// True when some word has the stem of the text.
bool has_word_stem(std::span<const Word> words, std::string_view text);
// True when some word is "this", "that" or "it".
bool mentions_this(std::span<const Word> words);

// ---------------------------------------------------------------------------
// Typos
// ---------------------------------------------------------------------------

// A clause with its mistyped words replaced, and what each was read as.
struct Corrected {
    Words words;
    std::vector<std::pair<std::string, std::string>> read_as;  // (as typed, read as)
    // Words equally near two or more words (as typed, the nearest words):
    // they stay as typed, since neither reading is surely the one meant.
    std::vector<std::pair<std::string, std::vector<std::string>>> unsure;
};

// The clause with each word that is no word of the readers or of the page
// (its inputs with their choices and choice names, values, name and figure
// titles) replaced by the one such word
// it is a typo of, through the search's typo-tolerant match ("compte" is
// "compute", "temprature" "temperature"). Numbers, number words, units and
// words under 4 letters stay, but for a command word of 3 letters typed with
// two letters the wrong way round ("teh" is "the", "ste" "set"). Two
// neighbouring letters typed the wrong way round ("opne", "comptue") count
// as one typo. A word equally near two
// words stays; when it is the clause's first word and they are command
// words, it is listed as unsure. None when nothing was replaced and
// nothing is unsure.
std::optional<Corrected> correct_typos(std::span<const Word> clause, const ScreenContext& context);

}  // namespace intent
