// Command steps: a "do" or "plan" step hands its sentence, with the state
// snapshot, to the command reader; the reply lists the actions in their text
// form, and "do" queues them before the next step of the run.
#pragma once

#include <string>

#include "automation/automation_port.h"
#include "state/app_state.h"
#include "state/automation_session.h"

namespace automation {

// The message of a command step in a build without the command reader.
inline constexpr const char* kNoCommandReader =
    "typed commands need the command reader, which this build does not have";

// Carries out the Command follow-up of a settled window: reads the sentence,
// writes the step's reply ({"plan", "runs", "say"} or the reader's message)
// and, when run is on, puts the actions at the front of `pending`.
void run_command(AutomationSession& session, app::AppState& state, automation_port::Port& port,
                 const std::string& sentence, bool run);

}  // namespace automation
