// Math markup validation, the box model, the dispatch on tags, text runs,
// groups with their spacing rules, and the layout check of the self-test.
//
// Sections: [markup] [boxes] [text runs] [groups] [dispatch] [layout check]
#include "ui/math.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/utf8.h"
#include "ui/math_build.h"

namespace math {
namespace {

struct TagName {
    std::string_view name;
    Tag tag;
};
// Holds the same names that check accepts. A name known to check but absent here would pass
// validation and then be laid out as an empty box.
constexpr TagName kTags[] = {
    {"i", Tag::I},       {"n", Tag::N}, {"o", Tag::O}, {"p", Tag::P},   {"r", Tag::R},
    {"k", Tag::K},       {"t", Tag::T}, {"g", Tag::G}, {"^", Tag::Sup}, {"_", Tag::Sub},
    {"^_", Tag::SubSup}, {"f", Tag::F}, {"d", Tag::D}, {"a", Tag::A},   {"L", Tag::L},
    {"q", Tag::Q},       {"s", Tag::S}, {"m", Tag::M},
};

bool has_code_point(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

}  // namespace

// [markup] -----------------------------------------------------------------------

namespace {

using Check = vn::Result<vn::Unit, std::string>;

Check fail(std::string message) { return vn::Err{std::move(message)}; }

// Declared ahead because check_all and check call each other.
Check check(const json::Value& v, int depth);

// The places count from the tag at 0, so the first argument is 1. The caller has to have compared
// the number of arguments first, as a[i] is read without a test. Each child is checked one level
// deeper than its parent.
Check check_all(const std::vector<json::Value>& a, std::initializer_list<std::size_t> at,
                int depth) {
    for (std::size_t i : at) {
        VN_CHECK(check(a[i], depth + 1));
    }
    return vn::Unit{};
}

// The depth is tested before anything else, which bounds the recursion however deep the markup
// goes. A node at level kMaxDepth itself still passes.
Check check(const json::Value& v, int depth) {
    if (depth > kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string())
        return fail("not a node: " + json::write(v));
    const std::vector<json::Value>& a = v.items();
    const std::string& tag = a[0].as_string();
    // Counts the arguments without the tag: ["f", x, y] has n = 2, with its arguments at a[1] and
    // a[2].
    const std::size_t n = a.size() - 1;
    auto unknown = [&] {
        return fail("unknown node " + tag + " with " + std::to_string(n) + " arguments");
    };
    auto text_error = [&] { return fail(tag + ": text"); };
    // The one tag of two characters, so it is handled before the length test.
    if (tag == "^_") return n == 3 ? check_all(a, {1, 2, 3}, depth) : unknown();
    // Also turns away an empty tag, which leaves the switch a first character to read.
    if (tag.size() != 1) return unknown();
    switch (tag[0]) {
    case 'i':
    case 'k':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 't':
        // Just the first argument is looked at; further ones are accepted and not read by the
        // layout.
        if (n < 1 || !a[1].is_string()) return text_error();
        return vn::Unit{};
    case 'g':
        if (n < 1 || !a[1].is_array()) return fail("g: row");
        for (const json::Value& child : a[1].items()) {
            VN_CHECK(check(child, depth + 1));
        }
        return vn::Unit{};
    case '^':
    case '_':
        return n == 2 ? check_all(a, {1, 2}, depth) : unknown();
    case 'f':
        // A third argument is let through unchecked; layout_node reads it as a flag and copes with
        // any kind of value.
        return n >= 2 ? check_all(a, {1, 2}, depth) : unknown();
    case 'a':
        if (n != 2) return unknown();
        if (!a[1].is_string()) return text_error();
        return check_all(a, {2}, depth);
    case 'd':
        if (n != 3) return unknown();
        if (!a[1].is_string() || !a[2].is_string()) return fail("d: text");
        return check_all(a, {3}, depth);
    case 'L':
        if (n != 3) return unknown();
        if (!a[1].is_string()) return text_error();
        for (std::size_t i : {2, 3}) {
            // Either of the last two arguments may be null, which layout_node passes on as a null
            // pointer.
            if (a[i].is_null()) continue;
            VN_CHECK(check(a[i], depth + 1));
        }
        return vn::Unit{};
    case 'q':
        if (n < 1) return unknown();
        // The second argument may be left out, but when present it has to be a node: a null is
        // refused here, unlike for L.
        return n >= 2 ? check_all(a, {1, 2}, depth) : check_all(a, {1}, depth);
    case 's': {
        std::optional<double> em = n >= 1 ? a[1].to_f64() : std::nullopt;
        if (!em || !std::isfinite(*em)) return fail("s: em");
        return vn::Unit{};
    }
    case 'm':
        // A fourth argument is not checked, since layout_node falls back to "c" when it is not a
        // string. Rows may differ in length, as nothing here compares them.
        if (n < 3) return unknown();
        if (!a[1].is_array()) return fail("m: rows");
        for (const json::Value& row : a[1].items()) {
            if (!row.is_array()) return fail("m: row");
            for (const json::Value& cell : row.items()) {
                VN_CHECK(check(cell, depth + 1));
            }
        }
        if (!a[2].is_string() || !a[3].is_string()) return text_error();
        return vn::Unit{};
    default:
        return unknown();
    }
}

}  // namespace

// The outermost node counts as level 1.
vn::Result<vn::Unit, std::string> parse_node(const json::Value& node) { return check(node, 1); }

// Takes any value, checked or not, and answers Unknown where the shape or the name does not fit,
// so layout code can call it without validating first.
Tag tag_of(const json::Value& node) {
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string())
        return Tag::Unknown;
    const std::string& name = node.items()[0].as_string();
    for (const TagName& t : kTags)
        if (t.name == name) return t.tag;
    return Tag::Unknown;
}

// Place 0 is the tag. A missing argument gives a reference to one shared null value, so the result
// can be used without a test; otherwise it refers into the node and lasts as long as the node
// does.
const json::Value& arg(const json::Value& node, std::size_t i) {
    static const json::Value null;
    if (!node.is_array() || i >= node.items().size()) return null;
    return node.items()[i];
}

// The view points into the node's string. An argument that is missing or not a string reads as
// empty text.
std::string_view text_arg(const json::Value& node, std::size_t i) {
    const json::Value& v = arg(node, i);
    return v.is_string() ? std::string_view(v.as_string()) : std::string_view();
}

// [boxes] ------------------------------------------------------------------------

float script_size(const MathStyle& style) {
    // Each level shrinks to 0.71 of the one around it, but not below half the base size. From a
    // base of 20 the sizes run 14.2, about 10.08, and then 10 from the third level on, where 7.16
    // would be too small.
    return std::max(0.71f * style.size, 0.5f * style.base_size);
}

// The base size is handed on unchanged, so that scripts within scripts measure their lower limit
// against the same size. Scripts are not set in display style.
MathStyle script_style(const MathStyle& style) {
    return MathStyle{script_size(style), style.base_size, false};
}

json::Value group_of(std::vector<json::Value> children) {
    return json::Value::array({json::Value::string("g"), json::Value::array(std::move(children))});
}

// The width may be negative, as an s node accepts any finite number; the box then moves what
// follows to the left.
MathBox blank(float width) {
    MathBox b;
    b.width = width;
    return b;
}

// Copies the child's items, moved by (dx, dy), with y growing downwards from the baseline.
// Lowering a child of height 10 and depth 2 by 4 gives it height 6 and depth 6 in the parent.
// Height and depth only grow here; the width is left alone, so the caller has to set it.
void place_box(MathBox& parent, const MathBox& child, float dx, float dy) {
    for (const MathItem& item : child.items) {
        MathItem moved = item;
        moved.a.x += dx;
        moved.a.y += dy;
        moved.b.x += dx;
        moved.b.y += dy;
        for (Point& p : moved.points) {
            p.x += dx;
            p.y += dy;
        }
        parent.items.push_back(std::move(moved));
    }
    parent.height = std::max(parent.height, child.height - dy);
    parent.depth = std::max(parent.depth, child.depth + dy);
}

// [text runs] --------------------------------------------------------------------

namespace {

// Characters that reach the cap height, and those that hang below the baseline.
constexpr std::u32string_view kTall = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
// Brackets, the bar, the slash and the integral stand in both lists, so they stretch a box upwards
// and downwards.
constexpr std::u32string_view kDeep = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

// ASCII is settled without asking ICU, which is needed for capitals of other scripts such as
// Greek. Characters that pass neither test may still be in the list.
bool is_tall(char32_t c) {
    if (c < 0x80) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    } else if (u_isUUppercase(static_cast<UChar32>(c))) {
        return true;
    }
    return has_code_point(kTall, c);
}

}  // namespace

