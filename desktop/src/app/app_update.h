// The per-frame update of the window: applies what the workers sent, lets
// the driven run take at most one step, passes a wheel turn that a view at
// its end cannot take on to the view around it, handles the global
// shortcuts (Ctrl+K, Ctrl+L, Ctrl+Enter, Enter, Alt+Left for Back), lays
// out the top bar, the navigation panel, the Ask panel and the central view,
// shows the enlarged figure and the About box over the window, then applies
// the actions that widgets and keys queued during the frame (through the
// reducer, state/app_apply.h), runs the edit pause, and finally hands the
// work the frame asked for to workers and the window. It never waits: slow
// work runs on workers, and the edit pause is timed by a delayed repaint.
#pragma once

#include <chrono>
#include <cstdint>

#include "state/app_apply.h"
#include "state/app_state.h"

namespace app {

// One frame. Called between the toolkit's NewFrame and Render with the
// state's GUI context current.
void update(AppState& state, Gui& gui);

// Stage 5 and 10 keys, exposed for tests: true when key (an SDL scancode)
// was pressed this frame with Ctrl down exactly as asked; marks it used so
// that no widget drawn later in the frame sees it.
bool consume_key(int key, bool ctrl);

}  // namespace app
