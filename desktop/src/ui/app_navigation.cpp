/*
 * Draws the search box and, below it, the topic tree, the ranked results or a waiting notice, and
 * turns clicks and keys into queued actions. navigation_panel runs the frame in a fixed order: the
 * box first, since it can change the text, then the search, then the keys, which need the number
 * of results, and last the list. The text, the highlight and the focus and reveal requests live in
 * AppState; file globals carry the pending text selection and the last listed state from frame to
 * frame. Results are numbered from 1 in actions and recorded names, while the highlight counts
 * from 0.
 */
#include "ui/app_navigation.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>

#include "base/utf8.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "ui/app_widgets.h"

namespace app {

std::size_t move_highlight(std::size_t selected, std::size_t results, bool down, bool up) {
    // Adding 1 to the highlight, rather than taking 1 from `results`, keeps an empty list from
    // wrapping below zero. With 3 results and both keys pressed, 1 goes to 2 and back to 1, while
    // 2 cannot go further and ends at 1.
    if (down && selected + 1 < results) ++selected;
    if (up && selected > 0) --selected;
    return selected;
}

bool shows_results(std::string_view search_text) {
    return !utf8::trim_white_space(search_text).empty();
}

std::string overview_text(std::size_t capabilities) {
    return "Overview \xC2\xB7 " + std::to_string(capabilities) + " capabilities";
}

void record_nav_entry(ScreenRecord& screen, std::string kind, std::string text,
                      std::optional<std::string> key, std::optional<bool> expanded, bool selected,
                      Rect rect, Rect clip) {
    // The edges are included: a row from y 100 to 130 over a clip area that ends at y 100 still
    // counts as visible.
    const bool visible =
        rect.x1 >= clip.x0 && rect.x0 <= clip.x1 && rect.y1 >= clip.y0 && rect.y0 <= clip.y1;
    screen.nav_entries.push_back(NavEntry{std::move(text), std::move(key), std::move(kind), rect,
                                          selected, visible, expanded});
}

namespace {

// The false turns key repeat off, so a held arrow moves the highlight by one step only.
bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// Ctrl+K asked for the search box: the text it holds is selected as the box
// takes the keys, so that what is typed next replaces it.
bool g_select_search_text = false;

// The search text and highlighted result the list last showed: a change
// brings the highlighted row into sight.
std::string g_listed_text;
std::size_t g_listed_selected = 0;

// The page takes the keys from the search box that opened it.
void keys_to_page() {
    // Releases the text edit before the focus moves, so that the box does not hold on to the keys.
    ImGui::ClearActiveID();
    ImGui::SetWindowFocus("##content");
}

// A magnifier in a 16 x 16 cell at the cursor.
void magnifier(ImU32 colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(16.0f, 16.0f));
    // The lens centre lies 1.5 up and left of the cell's middle, at 6.5, which leaves room for the
    // handle. The handle starts 3.6 right and down of it, about 5.1 away and so on the rim of the
    // circle, and ends at 13.5, still inside the cell.
    const ImVec2 c(at.x + 8.0f - 1.5f, at.y + 8.0f - 1.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddCircle(c, 5.0f, colour, 24, 1.6f);
    list->AddLine(ImVec2(c.x + 3.6f, c.y + 3.6f), ImVec2(c.x + 7.0f, c.y + 7.0f), colour, 1.8f);
}

// The search box's row in its frame; true when its text changed. Sets
// `active` when the text edit has (or just lost) keyboard focus and
// `deactivated` when it lost it this frame.
bool search_row(AppState& state, const Palette& palette, bool& active, bool& deactivated) {
    FrameLook look;
    look.fill = palette.card_alt;
    look.stroke = palette.border;
    look.rounding = 10.0f;
    look.left = 10.0f;
    look.right = 10.0f;
    look.top = 2.0f;
    look.bottom = 2.0f;
    const float width = ImGui::GetContentRegionAvail().x;
    begin_frame(look, width);
    const float row_y = ImGui::GetCursorScreenPos().y;
    // The text box's height: the font size plus the frame padding of 6 above and below that is
    // pushed further down. The magnifier is centred on this height, after which the cursor returns
    // to the row's top for the box.
    const float field_h = ImGui::GetFontSize() + 12.0f;
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, row_y + (field_h - 16.0f) * 0.5f));
    magnifier(palette.text_faint);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_y));
    // Taking the request clears it, so one Ctrl+K moves the focus once and not on every frame.
    if (std::exchange(state.focus_search, false)) {
        ImGui::SetKeyboardFocusHere();
        g_select_search_text = true;
    }
    // Takes off the frame's side padding (10 + 10) and the magnifier with its gap (16 + 6): a
    // panel 300 wide leaves 258.
    ImGui::SetNextItemWidth(width - 20.0f - 22.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 6.0f));
    const bool changed =
        ImGui::InputTextWithHint("##search", "Search this model   Ctrl+K", &state.search_text,
                                 g_select_search_text ? ImGuiInputTextFlags_AutoSelectAll : 0);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(3);
    // The flag outlives the frame that set it, as the focus asked for above may arrive later. Once
    // the box is active it is dropped, so that a later click into the box does not select
    // everything again.
    if (ImGui::IsItemActive()) g_select_search_text = false;
    // Enter and Escape end the text edit, so the box may already be inactive on the frame of the
    // key press; counting that frame too lets navigation_panel see the key. These queries refer to
    // the last submitted item, so they must come before end_frame.
    active = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
    deactivated = ImGui::IsItemDeactivated();
    Rect frame = end_frame();
    record_region(state.screen_record, "search_box", frame);
    return changed;
}

