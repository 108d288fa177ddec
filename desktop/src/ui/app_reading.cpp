// The question-reading banner and the unread-question card.
#include "ui/app_reading.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "base/utf8.h"
#include "ui/app_layout.h"
#include "ui/app_read_values.h"

namespace app {

namespace {

// The width left for the contents: up to the text wrap position that the
// surrounding frame sets, else the available width.
float content_width() {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float avail = ImGui::GetContentRegionAvail().x;
    // The wrap position and the cursor position are both relative to the window, so their
    // difference is a width: with 600 available, a wrap position of 500 and the cursor at 20, the
    // result is 480. Zero or a negative wrap position sets no limit here.
    if (window->DC.TextWrapPos > 0.0f)
        return std::min(avail, window->DC.TextWrapPos - ImGui::GetCursorPosX());
    return avail;
}

action::Kind reading_action(std::size_t n) {
    // `n` counts from 1. The chips, the menu entries and the closest capabilities all go through
    // here, so they share one numbering.
    return action::kind::OpenReading{action::ByNumber{static_cast<std::uint64_t>(n)}};
}

// A frameless "✕" at the right end of the current row; true when clicked.
bool close_cross(const Palette& p, float right, float y) {
    const ImVec2 s = text_size("\u2715", Family::Proportional, 14.5f);
    // Leaves the cursor at the right end of the row, so both callers set it again before they draw
    // what comes next.
    ImGui::SetCursorScreenPos(ImVec2(right - s.x - 4.0f, y));
    const ButtonResponse r =
        frameless_button("\u2715", Family::Proportional, 14.5f, p.text_secondary, "close");
    hover_text("Close");
    return r.clicked;
}

void reading_as_row(const Palette& p, const search::QuestionReading& reading, bool reading_open,
                    const OpenCapability& cap, float width) {
    // The row is one label built from differently styled sections, so the spaces between the parts
    // belong to the texts themselves.
    std::vector<LabelSection> s;
    s.push_back({reading_lead_word(reading, reading_open) + "  ", Family::Proportional, 12.5f,
                 p.text_faint});
    s.push_back({cap.title, Family::Bold, 14.5f, p.accent});
    // The values read belong to the reading's first choice, so they are listed only while that one
    // is open; for another capability the row says that the user chose it.
    if (reading_open) {
        if (!reading.inputs.empty()) {
            std::string joined;
            // The separator goes before every value but the first: "a = 1" and "b = 2 m" become "a
            // = 1, b = 2 m".
            for (const std::string& v : format_read_values(reading.inputs))
                joined += (joined.empty() ? "" : ", ") + v;
            s.push_back({"  with " + joined, Family::Proportional, 12.5f, p.text_secondary});
        }
    } else {
        s.push_back({"  (your choice)", Family::Proportional, 12.5f, p.text_secondary});
    }
    multi_section_label(s, width);
}

void other_readings_row(AppState& state, const Palette& p, const search::QuestionReading& reading,
                        const OpenCapability& cap, FrameOutput& out, float width) {
    const auto others = other_readings(reading, cap.model.id, cap.key);
    if (others.empty()) return;
    std::vector<std::string> labels;
    for (const search::SearchResult* o : others)
        labels.push_back(other_reading_label(*o, cap.model.id));
    // Decided once for all labels together: either each reading gets a chip, or all of them go
    // into one menu.
    const bool inline_chips = other_readings_inline(labels, width);
    RowFlow flow = wrapping_row(width, 6.0f, 6.0f);
    const char* lead = "Other readings";
    const ImVec2 ls = text_size(lead, Family::Proportional, 12.5f);
    // Each item announces its size to the flow before it is drawn, so that the flow can start a
    // new line when the item does not fit.
    wrap_next(flow, ImVec2(ls.x, 28.0f));
    {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(ls.x, 28.0f));
        paint_text_line(lead, p.text_faint, false, at.x, at.y + (28.0f - ls.y) * 0.5f, 12.5f);
    }
    if (inline_chips) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const float w = text_size(labels[i], Family::Proportional, 13.0f).x + 24.0f;
            wrap_next(flow, ImVec2(w, 28.0f));
            // Two readings can carry the same label; the index keeps their widget ids apart.
            ImGui::PushID(static_cast<int>(i));
            const ButtonResponse r = chip_button(p, labels[i], false);
            ImGui::PopID();
            record_region(state.screen_record, "reading:" + std::to_string(i + 1), r.rect);
            // The number sent is the label's place in this list, from 1, the same as in the
            // recorded region name.
            if (r.clicked) out.queue(reading_action(i + 1));
        }
    } else {
        const std::string title = std::to_string(labels.size()) + " more \u25be";
        const ImVec2 ts = text_size(title, Family::Proportional, 13.0f);
        wrap_next(flow, ImVec2(ts.x + 8.0f, 28.0f));
        const ButtonResponse r =
            frameless_button(title, Family::Proportional, 13.0f, p.accent, "readings_menu");
        record_region(state.screen_record, "readings_menu", r.rect);
        // OpenPopup and BeginPopup have to run under the same id stack, so neither stands inside a
        // PushID. The popup stays open over many frames, and BeginPopup is therefore called
        // whether or not the button was clicked.
        if (r.clicked) ImGui::OpenPopup("##other_readings");
        if (ImGui::BeginPopup("##other_readings")) {
            // An empty item that gives the popup a width of at least 520.
            ImGui::Dummy(ImVec2(520.0f, 0.0f));
            for (std::size_t i = 0; i < labels.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Button(labels[i].c_str())) {
                    out.queue(reading_action(i + 1));
                    ImGui::CloseCurrentPopup();
                }
                ImGui::PopID();
            }
            ImGui::EndPopup();
        }
    }
    end_wrapping_row(flow);
}

}  // namespace

