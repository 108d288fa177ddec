// The Inputs tab: the card of the capability view in which the user edits the
// open capability's inputs: a header with the title, the hint that the answer
// follows every change and the Compute and Reset buttons; a Find row for a
// formula; and the input editors in one or two columns in the scroll area
// "inputs". Also the accent button that the Ask box shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/app_widgets.h"

namespace app {

// Draws the card into the tab's rectangle; records "inputs",
// "compute_button", "reset_button", "find" and "input:{symbol}" per visible
// input; takes the capability's scroll_to_input; queues Compute and Reset;
// `focus` names the input whose field takes the keyboard focus.
void inputs_tab(TabContext& tab, std::optional<std::string> focus);

// The indices of the inputs the list shows: the form's inputs in order
// without the target.
std::vector<std::size_t> shown_inputs(const data::CapabilityForm& form);

// The Find row's shown text: "{symbol}   {meaning}" of the target input, the
// target itself when it names no input, empty without a target.
std::string find_shown(const data::CapabilityForm& form);

// The filled accent button ("bold", 14.5 points; #e02a6f with white text when
// active, else accent_soft with the accent at 75 % and not clickable), at
// least min_width by min_height; the pointer is a hand while it is hovered.
ButtonResponse accent_button(const Palette& palette, std::string_view text, bool active,
                             float min_width, float min_height);

}  // namespace app
