#include "automation/command_steps.h"

#include "automation/step_reply.h"

namespace automation {

void run_command(AutomationSession& session, app::AppState& state, automation_port::Port& port,
                 const std::string& /*sentence*/, bool /*run*/) {
    write_reply(session, state, port, Failed{kNoCommandReader});
}

}  // namespace automation
