// Index:
//   [SECTION] Output paths
//   [SECTION] Replies after the window has settled
//   [SECTION] Taking a step
//   [SECTION] The states between frames
//   [SECTION] Pictures and state files
//   [SECTION] One frame
#include "automation/step_runner.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "automation/action_text.h"
#include "automation/automation_actions.h"
#include "automation/command_steps.h"
#include "automation/control_channel.h"
#include "automation/screen_regions.h"
#include "automation/snapshot.h"
#include "automation/step_reply.h"
#include "base/utf8.h"
#include "platform/png.h"
#include "record/record.h"

namespace automation {

namespace {

using namespace std::chrono_literals;
namespace k = action::kind;

constexpr auto kSettleTimeOut = 120s;
constexpr auto kSettledFor = 120ms;
constexpr std::uint32_t kSettleFrames = 6;
constexpr auto kResizeTimeOut = 10s;
constexpr std::uint32_t kResizeAttempts = 600;
constexpr auto kPictureTimeOut = 20s;
constexpr auto kControlPoll = 50ms;

constexpr const char* kNotIdle = "the window did not become idle within 120 s";
constexpr const char* kNotRecording = "not recording: this shows only in a video";
constexpr const char* kSizeNotTaken =
    "the window could not take that size here (the screen may be smaller)";

json::Value note(const char* text) {
    json::Value r = json::Value::object();
    r.append("note", json::Value::string(text));
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Output paths
// ---------------------------------------------------------------------------

vn::Result<std::string, std::string> output_path(std::string_view folder, std::string_view name,
                                                 bool confined) {
    std::filesystem::path p;
    if (!name.empty() && name.front() == '/') {
        if (confined)
            return vn::Err{"\"" + std::string(name) +
                           "\": a file named in a script stays inside the output folder"};
        p = std::filesystem::path(std::string(name));
    } else {
        if (confined) {
            for (const auto& part : std::filesystem::path(std::string(name)))
                if (part == "..")
                    return vn::Err{"\"" + std::string(name) +
                                   "\": a file named in a script stays inside the output folder"};
        }
        p = folder.empty() ? std::filesystem::path(std::string(name))
                           : std::filesystem::path(std::string(folder)) / std::string(name);
    }
    // create_directories makes each folder with mkdir, which applies the
    // process's file mask to 0777.
    if (p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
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
        Settling{Capture{VideoFrame{std::move(reply), nullptr, hold}}, now, now, 0, true};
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

    void reply(StepOutcome outcome) { write_reply(session, state, port, std::move(outcome)); }
};

// The next step, or none when this frame takes none (the run may have ended).
std::optional<action::Action> next_step(Frame& f) {
    AutomationSession& s = f.session;
    if (!s.pending.empty()) {
        action::Action a = std::move(s.pending.front());
        s.pending.pop_front();
        return a;
    }
    if (auto* steps = std::get_if<std::deque<action::Action>>(&s.source)) {
        if (steps->empty()) {
            finish_run(s, f.port);
            return std::nullopt;
        }
        action::Action a = std::move(steps->front());
        steps->pop_front();
        return a;
    }
    auto& rx = std::get<threads::Receiver<ControlMessage>>(s.source);
    ControlTake took = take_control_line(rx);
    if (std::holds_alternative<NoLine>(took)) return std::nullopt;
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
std::optional<std::string> step_output(Frame& f, const std::string& name) {
    auto path = output_path(f.session.out_folder, name, f.session.confined);
    if (!path.ok()) {
        f.reply(Failed{path.error()});
        return std::nullopt;
    }
    return std::move(path).value();
}

// Carries out one step by its kind.
struct TakeStep {
    Frame& f;
    const action::Action& a;
    float hold;

    Instant now() const { return f.port.now(); }
    void settle(FollowUp then, bool strict) const {
        f.session.state.value = Settling{std::move(then), now(), now(), 0, strict};
    }
    // Every kind that run_action carries out.
    void through_run_action() const {
        auto done = run_action(f.state, f.gui, a);
        if (!done.ok()) {
            f.reply(Failed{done.error()});
            return;
        }
        if (f.session.recorder) f.session.recorder->dark = f.state.dark;
        reply_when_idle(f.session, f.port, a.wait, Succeeded{std::move(done).value()}, hold);
    }
    // Caption, Title, Narrate, Chapter, Zoom, Highlight.
    void video_only() const {
        if (!f.session.recorder) {
            f.reply(Succeeded{note(kNotRecording)});
            return;
        }
        // A running recording holds a picture of the window for the step.
        reply_when_idle(f.session, f.port, true, Succeeded{json::Value()}, hold);
    }

    void operator()(const k::Resize& r) const {
        (void)run_action(f.state, f.gui, a);
        f.session.state.value = Resizing{now(), r.width, r.height, 0, hold};
    }
    void operator()(const k::Wait& w) const {
        f.session.state.value =
            Waiting{ReplyWith{Succeeded{json::Value()}},
                    now() + std::chrono::milliseconds(static_cast<std::int64_t>(w.ms))};
    }
    void operator()(const k::WaitIdle&) const { settle(ReplyWith{Succeeded{json::Value()}}, true); }
    void operator()(const k::Screenshot& s) const {
        auto path = step_output(f, s.file);
        if (path) settle(Capture{ScreenshotFile{*path, s.region}}, true);
    }
    void operator()(const k::State& s) const {
        std::optional<std::string> path;
        if (s.file) {
            path = step_output(f, *s.file);
            if (!path) return;
        }
        settle(Snapshot{path}, a.wait);
    }
    void operator()(const k::Quit&) const {
        f.reply(Succeeded{json::Value()});
        if (!std::holds_alternative<Finished>(f.session.state.value)) finish_run(f.session, f.port);
    }
    void operator()(const k::Do& d) const { settle(Command{d.text, d.run}, true); }
    void operator()(const k::RecordStart& r) const {
        AutomationSession& s = f.session;
        if (s.recorder) {
            f.reply(Failed{"a recording is running already (record stop first)"});
            return;
        }
        const std::uint32_t fps = r.fps.value_or(s.default_fps);
        s.default_fps = fps;
        auto path = step_output(f, r.file);
        if (!path) return;
        wait_idle_then(s, f.port,
                       Capture{RecordingStart{*path, fps, s.default_hold, s.draw_pointer,
                                              s.keep_frames}});
    }
    void operator()(const k::RecordStop&) const {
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
        f.reply(Succeeded{recording_reply(std::move(stopped).value())});
    }
    void operator()(const k::Caption&) const { video_only(); }
    void operator()(const k::Title&) const { video_only(); }
    void operator()(const k::Narrate&) const { video_only(); }
    void operator()(const k::Chapter&) const { video_only(); }
    void operator()(const k::Zoom&) const { video_only(); }
    void operator()(const k::Highlight&) const { video_only(); }
    template <class Other>
    void operator()(const Other&) const {
        through_run_action();
    }
};

void take_step(Frame& f) {
    std::optional<action::Action> a = next_step(f);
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

bool png_name(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".png";
}

void save_screenshot(Frame& f, const window::Rgba& picture, const ScreenshotFile& shot) {
    auto image = screenshot_picture(picture);
    if (!image.ok()) {
        f.reply(Failed{image.error()});
        return;
    }
    window::Rgba saved = std::move(image).value();
    if (shot.region) {
        auto rect = find_region(*shot.region, f.state, saved.width, saved.height,
                                f.port.pixels_per_point());
        if (!rect.ok()) {
            f.reply(Failed{rect.error()});
            return;
        }
        saved = crop(saved, rect.value());
    }
    if (!png_name(shot.path)) {
        f.reply(Failed{"could not save " + shot.path + ": only PNG pictures (.png) are written"});
        return;
    }
    auto written = png::write_rgba(shot.path, saved);
    if (!written.ok()) {
        f.reply(Failed{"could not save " + shot.path + ": " + written.error()});
        return;
    }
    json::Value r = json::Value::object();
    r.append("file", json::Value::string(shot.path));
    r.append("width", json::Value::number(saved.width));
    r.append("height", json::Value::number(saved.height));
    r.append("renderer", json::Value::string(f.session.renderer));
    f.reply(Succeeded{std::move(r)});
}

void start_recording(Frame& f, const window::Rgba& picture, const RecordingStart& start) {
    auto image = screenshot_picture(picture);
    if (!image.ok()) {
        f.reply(Failed{image.error()});
        return;
    }
    record::StartSettings settings;
    settings.video = start.path;
    settings.fps = start.fps;
    settings.hold = start.hold;
    settings.pointer = start.draw_pointer;
    settings.frames = start.keep_frames;
    settings.dark = f.state.dark;
    auto rec = record::start_recording(settings, recorder_picture(image.value()));
    if (!rec.ok()) {
        f.reply(Failed{rec.error()});
        return;
    }
    auto recorder = std::make_shared<record::Recorder>(std::move(rec).value());
    if (f.session.narration) recorder->narration.settings = *f.session.narration;
    json::Value r = json::Value::object();
    r.append("recording", json::Value::string(start.path));
    r.append("width", json::Value::number(recorder->width));
    r.append("height", json::Value::number(recorder->height));
    r.append("fps", json::Value::number(recorder->fps));
    f.session.recorder = std::move(recorder);
    f.reply(Succeeded{std::move(r)});
}

void video_frame(Frame& f, const window::Rgba& picture, VideoFrame frame) {
    auto image = screenshot_picture(picture);
    if (!image.ok()) {
        f.reply(Failed{image.error()});
        return;
    }
    if (record::Recorder* rec = f.session.recorder.get()) {
        keep_frame_pixels(*rec, image.value());
        rec->dark = f.state.dark;
        auto held = record::hold(*rec, frame.hold);
        if (!held.ok()) {
            f.reply(Failed{held.error()});
            return;
        }
    }
    if (frame.resume) {
        f.session.state = *frame.resume;
        return;
    }
    f.reply(Succeeded{std::move(frame.reply)});
}

void write_snapshot(Frame& f, const std::optional<std::string>& path) {
    json::Value snapshot = state_snapshot(f.state, f.port);
    if (!path) {
        json::Value r = json::Value::object();
        r.append("state", std::move(snapshot));
        f.reply(Succeeded{std::move(r)});
        return;
    }
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (out) out << json::write_pretty(snapshot) << "\n";
    if (out) out.flush();
    if (!out) {
        f.reply(Failed{record::write_error_text(*path, std::strerror(errno))});
        return;
    }
    f.reply(Succeeded{record::file_reply(*path)});
}

// ---------------------------------------------------------------------------
// [SECTION] The states between frames
// ---------------------------------------------------------------------------

// Carries out what follows a settle; `timed_out` after 120 s without settling.
void follow_up(Frame& f, FollowUp then, bool timed_out) {
    if (auto* r = std::get_if<ReplyWith>(&then)) {
        f.reply(timed_out ? StepOutcome{Failed{kNotIdle}} : std::move(r->outcome));
    } else if (auto* c = std::get_if<Capture>(&then)) {
        // A screenshot or a recording's first picture of a window that never
        // settled would show it half drawn: such a step fails instead.
        if (timed_out && !std::holds_alternative<VideoFrame>(c->kind)) {
            f.reply(Failed{kNotIdle});
            return;
        }
        f.session.state.value = Capturing{std::move(c->kind), f.port.now(), false};
    } else if (auto* sn = std::get_if<Snapshot>(&then)) {
        write_snapshot(f, sn->path);
    } else {
        const Command& cmd = std::get<Command>(then);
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
    if (!f.picture) {
        if (!c.requested) {
            f.port.request_picture();
            c.requested = true;
            f.session.state.value = std::move(c);
        } else if (f.port.now() - c.started > kPictureTimeOut) {
            f.reply(Failed{"the renderer gave no picture of the window"});
        } else {
            f.session.state.value = std::move(c);
        }
        return;
    }
    if (!c.requested) {
        // A picture this capture did not ask for: ask for a fresh one.
        f.port.request_picture();
        c.requested = true;
        f.session.state.value = std::move(c);
        return;
    }
    const window::Rgba& picture = *f.picture;
    if (auto* shot = std::get_if<ScreenshotFile>(&c.kind))
        save_screenshot(f, picture, *shot);
    else if (auto* start = std::get_if<RecordingStart>(&c.kind))
        start_recording(f, picture, *start);
    else
        video_frame(f, picture, std::move(std::get<VideoFrame>(c.kind)));
}

// Typing shows the prefixes only while recording; the step itself then runs.
void typing(Frame& f, Typing t) {
    auto done = run_action(f.state, f.gui, t.typed_action);
    if (!done.ok()) {
        f.reply(Failed{done.error()});
        return;
    }
    reply_when_idle(f.session, f.port, t.typed_action.wait, Succeeded{std::move(done).value()},
                    t.typed_action.hold.value_or(f.session.default_hold));
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] One frame
// ---------------------------------------------------------------------------

void run_next_step(AutomationSession& session, app::AppState& state, app::Gui& gui,
                   automation_port::Port& port) {
    Frame f{session, state, gui, port, port.frame_picture ? port.frame_picture() : nullptr};
    RunnerState taken = std::move(session.state);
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
    if (!std::holds_alternative<Ready>(now_state) || session.scripted || !session.pending.empty())
        port.repaint();
    else
        port.repaint_after(kControlPoll);
}

}  // namespace automation
