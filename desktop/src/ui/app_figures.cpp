// The Figures tab.
#include "ui/app_figures.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "state/app_actions.h"
#include "ui/app_colour.h"
#include "ui/app_layout.h"

namespace app {

namespace {

// The title, count and hint are centred in this height, and figures_tab starts the figures 4
// points below it, so a change moves both.
constexpr float kCardHeaderHeight = 22.0f;

void figures_header(TabContext& tab, const Rect& inner) {
    const Palette& p = tab.palette;
    const float h = text_size("Figures", Family::Bold, 15.0f).y;
    const float y = inner.y0 + (kCardHeaderHeight - h) * 0.5f;
    float x = inner.x0 + paint_text_line("Figures", p.text, true, inner.x0, y, 15.0f);
    const std::size_t n = tab.cap.figures.size();
    if (n == 0) return;
    const std::string count = std::to_string(n);
    const float ch = text_size(count, Family::Proportional, 12.5f).y;
    paint_text_line(count, p.text_faint, false, x + 8.0f,
                    inner.y0 + (kCardHeaderHeight - ch) * 0.5f, 12.5f);
    const char* hint = "click a figure to enlarge";
    const ImVec2 hs = text_size(hint, Family::Proportional, 12.0f);
    // The hint gives way on a narrow card: at a right edge of 400 and a hint 150 wide it would
    // start at 250, so it is drawn only if the title ends before 210. The 40 points leave room for
    // the count.
    if (inner.x1 - hs.x > x + 40.0f)
        paint_text_line(hint, p.text_faint, false, inner.x1 - hs.x,
                        inner.y0 + (kCardHeaderHeight - hs.y) * 0.5f, 12.0f);
}

void figures_placeholder(TabContext& tab, const Rect& area) {
    const Palette& p = tab.palette;
    ImGui::SetCursorScreenPos(ImVec2(area.x0, area.y0 + 4.0f));
    if (tab.cap.computing || tab.cap.figures_due) {
        spinner(16.0f, p.text_secondary);
        ImGui::SameLine();
    }
    text_label(figures_placeholder_text(tab.cap), p.text_faint);
}

// One figure's cell: title (grid), picture or failure text, hover and click.
void figure_cell(TabContext& tab, std::size_t i, const Rect& cell, bool grid) {
    const Palette& p = tab.palette;
    ShownFigure& f = tab.cap.figures[i];
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (grid)
        paint_text_line(f.figure.title, p.text_secondary, true, cell.x0 + 2.0f, cell.y0 + 2.0f,
                        13.5f, std::max(cell.x1 - cell.x0 - 4.0f, 1.0f));
    // A natural size under one point counts as 1, as in largest_aspect, so neither side is zero or
    // negative.
    const float nw = std::max(f.display_size.x, 1.0f);
    const float nh = std::max(f.display_size.y, 1.0f);
    const Rect image = figure_image_rect(cell, nw, nh, grid);
    ImGui::SetCursorScreenPos(rect_min(image));
    // Every cell uses the label "##figure", so the index is what keeps the ids of a grid's buttons
    // apart. ImGui asserts on an invisible button of zero size, hence the minimum of 1 per side.
    ImGui::PushID(static_cast<int>(i));
    ImGui::InvisibleButton("##figure", ImVec2(std::max(image.x1 - image.x0, 1.0f),
                                              std::max(image.y1 - image.y0, 1.0f)));
    ImGui::PopID();
    // Both queries refer to the last item submitted, so they must stay ahead of any further
    // widget.
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    record_region(tab.state.screen_record, "figure:" + std::to_string(i + 1), image);
    list->AddRectFilled(rect_min(image), rect_max(image), p.card_alt, 10.0f);
    // Asked for on each frame with the width taken now, so a resize or a theme change reaches the
    // worker. The texture found below is drawn over the whole rectangle, whatever its pixel size.
    request_figure_picture(tab.state, tab.gui, tab.effects, i, false, image.x1 - image.x0, p.dark);
    if (const window::TextureData* texture = tab.textures.find(tab.cap.figures_list, i, false)) {
        window::add_image(list, *texture, rect_min(image), rect_max(image));
    } else {
        // Until its first picture comes the figure holds its place at its
        // final size, so that nothing moves when the picture arrives.
        const bool failed = !f.in_place.pending;
        // No texture and nothing pending counts as a failure. The flag is read after the request
        // above, so that a drawing just asked for can show as under way.
        const char* text = failed ? "This figure could not be drawn." : "Drawing the figure";
        const ImVec2 s = text_size(text, Family::Proportional, 13.0f);
        // Centred, but never starting left of the picture: for a picture from 100 to 180 and a
        // text 150 wide, centring gives 65 and the text starts at 100.
        paint_text_line(text, failed ? p.error : p.text_faint, false,
                        std::max((image.x0 + image.x1 - s.x) * 0.5f, image.x0),
                        (image.y0 + image.y1 - s.y) * 0.5f, 13.0f, image.x1 - image.x0);
    }
    // Drawn after the picture, which would otherwise cover the border.
    list->AddRect(rect_min(image), rect_max(image), hovered ? at_opacity(p.accent, 0.6) : p.border,
                  10.0f, 0, 1.0f);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        tooltip(f.figure.caption);
    }
    if (clicked)
        tab.out.queue(action::kind::Enlarge{action::ByNumber{static_cast<std::uint64_t>(i + 1)}});
}

// Scrolls the views around the figures so that a cell is seen whole.
void bring_into_view(const Rect& cell) {
    // Only the vertical extent is tested: with a view from 100 to 500, a cell from 450 to 700
    // scrolls and one from 120 to 480 leaves the view alone. A cell taller than the view always
    // asks for a scroll.
    const Rect clip = current_clip_rect();
    if (cell.y0 >= clip.y0 && cell.y1 <= clip.y1) return;
    ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(rect_min(cell), rect_max(cell)),
                        ImGuiScrollFlags_KeepVisibleEdgeY);
}

}  // namespace