std::string reading_lead_word(const search::QuestionReading& reading, bool reading_open) {
    const std::optional<engine::Outcome> o = reading.outcome;
    // A missing outcome is tested before the optional is read. When another capability than the
    // first choice is open, the lead stays "Read as", whatever the outcome.
    if (reading_open && !reading.answered &&
        (!o || *o == engine::Outcome::Ambiguous || *o == engine::Outcome::NeedsInput))
        return "Closest match";
    return "Read as";
}

bool reading_message_shown(const search::QuestionReading& reading, bool reading_open,
                           const OpenCapability& cap) {
    if (!reading_open || reading.answered || reading.message.empty()) return false;
    // Also guards the next line, which reads the result. Past this point the result is unsolved,
    // and the reader's message is left out when it says the same thing, apart from white space at
    // the ends.
    if (!cap.result || cap.result->solved) return true;
    return utf8::trim_white_space(cap.result->message) != utf8::trim_white_space(reading.message);
}

std::string other_reading_label(const search::SearchResult& choice, std::string_view open_model) {
    if (choice.model == open_model) return choice.name;
    return choice.name + " \u00b7 " + choice.model_display;
}

void reading_banner(AppState& state, const Palette& p, FrameOutput& out, bool reading_open) {
    const OpenCapability* open = open_capability_of(state);
    if (!open || !state.reading) return;
    const OpenCapability& cap = *open;
    const search::QuestionReading reading = *state.reading;  // drawn from a copy
    const float width = content_width();
    // Pushed only after the early return above, so that each push meets the pop at the end.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 4.0f));
    // The question row.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const char* lead = "Your question";
    const ImVec2 ls = text_size(lead, Family::Proportional, 12.5f);
    paint_text_line(lead, p.text_faint, false, start.x, start.y + (22.0f - ls.y) * 0.5f, 12.5f);
    const float qx = start.x + ls.x + 8.0f;
    // What is left for the question once the cross has its 34: with a width of 600 and the
    // question starting 88 in, 478 remain. In a very narrow panel the slot stays at 40 instead of
    // going negative.
    const float slot = std::max(start.x + width - qx - 34.0f, 40.0f);
    ImGui::SetCursorScreenPos(ImVec2(qx, start.y + 1.0f));
    text_label(state.asked_question, p.text, {Family::Proportional, 14.5f, slot});
    // The label is held to the slot, so the tooltip gives the question in full.
    hover_text(state.asked_question);
    if (close_cross(p, start.x + width, start.y)) out.queue(action::kind::CloseReading{});
    // Set from the row's start, as the question and the cross have both moved the cursor: 22 for
    // the row and 4 for the gap.
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + 22.0f + 4.0f));
    // "Read as".
    reading_as_row(p, reading, reading_open, cap, width);
    if (reading_message_shown(reading, reading_open, cap))
        text_label(reading.message, p.error, {Family::Proportional, 14.5f, 0.0f, width});
    // What the reader left aside (a unit on a plain number, an unnamed result).
    for (const std::string& note : reading.notes)
        text_label("Note: " + note + ".", p.text_secondary,
                   {Family::Proportional, 13.0f, 0.0f, width});
    other_readings_row(state, p, reading, cap, out, width);
    ImGui::PopStyleVar();
}

