// The enlarged-figure window's contents: one figure of the open capability
// as large as the window allows, its title, a counter "{} of {}", the
// Previous, Next and Close buttons and the caption. The window takes most of
// the screen at every size and scale (enlarged_window);
// the header stands above the picture (its buttons beside the title, or in
// a row of their own above it when the window is too narrow for both), so
// that nothing covers the figure. The update owns the modal window around it
// (backdrop, keys, closing gestures).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/app_widgets.h"

namespace app {

// Draws the contents into `inner` (the window less its margins): the header
// (the title, wrapped at word breaks; with more than one figure the counter,
// "‹ Previous" and "Next ›"; "Close"), the picture (the enlarged slot's
// texture, else the in-place one, else "This figure could not be drawn.") as
// large as the room below the header leaves, and the caption below it as
// enlarged_picture shares that room (two lines at least, scrolling when
// longer; in a low room the caption is the picture's hover text); asks
// for a picture at the enlarged width through `effects`. Buttons queue
// PreviousFigure, NextFigure and Close; the regions "enlarged_figure",
// "close_button", "next_button" and "previous_button" are appended to
// `regions`.
void enlarged_figure(AppState& state, Gui& gui, const Palette& palette,
                     const FigureTextures& textures, Effects& effects, std::size_t index,
                     Rect inner, std::vector<std::pair<std::string, Rect>>& regions);

}  // namespace app
