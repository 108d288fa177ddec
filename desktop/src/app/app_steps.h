// The application's raw-input callback: while a script, the control channel
// or a command run drives the window, the user's own keys, text, pointer,
// scrolling and dropped files never reach the toolkit, so that they cannot
// change what the run does or sees.
#pragma once

#include "platform/window.h"
#include "state/app_state.h"

namespace app {

// Changes the frame's raw input in place: while the window is driven only
// the window's own events stay (size, exposure, focus, repaints), one event
// saying that the pointer left the window is added, and the frame is marked
// to take neither the system's pointer and buttons nor its key modifiers.
// In the first frames of a window used by a person (while
// `settling_frames` counts), the user's input is held for the next frame;
// after them the pointer's back button queues Back.
void raw_input_hook(AppState& state, window::RawInput& input);

}  // namespace app
