/*
 * Turns a sentence into a plan of actions through the run's reader, and answers with exactly one
 * reply on each path: a failure when there is no reader or it reports an error, else the plan.
 * Only a successful plan with run on touches the pending steps.
 */
#include "automation/command_steps.h"

#include "automation/action_text.h"
#include "automation/snapshot.h"
#include "automation/step_forms.h"
#include "automation/step_reply.h"

namespace automation {

void run_command(AutomationSession& session, app::AppState& state, automation_port::Port& port,
                 const std::string& sentence, bool run) {
    if (session.read_command == nullptr) {
        write_reply(session, state, port, Failed{std::string("this run reads no commands")});
        return;
    }
    auto plan = session.read_command(sentence, state_snapshot(state, port));
    if (!plan.ok()) {
        write_reply(session, state, port, Failed{plan.error()});
        return;
    }
    const step::CommandPlan& p = plan.value();
    json::Value texts = json::Value::array();
    for (const step::Step& a : p.actions)
        texts.items().push_back(json::Value::string(action::action_to_text(a)));
    json::Value reply = json::Value::object();
    reply.append("plan", std::move(texts));
    reply.append("runs", json::Value::boolean(run));
    if (p.say) reply.append("say", json::Value::string(*p.say));
    if (run) {
        // The first action runs first, before any further step of the source.
        for (auto it = p.actions.rbegin(); it != p.actions.rend(); ++it) {
            // Each push lands in front of the last, hence the walk from the back: actions A, B
            // before a pending C give B, C and then A, B, C.
            step::Step st = *it;
            st.hold.reset();
            st.wait = true;
            session.pending.push_front(std::move(st));
        }
    }
    write_reply(session, state, port, Succeeded{std::move(reply)});
}

}  // namespace automation
