// Hands the work that applying actions asked for (state/app_apply.h) to where
// it runs: computations, questions and figure drawings to worker threads, the
// requests to the window (the clipboard, its size, the toolkit's style,
// delayed repaints) to the window's port, and figure pixels to the screens'
// textures (ui/figure_textures.h). Runs on the user-interface thread: at the
// end of every frame for what that frame applied, and after each action that
// automation::run_action applies. The figure pixels that the worker results
// of a frame bring are uploaded at its start, right after those results are
// applied, so that the frame shows them.
//
// What comes of the work reaches the state as actions only: the workers send
// their results, and a worker that cannot start is reported to the reducer.
#pragma once

#include "state/app_apply.h"
#include "state/app_state.h"
#include "ui/app_gui.h"
#include "ui/figure_textures.h"

namespace app {

// Carries out every effect of the list in order and leaves the list empty
// (the figure uploads are upload_figures's: they stay). A worker that cannot
// start is logged and reported through the reducer as a WorkerNotStarted
// action, which clears the flag of its work (`computing`, `asking`, the
// slot's pending drawing) while that work is still the latest; the effects
// that action asks for are carried out too.
void carry_out(AppState& state, Effects& effects, Gui& gui);

// Uploads the figure pixels of the list, in order, as the textures of the
// slots they name, and takes them out of it; the other effects stay, in
// their order, for the end of the frame. Pixels become the texture of their
// slot only while the open capability still holds it (the same request and
// figure list, the figure within it); otherwise nothing is uploaded.
void upload_figures(const AppState& state, Effects& effects, Gui& gui, FigureTextures& textures);

// Uploads a figure's pixels as a texture; none when the buffer does not hold
// exactly width * height * 4 bytes, the size is zero, or the renderer refuses.
window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels);

}  // namespace app