MathBox layout_text(const MathFonts& fonts, std::string_view text, TextFamily family, float size,
                    std::uint32_t colour) {
    TextShape shape;
    // An estimate that serves for empty text or when there is no shaping function.
    float ascent = 0.93f * size;
    if (!text.empty() && fonts.shape != nullptr) {
        shape = fonts.shape(fonts.self, family, size, text);
        ascent = shape.ascent;
    }
    bool tall = false, deep = false;
    // The loop has no step of its own: decode moves i past the character it read.
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = utf8::decode(text, i);
        tall = tall || is_tall(c);
        deep = deep || has_code_point(kDeep, c);
    }
    MathBox box;
    MathItem item;
    item.kind = ItemKind::Text;
    // The text's top edge: the baseline lies at y = 0, and the ascent is measured upwards from it.
    item.a = {0.0f, -ascent};
    item.text = std::string(text);
    item.font = shape.font;
    item.size = size;
    item.colour = colour;
    box.items.push_back(std::move(item));
    box.width = shape.width;
    // Height and depth come from the kinds of characters, not from the font, and one tall or deep
    // character decides for the run. At size 20, "x" gets 10.8 and 0.4, "g" gets 10.8 and 4.4, and
    // "(" gets 14.8 and 4.4.
    box.height = (tall ? 0.74f : 0.54f) * size;
    box.depth = (deep ? 0.22f : 0.02f) * size;
    return box;
}

