// Working contents of the window's panels.
//
// Sections:
//   [SECTION] Helpers
//   [SECTION] Top bar and navigation
//   [SECTION] Ask panel
//   [SECTION] Enlarged figure and About
#include "ui/app_screens.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/utf8.h"
#include "bridge/search.h"
#include "platform/data_folder.h"
#include "ui/app_enlarged.h"
#include "ui/app_fonts.h"
#include "ui/app_widgets.h"

namespace app {

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

namespace {

void record_region(AppState& state, const std::string& name, Rect r) {
    record_region(state.screen_record, name, r);
}

ImVec4 color(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

void queue(AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind), std::nullopt, true});
}

// The catalog entry of the built-in model, or null.
const data::IndexModel* builtin_entry() {
    for (const data::IndexModel& m : data::read_catalog())
        if (m.id == kModelId) return &m;
    return nullptr;
}

// A heading: the bold family at 24 points, drawn from its nearest bake so
// that it stays sharp; the default font enlarged when the program's fonts
// are not installed.
void heading(const std::string& text) {
    constexpr float kSize = 24.0f;
    ImFont* font = family_font(Family::Bold, kSize);
    if (font) ImGui::PushFont(font);
    const float base = font ? font->FontSize : ImGui::GetFontSize();
    ImGui::SetWindowFontScale(kSize / std::max(base, 1.0f));
    ImGui::TextUnformatted(text.c_str());
    ImGui::SetWindowFontScale(1.0f);
    if (font) ImGui::PopFont();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Top bar and navigation
// ---------------------------------------------------------------------------

void top_bar(AppState& state, const Palette& palette, bool nav_shown) {
    const data::IndexModel* entry = builtin_entry();
    std::string name = entry ? "VELNOR " + entry->display : "VELNOR";
    float bar_h = ImGui::GetWindowHeight();
    ImGui::SetCursorPosY((bar_h - ImGui::GetFrameHeight()) * 0.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[9]));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("VELNOR");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(entry ? entry->display.c_str() : "");

    struct Button {
        const char* label;
        const char* region;
        action::Kind kind;
    };
    const Button buttons[] = {
        {"Home", "home_button", action::kind::Home{}},
        {nav_shown ? "Hide topics" : "Topics", "nav_button",
         action::kind::Nav{action::ShowHide::Toggle}},
        {state.dark ? "Light" : "Dark", "theme_button",
         action::kind::Theme{action::ThemeChoice::Toggle}},
        {"About", "about_button", action::kind::About{}},
    };
    float width = 0.0f;
    for (const Button& b : buttons)
        width += ImGui::CalcTextSize(b.label).x + ImGui::GetStyle().FramePadding.x * 2 +
                 ImGui::GetStyle().ItemSpacing.x;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowWidth() - width - 14.0f));
    for (const Button& b : buttons) {
        if (ImGui::Button(b.label)) queue(state, b.kind);
        record_region(state, b.region, last_item_rect());
        ImGui::SameLine();
    }
    (void)name;
}

// The search box at the top of the navigation panel and, while it holds a
// query, the capabilities found for it in place of the topic tree. The search
// never waits: while the index is still being built the panel says so and
// asks again on a later frame.
void search_box(AppState& state, Gui& gui) {
    if (std::exchange(state.focus_search, false)) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::InputTextWithHint("##search", "Search capabilities", &state.search_text))
        state.search_selected = 0;
    record_region(state, "search_box", last_item_rect());
    if (state.search_text.empty()) {
        state.search_results.reset();
        return;
    }
    auto found = search::try_search_capabilities(state.search_text, search::kPanelLimit);
    if (!found) {
        ImGui::TextDisabled("Searching...");
        gui.port->repaint_after(std::chrono::milliseconds(100));
        return;
    }
    state.search_results = SearchResults{state.search_text, std::move(*found)};
    const std::vector<search::SearchResult>& results = state.search_results->results;
    if (results.empty()) ImGui::TextDisabled("No capability matches.");
    for (std::size_t i = 0; i < results.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(results[i].name.c_str(), state.search_selected == i))
            queue(state, action::kind::Choose{i + 1});
        if (!results[i].topic.empty()) ImGui::TextDisabled("  %s", results[i].topic.c_str());
        ImGui::PopID();
    }
}

