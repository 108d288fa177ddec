// The Figures tab: the card of the capability view that shows the figures of
// the latest answer, all of them in the grid that makes them largest, or one
// at a time behind a row of tabs when even the best grid would make them
// small. Each figure is drawn from its SVG by a figure worker at the pixel
// width it takes on screen and in the current theme (a drawing asked for
// through the frame's effects); the pixels come back through the worker
// channel and are loaded as the slot's texture (straight RGBA, uploaded as it
// is), which the tab finds in the figure textures under the list's number.
#pragma once

#include "ui/app_widgets.h"

namespace app {

// Draws the card into the tab's rectangle; records "figures", "figure:{n}"
// and "figure_tab:{n}" and whether the figures are shown one at a time;
// queues ShowFigure and Enlarge; asks the figure worker for pictures that
// are out of date for their size on screen or the theme.
void figures_tab(TabContext& tab);

// The largest height-to-width ratio of the figures' natural sizes (that of
// 520 x 340 when there are none).
float largest_aspect(const std::vector<ShownFigure>& figures);

// The placeholder text of a tab without figures.
std::string figures_placeholder_text(const OpenCapability& cap);

// Pixels per point of the window: the toolkit's framebuffer scale, which the
// window's frame sets to the display's scale times the window's zoom (the
// zoom alone before a frame has set it).
float pixels_per_point(const Gui& gui);

// Asks for a picture of figure `index` of the open capability for its
// in-place or enlarged slot at `width_points` on screen in the palette's
// theme, through the effects (nothing when it is up to date or pending).
void request_figure_picture(AppState& state, const Gui& gui, Effects& effects, std::size_t index,
                            bool enlarged, float width_points, bool dark);

}  // namespace app
