// The window's GUI context as the screens, the effects and the frame name
// it: the toolkit's context and the window's port (platform/window.h). The
// application state never holds it; the screens and the frame are handed it.
#pragma once

#include "platform/window.h"

namespace app {

using Gui = window::Gui;

}  // namespace app
