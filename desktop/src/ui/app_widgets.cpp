// The screens' shared drawing helpers.
//
// Sections:
//   [SECTION] Regions and actions
//   [SECTION] Text
//   [SECTION] Buttons
//   [SECTION] Decoration
//   [SECTION] Rows and labels
//   [SECTION] Scroll areas
//   [SECTION] Animation
//   [SECTION] Modals
#include "ui/app_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <variant>

#include "ui/app_colour.h"

namespace app {

// ---------------------------------------------------------------------------
// [SECTION] Regions and actions
// ---------------------------------------------------------------------------

std::optional<Rect> clip_region(Rect rect, Rect clip) {
    // The overlap of the two: the larger of the near edges, the smaller of the far ones. With x
    // from 10 to 50 and a clip from 30 to 100 it runs from 30 to 50.
    Rect c{std::max(rect.x0, clip.x0), std::max(rect.y0, clip.y0), std::min(rect.x1, clip.x1),
           std::min(rect.y1, clip.y1)};
    // Strict comparisons, so rectangles that only touch, or one without area, give no region.
    if (c.x0 < c.x1 && c.y0 < c.y1) return c;
    return std::nullopt;
}

// A region wholly clipped away leaves the record untouched; a visible one replaces any earlier
// entry of that name.
void record_region(ScreenRecord& screen, const std::string& name, Rect rect, Rect clip) {
    if (auto c = clip_region(rect, clip)) screen.regions[name] = *c;
}

// Clips to the current window's draw list, so call it while the window or child that holds the
// item is still open.
void record_region(ScreenRecord& screen, const std::string& name, Rect rect) {
    record_region(screen, name, rect, current_clip_rect());
}

void record_item_region(ScreenRecord& screen, const std::string& name) {
    record_region(screen, name, last_item_rect());
}

Rect last_item_rect() {
    ImVec2 a = ImGui::GetItemRectMin();
    ImVec2 b = ImGui::GetItemRectMax();
    return Rect{a.x, a.y, b.x, b.y};
}

Rect current_clip_rect() {
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImVec2 a = list->GetClipRectMin();
    ImVec2 b = list->GetClipRectMax();
    return Rect{a.x, a.y, b.x, b.y};
}

Rect current_window_rect() { return rect_of(ImGui::GetWindowPos(), ImGui::GetWindowSize()); }

ImVec4 colour_vec(ImU32 colour) { return ImGui::ColorConvertU32ToFloat4(colour); }

void queue_action(AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind)});
}

void FrameOutput::queue(action::Kind kind) { actions.push_back(action::Action{std::move(kind)}); }

// Opens a borderless, transparent child exactly over the area. The result of BeginChild is not
// looked at, as EndChild is due even when the child is out of view: each call needs its end_area.
void begin_area(const char* id, Rect area) {
    ImGui::SetCursorScreenPos(rect_min(area));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImVec2 size = rect_size(area);
    // BeginChild takes a size of 0 as the space left and a negative one as a distance from the far
    // edge, so an area squeezed to nothing is given 1 point instead.
    ImGui::BeginChild(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground);
    // The child has read both values on opening; popping them here keeps them from reaching what
    // is drawn inside.
    ImGui::PopStyleVar(2);
}

void end_area() { ImGui::EndChild(); }

std::optional<Rect> tab_card(TabContext& tab, const std::string& region) {
    constexpr float kInsetX = 18.0f;
    constexpr float kInsetY = 14.0f;
    constexpr float kRounding = 14.0f;
    const Rect card = tab.area;
    record_region(tab.state.screen_record, region, card);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(rect_min(card), rect_max(card), tab.palette.card, kRounding);
    list->AddRect(rect_min(card), rect_max(card), tab.palette.border, kRounding, 0, 1.0f);
    const Rect inner{card.x0 + kInsetX, card.y0 + kInsetY, card.x1 - kInsetX, card.y1 - kInsetY};
    // The insets take 36 points of the width and 28 of the height. A card no larger than that is
    // still painted and recorded but has no room for contents, so the caller must check the
    // result.
    if (inner.x1 <= inner.x0 || inner.y1 <= inner.y0) return std::nullopt;
    return inner;
}

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

ImFont* font_for(Family family, float size) {
    ImFont* f = family_font(family, size);
    return f ? f : ImGui::GetFont();
}

