// Words as the search and the question reader compare them: the stop-word
// table, word normalisation (Greek letters to names, plural endings removed),
// the content words of a text, and typo-tolerant matching of one typed word
// against a vocabulary. Pure functions over constant tables.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ask {

// The 111 function words left out of content words (lower case).
extern const std::array<std::string_view, 111> STOP_WORDS;

// True when the word is one of STOP_WORDS (exact, case-sensitive).
bool is_stop_word(std::string_view word);

// The one form under which words are compared: a single Greek letter becomes
// its name; "times" and words under 4 characters stay; a word of more than 4
// characters ending in "ies" ends in "y" instead; a word of 4 or more ending
// in "s" (not "ss", "us", "is") loses the "s". Never fails.
std::string normalize_word(std::string_view word);

// The normalised content words of a text in text order, duplicates kept: each
// word token lower-cased without "'", unless it or its normal form is a stop
// word, followed by its hyphen parts that are not stop words. Never fails.
std::vector<std::string> content_words(std::string_view text);

// One vocabulary word matched by a typed word.
struct WordMatch {
    std::string word;
    float weight = 0.0f;  // 1.0 exact, 0.85/0.7 prefix, 0.65 one typo, 0.5 two
};

inline constexpr std::size_t kMaxMatchesPerWord = 40;
inline constexpr float kExactWeight = 1.0f;
inline constexpr float kPrefixWeightUnfinished = 0.85f;
inline constexpr float kPrefixWeight = 0.7f;
inline constexpr float kOneTypoWeight = 0.65f;
inline constexpr float kTwoTyposWeight = 0.5f;

// The match list of a normalised typed word against a vocabulary of distinct
// words: exact, prefix (a word of 2 characters only when unfinished) and, for
// words of 4 characters or more, edit distance 1 (2 from 7 characters) on the
// first 40 characters. A vocabulary word ending in "y" stands for its "ies"
// plural too, so "seri" and "serie" are prefixes of "sery" (from "series").
// Ordered by weight, then word; at most 40 records. Never fails.
std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, std::string_view word,
                                  bool unfinished);

// The edit distance of the first 40 characters of two words when it does not
// exceed budget; budget + 1 otherwise (the search stops once a whole row of
// the table lies above the budget).
std::size_t bounded_edit_distance(std::string_view a, std::string_view b, std::size_t budget);

}  // namespace ask
