// The screens' shared drawing helpers, written once on top of Dear ImGui:
// what every screen needs and the toolkit lacks (regions recorded under the
// clip rule, text at any size and family, one-line labels cut with an
// ellipsis, labels of several styles on one baseline, wrapping rows, the
// outline and chip buttons, blurred shadows, named scroll areas with a
// floating thin scroll bar, a spinner, the side panel's animation, modal
// windows over a backdrop, hover texts and the pointing-hand cursor), and
// the frame's output record that the capability tabs write into.
//
// Pure parts (no toolkit context needed, tested as such): `clip_region`,
// `scroll_offset_for`, `RowFlow`, `layout_sections`, `step_fraction`,
// `upper_case`.
//
// Sections of the .cpp: regions and actions; text; buttons; decoration;
// rows and labels; scroll areas; animation; modals.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/app_apply.h"
#include "state/app_state.h"
#include "ui/app_fonts.h"
#include "ui/app_gui.h"
#include "ui/figure_textures.h"

namespace app {

// ---------------------------------------------------------------------------
// Regions and actions
// ---------------------------------------------------------------------------

// The part of `rect` inside `clip`; none when that is empty (min x ≥ max x
// or min y ≥ max y).
std::optional<Rect> clip_region(Rect rect, Rect clip);

// The region rule: records `rect` cut to `clip` under `name`, replacing an
// entry of that name; records nothing when the cut is empty.
void record_region(ScreenRecord& screen, const std::string& name, Rect rect, Rect clip);
// The same, cut to the current clip rectangle of the window being drawn.
void record_region(ScreenRecord& screen, const std::string& name, Rect rect);
// Records the last item drawn under the region rule.
void record_item_region(ScreenRecord& screen, const std::string& name);

// The last item's rectangle, the current clip rectangle and the current
// window's rectangle, in points.
Rect last_item_rect();
Rect current_clip_rect();
Rect current_window_rect();

// Conversions between Rect and the toolkit's vectors.
inline ImVec2 rect_min(const Rect& r) { return ImVec2(r.x0, r.y0); }
inline ImVec2 rect_max(const Rect& r) { return ImVec2(r.x1, r.y1); }
inline ImVec2 rect_size(const Rect& r) { return ImVec2(r.x1 - r.x0, r.y1 - r.y0); }
inline Rect rect_of(ImVec2 min, ImVec2 size) {
    return Rect{min.x, min.y, min.x + size.x, min.y + size.y};
}

// A toolkit colour as the toolkit's float colour.
ImVec4 colour_vec(ImU32 colour);

// Appends an action (marked as the user's) to the state's queue, run at the
// end of the frame.
void queue_action(AppState& state, action::Kind kind);

// The frame's output record of the central view: the actions the capability
// tabs ask for, in order, and whether an input was edited this frame.
struct FrameOutput {
    std::vector<action::Action> actions;
    bool edited = false;
    void queue(action::Kind kind);
};

// What the central view hands to every capability tab: the state, the
// window, the frame's palette, the tab's rectangle (points), the open
// capability, the frame's output record, the figures' textures and the
// frame's effects (figure drawings asked for). Tabs record their regions in
// `state.screen_record`.
struct TabContext {
    AppState& state;
    Gui& gui;
    const Palette& palette;
    Rect area;
    OpenCapability& cap;
    FrameOutput& out;
    const FigureTextures& textures;
    Effects& effects;
    float figure_room = 0.0f;  // the figures card: the height it can show at once
    float figure_view = 0.0f;  // ... and the height of the view it scrolls in
};

// Places a child area of the current window exactly on `area` (no padding,
// no toolkit scroll bar, no scrolling); always pair with end_area.
void begin_area(const char* id, Rect area);
void end_area();

// Draws a capability tab's card on `tab.area` (the card fill, a 1-point border, corners
// of 14), records it as the screen region `region`, and gives the rectangle its content
// goes in (18 points in from the sides, 14 from top and bottom); none when nothing fits.
std::optional<Rect> tab_card(TabContext& tab, const std::string& region);

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// The font to draw `family` at `size` with: its nearest bake, or the
// toolkit's current font when the program's fonts are not installed.
ImFont* font_for(Family family, float size);

// The lines of a text wrapped at `width`, as byte ranges of the text (each
// without the spaces that end it). Lines break at spaces and at line breaks
// only, so that a number ("0.391955"), a symbol name or an expression written
// without spaces ("f(2)=1.13534") stays whole on its line; only a word wider
// than the whole line is cut, at the last character that fits (at least one
// a line). `measure` gives the width of a piece of the text.
struct TextLine {
    std::size_t begin = 0, end = 0;
    bool operator==(const TextLine&) const = default;
};
std::vector<TextLine> wrap_lines(std::string_view text, float width,
                                 const std::function<float(std::string_view)>& measure);

// The size of a text at a size and family; wrapped at `wrap_width` when it
// is above 0 (as wrap_lines wraps it, a line as high as the size).
ImVec2 text_size(std::string_view text, Family family, float size, float wrap_width = 0.0f);

// The text cut at a character boundary and ended with "…" so that it fits
// `max_width`; the text itself when it fits (or max_width ≤ 0).
std::string ellipsize(std::string_view text, Family family, float size, float max_width);

// Paints one line of text at (x, y) (its top left) in the current window's
// draw list, cut with an ellipsis to `max_width` when that is above 0;
// the "bold" family when `bold`, else the proportional one. Returns the
// width painted.
float paint_text_line(std::string_view text, ImU32 colour, bool bold, float x, float y, float size,
                      float max_width = 0.0f);

// A label at the cursor (a toolkit item, so hover tests work): one line cut
// with an ellipsis at `max_width` when above 0, or, when `wrap_width` is
// above 0, wrapped to that width. Returns its rectangle.
struct TextOptions {
    Family family = Family::Proportional;
    float size = 14.5f;
    float max_width = 0.0f;
    float wrap_width = 0.0f;
    float line_gap = 0.0f;  // extra points between wrapped lines
};
Rect text_label(std::string_view text, ImU32 colour, const TextOptions& options = {});
// A label wrapped at `options.wrap_width` onto at most `max_lines` lines: a
// text that needs more ends its last line with "…" and shows whole as the
// hover text of the label.
Rect text_label_lines(std::string_view text, ImU32 colour, const TextOptions& options,
                      std::size_t max_lines);
// The height of a text wrapped at `wrap_width` with `line_gap` points between
// its lines, as text_label draws it.
float wrapped_height(std::string_view text, Family family, float size, float wrap_width,
                     float line_gap);

// A small heading: the text in upper case, 11.5 points, "bold" family, in
// `colour`, at the cursor. Returns its rectangle.
Rect section_heading(ImU32 colour, std::string_view text);

// ASCII and Latin-1 letters in upper case, other characters unchanged.
std::string upper_case(std::string_view text);

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

// What a button drew and what the pointer did with it this frame.
struct ButtonResponse {
    bool clicked = false;
    bool hovered = false;
    Rect rect;
};

// A button's looks: text style, minimum height, inner margin, fill (none:
// transparent), outline (none: no outline), text colour, corner radius.
struct ButtonLook {
    Family family = Family::Proportional;
    float text_size = 13.0f;
    float min_height = 28.0f;
    ImVec2 padding{12.0f, 6.0f};
    std::optional<ImU32> fill;
    std::optional<ImU32> hover_fill;
    std::optional<ImU32> outline;
    ImU32 text = 0;
    float rounding = 8.0f;
};
// A button at the cursor with the given looks; `id` tells apart buttons of
// equal text (the text is the id when empty).
ButtonResponse styled_button(std::string_view text, const ButtonLook& look,
                             std::string_view id = {});

// A button with a 1-point outline in `stroke`, its text at 13 points in
// `text_colour`, transparent fill, corner radius 8, at least 28 high.
ButtonResponse outline_button(ImU32 stroke, ImU32 text_colour, std::string_view text);

// The small choice button of tab strips and choices: card_alt fill, text
// and border outline when not selected; accent_soft fill, accent text and
// the accent halved (premultiplied) as outline when selected; 13-point
// text, 28 high; pointing hand while hovered.
ButtonResponse chip_button(const Palette& palette, std::string_view text, bool selected);

// A button without frame: only its text, at `size` in `family`.
ButtonResponse frameless_button(std::string_view text, Family family, float size, ImU32 colour,
                                std::string_view id = {});

// One clickable list row, `width` wide (0: the available width), 27 high:
// accent_soft with an accent bar at its left when selected, hover fill while
// hovered; its text at 13.5 points, in the accent colour when selected or
// emphasised; pointing hand while hovered. `id` tells apart rows of equal
// text.
ButtonResponse nav_row(const Palette& palette, std::string_view text, bool selected,
                       bool emphasised, std::string_view id = {}, float width = 0.0f);

// A tooltip at the pointer holding `text`, wrapped (as wrap_lines wraps)
// to fit inside the window: at most 30 times the body size wide, never wider
// than the window less its margins.
void tooltip(std::string_view text);
// While the last item is hovered: shows `text` as its tooltip.
void hover_text(std::string_view text);
// While the last item is hovered: the pointer is a pointing hand.
void hand_cursor();

// ---------------------------------------------------------------------------
// Decoration
// ---------------------------------------------------------------------------

// A soft shadow under a rounded rectangle: `rect` moved by `offset`, grown
// by layers up to `blur`, black at `alpha` fading outwards, drawn in `list`.
void blurred_shadow(ImDrawList* list, Rect rect, float rounding, ImVec2 offset, float blur,
                    std::uint8_t alpha);

// A framed box (fill, 1-point outline, rounding) around content drawn
// between begin_frame and end_frame, with inner margins (left, right, top,
// bottom) and the given width (the content's height decides the box's).
// end_frame returns the box's rectangle.
struct FrameLook {
    ImU32 fill = 0;
    std::optional<ImU32> stroke;
    float rounding = 12.0f;
    float left = 16.0f, right = 16.0f, top = 12.0f, bottom = 12.0f;
};
void begin_frame(const FrameLook& look, float width);
Rect end_frame();

// A spinner (a turning arc) of this diameter at the cursor, in `colour`.
void spinner(float diameter, ImU32 colour);

// ---------------------------------------------------------------------------
// Rows and labels
// ---------------------------------------------------------------------------

// Places items left to right from `x0`, starting a new line (at x0, below
// the tallest item of the line and `gap_y`) when an item would pass
// `x0 + width`; an item wider than the row stands alone on its line.
struct RowFlow {
    float x0 = 0.0f, y0 = 0.0f, width = 0.0f, gap_x = 8.0f, gap_y = 8.0f;
    float x = 0.0f, y = 0.0f, line_height = 0.0f;
    bool started = false;
    // The top left of the next item of this size.
    ImVec2 place(ImVec2 size);
    // The height used so far.
    float height() const { return started ? y + line_height - y0 : 0.0f; }
};
// A flow starting at the cursor, as wide as the available width (or `width`).
RowFlow wrapping_row(float width = 0.0f, float gap_x = 8.0f, float gap_y = 8.0f);
// Moves the cursor to the next item place of the flow for an item this size.
void wrap_next(RowFlow& flow, ImVec2 size);
// After the flow's last item: the cursor below the flow.
void end_wrapping_row(const RowFlow& flow);

// One section of a label: its text, family, size and colour.
struct LabelSection {
    std::string text;
    Family family = Family::Proportional;
    float size = 14.5f;
    ImU32 colour = 0;
};
// A run of one section placed on a line: its text, left x and line number.
struct PlacedRun {
    std::size_t section = 0;
    std::string text;
    float x = 0.0f;
    std::size_t line = 0;
};
// Lays sections out left to right, breaking lines at spaces before a word
// that would pass `wrap_width` (no breaking when ≤ 0); a word wider than the
// line stands alone. `measure(section, text)` gives a text's width.
std::vector<PlacedRun> layout_sections(
    std::span<const LabelSection> sections, float wrap_width,
    const std::function<float(std::size_t, std::string_view)>& measure);
// Draws the sections at the cursor on common baselines, wrapped at
// `wrap_width` (0: one line). Returns its rectangle.
Rect multi_section_label(std::span<const LabelSection> sections, float wrap_width);

// ---------------------------------------------------------------------------
// Scroll areas
// ---------------------------------------------------------------------------

// The offset a scroll request sets: Points → max(amount + last, 0); Top →
// 0; Bottom → 10 000 000 (the toolkit clamps it to the end).
float scroll_offset_for(const action::ScrollAmount& amount, float last_offset);

// Takes the state's pending scroll request when it names `name` and sets
// the current window's vertical offset from it (against the previous
// frame's recorded offset). Call inside the area, before its content.
void apply_scroll_request(AppState& state, const std::string& name);
// Records the current window's vertical offset under `name` (and the name
// among the frame's scroll areas).
void remember_scroll_offset(AppState& state, const std::string& name, float offset);

// While an object of this lives, the scroll areas begun are those of the
// page in the central view: where the state holds a placement for the page
// (AppState::place_scroll), each takes the offset it names (its start when
// it names none) as it begins. Its end counts one frame of the placement
// and drops the placement after its last.
class PageScrollAreas {
  public:
    explicit PageScrollAreas(AppState& state);
    ~PageScrollAreas();
    PageScrollAreas(const PageScrollAreas&) = delete;
    PageScrollAreas& operator=(const PageScrollAreas&) = delete;