// Breaks text at spaces and newlines into byte ranges of it, without copying. Each paragraph gives
// at least one line, so empty text gives one empty line. Spaces at a break or at a paragraph's
// start belong to no line. With one unit per character and width 5, "ab cd efg" gives {0, 5} and
// {6, 9}.
std::vector<TextLine> wrap_lines(std::string_view text, float width,
                                 const std::function<float(std::string_view)>& measure) {
    std::vector<TextLine> lines;
    const auto char_end = [&](std::size_t i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping over them keeps a cut from
        // falling inside a character.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) ++i;
        return i;
    };
    std::size_t para = 0;
    while (para <= text.size()) {
        std::size_t para_end = text.find('\n', para);
        if (para_end == std::string_view::npos) para_end = text.size();
        // The words of the paragraph, placed on lines from `start`.
        std::size_t start = text.find_first_not_of(' ', para);
        if (start == std::string_view::npos || start > para_end) start = para_end;
        std::size_t end = start;  // the end of the last word on the line
        std::size_t i = start;
        while (i < para_end) {
            const std::size_t word = text.find_first_not_of(' ', i);
            if (word == std::string_view::npos || word >= para_end) break;
            std::size_t word_end = text.find(' ', word);
            if (word_end == std::string_view::npos || word_end > para_end) word_end = para_end;
            // The first test means that the line already holds a word; without it a long first
            // word would leave an empty line before it. The width is measured from the line's
            // start, spaces between words included.
            if (end > start && measure(text.substr(start, word_end - start)) > width) {
                lines.push_back({start, end});
                start = word;
                end = word;
            }
            // A word wider than the line alone is cut where it reaches the edge.
            while (measure(text.substr(start, word_end - start)) > width) {
                // Taking at least one whole character guarantees progress even where the width is
                // less than a single glyph; otherwise the loop would not end.
                std::size_t cut = std::min(char_end(start), word_end);  // a character at least
                while (cut < word_end) {
                    const std::size_t next = std::min(char_end(cut), word_end);
                    if (measure(text.substr(start, next - start)) > width) break;
                    cut = next;
                }
                // Reached when one character is all that remains of the word and is itself too
                // wide: it stays on this line.
                if (cut >= word_end) break;
                lines.push_back({start, cut});
                start = cut;
            }
            end = word_end;
            i = word_end;
        }
        lines.push_back({start, end});
        para = para_end + 1;
    }
    return lines;
}

namespace {

std::vector<TextLine> font_lines(std::string_view text, ImFont* font, float size, float width) {
    return wrap_lines(text, width, [&](std::string_view piece) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, piece.data(), piece.data() + piece.size())
            .x;
    });
}

}  // namespace

ImVec2 text_size(std::string_view text, Family family, float size, float wrap_width) {
    ImFont* f = font_for(family, size);
    if (wrap_width <= 0.0f)
        return f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    float width = 0.0f;
    const std::vector<TextLine> lines = font_lines(text, f, size, wrap_width);
    for (const TextLine& l : lines)
        width = std::max(
            width,
            f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + l.begin, text.data() + l.end).x);
    return ImVec2(width, size * static_cast<float>(lines.size()));
}

std::string ellipsize(std::string_view text, Family family, float size, float max_width) {
    // A max_width of zero or less means no limit, not no room: callers short of space have to
    // leave the text out themselves.
    if (max_width <= 0.0f || text_size(text, family, size).x <= max_width) return std::string(text);
    static constexpr std::string_view kDots = "\xE2\x80\xA6";  // …
    // The longest prefix ending at a character boundary that fits with the
    // ellipsis (labels are short: a scan is enough).
    std::size_t best = 0;
    // Tries longer and longer prefixes, each measured with the ellipsis, up to the first that is
    // too wide. Where not even one character fits, best stays 0 and the ellipsis comes back alone,
    // even if it is wider than max_width.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) continue;
        std::string probe(text.substr(0, i));
        probe += kDots;
        if (text_size(probe, family, size).x > max_width) break;
        best = i;
    }
    std::string out(text.substr(0, best));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += kDots;
    return out;
}

// Paints straight into the draw list: the layout cursor stays put and no item is registered, so
// the caller reserves the space itself and a hover test does not refer to this text. The width
// returned is that of the text as shown, after any cut.
float paint_text_line(std::string_view text, ImU32 colour, bool bold, float x, float y, float size,
                      float max_width) {
    const Family family = bold ? Family::Bold : Family::Proportional;
    std::string shown = ellipsize(text, family, size, max_width);
    ImGui::GetWindowDrawList()->AddText(font_for(family, size), size, ImVec2(x, y), colour,
                                        shown.data(), shown.data() + shown.size());
    return text_size(shown, family, size).x;
}

namespace {

// A wrapped label whose lines stand `gap` points apart (the toolkit sets
// wrapped lines at the font size, which crowds small text), broken as
// wrap_lines breaks them.
Rect spaced_label(std::string_view text, ImU32 colour, const TextOptions& options) {
    ImFont* font = font_for(options.family, options.size);
    const std::vector<TextLine> lines = font_lines(text, font, options.size, options.wrap_width);
    float width = 0.0f;
    for (const TextLine& l : lines)
        width = std::max(width, font->CalcTextSizeA(options.size, FLT_MAX, 0.0f,
                                                    text.data() + l.begin, text.data() + l.end)
                                    .x);
    // The gap stands between lines only, so the box leaves out the last one: 3 lines at 14 points
    // with a gap of 4 are 3 * 18 - 4 = 50 points high.
    const float step = options.size + options.line_gap;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImRect bb(at, ImVec2(at.x + width,
                         at.y + step * static_cast<float>(lines.size()) - options.line_gap));
    // Moves the layout on even if ItemAdd then finds the box out of view and the drawing is
    // skipped, so text scrolled away keeps its height.
    ImGui::ItemSize(bb);
    if (ImGui::ItemAdd(bb, 0)) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            ImGui::GetWindowDrawList()->AddText(
                font, options.size, ImVec2(at.x, at.y + step * static_cast<float>(i)), colour,
                text.data() + lines[i].begin, text.data() + lines[i].end);
    }
    return Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
}

}  // namespace

