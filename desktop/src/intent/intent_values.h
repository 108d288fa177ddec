// The command reader's value readers: which input a few words name, the
// unit checks of a typed value, and the two readers that turn a clause into
// a Set action: change verbs ("double r", "make t smaller", "increase K by
// 10%") and set phrases ("set p to 0.5", "K = 1000", "use 2 for n"). Also the
// question test and the sentence that tells an input's value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "intent/intent_types.h"
#include "intent/intent_words.h"

namespace intent {

// ---------------------------------------------------------------------------
// Input matching
// ---------------------------------------------------------------------------

// Which input the words name: its position among the inputs, none, or a
// message when they fit several inputs equally well ("\"{}\" fits more than
// one input: {}; name it by its symbol").
struct NoInput {
    bool operator==(const NoInput&) const = default;
};
using InputMatch = std::variant<std::size_t, NoInput, Message>;
// By symbol first: the symbol as typed, else (for symbols of two or more
// characters) the one input whose symbol matches without letter case, so
// "t1" never names "T1" when an input "t1" exists; the other words must then
// belong to that input. Else by the stems of the inputs' meanings: every
// stem must be in a meaning; among several such inputs, the one whose
// meaning is exactly those stems, else the one whose meaning ends with them
// ("20 steps" names "number of steps" rather than "step size").
InputMatch match_input(std::span<const ScreenInput> inputs, std::span<const Word> words);

// ---------------------------------------------------------------------------
// Units of typed values
// ---------------------------------------------------------------------------

// What a Set action takes from a typed value, and a note for the user about
// a part of it that was left aside.
struct SetValue {
    std::string text;
    std::optional<std::string> unit;
    std::optional<std::string> note;
};

// The value text and unit to set an input to, from a number phrase. A bare
// prefix ("4.7 k") is joined to the input's base unit. A percentage on an
// input that is a fraction (0 < p <= 1) is its hundredth ("40%" sets 0.4). A
// unit of the quantity that an input of plain numbers measures (or of an
// input whose quantity is not declared) is left out with the note "the unit
// {} is not used: this capability takes plain numbers in consistent units".
// Messages: "{} takes a value, not a percentage (say \"increase {} by
// 10%\")", "{} has no unit to put \"{}\" in front of", "{} is not a unit",
// "{} is a pure number: it takes no unit ({})" (a count, a fraction or a
// ratio given a unit), "{} ({}) is {a quantity}; {} {} is another quantity"
// (a plain number of another quantity), "{} ({}) is in {}; {} {} is another
// quantity". No conversion.
vn::Result<SetValue, std::string> check_value_unit(const ScreenInput& input,
                                                   const NumberPhrase& phrase);
// An amount in the input's unit ("100 nF" for an input in uF is 0.1).
// Messages: "\"{}\" is not a unit for {}", "{} has no unit to compare {}
// with", "{} is in {}; {} is another quantity".
vn::Result<double, std::string> amount_in_input_unit(const ScreenInput& input,
                                                     const NumberPhrase& phrase);

// ---------------------------------------------------------------------------
// Polynomials typed for their coefficients
// ---------------------------------------------------------------------------

// True for a list input that the model declares a polynomial's coefficients
// (its `coefficient_order` is set).
bool is_polynomial_input(const ScreenInput& input);
// The coefficient list of a polynomial in one letter, read and expanded by
// the engine's expression reader ("s^3 + s^2 + 2s + 8" gives "1, 1, 2, 8"
// highest power first; "s^3 + 8" gives "1, 0, 0, 8"; implicit products,
// brackets, negative and fractional coefficients are read), in the input's
// declared order. Message: "\"{}\" is not a polynomial in one variable; {}
// takes its coefficients, e.g. s^3 + 2s + 8" for a text with another letter,
// a function, a negative or fractional power, or no letter at all.
vn::Result<std::string, std::string> polynomial_coefficients(const ScreenInput& input,
                                                             std::string_view text);

// ---------------------------------------------------------------------------
// Set actions
// ---------------------------------------------------------------------------

// The value of a choice or boolean input the words name ("on" gives "true";
// the longest choice contained in the joined words wins); none otherwise.
std::optional<std::string> read_choice_value(const ScreenInput& input, std::span<const Word> words);
// The Set action for an input.
step::Step set_action(std::string symbol, std::string value, std::optional<std::string> unit);
// True when a number starts at word p + 1.
bool number_follows(std::span<const Word> words, std::size_t p);

// Change verbs: "double r", "halve the step size", "make t smaller",
// "increase K by 10%", "reduce C by 100 nF", "increase R1 to 5 kohm" — one
// Set of the new value computed from the value on screen, or (for "make it
// smaller" with a figure enlarged) one Close. Messages: input matching and
// unit messages, "which input? The inputs are {}", "the open capability has
// no input \"{}\": its inputs are {}", "{} is \"{}\" now: only a number can be
// made larger or smaller", "dividing by zero is not a value".
ReaderOutcome read_change(std::span<const Word> words, const ScreenContext& context);

// The last reader of a clause: a factor verb before the words of an input the
// page does not have ("halve the step size" where there is no step) says the
// page's inputs, "the open capability has no input \"{}\": its inputs are {}".
ReaderOutcome read_change_of_missing_input(std::span<const Word> words,
                                           const ScreenContext& context);

// Set phrases: "set p to 0.5", "K = 1000", "make the step size 0.1", "use 2
// for n", "use 20 steps", "set it to 5", "method to rk4", "use heun", "set
// coeffs to 1, 2, 3, 10" (a list input takes the words after "to" whole) —
// one Set action, with the note of check_value_unit as the text to say.
// Messages: input matching and unit messages, "which input? The inputs are
// {}", "the open capability has no input \"{}\": its inputs are {}", "no
// capability is open, so there is no input \"{}\" (open one first)", "{} is
// one of: {}".
ReaderOutcome read_set_value(std::span<const Word> words, const ScreenContext& context);
// "use heun": a choice named without its input, when the clause starts with
// a setting verb and exactly one choice input has it.
ReaderOutcome read_bare_choice(std::span<const Word> words, std::size_t prefix, bool setting_verb,
                               std::span<const ScreenInput> inputs);

// ---------------------------------------------------------------------------
// Questions and input sentences
// ---------------------------------------------------------------------------

// True when the words read as a question for the question reader rather than
// a command (a question word and more than 3 words with letters, or a value
// with a unit and more than 2; never with a word about the app itself).
bool looks_like_question(std::span<const Word> words);
// "{Meaning} {symbol} is {value}{ unit}." ("Step size (> 0) h is 0.1 s.").
std::string describe_input(std::string_view symbol, std::string_view meaning,
                           std::string_view value, std::string_view unit);

}  // namespace intent
