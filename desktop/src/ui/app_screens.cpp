// Working contents of the window's panels.
//
// Sections:
//   [SECTION] Helpers
//   [SECTION] Readings
//   [SECTION] Top bar and navigation
//   [SECTION] Ask panel
//   [SECTION] Capability tabs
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
// [SECTION] Capability tabs
// ---------------------------------------------------------------------------

namespace {

// A tab's card and its named scroll area over the tab's rectangle.
void begin_tab(TabContext& ctx, const char* name) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(rect_min(ctx.area), rect_max(ctx.area), ctx.palette.slot[2], 12.0f);
    list->AddRect(rect_min(ctx.area), rect_max(ctx.area), ctx.palette.slot[5], 12.0f);
    Rect inner{ctx.area.x0 + 14.0f, ctx.area.y0 + 10.0f, ctx.area.x1 - 8.0f, ctx.area.y1 - 10.0f};
    ImGui::SetCursorScreenPos(rect_min(inner));
    begin_scroll_area(ctx.state, name, rect_size(inner));
    ImGui::PushTextWrapPos(ImGui::GetContentRegionAvail().x - 6.0f);
}

void end_tab(TabContext& ctx, const char* name) {
    ImGui::PopTextWrapPos();
    end_scroll_area(ctx.state, name);
}

}  // namespace

void plain_inputs_tab(TabContext& ctx, std::optional<std::string> focus) {
    OpenCapability& cap = ctx.cap;
    ScreenRecord& screen = ctx.state.screen_record;
    begin_tab(ctx, "inputs");
    if (ImGui::BeginTable("##inputs", 3, ImGuiTableFlags_SizingStretchProp,
                          ImVec2(ImGui::GetContentRegionAvail().x - 6.0f, 0.0f))) {
        ImGui::TableSetupColumn("meaning", ImGuiTableColumnFlags_WidthStretch, 2.0f);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 1.5f);
        ImGui::TableSetupColumn("unit", ImGuiTableColumnFlags_WidthStretch, 1.0f);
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
            if (ImGui::InputText("##value", &f.value)) ctx.out.edited = true;
            ImGui::EndDisabled();
            Rect r = last_item_rect();
            ImGui::TableNextColumn();
            if (has_unit(f)) {
                ImGui::SetNextItemWidth(-1.0f);
                if (ImGui::InputText("##unit", &f.unit)) ctx.out.edited = true;
                r.x1 = last_item_rect().x1;
            }
            record_region(screen, "input:" + f.symbol, r);
            if (cap.scroll_to_input == f.symbol) {
                ImGui::SetScrollHereY(0.5f);
                cap.scroll_to_input.reset();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (ImGui::Button("Compute")) ctx.out.queue(action::kind::Compute{});
    record_item_region(screen, "compute_button");
    ImGui::SameLine();
    if (ImGui::Button("Reset")) ctx.out.queue(action::kind::Reset{});
    record_item_region(screen, "reset_button");
    end_tab(ctx, "inputs");
}

void plain_answer_tab(TabContext& ctx) {
    OpenCapability& cap = ctx.cap;
    const Palette& palette = ctx.palette;
    ScreenRecord& screen = ctx.state.screen_record;
    record_region(screen, "answer", ctx.area);
    begin_tab(ctx, "answer");
    if (cap.computing) ImGui::TextDisabled("Computing...");
    if (cap.result) {
        const compute::ComputeResult& r = *cap.result;
        ImGui::PushStyleColor(ImGuiCol_Text, color(r.solved ? palette.slot[11] : palette.slot[12]));
        ImGui::TextUnformatted(std::string(compute::outcome_heading(r.outcome)).c_str());
        ImGui::PopStyleColor();
        if (!r.message.empty()) ImGui::TextWrapped("%s", r.message.c_str());
        for (const compute::ResultRow& row : r.rows) {
            std::string label = row.label.empty() ? row.symbol : row.label + " (" + row.symbol + ")";
            ImGui::TextWrapped("%s = %s%s%s", label.c_str(), row.shown.c_str(),
                               row.unit.empty() ? "" : " ", row.unit.c_str());
            record_item_region(screen, "result:" + row.symbol);
        }
        if (!r.name_line.empty()) ImGui::TextDisabled("%s", r.name_line.c_str());
        for (const std::string& a : r.assumptions) ImGui::BulletText("%s", a.c_str());
        if (!r.rows.empty()) {
            if (ImGui::SmallButton("Copy")) ctx.out.queue(action::kind::CopyAnswer{});
            record_item_region(screen, "copy_button");
        }
    }
    end_tab(ctx, "answer");
}

void plain_figures_tab(TabContext& ctx) {
    OpenCapability& cap = ctx.cap;
    begin_tab(ctx, "figures");
    if (cap.figures.empty()) ImGui::TextDisabled("No figures for this answer.");
    float avail = ImGui::GetContentRegionAvail().x - 6.0f;
    for (std::size_t i = 0; i < cap.figures.size(); ++i) {
        ShownFigure& f = cap.figures[i];
        ImGui::TextUnformatted(f.figure.title.c_str());
        const window::Texture& tex = f.in_place.texture;
        if (tex) {
            float w = std::min(avail, f.display_size.x);
            float h = w * f.display_size.y / std::max(f.display_size.x, 1.0f);
            window::image(*tex, ImVec2(w, h));
            if (ImGui::IsItemClicked()) ctx.out.queue(action::kind::Enlarge{action::ByNumber{i + 1}});
            record_item_region(ctx.state.screen_record, "figure:" + std::to_string(i + 1));
        } else {
            ImGui::TextDisabled(f.in_place.drawn || f.figure.pixels == nullptr
                                    ? "This figure could not be drawn."
                                    : "Drawing...");
        }
        if (!f.figure.caption.empty()) ImGui::TextWrapped("%s", f.figure.caption.c_str());
    }
    end_tab(ctx, "figures");
}

void plain_details_tab(TabContext& ctx) {
    begin_tab(ctx, "explanation");
    if (ctx.cap.result && ctx.cap.result->explanation) {
        ImGui::TextWrapped("%s", ctx.cap.result->explanation->c_str());
    } else {
        ImGui::TextDisabled("The explanation follows the answer.");
    }
    end_tab(ctx, "explanation");
    record_region(ctx.state.screen_record, "explanation", ctx.area);
}

void plain_unread_card(AppState& state, const Palette& palette, FrameOutput& out) {
    if (!state.closest) return;
    ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[12]));
    ImGui::TextWrapped("%s", state.asked_question.c_str());
    ImGui::PopStyleColor();
    ImGui::TextWrapped("%s", state.closest->message.c_str());
    for (std::size_t i = 0; i < state.closest->alternatives.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        ButtonResponse r = chip_button(palette, state.closest->alternatives[i].name, false);
        record_region(state.screen_record, "closest:" + std::to_string(i + 1), r.rect);
        if (r.clicked) out.queue(action::kind::OpenReading{action::ByNumber{i + 1}});
        ImGui::PopID();
    }
    if (outline_button(palette.slot[5], palette.slot[7], "Close").clicked)
        out.queue(action::kind::CloseReading{});
}

void plain_reading_banner(AppState& state, const Palette& palette, FrameOutput& out,
                          bool /*first_choice*/) {
    ImGui::PushStyleColor(ImGuiCol_Text, color(palette.slot[7]));
    ImGui::TextWrapped("%s", state.asked_question.c_str());
    ImGui::PopStyleColor();
    if (outline_button(palette.slot[5], palette.slot[7], "Close").clicked)
        out.queue(action::kind::CloseReading{});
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
