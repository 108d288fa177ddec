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

// The status heading and its colour of an answer (none: "Computing").
struct AnswerStatus {
    std::string heading;
    ImU32 colour = 0;
};
AnswerStatus answer_status(const OpenCapability& cap, const Palette& palette);

}  // namespace app
