// The two-dimensional constructions of the math layout (see math_build.h):
// fractions, scripts, roots, big operators, accents, delimiters, matrices.
// Every length is a multiple of s, the style's size (one em).
//
// Sections: [fractions] [scripts] [roots] [big operators] [accents]
//           [delimiters] [matrices]
#include "ui/math_build.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/utf8.h"

namespace math {
namespace {

// Only builds the item. Pushing it into a box's items leaves the box's height and depth as they
// were, so each caller that adds strokes directly must account for their extent itself.
MathItem polyline(std::vector<Point> points, float stroke) {
    MathItem item;
    item.kind = ItemKind::Polyline;
    item.points = std::move(points);
    item.stroke = stroke;
    return item;
}

MathItem dot(Point centre, float radius) {
    MathItem item;
    item.kind = ItemKind::Dot;
    item.a = centre;
    item.radius = radius;
    return item;
}

MathItem rect(Point min, Point max) {
    MathItem item;
    item.kind = ItemKind::Rect;
    item.a = min;
    item.b = max;
    return item;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

}  // namespace

// [fractions] --------------------------------------------------------------------

MathBox layout_fraction(const MathContext& ctx, const json::Value& num, const json::Value& den,
                        bool rule, const MathStyle& style) {
    const float s = style.size;
    // Parts of a display fraction keep the full size but lose display, so shrinking starts one
    // level further in. With size and base size 20, the outer parts are 20, a fraction inside them
    // has parts of 14.2, the next about 10.08, and from there the floor of half the base size
    // holds them at 10.
    const MathStyle parts{style.display ? s : script_size(style), style.base_size, false};
    MathBox n = layout_node(ctx, num, parts);
    MathBox d = layout_node(ctx, den, parts);
    // At least one point thick, so the rule stays visible at small sizes; the floor applies below
    // a size of about 18.2.
    const float t = std::max(0.055f * s, 1.0f);
    const float g = style.display ? 0.16f * s : 0.1f * s;
    const float p = 0.12f * s;
    const float a = 0.3f * s;
    const float w = 2.0f * p + std::max(n.width, d.width);
    MathBox box;
    // The rule is centred a above the baseline, and the numerator's lowest point must clear its
    // upper edge by g. With s = 20 in display, a = 6, t = 1.1 and g = 3.2; a numerator of depth 4
    // gets its baseline at y = -13.75, so it ends at -9.75, which is 3.2 above the rule's edge at
    // -6.55.
    place_box(box, n, (w - n.width) / 2.0f, -(a + t / 2.0f + g + n.depth));
    // Mirror of the numerator: adding d.height puts the denominator's top, not its baseline, g
    // below the rule's lower edge.
    place_box(box, d, (w - d.width) / 2.0f, g + t / 2.0f - a + d.height);
    // Without a rule its thickness t still counts in both offsets, so stacked parts sit exactly
    // where they would around a drawn rule. The rule lies between the two parts, so the box needs
    // no extra height for it.
    if (rule) box.items.push_back(rect({p / 2.0f, -a - t / 2.0f}, {w - p / 2.0f, -a + t / 2.0f}));
    box.width = w;
    return box;
}

// [scripts] ----------------------------------------------------------------------

namespace {

bool is_prime(std::string_view text) { return is_one_of(text, {"′", "″", "‴"}); }

// The prime that leads a superscript, and what remains of it after the prime.
struct PrimeSplit {
    // A view into the text of the superscript node, so that node must outlive the split.
    std::string_view prime;  // empty: no prime
    std::optional<json::Value> rest;
};

// Recognises two shapes: a bare "r" node holding a prime, and a group whose first child is such a
// node. A prime anywhere else in the group is left alone and laid out as an ordinary superscript.
PrimeSplit split_prime(const json::Value& sup) {
    const Tag tag = tag_of(sup);
    if (tag == Tag::R && is_prime(text_arg(sup, 1))) return {text_arg(sup, 1), std::nullopt};
    if (tag == Tag::G) {
        const json::Value& row = arg(sup, 1);
        if (row.is_array() && !row.items().empty() && tag_of(row.items()[0]) == Tag::R &&
            is_prime(text_arg(row.items()[0], 1))) {
            PrimeSplit split{text_arg(row.items()[0], 1), std::nullopt};
            // The remaining children are copied into a new group, so a group of ′ and 2 gives the
            // prime ′ and a rest holding 2. A group with only the prime leaves rest unset, which
            // lets layout_scripts stop after drawing the prime.
            if (row.items().size() > 1)
                split.rest = group_of({row.items().begin() + 1, row.items().end()});
            return split;
        }
    }
    return {};
}

}  // namespace

// Works in two passes: a leading prime is first merged into the base box, then whatever scripts
// remain are placed against that widened box. A null sub or sup means the script is absent.
MathBox layout_scripts(const MathContext& ctx, const json::Value& base, const json::Value* sub,
                       const json::Value* sup, const MathStyle& style) {
    // Big operators choose between limits above and below and scripts at the side, so they are
    // handed over before any base box is built.
    if (tag_of(base) == Tag::L) return layout_big_operator(ctx, text_arg(base, 1), sub, sup, style);
    const float s = style.size;
    MathBox b = layout_node(ctx, base, style);
    // Remembers whether the base is a bare one-character identifier, which gets wider gaps before
    // a prime or superscript. The flag is then cleared because the result is no longer a bare
    // letter, and an enclosing accent or script would otherwise add its own correction for one.
    bool f = b.single_letter;
    b.single_letter = false;

    PrimeSplit split;
    if (sup != nullptr) split = split_prime(*sup);
    if (!split.prime.empty()) {
        MathBox prime =
            layout_text(ctx.fonts, split.prime, TextFamily::Math, 0.92f * s, ctx.colour);
        const float k = f ? 0.17f * s : 0.04f * s;
        // place_box leaves the width alone, so b.width is still the old right edge here and is
        // advanced on the next line. The prime also counts in b.height from now on, which feeds
        // into the rise of a remaining superscript.
        place_box(b, prime, b.width + k, -0.06f * s);
        b.width = b.width + k + prime.width;
        // Points into split, which is why split is declared outside this block: it has to live
        // until the superscript is laid out below.
        sup = split.rest ? &*split.rest : nullptr;
        if (sup == nullptr && sub == nullptr) return b;
        // The right edge is now the prime rather than the letter, so the wider superscript gap no
        // longer applies.
        f = false;
    }

    const MathStyle ss = script_style(style);
    // The scripts go into a copy, so that b keeps the base's own width, height and depth for the
    // offsets below.
    MathBox box = b;
    float extent = 0.0f;
    std::optional<MathBox> p, q;
    if (sup != nullptr) p = layout_node(ctx, *sup, ss);
    if (sub != nullptr) q = layout_node(ctx, *sub, ss);
    float u = 0.0f, v = 0.0f;
    // Rise of the superscript's baseline: a minimum of 0.42 s, more for a tall base so that the
    // script stays near its top, and enough to keep the script's bottom 0.25 s above the baseline.
    // With s = 20, a base of height 30 and a script of depth 2, the candidates are 8.4, 24 and 7,
    // so u = 24.
    if (p) u = std::max({0.42f * s, b.height - 0.3f * s, 0.25f * s + p->depth});
    // Drop of the subscript's baseline: a minimum, a little below a deep base's bottom, and enough
    // that the script's top reaches no higher than 0.55 s above the baseline.
    if (q) v = std::max({0.18f * s, b.depth + 0.06f * s, q->height - 0.55f * s});
    if (p && q) {
        v = std::max(v, 0.25f * s);
        // Clear space between the superscript's bottom and the subscript's top, both as heights
        // above the baseline. Any shortfall is made up by lowering the subscript; the superscript
        // stays put. With s = 20, u = 8.4, p depth 3, q height 10 and v = 5 the gap is 0.4, so v
        // becomes 7 and the gap the required 2.4.
        const float gap = (u - p->depth) - (q->height - v);
        if (gap < 0.12f * s) v += 0.12f * s - gap;
    }
    if (p) {
        const float kp = f ? 0.06f * s : 0.02f * s;
        place_box(box, *p, b.width + kp, -u);
        extent = std::max(extent, kp + p->width);
    }
    if (q) {
        place_box(box, *q, b.width + 0.02f * s, v);
        extent = std::max(extent, 0.02f * s + q->width);
    }
    // The scripts are stacked over the same columns, so the wider one sets the width rather than
    // their sum.
    box.width = b.width + extent + 0.04f * s;
    return box;
}

// [roots] ------------------------------------------------------------------------

MathBox layout_root(const MathContext& ctx, const json::Value& radicand, const json::Value* index,
                    const MathStyle& style) {
    const float s = style.size;
    MathBox r = layout_node(ctx, radicand, style);
    const float w = 0.62f * s;
    // Height of the bar above the baseline, leaving 0.16 s of air over the radicand; the sign
    // therefore grows with its content while its width w depends on the size alone.
    const float top = r.height + 0.16f * s;
    const float bottom = r.depth + 0.04f * s;
    MathBox box;
    float x0 = 0.0f;
    if (index != nullptr) {
        // The index is one step smaller than a script, with the same floor of half the base size:
        // at size and base size 20 the script size is 14.2 and the index about 10.08.
        const MathStyle is{std::max(0.71f * script_size(style), 0.5f * style.base_size),
                           style.base_size, false};
        MathBox i = layout_node(ctx, *index, is);
        place_box(box, i, 0.0f, -(0.1f * s + 0.15f * top + i.depth));
        // The index may overhang the first 0.35 w of the sign, and only the excess pushes the sign
        // right. With s = 20, w = 12.4 and the overlap is 4.34: an index 10 wide gives x0 = 5.66,
        // one 3 wide gives 0.
        x0 = std::max(i.width - 0.35f * w, 0.0f);
    }
    const float stroke = std::max(0.06f * s, 1.0f);
    // One continuous stroke: the short hook, down to the bottom, up to the bar's height, then
    // along the bar. The radicand starts 0.05 s after the sign and the bar runs 0.1 s past its
    // width, so the bar overhangs it by 0.05 s on the right.
    box.items.push_back(polyline({{x0, -0.3f * top},
                                  {x0 + 0.18f * w, -0.4f * top},
                                  {x0 + 0.48f * w, bottom},
                                  {x0 + w, -top},
                                  {x0 + w + r.width + 0.1f * s, -top}},
                                 stroke));
    place_box(box, r, x0 + w + 0.05f * s, 0.0f);
    // The stroke was pushed directly, so its extent is added here. The maximum preserves the
    // height of an index that rises above the bar.
    box.height = std::max(box.height, top + stroke);
    box.depth = std::max(box.depth, bottom);
    box.width = x0 + w + r.width + 0.16f * s;
    return box;
}

// [big operators] ----------------------------------------------------------------

MathBox layout_big_operator(const MathContext& ctx, std::string_view name, const json::Value* lower,
                            const json::Value* upper, const MathStyle& style) {
    const float s = style.size;
    const MathStyle ss = script_style(style);
    MathBox n;
    bool integral = false;
    bool above_below = true;
    // Names of two or more characters are set as words at normal size and keep their limits above
    // and below even outside display style. Single symbols are enlarged by k instead.
    if (utf8::count(name) >= 2) {
        n = layout_text(ctx.fonts, name, TextFamily::Math, s, ctx.colour);
    } else {
        integral = is_one_of(name, {"∫", "∬", "∭", "∮", "∯"});
        const float k = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
        MathBox symbol = layout_text(ctx.fonts, name, TextFamily::Math, s * k, ctx.colour);
        const float h = (integral ? 0.93f : 0.77f) * s * k;
        const float dn = (integral ? 0.26f : 0.25f) * s * k;
        // Moves the enlarged symbol so that its nominal extent is centred 0.3 s above the
        // baseline, the height of a fraction's rule. For a sum sign in display at s = 20, h =
        // 22.33 and dn = 7.25, so shift = 1.54; the height becomes 20.79 and the depth 8.79, whose
        // midpoint is 6.
        const float shift = (h - dn) / 2.0f - 0.3f * s;
        place_box(n, symbol, 0.0f, shift);
        // Assigned rather than maximised, replacing what place_box derived from the text box, so
        // that limits are spaced from the nominal extent.
        n.height = h - shift;
        n.depth = dn + shift;
        n.width = symbol.width;
        // Integrals keep their limits at the side in every style; other symbols do so only outside
        // display.
        above_below = style.display && !integral;
    }
    n.single_letter = false;
    std::optional<MathBox> up, lo;
    if (upper != nullptr) up = layout_node(ctx, *upper, ss);
    if (lower != nullptr) lo = layout_node(ctx, *lower, ss);
    const float up_width = up ? up->width : 0.0f;
    const float lo_width = lo ? lo->width : 0.0f;

    MathBox box;
    if (above_below) {
        // The widest of the three sets the width and the others are centred in it, so a long limit
        // also pushes the neighbours of the operator away.
        const float w = std::max({n.width, lo_width, up_width});
        place_box(box, n, (w - n.width) / 2.0f, 0.0f);
        if (up) place_box(box, *up, (w - up->width) / 2.0f, -(n.height + 0.12f * s + up->depth));
        if (lo) place_box(box, *lo, (w - lo->width) / 2.0f, n.depth + 0.12f * s + lo->height);
        box.width = w + 0.1f * s;
        return box;
    }
    place_box(box, n, 0.0f, 0.0f);
    const float e = integral ? 0.0f : 0.04f * s;
    // The lower limit of an integral is pulled left, under the sign's slanting stroke, while the
    // upper one starts at its right edge.
    const float c = integral ? 0.18f * s : 0.0f;
    if (up)
        place_box(box, *up, n.width + e, -(n.height - 0.35f * s + std::min(up->depth, 0.1f * s)));
    if (lo) place_box(box, *lo, n.width - c, n.depth - 0.1f * s + 0.5f * lo->height);
    box.width = n.width + std::max({up_width, lo_width, 0.0f}) + 0.12f * s;
    return box;
}

// [accents] ----------------------------------------------------------------------

MathBox layout_accent(const MathContext& ctx, std::string_view name, const json::Value& body,
                      const MathStyle& style) {
    const float s = style.size;
    MathBox b = layout_node(ctx, body, style);
    // A single letter's mark is shifted right to sit over its slanted top; wider bodies are marked
    // at their centre.
    const float slant = b.single_letter ? 0.08f * s : 0.0f;
    // Half the mark's width follows the body within limits, so a narrow letter still gets a
    // legible mark and a long body does not get an endless one. With s = 20, a width of 10 gives
    // 4.5, and a width of 4 gives 1.8, raised to 3.6.
    const float hw = std::clamp(0.45f * b.width, 0.18f * s, 2.0f * s);
    const float top = b.height + 0.1f * s;
    const float stroke = std::max(0.05f * s, 1.0f);
    const float cx = b.width / 2.0f + slant;
    MathBox box;
    place_box(box, b, 0.0f, 0.0f);
    if (name == "hat") {
        box.items.push_back(
            polyline({{cx - hw, -top}, {cx, -top - 0.16f * s}, {cx + hw, -top}}, stroke));
    } else if (name == "bar") {
        box.items.push_back(rect({cx - hw, -top - stroke}, {cx + hw, -top}));
    } else if (name == "vec") {
        const float y = -top - 0.08f * s;
        box.items.push_back(polyline({{cx - hw, y}, {cx + hw, y}}, stroke));
        box.items.push_back(polyline({{cx + hw - 0.12f * s, y - 0.08f * s},
                                      {cx + hw, y},
                                      {cx + hw - 0.12f * s, y + 0.08f * s}},
                                     stroke));
    } else if (name == "dot") {
        box.items.push_back(dot({cx, -top - 0.06f * s}, 0.055f * s));
    } else if (name == "ddot") {
        box.items.push_back(dot({cx - 0.12f * s, -top - 0.06f * s}, 0.055f * s));
        box.items.push_back(dot({cx + 0.12f * s, -top - 0.06f * s}, 0.055f * s));
    } else if (name == "ring") {
        MathItem ring;
        ring.kind = ItemKind::Ring;
        ring.a = {cx, -top - 0.09f * s};
        ring.radius = 0.08f * s;
        ring.stroke = 0.8f * stroke;
        box.items.push_back(std::move(ring));
    } else {
        // Any other accent is a tilde: one period of a sine wave.
        std::vector<Point> wave;
        // Thirteen points include both ends of the period, so the wave starts and finishes on its
        // centre line. The sine is subtracted because y grows downward: the left half arches up,
        // peaking at k = 3, and the right half dips.
        for (int k = 0; k <= 12; ++k) {
            const float fk = static_cast<float>(k);
            const float angle = 2.0f * std::numbers::pi_v<float> * fk / 12.0f;
            wave.push_back(
                {cx - hw + 2.0f * hw * fk / 12.0f, -top - 0.08f * s - 0.06f * s * std::sin(angle)});
        }
        box.items.push_back(polyline(std::move(wave), stroke));
    }
    // The body's width is kept even where the mark is wider, so adding an accent does not change
    // the horizontal spacing.
    box.width = b.width;
    // One allowance of 0.22 s serves all the marks, since they were pushed without growing the
    // box. Accented letters thus get the same height whichever accent they carry.
    box.height = std::max(b.height, top + 0.22f * s);
    box.depth = b.depth;
    return box;
}

// [delimiters] -------------------------------------------------------------------

MathBox layout_delimited(const MathContext& ctx, std::string_view open, std::string_view close,
                         const json::Value& body, const MathStyle& style) {
    const float s = style.size;
    MathBox inner = layout_node(ctx, body, style);
    // Up to a total of 1.15 s, 23 points at s = 20, the delimiters are ordinary font glyphs;
    // beyond that they are drawn as strokes stretched to the content.
    const bool tall = inner.height + inner.depth > 1.15f * s;
    auto side = [&](std::string_view text) {
        // An absent delimiter still takes a sliver of width, and the padding on its side is kept.
        if (text.empty()) return blank(0.05f * s);
        if (tall)
            return draw_delimiter(ctx, text, std::max(inner.height, 0.74f * s) + 0.08f * s,
                                  std::max(inner.depth, 0.22f * s) + 0.08f * s, s);
        return layout_text(ctx.fonts, text, TextFamily::Math, s, ctx.colour);
    };
    const float pad = tall ? 0.1f * s : 0.04f * s;
    MathBox box;
    float x = 0.0f;
    MathBox left = side(open);
    place_box(box, left, x, 0.0f);
    x += left.width + pad;
    place_box(box, inner, x, 0.0f);
    x += inner.width + pad;
    MathBox right = side(close);
    place_box(box, right, x, 0.0f);
    box.width = x + right.width;
    return box;
}

std::vector<Point> paren_points(float w, float height, float depth, bool right) {
    std::vector<Point> points;
    for (int i = 0; i <= 16; ++i) {
        const float fi = static_cast<float>(i);
        const float bulge = 0.45f * w * std::sin(std::numbers::pi_v<float> * fi / 16.0f);
        const float x = right ? 0.3f * w + bulge : 0.7f * w - bulge;
        points.push_back({x, -height + (fi / 16.0f) * (height + depth)});
    }
    return points;
}

namespace {

// Smoothstep, the shape of a brace's hooks.
float smooth(float u) { return (3.0f - 2.0f * u) * u * u; }

// The height and depth must not sum to zero, because r divides by half of that sum.
std::vector<Point> brace_points(float w, float height, float depth, bool right) {
    std::vector<Point> points;
    const float middle = (depth - height) / 2.0f;
    const float half = (height + depth) / 2.0f;
    for (int i = 0; i <= 48; ++i) {
        const float y = (static_cast<float>(i) / 48.0f) * (height + depth) - height;
        // Distance from the middle as a fraction: 0 at the central point, 1 at the tips. A left
        // brace has its stem at 0.45 w, bends to 0.82 w over the outer 18 percent and to 0.08 w
        // around the middle; the right brace mirrors this.
        const float r = std::min(std::fabs(y - middle) / half, 1.0f);
        float factor = 0.45f;
        if (r > 0.82f) factor = 0.45f + 0.37f * smooth((r - 0.82f) / 0.18f);
        if (r < 0.18f) factor = 0.45f - 0.37f * smooth((0.18f - r) / 0.18f);
        points.push_back({w * (right ? 1.0f - factor : factor), y});
    }
    return points;
}

}  // namespace

MathBox draw_delimiter(const MathContext& ctx, std::string_view text, float height, float depth,
                       float size) {
    // The width depends on the font size, not on the height, so tall delimiters stay narrow and a
    // row of them lines up.
    const float w = 0.45f * size;
    const float stroke = std::max(0.075f * size, 1.3f);
    const float top = -height, bottom = depth, middle = (depth - height) / 2.0f;
    MathBox box;
    box.width = w;
    box.height = height;
    box.depth = depth;
    auto add = [&](std::vector<Point> points) {
        box.items.push_back(polyline(std::move(points), stroke));
    };
    if (text == "(" || text == ")") {
        add(paren_points(w, height, depth, text == ")"));
    } else if (text == "[") {
        add({{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}});
    } else if (text == "]") {
        add({{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}});
    } else if (text == "⌊") {
        add({{0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}});
    } else if (text == "⌈") {
        add({{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}});
    } else if (text == "⌋") {
        add({{0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}});
    } else if (text == "⌉") {
        add({{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}});
    } else if (text == "|") {
        add({{0.5f * w, top}, {0.5f * w, bottom}});
    } else if (text == "‖") {
        add({{0.35f * w, top}, {0.35f * w, bottom}});
        add({{0.65f * w, top}, {0.65f * w, bottom}});
    } else if (text == "⟨") {
        add({{0.8f * w, top}, {0.25f * w, middle}, {0.8f * w, bottom}});
    } else if (text == "⟩") {
        add({{0.2f * w, top}, {0.75f * w, middle}, {0.2f * w, bottom}});
    } else if (text == "{" || text == "}") {
        add(brace_points(w, height, depth, text == "}"));
    } else {
        // Text without a drawn shape falls back to the font at normal size. The requested height
        // and depth are dropped, and the box reports the text's own metrics.
        return layout_text(ctx.fonts, text, TextFamily::Math, size, ctx.colour);
    }
    return box;
}

// [matrices] ---------------------------------------------------------------------

MathBox layout_matrix(const MathContext& ctx, const json::Value& rows, std::string_view open,
                      std::string_view close, std::string_view align, const MathStyle& style) {
    const float s = style.size;
    const MathStyle cell_style{s, style.base_size, false};
    std::vector<std::vector<MathBox>> cells;
    if (rows.is_array()) {
        for (const json::Value& row : rows.items()) {
            // The entry is added before the row is checked, so a row that is not an array still
            // occupies an empty line in the grid.
            std::vector<MathBox>& out = cells.emplace_back();
            if (!row.is_array()) continue;
            for (const json::Value& cell : row.items())
                out.push_back(layout_node(ctx, cell, cell_style));
        }
    }
    // The longest row decides the number of columns; shorter rows simply leave their last columns
    // blank.
    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    std::vector<float> col_width(columns, 0.0f);
    for (const auto& row : cells)
        for (std::size_t j = 0; j < row.size(); ++j)
            col_width[j] = std::max(col_width[j], row[j].width);
    std::vector<float> row_height, row_depth;
    float total = 0.0f;
    for (const auto& row : cells) {
        // Minimum line extent, so that empty rows and rows of small symbols stay evenly spaced.
        float h = 0.7f * s, d = 0.2f * s;
        for (const MathBox& c : row) {
            h = std::max(h, c.height);
            d = std::max(d, c.depth);
        }
        row_height.push_back(h);
        row_depth.push_back(d);
        total += h + d;
    }
    // The check also protects the subtraction: size() is unsigned, and zero minus one would wrap
    // to a huge count.
    if (cells.size() > 1) total += static_cast<float>(cells.size() - 1) * 0.28f * s;

    const bool left = align == "l";
    const bool right_left = align == "rl";
    auto gap_after = [&](std::size_t j) {
        // Nothing follows the last column, so the grid ends at its widest cell there.
        if (j + 1 >= columns) return 0.0f;
        if (left) return s;
        if (right_left) return j % 2 == 0 ? s : 0.0f;
        return 0.8f * s;
    };
    std::vector<float> col_start(columns, 0.0f);
    float grid_width = 0.0f;
    for (std::size_t j = 0; j < columns; ++j) {
        col_start[j] = grid_width;
        grid_width += col_width[j] + gap_after(j);
    }

    MathBox grid;
    // Centres the rows 0.3 s above the baseline, level with a fraction's rule. Two plain rows at s
    // = 20 are 18 tall each with a gap of 5.6, so total = 41.6, y starts at -26.8, and the
    // baselines fall at -12.8 and 10.8.
    float y = -(0.3f * s + total / 2.0f);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const float baseline = y + row_height[r];
        for (std::size_t j = 0; j < cells[r].size(); ++j) {
            const MathBox& c = cells[r][j];
            float offset = (col_width[j] - c.width) / 2.0f;
            if (left) offset = 0.0f;
            if (right_left) offset = j % 2 == 0 ? col_width[j] - c.width : 0.0f;
            place_box(grid, c, col_start[j] + offset, baseline);
        }
        y += row_height[r] + row_depth[r] + 0.28f * s;
    }
    grid.width = grid_width;
    // place_box covers only the cells themselves, so the minimum line extents are brought in here;
    // otherwise delimiters would shrink around small cells.
    grid.height = std::max(grid.height, 0.3f * s + total / 2.0f);
    grid.depth = std::max(grid.depth, total / 2.0f - 0.3f * s);
    if (open.empty() && close.empty()) return grid;

    const float h = grid.height + 0.06f * s, d = grid.depth + 0.06f * s;
    MathBox box;
    float x = 0.0f;
    if (!open.empty()) {
        MathBox l = draw_delimiter(ctx, open, h, d, s);
        place_box(box, l, x, 0.0f);
        x += l.width;
    }
    // Added on both sides even when only one delimiter is given.
    x += 0.18f * s;
    place_box(box, grid, x, 0.0f);
    x += grid.width + 0.18f * s;
    if (!close.empty()) {
        MathBox r = draw_delimiter(ctx, close, h, d, s);
        place_box(box, r, x, 0.0f);
        x += r.width;
    }
    box.width = x;
    return box;
}

}  // namespace math