Rect text_label_lines(std::string_view text, ImU32 colour, const TextOptions& options,
                      std::size_t max_lines) {
    ImFont* font = font_for(options.family, options.size);
    const std::vector<TextLine> lines = font_lines(text, font, options.size, options.wrap_width);
    // A limit of 0 means no limit. Text within the limit goes through text_label, so it looks the
    // same as an unlimited label.
    if (options.wrap_width <= 0.0f || max_lines == 0 || lines.size() <= max_lines)
        return text_label(text, colour, options);
    // The lines kept, the last one holding the rest of the text cut with "…".
    std::vector<std::string> shown;
    for (std::size_t i = 0; i + 1 < max_lines; ++i)
        shown.emplace_back(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    // Cut from the rest of the text, not from the wrapped line alone, so the ellipsis appears and
    // the line is filled up to the width before it.
    shown.push_back(ellipsize(text.substr(lines[max_lines - 1].begin), options.family, options.size,
                              options.wrap_width));
    float width = 0.0f;
    for (const std::string& l : shown)
        width = std::max(width, text_size(l, options.family, options.size).x);
    const float step = options.size + options.line_gap;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImRect bb(at, ImVec2(at.x + width,
                         at.y + step * static_cast<float>(shown.size()) - options.line_gap));
    ImGui::ItemSize(bb);
    if (ImGui::ItemAdd(bb, 0)) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            ImGui::GetWindowDrawList()->AddText(
                font, options.size, ImVec2(at.x, at.y + step * static_cast<float>(i)), colour,
                shown[i].data(), shown[i].data() + shown[i].size());
        hover_text(text);
    }
    return Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
}

// The height a wrapped text_label takes with these settings, known before anything is drawn. Two
// lines at 12.5 points with a gap of 3 are 15.5 * 2 - 3 = 28.
float wrapped_height(std::string_view text, Family family, float size, float wrap_width,
                     float line_gap) {
    const std::size_t lines = font_lines(text, font_for(family, size), size, wrap_width).size();
    return (size + line_gap) * static_cast<float>(std::max<std::size_t>(lines, 1)) - line_gap;
}

Rect text_label(std::string_view text, ImU32 colour, const TextOptions& options) {
    if (options.wrap_width > 0.0f) return spaced_label(text, colour, options);
    std::string shown = ellipsize(text, options.family, options.size, options.max_width);
    ImVec2 size = text_size(shown, options.family, options.size);
    size.y = std::max(size.y, options.size);
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImRect bb(at, ImVec2(at.x + size.x, at.y + size.y));
    ImGui::ItemSize(bb);
    if (ImGui::ItemAdd(bb, 0)) {
        ImGui::GetWindowDrawList()->AddText(font_for(options.family, options.size), options.size,
                                            at, colour, shown.data(), shown.data() + shown.size());
    }
    return Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
}

// Works on bytes: a to z and the two-byte letters led by 0xC3 change, the rest passes through, and
// the length stays the same. The bytes 0xC3 0xA9 (é) become 0xC3 0x89 (É).
std::string upper_case(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 small letters U+00E0..U+00FE (but U+00F7 ÷) are the
            // capitals plus 0x20 in their second byte.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
            ++i;
        }
    }
    return out;
}

Rect section_heading(ImU32 colour, std::string_view text) {
    return text_label(upper_case(text), colour, TextOptions{Family::Bold, 11.5f, 0.0f, 0.0f});
}

// ---------------------------------------------------------------------------
// [SECTION] Buttons
// ---------------------------------------------------------------------------

ButtonResponse styled_button(std::string_view text, const ButtonLook& look, std::string_view id) {
    // The outline, chip and frameless buttons only fill in a look and end here. The box is laid
    // out first, then the toolkit is asked for hover and click, and painting comes last since the
    // fill depends on the hover.
    ButtonResponse r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The visible text serves as the id when none is given, so two buttons with the same text in
    // one window and id scope need ids of their own; to the toolkit they would be one item.
    std::string_view key = id.empty() ? text : id;
    if (key.empty()) key = "##empty button";  // the window's own id is not an item id
    const ImGuiID gid = window->GetID(key.data(), key.data() + key.size());
    ImVec2 ts = text_size(text, look.family, look.text_size);
    // A 14-point text with 4 points of padding needs a height of 22; a min_height of 28 raises it,
    // and the text is then centred 7 points down.
    ImVec2 size(ts.x + 2.0f * look.padding.x,
                std::max(look.min_height, ts.y + 2.0f * look.padding.y));
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImRect bb(at, ImVec2(at.x + size.x, at.y + size.y));
    r.rect = Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
    ImGui::ItemSize(bb, look.padding.y);
    // Out of view: the box counts in the layout and the rectangle is valid, but there is no hover,
    // click or painting.
    if (!ImGui::ItemAdd(bb, gid)) return r;
    bool held = false;
    r.clicked = ImGui::ButtonBehavior(bb, gid, &r.hovered, &held);
    ImDrawList* list = window->DrawList;
    std::optional<ImU32> fill =
        (r.hovered || held) && look.hover_fill ? look.hover_fill : look.fill;
    if (fill) list->AddRectFilled(bb.Min, bb.Max, *fill, look.rounding);
    if (look.outline)
        list->AddRect(ImVec2(bb.Min.x + 0.5f, bb.Min.y + 0.5f),
                      ImVec2(bb.Max.x - 0.5f, bb.Max.y - 0.5f), *look.outline, look.rounding, 0,
                      1.0f);
    ImVec2 tp(bb.Min.x + look.padding.x, bb.Min.y + (size.y - ts.y) * 0.5f);
    list->AddText(font_for(look.family, look.text_size), look.text_size, tp, look.text, text.data(),
                  text.data() + text.size());
    return r;
}

