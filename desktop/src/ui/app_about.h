// The About window's contents: the program's name and version, the size of
// the built-in model, that nothing leaves the computer, the keyboard
// shortcuts, how the window is drawn and where the log is kept, where the
// program and its source are described (the README), and the licences of
// the embedded fonts and of the libraries the window uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/app_state.h"

namespace app {

// The About window's width: 460 points of content and 24 of margin a side.
inline constexpr float kAboutWidth = 508.0f;

// Draws the contents in the current (modal) window; true when its Close
// button was clicked. `interface_name` is the graphics interface the window
// runs on ("Vulkan"), `renderer_kind` the renderer's command-line name
// ("vulkan").
bool show_about_window(const Palette& palette, std::string_view interface_name,
                       std::string_view renderer_kind);

// A count with its digits grouped by three with ",": 1234 → "1,234".
std::string group_digits(std::uint64_t n);

// The catalog line: one model → "{N} capabilities in {T} topics (model
// version {v})." followed by where the program is described; several →
// "{M} models, {N} capabilities.".
std::string about_counts_line();

// The keyboard line of the window.
inline constexpr std::string_view kAboutKeys =
    "Enter ask \xC2\xB7 Shift+Enter new line \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 earlier questions "
    "\xC2\xB7 Ctrl+K search \xC2\xB7 Ctrl+L ask box \xC2\xB7 Ctrl+Enter compute \xC2\xB7 Esc close";

}  // namespace app
