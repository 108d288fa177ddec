// The contents of the window's panels, drawn each frame inside the panels
// that the per-frame update lays out: the top bar, the navigation panel, the
// Ask panel, the central view, the enlarged figure and the About box; and
// the theme. These are plain working screens (lists, inputs, the answer
// rows, the figures, the explanation text) that keep the window usable; the
// screens proper take their place.
//
// Widgets never change the state behind the frame's back: their controls
// queue Actions in `AppState::queued_actions`, which the update runs at the
// end of the frame. Only text edits change their texts in place (and stamp
// the edit time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "ui/app_ask.h"
#include "ui/app_reading.h"
#include "ui/app_theme.h"
#include "ui/app_widgets.h"

namespace app {

// Named on-screen regions a panel reports, in points.
using Regions = std::vector<std::pair<std::string, Rect>>;

// The top bar: the program's name and the Home, navigation, theme and About
// buttons.
void top_bar(AppState& state, const Palette& palette, bool nav_shown);
// The topic tree of the built-in model; takes `reveal_in_navigation`.
void navigation_panel(AppState& state, Gui& gui, const Palette& palette);

// The Ask box with its hint and button; takes `focus_ask`; sets submit when
// the question is sent by its button.
void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit);

// One figure of the open capability, enlarged to fill the area, with its
// title and the previous, next and close buttons.
void enlarged_figure_view(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                          Regions& regions);

// The About box's content; true when its close button was used.
bool show_about_window(const Palette& palette, std::string_view renderer_name);

}  // namespace app
