// A reading of a question and the result every question ends in: the
// capability read, its inputs, the engine request, and the engine's answer
// when the reading is complete, or an outcome with a sentence for the user.
// The result is a record; result_to_json writes it as the JSON object that
// tests and outside callers read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"

namespace ask {

// Why a reading may be wrong, as the reader decides on it: a kind and the
// words it is about. The sentence shown to the user is made from these only
// at the edge (text()), so rewording a sentence changes no decision. The
// groups the is_..._doubt tests below name are ranges of this order, and the
// texts text() makes are listed in it.
enum class DoubtKind {
    // Which result is asked: a reading that placed everything is answered
    // with its primary output, these kept as notes.
    NoResultNamed,          // "the question does not name a result this capability gives"
    NoQuantitySaid,         // "the question does not say which quantity it asks for"
    AskedNotAWord,          // word: the asked word the capability does not have
    ResultQualifierUnsaid,  // word: the qualifier of the result the question does not say
    // Words of the question the capability does not mention.
    ForeignWord,        // word: a word or operator the capability does not mention
    SiblingUnsaid,      // word, other: the word telling it from the other capability
    ResultWordUnnamed,  // word: a result word the capability does not name
    AskedAsSymbol,      // word: the asked quantity written as a short symbol
    AskedIsInput,       // word: the input symbol the asked words describe
    AlsoAsked,          // word: a word an earlier asked clause asks that no result names
    // Which result is asked, said by an asking phrase ("how long", "how many
    // days"): the capability gives no result of that kind, so the reading
    // answers something else and is never answered as it stands.
    AskedNotGiven,  // word: the asking phrase
    // What was read wrongly or not at all.
    DescribesResult,    // word, other: the number and the input it was placed on
    OptionalMentioned,  // word, other: the word and the optional input it names
    GivenTwice,         // word: the input symbol
    NeedsUnit,          // word: the input symbol
    ExpressionUnread,   // word: the input symbol
    EquationUnread,     // word: the equation as written
    PartDropped,        // word: a written part no declared term reads ("sqrt(h)", "u(t - 1)")
    ComputedGiven,      // word: the symbol of what the capability computes, given a number
    SignBroken,         // word: an input the mathematics gives a value of the wrong sign
    AssumedOtherwise,   // word, other: a part the capability takes at a value, and that value
    Negation,           // word: the negation word
    // Wordings of the question the reader leaves aside: noted on every
    // reading, procedure readings included.
    WordingUnread,     // word: the wording entry the reader does not read
    WordingSetsState,  // a wording that sets which state a stated quantity belongs to
    ListOfValues,      // a bracketed list the formula reader does not read
    // Lists and values written in forms the placement does not read.
    PairsUnread,        // points written as pairs
    ListNotNumbers,     // a list that is not a list of numbers
    ListsUnclear,       // several lists and no words telling which is which
    SeveralValues,      // word: the input symbol written with several values
    SituationUnstated,  // word: the situation a formula's default value needs
    AskedNotPart,       // word, other: the asked word and the asked symbol's description
};

struct Doubt {
    DoubtKind kind;
    std::string word;
    std::string other;

    Doubt(DoubtKind k, std::string w = {}, std::string o = {})
        : kind(k), word(std::move(w)), other(std::move(o)) {}

    // The sentence for the user.
    std::string text() const;
    bool operator==(const Doubt&) const = default;
};

// The doubts that only say which result is asked (NoResultNamed ...
// ResultQualifierUnsaid).
bool is_result_doubt(const Doubt& doubt);
// These and the doubts about words the capability does not mention or name
// (... AskedAsSymbol): at most a neutral note when every stated value is
// placed and an answer is computed.
bool is_word_doubt(const Doubt& doubt);
// The doubts about a wording the reader leaves aside (WordingUnread,
// WordingSetsState).
bool is_wording_doubt(const Doubt& doubt);
// The doubts about lists, values and formula words written in a form the
// reader does not read (ListOfValues ... AskedNotPart).
bool is_unread_form_doubt(const Doubt& doubt);

std::vector<std::string> doubt_texts(std::span<const Doubt> doubts);

// One candidate reading of a question as one capability.
struct Reading {
    std::string key;
    std::vector<engine::NamedInput> inputs;  // values placed on the capability's inputs
    std::vector<std::string> needs;          // required inputs the question does not give
    std::vector<Doubt> doubts;               // why the reading may be wrong
    std::vector<std::string> notes;          // what the reader left aside, for the user to know
    std::optional<std::string> target;       // the output the question asks for
    std::uint64_t unread = 0;                // stated values placed on no input
    float score = 0.0f;                      // search score plus target_score
    float target_score = 0.0f;               // how well the asked output was found
    // What the capability's declarations read in the question's mathematics:
    // declared equations matched whole, their terms the question leaves out,
    // and written pieces read.
    std::size_t equations = 0;
    std::size_t zero_terms = 0;
    std::size_t pieces = 0;
    std::size_t slots = 0;          // equations read into an expression input
    std::size_t scale_assumed = 0;  // equations whose scale no declared number fixed
    std::size_t renamed = 0;        // written letters renamed to the capability's
    std::size_t derived = 0;        // inputs a written coefficient gives through a formula
    float cue_score = 0.0f;         // the capability's declared cue phrases the question says
    // The question names none of the capability's results: its primary
    // output answers, with a note.
    bool result_unnamed = false;

