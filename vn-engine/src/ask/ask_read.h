// The question reader: a question typed in words read into a capability, its
// inputs and its asked output, and answered. Documented questions are tried
// first; otherwise the capabilities the question's words score are each read
// (formula readings and value placement), ranked, and one reading is chosen,
// reported as ambiguous, or reported as not read.
//
// Set VN_ASK_DEBUG=1 to trace the ranked readings (at most 8) on stderr; =2
// also prints their records and the tiers that ranked them (ask_rank.h).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_context.h"
#include "ask/ask_grammar.h"
#include "ask/ask_math.h"
#include "ask/ask_rank.h"
#include "ask/ask_result.h"
#include "capability/engine.h"
#include "search/ask_index.h"
#include "search/ask_search.h"
#include "search/ask_tokens.h"

namespace ask {

inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxQuestionTokens = 399;
inline constexpr std::size_t kMaxQueryWordGroups = 60;
inline constexpr std::size_t kMaxCandidatesRead = 12;
inline constexpr float kCandidateShare = 0.3f;
inline constexpr std::size_t kMaxAlternatives = 4;
inline constexpr std::size_t kMaxTraced = 8;

// The 27 words whose presence the reader does not read.
extern const std::array<std::string_view, 27> NEGATION_WORDS;

// The AskResult of a question asked of the engine's model. Never fails:
// every refusal is an outcome inside the result. A question of more than
// 2000 characters or 400 tokens is refused before anything else is read.
AskResult read_question(const engine::Engine& engine, std::string_view question);

// --- Parts of the reader, for tests -----------------------------------------------------

// The query words of the core tokens: each new word token (lower-cased,
// apostrophes removed, normalised) that is no stop word, as a one-word group
// of weight 1.0; at most 60.
std::vector<std::vector<WordMatch>> query_word_groups(std::span<const Token> core);

// The normalised head words of the reading's target output's meaning; none
// when the capability is not a procedure with that output, or no words.
std::optional<std::vector<std::string>> target_meaning_words(
    std::span<const pack::Procedure> procedures, const Reading& reading);

// Only the readings of formula capabilities, order kept.
void keep_formula_readings(const pack::Pack& pack, std::vector<Reading>& readings);

// The choice among the ordered readings: one solved, "AMBIGUOUS", "NEEDS_INPUT"
// for the best incomplete one, or "OUT_OF_SCOPE" (with the wording notes and
// the first candidates' keys as alternatives) when there is none.
AskResult choose_reading(const engine::Engine& engine, const SearchIndex& index,
                         std::span<const Reading> readings, std::span<const std::string> notes,
                         std::span<const std::string> candidate_keys);

// What a capability's declarations say about a question: its declared cue
// phrases the question says (each weighted by how few capabilities declare
// it) and how well its declared equations, conditions and asked values read
// the written mathematics (equations read whole count most, those read into
// an expression input less, and each declared term the question leaves out
// counts against).
struct DeclaredEvidence {
    std::size_t entry = 0;  // in the index's entries
    float cues = 0.0f;
    float math = 0.0f;
};

// The evidence of every capability that declares something the question
// says or writes.
std::vector<DeclaredEvidence> declared_evidence(const engine::Engine& engine,
                                                const SearchIndex& index,
                                                std::span<const Token> tokens,
                                                std::span<const MathPiece> pieces);

// The candidates with the evidence added to their scores; a capability the
// words did not find but whose declarations the question says or writes
// becomes a candidate. Ordered again.
void add_declared_candidates(const SearchIndex& index, std::span<const DeclaredEvidence> evidence,
                             std::vector<CapabilityScore>& candidates);

// True when the capability (any capability for an empty key) declares the
// normalised word among its cue phrases or its inputs' cue phrases.
bool declares_word(const SearchIndex& index, std::string_view key, std::string_view word);

// True when a cue phrase of an input of the capability `key` holds the
// normalised word ("damping" for a capability with a damping input).
bool input_cue_word(const SearchIndex& index, std::string_view key, std::string_view word);

// True when an input of the capability `key` takes a value from a phrase that
// begins with the negation and the word ("no damping": damping 0).
bool implies_absence(const SearchIndex& index, std::string_view key, std::string_view negation,
                     std::string_view word);

// True when at least half of the content words of the question's core (each
// word normalised, a hyphenated word also by its pieces) are in none of the
// word fields of the capability's search entry: the question is about
// something else. Words the capability declares as cues are its own.
bool mostly_foreign(const SearchIndex& index, std::string_view key, std::span<const Token> core);

// A reading that placed every stated value and needs nothing keeps the
// doubts about words its capability does not mention or name only as notes
// (so it is complete); a word that tells it from a capability with the same
// inputs is a note only when `alone` (no other reading is complete), and a
// word among `elsewhere` (distinctive words naming other capabilities read
// for the question) always stays a doubt. True when the reading became
// complete.
bool neutralise_word_doubts(const pack::Pack& pack, Reading& reading, bool alone,
                            const WordSet& elsewhere);

// True when the question states a value: a list, or a number standing on its
// own (not an exponent, not the point of "y(0)", not part of a name such as
// "rk4").
bool states_values(std::span<const Token> tokens);

// The trace line of a reading (without its line end).
std::string trace_line(const Reading& reading);

}  // namespace ask