// [groups] -----------------------------------------------------------------------

namespace {

// What the previous child of a group was.
struct Prev {
    // Brackets have kinds of their own because their tag is R, like other upright text. The tag
    // alone could not tell that a minus after "(" is unary or that a word after ")" takes a space.
    enum class Kind : std::uint8_t { None, OpenBracket, CloseBracket, Node } kind = Kind::None;
    Tag tag = Tag::Unknown;
};

// Tags after which a word takes a thin space, and before which it gives one.
bool spaces_word(Tag t) {
    switch (t) {
    case Tag::SubSup:
    case Tag::Sup:
    case Tag::Sub:
    case Tag::A:
    case Tag::D:
    case Tag::F:
    case Tag::G:
    case Tag::I:
    case Tag::K:
    case Tag::N:
    case Tag::Q:
        return true;
    case Tag::O:
    case Tag::P:
    case Tag::R:
    case Tag::T:
    case Tag::L:
    case Tag::S:
    case Tag::M:
    case Tag::Unknown:
        return false;
    }
    return false;
}

// A word: at least two characters, all letters ("sin", "ln", "det").
bool is_word(std::string_view text) {
    // Counts characters and not bytes, so a single Greek letter of two bytes is not a word.
    if (utf8::count(text) < 2) return false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = utf8::decode(text, i);
        bool letter = c < 0x80 ? ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                               : u_isUAlphabetic(static_cast<UChar32>(c)) != 0;
        if (!letter) return false;
    }
    return true;
}

// A binary operator of one character takes no space in unary position.
constexpr std::u32string_view kBinary = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

