// Formulas on screen: ImGui metrics and painting, line breaking, condition
// shrinking and the details tab's formula block.
#include "ui/math_display.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "ui/app_fonts.h"

namespace math {

// [line breaking] ----------------------------------------------------------------

namespace {

// Builds the node form that is_wide_space reads: the tag "s", then the width in em.
json::Value space_node(double em) {
    return json::Value::array({json::Value::string("s"), json::Value::number(em)});
}

// The width is the node's first argument. One that does not read as a number makes the space not
// wide, so it stays inside its segment instead of breaking the formula.
bool is_wide_space(const json::Value& node) {
    if (tag_of(node) != Tag::S) return false;
    std::optional<double> em = arg(node, 1).to_f64();
    return em && *em >= 0.99;
}

// Gives both size fields of the style the same value, whereas condition_box lowers only the first
// when it shrinks.
MathBox layout_at(const MathContext& ctx, const json::Value& node, float size) {
    return layout_node(ctx, node, MathStyle{size, size, true});
}

}  // namespace

// With x, y ordinary nodes and S a 1-em space, the group x S S y gives [x] and [S y]: the first S
// opens a new segment, and the second finds that segment empty and is kept in it.
std::vector<std::vector<json::Value>> formula_segments(const json::Value& node) {
    if (tag_of(node) != Tag::G || !arg(node, 1).is_array()) return {{node}};
    std::vector<std::vector<json::Value>> segments(1);
    for (const json::Value& child : arg(node, 1).items()) {
        if (is_wide_space(child) && !segments.back().empty()) {
            segments.emplace_back();
            continue;
        }
        segments.back().push_back(child);
    }
    // A group that ends in a wide space leaves an empty last segment, dropped here. The size test
    // keeps the single empty segment of an empty group, so the result has at least one segment.
    if (segments.size() > 1 && segments.back().empty()) segments.pop_back();
    return segments;
}

// Measures each segment alone and adds up the widths to choose the lines, then lays out every line
// anew as one group. With 300 available and segments of 120, 130 and 100, the first two share a
// line (21 + 120 + 130 = 271) and the third starts another, since 21 + 271 + 100 = 392.
std::vector<MathBox> formula_lines(const MathContext& ctx, const json::Value& node,
                                   float available) {
    const float a = std::max(available, kMinWidth);
    MathBox whole = layout_at(ctx, node, kFormulaSize);
    if (whole.width <= a) return {std::move(whole)};

    std::vector<std::vector<json::Value>> lines;
    float line_width = 0.0f;
    for (std::vector<json::Value>& segment : formula_segments(node)) {
        const float width = layout_at(ctx, group_of(segment), kFormulaSize).width;
        // The emptiness test must come first, since back() needs an element. An empty line is
        // overwritten rather than joined, so no line begins with a joining space.
        if (lines.empty() || lines.back().empty()) {
            if (lines.empty()) lines.emplace_back();
            lines.back() = std::move(segment);
            line_width = width;
        } else if (kFormulaSize + line_width + width <= a) {
            lines.back().push_back(space_node(1.0));
            lines.back().insert(lines.back().end(), segment.begin(), segment.end());
            // One em at this size is kFormulaSize points, so the constant also serves as the width
            // of the joining space.
            line_width += kFormulaSize + width;
        } else {
            lines.push_back(std::move(segment));
            line_width = width;
        }
    }
    std::vector<MathBox> out;
    for (std::vector<json::Value>& line : lines) {
        const json::Value group = group_of(std::move(line));
        MathBox box = layout_at(ctx, group, kFormulaSize);
        // With 300 available, a line of 400 is laid out at 21 × 0.75 = 15.75, while one of 600
        // stops at the floor of 0.7, which is 14.7, and can remain too wide; draw_box then clips
        // it. A NaN width fails the comparison and passes through for show_formula to catch.
        if (box.width > a)
            box = layout_at(ctx, group, kFormulaSize * std::max(a / box.width, 0.7f));
        out.push_back(std::move(box));
    }
    return out;
}

MathBox condition_box(const MathContext& ctx, const json::Value& node, float available) {
    const float a = std::max(available, kMinWidth);
    MathBox box = layout_node(ctx, node, MathStyle{kConditionSize, kConditionSize, false});
    if (box.width > a) {
        const float size = std::max(kConditionSize * a / box.width, 0.75f * kConditionSize);
        box = layout_node(ctx, node, MathStyle{size, kConditionSize, false});
    }
    return box;
}

// [ImGui] ------------------------------------------------------------------------

namespace {

app::Family app_family(TextFamily family) {
    switch (family) {
    case TextFamily::Math:
        return app::Family::Math;
    case TextFamily::MathIt:
        return app::Family::MathIt;
    case TextFamily::MathBf:
        return app::Family::MathBf;
    case TextFamily::Prose:
        return app::Family::Proportional;
    }
    // Reached only by a value that matches none of the cases.
    return app::Family::Math;
}

// The callback that imgui_fonts installs. It ignores its first argument and takes the font from
// the current ImGui context, so the right context must be set before any layout.
TextShape imgui_shape(const void*, TextFamily family, float size, std::string_view text) {
    const ImFont* font = app::family_font(app_family(family), size);
    if (font == nullptr) return TextShape{nullptr, 0.0f, 0.93f * size};
    // FLT_MAX and a wrap width of 0 measure the text as one unbroken line. The end pointer is
    // passed because a string_view need not end in a null character.
    const float width =
        font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    // Ascent belongs to the font's own FontSize and is scaled to the requested size: an ascent of
    // 18 at 20 becomes 27 at 30.
    return TextShape{font, width, font->Ascent * size / font->FontSize};
}

ImVec2 at(Point p, float x, float y) { return ImVec2(p.x + x, p.y + y); }

// A box whose extent is finite; any other would paint garbage.
bool drawable(const MathBox& box) {
    return std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth);
}

// Allocates a hover-only rectangle for a box at the cursor and paints the box
// in it, its baseline `top_pad` + height below the rectangle's top, clipped 2
// points outside the rectangle.
void draw_box(const MathBox& box, float available, float extra_height, float top_pad,
              std::uint32_t colour) {
    // Read before Dummy, which moves the cursor past the rectangle.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 size(std::min(box.width, available), box.height + box.depth + extra_height);
    ImGui::Dummy(size);
    if (!ImGui::IsItemVisible()) return;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    // The last argument intersects this rectangle with the clip already in force, so a formula
    // scrolled partly out of its window stays inside it.
    painter->PushClipRect(ImVec2(pos.x - 2.0f, pos.y - 2.0f),
                          ImVec2(pos.x + size.x + 2.0f, pos.y + size.y + 2.0f), true);
    // For height 20, depth 6, extra height 4 and top pad 2, the rectangle is 30 tall, the baseline
    // lies 22 below its top and the box ends at 28, leaving 2 points below.
    paint_box(painter, box.items, colour, pos.x, pos.y + top_pad + box.height);
    painter->PopClipRect();
}

// The equation runs as one wrapped label: plain runs at 20, raised runs at
// 13.2 on the top of the line, lowered ones at 13.2 on its bottom.
void equation_label(const std::vector<std::pair<std::string, std::uint8_t>>& runs, float available,
                    std::uint32_t colour) {
    constexpr float kPlain = 20.0f, kSmall = 13.2f;
    // The text is a view into the caller's runs, so pieces must not outlive them.
    struct Piece {
        std::string_view text;
        const ImFont* font;
        float size;
        float x;
        float y;  // top, relative to the label
    };
    // Pieces are placed first and painted later, because the label's size must be known when its
    // rectangle is allocated.
    std::vector<Piece> pieces;
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    for (const auto& [text, style] : runs) {
        const float size = style == 1 || style == 2 ? kSmall : kPlain;
        // A lowered run starts 20 - 13.2 = 6.8 down, so its bottom meets the bottom of the line.
        const float dy = style == 1 ? 0.0f : style == 2 ? kPlain - kSmall : 0.0f;
        const ImFont* font = app::family_font(app::Family::Proportional, size);
        if (font == nullptr) continue;
        std::string_view rest = text;
        while (!rest.empty()) {
            // One word with the spaces after it.
            std::size_t end = rest.find(' ');
            // In "ab  cd" the first space is at 2 and the next other character at 4, so the word
            // is "ab  ". Trailing spaces give npos, which the next line turns into the full
            // length; end is thus at least 1 and the loop advances.
            end = end == std::string_view::npos ? rest.size() : rest.find_first_not_of(' ', end);
            if (end == std::string_view::npos) end = rest.size();
            std::string_view word = rest.substr(0, end);
            rest.remove_prefix(end);
            const float w =
                font->CalcTextSizeA(size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
            // The test on x leaves a word wider than the whole label at the start of its line
            // instead of putting an empty line before it. As x carries over between runs, a line
            // can also break between two runs.
            if (x > 0.0f && x + w > available) {
                x = 0.0f;
                y += kPlain;
            }
            pieces.push_back({word, font, size, x, y + dy});
            x += w;
            widest = std::max(widest, x);
        }
    }
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::min(widest, available), y + kPlain));
    if (!ImGui::IsItemVisible()) return;
    ImDrawList* painter = ImGui::GetWindowDrawList();
    for (const Piece& p : pieces)
        painter->AddText(p.font, p.size, ImVec2(pos.x + p.x, pos.y + p.y), colour, p.text.data(),
                         p.text.data() + p.text.size());
}

}  // namespace

