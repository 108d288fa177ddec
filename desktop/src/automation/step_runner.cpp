// Index:
//   [SECTION] Output paths
//   [SECTION] Replies after the window has settled
//   [SECTION] Taking a step
//   [SECTION] The states between frames
//   [SECTION] Pictures and state files
//   [SECTION] One frame
#include "automation/step_runner.h"

#include <cmath>
#include <filesystem>

#include "automation/action_text.h"
#include "automation/automation_actions.h"
#include "automation/command_steps.h"
#include "automation/control_channel.h"
#include "automation/snapshot.h"
#include "automation/step_forms.h"
#include "automation/step_recording.h"
#include "automation/step_reply.h"
#include "automation/typing_steps.h"
#include "automation/window_pictures.h"
#include "base/utf8.h"
#include "bridge/search.h"
#include "record/record.h"
#include "state/app_apply.h"

namespace automation {

namespace {

using namespace std::chrono_literals;
namespace ak = action::kind;
namespace sk = step::kind;

constexpr auto kSettleTimeOut = 120s;
constexpr auto kSettledFor = 120ms;
constexpr std::uint32_t kSettleFrames = 6;
constexpr auto kResizeTimeOut = 10s;
constexpr auto kIndexPoll = 20ms;
constexpr std::uint32_t kResizeAttempts = 600;

constexpr const char* kNotIdle = "the window did not become idle within 120 s";
constexpr const char* kSizeNotTaken =
    "the window could not take that size here (the screen may be smaller)";

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Output paths
// ---------------------------------------------------------------------------

namespace {

std::string outside_message(std::string_view name) {
    return "\"" + std::string(name) + "\": a file named in a script stays inside the output folder";
}

// Whether path lies in root or below it (both absolute and resolved).
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the empty last part of a root ending in "/"
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

vn::Result<std::string, std::string> output_path(std::string_view folder, std::string_view name,
                                                 bool confined) {
    namespace fs = std::filesystem;
    fs::path p;
    if (!name.empty() && name.front() == '/') {
        if (confined) return vn::Err{outside_message(name)};
        p = fs::path(std::string(name));
    } else {
        if (confined) {
            for (const auto& part : fs::path(std::string(name)))
                if (part == "..") return vn::Err{outside_message(name)};
        }
        p = folder.empty() ? fs::path(std::string(name))
                           : fs::path(std::string(folder)) / std::string(name);
    }
    // Links inside the output folder may point out of it: the folder the file
    // goes into, as far as it exists, is resolved through them and must still
    // lie in the output folder, before any folder is made and once more after.
    const fs::path root = folder.empty() ? fs::path(".") : fs::path(std::string(folder));
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    auto inside = [&] {
        std::error_code ec;
        const fs::path r = fs::weakly_canonical(root, ec);
        if (ec) return false;
        const fs::path where = fs::weakly_canonical(parent, ec);
        return !ec && lies_within(where, r);
    };
    if (confined && !inside()) return vn::Err{outside_message(name)};
    // create_directories makes each folder with mkdir, which applies the
    // process's file mask to 0777.
    if (p.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (confined && !inside()) return vn::Err{outside_message(name)};
    }
    return p.string();
}

// ---------------------------------------------------------------------------
// [SECTION] Replies after the window has settled
// ---------------------------------------------------------------------------

void wait_idle_then(AutomationSession& session, automation_port::Port& port, FollowUp then) {
    const Instant now = port.now();
    session.state.value = Settling{std::move(then), now, now, 0, true};
}

void reply_when_idle(AutomationSession& session, automation_port::Port& port, bool wait,
                     StepOutcome outcome, float hold) {
    const Instant now = port.now();
    if (!session.recorder) {
        session.state.value = Settling{ReplyWith{std::move(outcome)}, now, now, 0, wait};
        return;
    }
    json::Value reply;
    if (auto* s = std::get_if<Succeeded>(&outcome)) reply = std::move(s->reply);
    session.state.value =
        Settling{CaptureThen{VideoFrame{std::move(reply), nullptr, hold}}, now, now, 0, true};
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Taking a step
// ---------------------------------------------------------------------------

struct Frame {
    AutomationSession& session;
    app::AppState& state;
    app::Gui& gui;
    automation_port::Port& port;
    automation_port::Picture picture;  // this frame's picture of the window, if any
    // The frame took something: a line of the control channel, or a step of
    // `pending` (a planned step that fails at once ends its step in this
    // very frame, and the lines that came meanwhile woke no frame).
    bool took_something = false;

    void reply(StepOutcome outcome) { write_reply(session, state, port, std::move(outcome)); }
};

// The next step, or none when this frame takes none (the run may have ended).
std::optional<step::Step> next_step(Frame& f) {
    AutomationSession& s = f.session;
    if (!s.pending.empty()) {
        step::Step a = std::move(s.pending.front());
        s.pending.pop_front();
        f.took_something = true;
        return a;
    }
    if (auto* steps = std::get_if<std::deque<step::Step>>(&s.source)) {
        if (steps->empty()) {
            finish_run(s, f.port);
            return std::nullopt;
        }
        step::Step a = std::move(steps->front());
        steps->pop_front();
        return a;
    }
    auto& rx = std::get<threads::Receiver<ControlMessage>>(s.source);
    ControlTake took = take_control_line(rx);
    if (std::holds_alternative<NoLine>(took)) return std::nullopt;
    f.took_something = true;
    if (std::holds_alternative<InputEnded>(took)) {
        finish_run(s, f.port);
        return std::nullopt;
    }
    if (auto* bad = std::get_if<BadLine>(&took)) {
        ++s.steps;
        s.action_text = bad->line;
        f.reply(Failed{bad->message});
        return std::nullopt;
    }
    const std::string line(utf8::trim_white_space(std::get<ControlText>(took).line));
    if (line.empty()) return std::nullopt;
    auto step = read_control_step(line);
    if (!step.ok()) {
        ++s.steps;
        s.action_text = line;
        f.reply(Failed{step.error()});
        return std::nullopt;
    }
    return std::move(step).value();
}

// An output file of a step: its path, or the step's failure written.
std::optional<std::string> step_output(Frame& f, const std::string& name,
                                       bool named_by_user = false) {
    auto path = output_path(f.session.out_folder, name, f.session.confined && !named_by_user);
    if (!path.ok()) {
        f.reply(Failed{path.error()});
        return std::nullopt;
    }
    return std::move(path).value();
}

// The pointer of a running recording travels to the step's target first;
// false when that failed (the failure is replied).
bool pointer_to_target(Frame& f, const step::Step& a) {
    if (!f.session.recorder) return true;
    auto moved = animate_pointer(*f.session.recorder, f.state, f.port, a);
    if (!moved.ok()) {
        f.reply(Failed{moved.error()});
        return false;
    }
    return true;
}

// Carries out one step: an action through run_action (a few with something
// of their own first), a run-only step here.
struct TakeStep {
    Frame& f;
    const step::Step& a;
    float hold;

    Instant now() const { return f.port.now(); }
    void settle(FollowUp then, bool strict) const {
        f.session.state.value = Settling{std::move(then), now(), now(), 0, strict};
    }
    // The step's action.
    action::Action action() const { return action::Action{*step::action_of(a.kind)}; }

    // --- Actions ---

    // An action handed to the reducer.
    void through_run_action() const {
        if (!pointer_to_target(f, a)) return;
        auto done = run_action(f.state, f.gui, action());
        if (!done.ok()) {
            f.reply(Failed{done.error()});
            return;
        }
        if (f.session.recorder) f.session.recorder->dark = f.state.dark;
        reply_when_idle(f.session, f.port, a.wait, Succeeded{std::move(done).value()}, hold);
    }
    // Search and Ask with a text, while recording: typed prefix by prefix.
    void typed(const std::string& text, bool into_ask) const {
        if (!f.session.recorder || utf8::trim_white_space(text).empty()) {
            through_run_action();
            return;
        }
        if (!pointer_to_target(f, a)) return;
        std::vector<std::string> prefixes = typing_steps(text);
        step::Step typed_step = a;
        typed_step.hold = hold;
        f.session.state.value =
            Typing{std::deque<std::string>(prefixes.begin(), prefixes.end()), std::move(typed_step),
                   typing_interval(prefixes.size()), into_ask};
    }

    // A Search or Choose step while the search index is still being built
    // (on its warm-up thread) waits for it a frame at a time, taken again
    // under the same number, so that the reducer never waits and counts all
    // the results. True when the step waits.
    bool waits_for_search_index(std::string_view query) const {
        if (search::try_search_capabilities(query, search::kPanelLimit)) return false;
        AutomationSession& s = f.session;
        --s.steps;
        s.pending.push_front(a);
        f.port.repaint_after(kIndexPoll);
        return true;
    }

    void operator()(const ak::Search& s) const {
        if (!waits_for_search_index(s.text)) typed(s.text, false);
    }
    void operator()(const ak::Choose&) const {
        if (!waits_for_search_index(f.state.search_text)) through_run_action();
    }
    void operator()(const ak::Ask& q) const { typed(q.question, true); }
    void operator()(const ak::Set&) const {
        AutomationSession& s = f.session;
        if (s.recorder) {
            // An input that was not drawn is first brought into view and
            // recorded; the step then runs again under the same number.
            if (auto symbol = unrevealed_input(f.state, a, s.revealed, s.action_text)) {
                app::reveal_input(f.state, *symbol);
                s.revealed = s.action_text;
                --s.steps;
                s.pending.push_front(a);
                wait_idle_then(
                    s, f.port,
                    CaptureThen{VideoFrame{json::Value(), std::make_shared<RunnerState>(), 0.4f}});
                return;
            }
        }
        through_run_action();
    }
    void operator()(const ak::Resize& r) const {
        (void)run_action(f.state, f.gui, action());
        f.session.state.value = Resizing{now(), r.width, r.height, 0, hold};
    }
    template <class Other>
    void operator()(const Other&) const {
        through_run_action();
    }

    // --- Run-only steps ---

    // Caption, Title, Narrate, Chapter, Zoom, Highlight: only a video shows them.
    void for_the_video() const {
        AutomationSession& s = f.session;
        if (!s.recorder) {
            f.reply(Succeeded{not_recording_reply()});
            return;
        }
        EffectContext context{&f.state, &f.port, s.narration.get(), &s.silence_warned};
        auto done = recording_effect(*s.recorder, context, a);
        if (!done.ok()) {
            f.reply(Failed{done.error()});
            return;
        }
        f.reply(Succeeded{std::move(done).value()});
    }

    void operator()(const sk::Wait& w) const {
        if (f.session.recorder) {
            auto held = hold_frames(*f.session.recorder, w.ms);
            if (!held.ok())
                f.reply(Failed{held.error()});
            else
                f.reply(Succeeded{json::Value()});
            return;
        }
        f.session.state.value =
            Waiting{ReplyWith{Succeeded{json::Value()}},
                    now() + std::chrono::milliseconds(static_cast<std::int64_t>(w.ms))};
    }
    void operator()(const sk::WaitIdle&) const {
        settle(ReplyWith{Succeeded{json::Value()}}, true);
    }
    void operator()(const sk::Screenshot& s) const {
        auto path = step_output(f, s.file);
        if (path) settle(CaptureThen{ScreenshotFile{*path, s.region}}, true);
    }
    void operator()(const sk::State& s) const {
        std::optional<std::string> path;
        if (s.file) {
            // Refused before a folder of that name is made for it.
            if (s.file->ends_with('/')) {
                f.reply(Failed{record::write_error_text(*s.file, kFolderNameCause)});
                return;
            }
            path = step_output(f, *s.file);
            if (!path) return;
        }
        settle(SnapshotThen{path}, a.wait);
    }
    void operator()(const sk::Quit&) const {
        f.reply(Succeeded{json::Value()});
        if (!std::holds_alternative<Finished>(f.session.state.value)) finish_run(f.session, f.port);
    }
    void operator()(const sk::Do& d) const { settle(CommandThen{d.text, d.run}, true); }
    void operator()(const sk::RecordStart& r) const {
        AutomationSession& s = f.session;
        if (s.recorder) {
            f.reply(Failed{"a recording is running already (record stop first)"});
            return;
        }
        const std::uint32_t fps = r.fps.value_or(s.default_fps);
        s.default_fps = fps;
        auto path = step_output(f, r.file, s.user_record_file == r.file);
        if (!path) return;
        wait_idle_then(
            s, f.port,
            CaptureThen{RecordingStart{*path, fps, s.default_hold, s.draw_pointer, s.keep_frames}});
    }
    void operator()(const sk::RecordStop&) const {
        AutomationSession& s = f.session;
        if (!s.recorder) {
            f.reply(Failed{"nothing is being recorded"});
            return;
        }
        std::shared_ptr<record::Recorder> rec = std::move(s.recorder);
        s.recorder.reset();
        auto stopped = record::stop_recording(std::move(*rec));
        if (!stopped.ok()) {
            f.reply(Failed{stopped.error()});
            return;
        }
        record::StopResult result = std::move(stopped).value();
        if (result.stopped_by) {
            // A signal came before the stop decided: the earlier video stays,
            // and this step did not do what it was asked.
            std::string message =
                "the run was stopped by " + *result.stopped_by + " before this step ended";
            if (const json::Value* kept = result.reply.find("partial"); kept && kept->is_string())
                message += " (" + kept->as_string() + ")";
            f.reply(Failed{std::move(message)});
            return;
        }
        f.reply(Succeeded{recording_reply(std::move(result.reply))});
    }
    void operator()(const sk::Caption&) const { for_the_video(); }
    void operator()(const sk::Title&) const { for_the_video(); }
    void operator()(const sk::Narrate&) const { for_the_video(); }
    void operator()(const sk::Chapter&) const { for_the_video(); }
    void operator()(const sk::Zoom&) const { for_the_video(); }
    void operator()(const sk::Highlight&) const { for_the_video(); }

    // Either half of the step's kind.
    void operator()(const action::Kind& k) const { std::visit(*this, k); }
    void operator()(const step::RunOnly& k) const { std::visit(*this, k); }
};

void take_step(Frame& f) {
    std::optional<step::Step> a = next_step(f);
    if (!a) return;
    AutomationSession& s = f.session;
    ++s.steps;
    s.action_text = action::action_to_text(*a);
    const float hold = a->hold.value_or(s.default_hold);
    std::visit(TakeStep{f, *a, hold}, a->kind);
}

// ---------------------------------------------------------------------------
// [SECTION] Pictures and state files
// ---------------------------------------------------------------------------

// Carries out a capture's kind with the picture that was asked for.
void use_picture(Frame& f, const window::Rgba& picture, CaptureKind kind) {
    AutomationSession& s = f.session;
    if (auto* shot = std::get_if<ScreenshotFile>(&kind)) {
        auto saved =
            save_screenshot(picture, shot->path, shot->region, f.state, f.port.pixels_per_point());
        f.reply(saved.ok() ? StepOutcome{Succeeded{std::move(saved).value()}}
                           : StepOutcome{Failed{saved.error()}});
        return;
    }
    if (auto* start = std::get_if<RecordingStart>(&kind)) {
        const narrate::NarrationSettings none = narrate::not_configured();
        auto started =
            start_recording_from(picture,
                                 RecordingRequest{start->path, start->fps, start->hold,
                                                  start->draw_pointer, start->keep_frames},
                                 f.state.dark, s.narration ? *s.narration : none);
        if (!started.ok()) {
            f.reply(Failed{started.error()});
            return;
        }
        StartedRecording r = std::move(started).value();
        s.recorder = std::make_shared<record::Recorder>(std::move(r.recorder));
        // The recording looks at the run's stop request before each frame
        // and when it stops.
        s.recorder->stop_requested = s.stop_requested;
        f.reply(Succeeded{std::move(r.reply)});
        return;
    }
    VideoFrame frame = std::move(std::get<VideoFrame>(kind));
    auto held = video_frame(s.recorder.get(), picture, f.state.dark, frame.hold);
    if (!held.ok()) {
        f.reply(Failed{held.error()});
        return;
    }
    if (frame.resume) {
        s.state = *frame.resume;
        return;
    }
    f.reply(Succeeded{std::move(frame.reply)});
}

// ---------------------------------------------------------------------------
// [SECTION] The states between frames
// ---------------------------------------------------------------------------

// Carries out what follows a settle; `timed_out` after 120 s without settling.
void follow_up(Frame& f, FollowUp then, bool timed_out) {
    if (auto* r = std::get_if<ReplyWith>(&then)) {
        f.reply(timed_out ? StepOutcome{Failed{kNotIdle}} : std::move(r->outcome));
    } else if (auto* c = std::get_if<CaptureThen>(&then)) {
        // A screenshot or a recording's first picture of a window that never
        // settled would show it half drawn: such a step fails instead.
        if (timed_out && !std::holds_alternative<VideoFrame>(c->kind)) {
            f.reply(Failed{kNotIdle});
            return;
        }
        f.session.state.value = Capturing{std::move(c->kind), f.port.now(), false};
    } else if (auto* sn = std::get_if<SnapshotThen>(&then)) {
        auto reply = snapshot_reply(f.state, f.port, sn->path);
        f.reply(reply.ok() ? StepOutcome{Succeeded{std::move(reply).value()}}
                           : StepOutcome{Failed{reply.error()}});
    } else {
        const CommandThen& cmd = std::get<CommandThen>(then);
        run_command(f.session, f.state, f.port, cmd.sentence, cmd.run);
    }
}

void settling(Frame& f, Settling st) {
    const Instant now = f.port.now();
    ++st.frames;
    const bool settled = window_idle(f.state);
    if (!settled) st.settled_since = now;
    const bool over = !st.strict || (settled && st.frames >= kSettleFrames &&
                                     now - st.settled_since >= kSettledFor);
    if (over) {
        follow_up(f, std::move(st.then), false);
    } else if (now - st.started > kSettleTimeOut) {
        follow_up(f, std::move(st.then), true);
    } else {
        f.session.state.value = std::move(st);
    }
}

void waiting(Frame& f, Waiting w) {
    const Instant now = f.port.now();
    if (now < w.deadline) {
        f.port.repaint_after(w.deadline - now);
        f.session.state.value = std::move(w);
        return;
    }
    f.session.state.value = Settling{std::move(w.then), now, now, 0, false};
}

void resizing(Frame& f, Resizing r) {
    const Instant now = f.port.now();
    const automation_port::ScreenRect rect = f.port.screen_rect();
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    const bool reached = std::fabs(width - r.width) < 1.0f && std::fabs(height - r.height) < 1.0f;
    if (!reached && r.attempts <= kResizeAttempts && now - r.started <= kResizeTimeOut) {
        ++r.attempts;
        f.session.state.value = r;
        return;
    }
    json::Value reply = json::Value::object();
    reply.append("width", float_json(std::round(width)));
    reply.append("height", float_json(std::round(height)));
    if (!reached) reply.append("note", json::Value::string(kSizeNotTaken));
    reply_when_idle(f.session, f.port, true, Succeeded{std::move(reply)}, r.hold);
}

void capturing(Frame& f, Capturing c) {
    Capture wait{c.started, c.requested};
    switch (capture_frame(wait, f.picture, f.port)) {
    case CaptureWait::Keep:
        c.requested = wait.requested;
        f.session.state.value = std::move(c);
        return;
    case CaptureWait::TimedOut:
        f.reply(Failed{std::string(kNoPictureMessage)});
        return;
    case CaptureWait::Carry:
        use_picture(f, *f.picture, std::move(c.kind));
        return;
    }
}

// Shows the next typed prefix and records it; with none left the step runs.
void typing(Frame& f, Typing t) {
    if (!t.prefixes.empty()) {
        const std::string prefix = std::move(t.prefixes.front());
        t.prefixes.pop_front();
        app::show_typed_prefix(f.state, prefix, t.into_ask);
        const float interval = t.interval;
        auto rest = std::make_shared<RunnerState>(RunnerState{std::move(t)});
        wait_idle_then(f.session, f.port,
                       CaptureThen{VideoFrame{json::Value(), std::move(rest), interval}});
        return;
    }
    auto done = run_action(f.state, f.gui, action::Action{*step::action_of(t.typed_step.kind)});
    if (!done.ok()) {
        f.reply(Failed{done.error()});
        return;
    }
    reply_when_idle(f.session, f.port, t.typed_step.wait, Succeeded{std::move(done).value()},
                    t.typed_step.hold.value_or(f.session.default_hold));
}

// A run asked to stop by a signal ends as at the end of its steps: a step in
// flight is answered as failed, a running recording is stopped and kept as
// a partial one beside the earlier video, and the last lines follow
// (finish_run). A scripted run so stopped did not run all its steps: it ends
// with "ok" false; one whose every step had ended before the signal could
// stop anything (its last step was the stop of its recording, say) ends as
// it would have without it.
void stop_run(Frame& f, const std::string& signal) {
    AutomationSession& s = f.session;
    const bool in_step = !std::holds_alternative<Ready>(s.state.value);
    const auto* queue = std::get_if<std::deque<step::Step>>(&s.source);
    const bool all_done =
        s.scripted && !in_step && !s.recorder && s.pending.empty() && queue && queue->empty();
    app::log("stopped by " + signal + " after step " + std::to_string(s.steps) +
             (all_done ? ": every step had ended, and the run ends"
              : s.recorder
                  ? ": the recording is stopped and kept as a partial one, and the run ends"
                  : ": the run ends"));
    s.state.value = Ready{};  // whatever the step waited for, it waits no more
    if (in_step) {
        f.reply(Failed{"the run was stopped by " + signal + " before this step ended"});
        if (std::holds_alternative<Finished>(s.state.value)) return;
    }
    if (s.scripted && !all_done) s.failed = true;
    finish_run(s, f.port, !all_done);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] One frame
// ---------------------------------------------------------------------------

void run_next_step(AutomationSession& session, app::AppState& state, app::Gui& gui,
                   automation_port::Port& port) {
    Frame f{session, state, gui, port, port.frame_picture ? port.frame_picture() : nullptr};
    if (session.stop_requested && !std::holds_alternative<Finished>(session.state.value)) {
        if (std::optional<std::string> signal = session.stop_requested()) {
            stop_run(f, *signal);
            return;
        }
    }
    RunnerState taken = std::move(session.state);
    const bool was_ready = std::holds_alternative<Ready>(taken.value);
    session.state.value = Ready{};
    std::visit(
        [&](auto&& st) {
            using S = std::decay_t<decltype(st)>;
            if constexpr (std::is_same_v<S, Ready>) {
                take_step(f);
            } else if constexpr (std::is_same_v<S, Settling>) {
                settling(f, std::move(st));
            } else if constexpr (std::is_same_v<S, Waiting>) {
                waiting(f, std::move(st));
            } else if constexpr (std::is_same_v<S, Resizing>) {
                resizing(f, std::move(st));
            } else if constexpr (std::is_same_v<S, Capturing>) {
                capturing(f, std::move(st));
            } else if constexpr (std::is_same_v<S, Typing>) {
                typing(f, std::move(st));
            } else {
                session.state.value = Finished{};
            }
        },
        std::move(taken.value));
    const auto& now_state = session.state.value;
    if (std::holds_alternative<Finished>(now_state)) return;
    // A control run that is ready and found its channel empty asks for no
    // frame: the control reader asks for one when the next line arrives. A
    // frame that took a line or a planned step, or ended a step, looks at the
    // channel once more, since lines that came meanwhile woke no frame of
    // their own.
    const bool waits_for_input = std::holds_alternative<Ready>(now_state) && was_ready &&
                                 !session.scripted && session.pending.empty() && !f.took_something;
    if (!waits_for_input) port.repaint();
}

}  // namespace automation
