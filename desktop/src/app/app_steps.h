// The driven run's plain step runner, the control-input reader and the
// raw-input hook, as this build has them: each frame the runner takes at
// most one step of a script or one line of the control channel, runs it
// through automation::run_action and writes one reply line
// {"step", "action", "ok", "error"} on standard output. Steps that need the
// full runner (screenshots, waits for the window to settle, commands,
// recording and its effects, state files) fail with a message saying so;
// "wait" steps succeed at once and "quit" closes the window. A script ends
// at its first failed step or after its last one, and the window closes
// with exit status 1 or 0; a control run ends, and the window closes, when
// standard input ends.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "state/app_state.h"

namespace app {

// Takes at most one step; the run to keep, or none when it has ended.
std::optional<automation::AutomationSession> run_next_step(automation::AutomationSession session,
                                                           AppState& state, Gui& gui);

// The body of the "control-input" thread: sends each line of standard input
// and asks for a repaint; at the end of input (or input that is not UTF-8)
// drops the sender and asks for a last repaint.
void read_control_lines(threads::Sender<std::string> tx, std::function<void()> repaint);

// The application's raw-input callback. While a run drives the window the
// user's own pointer and keys still reach it.
void raw_input_hook(AppState& state, window::RawInput& input);

}  // namespace app
