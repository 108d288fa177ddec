// Working contents of the window's panels.
//
// Sections:
//   [SECTION] Helpers
//   [SECTION] Readings
//   [SECTION] Ask panel
//   [SECTION] Capability tabs
//   [SECTION] Enlarged figure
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

ImVec4 color(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

void queue(AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind), std::nullopt, true});
}

bool has_unit(const data::InputField& f) { return !f.kind_unit.empty() && f.kind_unit != "1"; }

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
            std::string label =
                row.label.empty() ? row.symbol : row.label + " (" + row.symbol + ")";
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
            if (ImGui::IsItemClicked())
                ctx.out.queue(action::kind::Enlarge{action::ByNumber{i + 1}});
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
// [SECTION] Enlarged figure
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

}  // namespace app
