// Working contents of the window's panels.
//
// Sections:
//   [SECTION] Helpers
//   [SECTION] Readings
//   [SECTION] Top bar and navigation
//   [SECTION] Ask panel
//   [SECTION] Central view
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
#include "ui/app_fonts.h"

namespace app {

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

namespace {

Rect last_item_rect() {
    ImVec2 a = ImGui::GetItemRectMin();
    ImVec2 b = ImGui::GetItemRectMax();
    return Rect{a.x, a.y, b.x, b.y};
}

void record_region(AppState& state, const std::string& name, Rect r) {
    state.screen_record.regions[name] = r;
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

bool has_unit(const data::InputField& f) { return !f.kind_unit.empty() && f.kind_unit != "1"; }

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
// [SECTION] Readings
// ---------------------------------------------------------------------------

std::vector<const search::SearchResult*> other_readings(const search::QuestionReading& reading,
                                                        std::string_view model,
                                                        std::string_view key) {
    std::vector<const search::SearchResult*> out;
    auto add = [&](const search::SearchResult& r) {
        if (r.model != model || r.key != key) out.push_back(&r);
    };
    add(reading.capability);
    for (const search::SearchResult& r : reading.alternatives) add(r);
    return out;
}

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

ImGuiID ask_box_identity() { return ImHashStr("velnor/ask_box"); }

ImGuiID ask_box_text_id(ImGuiID identity) { return ImHashStr("##question", 0, identity); }

void ask_panel(AppState& state, const Palette& palette, bool narrow, const std::string& hint,
               ImGuiID identity, Regions& regions, bool& submit) {
    const char* label = state.asking ? "Reading..." : "Ask";
    float button_w = ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2;
    if (!narrow) {
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[7]));
        ImGui::TextUnformatted("Ask");
        ImGui::PopStyleColor();
        ImGui::SameLine();
    }
    // A window drawn for the first time is measured, not shown: a focus
    // request made then would be lost, so it waits for the next frame.
    if (state.focus_ask && !ImGui::IsWindowAppearing()) {
        state.focus_ask = false;
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - button_w -
                            ImGui::GetStyle().ItemSpacing.x);
    ImGui::PushOverrideID(identity);
    ImGui::InputTextWithHint("##question", hint.c_str(), &state.ask_text);
    ImGui::PopID();
    regions.emplace_back("ask_box", last_item_rect());
    ImGui::SameLine();
    ImGui::BeginDisabled(state.asking);
    if (ImGui::Button(label)) submit = true;
    ImGui::EndDisabled();
    regions.emplace_back("ask_button", last_item_rect());
}

// ---------------------------------------------------------------------------
// [SECTION] Central view
// ---------------------------------------------------------------------------

namespace {

void home_view(AppState& state) {
    const data::IndexModel* entry = builtin_entry();
    state.screen_record.scroll_areas.insert("home");
    heading(entry ? "VELNOR " + entry->display : "VELNOR");
    if (entry) ImGui::TextWrapped("%s", entry->summary.c_str());
    ImGui::Spacing();
    ImGui::TextWrapped(
        "Choose a capability on the left, or ask a question in words below. Every answer is "
        "computed on this machine.");
}

void model_view(AppState& state, const Palette& palette) {
    const data::IndexModel* entry = builtin_entry();
    state.screen_record.scroll_areas.insert("model");
    heading(entry ? entry->display : "Model");
    if (!entry) return;
    ImGui::TextWrapped("%s", entry->summary.c_str());
    for (const data::IndexTopic& topic : entry->topics) {
        ImGui::Spacing();
        ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[9]));
        ImGui::TextUnformatted(topic.name.c_str());
        ImGui::PopStyleColor();
        for (const data::IndexCap& cap : topic.caps) {
            ImGui::PushID(cap.key.c_str());
            if (ImGui::SmallButton(cap.name.c_str()))
                queue(state, action::kind::Open{std::string(kModelId), cap.key});
            ImGui::PopID();
            record_region(state, "capability:" + cap.key, last_item_rect());
        }
    }
}

