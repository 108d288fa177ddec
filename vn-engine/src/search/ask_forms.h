// Documented questions: the pack's sample questions read into token templates
// with input slots, the match of a typed question against one template (which
// reads the capability's inputs out of the typed tokens), and the confirmation
// of a slot by a documented variant of the question. The question reader
// matches typed questions with these records before it reads anything else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_tokens.h"

namespace ask {

// --- Records ---------------------------------------------------------------------

// How a slot's value is read from the question token at its position.
struct SlotReader {
    enum class Kind : std::uint8_t {
        Number,          // the number (an integer when the documented one is)
        Percent,         // the number divided by 100 ("12 %")
        Text,            // the number passed on as text, optionally negated, plus a suffix
        NumberWithUnit,  // the number converted to SI with the written unit
        ListElement,     // one element of a list token
        List,            // a list token as a JSON array
        ListText,        // a list token as text, "[...]" when bracketed
    };
    struct Number {
        bool integer = false;
    };
    struct Percent {};
    struct Text {
        std::string suffix;
        bool negate = false;
    };
    struct NumberWithUnit {
        std::string unit;
    };
    struct ListElement {
        std::size_t index = 0;
        bool integer = false;
    };
    struct List {};
    struct ListText {
        bool bracketed = false;
    };
    std::variant<Number, Percent, Text, NumberWithUnit, ListElement, List, ListText> v;
    Kind kind() const { return static_cast<Kind>(v.index()); }
};

// Where a slot's value comes from: fixed by the form, or read from a token.
struct SlotSource {
    enum class Kind : std::uint8_t { Fixed, FromToken };
    struct Fixed {
        json::Value value;
    };
    struct FromToken {
        SlotReader reader;
        std::size_t position = 0;  // into the template's tokens
    };
    std::variant<Fixed, FromToken> v;
    Kind kind() const { return static_cast<Kind>(v.index()); }
};

struct FormSlot {
    std::string name;  // the capability's input symbol
    SlotSource source;
};

// One documented question as the search index keeps it. Invariants: every
// FromToken position is below tokens.size(); exact has one flag per token.
struct DocumentedForm {
    std::vector<Token> tokens;               // the core tokens (token template)
    std::vector<bool> exact;                 // tokens a typed question must repeat as written
    std::optional<engine::Outcome> outcome;  // none when the form gives no known code
    std::string key;                         // empty unless the outcome is Solved
    std::vector<FormSlot> slots;             // one per documented input, in order
    std::optional<std::string> target;
};

// --- Matching a typed question ---------------------------------------------------------

// The inputs read from the core tokens of a typed question that has exactly
// the shape of the form (the same token count; fixed positions equal, symbol
// words and exact tokens as written, others lower-cased; slot positions of the
// same kind), one per slot in slot order; none when it does not match or a
// value cannot be read (a unit that does not parse, an integer beyond 9e15).
std::optional<std::vector<engine::NamedInput>> match_documented_form(const DocumentedForm& form,
                                                                     std::span<const Token> tokens);

// --- Lead-ins and cores -------------------------------------------------------------------

// The 19 lead-in phrases skipped at the start of a question, in trial order.
extern const std::array<std::string_view, 19> LEAD_IN_PHRASES;

// The bounds [start, end) of a token list's core: leading lead-in phrases
// skipped (each must leave a token after it), then closing ".", "?" and "!"
// dropped (never the first core token).
std::pair<std::size_t, std::size_t> trim_lead_in(std::span<const Token> tokens);

// The core tokens of a text: its tokens between the bounds of trim_lead_in.
std::vector<Token> core_tokens(std::string_view text);

// --- Slot confirmation by checks ------------------------------------------------------------

// A slot found in a documented question: input name, token position, reader.
struct SlotCandidate {
    std::string name;
    std::size_t position = 0;
    SlotReader reader;
};
using SlotMap = std::vector<SlotCandidate>;

// True when every name (each present in the slot map) is changed by the check
// and, read from the check's core tokens at the slot's position with the
// slot's reader, gives the value the check lists (values_agree; for a formula
// capability the text reading converted to {"si": x}). True for no names.
bool slots_confirmed_by_check(std::span<const std::string> names,
                              const std::set<std::string>& changed, const SlotMap& slots,
                              const pack::Pack& pack, std::string_view key,
                              std::span<const Token> check_tokens, const json::Value& check_inputs,
                              bool formula);

// The ascending positions p, start <= p < end, where the two token lists'
// texts differ; both lists hold at least end tokens.
std::vector<std::size_t> differing_positions(std::span<const Token> first,
                                             std::span<const Token> second, std::size_t start,
                                             std::size_t end);

// The input names in only one of two "inputs" objects, or in both with values
// that do not agree (values_agree, with formula comparing "si" values).
std::set<std::string> changed_inputs(const json::Value& form_inputs,
                                     const json::Value& check_inputs, bool formula);

// --- Reading a pack form ----------------------------------------------------------------------

inline constexpr std::size_t kMaxChecks = 32;

// The documented question of one pack form: its core tokens and a slot per
// input, read from the token that states the input's value or fixed. Without
// "checks" the unambiguous value matches are the slots; with them each check
// (the question with one stated value changed) decides which token states
// which input, also where values coincide. Not read (the error says why):
// "q" is not a text; a "SOLVED" form has no capability key or no "inputs"
// object; an input of a formula capability is neither stated in the question
// nor given with a finite "si" number. A form of another outcome keeps only
// its tokens and outcome.
vn::Result<DocumentedForm, std::string> read_documented_form(const pack::Pack& pack,
                                                             const json::Value& form);

}  // namespace ask
