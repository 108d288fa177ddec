// The enlarged-figure window's contents.
#include "ui/app_enlarged.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "ui/app_figures.h"
#include "ui/app_layout.h"

namespace app {

namespace {

constexpr float kTitleSize = 17.0f;
constexpr float kCaptionSize = 13.0f;
constexpr float kButtonHeight = 28.0f;
constexpr float kHeaderGap = 8.0f;
constexpr float kShortEnlargedInner =
    300.0f;                           // an inner height below this keeps the header to one row
constexpr float kLeastTitle = 48.0f;  // the least width a title is shown in

float button_width(std::string_view text) {
    return text_size(text, Family::Proportional, 13.0f).x + 24.0f;
}

// One item of the header's row: a button, or the counter (no region).
struct HeaderItem {
    std::string text;
    const char* region = nullptr;
    action::Kind kind;
    float width = 0.0f;
};

}  // namespace

void enlarged_figure(AppState& state, Gui& gui, const Palette& p, const FigureTextures& textures,
                     Effects& effects, std::size_t index, Rect inner,
                     std::vector<std::pair<std::string, Rect>>& regions) {
    OpenCapability& cap = std::get<OpenCapability>(state.view);
    ShownFigure& f = cap.figures[index];
    const std::size_t n = cap.figures.size();
    const float width = std::max(inner.x1 - inner.x0, 1.0f);

    // The header's items, left to right: the counter, "‹ Previous",
    // "Next ›" (with more than one figure) and "Close".
    std::vector<HeaderItem> items;
    if (n > 1) {
        const std::string counter = std::to_string(index + 1) + " of " + std::to_string(n);
        items.push_back({counter, nullptr, action::kind::Close{},
                         text_size(counter, Family::Proportional, 12.5f).x + 2.0f});
        items.push_back({"\u2039 Previous", "previous_button", action::kind::PreviousFigure{},
                         button_width("\u2039 Previous")});
        items.push_back({"Next \u203a", "next_button", action::kind::NextFigure{},
                         button_width("Next \u203a")});
    }
    items.push_back({"Close", "close_button", action::kind::Close{}, button_width("Close")});
    float row = 0.0f;
    for (const HeaderItem& it : items) row += it.width + kHeaderGap;
    row -= kHeaderGap;

    // The title beside the buttons when that leaves it a readable width,
    // else below them, on two lines at most. In a low window, where every
    // line is taken from the picture, it keeps to the buttons' row: one line
    // beside them, or none where they leave no room (the picture's hover
    // text then holds it).
    const float beside = width - row - 12.0f;
    const bool low = inner.y1 - inner.y0 < kShortEnlargedInner;
    const bool title_beside = low || beside >= std::min(160.0f, 0.45f * width);
    const bool title_shown = !low || beside >= kLeastTitle;
    const float title_width = title_beside ? beside : width;
    RowFlow flow;
    flow.x0 = row <= width ? inner.x1 - row : inner.x0;
    flow.y0 = inner.y0;
    flow.width = row <= width ? row + 1.0f : width;  // a point more: no rounding wraps the row
    flow.gap_x = kHeaderGap;
    flow.gap_y = 6.0f;
    for (const HeaderItem& it : items) {
        const ImVec2 at = flow.place(ImVec2(it.width, kButtonHeight));
        if (!it.region) {
            const ImVec2 s = text_size(it.text, Family::Proportional, 12.5f);
            paint_text_line(it.text, p.text_faint, false, at.x, at.y + (kButtonHeight - s.y) * 0.5f,
                            12.5f);
            continue;
        }
        ImGui::SetCursorScreenPos(at);
        const ButtonResponse r = outline_button(p.border, p.text_secondary, it.text);
        regions.emplace_back(it.region, r.rect);
        if (r.clicked) queue_action(state, it.kind);
    }
    const float title_top = title_beside ? inner.y0 + 2.0f : inner.y0 + flow.height() + 6.0f;
    ImGui::SetCursorScreenPos(ImVec2(inner.x0, title_top));
    // A title cut shows whole when hovered.
    Rect title{inner.x0, inner.y0, inner.x0, inner.y0};
    if (title_shown)
        title = text_label_lines(f.figure.title, p.text,
                                 {Family::Bold, kTitleSize, 0.0f, title_width}, low ? 1 : 2);
    const float header_bottom =
        std::max({title.y1, inner.y0 + (title_beside ? flow.height() : 0.0f)});

    // The room below the header: the picture as large as it fits, the
    // caption below it taking what it needs of the rest.
    const float top = header_bottom + 6.0f;
    const float room = std::max(inner.y1 - top, 1.0f);
    const bool captioned = !f.figure.caption.empty();
    const float caption_full =
        captioned ? text_size(f.figure.caption, Family::Proportional, kCaptionSize, width).y : 0.0f;
    const float caption_line = text_size("Ag", Family::Proportional, kCaptionSize).y;
    const EnlargedPicture layout = enlarged_picture(width, room, f.display_size.x, f.display_size.y,
                                                    caption_full, caption_line);
    const Extent d = layout.picture;
    const float x = inner.x0 + std::floor((width - d.x) * 0.5f);

    // The picture, drawn for its enlarged width.
    request_figure_picture(state, gui, effects, index, true, d.x, p.dark);
    const window::TextureData* tex = textures.find(cap.figures_list, index, true);
    if (!tex) tex = textures.find(cap.figures_list, index, false);
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    if (tex) {
        window::image(*tex, ImVec2(d.x, d.y));
        const std::string& caption = layout.caption_hovers ? f.figure.caption : std::string();
        if (!title_shown)
            hover_text(caption.empty() ? f.figure.title : f.figure.title + "\n\n" + caption);
        else if (!caption.empty())
            hover_text(caption);
        regions.emplace_back("enlarged_figure", Rect{x, top, x + d.x, top + d.y});
    } else {
        text_label("This figure could not be drawn.", p.error);
    }
    if (layout.caption > 0.0f) {
        ImGui::SetCursorScreenPos(ImVec2(inner.x0, top + d.y + 6.0f));
        if (layout.caption_scrolls)
            begin_scroll_area(state, "enlarged_caption", ImVec2(width, layout.caption));
        text_label(f.figure.caption, p.text_secondary,
                   {Family::Proportional, kCaptionSize, 0.0f,
                    layout.caption_scrolls ? width - 8.0f : width});
        if (layout.caption_scrolls) end_scroll_area(state, "enlarged_caption");
    }
}

}  // namespace app
