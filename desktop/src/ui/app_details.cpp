// The Details tab.
#include "ui/app_details.h"

#include <imgui.h>

#include <algorithm>

#include "ui/math.h"
#include "ui/math_display.h"

namespace app {

namespace {

// Moves the layout cursor down so that the next item stands `points` below
// the last (the item spacing counted in).
void move_down(float points) {
    // The toolkit has already advanced by the item spacing, so it is taken off again: with a
    // spacing of 4, 12 points add 8, while 2 points move the cursor up by 2.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points - ImGui::GetStyle().ItemSpacing.y);
}

void heading(const Palette& p, const char* text) {
    text_label(text, p.text, {Family::Bold, 15.0f});
}

// Draws one bullet row, trying the typeset form first; `math` may be null, and `drawn` stays false
// then.
void condition_row(const Palette& p, const json::Value& condition, const json::Value* math,
                   float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    text_label("\u2022", p.accent);
    ImGui::SameLine();
    bool drawn = false;
    if (math) {
        ImGui::BeginGroup();
        drawn = math::show_condition_math(*math, p.text);
        ImGui::EndGroup();
        if (!drawn) ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, at.y));
    }
    // Plain text serves both a condition without math and one whose math did not draw. It gets 20
    // points less than the row, so 280 of 300, but at least 40.
    if (!drawn)
        text_label(condition_text(condition), p.text,
                   {Family::Proportional, 14.5f, 0.0f, std::max(width - 20.0f, 40.0f)});
}

// Draws the parts from top to bottom, leaving out those without data. The item width pushed here
// must be popped on both ways out, the early return included.
void details_contents(TabContext& tab) {
    const Palette& p = tab.palette;
    const float width = std::max(ImGui::GetContentRegionAvail().x - 6.0f, 40.0f);
    ImGui::PushItemWidth(width);
    const OpenCapability& cap = tab.cap;
    // An explanation appears only with a solved result, so an unsolved one shows none even if it
    // carries text.
    if (cap.result && cap.result->solved && cap.result->explanation) {
        heading(p, "What this means");
        move_down(2.0f);
        text_label(*cap.result->explanation, p.text, {Family::Proportional, 14.5f, 0.0f, width});
        move_down(12.0f);
    }
    const data::CapData* d = cap.capdata;
    // Without capability data the explanation above is all the tab can show.
    if (!d) {
        ImGui::PopItemWidth();
        return;
    }
    if (!d->eq.empty() || d->math) {
        heading(p, "Formula");
        move_down(2.0f);
        FrameLook look;
        look.fill = p.card_alt;
        look.rounding = 10.0f;
        look.left = 14.0f;
        look.right = 14.0f;
        look.top = 10.0f;
        look.bottom = 10.0f;
        begin_frame(look, width);
        math::show_formula(*d, p.text);
        end_frame();
        move_down(8.0f);
    }
    if (!d->purpose.empty()) {
        text_label(d->purpose, p.text_secondary, {Family::Proportional, 14.5f, 0.0f, width});
        move_down(8.0f);
    }
    if (!d->conditions.empty()) {
        section_heading(p.text_faint, "Holds when");
        for (std::size_t i = 0; i < d->conditions.size(); ++i) {
            // The index keeps toolkit ids apart between rows, even when two conditions read the
            // same.
            ImGui::PushID(static_cast<int>(i));
            condition_row(p, d->conditions[i], condition_math(*d, i), width);
            ImGui::PopID();
        }
    }
    ImGui::PopItemWidth();
}

}  // namespace

std::string condition_text(const json::Value& condition) {
    return condition.is_string() ? condition.as_string() : json::write(condition);
}

// Entries pair with the conditions by index, and the list may be shorter. The pointer returned
// refers into `cap`, so it must not outlive that data or a change to its list.
const json::Value* condition_math(const data::CapData& cap, std::size_t i) {
    if (i >= cap.cond_math.size() || !cap.cond_math[i]) return nullptr;
    const json::Value& node = *cap.cond_math[i];
    if (node.is_null() || !math::parse_node(node).ok()) return nullptr;
    return &node;
}

void details_tab(TabContext& tab) {
    const std::optional<Rect> content = tab_card(tab, "explanation");
    // With no content rectangle nothing is drawn, and the height measured earlier stays as it was.
    if (!content) return;
    const Rect inner = *content;
    begin_area("##details_tab", inner);
    begin_scroll_area(tab.state, "explanation", ImVec2(0.0f, 0.0f));
    details_contents(tab);
    // The whole content's height, from the area's start: the layout lets the
    // card grow to it where the view has room.
    tab.cap.measured.explanation =
        std::max(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y, 0.0f);
    // Must follow the measurement, which reads the cursor where the contents left it; the areas
    // then close in the reverse of their opening order.
    end_scroll_area(tab.state, "explanation");
    end_area();
}

}  // namespace app
