// Step replies and the end of a run: one JSON line per step on standard
// output ({"step", "action", "ok", "error" or the step's reply keys,
// "video_seconds" while recording, "state" in a control run}), and the end of
// a run: the recording stopped, its line, the last line of a scripted run
// {"done", "steps", "ok"}, the exit status and the window closed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "automation/automation_port.h"
#include "automation/automation_session.h"
#include "base/json.h"
#include "state/app_state.h"

namespace automation {

// The process-wide lock of standard output: a reply line is never
// interleaved with other output.
std::mutex& stdout_lock();

// The reply line's object (without "state", which write_reply adds).
json::Value reply_object(const AutomationSession& session, const StepOutcome& outcome);

// Writes the step's reply line; a failure sets `failed`. A scripted run
// whose step failed then ends (finish_run); otherwise the runner is Ready.
void write_reply(AutomationSession& session, const app::AppState& state,
                 automation_port::Port& port, StepOutcome outcome);

// Ends the run: stops a running recording (its line), writes the "done"
// line and sets the exit status of a scripted run, makes the runner
// Finished and closes the window. The recording is kept as a partial one
// (record::Ending::Partial) when the run was stopped early (a signal) or is
// a scripted run with a failed step.
void finish_run(AutomationSession& session, automation_port::Port& port,
                bool stopped_early = false);

// {"recording": the stop result}.
json::Value recording_reply(json::Value stop_result);

// Seconds of video for frames at fps (1 when 0), to three decimals, halves
// away from zero.
double video_seconds(std::uint64_t frames, std::uint32_t fps);

// A 32-bit float as JSON: its shortest decimal form, ".0" kept on a whole
// number; null when not finite.
json::Value float_json(float value);

}  // namespace automation
