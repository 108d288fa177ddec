// What a model declares for the question reader (its reading table), read
// into plain records: the quantities a stated value can have (dimension, and
// the unit words the engine's unit table gives the quantity's name), the
// roles inputs play (quantity, cue phrases, sign convention, links and
// implied values), the link phrases that give a role's value by a formula of
// a stated number, the spellings students use, and per capability its
// unknowns, equations, conditions, asked values, cue phrases and the role of
// every input. The reader reads a question through these records
// only; a model without a reading table declares nothing and is read by the
// words of its pack alone.
//
// Phrases are kept as word lists in the form the reader compares question
// words in (lower case, hyphens and underscores as blanks, apostrophes
// removed, each word normalised), so "half-life" is the two words half, life.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "capability/units.h"
#include "search/ask_tokens.h"

namespace ask {

// A phrase as normalised words.
using Phrase = std::vector<std::string>;

// A cue phrase of an input and where it stands: before the number ("step
// {}": -1), after it ("{} steps": 1) or on either side (0).
struct CuePhrase {
    Phrase words;
    int side = 0;
};

// The words of a text as the reader compares them: lower-cased, "-" and "_"
// read as blanks, apostrophes removed, each word normalised; numbers kept
// as written when `with_numbers` (a capability's cue phrases), else dropped.
Phrase phrase_of(std::string_view text, bool with_numbers = false);

struct QuantityDecl {
    std::string name;
    units::DimensionVector dim;
    // Unit words (lower case) and their factor to SI: the words of the unit
    // table (capability/unit_table.inc) for this quantity's name.
    std::vector<std::pair<std::string, double>> units;
    bool whole = false;    // a count: a whole number
    bool percent = false;  // a percentage reads as its hundredth
};

// A link phrase: its words with the slot of the stated number at `slot`
// (the words before the slot, then the words after it).
struct LinkPhrase {
    Phrase before, after;
};

struct LinkDecl {
    std::string name;
    std::vector<LinkPhrase> phrases;
    std::string value;     // a formula of x, the stated number
    bool percent = false;  // x is only ever a percentage ("drops by 10%")
};

// Phrases that state a value without a number.
struct ImpliedDecl {
    std::vector<Phrase> phrases;
    json::Value value;
};

struct RoleDecl {
    std::string name;
    std::vector<std::size_t> quantities;  // positions in Declarations::quantities
    std::vector<CuePhrase> cues;
    bool decrease = false;           // negative for a decrease
    bool positive = false;           // never zero or negative
    std::vector<std::size_t> links;  // positions in Declarations::links
    std::vector<ImpliedDecl> implied;
    // Phrases by which a value moves back toward the start ("pushed back
    // toward equilibrium at 0.3 m/s"): its sign is the opposite of the placed
    // input of a role named in `toward_of`.
    std::vector<Phrase> toward;
    std::vector<std::string> toward_of;
};

struct InputDecl {
    std::string symbol;
    std::size_t role = 0;              // position in Declarations::roles
    std::vector<CuePhrase> cues;       // the role's cues, then the input's own
    std::vector<ImpliedDecl> implied;  // the input's own, then the role's
    std::vector<std::string> of;       // the variables of an expression input
    std::string order;                 // "ascending" | "descending" for a polynomial's list
    std::string point;                 // "middle": a word gives half of the input `point_of`
    std::string point_of;
};

// A set of conditions; `whole` when they count only together, then setting
// the choice values of `sets`.
struct GivenDecl {
    std::vector<std::string> given;
    std::vector<std::pair<std::string, std::string>> sets;
    bool whole = false;
};

// Values a capability assumes that a question may state anyway ("ends kept
// at 0"): link phrases whose number must be `value`, and the parts of the
// problem it takes at `value` ("the bottom edge"), whose value, stated after
// them, must be `value` too.
struct AssumedDecl {
    std::vector<LinkPhrase> phrases;
    std::vector<Phrase> parts;
    double value = 0.0;
};

// An asking phrase of the model-independent English ("how long"): its
// words as the question writes them in lower case, the words of which the
// question must also hold one ("how much" ... "left"), whether a word must
// follow it, and the result roles it asks for.
struct AskingDecl {
    std::vector<std::string> words;
    std::vector<std::string> with;
    std::vector<std::string> asks;
    bool followed = false;
    // The unit words of a quantity that must follow the phrase ("how many"
    // and a unit of time asks for a time); empty when any word may.
    std::vector<std::string> unit_words;
    // The words the phrase takes in the question, with its unit.
    std::size_t length() const { return words.size() + (unit_words.empty() ? 0 : 1); }
};

// The asking phrase is said at token `at` of the question, followed by a word
// where it must be (by a unit of its quantity where it names one), in a
// question that holds one of its `with` words.
bool asking_said_at(const AskingDecl& asking, std::span<const Token> tokens, std::size_t at);

// The longest asking phrase said at token `at` ("how many days" over "how
// many"), the first declared of equal length; null when none is.
const AskingDecl* asking_at(std::span<const AskingDecl> asking, std::span<const Token> tokens,
                            std::size_t at);

// The classes of the model-independent English the reader reads around what a
// question negates and asks; the reading table declares their words.
enum class WordClass : std::uint8_t {
    Alternative,  // "or not": an alternative offered, no negation
    Purpose,      // "so", "such that": a purpose clause, what the asked value must keep
    Relative,     // "that", "who", "which": a relative clause describes what is asked
    AskedNoun,    // "what", "many": an asked noun follows ("what fraction")
    ClauseVerb,   // "is", "it": after an asking word, a clause, not an asked noun
    Condition,    // "without": opening a clause, it sets a condition
    Absence,      // "no": "no damping" says a quantity is absent
    KindOf,       // "kind", "sort": a kind of something is asked, not a thing
    Extreme,      // "most", "largest": a negation after it says what the extreme keeps
    AskedIn,      // "how many": a unit after it is the unit the answer is asked in
    Operation,    // "ratio", "percent": arithmetic the capability must name
    Command,      // "apply", "solve": what to do with the capability, no quantity
    Governs,      // "satisfies": the words before it name an equation's unknown
    Per,          // "per", "each": a quantity for each of the unit after it
    Article,      // "a", "an": one of the unit after it, or a rate ("3% a year")
    Determiner,   // "the", "its": before a count said in words ("the two equilibria")
    Percent,      // "percent", "per cent" after a number: the percent sign
    Negation,     // "not", "without": a negation the reader does not read
    AskingVerb,   // "find", "what": the asked clause starts at the last of them
    Opener,       // "check", "given": opening a clause, it names no asked noun
    Boundary,     // "with", "of": the words of a noun phrase end at it
    LeadFiller,   // "the", "value": passed over before a noun phrase's first head word
    Linking,      // "of", "for": the qualifier words of a noun phrase follow it
    QualFiller,   // "a", "the": passed over among a noun phrase's qualifier words
    WhenVerb,     // "will", "does": after "when", a time is asked ("when will it ...")
    ZeroBefore,   // "before", "otherwise": after "zero", a step's own words ("zero before")
    Aside,        // "no idea", "not sure": a negation about the asker, not the question
    Reported,     // "i get", "my program prints": the numbers after it are the asker's own
    Precision,    // "decimals", "significant figures": after a number, the precision asked
    Label,        // "example", "item": before a number, the label of a question on a sheet
    FollowUp,     // "what if": a follow-up that changes values of the example before it
    ClauseEnd,    // "but", "so": the asker's reported working ends at it
};
inline constexpr std::size_t kWordClasses = 32;

// What a transform capability turns: a function of t into its transform
// ("laplace"), a delayed function into its transform ("shift"), or a
// transform back into its function ("inverse").
enum class TransformDecl { None, Laplace, Shift, Inverse };

struct CapabilityDecl {
    std::string key;
    std::string vars;                                 // "y(t)", "u(x, t)", "x(t), y(t)", "x_n"
    std::vector<std::vector<std::string>> equations;  // alternatives, each a list of equations
    std::vector<GivenDecl> given;
    std::vector<std::string> asks;
    std::vector<std::string> free;
    // Relations the free symbols keep with the inputs ("w^2*m = k": the
    // forcing is at the natural frequency).
    std::vector<std::string> where;
    TransformDecl transform = TransformDecl::None;  // read once from "transform"
    std::string interval;                           // "[0, L]", "[0, a] x [0, b]" or empty
    std::vector<AssumedDecl> assumes;
    std::vector<Phrase> cues;
    std::vector<InputDecl> inputs;  // in the capability's input order
    // Results (or free unknowns) with a role: a value stated in that role is
    // one the capability computes.
    std::vector<InputDecl> computes;
    // Every result's roles ("time", "age", "remaining", ...), in the
    // capability's output order: what an asking phrase finds it by.
    std::vector<std::pair<std::string, std::vector<std::string>>> results;

