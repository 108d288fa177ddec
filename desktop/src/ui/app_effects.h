// Hands the work that applying actions and worker results asked for
// (state/app_apply.h) to where it runs: computations and questions to worker
// threads, and the requests to the window (the clipboard, its size, the
// toolkit's style, delayed repaints) to the window's port. Runs on the
// user-interface thread: at the end of every frame for what that frame
// applied, and after each action that automation::run_action applies.
#pragma once

#include "state/app_apply.h"
#include "state/app_state.h"

namespace app {

// Carries out every effect of the list in order and leaves the list empty. A
// worker that cannot start is logged; a computation's or a question's flag
// (`computing`, `asking`) is then cleared again when it is still the latest
// request, as nothing else would clear it.
void carry_out(AppState& state, Effects& effects, Gui& gui);

}  // namespace app
