// The formula reader: readings of a question as formula capabilities (the
// pack's relations). Its first phase reads the pack's wording tables
// ("terms"): the question's words, the wording notes (wordings the reader
// does not read), the context tags its phrases and quantities set, and the
// stated quantities with their units and surrounding words. The pack's
// labels name the asked quantity; the stated quantities are assigned to the
// relation's other symbols by dimension and by the words around them;
// implied values, defaults and situation tags decide what is still needed.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_context.h"
#include "ask/ask_phrase.h"
#include "ask/ask_result.h"
#include "base/json.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "capability/units.h"
#include "search/ask_index.h"
#include "search/ask_search.h"
#include "search/ask_tokens.h"

namespace ask {

struct ContextTerm {
    std::string phrase;
    std::string tag;
};

struct ImpliedTerm {
    std::string phrase;
    std::string kind;
    std::string role;    // "plain" when missing
    double value = 0.0;  // NaN when not a JSON number
    std::string unit;
};

// The seven tables; a missing member or one of another JSON type is empty.
struct WordingTables {
    std::vector<std::string> unsupported;
    std::vector<std::string> sign;
    std::vector<std::string> refine;
    std::vector<ContextTerm> context;
    std::vector<std::pair<std::string, std::string>> kind_tags;  // kind -> tag, in object order
    std::vector<std::string> role_default_tags;
    std::vector<ImpliedTerm> implied;
};

WordingTables read_wording_tables(const json::Value& terms);

// A number stated in the question: as typed (with its unit after a blank),
// the words around it and its unit's dimension (zero without a unit).
struct StatedQuantity {
    std::string text;
    std::vector<ContextWord> context;
    units::DimensionVector dimension;
};

struct Wording {
    std::vector<std::string> words;  // token_words of the question
    std::vector<Doubt> notes;        // wording notes, in the order they arise
    std::set<std::string> tags;      // context tags
    std::vector<StatedQuantity> quantities;
};

// The wording phase over the whole token list of a question.
Wording read_wording_phase(const pack::Pack& pack, const WordingTables& tables,
                           std::span<const Token> tokens);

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
AskedQuantity read_asked_quantity(const Declarations& declared, const pack::Pack& pack,
                                  std::span<const Token> tokens);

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