ButtonResponse outline_button(ImU32 stroke, ImU32 text_colour, std::string_view text) {
    ButtonLook look;
    look.outline = stroke;
    look.text = text_colour;
    look.hover_fill = at_opacity(stroke, 0.35);
    return styled_button(text, look);
}

ButtonResponse chip_button(const Palette& palette, std::string_view text, bool selected) {
    ButtonLook look;
    if (selected) {
        look.fill = palette.accent_soft;
        look.text = palette.accent;
        look.outline = at_opacity(palette.accent, 0.5);
    } else {
        look.fill = palette.card_alt;
        look.hover_fill = palette.hover;
        look.text = palette.text;
        look.outline = palette.border;
    }
    ButtonResponse r = styled_button(text, look);
    hand_cursor();
    return r;
}

ButtonResponse frameless_button(std::string_view text, Family family, float size, ImU32 colour,
                                std::string_view id) {
    ButtonLook look;
    look.family = family;
    look.text_size = size;
    look.padding = ImVec2(4.0f, 4.0f);
    look.min_height = 28.0f;
    look.text = colour;
    return styled_button(text, look, id);
}

// A row 27 points high that follows the id rules of styled_button. A selected row has the soft
// fill and a mark at its left edge and does not change on hover; an emphasised one only takes the
// accent colour for its text.
ButtonResponse nav_row(const Palette& palette, std::string_view text, bool selected,
                       bool emphasised, std::string_view id, float row_width) {
    ButtonResponse r;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    std::string_view key = id.empty() ? text : id;
    if (key.empty()) key = "##empty row";
    const ImGuiID gid = window->GetID(key.data(), key.data() + key.size());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width =
        std::max(row_width > 0.0f ? row_width : ImGui::GetContentRegionAvail().x, 1.0f);
    ImRect bb(at, ImVec2(at.x + width, at.y + 27.0f));
    r.rect = Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, gid)) return r;
    bool held = false;
    r.clicked = ImGui::ButtonBehavior(bb, gid, &r.hovered, &held);
    ImDrawList* list = window->DrawList;
    if (selected) {
        list->AddRectFilled(bb.Min, bb.Max, palette.accent_soft, 7.0f);
        list->AddRectFilled(ImVec2(bb.Min.x, bb.Min.y + 6.0f),
                            ImVec2(bb.Min.x + 3.0f, bb.Min.y + 21.0f), palette.accent, 2.0f);
    } else if (r.hovered) {
        list->AddRectFilled(bb.Min, bb.Max, palette.hover, 7.0f);
    }
    const ImU32 colour = selected || emphasised ? palette.accent : palette.text;
    // Leaves 10 points at the left and 8 at the right. The floor of 10 matters because
    // paint_text_line takes zero or less as no limit, and a very narrow row would then paint its
    // whole text.
    paint_text_line(text, colour, false, bb.Min.x + 10.0f, bb.Min.y + 27.0f * 0.5f - 9.0f, 13.5f,
                    std::max(width - 18.0f, 10.0f));
    hand_cursor();
    return r;
}

void tooltip(std::string_view text) {
    if (text.empty()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 display = io.DisplaySize;
    // The tooltip's margins and a few points of the window's edge stay free.
    constexpr float kEdge = 8.0f;
    const float room = display.x - 2.0f * style.WindowPadding.x - 2.0f * kEdge;
    const float font = ImGui::GetFontSize();
    // With a 15-point font the text is at most 450 points wide, narrower where the window has less
    // room, but at least 40.
    const float width = std::max(std::min(font * 30.0f, room), 40.0f);
    // Placed by its size, known before it is drawn: below and right of the
    // pointer, else above it, moved left as far as the window's right edge
    // asks; where neither fits it stays inside the window over the pointer
    // (the toolkit's own placement would leave it cut at the window's edge).
    const ImVec2 text_extent = text_size(text, Family::Proportional, font, width);
    const ImVec2 size(text_extent.x + 2.0f * style.WindowPadding.x,
                      text_extent.y + 2.0f * style.WindowPadding.y);
    const ImVec2 mouse = io.MousePos;
    if (ImGui::IsMousePosValid(&mouse)) {
        // The fallback for a window too low for either place. In a height of 120, with a tooltip
        // 80 high and the pointer at 60, below would end at 164 and above would begin at -28, so y
        // becomes 120 - 8 - 80 = 32.
        const float lowest = std::max(display.y - kEdge - size.y, kEdge);
        float y = mouse.y + 24.0f;
        if (y + size.y > display.y - kEdge) y = mouse.y - 8.0f - size.y;
        if (y < kEdge) y = lowest;
        const float x = std::max(std::min(mouse.x + 16.0f, display.x - kEdge - size.x), kEdge);
        ImGui::SetNextWindowPos(ImVec2(x, y));
    }
    ImGui::BeginTooltip();
    text_label(text, ImGui::GetColorU32(ImGuiCol_Text),
               TextOptions{Family::Proportional, font, 0.0f, width});
    ImGui::EndTooltip();
}

// Refers to the item submitted last, as hand_cursor does, so call it before another item follows.
// Empty text shows nothing.
void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered()) tooltip(text);
}

