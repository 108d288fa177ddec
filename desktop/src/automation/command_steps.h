// Command steps: a "do" or "plan" step hands its sentence, with the state
// snapshot, to the command reader; the reply lists the actions in their text
// form, and "do" queues them before the next step of the run.
#pragma once

#include <string>

#include "automation/automation_port.h"
#include "automation/automation_session.h"
#include "state/app_state.h"

namespace automation {

// Carries out the Command follow-up of a settled window: reads the sentence
// against the state snapshot (the run's read_command), writes the step's reply
// ({"plan": the actions' text forms, "runs", and "say" when the reader has
// something to say; or the reader's message as the failure) and, when run is
// on, puts the actions at the front of `pending`, in order, each with no hold
// and a strict wait.
void run_command(AutomationSession& session, app::AppState& state, automation_port::Port& port,
                 const std::string& sentence, bool run);

}  // namespace automation