void inputs_view(AppState& state, OpenCapability& cap, Gui& gui) {
    state.screen_record.scroll_areas.insert("inputs");
    if (ImGui::BeginTable("##inputs", 3, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("meaning", ImGuiTableColumnFlags_WidthStretch, 2.0f);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 1.5f);
        ImGui::TableSetupColumn("unit", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        auto focus = std::exchange(state.pending_input_focus, std::nullopt);
        for (data::InputField& f : cap.form.inputs) {
            bool target = cap.form.target == f.symbol;
            ImGui::PushID(f.symbol.c_str());
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextWrapped("%s (%s)", f.meaning.c_str(), f.symbol.c_str());
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-1.0f);
            if (focus && *focus == f.symbol) ImGui::SetKeyboardFocusHere();
            ImGui::BeginDisabled(target);
            if (ImGui::InputText("##value", &f.value)) {
                state.compute_due = gui.port->now();
                cap.edited = true;
            }
            ImGui::EndDisabled();
            Rect r = last_item_rect();
            ImGui::TableNextColumn();
            if (has_unit(f)) {
                ImGui::SetNextItemWidth(-1.0f);
                if (ImGui::InputText("##unit", &f.unit)) {
                    state.compute_due = gui.port->now();
                    cap.edited = true;
                }
                r.x1 = last_item_rect().x1;
            }
            record_region(state, "input:" + f.symbol, r);
            if (cap.scroll_to_input == f.symbol) {
                ImGui::SetScrollHereY(0.5f);
                cap.scroll_to_input.reset();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (ImGui::Button("Compute")) queue(state, action::kind::Compute{});
    record_region(state, "compute_button", last_item_rect());
    ImGui::SameLine();
    if (ImGui::Button("Reset")) queue(state, action::kind::Reset{});
    record_region(state, "reset_button", last_item_rect());
}

void answer_view(AppState& state, OpenCapability& cap, const Palette& palette) {
    state.screen_record.scroll_areas.insert("answer");
    if (cap.computing) ImGui::TextDisabled("Computing...");
    if (!cap.result) return;
    const compute::ComputeResult& r = *cap.result;
    ImGui::PushStyleColor(ImGuiCol_Text, color(r.solved ? palette.slot[11] : palette.slot[12]));
    ImGui::TextUnformatted(std::string(compute::outcome_heading(r.outcome)).c_str());
    ImGui::PopStyleColor();
    Rect area = last_item_rect();
    if (!r.message.empty()) ImGui::TextWrapped("%s", r.message.c_str());
    for (const compute::ResultRow& row : r.rows) {
        std::string label = row.label.empty() ? row.symbol : row.label + " (" + row.symbol + ")";
        ImGui::TextWrapped("%s = %s%s%s", label.c_str(), row.shown.c_str(),
                           row.unit.empty() ? "" : " ", row.unit.c_str());
        record_region(state, "result:" + row.symbol, last_item_rect());
    }
    if (!r.name_line.empty()) ImGui::TextDisabled("%s", r.name_line.c_str());
    for (const std::string& a : r.assumptions) ImGui::BulletText("%s", a.c_str());
    if (!r.rows.empty()) {
        if (ImGui::SmallButton("Copy")) queue(state, action::kind::CopyAnswer{});
        record_region(state, "copy_button", last_item_rect());
    }
    area.x1 = std::max(area.x1, ImGui::GetItemRectMax().x);
    area.y1 = ImGui::GetItemRectMax().y;
    record_region(state, "answer", area);
}

void figures_view(AppState& state, OpenCapability& cap) {
    if (cap.figures.empty()) return;
    float avail = ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < cap.figures.size(); ++i) {
        ShownFigure& f = cap.figures[i];
        ImGui::TextUnformatted(f.figure.title.c_str());
        const window::Texture& tex = f.in_place.texture;
        if (tex) {
            float w = std::min(avail, f.display_size.x);
            float h = w * f.display_size.y / std::max(f.display_size.x, 1.0f);
            ImVec2 at = ImGui::GetCursorScreenPos();
            window::image(*tex, ImVec2(w, h));
            if (ImGui::IsItemClicked())
                queue(state, action::kind::Enlarge{action::ByNumber{i + 1}});
            record_region(state, "figure:" + std::to_string(i + 1),
                          Rect{at.x, at.y, at.x + w, at.y + h});
        } else {
            ImGui::TextDisabled(f.in_place.drawn || f.figure.pixels == nullptr
                                    ? "This figure could not be drawn."
                                    : "Drawing...");
        }
        if (!f.figure.caption.empty()) ImGui::TextWrapped("%s", f.figure.caption.c_str());
    }
}

void capability_view(AppState& state, OpenCapability& cap, Gui& gui, const Palette& palette) {
    heading(cap.title);
    record_region(state, "capability_name", last_item_rect());
    if (!cap.topic.empty()) ImGui::TextDisabled("%s", cap.topic.c_str());
    if (cap.capdata && !cap.capdata->purpose.empty())
        ImGui::TextWrapped("%s", cap.capdata->purpose.c_str());
    ImGui::Separator();
    inputs_view(state, cap, gui);
    ImGui::Separator();
    answer_view(state, cap, palette);
    figures_view(state, cap);
    if (cap.result && cap.result->explanation) {
        ImGui::Separator();
        state.screen_record.scroll_areas.insert("explanation");
        ImGui::TextWrapped("%s", cap.result->explanation->c_str());
        record_region(state, "explanation", last_item_rect());
    }
}

void not_read_card(AppState& state, const Palette& palette) {
    if (!state.closest) return;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, color(palette.slot[13]));
    ImGui::BeginChild("##not_read", ImVec2(0, 0), true,
                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::TextWrapped("%s", state.asked_question.c_str());
    ImGui::TextWrapped("%s", state.closest->message.c_str());
    for (std::size_t i = 0; i < state.closest->alternatives.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::SmallButton(state.closest->alternatives[i].name.c_str()))
            queue(state, action::kind::OpenReading{action::ByNumber{i + 1}});
        ImGui::PopID();
        ImGui::SameLine();
    }
    if (ImGui::SmallButton("Close")) queue(state, action::kind::CloseReading{});
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace

void central_view(AppState& state, Gui& gui, const Palette& palette) {
    ImGui::BeginChild("##content");
    not_read_card(state, palette);
    if (std::holds_alternative<Home>(state.view)) {
        home_view(state);
    } else if (std::holds_alternative<ModelPage>(state.view)) {
        model_view(state, palette);
    } else {
        capability_view(state, std::get<OpenCapability>(state.view), gui, palette);
    }
    state.screen_record.layout = "wide";
    ImGui::EndChild();
}

// ---------------------------------------------------------------------------
// [SECTION] Enlarged figure and About
// ---------------------------------------------------------------------------

void enlarged_figure_view(AppState& state, Gui& /*gui*/, const Palette& /*palette*/,
                          std::size_t index, Regions& regions) {
    OpenCapability& cap = std::get<OpenCapability>(state.view);
    ShownFigure& f = cap.figures[index];
    ImGui::TextUnformatted(f.figure.title.c_str());
    ImGui::SameLine(ImGui::GetWindowWidth() - 220.0f);
    if (ImGui::Button("Previous")) queue(state, action::kind::PreviousFigure{});
    regions.emplace_back("previous_button", last_item_rect());
    ImGui::SameLine();
    if (ImGui::Button("Next")) queue(state, action::kind::NextFigure{});
    regions.emplace_back("next_button", last_item_rect());
    ImGui::SameLine();
    if (ImGui::Button("Close")) queue(state, action::kind::Close{});
    regions.emplace_back("close_button", last_item_rect());
    const window::Texture& tex = f.enlarged.texture ? f.enlarged.texture : f.in_place.texture;
    ImVec2 avail = ImGui::GetContentRegionAvail();
    if (!tex) {
        ImGui::TextDisabled("This figure could not be drawn.");
        return;
    }
    float ratio = f.display_size.y / std::max(f.display_size.x, 1.0f);
    float w = std::min(avail.x, avail.y / std::max(ratio, 0.01f));
    ImVec2 at = ImGui::GetCursorScreenPos();
    window::image(*tex, ImVec2(w, w * ratio));
    regions.emplace_back("enlarged_figure", Rect{at.x, at.y, at.x + w, at.y + w * ratio});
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
