// The first stage of every frame: what the workers sent becomes actions. The
// frame drains the worker channel without waiting and hands each message, in
// the order it arrived, to the reducer as the action that carries it
// (action::WorkerKinds); the screens then upload the figure pixels that those
// actions asked for (ui/app_effects.h), so that they show in this very frame.
//
// The reducer's cases of those kinds live here too, with that of a worker
// the window could not start. A message is applied only while its request
// number is the current one, so results of older computations and questions
// are dropped. The work a message leads to (a question's reading opens and
// computes a capability; figures drawn with less are drawn again once the
// window idles; figure pixels become textures) is added to the Effects list.
#pragma once

#include "state/action.h"
#include "state/app_state.h"
#include "state/effects.h"

namespace app {

// The action that carries the message, which is moved into it (its texts and
// pixels are not copied).
action::Action worker_action(WorkerMessage message);

// The reducer's cases of the worker kinds, for app::apply alone: everything
// else applies a worker's message through app::apply.
namespace worker_cases {
void apply_computed(AppState& state, Effects& effects, const Computed& m);
void apply_figures_listed(AppState& state, Effects& effects, const FiguresListed& m);
void apply_figure_drawn(AppState& state, Effects& effects, const FigureDrawn& m);
void apply_asked(AppState& state, Effects& effects, const Asked& m);
void apply_not_started(AppState& state, const action::kind::WorkerNotStarted& k);
}  // namespace worker_cases

}  // namespace app
