// The Inputs tab.
#include "ui/app_inputs.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "ui/app_answer.h"
#include "ui/app_colour.h"
#include "ui/app_input_editor.h"
#include "ui/app_layout.h"

namespace app {

namespace {

constexpr float kCardHead = 180.0f;  // the card's header, Find row and first rows

// The visible parts of the input rows, gathered by input_list and recorded by inputs_tab after its
// areas have ended.
struct RowRegions {
    std::vector<std::pair<std::string, Rect>> list;
};

// Places everything by absolute position within one row 32 high, then returns the cursor to the
// start and reserves the row, so that what follows begins below it whatever the buttons did to the
// cursor.
void inputs_header(TabContext& tab) {
    const Palette& p = tab.palette;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float row_h = 32.0f;
    const float title_h = text_size("Inputs", Family::Bold, 15.0f).y;
    float x = start.x +
              paint_text_line("Inputs", p.text, true, start.x, start.y + (row_h - title_h) * 0.5f,
                              15.0f) +
              8.0f;
    // Compute rightmost, Reset to its left.
    const float compute_w = std::max(96.0f, text_size("Compute", Family::Bold, 14.5f).x + 24.0f);
    const float reset_w = text_size("Reset", Family::Proportional, 13.0f).x + 24.0f;
    if (width > 420.0f) {
        const char* hint = "the answer follows every change";
        const float h = text_size(hint, Family::Proportional, 12.0f).y;
        // The last argument is the room between the title and the Reset button; the width test
        // above leaves the hint out of narrow cards altogether.
        paint_text_line(hint, p.text_faint, false, x + 2.0f, start.y + (row_h - h) * 0.5f, 12.0f,
                        start.x + width - compute_w - reset_w - 16.0f - x);
    }
    // Right-aligned positions: in a width of 500 with Compute 96 and Reset 60 wide, Reset starts
    // at 336 and Compute at 404, 8 points apart.
    ImGui::SetCursorScreenPos(
        ImVec2(start.x + width - compute_w - 8.0f - reset_w, start.y + (row_h - 28.0f) * 0.5f));
    const ButtonResponse reset = outline_button(p.border, p.text_secondary, "Reset");
    hover_text("Back to the worked example");
    record_region(tab.state.screen_record, "reset_button", reset.rect);
    if (reset.clicked) tab.out.queue(action::kind::Reset{});
    ImGui::SetCursorScreenPos(ImVec2(start.x + width - compute_w, start.y));
    // The least width of 96 must agree with compute_w above, from which the button's position was
    // worked out.
    const ButtonResponse compute = accent_button(p, "Compute", true, 96.0f, 32.0f);
    hover_text("Ctrl+Enter");
    record_region(tab.state.screen_record, "compute_button", compute.rect);
    if (compute.clicked) tab.out.queue(action::kind::Compute{});
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, row_h));
}

void find_row(TabContext& tab) {
    data::CapabilityForm& form = tab.cap.form;
    // Kept to tell a real change of target from picking the same line again, which must not mark
    // the form as edited.
    const std::optional<std::string> before = form.target;
    ImGui::AlignTextToFramePadding();
    text_label("Find", tab.palette.text_secondary);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 4.0f, 420.0f));
    if (ImGui::BeginCombo("##find", find_shown(form).c_str())) {
        for (const data::InputField& f : form.inputs) {
            const std::string line = f.symbol + "   " + f.meaning;
            // The target takes effect in this same frame: inputs_tab draws the list after this
            // row, and shown_inputs then leaves the new target out.
            if (ImGui::Selectable(line.c_str(), form.target == f.symbol)) form.target = f.symbol;
        }
        ImGui::EndCombo();
    }
    record_region(tab.state.screen_record, "find", last_item_rect());
    if (form.target != before) tab.out.edited = true;
}

// The heights the list took: all of it, and its first row of inputs.
struct ListHeights {
    float all = 0.0f;
    float first_row = 0.0f;
};

