// The reducer of the window: `apply` carries out one Action against the
// application state, and it is the only code that does. Every action goes
// through it: the results of the worker threads, which the frame takes from
// the worker channel first (state/app_results.h), the clicks and keys that
// the screens queue during a frame, the steps of a driven run and typed
// commands (automation::run_action).
//
// It never blocks, starts nothing and never touches the window itself: the
// work an action asks for is added to an Effects list, which the caller hands
// on once the action is applied (ui/app_effects.h): computations, questions
// and figure drawings go to workers; the clipboard, the window's size, the
// toolkit's style and delayed repaints go to the window; figure pixels go to
// the screens' textures. What comes of that work comes back as actions: the
// workers' results, and a worker that could not start. A failure is a
// message for the user and leaves the state as it was, with no effect added.
//
// The edit pause lives here too. An edit of an input (typed in the inputs
// card, or set by an action) stamps its time with note_edit; compute_when_due,
// which the frame runs once, starts the computation kEditPause after the last
// edit and until then asks for a repaint when the pause ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "state/action.h"
#include "state/app_state.h"
#include "state/app_workers.h"
#include "state/effects.h"

namespace app {

// The pause after the last input edit before the computation starts.
inline constexpr auto kEditPause = std::chrono::milliseconds(350);

// What an action replies: null, except {"results": n} for Search and
// {"copied": text} for CopyAnswer; or the message of its failure.
using Reply = vn::Result<json::Value, std::string>;

// Carries out one action against the state, reading the time and the window
// width from state.now and state.screen_width. Search and Choose read the
// search results without waiting: while the search index is still being
// built there are none.
Reply apply(AppState& state, const action::Action& action, Effects& effects);

// The search results for the query, best first, as Search and Choose read
// them: without waiting for the search index, so none while it is still
// being built.
std::vector<search::SearchResult> search_results_now(std::string_view query);

// An input of the open capability was edited at state.now: it no longer
// holds the worked example, and it is computed after the edit pause. Nothing
// without an open capability.
void note_edit(AppState& state);

// Once a frame: starts the computation of the last edit once kEditPause has
// passed since it (as of state.now); before that asks for a repaint when the
// pause ends (the whole pause when the edit seems to lie ahead, the clock
// having gone back). Nothing without a pending edit.
void compute_when_due(AppState& state, Effects& effects);

// What a recorded run shows while it types a Search or Ask step's text, one
// prefix at a time, before the step itself is applied: the prefix in the Ask
// box, or in the search box with its first result selected again.
void show_typed_prefix(AppState& state, const std::string& prefix, bool into_ask);

// Asks the inputs card to bring the open capability's input into view on its
// next frame (a recorded run shows an input before it sets it).
void reveal_input(AppState& state, const std::string& symbol);

// Receives without waiting until the worker channel is empty (or every
// sender is gone), applying the action of each message in the order it
// arrived (app::worker_action, state/app_results.h).
void apply_worker_results(AppState& state, Effects& effects);

}  // namespace app
