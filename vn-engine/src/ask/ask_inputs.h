// Small exact operations of value placement: an input by its symbol, the
// open inputs of a type class, the words that describe an input, the label
// words of a text, the pieces of a hyphenated word, the search index's words
// of a capability, and a phrase looked up in a word list.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ask/ask_phrase.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_index.h"

namespace ask {

// The values placed so far, by input symbol.
using PlacedValues = std::unordered_map<std::string, engine::InputValue>;

// The procedure's input or output of a symbol: the engine's look-ups.
using engine::input_named;
using engine::output_of;

// The type classes of placement.
bool is_number_type(pack::InputType type);  // Number or Integer
bool is_list_type(pack::InputType type);    // Vector, Matrix or Edges
bool is_choice_type(pack::InputType type);  // Choice

// The inputs of the class whose symbol has no placed value, in order.
std::vector<const pack::InputSpec*> open_inputs(std::span<const pack::InputSpec> inputs,
                                                const PlacedValues& placed,
                                                bool (*fits)(pack::InputType));

// The content words of a text as a set.
WordSet content_word_set(std::string_view text);

// The normalised non-empty pieces of the lower-cased symbol split at "_".
std::vector<std::string> symbol_pieces(std::string_view symbol);

// The content words of the input's meaning and the normalised non-empty
// pieces of its lower-cased symbol split at "_".
WordSet input_words(const pack::InputSpec& input);

// True when a word group of the entry at `position` holds the word.
bool word_in_entry_groups(std::span<const IndexEntry> entries, std::size_t position,
                          std::string_view word);

// The word split at every "-" (empty pieces kept), each piece normalised.
std::vector<std::string> split_hyphen_normalized(std::string_view word);

// A label word of a text; `whole` is the hyphenated word it is a piece of.
struct LabelWord {
    std::string word;
    std::optional<std::string> whole;
};

// Orders label words by word, then whole (none first).
bool label_word_before(const LabelWord& a, const LabelWord& b);

// The label words of a text in text order: normalised words of at least 3
// characters that are neither stop nor collection words; a hyphenated word
// gives its pieces (with the whole word), never itself.
std::vector<LabelWord> label_words(std::string_view text);

// The first phrase whose normalised words occur as consecutive entries of
// the word list; none when no phrase does (a phrase without words never does).
std::optional<std::string_view> find_phrase_in_words(std::span<const std::string> phrases,
                                                     std::span<const std::string> words);

// True when `phrase` occurs as consecutive entries of `words` (an empty
// phrase never occurs).
bool occurs_in(std::span<const std::string> phrase, std::span<const std::string> words);

}  // namespace ask
