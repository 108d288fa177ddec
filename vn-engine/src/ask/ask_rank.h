// Which reading of a question stands first, and what is then answered. Each
// candidate reading is summed up in one record of what it read (the written
// mathematics its capability's declarations matched, the values it placed or
// left, the cue phrases said, the asked result found, its doubts by kind);
// one comparator decides, tier by tier, whether a reading goes ahead of the
// one before it, and one rule turns the ranked records into the answer, an
// ambiguity or a request for inputs. Every margin the decision uses is here.
//
// VN_ASK_DEBUG=2 prints the records and the tier that put each reading where
// it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_result.h"
#include "capability/pack.h"
#include "search/ask_declared.h"
#include "search/ask_tokens.h"

namespace ask {

// The reader's margins: how far below another a reading may score (its score
// times the margin reaching the other's) and still go ahead of it, or compete.
// A later complete reading is offered beside the first one within this:
inline constexpr float kCompetingMargin = 1.2f;
// ... or within this when both ask for the same quantity; also how near a
// reading must score to the one it goes ahead of on better evidence.
inline constexpr float kSameQuantityMargin = 2.0f;
// A complete reading below an incomplete best one is answered within this.
inline constexpr float kCompleteOverBetterMargin = 1.5f;
// A reading that read the written equations and names the asked result, over
// one that read none and names no result.
inline constexpr float kEquationReadMargin = 2.5f;
// A reading whose said cue phrases score this much more reads the question
// better, the written mathematics being equal.
inline constexpr float kCueLead = 1.0f;
// Cue phrases another reading says may score up to this many times those of a
// reading of the capability whose form the written equations have.
inline constexpr float kFormCueShare = 2.5f;

// How well a reading's capability name fits the whole question: the words of
// the name the question says, whether the question's words name the asked
// result, the said words per thousand name words, and how many of the
// reading's numeric inputs take a value the question does not write as a
// number. The name, its words, and those the question does not say in
// label-word order (the word that tells it from another capability).
struct NameFit {
    std::string name;
    std::size_t said = 0;
    bool result_named = false;
    std::size_t share = 0;
    std::size_t unwritten = 0;
    std::vector<std::string> words;
    std::vector<std::string> unsaid;
};

// What one reading read, for the ranking.
struct ReadingRecord {
    float score = 0.0f;
    bool complete = false;
    std::size_t placed = 0;    // inputs given a value
    std::size_t unplaced = 0;  // stated values placed on no input
    std::size_t needs = 0;     // required inputs still empty
    // The written mathematics: declared equations read whole, written pieces
    // read, equations read into an expression input, and what the reading
    // had to assume (declared terms left out, letters renamed, scales
    // assumed, and twice the inputs worked out of a written coefficient).
    std::size_t equations = 0;
    std::size_t pieces = 0;
    std::size_t slots = 0;
    std::size_t assumed = 0;
    float cues = 0.0f;  // the capability's declared cue phrases said
    // Inputs placed in a setting the question does not say: a value whose
    // role has only quantities with a dimension (a mass, a stiffness) while
    // the question says none of its cue phrases and none of its units.
    std::size_t unsaid_setting = 0;
    // The question names the method the capability carries out: a cue phrase
    // of it that is a choice value of the model or a name of one ("rk4").
    bool method_named = false;
    // The declared asking phrases said ("when", "how many") whose kind of
    // result the capability gives.
    std::size_t asked_roles = 0;
    bool asked_found = false;  // the asked result is one of the capability's
    bool words_only = false;   // its doubts are all about words it does not say
    // Doubts by kind.
    bool part_dropped = false;     // the written equation read only in part
    bool computed_given = false;   // a stated value taken for a computed one
    bool equation_unread = false;  // the written equations not read
    bool no_result_named = false;  // the question names none of its results
    bool asked_not_given = false;  // the asking phrase asks a result it does not give
    bool asked_is_input = false;   // the asked quantity is one of its inputs
    // For the choice: the capability, the asked result, the head words of
    // that result's meaning, whether the question names no result, and the
    // capabilities over the same inputs as this one.
    std::string key;
    std::optional<std::string> target;
    // Every stated value placed, nothing needed, and doubts only about words;
    // the name fit when the reading is of a procedure.
    bool placed_everything = false;
    std::optional<NameFit> fit;
    std::optional<std::vector<std::string>> asked_words;
    bool result_unnamed = false;
    std::vector<std::string> same_inputs;
};

// The record of a reading, without its name fit (rank_readings adds it).
ReadingRecord record_of(const Reading& reading);

// Why one reading stands ahead of another, in the order the comparator asks.
enum class RankTier : std::uint8_t {
    // Nothing below tells them apart: the higher score stands first.
    Score,
    // A complete reading goes ahead of an incomplete one when it reads no
    // less of the written mathematics and scores near it, or placed every
    // value the other left.
    CompleteFirst,
    // A reading that placed every stated value, read the written equations
    // and needs nothing goes ahead of one that placed none.
    PlacesEvery,
    // A reading that places every value and needs nothing goes ahead of one
    // that takes a stated value for something its capability computes, or
    // that needs the very input the question asks for.
    NotComputed,
    // A reading that read the written equations and names the asked result
    // goes ahead of one that read none and names no result.
    ReadsEquation,
    // A complete reading of the whole written equation goes ahead of one that
    // reads only part of it, and a reading taking every written equation
    // whole into its own form goes ahead of one leaving a written equation
    // out, whatever their scores.
    WholeEquation,
    // Of two incomplete readings that read the written equations alike, the
    // one placing more of the stated values and leaving fewer unplaced ("x1'
    // = ..., x2' = ... How much is in tank 1 after 5 minutes?": the solution
    // at a time, which takes the 5 minutes, not the portrait, which cannot).
    PlacesMore,
    // A reading of the written equations whose capability's method the
    // question names goes ahead of one whose method it does not name and that
    // reads no more of them ("use RK4 ... dv/dt = 9.8 - 0.2v^2": RK4, not the
    // falling body's closed form).
    MethodNamed,
    // Of two complete readings near in score, the one that gives more of the
    // kinds of result the asking phrases ask and reads no less of the
    // written mathematics ("what kind of equilibrium is this? ... x' = 0.5x
    // + 2y, y' = 1.5x - y": the portrait's type, not the stability count).
    AskedKinds,
    // Of two complete readings near in score, the one that reads more of the
    // written mathematics (then says more cue phrases, then reads fewer
    // equations into expression inputs).
    Structure,
    // Of readings that placed everything and read the same mathematics, the
    // one whose capability's name the question says most (then the one taking
    // more of the question's numbers as written, then whose asked result the
    // words name, then the larger share of its name said); a reading that
    // placed everything goes ahead of one that did not from within the
    // complete-over-better margin. Asked last, once the other tiers settled
    // the first place: the question's words have the last say.
    NameFit,
};

std::string_view tier_name(RankTier tier);

struct RankVerdict {
    bool ahead = false;  // the challenger goes ahead of the leader
    RankTier tier = RankTier::Score;
};

// Whether `challenger`, ranked behind `leader` by score, goes ahead of it,
// and by which tier. The tiers from `first` to `last` are asked in the order
// of RankTier.
RankVerdict compare_records(const ReadingRecord& challenger, const ReadingRecord& leader,
                            RankTier first = RankTier::CompleteFirst,
                            RankTier last = RankTier::NameFit);

// The ranked readings' records and the tier that put each where it stands,
// in the new order.
struct Ranking {
    std::vector<ReadingRecord> records;
    std::vector<RankTier> tiers;
};

// Orders the readings: by score, then by the tiers before the name fit (a
// reading that goes ahead takes the score of the one it passes), then by the
// name fit among those that placed everything. With no procedures, the name
// fit is not asked; the declarations, when given, fill the records' unsaid
// settings and named methods.
Ranking rank_readings(std::vector<Reading>& readings,
                      const std::vector<pack::Procedure>& procedures = {},
                      std::span<const Token> tokens = {}, const Declarations* declared = nullptr);

// What is done with the ranked readings.
enum class Status : std::uint8_t {
    NotRead,       // no reading at all
    NeedsInput,    // no reading complete: the first one, with what it lacks
    Answered,      // one complete reading answered
    AmongSeveral,  // complete readings that compete: the user chooses
    OneOfTwo,      // an incomplete best reading and a complete one: the user chooses
};

struct Decision {
    Status status = Status::NotRead;
    std::size_t chosen = 0;           // the reading shown
    std::vector<std::size_t> others;  // the readings offered beside it
};

// The choice among ranked records. No complete reading: the first one needs
// input, offered beside the next of other capabilities (at most
// `most_offered`). Otherwise the first complete one F, unless later complete
// ones compete with it: they score within the competing margin, or ask for
// the same quantity within the same-quantity margin, and F does not read
// more of the written mathematics (two that name no result and score the
// same compete too). A first reading ranked above F that is not complete
// gives way to F when F scores within the complete-over-better margin of it
// or it asks for a result its capability does not give, and the two are not
// interchangeable (the same inputs and the same asked quantity); else the
// user chooses between the two.
Decision decide(std::span<const ReadingRecord> records, std::size_t most_offered);

// True when the later complete record competes with the first complete one.
bool competes(const ReadingRecord& first, const ReadingRecord& later);

// The records of the ranked readings and their tiers, one line each.
std::string records_trace(const Ranking& ranking);

}  // namespace ask
