// Steps while a recording runs: the drawn pointer travelling to what a step
// works on, the region a step points at, the input a Set step first brings
// into view, waits turned into frames, the typed prefixes shown in a box, and
// the steps that exist only for the video (caption, title card, narration,
// chapter, zoom, highlight). Without a recording those last six succeed with
// the note "not recording: this shows only in a video".
//
// The step runner calls these with its recorder; everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/automation_port.h"
#include "automation/step.h"
#include "base/json.h"
#include "base/result.h"
#include "record/narrate.h"
#include "record/record.h"
#include "state/action.h"
#include "state/app_state.h"

namespace automation {

inline constexpr std::string_view kNotRecordingNote = "not recording: this shows only in a video";

// True for Caption, Title, Narrate, Chapter, Zoom and Highlight: the steps
// that only a video shows.
bool video_only(const step::Kind& kind);
// {"note": "not recording: this shows only in a video"}.
json::Value not_recording_reply();

// The name of the region that the step points at when that region was drawn
// in the last frame; none otherwise (and for kinds that point at nothing).
std::optional<std::string> action_region(const app::AppState& state, const step::Step& st);

// A rectangle in window pixels (x, y, width, height).
struct PixelBox {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};
// The region's rectangle in pixels of the window as the port gives its size
// and scale now. Errors: those of find_region.
vn::Result<PixelBox, std::string> region_rect(const app::AppState& state,
                                              automation_port::Port& port, std::string_view name);
// A rectangle in pixels as fractions of the recorder's picture (a zero size
// taken as 1).
record::Rect picture_fractions(const record::Recorder& recorder, const PixelBox& box);

// Moves the drawn pointer to the step's region and clicks it: nothing unless
// the recorder draws the pointer and the step has a region. The move takes
// round(0.7 x fps) frames (at least 1) on a smooth curve from where the
// pointer was (else (0.5, 0.62)) to the region's centre (for Search and Ask
// 0.86 across and 0.6 down); the click mark starts where the move ends and
// round(0.35 x fps) frames follow. Errors: region_rect's and the recorder's.
vn::Result<vn::Unit, std::string> animate_pointer(record::Recorder& recorder,
                                                  const app::AppState& state,
                                                  automation_port::Port& port,
                                                  const step::Step& st);

// The symbol of the input that a Set step must first bring into view: the
// open capability's input named by the step (as the reducer finds it), kept only
// when the step's region was not drawn in the last frame and the step is not
// the one revealed last (`revealed` against `action_text`).
std::optional<std::string> unrevealed_input(const app::AppState& state, const step::Step& st,
                                            const std::optional<std::string>& revealed,
                                            const std::string& action_text);
// The figure number (from 1) a target names among the open capability's
// figures; none when there is no such figure.
std::optional<std::uint64_t> figure_region_number(const app::AppState& state,
                                                  const action::ItemRef& target);
// The key of the capability the words name in the model; none when none.
std::optional<std::string> capability_region_key(std::string_view model, std::string_view words);

// How long a caption without its own seconds stays: max(words / 2.6 + 1, 2.5).
float narration_seconds(std::string_view text);

// A Wait step while recording: fps x ms / 1000 frames (rounded) of the
// current picture. Errors: the recorder's.
vn::Result<vn::Unit, std::string> hold_frames(record::Recorder& recorder, std::uint64_t ms);

// Seconds each of n typed prefixes is held: 1.6 / max(n, 1).
float typing_interval(std::size_t prefixes);

// What the video-only steps need besides the recorder.
struct EffectContext {
    const app::AppState* state = nullptr;
    automation_port::Port* port = nullptr;
    const narrate::NarrationSettings* narration = nullptr;  // the run's settings
    bool* silence_warned = nullptr;  // set once the run warned of silent narration
};

// Caption, Title, Narrate, Chapter, Zoom or Highlight with a recording: the
// reply value (null, or the narration's keys for Narrate and a spoken Title)
// or the step's failure. Any other kind replies null.
vn::Result<json::Value, std::string> recording_effect(record::Recorder& recorder,
                                                      const EffectContext& context,
                                                      const step::Step& st);

}  // namespace automation
