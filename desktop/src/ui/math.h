// Math markup and its layout: the validator of the description's markup trees
// and the box model that turns a valid tree into positioned drawing
// primitives (text runs, rectangles, polylines, dots, rings) with a width, a
// height above the baseline and a depth below it.
//
// Layout is a pure function of the tree, the style and the text metrics: text
// is measured through `MathFonts`, a small function table, so the geometry is
// tested on fake metrics and drawn with the ImGui fonts (math_display.h).
// The two-dimensional constructions are in math_build.h.
//
// Coordinates are points relative to the box's baseline origin; y grows
// downward, so a point at height h above the baseline has y = -h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "ui/app_fonts.h"

namespace math {

// ---------------------------------------------------------------------------
// Markup
// ---------------------------------------------------------------------------

// Markup trees nested deeper than this are refused by the validator, so that
// layout recursion stays shallow whatever a document holds.
inline constexpr int kMaxDepth = 64;

// Validates a markup node depth first and gives the first error unchanged:
// "not a node: {json}", "unknown node {tag} with {n} arguments", "{tag}: text",
// "g: row", "m: rows", "m: row", "s: em", or "nested deeper than 64 levels".
vn::Result<vn::Unit, std::string> parse_node(const json::Value& node);

// The tags of the markup, one per node kind.
enum class Tag : std::uint8_t {
    I,        // "i" identifier
    N,        // "n" number
    O,        // "o" operator or relation
    P,        // "p" punctuation
    R,        // "r" upright text
    K,        // "k" bold symbol
    T,        // "t" prose
    G,        // "g" group
    Sup,      // "^" superscript
    Sub,      // "_" subscript
    SubSup,   // "^_" both scripts
    F,        // "f" fraction
    D,        // "d" delimited group
    A,        // "a" accent
    L,        // "L" big operator
    Q,        // "q" root
    S,        // "s" space
    M,        // "m" matrix
    Unknown,  // anything else
};
// The tag of a node: Unknown for anything that is not an array led by a known tag.
Tag tag_of(const json::Value& node);
// Argument i (1-based) of a node; null when absent.
const json::Value& arg(const json::Value& node, std::size_t i);
// A text argument as text; empty when it is not a string.
std::string_view text_arg(const json::Value& node, std::size_t i);

// ---------------------------------------------------------------------------
// Boxes
// ---------------------------------------------------------------------------

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Point&) const = default;
};

enum class ItemKind : std::uint8_t { Text, Rect, Polyline, Dot, Ring };

// One drawing primitive. Text: `a` is the top-left corner of the run, drawn
// with `font` at `size` in `colour`. Rect: filled from `a` to `b`. Polyline:
// `points`, stroke `stroke`. Dot: centre `a`, `radius`. Ring: centre `a`,
// `radius`, stroke `stroke`.
struct MathItem {
    ItemKind kind = ItemKind::Rect;
    Point a;
    Point b;
    std::vector<Point> points;
    float radius = 0.0f;
    float stroke = 0.0f;
    std::string text;
    const ImFont* font = nullptr;
    float size = 0.0f;
    std::uint32_t colour = 0;
};

struct MathBox {
    std::vector<MathItem> items;
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    bool single_letter = false;  // the box of an "i" node of one character
};

// The text families of the layout: "math", "math-it", "math-bf" and the
// proportional family ("prose").
enum class TextFamily : std::uint8_t { Math, MathIt, MathBf, Prose };

// What the layout needs to know of a shaped run: the font drawn with, the
// advance width and the first baseline below the run's top.
struct TextShape {
    const ImFont* font = nullptr;
    float width = 0.0f;
    float ascent = 0.0f;
};

// Text metrics: `shape` measures a non-empty text in a family at a size.
struct MathFonts {
    const void* self = nullptr;
    TextShape (*shape)(const void* self, TextFamily family, float size,
                       std::string_view text) = nullptr;
};

struct MathStyle {
    float size = 0.0f;       // the em of this node
    float base_size = 0.0f;  // the size the whole formula started with
    bool display = true;     // top of a formula
};

struct MathContext {
    MathFonts fonts;
    std::uint32_t colour = 0;        // math text
    std::uint32_t prose_colour = 0;  // "t" nodes
};

// The script size: max(0.71 × size, 0.5 × base size).
float script_size(const MathStyle& style);
// The style of scripts, limits and non-display fraction parts.
MathStyle script_style(const MathStyle& style);

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

// The box of a node (validated or not: what validation refuses lays out as
// defaults or an empty box).
MathBox layout_node(const MathContext& ctx, const json::Value& node, const MathStyle& style);

// A box with one text run: ascent from the fonts (0.93 × size for the empty
// text), width measured, height and depth from the characters' classes.
MathBox layout_text(const MathFonts& fonts, std::string_view text, TextFamily family, float size,
                    std::uint32_t colour);

// Children laid out left to right with operator, word and punctuation spacing.
MathBox layout_group(const MathContext& ctx, const std::vector<json::Value>& children,
                     const MathStyle& style);

// A "g" node holding these children.
json::Value group_of(std::vector<json::Value> children);

// An empty box of this width.
MathBox blank(float width);

// Appends the child's items moved by (dx, dy) and grows the parent's height
// and depth to cover it; the parent's width is the caller's.
void place_box(MathBox& parent, const MathBox& child, float dx, float dy);

// The extent of a laid-out formula.
struct Extent {
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
};

// Validates and lays out a formula in display style at this size, in white.
// Errors: the validator's message, or "empty or not finite: {w} x {h}+{d}"
// (shortest round-trip decimals, "inf", "NaN") when the width is not positive
// or a dimension is not finite.
vn::Result<Extent, std::string> check_formula_layout(const MathFonts& fonts,
                                                     const json::Value& node, float size);

// The shortest decimal text that reads back as this float ("0", "12.5",
// "inf", "-inf", "NaN").
std::string shortest(float x);

}  // namespace math
