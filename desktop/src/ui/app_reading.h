// How the central view shows the reply to a typed question: the
// question-reading banner above the open capability when the question was
// read (the question, "Read as" the capability with the values read, the
// reader's message, the other readings as chips or a menu), and the
// unread-question card at the top when no capability reads it (the message
// and the closest capabilities as chips). Both only draw and queue actions.
#pragma once

#include <string>
#include <vector>

#include "state/app_targets.h"
#include "ui/app_widgets.h"

namespace app {

// The lead word of the "Read as" row: "Closest match" when the reading is
// open, has no answer and its outcome is empty, "AMBIGUOUS" or
// "NEEDS_INPUT"; else "Read as".
std::string reading_lead_word(const search::QuestionReading& reading, bool reading_open);

// Whether the banner repeats the reader's message: the reading is open, has
// no answer, the message is not empty, and the open capability has no
// result, a solved one, or one whose message differs (both trimmed).
bool reading_message_shown(const search::QuestionReading& reading, bool reading_open,
                           const OpenCapability& cap);

// The label of another reading: its name, with " · {model display}" when it
// belongs to another model than the open capability.
std::string other_reading_label(const search::SearchResult& choice, std::string_view open_model);

// The banner's contents at the cursor (inside the central view's frame), for
// the reading of the last question over the open capability: question row,
// "Read as" row, message, other readings. `reading_open` tells that the open
// capability is the reading's first choice. Queues CloseReading and
// OpenReading n; records "reading:{n}" or "readings_menu".
void reading_banner(AppState& state, const Palette& palette, FrameOutput& out, bool reading_open);

// The unread-question card's contents at the cursor (inside the central
// view's frame): title with its close button, the question, the message, the
// closest capabilities ("closest:{n}"). Queues CloseReading, or OpenReading n
// for the chip clicked last. The title row stays; what follows it scrolls in
// an area of its own (named "not_read") when the whole card would be taller
// than `most_height` (0: no limit). The title reads "This page was not found"
// and the question is left out for a notice of an "--open" that named no
// capability.
void unread_question_card(AppState& state, const Palette& palette, FrameOutput& out,
                          float most_height);

}  // namespace app
