// A picture of the whole X screen taken from outside the program, as any
// screenshot tool would take it.
#pragma once

#include "platform/window.h"

namespace screen_grab {

// The screen of $DISPLAY as RGBA; empty when the display cannot be opened.
window::Rgba grab();

}  // namespace screen_grab
