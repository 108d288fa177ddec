// The Answer tab: the card of the capability view that shows the open
// capability's latest answer: a status heading with a coloured dot and the
// compute time, the values with the primary value set large and a Copy
// button, the summary line and the assumptions; the message of an answer
// that was not solved; or a placeholder before the first answer.
#pragma once

#include <string>

#include "ui/app_widgets.h"

namespace app {

// Draws the whole card into the tab's rectangle; records "answer" and
// "copy_button"; the Copy button queues CopyAnswer (the action puts the
// primary value's every digit and its unit on the system clipboard).
void answer_tab(TabContext& tab);

// The height the card's content (heading and body) will take, in a card
// `card_width` points wide, when the capability's solved answer arrives: a
// row per declared value (the first with its caption and large value, a
// value that is a list, a matrix or a text as long as a list of four
// numbers, wrapped), the summary line
// and the declared assumptions, each wrapped as the card wraps it. The card
// is given this height before the answer comes, so that nothing below it
// moves when it does.
float answer_outline_height(const OpenCapability& cap, float card_width);

// The status heading and its colour of an answer (none: "Computing").
struct AnswerStatus {
    std::string heading;
    ImU32 colour = 0;
};
AnswerStatus answer_status(const OpenCapability& cap, const Palette& palette);

// The message the card shows for an answer that was not solved. An answer
// that asks for inputs left empty in the form says which, in the words the
// inputs are described with: "Enter a value for t (time, ≥ 0)", "Enter
// values for a (…) and b (…)". Every other message is the engine's own (the
// state snapshot and the script replies keep that one in every case).
std::string shown_message(const compute::ComputeResult& result, const data::CapabilityForm& form);

// The message about one input of the form that the answer asks for: for an
// answer that asks for inputs left empty, "Enter a value for {symbol}
// ({meaning})" when this input is one of them; empty otherwise.
std::string missing_input_message(const compute::ComputeResult& result,
                                  const data::CapabilityForm& form, const data::InputField& field);

// An input's meaning in a student's words: ">=", "<=" and "!=" as "≥", "≤"
// and "≠", and a closing note in brackets joined with a comma: "time (>= 0)"
// reads "time, ≥ 0".
std::string plain_meaning(std::string_view meaning);

// A method or equation line as plain readable text: scripts in braces
// without them ("e^{st}" reads "e^(st)", "y_{k+1}" reads "y_(k+1)", "y_{p}"
// reads "y_p"), squares and cubes raised ("w^2" reads "w²"), the names of
// Greek letters and "sqrt" as their signs ("e^{-alpha (n pi/L)^2 t}" reads
// "e^(-α (n π/L)² t)"), and "<=", ">=", "-+" as "≤", "≥", "∓".
std::string readable_formula(std::string_view text);

}  // namespace app