void hand_cursor() {
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

// ---------------------------------------------------------------------------
// [SECTION] Decoration
// ---------------------------------------------------------------------------

void blurred_shadow(ImDrawList* list, Rect rect, float rounding, ImVec2 offset, float blur,
                    std::uint8_t alpha) {
    // Layers from the outside in, each a little more opaque: together they
    // approach `alpha` at the rectangle's edge and fade to nothing at `blur`.
    constexpr int kLayers = 10;
    // With blur 40 and alpha 100 the ten layers reach out 20, 18 and so on down to 2 points, each
    // drawn at 100 / 10 * 0.6 = 6 of 255; the darkness comes from their overlap.
    const float per = static_cast<float>(alpha) / static_cast<float>(kLayers);
    for (int i = 0; i < kLayers; ++i) {
        float grow = blur * 0.5f * static_cast<float>(kLayers - i) / static_cast<float>(kLayers);
        auto a = static_cast<int>(std::lround(per * 0.6f));
        list->AddRectFilled(ImVec2(rect.x0 + offset.x - grow, rect.y0 + offset.y - grow),
                            ImVec2(rect.x1 + offset.x + grow, rect.y1 + offset.y + grow),
                            IM_COL32(0, 0, 0, std::clamp(a, 1, 255)), rounding + grow);
    }
}

namespace {

// What end_frame needs from begin_frame. The box can be painted only once its content has fixed
// the height, yet must lie beneath it; the splitter records the two in separate channels and puts
// them in order at the end.
struct OpenFrame {
    FrameLook look;
    ImVec2 start;
    float width = 0.0f;
    ImDrawListSplitter splitter;  // channel 0 the box, channel 1 the content
    ImDrawList* list = nullptr;
};
// Frames being drawn, innermost last (user-interface thread only).
std::vector<std::unique_ptr<OpenFrame>> g_frames;

}  // namespace

// Frames may nest. Each call needs an end_frame in the same window, since the text wrap, the group
// and the split of the draw list are all left open here.
void begin_frame(const FrameLook& look, float width) {
    auto f = std::make_unique<OpenFrame>();
    f->look = look;
    f->start = ImGui::GetCursorScreenPos();
    f->width = width;
    f->list = ImGui::GetWindowDrawList();
    f->splitter.Split(f->list, 2);
    f->splitter.SetCurrentChannel(f->list, 1);
    ImGui::SetCursorScreenPos(ImVec2(f->start.x + look.left, f->start.y + look.top));
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width - look.left - look.right, 1.0f));
    // Kept behind a pointer, so that the vector growing for a nested frame does not move an outer
    // frame's open splitter.
    g_frames.push_back(std::move(f));
}

// Undoes begin_frame in reverse order, and needs an open frame: it takes the back of the vector
// without a test.
Rect end_frame() {
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    std::unique_ptr<OpenFrame> f = std::move(g_frames.back());
    g_frames.pop_back();
    // The last item is the group just ended. Only the height follows the content; the width is the
    // one asked for, even if the content is wider.
    float bottom = ImGui::GetItemRectMax().y + f->look.bottom;
    Rect r{f->start.x, f->start.y, f->start.x + f->width, bottom};
    f->splitter.SetCurrentChannel(f->list, 0);
    f->list->AddRectFilled(rect_min(r), rect_max(r), f->look.fill, f->look.rounding);
    if (f->look.stroke)
        f->list->AddRect(ImVec2(r.x0 + 0.5f, r.y0 + 0.5f), ImVec2(r.x1 - 0.5f, r.y1 - 0.5f),
                         *f->look.stroke, f->look.rounding, 0, 1.0f);
    f->splitter.Merge(f->list);
    // Goes back to the frame's corner and reserves the whole box, so that the margins count in the
    // layout and the frame is the last item for hover tests.
    ImGui::SetCursorScreenPos(rect_min(r));
    ImGui::Dummy(rect_size(r));
    return r;
}

// The angle follows the clock, so the speed does not depend on the frame rate: 6 radians a second
// is a turn in about 1.05 seconds. The arc covers 4.2 radians, about 240 degrees.
void spinner(float diameter, ImU32 colour) {
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(diameter, diameter));
    const float radius = diameter * 0.5f - 1.5f;
    const ImVec2 centre(at.x + diameter * 0.5f, at.y + diameter * 0.5f);
    const auto t = static_cast<float>(ImGui::GetTime());
    const float start = t * 6.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathArcTo(centre, radius, start, start + 4.2f, 24);
    list->PathStroke(colour, 0, 2.5f);
}

// ---------------------------------------------------------------------------
// [SECTION] Rows and labels
// ---------------------------------------------------------------------------

ImVec2 RowFlow::place(ImVec2 size) {
    // Gives each item the next free spot. In a width of 100 with gaps of 8, an item 60 by 20 goes
    // to x0; one 50 by 30 would then end at 118, so it goes to x0 again, 28 points lower.
    if (!started) {
        started = true;
        x = x0;
        y = y0;
        line_height = 0.0f;
    } else if (x > x0 && x + size.x > x0 + width) {
        // Not reached for the first item of a line: one wider than the row stays there instead of
        // leaving an empty line above it.
        y += line_height + gap_y;
        x = x0;
        line_height = 0.0f;
    }
    ImVec2 at(x, y);
    x += size.x + gap_x;
    line_height = std::max(line_height, size.y);
    return at;
}

