// The two panel contents that the per-frame update reaches through this
// module: the Ask panel (ui/app_ask) and the enlarged figure's contents
// (ui/app_enlarged). Also brings in what the update and the automation use
// of the Ask box and of the question-reading banner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "ui/app_ask.h"
#include "ui/app_enlarged.h"
#include "ui/app_reading.h"
#include "ui/app_theme.h"
#include "ui/app_widgets.h"

namespace app {

// Named on-screen regions a panel reports, in points.
using Regions = std::vector<std::pair<std::string, Rect>>;

// The Ask box with its hint and button; takes `focus_ask`; sets submit when
// the question is sent by its button.
void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit);

// One figure of the open capability, enlarged to fill the area, with its
// title and the previous, next and close buttons.
void enlarged_figure_view(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                          Regions& regions);

}  // namespace app