// The ranked results; a click or Enter chooses one. The highlighted row is
// brought into sight when `bring` is set.
void result_rows(AppState& state, const Palette& palette,
                 const std::vector<search::SearchResult>& results, bool bring) {
    if (results.empty()) {
        text_label(
            "Nothing matches. Try fewer or shorter words.", palette.text_secondary,
            TextOptions{Family::Proportional, 14.0f, 0.0f, ImGui::GetContentRegionAvail().x});
        return;
    }
    std::optional<std::size_t> clicked;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float width = ImGui::GetContentRegionAvail().x - 4.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 2.0f));
    for (std::size_t i = 0; i < results.size(); ++i) {
        const search::SearchResult& r = results[i];
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImRect bb(at, ImVec2(at.x + width, at.y + 46.0f));
        const std::string id = "result:" + std::to_string(i + 1);
        const ImGuiID gid = window->GetID(id.c_str());
        // Takes up the row's space before the clipping test, so that rows out of sight still count
        // towards the scroll height.
        ImGui::ItemSize(bb);
        record_region(state.screen_record, id, Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y});
        const bool selected = i == state.search_selected;
        // Must come before ItemAdd: a highlighted row that is out of sight is skipped there and
        // would otherwise not be scrolled to.
        if (selected && bring) ImGui::ScrollToBringRectIntoView(window, bb);
        if (!ImGui::ItemAdd(bb, gid)) continue;
        bool hovered = false, held = false;
        if (ImGui::ButtonBehavior(bb, gid, &hovered, &held)) clicked = i + 1;
        ImDrawList* list = window->DrawList;
        if (selected)
            list->AddRectFilled(bb.Min, bb.Max, palette.accent_soft, 8.0f);
        else if (hovered)
            list->AddRectFilled(bb.Min, bb.Max, palette.hover, 8.0f);
        paint_text_line(r.name, selected ? palette.accent : palette.text, false, bb.Min.x + 10.0f,
                        bb.Min.y + 6.0f, 14.0f, width - 20.0f);
        paint_text_line(r.model_display + " \xC2\xB7 " + r.topic, palette.text_faint, false,
                        bb.Min.x + 10.0f, bb.Min.y + 26.0f, 12.0f, width - 20.0f);
        hand_cursor();
    }
    ImGui::PopStyleVar();
    // Acts after the loop, once all rows are drawn and the style is popped; `clicked` already
    // counts from 1, as Choose does.
    if (clicked) {
        queue_action(state, action::kind::Choose{*clicked});
        keys_to_page();
    }
}