void navigation_panel(AppState& state, Gui& gui, const Palette& palette) {
    const data::IndexModel* entry = builtin_entry();
    ImGui::BeginChild("##navigation");
    state.screen_record.scroll_areas.insert("navigation");
    if (state.pending_scroll && state.pending_scroll->region == "navigation") {
        if (auto* p = std::get_if<action::Points>(&state.pending_scroll->amount))
            ImGui::SetScrollY(ImGui::GetScrollY() + p->points);
        else if (std::holds_alternative<action::Top>(state.pending_scroll->amount))
            ImGui::SetScrollY(0.0f);
        else
            ImGui::SetScrollY(ImGui::GetScrollMaxY());
        state.pending_scroll.reset();
    }
    auto reveal = std::exchange(state.reveal_in_navigation, std::nullopt);
    const OpenCapability* open = open_capability_of(state);
    ImVec2 clip_min = ImGui::GetWindowPos();
    ImVec2 clip_max(clip_min.x + ImGui::GetWindowWidth(), clip_min.y + ImGui::GetWindowHeight());
    auto visible = [&](Rect r) {
        return r.x1 > clip_min.x && r.x0 < clip_max.x && r.y1 > clip_min.y && r.y0 < clip_max.y;
    };

    search_box(state, gui);
    if (!state.search_text.empty()) {
        ImGui::EndChild();
        return;
    }

    if (!entry) {
        ImGui::TextDisabled("No topics in this build.");
        ImGui::EndChild();
        return;
    }
    bool overview_selected = std::holds_alternative<ModelPage>(state.view);
    if (ImGui::Selectable((entry->display + " overview").c_str(), overview_selected))
        queue(state, action::kind::Open{std::string(kModelId), std::nullopt});
    Rect r = last_item_rect();
    state.screen_record.nav_entries.push_back(NavEntry{entry->display, std::string(kModelId),
                                                       "overview", r, overview_selected, visible(r),
                                                       std::nullopt});
    ImGui::Separator();
    for (const data::IndexTopic& topic : entry->topics) {
        bool holds_reveal =
            reveal && std::any_of(topic.caps.begin(), topic.caps.end(),
                                  [&](const data::IndexCap& c) { return c.key == reveal->second; });
        if (holds_reveal) ImGui::SetNextItemOpen(true);
        ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[7]));
        bool expanded = ImGui::TreeNodeEx(topic.name.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth);
        ImGui::PopStyleColor();
        r = last_item_rect();
        state.screen_record.nav_entries.push_back(
            NavEntry{topic.name, std::nullopt, "topic", r, false, visible(r), expanded});
        if (!expanded) continue;
        for (const data::IndexCap& cap : topic.caps) {
            bool selected = open && open->key == cap.key;
            ImGui::PushID(cap.key.c_str());
            if (ImGui::Selectable(cap.name.c_str(), selected))
                queue(state, action::kind::Open{std::string(kModelId), cap.key});
            ImGui::PopID();
            r = last_item_rect();
            if (reveal && reveal->second == cap.key) ImGui::SetScrollHereY(0.3f);
            state.screen_record.nav_entries.push_back(
                NavEntry{cap.name, std::string(kModelId) + "/" + cap.key, "capability", r, selected,
                         visible(r), std::nullopt});
        }
        ImGui::TreePop();
    }
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------
// [SECTION] Ask panel
// ---------------------------------------------------------------------------

void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit) {
    AskFrame frame;
    frame.identity = identity;
    frame.has_focus = ImGui::GetActiveID() == ask_box_text_id(identity);
    frame.short_window = narrow;
    frame.example = hint;
    ask_area(state, palette, frame);
    for (auto& r : frame.regions) regions.push_back(std::move(r));
    if (frame.ask_requested) submit = true;
}

// ---------------------------------------------------------------------------
// [SECTION] Enlarged figure and About
// ---------------------------------------------------------------------------

void enlarged_figure_view(AppState& state, Gui& gui, const Palette& palette, std::size_t index,
                          Regions& regions) {
    enlarged_figure(state, gui, palette, index, ImGui::GetIO().DisplaySize, regions);
}

bool show_about_window(const Palette& palette, std::string_view renderer_name) {
    const data::IndexModel* entry = builtin_entry();
    heading(entry ? "VELNOR " + entry->display : "VELNOR");
    ImGui::Text("Version %s", entry ? entry->version.c_str() : "1.5.0");
    ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[7]));
    ImGui::TextWrapped(
        "A study tool for differential equations: every answer is computed on this machine.");
    ImGui::Text("Renderer: %.*s", static_cast<int>(renderer_name.size()), renderer_name.data());
    ImGui::TextWrapped("Data folder: %s", data_folder::path().string().c_str());
    ImGui::PopStyleColor();
    ImGui::Spacing();
    return ImGui::Button("Close");
}

}  // namespace app