// The null first field is the argument that imgui_shape ignores.
MathFonts imgui_fonts() { return MathFonts{nullptr, &imgui_shape}; }

MathBox layout_with_fonts(ImGuiContext* context, const json::Value& node, float size,
                          std::uint32_t colour) {
    // Measuring uses the current context, so the given one is made current for the layout and the
    // caller's is put back afterwards.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    MathBox box =
        layout_node(MathContext{imgui_fonts(), colour, colour}, node, MathStyle{size, size, true});
    ImGui::SetCurrentContext(previous);
    return box;
}

void paint_box(ImDrawList* painter, const std::vector<MathItem>& items, std::uint32_t colour,
               float x, float y) {
    // Shared by all polylines of the box and cleared for each, so its storage is reused.
    std::vector<ImVec2> points;
    for (const MathItem& item : items) {
        switch (item.kind) {
        case ItemKind::Text:
            if (item.text.empty()) break;
            painter->AddText(item.font, item.size, at(item.a, x, y), item.colour, item.text.data(),
                             item.text.data() + item.text.size());
            break;
        case ItemKind::Rect:
            painter->AddRectFilled(at(item.a, x, y), at(item.b, x, y), colour, 0.0f);
            break;
        case ItemKind::Polyline:
            if (item.stroke <= 0.0f) break;
            points.clear();
            for (Point p : item.points) points.push_back(at(p, x, y));
            // ImDrawFlags_None leaves the line open; its last point is not joined to the first.
            painter->AddPolyline(points.data(), static_cast<int>(points.size()), colour,
                                 ImDrawFlags_None, item.stroke);
            break;
        case ItemKind::Dot:
            // A segment count of 0 lets ImGui choose one from the radius.
            painter->AddCircleFilled(at(item.a, x, y), item.radius, colour, 0);
            break;
        case ItemKind::Ring:
            painter->AddCircle(at(item.a, x, y), item.radius, colour, 0, item.stroke);
            break;
        }
    }
}