RowFlow wrapping_row(float width, float gap_x, float gap_y) {
    RowFlow f;
    ImVec2 at = ImGui::GetCursorScreenPos();
    f.x0 = at.x;
    f.y0 = at.y;
    f.width = width > 0.0f ? width : ImGui::GetContentRegionAvail().x;
    f.gap_x = gap_x;
    f.gap_y = gap_y;
    return f;
}

void wrap_next(RowFlow& flow, ImVec2 size) { ImGui::SetCursorScreenPos(flow.place(size)); }

// Placing items leaves the cursor at the last one. Going back to the corner and reserving the full
// box makes what follows start beneath all the lines.
void end_wrapping_row(const RowFlow& flow) {
    ImGui::SetCursorScreenPos(ImVec2(flow.x0, flow.y0));
    ImGui::Dummy(ImVec2(flow.width, flow.height()));
}

// Flows sections of different looks one after another along shared lines. It yields offsets from
// the left edge and line numbers; heights are left to the caller. Pieces of one section on one
// line join into one run, and a word wider than wrap_width is not cut, unlike in wrap_lines.
std::vector<PlacedRun> layout_sections(
    std::span<const LabelSection> sections, float wrap_width,
    const std::function<float(std::size_t, std::string_view)>& measure) {
    std::vector<PlacedRun> runs;
    float x = 0.0f;
    std::size_t line = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        std::string_view text = sections[s].text;
        // Words with the spaces before them; a word that does not fit the
        // rest of the line moves to the next one without its spaces.
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t word_start = text.find_first_not_of(' ', i);
            std::size_t word_end =
                word_start == std::string_view::npos ? text.size() : text.find(' ', word_start);
            if (word_end == std::string_view::npos) word_end = text.size();
            std::string_view piece = text.substr(i, word_end - i);
            float w = measure(s, piece);
            if (wrap_width > 0.0f && x > 0.0f && x + w > wrap_width &&
                word_start != std::string_view::npos) {
                ++line;
                x = 0.0f;
                piece = text.substr(word_start, word_end - word_start);
                w = measure(s, piece);
            }
            if (!runs.empty() && runs.back().section == s && runs.back().line == line) {
                runs.back().text += piece;
            } else {
                runs.push_back(PlacedRun{s, std::string(piece), x, line});
            }
            x += w;
            i = word_end;
        }
    }
    return runs;
}

Rect multi_section_label(std::span<const LabelSection> sections, float wrap_width) {
    auto measure = [&](std::size_t s, std::string_view t) {
        return text_size(t, sections[s].family, sections[s].size).x;
    };
    std::vector<PlacedRun> runs = layout_sections(sections, wrap_width, measure);
    // Per line: the largest ascent and descent of its sections.
    std::vector<std::pair<float, float>> lines;
    for (const PlacedRun& r : runs) {
        if (lines.size() <= r.line) lines.resize(r.line + 1, {0.0f, 0.0f});
        const LabelSection& s = sections[r.section];
        ImFont* f = font_for(s.family, s.size);
        // Font metrics hold for the size the font was built at; this brings them to the size
        // drawn.
        float scale = s.size / std::max(f->FontSize, 1.0f);
        lines[r.line].first = std::max(lines[r.line].first, f->Ascent * scale);
        // ImGui's descent is negative, so the sign is turned to make it a height.
        lines[r.line].second = std::max(lines[r.line].second, -f->Descent * scale);
    }
    std::vector<float> tops(lines.size(), 0.0f);
    float y = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        tops[i] = y;
        y += lines[i].first + lines[i].second + 2.0f;
    }
    ImVec2 at = ImGui::GetCursorScreenPos();
    float width = 0.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const PlacedRun& r : runs) {
        const LabelSection& s = sections[r.section];
        ImFont* f = font_for(s.family, s.size);
        float scale = s.size / std::max(f->FontSize, 1.0f);
        // AddText takes the top of the text, so each run starts its own ascent above the shared
        // baseline: beside an ascent of 18, one of 11 begins 7 points lower.
        float baseline = tops[r.line] + lines[r.line].first;
        ImVec2 p(at.x + r.x, at.y + baseline - f->Ascent * scale);
        list->AddText(f, s.size, p, s.colour, r.text.data(), r.text.data() + r.text.size());
        width = std::max(width, r.x + measure(r.section, r.text));
    }
    float height = lines.empty() ? 0.0f : y - 2.0f;
    ImRect bb(at, ImVec2(at.x + width, at.y + height));
    ImGui::ItemSize(bb);
    ImGui::ItemAdd(bb, 0);
    return Rect{bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
}

// ---------------------------------------------------------------------------
// [SECTION] Scroll areas
// ---------------------------------------------------------------------------

float scroll_offset_for(const action::ScrollAmount& amount, float last_offset) {
    if (const auto* p = std::get_if<action::Points>(&amount))
        return std::max(p->points + last_offset, 0.0f);
    if (std::holds_alternative<action::Top>(amount)) return 0.0f;
    // The bottom: an offset beyond the content, which the toolkit cuts to the real maximum.
    return 10'000'000.0f;
}

