// The program's entry: reading the command line and deciding what the run is.
//
// The module is `main`; its namespace is `vmain` because C++ reserves the
// global name `main` for the entry function, and a namespace may not share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmain {

using Args = std::vector<std::string>;

// The process entry: runs the program for these arguments (after the program
// name) and returns the exit status.
int main(const Args& args);

// True when some argument equals flag exactly.
bool has_flag(const Args& args, std::string_view flag);
// The argument after the first occurrence of option; none when the option is
// absent or is the last argument.
std::optional<std::string> option_value(const Args& args, std::string_view option);
// Every argument that directly follows an "--only", in order.
std::vector<std::string> only_values(const Args& args);

// "W x H" split at the first x or X, both sides trimmed and read as decimal
// floats; none unless both read. No range check.
std::optional<std::pair<double, double>> parse_size(std::string_view text);
// The whole text as a decimal float, kept only within 0.5 through 4.
std::optional<double> parse_scale(std::string_view text);
// An optional "+" and decimal digits, without overflow.
std::optional<std::uint64_t> parse_enlarge(std::string_view text);

// "VELNOR" and the model's display name from the built-in catalog.
std::string display_name();
// "velnor-differential-equations": the program name of the usage text.
std::string app_id();
// "{display name} 1.5.0 (model differential_equations)\n".
std::string version_line();
// The six-line usage text.
std::string usage_text();

// Renderer numbers: 0 dx12, 1 vulkan, 2 gl, 3 opengl; 255 for none.
inline constexpr std::uint8_t kNoRenderer = 255;
// The short names of the four renderers, in their order.
std::span<const std::string_view> renderer_short_names();

}  // namespace vmain
