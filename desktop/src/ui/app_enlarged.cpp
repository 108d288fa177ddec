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

constexpr float kEnlargedHeaderHeight = 30.0f;

constexpr float kWindowMargins = 2.0f * 20.0f;  // the window's inner margin, top and bottom
constexpr float kHeaderButtons = 310.0f;        // the header's counter and buttons, about
constexpr float kScreenShare = 0.94f;           // the window stays within this share of the height

float caption_height(const ShownFigure& f, float width) {
    if (f.figure.caption.empty()) return 0.0f;
    return 4.0f + text_size(f.figure.caption, Family::Proportional, 13.0f, width).y + 8.0f;
}

// The picture's size: as large as the screen allows, and small enough that
// the title row and the whole caption fit on the screen below it.
ImVec2 display_size_of(const ShownFigure& f, ImVec2 display) {
    const float fw = std::max(f.display_size.x, 1.0f);
    const float fh = std::max(f.display_size.y, 1.0f);
    float s = enlarged_scale(display.x, display.y, fw, fh);
    const float limit = kScreenShare * display.y - kWindowMargins - 6.0f;
    // A narrower picture wraps the title and the caption onto more lines: a
    // few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const float title = std::max(
            kEnlargedHeaderHeight,
            text_size(f.figure.title, Family::Bold, 17.0f, std::max(s * fw - kHeaderButtons, 40.0f))
                .y);
        const float room = limit - title - caption_height(f, s * fw);
        if (s * fh <= room) break;
        s = std::max(room / fh, 0.2f);
        if (s == 0.2f) break;
    }
    return ImVec2(s * fw, s * fh);
}

float button_width(std::string_view text) {
    return text_size(text, Family::Proportional, 13.0f).x + 24.0f;
}

}  // namespace

ImVec2 enlarged_content_size(const OpenCapability& cap, std::size_t index, ImVec2 display) {
    const ShownFigure& f = cap.figures[index];
    const ImVec2 d = display_size_of(f, display);
    return ImVec2(d.x, kEnlargedHeaderHeight + 6.0f + d.y + caption_height(f, d.x));
}

void enlarged_figure(AppState& state, Gui& gui, const Palette& p, std::size_t index, ImVec2 display,
                     std::vector<std::pair<std::string, Rect>>& regions) {
    OpenCapability& cap = std::get<OpenCapability>(state.view);
    ShownFigure& f = cap.figures[index];
    const std::size_t n = cap.figures.size();
    const ImVec2 d = display_size_of(f, display);
    // The contents are the picture's width, centred in the window.
    ImVec2 start = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    if (avail > d.x) start.x += std::floor((avail - d.x) * 0.5f);
    const float right = start.x + d.x;

    // The header, from the right edge leftwards.
    float x = right - button_width("Close");
    auto button = [&](const char* text, const char* region, action::Kind kind) {
        ImGui::SetCursorScreenPos(ImVec2(x, start.y + 1.0f));
        const ButtonResponse r = outline_button(p.border, p.text_secondary, text);
        regions.emplace_back(region, r.rect);
        if (r.clicked) queue_action(state, std::move(kind));
    };
    button("Close", "close_button", action::kind::Close{});
    float left_of = x;
    if (n > 1) {
        x -= 8.0f + button_width("Next \u203a");
        button("Next \u203a", "next_button", action::kind::NextFigure{});
        x -= 8.0f + button_width("\u2039 Previous");
        button("\u2039 Previous", "previous_button", action::kind::PreviousFigure{});
        const std::string counter = std::to_string(index + 1) + " of " + std::to_string(n);
        const ImVec2 cs = text_size(counter, Family::Proportional, 12.5f);
        x -= 10.0f + cs.x;
        paint_text_line(counter, p.text_faint, false, x, start.y + (28.0f - cs.y) * 0.5f, 12.5f);
        left_of = x;
    }
    ImGui::SetCursorScreenPos(start);
    const float title_w = std::max(left_of - 12.0f - start.x, 40.0f);
    const Rect title = text_label(f.figure.title, p.text, {Family::Bold, 17.0f, 0.0f, title_w});
    const float below = std::max(title.y1, start.y + kEnlargedHeaderHeight);
    ImGui::SetCursorScreenPos(ImVec2(start.x, below + 6.0f));

    // The picture, drawn for its enlarged width.
    request_figure_picture(state, gui, f, true, index, d.x, p.dark);
    const window::Texture& tex = f.enlarged.texture ? f.enlarged.texture : f.in_place.texture;
    if (tex) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        window::image(*tex, d);
        regions.emplace_back("enlarged_figure", Rect{at.x, at.y, at.x + d.x, at.y + d.y});
    } else {
        text_label("This figure could not be drawn.", p.error);
    }
    if (!f.figure.caption.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(
            start.x, ImGui::GetCursorScreenPos().y + 4.0f - ImGui::GetStyle().ItemSpacing.y));
        text_label(f.figure.caption, p.text_secondary, {Family::Proportional, 13.0f, 0.0f, d.x});
    }
}

}  // namespace app
