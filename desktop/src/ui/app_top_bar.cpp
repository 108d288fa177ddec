#include "ui/app_top_bar.h"

#include <algorithm>
#include <array>

#include "bridge/data.h"
#include "state/app_actions.h"
#include "ui/app_colour.h"
#include "ui/app_widgets.h"

namespace app {

float breadcrumb_width(float available) { return std::max(available - 210.0f, 60.0f); }

std::vector<std::string> breadcrumb_trail(const AppState& state) {
    if (const OpenCapability* cap = open_capability_of(state)) return {cap->title};
    return {};
}

std::string theme_button_text(bool dark) {
    return dark ? "\xE2\x98\x80  Light" : "\xE2\x98\xBE  Dark";
}

namespace {

// Moves the cursor so that an item `height` high is centred in the bar.
void centre_in_bar(float height) {
    const float bar_top = ImGui::GetWindowPos().y;
    const float bar_h = ImGui::GetWindowHeight();
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, bar_top + (bar_h - height) * 0.5f));
}

// The trail, in `width` points, but its text never past `limit` (where the
// buttons on the right begin): a window too narrow for both leaves out what
// has no room rather than drawing it over the buttons.
void breadcrumb(const AppState& state, const Palette& palette, float width, float limit) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    float x = at.x;
    const float right = std::min(at.x + width, limit);
    constexpr float kLeast = 30.0f;  // a slash and an ellipsis
    for (const std::string& crumb : breadcrumb_trail(state)) {
        if (right - x < kLeast) break;
        const float slash_w =
            paint_text_line("/", palette.text_faint, false, x, at.y + 2.0f, 14.0f);
        x += slash_w + 8.0f;
        x += paint_text_line(crumb, palette.text, false, x, at.y + 2.0f, 14.0f, right - x) + 8.0f;
    }
    ImGui::Dummy(ImVec2(width, 20.0f));
}

struct Action {
    std::string text;
    const char* region;
    const char* hover;
    action::Kind kind;
};

// The right-hand group, right to left: About at the right end, the theme
// button left of it.
std::array<Action, 2> top_bar_action_list(const AppState& state) {
    return {{
        {"About", "about_button", "", action::kind::About{}},
        {theme_button_text(state.dark), "theme_button", "Switch the theme",
         action::kind::Theme{state.dark ? action::ThemeChoice::Light : action::ThemeChoice::Dark}},
    }};
}

float action_width(const Action& a) {
    return text_size(a.text, Family::Proportional, 13.0f).x + 24.0f;
}

// Where the right-hand group begins, from the bar's right end.
float actions_left(const AppState& state, float right) {
    for (const Action& a : top_bar_action_list(state)) right -= action_width(a) + 8.0f;
    return right + 8.0f;
}

void top_bar_actions(AppState& state, const Palette& palette) {
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 14.0f;
    float x = right;
    for (const Action& a : top_bar_action_list(state)) {
        const float w = action_width(a);
        x -= w;
        ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetWindowPos().y));
        centre_in_bar(28.0f);
        ButtonResponse r = outline_button(palette.border, palette.text_secondary, a.text);
        hover_text(a.hover);
        record_region(state.screen_record, a.region, r.rect);
        if (r.clicked) queue_action(state, a.kind);
        x -= 8.0f;
    }
}

}  // namespace

void top_bar(AppState& state, const Palette& palette, bool nav_shown) {
    const float bar_right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 14.0f;

    centre_in_bar(28.0f);
    ButtonResponse nav = frameless_button("\xE2\x98\xB0", Family::Proportional, 16.0f,
                                          palette.text_secondary, "##nav_toggle");
    hover_text(nav_shown ? "Hide the navigation" : "Show the navigation");
    hand_cursor();
    record_region(state.screen_record, "nav_button", nav.rect);
    if (nav.clicked)
        queue_action(
            state, action::kind::Nav{nav_shown ? action::ShowHide::Hide : action::ShowHide::Show});

    // Back: always in its place, so that nothing after it moves when it
    // comes to have a page to go back to; faint and inert while it has none.
    ImGui::SameLine(0.0f, 2.0f);
    centre_in_bar(28.0f);
    const bool back_possible = can_go_back(state);
    ButtonResponse back = frameless_button(
        "\xE2\x80\xB9", Family::Proportional, 20.0f,
        back_possible ? palette.text_secondary : at_opacity(palette.text_faint, 0.5), "##back");
    if (back_possible) {
        hover_text("Back to the page before (Alt+\xE2\x86\x90)");
        hand_cursor();
    }
    record_region(state.screen_record, "back_button", back.rect);
    if (back.clicked && back_possible) queue_action(state, action::kind::Back{});

    ImGui::SameLine(0.0f, 6.0f);
    centre_in_bar(28.0f);
    ButtonResponse home = frameless_button("VELNOR", Family::Bold, 18.0f, palette.accent, "##home");
    hover_text("Home");
    hand_cursor();
    record_region(state.screen_record, "home_button", home.rect);
    if (home.clicked) queue_action(state, action::kind::Home{});

    // The model's name, cut with an ellipsis where the buttons on the right
    // leave it too little room (a narrow window, a large scale), and left out
    // where not even that fits: it is never drawn over them.
    const float actions_at = actions_left(state, bar_right) - 8.0f;
    if (const data::IndexModel* m = data::catalog_model(kModelId)) {
        ImGui::SameLine(0.0f, 6.0f);
        centre_in_bar(15.0f);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float room = actions_at - at.x;
        constexpr float kLeast = 40.0f;  // a few letters and an ellipsis
        if (text_size(m->display, Family::Proportional, 15.0f).x <= room) {
            text_label(m->display, palette.text,
                       TextOptions{Family::Proportional, 15.0f, 0.0f, 0.0f});
        } else if (room >= kLeast) {
            const float w =
                paint_text_line(m->display, palette.text, false, at.x, at.y, 15.0f, room);
            ImGui::Dummy(ImVec2(w, 15.0f));
        }
    }

    ImGui::SameLine(0.0f, 14.0f);
    centre_in_bar(20.0f);
    const float avail = bar_right - ImGui::GetCursorScreenPos().x;
    breadcrumb(state, palette, breadcrumb_width(avail), actions_at);

    top_bar_actions(state, palette);
}

}  // namespace app
