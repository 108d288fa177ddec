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
// The word layer is in intent/intent_words.h, the picture of the screen in
// intent/intent_context.h, the value readers in intent/intent_values.h and
// the other phrase readers in intent/intent_readers.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/step.h"
#include "base/result.h"
#include "capability/pack.h"
#include "capability/units.h"
#include "state/action.h"

namespace json {
class Value;
}

namespace intent {

// One word of a sentence: its lower-case form (every comparison uses it) and
// the form as typed (names, values and file names that reach an action).
struct Word {
    std::string lower;
    std::string text;
    bool operator==(const Word&) const = default;
};

// A quantity an input measures: its name ("stiffness", "time"), its
// dimension, and the unit words it is written in besides the SI units
// ("min", "deg", lower-case).
struct InputQuantity {
    std::string name;
    units::DimensionVector dim;
    std::vector<std::string> unit_words;
    bool operator==(const InputQuantity&) const = default;
};

// One input of the open capability as the screen shows it.
struct ScreenInput {
    std::string symbol;
    std::string meaning;
    std::string value;  // the value text as edited
    std::string unit;   // the unit text; empty when the input has no unit
    std::string type;   // "number", "integer", "choice", "boolean", "text", ...
    bool takes_unit = false;
    std::vector<std::string> choices;
    // The words the model's reading declarations give the input's role (cue
    // phrases and quantity names, lower-case): a name in other words than
    // the meaning's ("the room temperature") finds the input by them.
    std::vector<std::string> role_words;
    // What the reading declarations say the input measures: the dimensions
    // of its role's quantities (none when the model declares no role).
    std::vector<InputQuantity> quantities;
    // For a list of a polynomial's coefficients, the order of its powers as
    // the model declares it: "descending" (highest power first) or
    // "ascending"; empty for any other input.
    std::string coefficient_order;

    pack::InputType input_type() const { return pack::input_type_of(type); }
};

// One value of the answer on screen.
struct ScreenValue {
    std::string symbol;
    std::string meaning;
    std::string value;
    std::string unit;
};

// One search result on screen: its name and "{model}/{key}".
struct SearchEntry {
    std::string name;
    std::string open;
};

// The reader's picture of the window. Built from the state snapshot by
// `context_from_snapshot`; a missing member gives an empty field.
struct ScreenContext {
    std::string view;                        // "capability", "model" or, after "go home", "home"
    bool dark = true;                        // the dark theme is on
    std::optional<std::string> model;        // the model on screen
    std::optional<std::string> open_path;    // "{model}/{key}" of the open capability
    std::string capability_name;             // name of the open capability
    bool find_shown = false;                 // the solve-for control is on screen
    std::vector<ScreenInput> inputs;         // the open capability's inputs, in form order
    std::string answer_state;                // "answer", "refused", "computing" or empty
    std::vector<ScreenValue> answer_values;  // the values the answer shows
    std::string answer_message;
    std::vector<std::string> figure_titles;        // the answer's figures, figure 1 first
    bool one_at_a_time = false;                    // figures are shown one at a time
    std::optional<std::uint64_t> current_figure;   // counted from 1
    std::optional<std::uint64_t> enlarged_figure;  // counted from 1
    bool about_shown = false;
    std::string search_text;
    std::vector<SearchEntry> search_results;
    std::vector<std::string> other_readings;  // other readings of the question on screen
    std::vector<std::string> closest;         // closest capabilities of a question not read
    bool banner_shown = false;                // a question's reading banner is on screen
    std::optional<std::string> explanation;   // the explanation text on screen
    std::vector<std::string> rects;           // names of the regions on screen
    std::string version;                      // the application's version
    std::vector<std::string> path;            // the navigation path on screen, by name
    std::optional<std::string> last_set;      // the input this command set last
    bool figures_pending = false;             // figure_titles must be computed again before use
    bool screen_changed = false;              // this command moved away, so `rects` are stale
};

// What a sentence (or one clause of it) comes to: steps to run in order
// and, optionally, a text for the user.
using CommandPlan = step::CommandPlan;

// What a recogniser answers for one clause: not for it (the next one is
// tried), a message (the whole sentence fails with it), or a plan.
struct NotMine {
    bool operator==(const NotMine&) const = default;
};
struct Message {
    std::string text;
    bool operator==(const Message&) const = default;
};
using ReaderOutcome = std::variant<NotMine, Message, CommandPlan>;

// A sentence read: the plan, or the message for the user.
using CommandResult = vn::Result<CommandPlan, std::string>;

// The longest sentence read, in characters: the question reader's bound, as
// a person types. A longer one is refused with "The command is longer than
// 2000 characters."
inline constexpr std::size_t kMaxCommandChars = 2000;
// The deepest nesting of brackets read ("[[1, 2], [3, 4]]" is 2); a deeper
// sentence is refused with "The command has brackets nested more than 10 deep."
inline constexpr int kMaxBracketDepth = 10;

// The text that lists what the reader understands, with examples that work
// in this model.
extern const std::string_view kHelpText;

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

// The picture of the screen that a state snapshot describes (never fails; a
// missing or mistyped member gives the empty field).
ScreenContext context_from_snapshot(const json::Value& snapshot);

// The words of a sentence after normalising and splitting, before courtesy
// words are stripped ("120ohm" gives "120" "ohm", "1,000" gives "1000").
std::vector<Word> split_words(std::string_view sentence);

// Updates the picture as if the action had run (opening a capability loads
// its inputs, a set changes an input's value, a close closes the enlarged
// figure, ...).
void update_context(ScreenContext& context, const step::Step& step);

}  // namespace intent