namespace {

// The nearest view around the current scroll area that scrolls (the whole
// central view around a card), or null.
ImGuiWindow* scrolling_view_around() {
    // Walks up through the parents, passing over views whose content fits (their ScrollMax.y is
    // 0), and stops after the first window that is not itself a child.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    while (w->Flags & ImGuiWindowFlags_ChildWindow) {
        w = w->ParentWindow;
        if (w == nullptr) return nullptr;
        if (w->ScrollMax.y > 0.0f) return w;
    }
    return nullptr;
}

// A scroll request for an area whose content fits it (a card as tall as
// what it holds) moves the view around it instead: by the points asked,
// or until the area's top (bottom) meets the view's top (bottom).
bool pass_scroll_to_view(const action::ScrollAmount& amount) {
    ImGuiWindow* area = ImGui::GetCurrentWindow();
    // The area scrolls by itself: false tells the caller to set the area's own offset, as it does
    // where no view around it scrolls.
    if (area->ScrollMax.y > 0.0f) return false;
    ImGuiWindow* view = scrolling_view_around();
    if (view == nullptr) return false;
    constexpr float kMargin = 4.0f;
    float target = view->Scroll.y;
    if (const auto* p = std::get_if<action::Points>(&amount)) {
        target += p->points;
    } else if (std::holds_alternative<action::Top>(amount)) {
        // With the view scrolled to 50 and its top at 100, an area whose top stands at 300 gives
        // 50 + 300 - 100 - 4 = 246, which leaves that top 4 points below the view's.
        target += area->Pos.y - view->InnerRect.Min.y - kMargin;
    } else {
        target += area->Pos.y + area->Size.y - view->InnerRect.Max.y + kMargin;
    }
    ImGui::SetScrollY(view, std::clamp(target, 0.0f, view->ScrollMax.y));
    return true;
}

}  // namespace

// Acts on a request that names this area and uses it up; one for another area stays pending. It
// must run inside the area's child, since both ways of scrolling start from the current window.
void apply_scroll_request(AppState& state, const std::string& name) {
    if (!state.pending_scroll || state.pending_scroll->region != name) return;
    // The scroll asked for wins over where the page was to start.
    state.place_scroll.reset();
    if (pass_scroll_to_view(state.pending_scroll->amount)) {
        state.pending_scroll.reset();
        return;
    }
    float last = 0.0f;
    if (auto it = state.last_screen_record.scroll_offsets.find(name);
        it != state.last_screen_record.scroll_offsets.end())
        last = it->second;
    ImGui::SetScrollY(scroll_offset_for(state.pending_scroll->amount, last));
    state.pending_scroll.reset();
}

void remember_scroll_offset(AppState& state, const std::string& name, float offset) {
    state.screen_record.scroll_offsets[name] = offset;
    state.screen_record.scroll_areas.insert(name);
}

namespace {

// Whether the scroll areas being begun are the central view's page's.
bool g_page_areas = false;

}  // namespace

// The scroll areas begun while this object lives count as the page's and take their starting
// offsets from place_scroll. The flag is global and simply cleared at the end, so these scopes
// must not nest.
PageScrollAreas::PageScrollAreas(AppState& state) : state_(state) { g_page_areas = true; }

PageScrollAreas::~PageScrollAreas() {
    g_page_areas = false;
    // Starting offsets hold for a set number of scopes: with frames at 2 they are applied in two
    // and then dropped. A scroll request may have cleared them already, hence the test first.
    if (state_.place_scroll && --state_.place_scroll->frames == 0) state_.place_scroll.reset();
}

