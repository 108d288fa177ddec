// Formulas on screen: the math layout measured with the installed ImGui
// fonts, painting a laid-out box into a draw list, the line breaking of a
// displayed formula that is wider than its place, the shrinking of a
// condition's math, and the details tab's formula block.
//
// The breaking and shrinking functions are pure (metrics in, boxes out); the
// ImGui functions run on the user-interface thread inside a frame, with the
// fonts of `app::install_fonts` in the current context.
#pragma once

#include <cstdint>
#include <vector>

#include "base/json.h"
#include "bridge/data.h"
#include "ui/math.h"

struct ImDrawList;
struct ImGuiContext;

namespace math {

// The size of a displayed formula and of a condition's math, in points.
inline constexpr float kFormulaSize = 21.0f;
inline constexpr float kConditionSize = 15.5f;
// Formulas and conditions are laid out for at least this width.
inline constexpr float kMinWidth = 80.0f;

// ---------------------------------------------------------------------------
// Line breaking and shrinking (pure)
// ---------------------------------------------------------------------------

// The segments a formula breaks into: for a group, its children split at each
// space of at least 0.99 em that follows a child of the current segment (the
// space is dropped; a space that starts a segment stays in it); any other
// formula is one segment of itself.
std::vector<std::vector<json::Value>> formula_segments(const json::Value& node);

// The lines of a displayed formula for an available width (taken as at least
// kMinWidth): the whole formula when it fits; else its segments filled
// greedily into lines joined by 1-em spaces, each line that is still too wide
// laid out again at 21 × max(width available / width, 0.7).
std::vector<MathBox> formula_lines(const MathContext& ctx, const json::Value& node,
                                   float available);

// A condition's math at 15.5 (not display style), laid out again at
// max(15.5 × available / width, 11.625) when wider than the available width
// (taken as at least kMinWidth).
MathBox condition_box(const MathContext& ctx, const json::Value& node, float available);

// ---------------------------------------------------------------------------
// ImGui
// ---------------------------------------------------------------------------

// Text metrics from the current context's installed fonts; a family whose
// fonts are missing measures as the empty text.
MathFonts imgui_fonts();

// The node laid out in display style at this size with the context's fonts,
// in this colour (math and prose alike).
MathBox layout_with_fonts(ImGuiContext* context, const json::Value& node, float size,
                          std::uint32_t colour);

// Adds the items to the draw list with their origin (the baseline-left point)
// at (x, y): text in its own colour, empty text skipped, every other item in
// `colour`.
void paint_box(ImDrawList* painter, const std::vector<MathItem>& items, std::uint32_t colour,
               float x, float y);

// The details tab's formula block for a capability: its math broken into
// lines for the available width, or, when the math is absent, invalid or lays
// out to a size that is not finite, its equation runs as a wrapped label
// (raised and lowered runs at 13.2, others at 20).
void show_formula(const data::CapData& cap, std::uint32_t text_colour);

// The math of one condition row: laid out, shrunk to the available width when
// needed, and drawn in a rectangle of its size; the node must be valid. False,
// with nothing drawn, when it lays out to a size that is not finite (the row
// then shows the condition's text).
bool show_condition_math(const json::Value& node, std::uint32_t text_colour);

}  // namespace math
