#include "app/app_steps.h"

#include <iostream>

#include "app/main.h"
#include "automation/action_text.h"
#include "automation/automation_actions.h"
#include "base/json.h"
#include "base/utf8.h"

namespace app {

namespace {

// Kinds that only the full step runner carries out.
bool needs_runner(const action::Kind& k) {
    return std::holds_alternative<action::kind::Screenshot>(k) ||
           std::holds_alternative<action::kind::State>(k) ||
           std::holds_alternative<action::kind::Do>(k) ||
           std::holds_alternative<action::kind::RecordStart>(k) ||
           std::holds_alternative<action::kind::RecordStop>(k) ||
           std::holds_alternative<action::kind::Caption>(k) ||
           std::holds_alternative<action::kind::Title>(k) ||
           std::holds_alternative<action::kind::Narrate>(k) ||
           std::holds_alternative<action::kind::Chapter>(k) ||
           std::holds_alternative<action::kind::Zoom>(k) ||
           std::holds_alternative<action::kind::Highlight>(k);
}

void reply(std::uint64_t step, const std::string& action_text,
           const std::optional<std::string>& error) {
    json::Value line = json::Value::object();
    line.append("step", json::Value::number(step));
    line.append("action", json::Value::string(action_text));
    line.append("ok", json::Value::boolean(!error));
    line.append("error", error ? json::Value::string(*error) : json::Value());
    std::cout << json::write(line) << "\n" << std::flush;
}

// Runs one step; the error message when it failed.
std::optional<std::string> run_step(const action::Action& a, AppState& state, Gui& gui) {
    if (needs_runner(a.kind))
        return "\"" + action::action_to_text(a) +
               "\" needs the full step runner, which this build lacks";
    if (std::holds_alternative<action::kind::Quit>(a.kind)) {
        gui.port->close();
        return std::nullopt;
    }
    auto done = automation::run_action(state, gui, a);
    if (!done.ok()) return done.error();
    return std::nullopt;
}

}  // namespace

std::optional<automation::AutomationSession> run_next_step(automation::AutomationSession session,
                                                           AppState& state, Gui& gui) {
    if (auto* steps = std::get_if<std::deque<action::Action>>(&session.source)) {
        if (steps->empty()) {
            vmain::EXIT_CODE.store(0);
            gui.port->close();
            return std::nullopt;
        }
        action::Action a = std::move(steps->front());
        steps->pop_front();
        ++session.steps;
        auto error = run_step(a, state, gui);
        reply(session.steps, action::action_to_text(a), error);
        if (error) {
            vmain::EXIT_CODE.store(1);
            gui.port->close();
            return std::nullopt;
        }
        gui.port->repaint();
        return session;
    }
    auto& lines = std::get<threads::Receiver<std::string>>(session.source);
    auto got = lines.try_recv();
    if (!got.ok()) {
        if (got.error() == threads::RecvError::Disconnected) {
            gui.port->close();
            return std::nullopt;
        }
        return session;
    }
    std::string line = std::move(got).value();
    if (utf8::trim_white_space(line).empty()) return session;
    ++session.steps;
    auto parsed = action::parse_action_text(line);
    if (!parsed.ok()) {
        reply(session.steps, line, parsed.error());
    } else {
        auto error = run_step(parsed.value(), state, gui);
        reply(session.steps, action::action_to_text(parsed.value()), error);
    }
    gui.port->repaint();
    return session;
}

void read_control_lines(threads::Sender<std::string> tx, std::function<void()> repaint) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool valid = true;
        for (std::size_t i = 0; i < line.size() && valid;) {
            std::size_t n = utf8::valid_length(line, i);
            valid = n != 0;
            i += n;
        }
        if (!valid) break;  // not UTF-8: the input ends here
        if (!tx.send(line)) break;
        if (repaint) repaint();
    }
    { threads::Sender<std::string> gone = std::move(tx); }
    if (repaint) repaint();
}

void raw_input_hook(AppState& /*state*/, window::RawInput& /*input*/) {}

}  // namespace app