// Lays the inputs out in a table, left to right and then down, and returns the heights that
// inputs_tab stores as the tab's measurements. Without inputs, the one line of text counts as both
// the whole list and its first row.
ListHeights input_list(TabContext& tab, const std::optional<std::string>& focus,
                       const std::optional<std::string>& scroll_to, RowRegions& regions) {
    data::CapabilityForm& form = tab.cap.form;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float top = ImGui::GetCursorScreenPos().y;
    ListHeights heights;
    const std::vector<std::size_t> shown = shown_inputs(form);
    if (shown.empty()) {
        text_label("This capability needs no inputs.", tab.palette.text_faint);
        heights.all = heights.first_row = ImGui::GetCursorScreenPos().y - top;
        return heights;
    }
    const std::size_t columns = input_column_count(avail);
    const int cols = static_cast<int>(columns);
    if (!ImGui::BeginTable("##input_rows", cols, ImGuiTableFlags_SizingStretchSame,
                           ImVec2(avail - 6.0f, 0.0f)))
        return heights;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // With two columns and five inputs, rows start at k = 0, 2 and 4.
        if (k % columns == 0) ImGui::TableNextRow();
        ImGui::TableNextColumn();
        data::InputField& f = form.inputs[shown[k]];
        // An input can be reported missing only once there is a result. The string is a local
        // because input_editor takes just a view of it.
        const std::string missing =
            tab.cap.result ? missing_input_message(*tab.cap.result, form, f) : std::string();
        // Passing the position in the form, not k, keeps an input's widget IDs the same when a
        // change of target shifts the rows.
        const Rect row = input_editor(f, shown[k], tab.palette, tab.out, focus, missing);
        // The tallest editor of the first row decides, plus the 2 points reserved below it: with
        // the list's top at 100, editors ending at 132 and 134 give 36.
        if (k < columns) heights.first_row = std::max(heights.first_row, row.y1 - top + 2.0f);
        const Rect clip = current_clip_rect();
        // Scrolls this list and the views around it (the whole central view
        // scrolls) as little as brings the row into sight.
        if (scroll_to && *scroll_to == f.symbol &&
            (row.y0 < clip.y0 || row.y1 > clip.y1 || row.x0 < clip.x0 || row.x1 > clip.x1))
            ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect_min(row), rect_max(row)),
                                ImGuiScrollFlags_KeepVisibleEdgeY);
        // Only the part inside the clip rectangle is kept, and a row without one is left out.
        if (auto cut = clip_region(row, clip)) regions.list.emplace_back("input:" + f.symbol, *cut);
        // Adds the gap once per table row, at its last column or at the last input of an unfilled
        // row: k = 1, 3 and 4 for five inputs in two columns.
        if (k % columns == columns - 1 || k + 1 == shown.size()) ImGui::Dummy(ImVec2(0.0f, 2.0f));
    }
    ImGui::EndTable();
    heights.all = ImGui::GetCursorScreenPos().y - top;
    return heights;
}

}  // namespace

// Returns positions in form.inputs, not copies, so that input_list edits the form's own fields.
// Without a target every input is listed.
std::vector<std::size_t> shown_inputs(const data::CapabilityForm& form) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < form.inputs.size(); ++i)
        if (!form.target || form.inputs[i].symbol != *form.target) out.push_back(i);
    return out;
}

std::string find_shown(const data::CapabilityForm& form) {
    if (!form.target) return "";
    for (const data::InputField& f : form.inputs)
        if (f.symbol == *form.target) return f.symbol + "   " + f.meaning;
    // A target that matches no input is shown by its bare symbol.
    return *form.target;
}

