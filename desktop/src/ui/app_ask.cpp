// The Ask box.
#include "ui/app_ask.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "base/utf8.h"
#include "ui/app_colour.h"
#include "ui/app_inputs.h"
#include "ui/app_layout.h"

namespace app {

namespace {

constexpr float kButtonWidth = 96.0f;
constexpr float kButtonGap = 12.0f;
constexpr float kPadLeft = 16.0f, kPadRight = 10.0f;

// The button's height and the box's inner margin above and below, smaller in
// a low window.
float button_height(bool low_window) { return low_window ? 30.0f : 42.0f; }
float pad_y(bool low_window) { return low_window ? 6.0f : 10.0f; }
constexpr float kTextSize = 15.5f;
constexpr float kMaxTextHeight = 132.0f;

constexpr float kHintSize = 12.0f;
constexpr float kSpinnerSize = 14.0f;
constexpr float kHintGap = 4.0f;

// The text edit's height: a row per line of the question (at least two, one
// in a short window), up to a limit past which it scrolls. Its line is the
// text size under the font's and the global scale, as the toolkit measures
// it once the font is scaled to that size.
float edit_height(const AppState& state, bool short_window) {
    const ImFont* font = font_for(Family::Proportional, kTextSize);
    const float line = kTextSize * font->Scale * ImGui::GetIO().FontGlobalScale;
    const std::size_t lines =
        static_cast<std::size_t>(std::count(state.ask_text.begin(), state.ask_text.end(), '\n')) +
        1;
    const std::size_t rows = std::max<std::size_t>(short_window ? 1 : 2, lines);
    return std::min(static_cast<float>(rows) * line + 8.0f, kMaxTextHeight);
}

// Whether the hint line shows under the box: in a tall window, while a
// question is read, and while it holds the note of a command.
bool hint_line_shown(const AppState& state, bool short_window) {
    return !short_window || state.asking || !state.ask_note.empty();
}

void ask_text_edit(AppState& state, const Palette& p, const AskFrame& frame, float width,
                   const std::string& example) {
    ImFont* font = font_for(Family::Proportional, kTextSize);
    ImGui::PushFont(font);
    const float scale = kTextSize / std::max(font->FontSize, 1.0f);
    ImGui::SetWindowFontScale(scale);
    const float height = edit_height(state, frame.short_window);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 4.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    if (state.focus_ask && !ImGui::IsWindowAppearing()) {
        state.focus_ask = false;
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::PushOverrideID(frame.identity);
    const bool changed =
        ImGui::InputTextMultiline("##question", &state.ask_text, ImVec2(width, height));
    ImGui::PopID();
    const Rect edit = last_item_rect();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    if (changed) {
        state.history_cursor.reset();
        state.ask_note.clear();
    }
    // The hint, painted while the box is empty (a multi-line edit has none).
    if (state.ask_text.empty())
        paint_text_line("Ask in words, e.g. " + example, p.text_faint, false, edit.x0,
                        edit.y0 + 4.0f, kTextSize, width);
}

void ask_hint_line(const AppState& state, const Palette& p, AskFrame& frame, float width) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 6.0f);
    if (state.asking) {
        spinner(kSpinnerSize, p.text_secondary);
        ImGui::SameLine();
        text_label("Reading the question", p.text_secondary, {Family::Proportional, kHintSize});
    } else if (!state.ask_note.empty()) {
        // What a command typed in the box did, or why the page cannot do
        // it: one line, whole on hover.
        const Rect note =
            text_label(state.ask_note, state.ask_note_refused ? p.error : p.text_secondary,
                       {Family::Proportional, kHintSize, std::max(width - 6.0f, 40.0f)});
        hover_text(state.ask_note);
        frame.regions.emplace_back("ask_note", note);
    } else {
        text_label(
            "Enter to ask  \u00b7  Shift+Enter for a new line  \u00b7  \u2191 \u2193 earlier "
            "questions  \u00b7  Ctrl+K search",
            p.text_faint, {Family::Proportional, kHintSize});
    }
}

}  // namespace

bool AskHistory::can_go_up() const {
    return text.find('\n') == std::string::npos && !entries.empty() &&
           (text.empty() || cursor.has_value());
}

