// The editor of one input of the open capability: a label cell with the
// input's name and label, a value editor chosen by the input's kind (a
// choice box for "boolean" and "choice", a text field otherwise, with a hint
// for vectors, matrices and optional inputs) and a unit box when the input
// has a unit. It edits the texts of the InputField in place, reports every
// change through the frame's edited flag and queues Compute on Enter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/app_widgets.h"

namespace app {

// The value editor an input kind gets.
enum class EditorKind { choice, text };
struct EditorChoice {
    EditorKind kind = EditorKind::text;
    std::vector<std::string> choices;  // a choice box's lines, "default" first when optional
    std::string hint;                  // a text field's hint; empty for none
};
// The editor of an input: "boolean" offers "true" and "false", "choice" its
// choices (both with "default" first when optional); "vector" and "matrix"
// text fields hint an example, other kinds hint "default" when optional.
EditorChoice editor_for(const data::InputField& field);

// The text a choice box shows: the value, else "choose" (required) or
// "default" (optional).
std::string choice_shown(const data::InputField& field);

// The label cell's text: the meaning, with " (optional)" for an optional
// input.
std::string input_label_text(const data::InputField& field);

// Draws one input's row at the cursor in the available width; sets
// `out.edited` when a text or choice changed and queues Compute when Enter
// ends an edit of its text field; a text field whose symbol is `focus`
// takes the keyboard focus. A `missing` message (the answer asks for this
// input's value) is shown where the input is: its empty field outlined in
// the error colour with the hint "Enter a value" in it, and the message as
// the field's tooltip, so that the rows keep their places. Returns the row's
// rectangle.
Rect input_editor(data::InputField& field, std::size_t index, const Palette& palette,
                  FrameOutput& out, const std::optional<std::string>& focus,
                  std::string_view missing = {});

}  // namespace app
