/*
 * Brings the state's clock and width up to date, applies one action, then performs the collected
 * effects before handing back the reply.
 */
#include "automation/automation_actions.h"

#include <imgui.h>

#include "state/app_apply.h"
#include "ui/app_effects.h"

namespace automation {

vn::Result<json::Value, std::string> run_action(app::AppState& state, app::Gui& gui,
                                                const action::Action& action) {
    state.now = gui.port->now();
    // GetIO reads whichever context is current, so the window's own is swapped in and the caller's
    // restored.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gui.imgui);
    state.screen_width = ImGui::GetIO().DisplaySize.x;
    ImGui::SetCurrentContext(previous);
    app::Effects effects;
    auto reply = app::apply(state, action, effects);
    app::carry_out(state, effects, gui);
    return reply;
}

}  // namespace automation
