// Hands the work that applying actions asked for (state/app_apply.h) to where
// it runs: computations and questions to worker threads, and the requests to
// the window (the clipboard, its size, the toolkit's style, delayed repaints,
// figure pixels to upload as textures) to the window's port. Runs on the
// user-interface thread: at the end of every frame for what that frame
// applied, and after each action that automation::run_action applies. The
// figure pixels that the worker results of a frame bring are uploaded at its
// start, right after those results are applied, so that the frame shows them.
#pragma once

#include "state/app_apply.h"
#include "state/app_state.h"

namespace app {

// Carries out every effect of the list in order and leaves the list empty. A
// worker that cannot start is logged; a computation's or a question's flag
// (`computing`, `asking`) is then cleared again when it is still the latest
// request, as nothing else would clear it. Figure pixels become the texture
// of the slot they name only while the open capability still holds it (the
// same request and figure list, the figure within it); otherwise nothing is
// uploaded.
void carry_out(AppState& state, Effects& effects, Gui& gui);

// Carries out the figure uploads of the list, in order, and takes them out of
// it; the other effects stay, in their order, for the end of the frame.
void upload_figures(AppState& state, Effects& effects, Gui& gui);

// Uploads a figure's pixels as a texture; none when the buffer does not hold
// exactly width * height * 4 bytes, the size is zero, or the renderer refuses.
window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels);

}  // namespace app