ButtonResponse accent_button(const Palette& p, std::string_view text, bool active, float min_width,
                             float min_height) {
    ButtonLook look;
    look.family = Family::Bold;
    look.text_size = 14.5f;
    look.min_height = min_height;
    const float text_w = text_size(text, Family::Bold, 14.5f).x;
    // Padding makes up the least width: text 60 wide with a minimum of 96 gets 18 on each side,
    // while text 80 wide keeps the least padding of 12 and the button grows to 104. This matches
    // the compute_w that inputs_header works out.
    look.padding = ImVec2(std::max(12.0f, (min_width - text_w) * 0.5f), 6.0f);
    if (active) {
        look.fill = IM_COL32(0xe0, 0x2a, 0x6f, 0xff);
        look.hover_fill = IM_COL32(0xea, 0x3b, 0x7e, 0xff);
        look.text = IM_COL32_WHITE;
    } else {
        look.fill = p.accent_soft;
        look.hover_fill = p.accent_soft;
        look.text = at_opacity(p.accent, 0.75);
    }
    // Must precede the Alpha setting below, since BeginDisabled lowers the alpha itself and would
    // undo it; the two are closed in reverse order.
    if (!active) ImGui::BeginDisabled(true);
    // The disabled style fades the whole item: keep it at full strength so
    // that the colours above are the ones drawn.
    if (!active) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 1.0f);
    ButtonResponse r = styled_button(text, look);
    if (!active) {
        ImGui::PopStyleVar();
        ImGui::EndDisabled();
        r.clicked = false;
    }
    if (active) hand_cursor();
    return r;
}

// Runs the tab from top to bottom: settles a pending scroll request, draws the header and, for
// formulas, the Find row, then the list in its own scroll area, and finally stores the heights and
// regions found on the way.
void inputs_tab(TabContext& tab, std::optional<std::string> focus) {
    // Rows out of sight are not drawn, so they cannot be scrolled to: while
    // the card's head (its header and first rows) is not wholly in sight, the
    // view first brings it in, and the request waits for the next frame.
    const Rect clip = current_clip_rect();
    // The head to bring in is never taken as taller than the view less 8 points, as a taller one
    // could not be wholly in sight and the request would wait forever. A view 150 high asks for
    // 142, one 400 high for the full 180.
    const float seen = std::max(clip.y1 - clip.y0 - 8.0f, 1.0f);
    const Rect head{tab.area.x0, tab.area.y0, tab.area.x1,
                    std::min(tab.area.y1, tab.area.y0 + std::min(kCardHead, seen))};
    const bool waiting = tab.cap.scroll_to_input && (head.y0 < clip.y0 || head.y1 > clip.y1);
    if (waiting)
        ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect_min(head), rect_max(head)),
                            ImGuiScrollFlags_KeepVisibleEdgeY);
    // While waiting, the request stays stored in the capability; otherwise the exchange takes it
    // out, so it scrolls once and does not hold the view in place on later frames.
    const std::optional<std::string> scroll_to =
        waiting ? std::nullopt : std::exchange(tab.cap.scroll_to_input, std::nullopt);
    const std::optional<Rect> content = tab_card(tab, "inputs");
    if (!content) return;
    const Rect inner = *content;
    begin_area("##inputs_tab", inner);
    inputs_header(tab);
    // ImGui has already added its item spacing after the header; subtracting it leaves a gap of
    // exactly 4 points.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4.0f - ImGui::GetStyle().ItemSpacing.y);
    if (tab.cap.form.is_formula) {
        find_row(tab);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f - ImGui::GetStyle().ItemSpacing.y);
    }
    RowRegions regions;
    // The height used above the list, in the window's own coordinates. It is read before the
    // scroll area begins, because inside it the cursor belongs to another window.
    const float list_top = ImGui::GetCursorPosY();
    begin_scroll_area(tab.state, "inputs", ImVec2(0.0f, 0.0f));
    // A list wholly out of sight lays nothing out: it keeps what it measured.
    const bool laid_out = !ImGui::GetCurrentWindow()->SkipItems;
    const ListHeights heights = input_list(tab, focus, scroll_to, regions);
    end_scroll_area(tab.state, "inputs");
    if (laid_out) {
        // Both measurements include what stands above the list: with list_top at 70, a list of 300
        // whose first row takes 36 gives 370 and 106.
        tab.cap.measured.inputs = list_top + heights.all;
        tab.cap.measured.inputs_least = list_top + heights.first_row;
    }
    end_area();
    for (const auto& [name, r] : regions.list) record_region(tab.state.screen_record, name, r, r);
}

}  // namespace app
