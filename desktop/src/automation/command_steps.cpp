#include "automation/command_steps.h"

#include "automation/action_text.h"
#include "automation/snapshot.h"
#include "automation/step_reply.h"
#include "intent/intent.h"

namespace automation {

void run_command(AutomationSession& session, app::AppState& state, automation_port::Port& port,
                 const std::string& sentence, bool run) {
    auto plan = intent::read_command(sentence, state_snapshot(state, port));
    if (!plan.ok()) {
        write_reply(session, state, port, Failed{plan.error()});
        return;
    }
    const intent::CommandPlan& p = plan.value();
    json::Value texts = json::Value::array();
    for (const action::Action& a : p.actions)
        texts.items().push_back(json::Value::string(action::action_to_text(a)));
    json::Value reply = json::Value::object();
    reply.append("plan", std::move(texts));
    reply.append("runs", json::Value::boolean(run));
    if (p.say) reply.append("say", json::Value::string(*p.say));
    if (run) {
        // The first action runs first, before any further step of the source.
        for (auto it = p.actions.rbegin(); it != p.actions.rend(); ++it) {
            action::Action step = *it;
            step.hold.reset();
            step.wait = true;
            session.pending.push_front(std::move(step));
        }
    }
    write_reply(session, state, port, Succeeded{std::move(reply)});
}

}  // namespace automation
