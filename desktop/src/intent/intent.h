// The command reader: turns one typed sentence ("open radiometric dating and
// set p to 0.5", "switch to dark mode", "take a screenshot of the figures")
// into a plan of automation steps to run in order, with an optional text to
// say, or into a message that says why nothing will be done. It never acts
// itself: the automation runner runs the plan (the "do" step) or only reports
// it (the "plan" step, `velnor --do ... --plan`).
//
// The reader works on words, not grammar. It normalises the sentence, splits
// it into clauses at "and", "then", "," and the like, and offers each clause
// to a fixed list of recognisers against a picture of the screen (the
// `ScreenContext`, built from the window's state snapshot). After each clause
// the picture is updated as if the clause's actions had run, so "set p to
// 0.5" after "open radiometric dating" finds p among the inputs of the
// capability the first clause opens.
//
// The shared records are in intent/intent_types.h, the word layer in
// intent/intent_words.h, the picture of the screen in intent/intent_context.h,
// the value readers in intent/intent_values.h, the window commands in
// intent/intent_commands.h and the other phrase readers in
// intent/intent_readers.h; only this sentence loop includes them all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intent/intent_context.h"
#include "intent/intent_types.h"

namespace json {
class Value;
}

namespace intent {

// The longest sentence read, in characters: the question reader's bound, as
// a person types. A longer one is refused with "The command is longer than
// 2000 characters."
inline constexpr std::size_t kMaxCommandChars = 2000;
// The deepest nesting of brackets read ("[[1, 2], [3, 4]]" is 2); a deeper
// sentence is refused with "The command has brackets nested more than 10 deep."
inline constexpr int kMaxBracketDepth = 10;

// Reads a sentence against the state snapshot (the JSON object the automation
// runner takes of the window; it is not changed). Gives the plan, or a message
// for the user: "Say what to do. {help}" for an empty sentence, the refusal of
// a sentence beyond the bounds above, a refusal, a
// recogniser's message, or "Not understood: \"{}\". {help}". A sentence that
// no recogniser reads but that looks like a science question becomes one
// `Ask` action. Never fails otherwise.
CommandResult read_command(std::string_view sentence, const json::Value& snapshot);

// read_command against a picture of the screen built by the caller.
CommandResult read_command_in(std::string_view sentence, ScreenContext context);

// What a sentence typed in the Ask box is: a question for the question
// reader, a command of the page on screen (its plan), or a command that the
// page cannot carry out (the reader's message for the student).
struct AskBoxQuestion {
    bool operator==(const AskBoxQuestion&) const = default;
};
using AskBoxReading = std::variant<AskBoxQuestion, CommandPlan, Message>;

// How the Ask box takes a sentence, against the state snapshot. A command
// when the reader reads every clause into actions of the window itself
// ("double n", "switch to dark mode", "set h to 0.2 and n to 5": no Ask, no
// step that only a driven run carries out, such as a screenshot or a wait);
// a refused command when a verb that sets or changes an input opens the
// sentence and the value readers refuse it ("set n to 3 V": "n is a pure
// number: it takes no unit (V)"); a question otherwise, and always for a
// sentence with "?" or one that the reader hands to the question reader
// itself. Never fails.
AskBoxReading read_ask_box(std::string_view sentence, const json::Value& snapshot);
// read_ask_box against a picture of the screen built by the caller.
AskBoxReading read_ask_box_in(std::string_view sentence, ScreenContext context);

// The words of a sentence after normalising and splitting, before courtesy
// words are stripped ("120ohm" gives "120" "ohm", "1,000" gives "1000").
std::vector<Word> split_words(std::string_view sentence);

}  // namespace intent
