// The renderers' names: one row per graphics API, the one table from which
// the command line, the logs, the About box, crash reports, snapshots and
// screenshot replies take a renderer's name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/window.h"

namespace renderer_names {

struct Row {
    window::Api api;
    std::string_view short_name;   // as --renderer and the logs write it: "vulkan"
    std::string_view long_name;    // as the About box and snapshots show it: "Vulkan"
    std::string_view accepted[3];  // the names read for it, lower case; empty entries unused
};

// A renderer's number (in the state, the trial list and the renderer record)
// is its API's value; this number stands for no renderer yet.
inline constexpr std::uint8_t kNone = 255;

// Every renderer, in the order of window::Api's values.
std::span<const Row> rows();

// The row of a renderer number; null for a number past the last (kNone too).
const Row* row_of(std::uint8_t number);

// The renderer a name stands for: trimmed of ASCII white space and compared
// without ASCII case with every row's accepted names ("dx12", "d3d12",
// "directx"; "vk", "vulkan"; "gl", "gles", "gpu-gl"; "opengl", "opengl3").
// None for an empty or unknown name.
std::optional<window::Api> parse(std::string_view text);

// A renderer number's short name, or `none` for a number without a row.
std::string_view short_name(std::uint8_t number, std::string_view none);

// A renderer number's long name, or `none` for a number without a row.
std::string_view long_name(std::uint8_t number, std::string_view none);

}  // namespace renderer_names
