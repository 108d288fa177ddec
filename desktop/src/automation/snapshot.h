// The state snapshot: what the window shows at this moment as one JSON
// object (the window, the model and capability on screen, the path, search,
// navigation, Ask box, not-read note, model page or open capability with its
// reading, answer, inputs, figures and explanation, the About window, whether
// the window is idle, and the pixel rectangles of the regions drawn last
// frame). Members keep the order in which they are listed. Built on the
// user-interface thread; it changes nothing and cannot fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "automation/automation_port.h"
#include "base/json.h"
#include "bridge/search.h"
#include "state/app_state.h"

namespace automation {

// The program's version as the snapshot and the About entry give it.
inline constexpr std::string_view kSnapshotVersion = "1.5.0";

// The snapshot of the window: `screen` and `pixels_per_point` are the GUI
// toolkit's screen rectangle (points) and scale of this frame.
json::Value state_snapshot(const app::AppState& state, const automation_port::ScreenRect& screen,
                           float pixels_per_point);
// The same with the screen rectangle and scale read from the port.
json::Value state_snapshot(const app::AppState& state, automation_port::Port& port);

// The row of a found capability at a position counted from 0: {"index"
// (position + 1), "name", "model" (display name), "topic", "open"
// ("{model id}/{key}")}.
json::Value result_row(const search::SearchResult& result, std::size_t position);

// Walks the open capability's input fields, passing over the solved-for one.
struct InputRows {
    const app::OpenCapability* capability = nullptr;
    std::size_t next = 0;
};
// The row of the next field whose symbol is not the solved-for symbol (every
// field when there is none), or none at the end: {"symbol", "meaning",
// "value", "unit", "unit_default" (both empty for an input without unit),
// "type", "optional", "choices"}.
std::optional<json::Value> input_field_row(InputRows& rows);

// True when the window has settled: no question is being read, no edit waits
// for its computation, no queued interface action, no pending scroll, no
// view that the frame on screen told to scroll and that moves in the next,
// and an open capability neither computes, nor waits for its answer's figures, nor
// has a figure picture being drawn, nor shows figures drawn with fewer
// solutions that wait to be drawn in full. The snapshot's "idle" and the
// runner's settling use this one test.
bool window_idle(const app::AppState& state);

// The name of a renderer number: 0 "Direct3D 12", 1 "Vulkan", 2 "OpenGL
// ES", 3 "OpenGL", any other number "none".
std::string_view renderer_name(std::uint8_t renderer);

// The formula line of a capability's equation pieces: raised pieces as
// "^({})", lowered ones as "_({})", others as they are, trimmed at both ends.
std::string formula_line(const data::CapData& capdata);

}  // namespace automation