// The topic tree of the built-in model.
void tree(AppState& state, const Palette& palette) {
    const data::IndexModel* model = data::catalog_model(kModelId);
    if (!model) return;
    // Takes the reveal request, so it opens and scrolls on one frame only. While results are
    // listed the tree is not drawn, and the request waits in the state.
    auto reveal = std::exchange(state.reveal_in_navigation, std::nullopt);
    const OpenCapability* open = open_capability_of(state);
    const Rect clip = current_clip_rect();
    // A click is kept here until the whole tree is drawn, so at most one action is queued and the
    // loops do not change the state they read from.
    std::optional<action::Kind> pending;
    const float width = ImGui::GetContentRegionAvail().x - 4.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 2.0f));

    std::size_t total = 0;
    for (const data::IndexTopic& t : model->topics) total += t.caps.size();
    const std::string overview = overview_text(total);
    ButtonResponse o = nav_row(palette, overview, false, true, "##overview", width);
    record_nav_entry(state.screen_record, "overview", overview, std::string(kModelId), std::nullopt,
                     false, o.rect, clip);
    if (o.clicked) pending = action::kind::Open{std::string(kModelId), std::nullopt};

    ImFont* font = font_for(Family::Proportional, 13.5f);
    for (const data::IndexTopic& topic : model->topics) {
        const bool holds_reveal =
            reveal && reveal->first == kModelId && !reveal->second.empty() &&
            std::any_of(topic.caps.begin(), topic.caps.end(),
                        [&](const data::IndexCap& c) { return c.key == reveal->second; });
        // Forces the header open only on the frame of the request; the header then keeps its own
        // state, and the user can close it again.
        if (holds_reveal) ImGui::SetNextItemOpen(true);
        ImGui::PushFont(font);
        // Scales the loaded font to 13.5: one loaded at 18 gets 0.75. The lower bound of 1 keeps
        // the division away from zero. The scale belongs to the window, so it is set back to 1
        // below, or the rows that follow would shrink too.
        ImGui::SetWindowFontScale(13.5f / std::max(font->FontSize, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(palette.text_secondary));
        ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colour_vec(palette.hover));
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, colour_vec(palette.hover));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 6.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 7.0f);
        const bool expanded = ImGui::CollapsingHeader(topic.name.c_str());
        hand_cursor();
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor(4);
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        record_nav_entry(state.screen_record, "topic", topic.name, std::nullopt, expanded, false,
                         last_item_rect(), clip);
        if (!expanded) continue;
        for (const data::IndexCap& cap : topic.caps) {
            const bool selected = open && open->model.id == kModelId && open->key == cap.key;
            ButtonResponse r = nav_row(palette, cap.name, selected, false, cap.key, width);
            record_nav_entry(state.screen_record, "capability", cap.name,
                             std::string(kModelId) + "/" + cap.key, std::nullopt, selected, r.rect,
                             clip);
            // The row that is scrolled to, half way down the area, is the open capability's; it is
            // reached only when its topic is expanded.
            if (selected && reveal) ImGui::SetScrollHereY(0.5f);
            if (r.clicked) pending = action::kind::Open{std::string(kModelId), cap.key};
        }
    }
    ImGui::PopStyleVar();
    if (pending) queue_action(state, std::move(*pending));
}

}  // namespace

void navigation_panel(AppState& state, Gui& gui, const Palette& palette) {
    bool active = false, deactivated = false;
    // New text means a new ranking, so the highlight goes back to the best match.
    if (search_row(state, palette, active, deactivated)) state.search_selected = 0;

    std::vector<search::SearchResult> results;
    bool searching = false;
    if (shows_results(state.search_text)) {
        // No value means that the search cannot answer yet, which differs from an empty list of
        // matches. The frame goes on without results and asks for a repaint in 100 ms to try
        // again; the stored results stay as they were until then.
        if (auto found = search::try_search_capabilities(state.search_text, search::kPanelLimit)) {
            results = std::move(*found);
            state.search_results = SearchResults{state.search_text, results};
        } else {
            searching = true;
            gui.port->repaint_after(std::chrono::milliseconds(100));
        }
    } else {
        state.search_results.reset();
    }

    bool arrows = false;
    if (active) {
        const bool down = key_pressed(ImGuiKey_DownArrow);
        const bool up = key_pressed(ImGuiKey_UpArrow);
        arrows = down || up;
        // While searching or with blank text `results` is empty, so Down has no effect.
        state.search_selected = move_highlight(state.search_selected, results.size(), down, up);
        if (key_pressed(ImGuiKey_Escape)) queue_action(state, action::kind::Search{""});
    }
    // Enter shows up as the box losing the keys. The range check also covers an empty list;
    // highlight 0 is sent as Choose 1.
    if (deactivated && key_pressed(ImGuiKey_Enter) && state.search_selected < results.size()) {
        queue_action(state, action::kind::Choose{state.search_selected + 1});
        keys_to_page();
    }
    // The highlighted result stays in sight: brought in when the arrows or
    // a new text moved the highlight.
    const bool bring =
        arrows || state.search_text != g_listed_text || state.search_selected != g_listed_selected;
    // Nothing is remembered while searching, so the first frame that has the results still sees
    // the change and scrolls to the highlight.
    if (!searching) {
        g_listed_text = shows_results(state.search_text) ? state.search_text : std::string();
        g_listed_selected = state.search_selected;
    }

    // The item spacing is added after the dummy, so it is taken off here: with a spacing of 4, the
    // dummy is 4 high and both make 8.
    ImGui::Dummy(ImVec2(0.0f, 8.0f - ImGui::GetStyle().ItemSpacing.y));
    begin_scroll_area(state, "navigation", ImVec2(0.0f, 0.0f));
    // Tested first, as shows_results holds here too and result_rows would report that nothing
    // matches.
    if (searching) {
        spinner(16.0f, palette.text_faint);
        ImGui::SameLine();
        text_label("Searching\xE2\x80\xA6", palette.text_secondary);
    } else if (shows_results(state.search_text)) {
        result_rows(state, palette, results, bring);
    } else {
        tree(state, palette);
    }
    end_scroll_area(state, "navigation");
}

}  // namespace app