std::string figures_placeholder_text(const OpenCapability& cap) {
    // Work under way is tested first, so it is reported even while a result is present; the
    // result's presence must be tested before solved is read.
    if (cap.computing || cap.figures_due) return "Drawing the figures";
    if (!cap.result) return "The figures appear with the answer.";
    if (!cap.result->solved) return "No figure: these inputs were not computed.";
    return "No figure is drawn for these inputs.";
}

float pixels_per_point(const Gui& gui) {
    // The window's frame carries the zoom in its framebuffer scale already
    // (the display's pixels per unit times the zoom); the zoom alone stands
    // in where no frame has set the scale.
    const float fb = ImGui::GetIO().DisplayFramebufferScale.x;
    // Multiplying by the zoom here would count it twice: a display scale of 2 at zoom 1.25 already
    // arrives as 2.5.
    if (fb > 0.0f) return fb;
    const float zoom = gui.port && gui.port->zoom ? gui.port->zoom() : 1.0f;
    return std::max(zoom, 0.01f);
}

void request_figure_picture(AppState& state, const Gui& gui, Effects& effects, std::size_t index,
                            bool enlarged, float width_points, bool dark) {
    const OpenCapability* cap = open_capability_of(state);
    if (!cap || index >= cap->figures.size()) return;
    const int width = raster_width(pixels_per_point(gui), width_points);
    const float natural = std::max(cap->figures[index].display_size.x, 1.0f);
    // The scale comes from the final pixel width, so the two agree: 1040 pixels for a natural
    // width of 520 give a scale of 2.
    redraw_figure(state, effects, index, enlarged, static_cast<std::uint32_t>(width),
                  static_cast<float>(width) / natural, dark);
}

