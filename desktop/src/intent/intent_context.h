// The command reader's picture of the screen: read from the window's state
// snapshot, moved to a capability when a sentence opens one (its name and
// inputs from the built-in model description), and the titles of the figures
// the open capability's answer would show, computed on demand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/data.h"
#include "intent/intent_types.h"

namespace json {
class Value;
}

namespace intent {

// The picture of the screen that a state snapshot describes (never fails; a
// missing or mistyped member gives the empty field).
ScreenContext context_from_snapshot(const json::Value& snapshot);

// Updates the picture as if the action had run (opening a capability loads
// its inputs, a set changes an input's value, a close closes the enlarged
// figure, ...).
void update_context(ScreenContext& context, const step::Step& step);

// The text of a JSON value: null gives "", a string itself, anything else
// its compact JSON text.
std::string json_value_text(const json::Value& value);
// The string items of an array, in order (other items skipped; none when
// the value is no array).
std::vector<std::string> string_items(const json::Value& array);
// The (name, open) texts of each entry of a list of search results.
std::vector<SearchEntry> search_result_entries(const json::Value& results);

// The part before the first "/" and the part after it; none without "/".
std::optional<std::pair<std::string, std::string>> split_model_path(std::string_view path);
// The description record of a capability of the built-in model; none for
// another model id or an unknown key.
std::optional<data::CapData> find_capability_record(std::string_view model_id,
                                                    std::string_view key);

// Moves the picture to a capability: view "capability", the model and path
// set, the answer, figures, explanation and banner emptied, the figure
// titles due again. For a capability of the built-in model it also sets the
// name (from the model description), whether it has a solve-for control,
// and the inputs of its form (without the form's target), in form order. An
// unknown model or key leaves no inputs and no name. Never fails.
void load_capability_context(ScreenContext& context, std::string_view model_id,
                             std::string_view key);

// Computes the titles of the figures of the open capability's answer, with
// the inputs as the picture holds them: only when `figures_pending` is set,
// which it clears (so at most once per loaded capability). The titles are
// replaced only when the answer is solved. A failure inside the computation
// (a panic of the engine or the figure code) is caught: the titles stay as
// they were and the message "the figures could not be computed: {}" is
// given back for the user; otherwise none.
std::optional<std::string> open_capability_figure_titles(ScreenContext& context);

// The computation behind open_capability_figure_titles: the figure titles of
// a filled form, or none when its answer is not solved. May panic.
using FigureTitlesFn =
    std::function<std::optional<std::vector<std::string>>(const data::CapabilityForm& form)>;
// open_capability_figure_titles with another computation (tests).
std::optional<std::string> open_capability_figure_titles_with(ScreenContext& context,
                                                              const FigureTitlesFn& titles);

}  // namespace intent
