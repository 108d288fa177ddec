// Value placement: one question read against one procedure capability. The
// values written in the question (equations and conditions, numbers with or
// without units, lists, choice words, values given to a symbol) are placed on
// the capability's inputs in a fixed pipeline of named steps; the result is a
// Reading with what is still needed, the values nobody took, the asked output
// and every doubt. The steps that read what the capability declares for the
// reader (its equations and the roles of its inputs) are in ask_roles.h; a
// capability that declares nothing is read by the words of its pack alone.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/ask_context.h"
#include "ask/ask_inputs.h"
#include "ask/ask_match.h"
#include "ask/ask_math.h"
#include "ask/ask_phrase.h"
#include "ask/ask_result.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask {

// What every candidate of one question shares: the whole token list, the
// question word set (token words, normalised), the index's input symbols
// lower-cased and the mathematics written in the question.
struct QuestionWords {
    std::span<const Token> tokens;
    WordSet words;
    WordSet input_symbols;
    std::vector<MathPiece> math;
    // A follow-up's part: the numbers the whole question writes in its
    // mathematics, before and after the follow-up phrase. A bare number equal
    // to one of them is said again ("what if the -1 becomes 3, so A = ...").
    std::vector<double> restated;
    // The weight of the declared cue phrases of each capability the question
    // says (capability key to weight; a capability not listed says none).
    std::unordered_map<std::string, float> cue_scores;

    float cue_score(const std::string& key) const {
        auto it = cue_scores.find(key);
        return it == cue_scores.end() ? 0.0f : it->second;
    }
};

QuestionWords question_words(const SearchIndex& index, std::span<const Token> tokens);

// The work state of one placement.
struct PlaceState {
    const engine::Engine& engine;
    const SearchIndex& index;
    const pack::Procedure& procedure;
    const QuestionWords& question;
    std::vector<Token> words;  // the question's tokens; numbers in words folded first
    std::vector<bool> used;    // one mark per token
    std::vector<bool> soft;    // numbers that may stay unplaced unnoticed (ordinals, "one")
    std::vector<bool> worded;  // numbers said in words ("two species"): never unread
    PlacedValues placed;
    Reading reading;
    PhraseWords asked;      // the asked phrase, read by the asked-quantity and word checks
    WordSet formula_words;  // words of the mathematics read by the declarations
    WordSet implied_words;  // normalised words of phrases that gave an implied value
    // Inputs placed from a number stated with a unit: the unit's quantity.
    std::map<std::string, std::size_t> unit_quantity;
    bool equation_read = false;  // the capability's declared equations read the written ones
    bool asked_in_math = false;  // the result is asked in the mathematics ("t = ?")
    std::string asked_symbol;    // the indexed symbol that asks the result, as written ("λ₂")
    bool timed_read = false;     // values at times stated in words filled timed conditions
    bool term_read = false;      // a term of its equations written alone gave values
    WordSet stated_symbols;      // input symbols given values by symbol, as typed ("n", "f")
    // Links whose formula waits for another input's value: the tokens they
    // hold back from the numbers by role, read again after them.
    std::vector<std::pair<std::size_t, std::size_t>> waiting_links;
    bool links_read = false;  // the first pass over the links is done
    // What the capability declares (none: it is read by the words of its pack
    // alone), and what its declarations read in the written mathematics.
    const CapabilityDecl* decl = nullptr;
    MathMatch math;
    std::vector<bool> math_read;   // one mark per written piece
    std::vector<bool> math_token;  // one mark per token: it stands in written mathematics
    // The question's time unit as a factor to seconds, read once on first use
    // (after the numbers in words are folded).
    mutable std::optional<double> time_unit;

    PlaceState(const engine::Engine& e, const SearchIndex& ix, const pack::Procedure& p,
               const QuestionWords& q);
    std::span<const Token> tokens() const { return words; }
};

// The reading of the question as the procedure. Never fails: every problem
// is a doubt, a need or an unread value.
Reading place_values(const engine::Engine& engine, const SearchIndex& index,
                     const pack::Procedure& procedure, const QuestionWords& question);

// --- The steps (place_values takes them in order; the declared steps of
// ask_roles.h come in between, the free numbers by their words only for a
// capability that declares nothing) -----------------------------------------------------

void fold_written_numbers(PlaceState& state);     // "two hundred", "12,500", "3rd", "40 percent"
void place_by_symbol(PlaceState& state);          // "k = 0.3", "sigma 10", "T0 is 90"
void place_lists(PlaceState& state);              // "[1, 2, 3]", "grid 0 1 2 1 0"
void place_numbers(PlaceState& state);            // free numbers by their words
void place_choices(PlaceState& state);            // choice words ("improved Euler")
void collect_inputs(PlaceState& state);           // the placed values and what is needed
void check_target_qualifiers(PlaceState& state);  // the asked result and its qualifiers
void check_foreign_words(PlaceState& state);      // a word the capability does not explain
void check_sibling_words(PlaceState& state);      // words of a capability of the same inputs
void check_asked_quantity(PlaceState& state);     // the kind of quantity asked
void check_asked_words(PlaceState& state);        // the words of the asked phrase
void check_result_words(PlaceState& state);       // the words naming a result

// --- Shared notions -----------------------------------------------------------------

// True when no step used a token of [from, end).
bool tokens_free(const PlaceState& state, std::size_t from, std::size_t end);

// Marks the tokens of [from, end) used.
void use_tokens(PlaceState& state, std::size_t from, std::size_t end);

// The written text of tokens [from, end), blanks kept as written.
std::string written_text(std::span<const Token> t, std::size_t from, std::size_t end);

// True when a one-word cue of a role that counts things (steps, terms,
// iterations) stands among the next `words` content words from `after`:
// "one explicit finite difference heat step", "0, 3, 5, 3, 0, 1 step". With
// `any_role`, a word of any role's cue or a declared unit word counts ("ten
// equal steps", "a dozen terms", "two hours").
bool names_a_count(const PlaceState& state, std::span<const Token> tokens, std::size_t after,
                   std::size_t words, bool any_role = false);

// True when x is finite and a whole number.
bool is_whole(double x);

// The number a placed value holds (a real or an integer), none otherwise.
std::optional<double> placed_number(const engine::InputValue& value);

// The letters of a capability's unknowns ("v" of "v(t)") and of their
// variables ("t"), from its declared `vars`.
struct UnknownLetters {
    std::vector<std::string> letters, variables;
};
UnknownLetters unknown_letters(const CapabilityDecl& decl);

// Places the value on the input; a different value placed before on it is
// a doubt ("given twice"), the same one is not.
void place_value(PlaceState& state, const pack::InputSpec& input, engine::InputValue value);

// The reading placed every stated value and needs nothing, yet has doubts:
// when they are only about its wording, they may become notes.
bool placed_all_but_doubted(const Reading& reading);

// The reading's doubts become notes; a reading that found no asked result
// answers with the procedure's primary output (when there is a procedure).
void doubts_to_notes(Reading& reading, const pack::Procedure* procedure);

// The word weighs at least ln(N/15 + 1) in f32: it is used by at most 15
// capabilities and so is distinctive.
bool is_distinctive(const SearchIndex& index, std::string_view word);

// The keys of procedures that share a signature with the inputs: all inputs
// plus ("*", "all"), then the required ones; repeats dropped.
std::vector<std::string> capabilities_with_same_inputs(const SearchIndex& index,
                                                       std::span<const pack::InputSpec> inputs);

}  // namespace ask
