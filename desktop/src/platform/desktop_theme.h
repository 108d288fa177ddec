// The desktop's colour-scheme preference, read from the freedesktop settings
// portal (org.freedesktop.appearance color-scheme) on the session bus.
#pragma once

#include <optional>

namespace desktop_theme {

// True when the desktop prefers a dark appearance, false when it prefers a
// light one; none when there is no session bus, no portal, no preference, or
// no answer within 300 ms.
std::optional<bool> prefers_dark();

}  // namespace desktop_theme