void show_formula(const data::CapData& cap, std::uint32_t text_colour) {
    const float available = std::max(ImGui::GetContentRegionAvail().x, kMinWidth);
    // parse_node serves only as a validity check here; the layout below reads the same JSON node
    // itself.
    if (!cap.math || !parse_node(*cap.math).ok()) {
        equation_label(cap.eq, available, text_colour);
        return;
    }
    const MathContext ctx{imgui_fonts(), text_colour, text_colour};
    const std::vector<MathBox> lines = formula_lines(ctx, *cap.math, available);
    // All lines are checked before the first is drawn, so the label never follows a half-painted
    // formula.
    if (!std::all_of(lines.begin(), lines.end(), drawable)) {
        equation_label(cap.eq, available, text_colour);
        return;
    }
    // Each call allocates its own rectangle and so moves the cursor, which stacks the lines
    // downwards.
    for (const MathBox& line : lines) draw_box(line, available, 4.0f, 2.0f, text_colour);
}

bool show_condition_math(const json::Value& node, std::uint32_t text_colour) {
    const float available = std::max(ImGui::GetContentRegionAvail().x, kMinWidth);
    const MathContext ctx{imgui_fonts(), text_colour, text_colour};
    const MathBox box = condition_box(ctx, node, available);
    // Checked before draw_box allocates anything, so on false the cursor has not moved and the
    // caller can put its text in the same place.
    if (!drawable(box)) return false;
    draw_box(box, available, 2.0f, 1.0f, text_colour);
    return true;
}

}  // namespace math