// Compares the count of characters because most of these operators take several bytes in UTF-8.
bool is_binary(std::string_view text) {
    if (utf8::count(text) != 1) return false;
    std::size_t i = 0;
    return has_code_point(kBinary, utf8::decode(text, i));
}

}  // namespace

// Sets the children from left to right on one baseline, with x as the place where the next one
// starts. Operators bring their own gaps and skip the rest of the loop; the spaces around words
// depend on the neighbours on both sides.
MathBox layout_group(const MathContext& ctx, const std::vector<json::Value>& children,
                     const MathStyle& style) {
    const float m = style.size;
    // Gaps are full at the base size or in display style and shrink to 0.6 in scripts. The 0.99
    // leaves room for rounding in the size.
    const bool full = m >= 0.99f * style.base_size || style.display;
    MathBox box;
    float x = 0.0f;
    Prev prev;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const json::Value& child = children[i];
        const Tag tag = tag_of(child);
        if (tag == Tag::O) {
            std::string_view op = text_arg(child, 1);
            // An operator is unary at the start of the group, after an opening bracket, or after
            // another operator, punctuation or a space. This matters only for the characters of
            // kBinary.
            bool unary = i == 0 || prev.kind == Prev::Kind::OpenBracket ||
                         (prev.kind == Prev::Kind::Node &&
                          (prev.tag == Tag::O || prev.tag == Tag::P || prev.tag == Tag::S));
            // At size 20 and full spacing, the minus in "a − b" has 0.22 × 20 = 4.4 on each side
            // and the one in "(−b" has none. An operator outside kBinary, such as "=", gets 5.6 in
            // any position.
            float em = is_binary(op) ? (unary ? 0.0f : 0.22f) : 0.28f;
            float gap = em * m * (full ? 1.0f : 0.6f);
            MathBox run = layout_text(ctx.fonts, op, TextFamily::Math, m, ctx.colour);
            place_box(box, run, x + gap, 0.0f);
            x += gap + run.width + gap;
            prev = {Prev::Kind::Node, Tag::O};
            continue;
        }
        std::string_view text = tag == Tag::R ? text_arg(child, 1) : std::string_view();
        const bool word = tag == Tag::R && is_word(text);
        if (word && (prev.kind == Prev::Kind::CloseBracket ||
                     (prev.kind == Prev::Kind::Node && spaces_word(prev.tag))))
            x += 0.2f * m;
        MathBox part = layout_node(ctx, child, style);
        place_box(box, part, x, 0.0f);
        x += part.width;
        // The space goes before a node that spaces_word accepts, so "sin" followed by x is parted
        // from it. A bracket has the tag R, which is not accepted, so "sin" stays close to its
        // "(".
        if (word && i + 1 < children.size() && spaces_word(tag_of(children[i + 1]))) x += 0.2f * m;
        if (tag == Tag::P) x += 0.17f * m;
        prev = {Prev::Kind::Node, tag};
        // Only an upright run of a single bracket counts; a bracket inside longer text or under
        // another tag leaves the kind at Node.
        if (tag == Tag::R && text.size() == 1) {
            if (text == "(" || text == "[" || text == "{") prev.kind = Prev::Kind::OpenBracket;
            if (text == ")" || text == "]" || text == "}") prev.kind = Prev::Kind::CloseBracket;
        }
    }
    // Set here because place_box does not touch the width. The gaps after the last operator or
    // punctuation mark are included.
    box.width = x;
    return box;
}

// [dispatch] ---------------------------------------------------------------------

