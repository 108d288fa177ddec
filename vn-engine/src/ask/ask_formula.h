// The formula reader: readings of a question as formula capabilities (the
// pack's relations). The pack's labels name the asked quantity; the stated
// quantities are assigned to the relation's other symbols by dimension and
// by the words around them; implied values, defaults and situation tags
// decide what is still needed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_phrase.h"
#include "ask/ask_result.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_index.h"
#include "search/ask_search.h"
#include "search/ask_tokens.h"

namespace ask {

// The label that names the asked quantity: its phrase, words, kind and role.
struct ChosenLabel {
    std::string phrase;
    std::vector<std::string> words;
    std::string kind;
    std::string role;
};

// What the question asks for, read once per question.
struct AskedQuantity {
    std::vector<std::string> asked;    // A: "how" first when it starts the clause
    WordSet asked_set;                 // S: normalised, stop words left out
    std::optional<ChosenLabel> label;  // none when no label or a conflict
    WordSet label_set;                 // L
    std::vector<std::string> rest;     // R: S without "how" and L, ascending
};

// The asked words, the chosen label (the longest label phrase among the asked
// words; equal lengths of different kind or role conflict) and the rest words.
AskedQuantity read_asked_quantity(const pack::Pack& pack, std::span<const Token> tokens);

// The position of the relation's asked symbol: the only symbol of the label's
// kind (and role, unless "plain"), else the one whose description holds the
// most asked words, strictly; none otherwise.
std::optional<std::size_t> asked_symbol(const pack::Relation& relation, const AskedQuantity& asked);

// The doubt "the asked '{}' is not part of {}" for the first rest word the
// symbol's description, kind and role do not describe; none when all are
// described.
std::optional<Doubt> asked_word_doubt(const pack::SymbolSpec& symbol, const AskedQuantity& asked);

struct WordingReadings {
    std::vector<Reading> readings;   // in candidate order
    std::vector<std::string> notes;  // the wording notes
    // The notes about wordings the reader leaves aside, which doubt the
    // procedure readings too.
    std::vector<Doubt> wording_doubts;
};

// The formula readings among the first 40 candidates, and the wording notes.
// Never fails.
WordingReadings read_wording(const engine::Engine& engine, const SearchIndex& index,
                             std::span<const Token> tokens,
                             std::span<const CapabilityScore> candidates);

}  // namespace ask
