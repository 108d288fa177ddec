// Pure layouts of the screens: sizes in, rectangles and counts out. Nothing
// here touches the toolkit, so every rule is tested without a window.
//
// Index: the central view (layout kind, answer estimate, the rectangles of
// the answer, inputs, figures and explanation); the figure grid shared by
// the central view and the Figures tab; raster widths of figure textures;
// topic columns of the home page; input rows and editor widths; the Ask
// column; the enlarged figure's window and picture; the Figures tab's cells, image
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
    std::size_t message_bytes = 0;  // length of an unsolved result's message
    std::size_t primary_chars = 0;  // Unicode scalar values of the first value's text
    std::size_t value_count = 0;    // 0 counts as one
    bool has_summary = false;
};

// The estimated answer height: 150 without a result; 110 + 20 per started 70
// bytes of message when not solved; else 142 (156 when the first value text
// is over 40 characters), 30 per further value and 26 for a summary line.
float answer_estimate(const AnswerShape& shape);

// The answer card's height kept for a capability with `outputs` declared
// values before its first answer arrives: what a solved answer with that many
// short values, its summary and its assumptions takes with the program's
// fonts (176 points for one value, 226 for two, 32 more for each further
// one), so that the cards below it stay where they are when the answer comes.
float answer_reserve(std::size_t outputs);

// The answer card's width in a central area `area_width` wide: the whole
// width in the narrow layout, else the left column's, 0.42 of it between 360
// and 600.
float answer_card_width(float area_width);

// How the figures card shows n figures in an inner width W: in columns where
// each figure is at least its natural width (520 points) when W has room for
// that, each as wide as its column (at most 900 points) below a 24-point
// title row, rows 12 points apart; or, when n > 1 and that grid would be
// taller than `room` (the height the card can show at once), one figure at a
// time as wide as W (at most 900) below its row of tabs (`chips` high, 10
// points above the figure). A single row of figures (one figure, or one at a
// time) is made narrower so that it is no taller than `room`, but not below
// 250 points wide nor below the width at which a figure with its title row
// is as tall as `view` less 4 (the height of the view the card scrolls in;
// nor wider than it was). `aspect` is the largest
// height-to-width ratio of the figures. inner_height is what the card needs
// below its header.
struct FigureArrangement {
    bool tabs = false;
    std::size_t columns = 1;
    std::size_t rows = 1;
    float width = 0.0f;         // each figure's width
    float inner_height = 0.0f;  // the grid's or the tabs and figure's height
};
FigureArrangement arrange_figures(std::size_t n, float aspect, float inner_width, float room,
                                  float chips = 34.0f, float view = 0.0f);

// What the central view lays out for an open capability. The heights of the
// cards' contents are those measured in the last frame (0: not yet drawn,
// when the estimates stand in).
struct CentralInput {
    Rect area;  // the visible part below the header
    // The height of the whole view (the header too), into whose top a part
    // chosen by its tab is brought; 0 when unknown.
    float view_height = 0.0f;
    // The answer card's least height; the measured content, when there is
    // one, makes it taller.
    float answer_estimate = 150.0f;
    float answer_content = 0.0f;       // the answer card's content (inside its insets)
    float inputs_content = 0.0f;       // the inputs card's content with every row
    float inputs_least = 0.0f;         // its header, Find row and first row of inputs
    float explanation_content = 0.0f;  // the explanation card's content (inside its insets)
    std::size_t figures = 0;
    float figure_aspect = 0.654f;  // the largest height-to-width ratio of the figures
    float figure_chips = 34.0f;    // the height of the figure tabs' rows
    NarrowTab narrow_tab = NarrowTab::Inputs;
    SideTab side_tab = SideTab::Figures;
};

// The rectangles of the central view; a part that is not shown is empty.
// The cards are as tall as their contents need, and never shorter than the
// visible area leaves them, so the view is taller than the window when the
// contents are: `bottom` is where it ends, and the view scrolls as a whole.
// The explanation, which scrolls inside its card, grows to its content
// into the room below it first: to the view's height where its tab brings
// it to the view's top, else to the bottom of the column beside it.
struct CentralLayout {
    CentralKind kind = CentralKind::narrow;
    Rect answer, inputs, figures, explanation;
    Rect tab_strip;              // the chip row of the tabs (not in "wide")
    float left = 0.0f;           // wide: L, the left column's width
    float right = 0.0f;          // wide: R, the right column's width
    float figure_height = 0.0f;  // the figures card's height
    float figure_room = 0.0f;    // the height the figures card can show at once
    FigureArrangement arrangement;
    float bottom = 0.0f;  // the lowest card's bottom
};

// The central layout for an open capability: wide from 880 points of width
// (left column: the answer, then the inputs; right column: the figures, then
// the explanation, or the two behind tabs in a window under 600 points high),
// narrow below (the answer, then the tabs of inputs, figures and
// explanation). Only the tab selected in the input is given a rectangle among
// the tabbed parts.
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

// The enlarged figure's window on a screen of W x H points: the whole
// screen (the top bar too) less a gap on every side of 4 % of its width (8
// to 40 points) and 3 % of its height (6 to 28), so that at every size and
// scale the picture gets the most height the screen has; its inner margin is
// 20 points, 12 in a window under 480 points wide or 420 high.
struct EnlargedWindow {
    Rect frame;
    float margin = 20.0f;
};
EnlargedWindow enlarged_window(float screen_width, float screen_height);

// The size of a figure of natural size Fw x Fh shown as large as fits an
// area W x H with its aspect kept (its scale at least 0.05).
Extent fit_picture(float width, float height, float figure_width, float figure_height);

// How the enlarged window's room below its header (W x H points) is shared
// by the picture and the caption (`caption_full` high when wrapped at W,
// `caption_line` a line of it; 0 for none): the picture as large as fits
// with the caption below it at two lines at most, 6 points apart; a caption
// that the picture leaves more room takes it, one longer than its room
// scrolls; in a room under 260 points the caption is the picture's hover
// text and the picture takes all of it.
struct EnlargedPicture {
    Extent picture;
    float caption = 0.0f;          // the caption's height below the picture; 0: none
    bool caption_scrolls = false;  // the caption is longer than its height
    bool caption_hovers = false;   // the caption is shown when the picture is hovered
};
EnlargedPicture enlarged_picture(float width, float height, float figure_width, float figure_height,
                                 float caption_full, float caption_line);

// The cells of a grid arrangement in the area below the card's header: one
// rectangle per figure, row by row from the top left, each the figure's width
// and its title row and picture high, the grid centred when it is narrower
// than the area.
std::vector<Rect> figure_cells(std::size_t n, float aspect, const FigureArrangement& arrangement,
                               const Rect& area);

// The image rectangle of a figure of natural size w x h in a cell: below a
// 24-point title row in a grid (at the cell's top behind tabs), scaled to the
// cell's width and the image area's height (at least 40), never under 0.05,
// centred horizontally, its top at the image area's top.
Rect figure_image_rect(const Rect& cell, float natural_width, float natural_height, bool grid);

// The labels of the figure tabs: each title whole under 35 characters, else
// cut at its end to 32 characters and "…"; when titles that long share their
// first 32 characters, each is cut later, after the word where they differ
// (at most 60 characters), never in its middle.
std::vector<std::string> figure_tab_labels(const std::vector<std::string>& titles);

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
