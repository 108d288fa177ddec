/*
 * Draws the home page of one catalog model. model_home measures the header card first, because its
 * height decides between two layouts: a fixed header above a scrolling topics card, or one page
 * that scrolls as a whole. Both layouts use the same header_card and topic_grid. A clicked row
 * travels back up as an optional capability key, from topic_card through topic_grid, and becomes
 * an Open action only after the page is drawn. Text widths and gaps appear both in the drawing and
 * in the measuring code, so the two must change together.
 */
#include "ui/app_home.h"

#include <imgui_internal.h>

#include <algorithm>
#include <optional>

#include "ui/app_layout.h"
#include "ui/app_widgets.h"

namespace app {

namespace {

std::size_t capability_count(const data::IndexModel& m) {
    std::size_t n = 0;
    for (const data::IndexTopic& t : m.topics) n += t.caps.size();
    return n;
}

// A card: a rounded rectangle filled `card` with a `border` outline.
void paint_card(const Palette& palette, Rect r) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(rect_min(r), rect_max(r), palette.card, 14.0f);
    // The outline's rectangle is pulled in by half a point on each side so that its stroke stays
    // on the filled card.
    list->AddRect(ImVec2(r.x0 + 0.5f, r.y0 + 0.5f), ImVec2(r.x1 - 0.5f, r.y1 - 0.5f),
                  palette.border, 14.0f, 0, 1.0f);
}

// One topic: its name, then a row per capability; a click remembers the key.
void topic_card(AppState& state, const Palette& palette, const data::IndexTopic& topic, float width,
                std::optional<std::string>& clicked) {
    text_label(topic.name, palette.text, TextOptions{Family::Bold, 14.5f, 0.0f, 0.0f});
    ImGui::Dummy(ImVec2(0.0f, 2.0f - ImGui::GetStyle().ItemSpacing.y));
    // With no vertical spacing the rows follow each other directly; the pop after the loop
    // restores the spacing for the next topic.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 0.0f));
    for (const data::IndexCap& cap : topic.caps) {
        ButtonResponse r = nav_row(palette, cap.name, false, false, cap.key, width);
        record_region(state.screen_record, "capability:" + cap.key, r.rect);
        // Only the key is kept here, since this function is not told which model it draws;
        // model_home joins the two.
        if (r.clicked) clicked = cap.key;
    }
    ImGui::PopStyleVar();
}

// The topics in columns, `width` wide with the scroll bar's room; each
// topic in a card_alt frame.
void topic_grid(AppState& state, const Palette& palette, const data::IndexModel& model, float width,
                std::optional<std::string>& clicked) {
    const float w = width - 6.0f;
    // The column count is chosen from the full width, while the columns themselves share the width
    // less 6 points.
    const std::size_t columns = topic_column_count(w + 6.0f);
    constexpr float kGap = 10.0f;
    // The gaps lie only between columns: with w = 600 and two columns, each is (600 - 10) / 2 =
    // 295 wide. The count must be at least 1, since both the subtraction and the division rely on
    // it.
    const float column_width =
        (w - kGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    float bottom = top.y;
    const auto placed = topic_columns(model.topics.size(), columns);
    for (std::size_t c = 0; c < placed.size(); ++c) {
        // Each column starts again at the grid's top; with columns 295 wide, the second begins 305
        // points to the right of the first.
        ImGui::SetCursorScreenPos(
            ImVec2(top.x + static_cast<float>(c) * (column_width + kGap), top.y));
        // The group turns the whole column into one item, so that GetItemRectMax below gives the
        // column's lower end.
        ImGui::BeginGroup();
        for (std::size_t i : placed[c]) {
            FrameLook look;
            look.fill = palette.card_alt;
            look.rounding = 10.0f;
            look.left = 14.0f;
            look.right = 14.0f;
            look.top = 10.0f;
            look.bottom = 10.0f;
            begin_frame(look, column_width);
            // The 28 points are the frame's left and right insets of 14 each.
            topic_card(state, palette, model.topics[i], column_width - 28.0f, clicked);
            end_frame();
            ImGui::Dummy(ImVec2(0.0f, 6.0f - ImGui::GetStyle().ItemSpacing.y));
        }
        ImGui::EndGroup();
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    // The cursor now stands below the last column, which need not be the longest. Going back to
    // the top and reserving one item for the whole grid makes the enclosing frame or scroll area
    // as tall as the longest column: columns ending at 300 and 420 under a top of 100 reserve 320.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(w, bottom - top.y));
}

}  // namespace

// header_height_for measures this same string that header_card draws.
std::string model_counts_line(const data::IndexModel& model) {
    return std::to_string(capability_count(model)) + " capabilities in " +
           std::to_string(model.topics.size()) + " topics \xC2\xB7 version " + model.version;
}

// Deals the topics out in turn: five topics in two columns give {0, 2, 4} and {1, 3}. A count of 0
// is taken as 1, which also keeps the modulus from being zero, and columns beyond the number of
// topics stay empty.
std::vector<std::vector<std::size_t>> topic_columns(std::size_t topics, std::size_t columns) {
    std::vector<std::vector<std::size_t>> out(std::max<std::size_t>(columns, 1));
    for (std::size_t i = 0; i < topics; ++i) out[i % out.size()].push_back(i);
    return out;
}

// Under a header 122 high, an area of 364 leaves exactly 200 and keeps the fixed header, while one
// of 360 leaves 196 and scrolls as a page.
bool home_scrolls_as_a_page(float area_height, float header_height) {
    return area_height - header_height - 14.0f - 28.0f < kLeastTopicsHeight;
}

namespace {

// The header card on `header`: field, name, summary and counts.
void header_card(AppState& state, const Palette& palette, const data::IndexModel& model,
                 Rect header) {
    // The 36 points are the insets of 18 on both sides. header_height_for derives its text width
    // the same way; if they differed, the summary could wrap onto more lines than were measured.
    const float width = header.x1 - header.x0;
    const float text_width = std::max(width - 36.0f, 40.0f);
    paint_card(palette, header);
    // Keeps long text off the card's outline. The last argument intersects with the clip already
    // in force, so a header partly scrolled away does not paint outside the scroll area.
    ImGui::PushClipRect(ImVec2(header.x0 + 1, header.y0 + 1), ImVec2(header.x1 - 1, header.y1 - 1),
                        true);
    ImGui::SetCursorScreenPos(ImVec2(header.x0 + 18.0f, header.y0 + 14.0f));
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 4.0f));
    section_heading(palette.text_faint, model.field);
    text_label(model.display, palette.text, TextOptions{Family::Bold, 26.0f, text_width, 0.0f});
    text_label(model.summary, palette.text_secondary,
               TextOptions{Family::Proportional, 14.5f, 0.0f, text_width, 3.0f});
    text_label(model_counts_line(model), palette.accent,
               TextOptions{Family::Proportional, 12.5f, text_width, 0.0f});
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    ImGui::PopClipRect();
    record_region(state.screen_record, "model_header", header);
}

// The header card's height for a page `width` wide: 122 points, taller when
// the summary wraps onto more lines than the card holds.
float header_height_for(const data::IndexModel& model, float width) {
    const float text_width = std::max(width - 36.0f, 40.0f);
    // Adds up the four texts of header_card and the three gaps of 4 points that its item spacing
    // puts between them.
    const float content =
        text_size(upper_case(model.field), Family::Bold, 11.5f).y +
        text_size(model.display, Family::Bold, 26.0f).y +
        wrapped_height(model.summary, Family::Proportional, 14.5f, text_width, 3.0f) +
        text_size(model_counts_line(model), Family::Proportional, 12.5f).y + 3.0f * 4.0f;
    // The 28 points are the space above and below the text: content of 80 gives 108 and so the
    // least height of 122, content of 110 gives 138.
    return std::max(122.0f, content + 28.0f);
}

}  // namespace

