// The question reader's word classes and phrase reading: the fixed list of
// collection words, the asked clause of a question, the noun phrase at a
// position with its head and qualifier words (by the word classes the reading
// table declares: asking verbs, openers, boundaries, fillers), and the
// content-word tests that matching against inputs and outputs relies on, and
// the look-ups of a capability's entry and a choice's declared names. Pure
// functions over constant tables and the declarations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask {

// A set of words with exact membership (string_view lookups allowed).
using WordSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// --- Word classes ------------------------------------------------------------------

// True when the list (an array or a container) holds the item.
template <class List, class T>
bool has(const List& list, const T& item) {
    return std::find(std::begin(list), std::end(list), item) != std::end(list);
}

// Exact membership in the list of collection words ("data", "value") and in
// the declared asking verbs ("find", "what").
bool is_collection_word(std::string_view word);
bool is_asking_verb(const Declarations& declared, std::string_view word);

// A punctuation token ".", "?", "!" or ";".
bool is_sentence_end(const Token& token);

// The pieces of a text between "-" characters, empty pieces included.
using text::hyphen_pieces;

// The number of characters (Unicode scalar values) of a text.
std::size_t char_count(std::string_view text);

// --- Phrases ---------------------------------------------------------------------------

// The noun phrase at a position: head words (at most 8) and the qualifier
// words after a linking word (at most 6); lower-cased, without apostrophes,
// not normalised. The last head word, normalised, is the head noun.
struct PhraseWords {
    std::vector<std::string> head;
    std::vector<std::string> qualifiers;
};

inline constexpr std::size_t kMaxHeadWords = 8;
inline constexpr std::size_t kMaxQualifierWords = 6;

// The asked clause [start, end): from the last asking verb (position 0 when
// there is none) to the first sentence end after it, else the token count.
// (0, 0) for no tokens.
std::pair<std::size_t, std::size_t> asked_span(const Declarations& declared,
                                               std::span<const Token> tokens);

// The noun phrase that starts at `from`, read no further than `to` (clipped
// to the token count).
PhraseWords phrase_words(const Declarations& declared, std::span<const Token> tokens,
                         std::size_t from, std::size_t to);

// The head words of the asked clause: after the asking verb; without one,
// from the first token unless it is no word or a question opener (then none).
std::vector<std::string> asked_words(const Declarations& declared, std::span<const Token> tokens);

// The head noun of a text: the last head word of the phrase over all its
// tokens, normalised; none when the phrase has no head words.
std::optional<std::string> head_noun(const Declarations& declared, std::string_view text);

// --- Content-word tests ----------------------------------------------------------------

// A normalised word of at least 3 characters that is neither a stop word nor
// a collection word.
bool is_label_word(std::string_view word);

// Adds the word, normalised, unless the normal form is a stop or collection word.
void add_content_word(WordSet& set, std::string_view word);

// From position `cursor` of the list on: the first word of at least 3
// characters that is neither a stop word, a collection word nor in the set;
// the cursor moves past every word looked at. None when the list runs out.
std::optional<std::string> next_new_content_word(std::span<const std::string> words,
                                                 std::size_t& cursor, const WordSet& set);

// --- Look-ups in the index -------------------------------------------------------------

// The position of the capability's entry in the index; none for an unknown key.
std::optional<std::size_t> entry_of(const SearchIndex& index, std::string_view key);

// The names the model declares for a choice value, matched lower-cased
// ("improved euler" for heun); null when it declares none.
const std::vector<Phrase>* choice_names_of(const Declarations& declared, std::string_view value);

}  // namespace ask