MathBox layout_node(const MathContext& ctx, const json::Value& node, const MathStyle& style) {
    const float s = style.size;
    auto run = [&](TextFamily family) {
        return layout_text(ctx.fonts, text_arg(node, 1), family, s, ctx.colour);
    };
    // Turns a missing or null argument into a null pointer, the form in which the layout functions
    // below take an absent part.
    auto optional_arg = [&](std::size_t i) -> const json::Value* {
        const json::Value& v = arg(node, i);
        return v.is_null() ? nullptr : &v;
    };
    switch (tag_of(node)) {
    case Tag::I: {
        MathBox box = run(TextFamily::MathIt);
        // Counts characters, so a letter of several bytes is still a single one.
        box.single_letter = utf8::count(text_arg(node, 1)) == 1;
        return box;
    }
    case Tag::N:
    case Tag::O:
    case Tag::P:
    case Tag::R:
        return run(TextFamily::Math);
    case Tag::K:
        return run(TextFamily::MathBf);
    case Tag::T:
        return layout_text(ctx.fonts, text_arg(node, 1), TextFamily::Prose, 0.94f * s,
                           ctx.prose_colour);
    case Tag::S: {
        // Repeats the test check makes, so that a node laid out without validation gets a width of
        // 0 instead of a NaN that would spread to the boxes around it.
        std::optional<double> em = arg(node, 1).to_f64();
        double value = em && std::isfinite(*em) ? *em : 0.0;
        return blank(static_cast<float>(value * static_cast<double>(s)));
    }
    case Tag::G: {
        const json::Value& row = arg(node, 1);
        // A named empty vector lets both branches refer to an existing object, so the row is not
        // copied.
        static const std::vector<json::Value> kNone;
        return layout_group(ctx, row.is_array() ? row.items() : kNone, style);
    }
    case Tag::F: {
        const json::Value& flag = arg(node, 3);
        // The value passed on is false just for a number equal to 0; a missing flag or one of
        // another type counts as true.
        std::optional<std::int64_t> i = flag.is_number() ? flag.to_i64() : std::nullopt;
        return layout_fraction(ctx, arg(node, 1), arg(node, 2), !(i && *i == 0), style);
    }
    case Tag::Sup:
        // The lower script goes before the upper one, so a lone superscript leaves the first of
        // the two empty.
        return layout_scripts(ctx, arg(node, 1), nullptr, &arg(node, 2), style);
    case Tag::Sub:
        return layout_scripts(ctx, arg(node, 1), &arg(node, 2), nullptr, style);
    case Tag::SubSup:
        return layout_scripts(ctx, arg(node, 1), &arg(node, 2), &arg(node, 3), style);
    case Tag::A:
        return layout_accent(ctx, text_arg(node, 1), arg(node, 2), style);
    case Tag::D:
        return layout_delimited(ctx, text_arg(node, 1), text_arg(node, 2), arg(node, 3), style);
    case Tag::L:
        return layout_big_operator(ctx, text_arg(node, 1), optional_arg(2), optional_arg(3), style);
    case Tag::Q:
        return layout_root(ctx, arg(node, 1), optional_arg(2), style);
    case Tag::M: {
        const json::Value& align = arg(node, 4);
        return layout_matrix(ctx, arg(node, 1), text_arg(node, 2), text_arg(node, 3),
                             align.is_string() ? std::string_view(align.as_string()) : "c", style);
    }
    case Tag::Unknown:
        // Unknown markup takes part in the layout as a box without items instead of stopping it.
        return MathBox{};
    }
    return MathBox{};
}

// [layout check] -----------------------------------------------------------------

std::string shortest(float x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float, for
    // which 32 characters are enough.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Validates first and then lays the node out in display style with the size as its own base. Both
// colours are placeholders, since just the measurements are returned.
vn::Result<Extent, std::string> check_formula_layout(const MathFonts& fonts,
                                                     const json::Value& node, float size) {
    VN_CHECK(parse_node(node));
    const MathContext ctx{fonts, 0xFFFFFFFFu, 0xFFFFFFFFu};
    MathBox box = layout_node(ctx, node, MathStyle{size, size, true});
    // Valid markup can still fail here: ["s", -1] passes parse_node but gives a width of minus the
    // size. Height and depth need only be finite.
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || !std::isfinite(box.depth) ||
        box.width <= 0.0f)
        return vn::Err{"empty or not finite: " + shortest(box.width) + " x " +
                       shortest(box.height) + "+" + shortest(box.depth)};
    return Extent{box.width, box.height, box.depth};
}

}  // namespace math
