// The enlarged-figure window's contents: one figure of the open capability
// as large as the screen allows (0.86 of its width or 0.8 of its height less
// 90, at least 0.2 of the natural size), its title, a counter "{} of {}",
// the Previous, Next and Close buttons and the caption. The update owns the
// modal window around it (backdrop, keys, closing gestures).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/app_widgets.h"

namespace app {

// The window's inner size (without its 20-point margins) for figure `index`
// on a screen of `display` points: the picture's display width, and the
// header, picture and caption heights.
ImVec2 enlarged_content_size(const OpenCapability& cap, std::size_t index, ImVec2 display);

// Draws the contents at the cursor: the header (title; with more than one
// figure the counter, "‹ Previous" and "Next ›"; "Close"), the picture (the
// enlarged slot's texture, else the in-place one, else "This figure could not
// be drawn.") and the caption; asks the figure worker for a picture at the
// enlarged width. Buttons queue PreviousFigure, NextFigure and Close; the
// regions "enlarged_figure", "close_button", "next_button" and
// "previous_button" are appended to `regions`.
void enlarged_figure(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                     ImVec2 display, std::vector<std::pair<std::string, Rect>>& regions);

}  // namespace app
