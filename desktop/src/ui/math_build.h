// The two-dimensional constructions of the math layout: fractions, scripts,
// roots, big operators, accents, delimited groups with drawn delimiters, and
// matrices. `math::layout_node` calls them for the tags "f", "^", "_", "^_",
// "q", "L", "a", "d" and "m"; every result has single_letter false.
#pragma once

#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/math.h"

namespace math {

// "f": numerator over denominator, with a rule unless `rule` is false.
MathBox layout_fraction(const MathContext& ctx, const json::Value& num, const json::Value& den,
                        bool rule, const MathStyle& style);
// "^", "_", "^_": base with optional scripts (null for an absent one).
MathBox layout_scripts(const MathContext& ctx, const json::Value& base, const json::Value* sub,
                       const json::Value* sup, const MathStyle& style);
// "q": radical over the radicand, with an optional index.
MathBox layout_root(const MathContext& ctx, const json::Value& radicand, const json::Value* index,
                    const MathStyle& style);
// "L": a big symbol or an operator word, with optional limits.
MathBox layout_big_operator(const MathContext& ctx, std::string_view name, const json::Value* lower,
                            const json::Value* upper, const MathStyle& style);
// "a": an accent over the body.
MathBox layout_accent(const MathContext& ctx, std::string_view name, const json::Value& body,
                      const MathStyle& style);
// "d": the body between delimiters, drawn tall when the body is.
MathBox layout_delimited(const MathContext& ctx, std::string_view open, std::string_view close,
                         const json::Value& body, const MathStyle& style);
// A delimiter drawn as strokes at this height and depth; a text outside the
// drawn set is its glyph at the size.
MathBox draw_delimiter(const MathContext& ctx, std::string_view text, float height, float depth,
                       float size);
// The 17 points of a drawn "(" (or ")" when `right`) in a box of width w.
std::vector<Point> paren_points(float w, float height, float depth, bool right);
// "m": a grid of cells with optional delimiters; alignment "c", "l" or "rl".
MathBox layout_matrix(const MathContext& ctx, const json::Value& rows, std::string_view open,
                      std::string_view close, std::string_view align, const MathStyle& style);

}  // namespace math
