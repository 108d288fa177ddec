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

namespace app {

// The pause after the last input edit before the computation starts.
inline constexpr auto kEditPause = std::chrono::milliseconds(350);

// Puts the text on the system clipboard.
struct CopyText {
    std::string text;
};
// Asks the window for a new inner size in points.
struct ResizeWindow {
    float width = 0.0f;
    float height = 0.0f;
};
// Restyles the toolkit for the state's theme (and, in a driven run, keeps the
// driven run's steady style).
struct RestyleTheme {};
// Asks for a frame once the delay has passed.
struct RepaintAfter {
    Clock::duration delay{};
};
// Figure pixels for the screens to show in one image slot of the open
// capability: the in-place or the enlarged slot of figure `figure` in the
// figure list numbered `list` (OpenCapability::figures_list), which the
// answer of `request` brought. The slot's fields were set when the pixels'
// message was applied; the screens upload the pixels as the slot's texture
// only while that very slot is still there, and nothing otherwise.
struct UploadFigure {
    std::uint64_t request = 0;
    std::uint64_t list = 0;
    std::uint64_t figure = 0;
    bool enlarged = false;
    std::shared_ptr<const figure_raster::FigurePixels> pixels;  // never null
};

// One piece of work: a computation, a question or a figure drawing for a
// worker (the job complete but for its link to the window), or a request to
// the window.
using Effect =
    std::variant<ComputeJob, AskJob, FigureJob, CopyText, ResizeWindow, RestyleTheme, RepaintAfter>;

// The work asked for while actions were applied, in order: the work for
// workers and the window, and apart from it the figure pixels for the
// screens, which the frame hands on at its start (ui/app_effects.h).
struct Effects {
    std::vector<Effect> list;
    std::vector<UploadFigure> uploads;
    // Built in place in the list: no effect is moved through a temporary.
    template <class E>
    void add(E&& effect) {
        if constexpr (std::is_same_v<std::decay_t<E>, UploadFigure>)
            uploads.push_back(std::forward<E>(effect));
        else
            list.emplace_back(std::in_place_type<std::decay_t<E>>, std::forward<E>(effect));
    }
};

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

}  // namespace app
