// The per-frame update of the window: applies what the workers sent (and
// uploads the figure pixels they bring), lets the driven run take at most
// one step, passes a wheel turn that a view at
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
#include <memory>

#include "state/app_apply.h"
#include "state/app_state.h"
#include "ui/app_gui.h"
#include "ui/figure_textures.h"

namespace automation {
struct AutomationSession;  // automation/automation_session.h
}

namespace app {

// What the window keeps beside the application state, frame after frame:
// the textures of the open capability's figures, which the screens show, and
// the driven run (a script or the control channel), which the frame hands
// one step at a time to the step runner. The application creator fills it
// (app/app_create.h); it lives as long as the window.
struct Shell {
    FigureTextures textures;
    std::shared_ptr<automation::AutomationSession> run;  // none in an interactive window
};

// One frame. Called between the toolkit's NewFrame and Render with the
// state's GUI context current.
void update(AppState& state, Shell& shell, Gui& gui);

// Stage 5 and 10 keys, exposed for tests: true when key (an SDL scancode)
// was pressed this frame with Ctrl down exactly as asked; marks it used so
// that no widget drawn later in the frame sees it.
bool consume_key(int key, bool ctrl);

}  // namespace app