// One ratio serves all cells, so the tallest shape decides: 520 x 340 (about 0.65) beside 400 x
// 400 gives 1. Each ratio is above zero, so the fallback applies only to an empty list.
float largest_aspect(const std::vector<ShownFigure>& figures) {
    float aspect = 0.0f;
    for (const ShownFigure& f : figures)
        aspect =
            std::max(aspect, std::max(f.display_size.y, 1.0f) / std::max(f.display_size.x, 1.0f));
    return aspect > 0.0f ? aspect : 340.0f / 520.0f;
}

void figures_tab(TabContext& tab) {
    const Palette& p = tab.palette;
    const std::optional<Rect> content = tab_card(tab, "figures");
    if (!content) return;
    const Rect inner = *content;
    begin_area("##figures_tab", inner);
    figures_header(tab, inner);
    const Rect area{inner.x0, inner.y0 + kCardHeaderHeight + 4.0f, inner.x1, inner.y1};
    std::vector<ShownFigure>& figures = tab.cap.figures;
    const std::size_t n = figures.size();
    // Taken and cleared in one step, even without figures, so a request scrolls once and does not
    // hold the view against the user on later frames. The early return above leaves it waiting.
    const std::optional<std::size_t> bring = std::exchange(tab.cap.scroll_to_figure, std::nullopt);
    if (n == 0) {
        figures_placeholder(tab, area);
    } else {
        const float aspect = largest_aspect(figures);
        // The chips' height is known only once they have wrapped, so this choice uses the one
        // measured when they were last drawn.
        const FigureArrangement arrangement =
            arrange_figures(n, aspect, area.x1 - area.x0, tab.figure_room,
                            tab.cap.measured.figure_chips, tab.figure_view);
        tab.state.screen_record.figures_one_at_a_time = arrangement.tabs;
        if (arrangement.tabs) {
            ImGui::SetCursorScreenPos(rect_min(area));
            // A selection left over from a longer list falls back to the last figure: 5 with three
            // figures becomes 2. Here n is at least 1, so n - 1 cannot wrap round.
            const std::size_t selected = std::min<std::size_t>(tab.cap.selected_figure, n - 1);
            std::vector<std::string> titles;
            for (const ShownFigure& f : figures) titles.push_back(f.figure.title);
            const std::vector<std::string> labels = figure_tab_labels(titles);
            // The tabs wrap onto further rows when they do not fit.
            RowFlow flow = wrapping_row(area.x1 - area.x0, 6.0f, 6.0f);
            for (std::size_t i = 0; i < n; ++i) {
                wrap_next(flow, ImVec2(text_size(labels[i], Family::Proportional, 13.0f).x + 24.0f,
                                       28.0f));
                ImGui::PushID(static_cast<int>(i));
                const ButtonResponse r = chip_button(p, labels[i], i == selected);
                ImGui::PopID();
                // The full title is offered on hover only where the label differs from it.
                if (labels[i] != titles[i]) hover_text(titles[i]);
                record_region(tab.state.screen_record, "figure_tab:" + std::to_string(i + 1),
                              r.rect);
                if (r.clicked)
                    tab.out.queue(action::kind::ShowFigure{
                        action::ByNumber{static_cast<std::uint64_t>(i + 1)}});
            }
            end_wrapping_row(flow);
            tab.cap.measured.figure_chips = flow.height();
            // The cell is placed by this frame's chip height, not the stored one, so it clears the
            // chips even when they have just wrapped onto another row.
            const float top = area.y0 + flow.height() + 10.0f;
            const float width = arrangement.width;
            const float x0 = area.x0 + std::max((area.x1 - area.x0 - width) * 0.5f, 0.0f);
            const Rect cell{x0, top, x0 + width, top + aspect * width};
            figure_cell(tab, selected, cell, false);
            if (bring) bring_into_view(cell);
        } else {
            const std::vector<Rect> cells = figure_cells(n, aspect, arrangement, area);
            for (std::size_t i = 0; i < n; ++i) figure_cell(tab, i, cells[i], true);
            // The requested index may lie past the end of the list, so it is checked before it
            // picks a cell.
            if (bring && *bring < n) bring_into_view(cells[*bring]);
        }
    }
    end_area();
}

}  // namespace app
