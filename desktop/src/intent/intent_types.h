// The records every part of the command reader shares: a word of the
// sentence, the reader's picture of the window (`ScreenContext`, with the
// open capability's inputs and the answer's values), what a phrase reader
// answers for a clause, the plan of a sentence, and the help text. The
// sentence loop (intent/intent.h) and every phrase reader include this
// header; it includes none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "automation/step.h"
#include "base/result.h"
#include "capability/pack.h"
#include "capability/units.h"
#include "state/action.h"

namespace intent {

// One word of a sentence: its lower-case form (every comparison uses it) and
// the form as typed (names, values and file names that reach an action).
struct Word {
    std::string lower;
    std::string text;
    bool operator==(const Word&) const = default;
};
using Words = std::vector<Word>;

// A quantity an input measures: its name ("stiffness", "time"), its
// dimension, and the unit words it is written in besides the SI units
// ("min", "deg", lower-case).
struct InputQuantity {
    std::string name;
    units::DimensionVector dim;
    std::vector<std::string> unit_words;
    bool operator==(const InputQuantity&) const = default;
};

// A name the model's reading declarations give a choice value besides its
// own text ("improved euler" for "heun"), as lower-case words separated by
// single spaces. The value need not be a choice of the input that holds the
// name: a name of a value the page does not offer keeps its shorter words
// from naming another one ("implicit euler" is no "euler").
struct ChoiceName {
    std::string value;
    std::string name;
    bool operator==(const ChoiceName&) const = default;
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
    // The names the model declares for choice values (only for a choice
    // input of a model with reading declarations).
    std::vector<ChoiceName> choice_names;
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
    // True when the reading declarations make the input a fraction between 0
    // and 1, so that "40%" on it is 0.4.
    bool fraction = false;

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
// `context_from_snapshot` (intent/intent_context.h); a missing member gives
// an empty field.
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

// The plan of one action, recorded as typed; the plan of a reply only.
inline CommandPlan one(step::Kind kind) {
    return CommandPlan{{step::Step{std::move(kind), std::nullopt, true}}, std::nullopt};
}
inline CommandPlan say(std::string text) { return CommandPlan{{}, std::move(text)}; }

// The text that lists what the reader understands, with examples that work
// in this model; the help reply and the refusals end with it.
inline constexpr std::string_view kHelpText =
    "It understands: open a capability or a model (\"open the logistic map and set r to 3.2\"), "
    "set an input (\"set p to 40%\", \"set k to 1/3\"), change one from its value on screen "
    "(\"double T\", \"make k smaller\", \"increase K by 10%\"), compute, reset to the worked "
    "example, search (\"search for stiff equations\"), choose a result, show a tab (\"show the "
    "figures\"), enlarge a figure (\"enlarge the second figure\"), next or previous figure, close, "
    "go home, switch to light or dark mode, show or hide the navigation, scroll, take a screenshot "
    "(\"take a screenshot of the figures\"), copy the answer, say a value on screen (\"what is the "
    "half-life?\") and ask a question in words (\"how old is a sample with p = 0.4 and T = "
    "5730?\").";

}  // namespace intent
