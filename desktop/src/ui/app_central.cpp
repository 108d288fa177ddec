// The central view.
//
// Sections:
//   [SECTION] The tabs it calls
//   [SECTION] Pure parts
//   [SECTION] Header and frames
//   [SECTION] The view
#include "ui/app_central.h"

#include <imgui_internal.h>

#include <chrono>
#include <cmath>

#include "base/utf8.h"
#include "bridge/data.h"
#include "state/app_apply.h"
#include "ui/app_answer.h"
#include "ui/app_colour.h"
#include "ui/app_details.h"
#include "ui/app_figures.h"
#include "ui/app_home.h"
#include "ui/app_inputs.h"
#include "ui/app_layout.h"
#include "ui/app_reading.h"
#include "ui/app_screens.h"

namespace app {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] The tabs it calls
// ---------------------------------------------------------------------------

// The screens of an open capability, each drawn in its own rectangle. One
// table, so that a screen is swapped in one place.
struct CapabilityScreens {
    void (*answer)(TabContext&);
    void (*inputs)(TabContext&, std::optional<std::string>);
    void (*figures)(TabContext&);
    void (*details)(TabContext&);
    void (*unread_card)(AppState&, const Palette&, FrameOutput&, float);
    void (*reading_banner)(AppState&, const Palette&, FrameOutput&, bool);
};
constexpr CapabilityScreens kScreens{answer_tab,  inputs_tab,           figures_tab,
                                     details_tab, unread_question_card, reading_banner};

constexpr float kScrollBarRoom = 8.0f;       // the whole view's floating scroll bar
constexpr float kLowView = 220.0f;           // a view lower than this shows the name alone
constexpr float kAnswerInsets = 28.0f;       // the answer card's top and bottom insets
constexpr float kNoticeShare = 0.45f;        // the notice card's most of the view's height
constexpr float kNoticeLeast = 72.0f;        // ... but never less than its title and a line
const std::string kContentArea = "content";  // the scroll area of the whole view

// The part of the view that the chosen tab shows, with the tab strip above
// it when there is one; empty when that part is not laid out.
Rect chosen_part(const CentralLayout& layout, const OpenCapability& cap) {
    auto with_strip = [&](Rect part) {
        if (part.y1 <= part.y0) return part;
        if (layout.kind != CentralKind::wide && layout.tab_strip.y1 > layout.tab_strip.y0)
            part.y0 = std::min(part.y0, layout.tab_strip.y0);
        return part;
    };
    if (layout.kind == CentralKind::narrow) {
        if (cap.narrow_tab == NarrowTab::Figures) return with_strip(layout.figures);
        if (cap.narrow_tab == NarrowTab::Explanation) return with_strip(layout.explanation);
        return with_strip(layout.inputs);
    }
    // The wide layouts: the last tab chosen names the part; inputs are
    // always beside the figures, so a Figures or Explanation tab wins.
    if (cap.narrow_tab == NarrowTab::Inputs) return layout.inputs;
    return with_strip(cap.side_tab == SideTab::Figures ? layout.figures : layout.explanation);
}