    const InputDecl* input(std::string_view symbol) const;
};

// Words that give a position as a part of a length ("the middle": half).
struct PointDecl {
    std::vector<Phrase> phrases;
    double fraction = 0.5;
};

// A shape that states a value of the unknown at a time in words: its words
// with the two slots ("{value} at t = {time}": value, at, t, time); a shape
// without a time slot gives its `time`.
struct ConditionShape {
    enum class Item { Word, Value, Time };
    std::vector<std::pair<Item, std::string>> items;
    std::optional<double> time;
};

struct Declarations {
    std::vector<QuantityDecl> quantities;
    std::vector<LinkDecl> links;
    std::vector<RoleDecl> roles;
    std::vector<Phrase> decrease;  // words that say a quantity goes down
    // Written form and the form it is read as, both as lower-case texts.
    std::vector<std::pair<std::string, std::string>> spellings;
    // The same pairs as tokens, read once.
    std::vector<std::pair<std::vector<Token>, std::vector<Token>>> spelling_tokens;
    // The value of a choice input and the phrases that name it besides its
    // own text ("runge kutta" for "rk4").
    std::vector<std::pair<std::string, std::vector<Phrase>>> choice_names;
    std::unordered_map<std::string, CapabilityDecl> capabilities;
    std::vector<std::pair<std::string, PointDecl>> points;
    std::vector<ConditionShape> conditions;
    std::vector<AskingDecl> asking;   // the asking phrases, in declared order
    std::optional<std::size_t> time;  // the quantity "time", found once
    // The phrases of each word class, as plain lower-case words.
    std::array<std::vector<std::vector<std::string>>, kWordClasses> words;

    bool empty() const { return capabilities.empty(); }
    const CapabilityDecl* capability(std::string_view key) const;
    const RoleDecl& role_of(const InputDecl& input) const { return roles[input.role]; }
    std::optional<std::size_t> quantity_named(std::string_view name) const;
    // True when every quantity of the role is a whole number (a count of
    // steps, terms, iterations).
    bool counts(const RoleDecl& role) const;
    // True when a quantity takes this word, as written, as one of its units.
    bool declares_unit_word(std::string_view word) const;
    // True when the word alone is a phrase of the class.
    bool is(WordClass c, std::string_view word) const;
    // True when a phrase of the class ends at words[end].
    bool ends_phrase(WordClass c, std::span<const std::string> words, std::size_t end) const;
};

// The records of a reading table; an empty Declarations for null or for a
// table that is not an object. Members that do not fit are passed over
// (a role without a known quantity takes "number").
Declarations read_declarations(const json::Value& table);

}  // namespace ask
