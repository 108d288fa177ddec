// Steps that need what the window shows: waiting across frames for a picture
// of the window (asked for once, dropped when it was not asked for, given up
// after 20 s), and what is done with it (a screenshot file, the first picture
// of a recording, a video frame of a running recording); and the state step,
// which replies with the snapshot or writes it into a file.
//
// The step runner keeps a `Capture` in its Capturing state, calls
// `capture_frame` once per frame with the port, and on `Carry` calls the
// function of the capture's kind with `port.frame_picture()` it was given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "automation/automation_port.h"
#include "base/json.h"
#include "base/result.h"
#include "record/narrate.h"
#include "record/record.h"
#include "state/app_state.h"

namespace automation {

// The longest wait for an asked-for picture.
inline constexpr auto kPictureTimeout = std::chrono::seconds(20);
inline constexpr std::string_view kNoPictureMessage = "the renderer gave no picture of the window";

// The waiting part of a capture: when it began and whether the picture was
// asked for.
struct Capture {
    automation_port::Clock::time_point started{};
    bool requested = false;
};

// What a frame of a capture comes to.
enum class CaptureWait : std::uint8_t {
    Keep,      // still waiting (the picture was asked for when it had not been)
    Carry,     // the asked-for picture is here: carry out the capture's kind
    TimedOut,  // more than 20 s without it: the step fails with kNoPictureMessage
};

// A new capture starting now (requested off).
Capture begin_capture(automation_port::Port& port);

// One frame of a capture, given this frame's picture (null when none came):
// no picture and not asked yet: asks (requested on), Keep; no picture and
// asked: TimedOut when more than 20 s have passed since `started`, else Keep;
// a picture that was not asked for: dropped, asks, Keep; a picture that was
// asked for: Carry.
CaptureWait capture_frame(Capture& capture, const automation_port::Picture& picture,
                          automation_port::Port& port);

// The name of the renderer drawing the window, as --renderer takes it
// ("vulkan", "gl", "opengl", "dx12"); "none" for a number out of range.
std::string_view renderer_word(std::uint8_t renderer);

// Saves the picture (cut to the region when one is named, found at the
// port's pixels per point) as an image file of the path's extension (".png"
// only). Reply keys: {"file", "width", "height" (after cutting), "renderer"}.
// Errors: "the picture has no pixels", find_region's, "could not save {}: {}".
vn::Result<json::Value, std::string> save_screenshot(const window::Rgba& picture,
                                                     const std::string& path,
                                                     const std::optional<std::string>& region,
                                                     const app::AppState& state,
                                                     float pixels_per_point);

// What a record start step asks for.
struct RecordingRequest {
    std::string path;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool pointer = true;
    bool frames = false;
};
// A started recording and its reply keys {"recording", "width", "height", "fps"}.
struct StartedRecording {
    record::Recorder recorder;
    json::Value reply;
};
// Starts a recording on the picture with the window's theme, the recorder
// taking a copy of the run's narration settings. Errors: "the picture has no
// pixels", and record::start_recording's.
vn::Result<StartedRecording, std::string> start_recording_from(
    const window::Rgba& picture, const RecordingRequest& request, bool dark,
    const narrate::NarrationSettings& narration);

// One picture for a running recording (none: nothing is recorded): it
// becomes the recorder's latest picture, the recorder takes the theme, and
// the picture is held for `hold` seconds. Errors: "the picture has no
// pixels", record::hold's.
vn::Result<vn::Unit, std::string> video_frame(record::Recorder* recorder,
                                              const window::Rgba& picture, bool dark, float hold);

// Why a state file cannot have a name that ends in "/".
inline constexpr std::string_view kFolderNameCause =
    "the name ends in \"/\", so it names a folder, not a file";

// The state step once the window has settled: without a path the reply keys
// {"state": snapshot}; with one the snapshot written there as indented JSON
// and a line feed, reply keys {"file": path}. Error: "could not write {}: {}"
// (for a name that ends in "/": "the name ends in \"/\", so it names a
// folder, not a file").
vn::Result<json::Value, std::string> snapshot_reply(const app::AppState& state,
                                                    automation_port::Port& port,
                                                    const std::optional<std::string>& path);

}  // namespace automation
