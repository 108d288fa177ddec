// The record of a driven run (a script or the control channel): where the
// steps come from, the steps waiting in front of them, the runner's state
// between frames, the recording and the run's settings. The shell holds it
// beside the application state (app/app_update.h); the step runner
// (automation/step_runner.h) reads and advances it once per frame; the
// application creator fills it in.
//
// The recorder and the narration settings belong to the recording layer,
// which stands above this one: the record holds them through shared handles
// of forward-declared types, owned by the run alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "automation/step.h"
#include "base/json.h"
#include "platform/threads.h"

namespace record {
struct Recorder;
}
namespace narrate {
struct NarrationSettings;
}

namespace automation {

using Instant = std::chrono::steady_clock::time_point;

// One line of standard input as the control-input thread sends it; a line
// it refused (too long, not UTF-8) carries the reason.
struct ControlLine {
    std::string text;
    std::optional<std::string> refused;
};
// Where the steps come from: the script's steps in order, or the lines that
// the control-input thread reads from standard input (none: the input ended).
using ControlMessage = std::optional<ControlLine>;
using StepSource = std::variant<std::deque<step::Step>, threads::Receiver<ControlMessage>>;

// The result of a step: a message, or the reply value (an object's members
// become the reply's keys; null adds none).
struct Failed {
    std::string message;
};
struct Succeeded {
    json::Value reply;
};
using StepOutcome = std::variant<Failed, Succeeded>;

struct RunnerState;

// What a capture is for.
struct ScreenshotFile {
    std::string path;
    std::optional<std::string> region;
};
struct RecordingStart {
    std::string path;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool draw_pointer = true;
    bool keep_frames = false;
};
struct VideoFrame {
    json::Value reply;                    // null: nothing to reply
    std::shared_ptr<RunnerState> resume;  // the state after the frame, if any
    float hold = 0.0f;                    // seconds the picture is held
};
using CaptureKind = std::variant<ScreenshotFile, RecordingStart, VideoFrame>;

// What is carried out once the window has settled.
struct ReplyWith {
    StepOutcome outcome;
};
struct CaptureThen {
    CaptureKind kind;
};
struct SnapshotThen {
    std::optional<std::string> path;  // none: the snapshot is the reply
};
struct CommandThen {
    std::string sentence;
    bool run = true;
};
using FollowUp = std::variant<ReplyWith, CaptureThen, SnapshotThen, CommandThen>;

// The runner between frames.
struct Ready {};
struct Settling {
    FollowUp then;
    Instant started;
    Instant settled_since;
    std::uint32_t frames = 0;
    bool strict = true;
};
struct Waiting {
    FollowUp then;
    Instant deadline;
};
struct Resizing {
    Instant started;
    float width = 0.0f;  // the size wanted, in points
    float height = 0.0f;
    std::uint32_t attempts = 0;
    float hold = 0.0f;
};
struct Capturing {
    CaptureKind kind;
    Instant started;
    bool requested = false;
};
struct Typing {
    std::deque<std::string> prefixes;
    step::Step typed_step;
    float interval = 0.0f;  // seconds between two prefixes
    bool into_ask = false;
};
struct Finished {};
struct RunnerState {
    std::variant<Ready, Settling, Waiting, Resizing, Capturing, Typing, Finished> value;
};

struct AutomationSession {
    std::shared_ptr<record::Recorder> recorder;  // present while a recording runs
    std::deque<step::Step> pending;              // run before the next step of the source
    std::string action_text;                     // the current step's text form
    std::string out_folder;                      // relative output files are placed here
    std::shared_ptr<const narrate::NarrationSettings> narration;  // copied into each recorder
    StepSource source;
    std::optional<std::string> revealed;  // the last Set step whose input was revealed
    RunnerState state;
    std::uint64_t steps = 0;  // steps taken so far
    // The run's recording defaults.
    std::uint32_t default_fps = 30;
    float default_hold = 1.2f;  // seconds
    bool draw_pointer = true;
    bool keep_frames = false;
    bool failed = false;    // a step failed
    bool scripted = false;  // the source is a list of steps (else the control channel)
    // Names of output files come from a script or course file: they stay
    // inside the output folder.
    bool confined = false;
    // A recording file named on the command line, which stays where it was
    // named even in a confined run.
    std::optional<std::string> user_record_file;
    bool silence_warned = false;  // the run has warned once that narration is silent
    // Reads the sentence of a "do" or "plan" step (none: such a step fails).
    step::CommandReader read_command = nullptr;
    // Where reply lines go (none: standard output) and how the run sets the
    // process's exit status (none: it is left alone).
    std::function<void(const std::string&)> write_line;
    std::function<void(int)> set_exit_status;
    // The name of the signal that asked the run to stop ("SIGTERM"), looked
    // at before every frame of the run; none (or no function): go on.
    std::function<std::optional<std::string>()> stop_requested;
};

}  // namespace automation
