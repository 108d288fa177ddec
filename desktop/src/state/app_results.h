// The first stage of every frame: applying what the workers sent. A message
// is applied only while its request number is the current one, so results of
// older computations and questions are dropped; figure pixels become
// textures here, on the user-interface thread. The work a message leads to
// (a question's reading opens and computes a capability; figures drawn with
// less are drawn again once the window idles) is added to the Effects list.
#pragma once

#include "state/app_apply.h"
#include "state/app_state.h"

namespace app {

// Receives without waiting until the worker channel is empty, applying each
// message in the order it arrived.
void apply_worker_results(AppState& state, Gui& gui, Effects& effects);
// Applies one message.
void apply_worker_message(AppState& state, Gui& gui, Effects& effects, WorkerMessage message);

// Uploads a figure's pixels as a texture; none when the buffer does not hold
// exactly width * height * 4 bytes, the size is zero, or the renderer refuses.
window::Texture load_figure_texture(Gui& gui, const figure_raster::FigurePixels& pixels);

}  // namespace app