// Scrolls the whole view (the current scroll area) so that `part` is in
// sight: when it is not wholly visible, its top goes to the top of the view
// (a part taller than the view shows its beginning).
void show_chosen_part(const Rect& part) {
    if (part.y1 <= part.y0) return;
    const ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float top = w->InnerRect.Min.y;
    const float bottom = w->InnerRect.Max.y;
    if (part.y0 >= top && part.y1 <= bottom) return;
    if (part.y0 >= top && part.y1 - part.y0 > bottom - top &&
        part.y0 < top + 0.25f * (bottom - top))
        return;  // the beginning of a tall part already fills the view
    const float margin = 4.0f;
    ImGui::SetScrollY(std::max(ImGui::GetScrollY() + part.y0 - top - margin, 0.0f));
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Pure parts
// ---------------------------------------------------------------------------

std::string capability_topic_line(std::string_view model_id, std::string_view topic) {
    const data::IndexModel* entry = data::catalog_model(model_id);
    std::string model = entry ? entry->display : std::string(model_id);
    if (topic.empty()) return model;
    return model + " \xC2\xB7 " + std::string(topic);
}

AnswerShape answer_shape(const OpenCapability& cap) {
    AnswerShape s;
    if (!cap.result) return s;
    const compute::ComputeResult& r = *cap.result;
    s.has_result = true;
    s.solved = r.solved;
    s.message_bytes = r.message.size();
    s.value_count = r.rows.size();
    if (!r.rows.empty()) s.primary_chars = utf8::count(r.rows.front().shown);
    s.has_summary = !r.name_line.empty();
    return s;
}

float answer_card_least(const OpenCapability& cap) {
    const std::size_t outputs = cap.capdata ? cap.capdata->outputs.size() : 1;
    float least = answer_reserve(outputs);
    if (cap.result && cap.result->solved)
        least = std::max(least, answer_estimate(answer_shape(cap)));
    return least;
}

float answer_card_content(const OpenCapability& cap) {
    const float held = cap.measured.answer_held;
    if (cap.result && !cap.result->solved && held > 0.0f) return held;
    return std::max(cap.measured.answer, held);
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Header and frames
// ---------------------------------------------------------------------------

// The unread-question card in its frame, above any view. It takes at most
// kNoticeShare of the view's height (kNoticeLeast at least): a longer card
// scrolls below its title row, so that the page below it stays in sight and
// within reach of the wheel.
void unread_card(AppState& state, const Palette& palette, FrameOutput& out, float width,
                 float view_height) {
    FrameLook look;
    look.fill = palette.error_soft;
    look.stroke = at_opacity(palette.error, 0.35);
    look.rounding = 12.0f;
    look.left = 16.0f;
    look.right = 16.0f;
    look.top = 12.0f;
    look.bottom = 12.0f;
    const float most = std::max(kNoticeShare * view_height, kNoticeLeast) - look.top - look.bottom;
    begin_frame(look, width);
    kScreens.unread_card(state, palette, out, most);
    Rect r = end_frame();
    record_region(state.screen_record, "not_read", r);
    ImGui::Dummy(ImVec2(0.0f, 10.0f - ImGui::GetStyle().ItemSpacing.y));
}

// The header of an open capability; returns whether the reading banner was
// drawn.
void capability_header(AppState& state, OpenCapability& cap, const Palette& palette,
                       FrameOutput& out, float width, float height_before) {
    // In a view too low for the whole header and the answer below it, the
    // header is the name alone, the purpose its hover text.
    const bool low = height_before < kLowView;
    const std::string purpose = cap.capdata ? cap.capdata->purpose : std::string();
    if (!low) section_heading(palette.text_faint, capability_topic_line(cap.model.id, cap.topic));
    // A name wider than the view wraps onto a second line (a low view keeps
    // it on one); what is still cut shows whole when hovered.
    if (low) {
        text_label(cap.title, palette.text, TextOptions{Family::Bold, 23.0f, width, 0.0f});
        const bool cut = text_size(cap.title, Family::Bold, 23.0f).x > width;
        hover_text(cut && !purpose.empty() ? cap.title + "\n\n" + purpose
                   : cut                   ? cap.title
                                           : purpose);
    } else {
        text_label_lines(cap.title, palette.text, TextOptions{Family::Bold, 23.0f, 0.0f, width}, 2);
    }
    record_item_region(state.screen_record, "capability_name");
    bool first_choice = false;
    const bool banner = reading_banner_shown(state, cap, first_choice);
    if (!low && !purpose.empty() && (!banner || height_before > 760.0f)) {
        text_label(purpose, palette.text_secondary,
                   TextOptions{Family::Proportional, 14.5f, width, 0.0f});
        hover_text(purpose);
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f - ImGui::GetStyle().ItemSpacing.y));
    if (banner) {
        FrameLook look;
        look.fill = palette.card;
        look.stroke = palette.border;
        look.rounding = 12.0f;
        look.left = 16.0f;
        look.right = 16.0f;
        look.top = 8.0f;
        look.bottom = 8.0f;
        begin_frame(look, width);
        kScreens.reading_banner(state, palette, out, first_choice);
        Rect r = end_frame();
        record_region(state.screen_record, "reading", r);
        ImGui::Dummy(ImVec2(0.0f, 10.0f - ImGui::GetStyle().ItemSpacing.y));
    }
}

// The frame in which the pointer last clicked a tab of the view.
int g_tab_clicked_frame = -10;

// A row of chips in `strip`; returns the index clicked, if any.
std::optional<std::size_t> tab_strip(AppState& state, const Palette& palette, Rect strip,
                                     std::span<const std::pair<std::string, std::string>> tabs,
                                     std::size_t selected) {
    std::optional<std::size_t> clicked;
    ImGui::SetCursorScreenPos(rect_min(strip));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 8.0f);
        ButtonResponse r = chip_button(palette, tabs[i].second, i == selected);
        record_region(state.screen_record, "tab:" + tabs[i].first, r.rect);
        if (r.clicked) clicked = i;
    }
    if (clicked) g_tab_clicked_frame = ImGui::GetFrameCount();
    return clicked;
}

// Whether the tab chosen now was clicked with the pointer (its action ran
// at the end of the frame before): the row stays where the pointer is.
bool tab_chosen_by_pointer() { return ImGui::GetFrameCount() - g_tab_clicked_frame <= 2; }

// ---------------------------------------------------------------------------
// [SECTION] The view
// ---------------------------------------------------------------------------

