// The steps of value placement that read what the capability declares
// (search/ask_declared.h): the mathematics written in the question matched
// against its equations, conditions and asked values; values stated through
// a link ("doubles every 3 hours", "lost 40%") or without a number ("from
// rest"); the free numbers placed on inputs by role (the quantity of their
// unit, the declared cue words around them, the sign convention) with one
// unit per quantity for the whole question; and asked points that depend on
// other inputs ("y(2)" with t0 and h giving the number of steps). A
// capability that declares nothing takes none of these steps.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_place.h"

namespace ask {

// One word of the question as phrases are compared: a normalised word piece
// with the token it comes from; a number (`number` set) or a boundary (a
// sentence end or a comma: `word` empty) keeps its place in the stream.
struct StreamWord {
    std::string word;
    std::size_t token = 0;
    bool number = false;
};

// The question's tokens as a stream of words, numbers and boundaries.
std::vector<StreamWord> word_stream(std::span<const Token> tokens);

// True when the phrase's words stand in the stream from `at` on.
bool phrase_at(std::span<const StreamWord> stream, std::size_t at, const Phrase& phrase);

// True when the phrase's words end right before the token `token`.
bool phrase_before(std::span<const StreamWord> stream, std::size_t token, const Phrase& phrase);

// True when the phrase stands anywhere in the stream.
bool phrase_in(std::span<const StreamWord> stream, const Phrase& phrase);

// The quantity of a number read with its unit: the declared quantity (a
// position in Declarations::quantities), the factor of its unit to SI and the
// tokens after the number that the unit and a rate ("per day") take.
struct NumberQuantity {
    std::optional<std::size_t> quantity;
    double factor = 1.0;       // of the unit (a rate: per second, so 1/60 for "per minute")
    double time_factor = 0.0;  // the time unit the value is counted in (0: none)
    bool compound = false;     // the time unit is the divisor of a compound unit ("L/min")
    std::size_t tokens = 0;
    bool percent = false;
    std::string unit;  // as written
};

NumberQuantity number_quantity(const Declarations& declared, std::span<const Token> tokens,
                               std::size_t position);

// The role takes values of the quantity's dimension.
bool role_has_quantity(const Declarations& d, const RoleDecl& role, std::size_t quantity);

// The value a stated number gives an input: a percentage its hundredth, a
// time or a rate counted in the question's time unit (the unit a time is
// asked in, else the first written), a unit of another size in SI where the
// question writes SI beside it, and negative for a decrease; each conversion
// noted on the reading unless `noted` is false.
double role_value(PlaceState& s, const NumberQuantity& q, double x, bool decrease,
                  bool noted = true);

// A value of the unknown at a time stated in words by a declared shape
// ("200 cells at t = 1 h", "250 after 5 years", "100 initially"): the tokens
// of the value and of the time (none when the shape gives its time, `at`).
struct StatedCondition {
    std::size_t value = 0;
    std::optional<std::size_t> time;
    double at = 0.0;
    std::size_t end = 0;  // the word-stream place after the shape
};

// The stated conditions of the tokens, in question order; numbers marked in
// `used` are passed over.
std::vector<StatedCondition> stated_conditions(const Declarations& declared,
                                               std::span<const Token> tokens,
                                               const std::vector<bool>& used);

// How many given conditions of the capability hold a value at a time that is
// an input ("y(t1) = y1").
std::size_t timed_conditions(const CapabilityDecl& decl);

// A term written alone that may be a term of the capability's equations: a
// bare piece of mathematics ("0.002v^2", "2cos(3t)") or a number glued to
// the letter of one of the capability's unknowns ("16v"; a unit word such as
// "2h" is none).
struct WrittenTerm {
    std::size_t start = 0, end = 0;  // its tokens, [start, end)
    std::string text;
    std::optional<std::size_t> piece;  // its piece, when it is one
};

std::vector<WrittenTerm> written_terms(const Declarations& declared, const CapabilityDecl& decl,
                                       std::span<const Token> tokens,
                                       std::span<const MathPiece> pieces);

// ---- The steps, in their order: the first four do nothing for a capability
// that declares nothing, the others are taken only for one that declares -----------------

void read_written_math(PlaceState& state);        // equations, conditions, asked values
void place_declared_shapes(PlaceState& state);    // points "(1, 3)", intervals "[0, 2]", "b_2"
void place_assumed_values(PlaceState& state);     // values assumed anyway ("ends kept at 0")
void place_stated_conditions(PlaceState& state);  // "200 cells at t = 1 h", "250 after 5 years"
void place_vector_start(PlaceState& state);    // "10 kg in tank 1 and none in tank 2": x0 = [10, 0]
void place_linked_values(PlaceState& state);   // link phrases
void place_declared_terms(PlaceState& state);  // "air resistance 16v": terms of the equations
void place_expressions_by_role(PlaceState& state);  // bare expressions by their words
void place_numbers_by_role(PlaceState& state);      // free numbers by role
void place_implied_values(PlaceState& state);       // values stated without a number
void place_toward_start(PlaceState& state);  // "pushed back toward equilibrium": against the start
void place_pending_points(PlaceState& state);     // asked points that depend on inputs
void note_unread_terms(PlaceState& state);        // terms in the unknown's letter nothing read
void note_unread_expressions(PlaceState& state);  // expressions with a number nothing read

}  // namespace ask
