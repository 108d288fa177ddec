// Script files: a JSON list of steps, or an object with "steps" and the
// run's settings (size, theme, renderer, narration, recording, scale), read
// into a Script that the program's main turns into a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/step.h"
#include "base/json.h"
#include "base/result.h"
#include "record/narrate.h"

namespace automation {

// Recording of a driven run.
struct RecordSettings {
    std::string file;        // the video file
    std::uint32_t fps = 30;  // frames per second, 1 to 120
    float hold = 1.2f;       // seconds, 0 to 600
    bool pointer = true;     // draw the pointer
    bool frames = false;     // keep the frames folder
    bool operator==(const RecordSettings&) const = default;
};

// A loaded script. `narration` is filled by the program from
// `narration_raw` (narrate::read_narration_settings) before the run starts.
struct Script {
    std::vector<step::Step> steps;
    std::optional<std::pair<float, float>> size;  // width, height in points
    std::optional<std::string> theme;             // dark, light, toggle or empty, lower case
    std::optional<std::string> renderer;          // as written
    std::optional<json::Value> narration_raw;     // the "narration" value as written
    std::optional<RecordSettings> record;
    std::optional<float> scale;  // 0.5 to 4
    narrate::NarrationSettings narration;
};

// The script in this text. Errors: "the script is not valid JSON: {}", "a
// script is a list of actions or an object with \"steps\"", the messages of
// action::read_size, read_theme and read_fps, "\"record\" is a file name or
// {\"file\": ..., \"fps\": ...}", "\"scale\" is a number from 0.5 to 4 (1.5
// draws the interface half as large again)", "the script has no \"steps\"
// list", "step {n}: {message}".
vn::Result<Script, std::string> load_script(std::string_view text);

}  // namespace automation