void begin_scroll_area(AppState& state, const std::string& name, ImVec2 size) {
    if (g_page_areas && state.place_scroll) {
        const auto it = state.place_scroll->offsets.find(name);
        const float offset = it == state.place_scroll->offsets.end() ? 0.0f : it->second;
        // Has to come before BeginChild, as it holds for the next window begun; -1 leaves the
        // horizontal scroll alone.
        ImGui::SetNextWindowScroll(ImVec2(-1.0f, std::max(offset, 0.0f)));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::BeginChild(name.c_str(), size, false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(2);
    apply_scroll_request(state, name);
    // The floating bar takes 6 points of the content's width.
    ImGui::PushItemWidth(-6.0f);
}

void end_scroll_area(AppState& state, const std::string& name) {
    ImGui::PopItemWidth();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float offset = ImGui::GetScrollY();
    const float max = ImGui::GetScrollMaxY();
    if (max > 0.0f) {
        // Expanded while the pointer is within 14 points of the right edge
        // (remembered from the last frame so that a drag keeps it wide).
        ImGuiStorage* storage = ImGui::GetStateStorage();
        const ImGuiID id = window->GetID("##floating_bar");
        const ImRect outer = window->Rect();
        ImVec2 mouse = ImGui::GetIO().MousePos;
        bool near = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
                    mouse.x >= outer.Max.x - 14.0f && mouse.x <= outer.Max.x;
        // The scroll bar's id is active while it is held, so the bar stays wide when a drag leaves
        // the edge.
        bool dragging = ImGui::GetActiveID() == id;
        bool wide = near || dragging;
        storage->SetBool(id, wide);
        const float bar = wide ? 10.0f : 2.0f;
        ImRect bb(ImVec2(outer.Max.x - 4.0f - bar, outer.Min.y + 4.0f),
                  ImVec2(outer.Max.x - 4.0f, outer.Max.y - 4.0f));
        ImS64 v = static_cast<ImS64>(offset);
        const ImS64 avail = static_cast<ImS64>(outer.GetHeight());
        // The range of v is contents less avail, which comes to max: a height of 300 with 500 more
        // to scroll gives contents of 800.
        const ImS64 contents = static_cast<ImS64>(outer.GetHeight() + max);
        // Within what the view around the area shows: a card scrolled partly
        // out of the central view keeps its bar inside the view.
        window->DrawList->PushClipRect(outer.Min, outer.Max, true);
        ImGui::KeepAliveID(id);
        // The offset is written back only when the bar was used: v is a whole number, and setting
        // it in every frame would drop the fraction of the offset.
        if (ImGui::ScrollbarEx(bb, id, ImGuiAxis_Y, &v, avail, contents,
                               ImDrawFlags_RoundCornersAll))
            ImGui::SetScrollY(static_cast<float>(v));
        window->DrawList->PopClipRect();
    }
    remember_scroll_offset(state, name, ImGui::GetScrollY());
    ImGui::EndChild();
}

// SetScrollY only sets a target, which a window takes up when it is next begun; FLT_MAX stands for
// no target. True therefore means that some active window has still to move.
bool scroll_landing() {
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && (w->ScrollTarget.x < FLT_MAX || w->ScrollTarget.y < FLT_MAX)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// [SECTION] Animation
// ---------------------------------------------------------------------------

float step_fraction(float current, bool shown, float dt, float duration) {
    // Moves in linear steps: from 0.25, with dt 0.05 and duration 0.2, the step is 0.25, giving
    // 0.5 when shown and 0 when hidden. A duration of zero or less jumps to the end.
    const float target = shown ? 1.0f : 0.0f;
    if (duration <= 0.0f) return target;
    const float step = std::max(dt, 0.0f) / duration;
    return shown ? std::min(current + step, 1.0f) : std::max(current - step, 0.0f);
}

// Each call moves the fraction on by the frame's DeltaTime, so ask for an id once a frame. The
// value lives in the current window's storage: the same id in another window is a separate
// animation.
float animated_fraction(ImGuiID id, bool shown, float duration) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // A fraction never seen starts at its end value: nothing animates when
    // the window opens.
    const ImGuiID seen = id ^ 0x5eedu;
    if (!storage->GetBool(seen, false)) {
        storage->SetBool(seen, true);
        storage->SetFloat(id, shown ? 1.0f : 0.0f);
        return shown ? 1.0f : 0.0f;
    }
    float f = step_fraction(storage->GetFloat(id, 0.0f), shown, ImGui::GetIO().DeltaTime, duration);
    storage->SetFloat(id, f);
    return f;
}

// ---------------------------------------------------------------------------
// [SECTION] Modals
// ---------------------------------------------------------------------------

ModalResult begin_modal(const char* name, ImVec2 display, ImVec2 size, const ModalLook& look,
                        std::optional<ImVec2> at) {
    // Draws two windows: a backdrop over the whole display, which carries the shadow, then the
    // dialog itself, left open for the caller's contents until end_modal.
    ModalResult out;
    const bool auto_height = size.y <= 0.0f;
    if (auto_height) {
        const ImGuiWindow* last = ImGui::FindWindowByName(name);
        // The content that decides the height is laid out only later, so the window's last known
        // height is used, or 200 the first time. It places the shadow; the toolkit sizes the
        // window itself.
        size.y = last ? last->SizeFull.y : 200.0f;
    }
    const ImVec2 pos = at ? *at : ImVec2((display.x - size.x) * 0.5f, (display.y - size.y) * 0.5f);
    out.frame = rect_of(pos, size);
    std::string backdrop_name = std::string(name) + "##backdrop";
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colour_vec(look.backdrop));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(backdrop_name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    // Brought forward in each frame, the backdrop first and the dialog after it, so that the
    // dialog stays above its own backdrop.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The backdrop is not hovered where the dialog covers it, so a click inside the dialog does
    // not count.
    out.backdrop_clicked = ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0);
    blurred_shadow(ImGui::GetWindowDrawList(), out.frame, look.rounding, ImVec2(0.0f, 10.0f), 40.0f,
                   look.shadow_alpha);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    if (at)
        ImGui::SetNextWindowPos(*at, ImGuiCond_Always);
    else
        ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                                ImVec2(0.5f, 0.5f));
    // Equal limits fix the width; the height is free up to 20 points less than the display's.
    if (auto_height)
        ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0.0f),
                                            ImVec2(size.x, display.y - 20.0f));
    else
        ImGui::SetNextWindowSize(size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colour_vec(look.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, colour_vec(look.stroke));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(look.margin, look.margin));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, look.rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings |
                     (auto_height ? ImGuiWindowFlags_AlwaysAutoResize : 0));
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    out.frame = current_window_rect();
    // A window sized by its content is hidden at first while the toolkit measures it, and what is
    // drawn in it then cannot be seen.
    out.shown = !ImGui::GetCurrentWindow()->Hidden;
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return out;
}

void end_modal() { ImGui::End(); }

}  // namespace app
