// The panels' contents that the per-frame update still reaches through this
// module: the Ask panel (drawn by ui/app_ask) and the enlarged figure's
// contents (drawn by ui/app_enlarged).
#include "ui/app_screens.h"

#include <imgui_internal.h>

namespace app {

void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit) {
    AskFrame frame;
    frame.identity = identity;
    frame.has_focus = ImGui::GetActiveID() == ask_box_text_id(identity);
    frame.short_window = narrow;
    frame.example = hint;
    ask_area(state, palette, frame);
    for (auto& r : frame.regions) regions.push_back(std::move(r));
    if (frame.ask_requested) submit = true;
}

void enlarged_figure_view(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                          Regions& regions) {
    enlarged_figure(state, gui, palette, index, ImGui::GetIO().DisplaySize, regions);
}

}  // namespace app
