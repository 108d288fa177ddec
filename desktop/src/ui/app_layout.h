// Pure layouts of the screens: sizes in, rectangles and counts out. Nothing
// here touches the toolkit, so every rule is tested without a window.
//
// Index: the central view (layout kind, answer estimate, the rectangles of
// the answer, inputs, figures and explanation); the figure grid shared by
// the central view and the Figures tab; raster widths of figure textures;
// topic columns of the home page; input rows and editor widths; the Ask
// column; the enlarged figure's size; the Figures tab's cells, image
// rectangles and tab labels; the answer's value texts
// and sizes and its compute-time note; the Ask box's shortened example and
// the reading banner's inline test.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/app_state.h"

namespace app {

// The central layouts; their names are what the screen record stores.
enum class CentralKind { narrow, wide, wide_tabs };

// The text of a central layout: "narrow", "wide" or "wide, figures and
// explanation as tabs".
std::string_view central_kind_name(CentralKind kind);

// What the answer area holds, for its height estimate.
struct AnswerShape {
    bool has_result = false;
    bool solved = false;
    std::size_t message_bytes = 0;    // length of an unsolved result's message
    std::size_t primary_chars = 0;    // Unicode scalar values of the first value's text
    std::size_t value_count = 0;      // 0 counts as one
    bool has_summary = false;
};

// The estimated answer height: 150 without a result; 110 + 20 per started 70
// bytes of message when not solved; else 142 (156 when the first value text
// is over 40 characters), 30 per further value and 26 for a summary line.
float answer_estimate(const AnswerShape& shape);

// The best figure size in an area: the column count and the figure width.
struct FigureGrid {
    std::size_t columns = 1;
    float size = 0.0f;
};

// The column count (1..n) that gives n figures of height-to-width ratio
// `aspect` the widest size in a width x height area with 12-point gaps and a
// 24-point title row per cell; a height limit that is not a number yields to
// the column width; ties keep fewer columns. n = 0 gives {1, 0}.
FigureGrid best_figure_grid(std::size_t n, float aspect, float width, float height);

// What the central view lays out for an open capability.
struct CentralInput {
    Rect area;                 // from the cursor after the header to the panel's corner
    float answer_estimate = 150.0f;
    std::size_t figures = 0;
    float figure_width = 0.0f;   // natural size of the first figure, in points
    float figure_height = 0.0f;
    int narrow_tab = 0;          // 0 inputs, 1 figures, 2 explanation
    int side_tab = 0;            // 0 figures, 1 explanation
};

// The rectangles of the central view; a part that is not shown is empty.
struct CentralLayout {
    CentralKind kind = CentralKind::narrow;
    Rect answer, inputs, figures, explanation;
    Rect tab_strip;           // the chip row of the tabs (not in "wide")
    float left = 0.0f;        // wide: L, the left column's width
    float right = 0.0f;       // wide: R, the right column's width
    float first_height = 0.0f;  // wide with figures: F0
    float figure_height = 0.0f;  // wide: F, the figure area's height
    FigureGrid grid;          // wide with figures: the best grid for F0
};

// The central layout for an open capability: wide from 880 points of width,
// the tabs layout when the window is under 600 high and the figures would be
// under 250 wide. Only the tab selected in the input is given a rectangle
// among the tabbed parts.
CentralLayout central_layout(const CentralInput& in);

// The pixel width of a figure raster for an image `width_points` wide at
// `pixels_per_point`: a multiple of 48, at least 96, at most 4096.
int raster_width(float pixels_per_point, float width_points);

// The home page's topic columns for an available width: floor((w - 6) / 340)
// between 1 and 3.
std::size_t topic_column_count(float width);

// The input list's columns for the list area's available width: 2 when the
// width less the 6-point scroll allowance is at least 820, else 1.
std::size_t input_column_count(float width);

// An input editor's label cell width for the row's available width:
// 0.42 of it, between 96 and 250.
float input_label_width(float row_width);

// An input editor's value field width from the width that remains after the
// label cell: less the unit box (74 and a 6-point gap) when there is one, less
// 16, at least 50.
float input_value_width(float remaining, bool unit_box);

// The Ask box's centred column: its width (at most 1040) and left margin.
struct AskColumn {
    float width = 0.0f;
    float margin = 0.0f;
};
AskColumn ask_column(float width);

// The enlarged figure's scale for a screen of SW x SH points and a figure of
// natural size Fw x Fh: 0.86 of the screen width or 0.8 of its height less
// 90, the smaller, never under 0.2.
float enlarged_scale(float screen_width, float screen_height, float figure_width,
                     float figure_height);

// The Figures tab's arrangement of n figures in the area below its header:
// one figure at a time behind tabs when n > 1 and the best grid size is under
// 250 points, else a grid of `columns` x `rows` cells 12 points apart, filled
// row by row (`cells` holds one rectangle per figure; empty for tabs).
struct FigureCells {
    bool tabs = false;
    std::size_t columns = 1;
    std::size_t rows = 1;
    float size = 0.0f;  // the best figure width of the column search
    std::vector<Rect> cells;
};
FigureCells figure_cells(std::size_t n, float aspect, const Rect& area);

// The image rectangle of a figure of natural size w x h in a cell: below a
// 24-point title row in a grid (at the cell's top behind tabs), scaled to the
// cell's width and the image area's height (at least 40), never under 0.05,
// centred horizontally, its top at the image area's top.
Rect figure_image_rect(const Rect& cell, float natural_width, float natural_height, bool grid);

// A figure tab's label: the title, or its first 32 characters and "…" when it
// has 35 characters or more.
std::string figure_tab_label(std::string_view title);

// A value text as the answer shows it: whole up to 1500 characters, else its
// first 1500 followed by " …".
std::string prepared_value_text(std::string_view shown);

// The sizes of the answer's primary value: narrow (a pane under 170 points)
// sets a short text (under 41 characters) at 22 and a long one at 15 with the
// unit at 15; wide sets it at 30 or 17 with the unit at 0.62 of that.
struct PrimarySizes {
    bool narrow = false;
    float value = 0.0f;
    float unit = 0.0f;
};
PrimarySizes primary_value_sizes(float pane_width, std::size_t prepared_chars);

// The compute-time note for a time in milliseconds: "{} on this computer"
// with "x.xx ms" under 1, "x.x ms" under 100, else whole milliseconds.
std::string compute_time_note_text(double milliseconds);

// The Ask box's hint example for a text area X points wide: in a short
// window, cut to N = max(floor(X / 7.4) - 18, 20) characters followed by "…"
// when longer; in a tall window whole.
std::string ask_hint_example(std::string_view example, float text_width, bool short_window);

// Whether the reading banner's other readings fit inline: the sum over the
// labels of 7 per character plus 34 is at most the available width less 120.
bool other_readings_inline(const std::vector<std::string>& labels, float available);

}  // namespace app
