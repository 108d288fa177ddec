// Plain working screens that keep the window usable until the screens
// proper take their place: the Ask panel, the enlarged figure, and the
// capability tabs the central view draws (the answer rows, the inputs, the
// figures, the explanation text, the unread-question card and the reading
// banner).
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
#include "ui/app_theme.h"
#include "ui/app_widgets.h"

namespace app {

// Named on-screen regions a panel reports, in points.
using Regions = std::vector<std::pair<std::string, Rect>>;

// The readings of a question other than the open capability: its chosen
// capability, then its alternatives, without those whose model and key are
// the given ones.
std::vector<const search::SearchResult*> other_readings(const search::QuestionReading& reading,
                                                        std::string_view model,
                                                        std::string_view key);

// The identity handed to the Ask panel, and the toolkit id that the Ask
// box's text edit has under it (the update tests it for keyboard focus).
ImGuiID ask_box_identity();
ImGuiID ask_box_text_id(ImGuiID identity);
// The Ask box with its hint and button; takes `focus_ask`; sets submit when
// the question is sent by its button.
void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit);

// Plain stand-ins for the capability screens, each drawn in `ctx.area`
// (the central view calls them until the screens proper take their place):
// the answer, the inputs (with the input to bring into focus), the figures,
// the explanation, and the contents of the unread-question card and of the
// reading banner (their frames are the central view's).
void plain_answer_tab(TabContext& ctx);
void plain_inputs_tab(TabContext& ctx, std::optional<std::string> focus_input);
void plain_figures_tab(TabContext& ctx);
void plain_details_tab(TabContext& ctx);
void plain_unread_card(AppState& state, const Palette& palette, FrameOutput& out);
void plain_reading_banner(AppState& state, const Palette& palette, FrameOutput& out,
                          bool first_choice);

// One figure of the open capability, enlarged to fill the area, with its
// title and the previous, next and close buttons.
void enlarged_figure_view(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                          Regions& regions);

}  // namespace app