  private:
    AppState& state_;
};

// A named vertical scroll area of `size` (0 or less in a direction: the
// available space) at the cursor: pending scroll request applied, the
// toolkit's own bar hidden, the floating thin bar drawn by end_scroll_area
// (2 points wide, 10 while the pointer is near it), the offset remembered.
// Always pair with end_scroll_area.
void begin_scroll_area(AppState& state, const std::string& name, ImVec2 size);
void end_scroll_area(AppState& state, const std::string& name);
// Whether a view drawn in this frame was told to scroll (a tab, a figure or
// an input brought into sight, a scroll request, a wheel turn): the toolkit
// moves it at the start of the next frame, so what this frame drew is not
// yet where it will stay.
bool scroll_landing();

// ---------------------------------------------------------------------------
// Animation
// ---------------------------------------------------------------------------

// The next value of an animated fraction moving towards 1 (shown) or 0 at
// the rate that takes `duration` seconds for the whole way.
float step_fraction(float current, bool shown, float dt, float duration);
// The fraction (0..1) of a show/hide animation kept under `id`, stepped by
// this frame's time; it starts at its end value.
float animated_fraction(ImGuiID id, bool shown, float duration = 0.18f);

// ---------------------------------------------------------------------------
// Modals
// ---------------------------------------------------------------------------

// A modal window: a backdrop over the whole display (clicks on it are
// reported) and a framed window of `size` centred on it, both in front of
// the panels, with a blurred shadow under the window.
struct ModalLook {
    ImU32 backdrop = 0;
    ImU32 fill = 0;
    ImU32 stroke = 0;
    float rounding = 14.0f;
    float margin = 24.0f;
    std::uint8_t shadow_alpha = 140;
};
struct ModalResult {
    bool backdrop_clicked = false;
    Rect frame;          // the window's rectangle
    bool shown = false;  // drawn in this frame (a window fitted to its content is
                         // measured, hidden, in the frame it first opens)
};
// Begins the modal's window (always pair with end_modal), its top left at
// `at`, else centred on the display. A size whose height is 0 or less makes
// the window as high as its content (measured in the frames before).
ModalResult begin_modal(const char* name, ImVec2 display, ImVec2 size, const ModalLook& look,
                        std::optional<ImVec2> at = std::nullopt);
void end_modal();

}  // namespace app