void model_home(AppState& state, const Palette& palette, std::string_view model_id, Rect area) {
    const data::IndexModel* model = data::catalog_model(model_id);
    // Returns before the ID is pushed, so the ID stack stays balanced for an unknown model.
    if (!model) return;
    const float width = area.x1 - area.x0;
    const float header_height = header_height_for(*model, width);
    std::optional<std::string> clicked;
    ImGui::PushID(std::string(model_id).c_str());
    // On the home view the page's scroll area also answers to "home", the
    // name the scroll command offers for it.
    const bool home = std::holds_alternative<Home>(state.view);

    if (home_scrolls_as_a_page(area.y1 - area.y0, header_height)) {
        // Too low for the header and several rows of topics: the page
        // scrolls as a whole, the header card going out of sight with it, and
        // the topics card is as tall as its rows.
        ImGui::SetCursorScreenPos(rect_min(area));
        begin_scroll_area(state, "model", rect_size(area));
        if (home) apply_scroll_request(state, "home");
        // Read inside the scroll area, so this origin moves with the scroll offset and carries the
        // header card along.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const float page_width = width - 8.0f;  // the floating scroll bar's room
        header_card(
            state, palette, *model,
            Rect{top.x, top.y, top.x + page_width, top.y + header_height_for(*model, page_width)});
        // The height is measured again for the page's narrower width, where the summary may need
        // more lines than at the full width.
        const float cards_top = top.y + header_height_for(*model, page_width) + 14.0f;
        ImGui::SetCursorScreenPos(ImVec2(top.x, cards_top));
        FrameLook look;
        look.fill = palette.card;
        look.stroke = palette.border;
        look.rounding = 14.0f;
        look.left = 18.0f;
        look.right = 18.0f;
        look.top = 14.0f;
        look.bottom = 14.0f;
        begin_frame(look, page_width);
        topic_grid(state, palette, *model, page_width - 36.0f, clicked);
        const Rect card = end_frame();
        record_region(state.screen_record, "model", card);
        // The offset has to be read while the scroll area is still the current window, hence
        // before it ends.
        if (home) remember_scroll_offset(state, "home", ImGui::GetScrollY());
        end_scroll_area(state, "model");
    } else {
        header_card(state, palette, *model,
                    Rect{area.x0, area.y0, area.x1, area.y0 + header_height});
        // The topics card with its scroll area, 14 points below the header.
        const Rect topics{area.x0, area.y0 + header_height + 14.0f, area.x1, area.y1};
        record_region(state.screen_record, "model", topics);
        paint_card(palette, topics);
        const Rect inner{topics.x0 + 18.0f, topics.y0 + 14.0f, topics.x1 - 18.0f,
                         topics.y1 - 14.0f};
        ImGui::SetCursorScreenPos(rect_min(inner));
        begin_scroll_area(state, "model", rect_size(inner));
        if (home) apply_scroll_request(state, "home");
        topic_grid(state, palette, *model, inner.x1 - inner.x0, clicked);
        if (home) remember_scroll_offset(state, "home", ImGui::GetScrollY());
        end_scroll_area(state, "model");
    }
    ImGui::PopID();
    if (clicked) queue_action(state, action::kind::Open{std::string(model_id), *clicked});
}

}  // namespace app