namespace {

// What follows the card's title row.
void unread_question_body(AppState& state, const Palette& p, FrameOutput& out, float width) {
    // Reads `closest` without a test further down; the card calls this only when it is set.
    if (state.closest_cause == NoticeCause::Question) {
        text_label(state.asked_question, p.text_secondary, {Family::Proportional, 14.5f, width});
        hover_text(state.asked_question);
    }
    std::size_t chosen = 0;
    text_label(state.closest->message, p.text, {Family::Proportional, 14.5f, 0.0f, width});
    const std::vector<search::SearchResult>& closest = state.closest->alternatives;
    // Without alternatives the body ends at the message, and the advice to open one of them is
    // left out as well.
    if (closest.empty()) return;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f);
    // May be null when no capability is open; then no chip is drawn as selected.
    const OpenCapability* cap = open_capability_of(state);
    RowFlow flow = wrapping_row(width, 6.0f, 6.0f);
    const char* lead = "Closest capabilities:";
    const ImVec2 ls = text_size(lead, Family::Proportional, 12.5f);
    wrap_next(flow, ImVec2(ls.x, 28.0f));
    {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(ls.x, 28.0f));
        paint_text_line(lead, p.text_secondary, false, at.x, at.y + (28.0f - ls.y) * 0.5f, 12.5f);
    }
    for (std::size_t i = 0; i < closest.size(); ++i) {
        const bool selected =
            cap && cap->model.id == closest[i].model && cap->key == closest[i].key;
        const float w = text_size(closest[i].name, Family::Proportional, 13.0f).x + 24.0f;
        wrap_next(flow, ImVec2(w, 28.0f));
        ImGui::PushID(static_cast<int>(i));
        const ButtonResponse r = chip_button(p, closest[i].name, selected);
        ImGui::PopID();
        record_region(state.screen_record, "closest:" + std::to_string(i + 1), r.rect);
        if (r.clicked) chosen = i + 1;
    }
    end_wrapping_row(flow);
    // Queued once, after the row is closed; 0 means that no chip was clicked.
    if (chosen > 0) out.queue(reading_action(chosen));
    text_label(
        "Open one of them, or close this note to go on with the page below; Back returns to it.",
        p.text_faint, {Family::Proportional, 12.0f, 0.0f, width});
}

}  // namespace

void unread_question_card(AppState& state, const Palette& p, FrameOutput& out, float most_height) {
    if (!state.closest) return;
    const float width = content_width();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const bool question = state.closest_cause == NoticeCause::Question;
    text_label(question ? "This question was not read" : "This page was not found", p.error,
               {Family::Bold, 15.0f});
    // The place below the title, kept because the cross is drawn back up in the title row; the
    // cursor returns here for the body.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    if (close_cross(p, start.x + width, start.y - 2.0f)) out.queue(action::kind::CloseReading{});
    ImGui::SetCursorScreenPos(after);
    // The body as the last frame measured it decides whether it scrolls.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID measured_id = ImGui::GetID("##not_read_body");
    // The height left below the title row: with a limit of 200 and a title taking 26, 174 remain,
    // so a body measured at 250 scrolls and one at 150 does not. On the first frame nothing is
    // measured yet, and the body is drawn without scrolling.
    const float room = most_height > 0.0f ? most_height - (after.y - start.y) : 0.0f;
    const bool scrolls = most_height > 0.0f && storage->GetFloat(measured_id, 0.0f) > room;
    // At least 20 high, even when the title row uses up the limit.
    if (scrolls) begin_scroll_area(state, "not_read", ImVec2(width, std::max(room, 20.0f)));
    const float top = ImGui::GetCursorPosY();
    unread_question_body(state, p, out, scrolls ? width - 8.0f : width);
    // Measured before the scroll area ends, while the cursor is still in the same window as `top`;
    // the difference is the full body height, including what is scrolled out of sight.
    storage->SetFloat(measured_id, ImGui::GetCursorPosY() - top);
    if (scrolls) end_scroll_area(state, "not_read");
}

}  // namespace app
