// The application creator: the windowing layer calls it once per window,
// after the window and its renderer are up. It installs the fonts and the
// theme, builds the driven run (starting the control-input reader) and the
// application state (the worker channel), starts the search warm-up, carries
// out `--open` and `--ask`, and gives the window its two callbacks: the
// frame's raw input and the per-frame update, which work on the state and on
// what the window keeps beside it (app/app_update.h: the figure textures and
// the driven run).
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "app/main.h"
#include "platform/window.h"
#include "state/app_state.h"
#include "ui/app_gui.h"

namespace automation {
struct AutomationSession;  // automation/automation_session.h
}

namespace app {

// The driven run of a control run (its control-input thread started) or of
// a script run (the exit status set to 1 until the script ends, so that a
// window closed before that ends the program with 1); none for an
// interactive window.
std::shared_ptr<automation::AutomationSession> driven_run(const vmain::RunOptions& opts, Gui& gui);

// The state a window run starts with (every creation step but the toolkit's
// fonts, theme and style, the log line, the crash test and the driven run),
// `automated` when the options name a driven run. Starts the search warm-up,
// which waits for first_frame when it is given, and runs the opening at
// start.
std::shared_ptr<AppState> initial_state(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui,
                                        std::shared_future<void> first_frame = {});

// The application of one window run. Panics when VELNOR_CRASH_TEST is
// "panic", so that the crash log is written; raises SIGSEGV once the
// capability of `--open` is open when it is "segv" (or "native"), so that
// the fatal-signal handler writes its crash log.
window::Application create_app(vmain::RunOptions opts, std::uint8_t renderer, Gui& gui);

// Names the open capability ("{model}/{key}", empty for none) for the crash
// log of a fatal signal when it differs from `named`, the name given last,
// which it updates. Called after every frame.
void name_capability_for_crashes(const AppState& state, std::string& named);

// The theme asked for: "dark" or "light" as written, else the desktop's
// preference, else light.
bool initial_dark(const std::optional<std::string>& theme);

}  // namespace app