    // Nothing unread, nothing needed, no doubt: only such a reading is solved.
    bool complete() const { return unread == 0 && needs.empty() && doubts.empty(); }
    // A doubt of this kind stands against the reading.
    bool has_doubt(DoubtKind kind) const {
        return std::any_of(doubts.begin(), doubts.end(),
                           [&](const Doubt& d) { return d.kind == kind; });
    }
};

// A capability offered beside, or in place of, the one read: its key and
// display name ("" for a key the pack lacks).
struct Alternative {
    std::string key;
    std::string name;
    bool operator==(const Alternative&) const = default;
};

// What a reading asks the engine to solve: engine::solve's key, inputs and
// target (a formula's asked quantity; none for a procedure, whose answer holds
// every output).
struct SolveRequest {
    std::string key;
    std::vector<engine::NamedInput> inputs;
    std::optional<std::string> target;
};

// The result of a question: a reading of a capability (`capability` set), or
// a refusal (no capability: an outcome, a message, perhaps alternatives).
struct AskResult {
    engine::Outcome outcome = engine::Outcome::InternalError;
    std::optional<std::string> capability;  // the key read; none for a refusal
    std::string name;                       // the capability's display name, or ""
    std::string kind;  // "formula", "procedure", or "" for a key the pack lacks
    // The values placed on the capability's inputs: each name once, where it
    // was first given, with the last value given for it.
    std::vector<engine::NamedInput> inputs;
    std::optional<std::string> target;  // the output the question asks for
    // "reader" or "form" (a documented question decided it); a refusal has one
    // only when documented questions decided it.
    std::optional<std::string> source;
    // Capabilities to choose among or to try; none when none is offered
    // (build_ask_result offers a list only when it is not empty; a refusal
    // may offer an empty one).
    std::optional<std::vector<Alternative>> alternatives;
    std::vector<std::string> notes;  // what was read but left aside, for the user to know
    // An incomplete reading: the required inputs the question does not give
    // (empty when only unplaced values or doubts kept it incomplete); none for
    // a complete reading.
    std::optional<std::vector<std::string>> needs;
    std::string message;
    std::optional<engine::Answer> answer;  // the engine's answer to the reading solved

    // The request the reading is solved with: its key and inputs, and its
    // target for a formula; none for a refusal.
    std::optional<SolveRequest> request() const;
};

// (display name, "formula" | "procedure") of a key, relations searched first;
// two empty texts for a key the pack lacks.
std::pair<std::string, std::string> capability_name(const engine::Engine& engine,
                                                    std::string_view key);

// One alternative per key in order, named by capability_name.
std::vector<Alternative> alternatives_of(const engine::Engine& engine,
                                         std::span<const std::string> keys);

// A refusal: the outcome and the message, nothing else.
AskResult error_result(engine::Outcome outcome, std::string_view message);

// The result of a reading (source "reader" or "form"): its capability, name,
// kind, inputs, target and source, the alternatives when there are any, its
// notes (what was read but left aside, such as a unit on a plain number).
// An incomplete reading gets "NEEDS_INPUT", its needs and a message naming
// what is missing (nothing solved); a complete one is solved with
// engine::solve (a procedure without a target) and gets the engine's outcome
// and answer, and the capability's name as its message when solved (else the
// engine's message). Without `solve`, a complete reading is offered, not
// solved: outcome "AMBIGUOUS", no answer, and an empty message for the caller
// to fill.
AskResult build_ask_result(const engine::Engine& engine, const Reading& reading,
                           std::string_view source, std::vector<Alternative> alternatives,
                           bool solve = true);

// --- The result as JSON -------------------------------------------------------------------

// [{"capability": key, "name": display name}, ...] in order.
json::Value alternatives_json(std::span<const Alternative> alternatives);

// The result as one JSON object, members in a fixed order. A reading:
// "capability", "name", "kind", "inputs" (an object, values as
// input_value_to_json writes them), "target" (null when none), "request"
// ({"key", "inputs", "target"}), "reading" (the source), "alternatives" when
// present, "notes" when not empty, "outcome" (its code), "needs" when
// present, "message", and "answer" (engine::answer_to_json) when present.
// A refusal: "outcome", "capability": null, "inputs", "target", "message",
// then "alternatives" when present (an empty list included) and "reading"
// when present; a refusal has no name, kind, notes, needs or answer to write.
json::Value result_to_json(const AskResult& result);

}  // namespace ask
