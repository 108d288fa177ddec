// The input editors.
#include "ui/app_input_editor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "ui/app_layout.h"

namespace app {

namespace {

// Either Enter key counts; the false argument turns key repeat off, so holding the key down
// reports one press.
bool enter_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// The label cell: the symbol in monospace and the label text, centred in a
// cell `width` wide and 32 high.
void input_label(const data::InputField& f, const Palette& p, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = 32.0f;
    // Reserves the cell before anything is painted: text added to the draw list takes no room in
    // the layout by itself.
    ImGui::Dummy(ImVec2(width, h));
    const std::string label = input_label_text(f);
    // The symbol is painted in the monospace family it is measured in, so the
    // label text starts 6 points after its last letter.
    const std::string symbol = ellipsize(f.symbol, Family::Monospace, 13.5f, width);
    const ImVec2 sym = text_size(symbol, Family::Monospace, 13.5f);
    ImGui::GetWindowDrawList()->AddText(font_for(Family::Monospace, 13.5f), 13.5f,
                                        ImVec2(at.x, at.y + (h - sym.y) * 0.5f), p.accent,
                                        symbol.data(), symbol.data() + symbol.size());
    const float sym_w = std::min(sym.x, width);
    // In a cell 160 wide a symbol 20 wide leaves 134 points, and the label starts 26 from the
    // left. With 10 points or fewer left the label is not painted, and the tooltip still carries
    // the full text.
    const float rest = width - sym_w - 6.0f;
    if (rest > 10.0f) {
        const float lh = text_size(label, Family::Proportional, 12.5f).y;
        paint_text_line(label, p.text_secondary, false, at.x + sym_w + 6.0f, at.y + (h - lh) * 0.5f,
                        12.5f, rest);
    }
    hover_text(f.symbol + ": " + label);
}

}  // namespace

EditorChoice editor_for(const data::InputField& f) {
    using pack::InputType;
    EditorChoice e;
    const InputType type = f.input_type();
    if (type == InputType::Boolean || type == InputType::Choice) {
        e.kind = EditorKind::choice;
        if (!f.required) e.choices.push_back("default");
        if (type == InputType::Boolean) {
            e.choices.push_back("true");
            e.choices.push_back("false");
        } else {
            e.choices.insert(e.choices.end(), f.choices.begin(), f.choices.end());
        }
        return e;
    }
    if (type == InputType::Vector) {
        e.hint = "e.g. 1, 2, 3";
    } else if (type == InputType::Matrix) {
        e.hint = "e.g. [[1, 2], [3, 4]]";
    } else if (!f.required) {
        e.hint = "default";
    }
    return e;
}

// An empty value means that nothing was chosen, which is also how input_editor stores the
// "default" line.
std::string choice_shown(const data::InputField& f) {
    if (!f.value.empty()) return f.value;
    return f.required ? "choose" : "default";
}

std::string input_label_text(const data::InputField& f) {
    return f.required ? f.meaning : f.meaning + " (optional)";
}

Rect input_editor(data::InputField& f, std::size_t index, const Palette& p, FrameOutput& out,
                  const std::optional<std::string>& focus, std::string_view missing) {
    // The index keeps the widget IDs of two inputs apart even when their symbols are equal.
    ImGui::PushID(static_cast<int>(index));
    ImGui::PushID(f.symbol.c_str());
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    const float label_w = input_label_width(avail);
    ImGui::BeginGroup();
    input_label(f, p, label_w);
    ImGui::SameLine(0.0f, 6.0f);
    const bool unit = f.has_unit();
    // Measured after the label cell and its gap, so this is the room left for the value and, if
    // there is one, the unit box.
    const float value_w = input_value_width(ImGui::GetContentRegionAvail().x, unit);
    const EditorChoice editor = editor_for(f);
    // Must come before GetFrameHeight, which includes this padding: a 15 point font gives 15 + 12
    // = 27, and the field is then moved down 2.5 points to stand centred in the 32 point row.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 6.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, ImGui::GetStyle().ItemSpacing.y));
    const float frame_h = ImGui::GetFrameHeight();
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, start.y + (32.0f - frame_h) * 0.5f));
    if (editor.kind == EditorKind::choice) {
        ImGui::SetNextItemWidth(value_w + 16.0f);
        const std::string before = f.value;
        if (ImGui::BeginCombo("##choice", choice_shown(f).c_str())) {
            for (std::size_t i = 0; i < editor.choices.size(); ++i) {
                const std::string& c = editor.choices[i];
                const bool is_default = !f.required && i == 0;
                const bool selected = is_default ? f.value.empty() : f.value == c;
                ImGui::PushID(static_cast<int>(i));
                // The default line stores an empty text, not its own wording.
                if (ImGui::Selectable(c.c_str(), selected)) f.value = is_default ? "" : c;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        // Comparing with the earlier value means that picking the line already chosen does not
        // count as an edit.
        if (f.value != before) out.edited = true;
    } else {
        // Gives the focus to the next widget submitted, so it has to stand before the text field.
        if (focus && *focus == f.symbol) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(value_w);
        // A request is shown only while the field is empty, so it disappears as soon as something
        // is typed.
        const bool asked = !missing.empty() && f.value.empty();
        if (asked) {
            // ImGui draws a field's hint in the TextDisabled colour, and draws a frame's border
            // only with a border size above zero, so all three settings are needed.
            ImGui::PushStyleColor(ImGuiCol_TextDisabled, colour_vec(p.error));
            ImGui::PushStyleColor(ImGuiCol_Border, colour_vec(p.error));
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        }
        // The whole request ("Enter a value for h (step size, > 0)") stands in
        // the field where it fits, so that it is read beside the input even
        // when the answer card is out of view; a narrow field says less.
        const std::string request(missing);
        // The 16 points are the frame padding of 8 on both sides: a field 200 wide takes a request
        // of up to 184.
        const bool fits = ImGui::CalcTextSize(request.c_str()).x + 16.0f <= value_w;
        const char* hint = asked ? (fits ? request.c_str() : "Enter a value") : editor.hint.c_str();
        if (ImGui::InputTextWithHint("##value", hint, &f.value)) out.edited = true;
        if (asked) {
            ImGui::PopStyleVar();
            ImGui::PopStyleColor(2);
            hover_text(missing);
        }
        // A field is also deactivated by Tab or a click elsewhere, so the key is checked as well.
        // The text needs no copying here, as InputText has already written it into the value.
        if (ImGui::IsItemDeactivated() && enter_pressed()) out.queue(action::kind::Compute{});
    }
    if (unit) {
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::SetNextItemWidth(58.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(p.text_secondary));
        // An empty unit shows the input's own kind unit as the hint.
        if (ImGui::InputTextWithHint("##unit", f.kind_unit.c_str(), &f.unit)) out.edited = true;
        ImGui::PopStyleColor();
        hover_text("Unit (any unit of the same kind, e.g. " + f.kind_unit + ")");
    }
    ImGui::PopStyleVar(2);
    ImGui::EndGroup();
    // The group has just ended, so this rectangle spans label, value and unit box together.
    const Rect row = last_item_rect();
    ImGui::PopID();
    ImGui::PopID();
    return row;
}

}  // namespace app
