// The operations that change what the window works on: opening a capability
// (from the navigation, a search result, a command or a question's reading),
// starting a computation of the open capability, starting to read a typed
// question, drawing a figure again for its size on screen, the example
// question of the Ask box, and the opening at start. They run on the
// user-interface thread, change the state at once and add the long work
// (computations, questions, figure drawings) to the Effects list of the
// action or frame; the workers it is handed to send their results over the
// worker channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/app_state.h"

namespace app {

struct Effects;  // state/app_apply.h

// Opens the capability when the model is the built-in one and the pack has
// the key (else nothing changes): the page on screen is kept for Back, the
// view becomes the capability with the worked example's inputs, seen from
// its top (every scroll area of the view at its start); the navigation is
// asked to reveal it; the reading's banner, an enlarged figure and a pending
// edit are dropped. Computes at once when start is set.
void open_capability(AppState& state, Effects& effects, std::string_view model,
                     std::string_view key, bool start);
// Keeps the page on screen for Back as the student leaves it, with the
// offsets its scroll areas had in the last frame drawn (the figures keep
// their titles and sizes, not their pictures nor the number of their list,
// under which the screens keep textures: they are drawn anew when the page
// is shown again); the oldest page goes beyond kBackPages. Every operation
// that replaces the view calls it first.
void remember_page(AppState& state);
// Shows the page kept last for Back again as it was left, its scroll areas
// where they stood (an open capability is computed again from its inputs,
// its answer shown meanwhile); false when no page is kept. A note about a
// question not read stands over the page the student had: there Back
// closes it, leaving that page as it was (from a page opened from the
// notice, Back first returns to that page).
bool go_back(AppState& state, Effects& effects);
// Whether Back has something to do: a page kept or a note to close.
bool can_go_back(const AppState& state);
// Removes the not-read notice and opens the capability with start set.
void open_chosen_capability(AppState& state, Effects& effects, std::string_view model,
                            std::string_view key);
// Opens a capability from the Ask flow: without a reading on screen as
// open_chosen_capability does; otherwise opens it, carries the question's
// values (and units) into the inputs of the same name, asks for the focus of
// the first input still to fill, and computes.
void open_reading(AppState& state, Effects& effects, std::string_view model, std::string_view key);
// Asks for a computation of the open capability (its form as it stands now)
// under a new request number, and marks it as computing; nothing without an
// open capability. A worker that cannot start clears the computing flag again
// and logs why (ui/app_effects.h).
void start_computing(AppState& state, Effects& effects);
// Whether the capability's figures still wait to be drawn in full: its
// answer is solved and one of its figures was drawn with fewer solutions to
// keep within its time. True from the moment such figures arrive until the
// full ones replace them (redraw_figures_when_idle asks for those).
bool full_figures_pending(const OpenCapability& cap);
// Once the window has been idle for kIdleBeforeFullFigures since the open
// capability's figures arrived, and they wait to be drawn in full
// (full_figures_pending): asks for the figures once more without the time
// limit (the answer stays). Nothing otherwise.
void redraw_figures_when_idle(AppState& state, Effects& effects);
// Asks for figure `figure` of the open capability to be drawn again for its
// in-place or enlarged slot at this pixel width (`scale` pixels per SVG unit)
// and theme, unless the slot already has a drawing made (or tried, even when
// it gave no pixels) for that width and theme, or a redraw is pending, so
// that a figure that cannot be drawn is not tried on every frame. Records
// the pending width and theme in the slot. The figure is named by the answer
// that brought the list and its place in it. A worker that cannot start
// clears the pending mark again and logs why (ui/app_effects.h). Nothing
// without an open capability or such a figure.
void redraw_figure(AppState& state, Effects& effects, std::size_t figure, bool enlarged,
                   std::uint32_t width, float scale, bool dark);
// Records the trimmed Ask text in the history (last 100, no repeat of the
// last entry) and ends a walk through it; the text stays in the box.
// Gives the trimmed text (empty for a blank one, which is not recorded).
std::string remember_ask_text(AppState& state);
// Asks for the trimmed Ask text to be read under a new request number and
// records it in the history (remember_ask_text), emptying the box and its
// note; nothing for a blank text. A worker that cannot start clears
// `asking` and logs why (ui/app_effects.h).
void start_asking(AppState& state, Effects& effects);
// The example question shown in the Ask box for the current view.
std::string ask_example_question(const AppState& state);
// What `--open` and `--ask` name, opened and asked when the window starts:
// "differential_equations" alone (or with "/" and nothing after it) shows the
// model page; with a capability key it opens and computes it; other models
// are ignored. A question is put in the Ask box and asked.
void open_at_start(AppState& state, Effects& effects, const std::optional<std::string>& open,
                   const std::optional<std::string>& ask);

// A copy of the number text without a trailing ".0" when what stands before
// it is digits (after an optional "-"): "2.0" gives "2", "-3.0" gives "-3";
// ".0", "-.0" and "2.50" stay as they are.
std::string trim_point_zero(std::string_view text);

}  // namespace app
