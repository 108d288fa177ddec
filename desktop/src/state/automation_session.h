// The record of a driven run (a script or the control channel) as the
// application state holds it. The step runner reads and advances it once per
// frame; the application creator fills it in.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/threads.h"
#include "state/action.h"

namespace automation {

// Where the steps come from: the script's steps in order, or the lines that
// the control-input thread reads from standard input.
using StepSource = std::variant<std::deque<action::Action>, threads::Receiver<std::string>>;

struct AutomationSession {
    StepSource source;
    bool scripted = false;                 // the source is a script's steps
    std::string out_folder;                // relative output files are placed here
    std::optional<std::string> tts_cache;  // the narration's text-to-speech cache folder
    // Recording settings of the run.
    std::uint32_t fps = 30;
    float hold = 1.2f;  // seconds
    bool pointer = true;
    bool frames = false;                  // keep the frames folder
    std::vector<action::Action> pending;  // actions still to run, before the next step
    std::uint64_t steps = 0;              // steps taken so far
};

}  // namespace automation