void capability_view(AppState& state, Gui& gui, const Palette& palette, OpenCapability& cap,
                     FrameOutput& out, const FigureTextures& textures, Effects& effects, Rect avail,
                     float height_before) {
    // The view scrolls as a whole when its cards need more height than the
    // window has, so that no card is squeezed below its first rows.
    // A part of the page asked to be brought into sight wins over where the
    // page was to start.
    if (cap.reveal_tab || cap.scroll_to_input || cap.scroll_to_figure) state.place_scroll.reset();
    ImGui::SetCursorScreenPos(rect_min(avail));
    begin_scroll_area(state, kContentArea, rect_size(avail));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The floating scroll bar keeps clear of the cards. Its room is kept
    // also while the view does not scroll: the view begins to scroll when an
    // answer or its figures arrive, and a narrower header would wrap anew and
    // move every card below it.
    const float width = avail.x1 - avail.x0 - kScrollBarRoom;
    capability_header(state, cap, palette, out, width, height_before);
    std::optional<std::string> focus = std::exchange(state.pending_input_focus, std::nullopt);

    CentralInput in;
    in.area = Rect{origin.x, ImGui::GetCursorScreenPos().y, origin.x + width,
                   origin.y + (avail.y1 - avail.y0)};
    in.view_height = avail.y1 - avail.y0;
    in.answer_estimate =
        std::max(answer_card_least(cap),
                 answer_outline_height(cap, answer_card_width(width)) + kAnswerInsets);
    in.answer_content = answer_card_content(cap);
    in.inputs_content = cap.measured.inputs;
    in.inputs_least = cap.measured.inputs_least;
    in.explanation_content = cap.measured.explanation;
    in.figures = cap.figures.size();
    in.figure_aspect = largest_aspect(cap.figures);
    in.figure_chips = cap.measured.figure_chips;
    in.narrow_tab = cap.narrow_tab;
    in.side_tab = cap.side_tab;
    const CentralLayout layout = central_layout(in);
    state.screen_record.layout = std::string(central_kind_name(layout.kind));

    const std::string figures_label = "Figures (" + std::to_string(cap.figures.size()) + ")";
    if (layout.kind == CentralKind::narrow) {
        const std::pair<std::string, std::string> tabs[] = {
            {"inputs", "Inputs"}, {"figures", figures_label}, {"explanation", "What this means"}};
        if (auto i = tab_strip(state, palette, layout.tab_strip, tabs,
                               static_cast<std::size_t>(cap.narrow_tab)))
            out.queue(action::kind::Tab{static_cast<action::TabPart>(*i)});
    } else if (layout.kind == CentralKind::wide_tabs) {
        const std::pair<std::string, std::string> tabs[] = {{"figures", figures_label},
                                                            {"explanation", "What this means"}};
        if (auto i = tab_strip(state, palette, layout.tab_strip, tabs,
                               static_cast<std::size_t>(cap.side_tab)))
            out.queue(action::kind::Tab{static_cast<action::TabPart>(*i + 1)});
    }

    // A tab chosen by a step or a command brings its part into sight; one
    // clicked shows its part below the row, which stays under the pointer.
    const bool revealed = std::exchange(cap.reveal_tab, false) && !tab_chosen_by_pointer();
    if (revealed) show_chosen_part(chosen_part(layout, cap));

    auto draw = [&](Rect area, auto&& screen) {
        if (area.x1 <= area.x0 || area.y1 <= area.y0) return;
        TabContext ctx{
            state,         gui, palette, area, cap, out, textures, effects, layout.figure_room,
            in.view_height};
        screen(ctx);
    };
    draw(layout.answer, [&](TabContext& c) { kScreens.answer(c); });
    draw(layout.inputs, [&](TabContext& c) { kScreens.inputs(c, std::move(focus)); });
    draw(layout.figures, [&](TabContext& c) { kScreens.figures(c); });
    draw(layout.explanation, [&](TabContext& c) { kScreens.details(c); });
    // A part brought into sight at a height its content then changed (the
    // explanation measured as it was first drawn) is brought into sight
    // again at its new height in the next frame.
    if (revealed && std::abs(cap.measured.explanation - in.explanation_content) > 0.5f)
        cap.reveal_tab = true;

    // The scrolled content ends at the lowest card, and never above the
    // view's bottom as it now stands: a part that is shorter than the one it
    // replaces (another tab, another answer) leaves the view where it is
    // instead of pulling it up under the pointer.
    const float view_bottom = ImGui::GetCurrentWindow()->InnerRect.Max.y;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, std::max(layout.bottom, view_bottom)));
    ImGui::Dummy(ImVec2(1.0f, 0.0f));
    end_scroll_area(state, kContentArea);
}

}  // namespace

void central_view(AppState& state, Gui& gui, const Palette& palette, const FigureTextures& textures,
                  Effects& effects) {
    const PageScrollAreas page_areas(state);
    FrameOutput out;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ImVec2 corner(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x,
                        ImGui::GetWindowPos().y + ImGui::GetWindowContentRegionMax().y);
    const float width = corner.x - start.x;
    if (state.closest) unread_card(state, palette, out, width, corner.y - start.y);
    const Rect avail{start.x, ImGui::GetCursorScreenPos().y, corner.x, corner.y};

    if (std::holds_alternative<Home>(state.view)) {
        model_home(state, palette, kModelId, avail);
    } else if (const auto* page = std::get_if<ModelPage>(&state.view)) {
        model_home(state, palette, page->model, avail);
    } else {
        OpenCapability& cap = std::get<OpenCapability>(state.view);
        capability_view(state, gui, palette, cap, out, textures, effects, avail,
                        avail.y1 - avail.y0);
        if (out.edited) note_edit(state);
    }
    for (action::Action& a : out.actions) state.queued_actions.push_back(std::move(a));
}

}  // namespace app
