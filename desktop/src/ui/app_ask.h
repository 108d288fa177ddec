// The Ask box along the bottom of the window: a text edit for a question in
// words in a framed box with a soft shadow, the Ask button, and a line of
// keyboard hints or, while a question is read, a spinner. Also the question
// history that ↑ and ↓ walk in the box (pure, tested without a window).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/app_widgets.h"

namespace app {

// The history walk of the Ask box over the state's fields.
struct AskHistory {
    const std::vector<std::string>& entries;  // oldest first
    std::optional<std::size_t>& cursor;       // the entry shown; none when not walking
    std::string& text;                        // the box's text

    // ↑ applies: the text has no line break, the history is not empty, and
    // the text is empty or a walk is under way.
    bool can_go_up() const;
    // To the previous entry (staying at the first), or the last one when not
    // walking; the text becomes that entry.
    void go_up();
    // ↓ applies while walking.
    bool can_go_down() const;
    // To the next entry; past the last one the walk ends and the text empties.
    void go_down();
};

// The Ask text edit's fixed identity and the toolkit id of its text edit
// under it (the update tests it for keyboard focus).
ImGuiID ask_box_identity();
ImGuiID ask_box_text_id(ImGuiID identity);

// What the update hands to the Ask area and what the area gives back.
struct AskFrame {
    ImGuiID identity = 0;
    bool has_focus = false;      // the text edit held the focus at the start of the frame
    bool short_window = false;   // the window is under 800 points high
    bool low_window = false;     // the window is under kLowWindow points high
    std::string example;         // the example question of the hint
    bool ask_requested = false;  // set by the Ask button
    std::vector<std::pair<std::string, Rect>> regions;  // "ask_box", "ask_button"
};

// Draws the Ask area at the cursor: the box centred in a column at most 1040
// wide, the hint line below it in a tall window or while a question is read;
// compact in a low window.
// Takes `focus_ask`; ends a history walk when the text is edited.
void ask_area(AppState& state, const Palette& palette, AskFrame& frame);

// A window lower than this, in points, gets a compact Ask box (its button 30
// points high, 6 points above and below it) so that the page keeps room.
inline constexpr float kLowWindow = 320.0f;

// The height that ask_area draws for the state as it stands, from the top of
// the box to the foot of the hint line (or of the box where none shows):
// known before the area is drawn, so that its panel has its height from the
// first frame.
float ask_area_height(const AppState& state, bool short_window, bool low_window = false);

}  // namespace app