void AskHistory::go_up() {
    if (entries.empty()) return;
    const std::size_t i =
        cursor ? (*cursor == 0 ? 0 : std::min(*cursor, entries.size()) - 1) : entries.size() - 1;
    cursor = i;
    text = entries[i];
}

bool AskHistory::can_go_down() const { return cursor.has_value(); }

void AskHistory::go_down() {
    if (!cursor) return;
    const std::size_t i = *cursor + 1;
    if (i >= entries.size()) {
        cursor.reset();
        text.clear();
    } else {
        cursor = i;
        text = entries[i];
    }
}

ImGuiID ask_box_identity() { return ImHashStr("velnor/ask_box"); }

ImGuiID ask_box_text_id(ImGuiID identity) { return ImHashStr("##question", 0, identity); }

void ask_area(AppState& state, const Palette& p, AskFrame& frame) {
    const float avail = ImGui::GetContentRegionAvail().x;
    const AskColumn column = ask_column(avail);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float x0 = origin.x + column.margin;
    const float text_w =
        std::max(column.width - kPadLeft - kPadRight - kButtonWidth - kButtonGap, 40.0f);
    const std::string example = ask_hint_example(frame.example, text_w, frame.short_window);

    // The box: content on channel 1, shadow, fill and stroke behind it on 0
    // once its height is known.
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImDrawListSplitter splitter;
    splitter.Split(list, 2);
    splitter.SetCurrentChannel(list, 1);
    ImGui::SetCursorScreenPos(ImVec2(x0 + kPadLeft, origin.y + pad_y(frame.low_window)));
    ImGui::BeginGroup();
    ask_text_edit(state, p, frame, text_w, example);
    const Rect edit = last_item_rect();
    ImGui::EndGroup();
    const float button_h = button_height(frame.low_window);
    const float pad = pad_y(frame.low_window);
    const float row_h = std::max(edit.y1 - edit.y0, button_h);
    const float box_bottom = origin.y + pad + row_h + pad;
    ImGui::SetCursorScreenPos(ImVec2(x0 + column.width - kPadRight - kButtonWidth,
                                     origin.y + pad + (row_h - button_h) * 0.5f));
    const bool can_ask = !utf8::trim_white_space(state.ask_text).empty();
    const ButtonResponse button =
        accent_button(p, state.asking ? "Reading" : "Ask", can_ask, kButtonWidth, button_h);
    hover_text("Enter");
    frame.regions.emplace_back("ask_button", button.rect);
    if (button.clicked) frame.ask_requested = true;

    splitter.SetCurrentChannel(list, 0);
    const Rect box{x0, origin.y, x0 + column.width, box_bottom};
    blurred_shadow(list, box, 16.0f, ImVec2(0.0f, 4.0f), 16.0f, p.dark ? 90 : 18);
    list->AddRectFilled(rect_min(box), rect_max(box), p.card, 16.0f);
    if (frame.has_focus) {
        list->AddRect(rect_min(box), rect_max(box), to_imgui(scaled(from_imgui(p.accent), 0.8)),
                      16.0f, 0, 1.5f);
    } else {
        list->AddRect(rect_min(box), rect_max(box), p.border, 16.0f, 0, 1.0f);
    }
    splitter.Merge(list);
    frame.regions.emplace_back("ask_box", box);

    ImGui::SetCursorScreenPos(ImVec2(x0, box_bottom));
    ImGui::Dummy(ImVec2(column.width, 0.0f));
    if (hint_line_shown(state, frame.short_window)) {
        ImGui::SetCursorScreenPos(ImVec2(x0, box_bottom + kHintGap));
        ask_hint_line(state, p, frame, column.width);
    }
}

float ask_area_height(const AppState& state, bool short_window, bool low_window) {
    const float row = std::max(edit_height(state, short_window), button_height(low_window));
    float height = pad_y(low_window) + row + pad_y(low_window);
    if (hint_line_shown(state, short_window))
        height += kHintGap + (state.asking ? std::max(kSpinnerSize, kHintSize) : kHintSize);
    return height;
}

}  // namespace app
