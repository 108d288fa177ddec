/*
 * Turns the outcome of each step into one line of JSON, sends it out and moves the session on.
 * write_reply builds the line with reply_object, then either makes the session ready for its next
 * step or, when a scripted step failed, ends the run through finish_run. finish_run stops a
 * running recording, reports it, and closes the session. The session's failed flag links them: it
 * is set here and never cleared, and it decides a scripted run's exit status and whether its
 * recording is kept as partial.
 */
#include "automation/step_reply.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "automation/snapshot.h"
#include "record/record.h"

namespace automation {

namespace {

void write_line(AutomationSession& session, const json::Value& line) {
    const std::string text = json::write(line);
    if (session.write_line) {
        session.write_line(text);
        return;
    }
    // Held until the newline is written and flushed, so that lines from other threads using this
    // lock cannot mix with this one.
    std::lock_guard lock(stdout_lock());
    // Errors of standard output are ignored: nobody is left to tell.
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fputc('\n', stdout);
    (void)std::fflush(stdout);
}

}  // namespace

// Whatever else writes to standard output must take this same lock. The static is created on first
// use, which C++ makes thread-safe.
std::mutex& stdout_lock() {
    static std::mutex lock;
    return lock;
}

json::Value float_json(float value) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(value)) return json::Value();
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, p);
    // to_chars gives the shortest text that reads back as the same float, so 2 comes out as "2"
    // and is written "2.0" to stay a decimal number; "0.5" and "1e+20" are left alone.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return json::Value::number_text(text);
}

// Rounded to milliseconds: 100 frames at 30 fps give 3.333. A rate of 0 counts as 1.
double video_seconds(std::uint64_t frames, std::uint32_t fps) {
    const double seconds = static_cast<double>(frames) / static_cast<double>(fps == 0 ? 1 : fps);
    return std::round(seconds * 1000.0) / 1000.0;
}

json::Value recording_reply(json::Value stop_result) {
    json::Value r = json::Value::object();
    r.append("recording", std::move(stop_result));
    return r;
}

json::Value reply_object(const AutomationSession& session, const StepOutcome& outcome) {
    json::Value line = json::Value::object();
    line.append("step", json::Value::number(session.steps));
    line.append("action", json::Value::string(session.action_text));
    if (const auto* f = std::get_if<Failed>(&outcome)) {
        line.set("ok", json::Value::boolean(false));
        line.set("error", json::Value::string(f->message));
    } else {
        line.set("ok", json::Value::boolean(true));
        const json::Value& reply = std::get<Succeeded>(outcome).reply;
        // A reply that is not an object, such as the null of recording_effect, adds nothing to the
        // line.
        if (reply.is_object())
            for (const json::Member& m : reply.members()) line.set(m.key, m.value);
    }
    if (session.recorder)
        line.set("video_seconds", json::Value::number(video_seconds(session.recorder->frames,
                                                                    session.recorder->fps)));
    return line;
}

void write_reply(AutomationSession& session, const app::AppState& state,
                 automation_port::Port& port, StepOutcome outcome) {
    const bool failed = std::holds_alternative<Failed>(outcome);
    if (failed) session.failed = true;
    json::Value line = reply_object(session, outcome);
    if (!session.scripted) line.set("state", state_snapshot(state, port));
    write_line(session, line);
    // Only a scripted run ends at its first failure; otherwise the session takes further steps.
    // Ready is set only in the other branch, since finish_run leaves the state Finished.
    if (session.scripted && failed)
        finish_run(session, port);
    else
        session.state.value = Ready{};
}

void finish_run(AutomationSession& session, automation_port::Port& port, bool stopped_early) {
    // Taking the recorder out of the session first means that a second call finds none and cannot
    // stop the recording twice.
    if (std::shared_ptr<record::Recorder> rec = std::move(session.recorder)) {
        session.recorder.reset();
        json::Value line = json::Value::object();
        line.append("action", json::Value::string("record stop"));
        // A run that did not do all its steps keeps what it recorded beside
        // the earlier video, which stays as it was.
        const bool partial = stopped_early || (session.scripted && session.failed);
        auto stopped = record::stop_recording(
            std::move(*rec), partial ? record::Ending::Partial : record::Ending::Whole);
        if (!stopped.ok()) {
            session.failed = true;
            line.append("ok", json::Value::boolean(false));
            line.append("error", json::Value::string(stopped.error()));
        } else {
            record::StopResult result = std::move(stopped).value();
            // A signal before the stop decided kept the recording as partial:
            // the run did not end as it was asked to.
            if (result.stopped_by) session.failed = true;
            line.append("ok", json::Value::boolean(true));
            line.append("recording", std::move(result.reply));
        }
        write_line(session, line);
    }
    // Comes after the recording is stopped, so a failed stop also counts in "ok" and in the exit
    // status.
    if (session.scripted) {
        json::Value done = json::Value::object();
        done.append("done", json::Value::boolean(true));
        done.append("steps", json::Value::number(session.steps));
        done.append("ok", json::Value::boolean(!session.failed));
        write_line(session, done);
        if (session.set_exit_status) session.set_exit_status(session.failed ? 1 : 0);
    }
    // Set before the port closes, so that code run by the close already finds the session
    // finished.
    session.state.value = Finished{};
    if (port.close) port.close();
}

}  // namespace automation
