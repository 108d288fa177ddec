// The step runner: drives the window one frame at a time. Each frame the
// per-frame update calls run_next_step once; the runner takes at most one
// step (from `pending`, then the script or the control channel), carries it
// out through run_action or itself (waits, screenshots, state, recording,
// commands, quit), and keeps every wait as a RunnerState looked at again in
// the next frame: no frame ever waits.
//
// Time-outs: settling ends after 120 s, a resize after 10 s or 601 frames, a
// picture after 20 s, a Wait step lasts at most 10 minutes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "automation/automation_port.h"
#include "automation/automation_session.h"
#include "base/result.h"
#include "state/app_state.h"
#include "ui/app_gui.h"

namespace automation {

// One frame of the runner.
void run_next_step(AutomationSession& session, app::AppState& state, app::Gui& gui,
                   automation_port::Port& port);

// How a step that changed the window replies: Settling (strict = wait) then
// the reply; with a recorder, a strict settle and a video frame held for
// `hold` seconds first.
void reply_when_idle(AutomationSession& session, automation_port::Port& port, bool wait,
                     StepOutcome outcome, float hold);

// Settling strictly, then the follow-up.
void wait_idle_then(AutomationSession& session, automation_port::Port& port, FollowUp then);

// The path of an output file: a name beginning with "/" as it is, any other
// joined to the output folder (kept relative when the folder is empty). The
// missing folders above it are made with the user's file mask (a failure
// shows when the file is written). When `confined` (the name comes from a
// script or course file) an absolute name, one with a ".." part, and one
// whose folder, resolved through the links that exist, lies outside the
// output folder's own resolved path are refused: "\"{}\": a file named in a
// script stays inside the output folder". (The file itself is always written
// under a temporary name and renamed into place, so a link standing at its
// name is replaced, never written through.)
vn::Result<std::string, std::string> output_path(std::string_view folder, std::string_view name,
                                                 bool confined);

}  // namespace automation
