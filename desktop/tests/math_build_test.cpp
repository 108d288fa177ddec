// Geometry of fractions, scripts, roots, big operators, accents, delimiters
// and matrices on fake metrics (math_fake_fonts.h). All at s = 20 unless
// said: a character is 10 wide, a run's top is 16 above its baseline, and an
// italic x is 10.8 high and 0.4 deep.
#include "ui/math_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math_fake_fonts.h"

namespace {
namespace VN_FILE_ID {

using fake::kTol;
using math::ItemKind;
using math::Point;

void expect_point(Point p, float x, float y) {
    EXPECT_NEAR(p.x, x, kTol);
    EXPECT_NEAR(p.y, y, kTol);
}

void expect_extent(const math::MathBox& b, float width, float height, float depth) {
    EXPECT_NEAR(b.width, width, kTol);
    EXPECT_NEAR(b.height, height, kTol);
    EXPECT_NEAR(b.depth, depth, kTol);
    EXPECT_FALSE(b.single_letter);
}

// The baseline origin of the text item at index i (its top-left corner is
// 0.8 × its size above the baseline).
Point baseline_of(const math::MathBox& b, std::size_t i) {
    const math::MathItem& item = b.items.at(i);
    EXPECT_EQ(item.kind, ItemKind::Text);
    return Point{item.a.x, item.a.y + 0.8f * item.size};
}

// [fractions] --------------------------------------------------------------------

TEST(MathFraction, DisplayKeepsThePartsAtFullSize) {
    // 1 over 2: parts 10 wide, 14.8 high, 0.4 deep; rule 1.1, gap 3.2,
    // margin 2.4, axis 6.
    math::MathBox b = fake::layout(R"j(["f",["n","1"],["n","2"]])j");
    expect_extent(b, 14.8f, 24.95f, 12.95f);
    ASSERT_EQ(b.items.size(), 3u);
    expect_point(baseline_of(b, 0), 2.4f, -10.15f);
    expect_point(baseline_of(b, 1), 2.4f, 12.55f);
    EXPECT_NEAR(b.items[0].size, 20.0f, kTol);
    EXPECT_EQ(b.items[2].kind, ItemKind::Rect);
    expect_point(b.items[2].a, 1.2f, -6.55f);
    expect_point(b.items[2].b, 13.6f, -5.45f);
}

TEST(MathFraction, WithoutRuleTheSpacingStays) {
    math::MathBox ruled = fake::layout(R"j(["f",["n","1"],["n","2"]])j");
    math::MathBox stack = fake::layout(R"j(["f",["n","1"],["n","2"],0])j");
    ASSERT_EQ(stack.items.size(), 2u);
    expect_extent(stack, ruled.width, ruled.height, ruled.depth);
    EXPECT_EQ(stack.items[1].a, ruled.items[1].a);
    // Anything but the integer 0 keeps the rule.
    EXPECT_EQ(fake::layout(R"j(["f",["n","1"],["n","2"],1])j").items.size(), 3u);
    EXPECT_EQ(fake::layout(R"j(["f",["n","1"],["n","2"],"0"])j").items.size(), 3u);
}

TEST(MathFraction, NestedFractionsShrinkToHalfTheBaseSize) {
    // Outside display style the parts take max(0.71 s, 0.5 b): 20 → 14.2 →
    // 10.082 → 10 (half of 20) → 10.
    math::MathBox b = fake::layout(
        R"j(["f",["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["n","4"]],["n","5"]])j");
    std::vector<float> sizes;
    for (const math::MathItem& item : b.items)
        if (item.kind == ItemKind::Text) sizes.push_back(item.size);
    const std::vector<float> want = {10.0f, 10.0f, 10.082f, 14.2f, 20.0f};
    ASSERT_EQ(sizes.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(sizes[i], want[i], kTol);
    // Outside display style the gap is 0.1 s and the parts are script size.
    math::MathBox t = fake::layout(R"j(["f",["n","1"],["n","2"]])j", 20.0f, false);
    EXPECT_NEAR(t.items[0].size, 14.2f, kTol);
    expect_point(baseline_of(t, 0), 2.4f, -(6.0f + 0.55f + 2.0f + 0.284f));
}

// [scripts] ----------------------------------------------------------------------

TEST(MathScripts, SuperscriptSubscriptAndBoth) {
    // Scripts at 14.2: "2" is 7.1 wide, 10.508 high, 0.284 deep; "n" 7.668 high.
    struct Case {
        const char* node;
        float width, height, depth;
        std::vector<Point> scripts;  // baselines: the superscript's, then the subscript's
    };
    const Case cases[] = {
        // raised by max(8.4, 10.8 − 6, 5 + 0.284), 1.2 after a single letter
        {R"j(["^",["i","x"],["n","2"]])j", 19.1f, 18.908f, 0.4f, {{11.2f, -8.4f}}},
        // lowered by max(3.6, 0.4 + 1.2, 7.668 − 11)
        {R"j(["_",["i","x"],["i","n"]])j", 18.3f, 10.8f, 3.884f, {{10.4f, 3.6f}}},
        // both: the subscript goes down to at least 5
        {R"j(["^_",["i","x"],["i","n"],["n","2"]])j",
         19.1f,
         18.908f,
         5.284f,
         {{11.2f, -8.4f}, {10.4f, 5.0f}}},
        // a tall base that is not a single letter: raised by 14.8 − 6, 0.4 after it
        {R"j(["^",["n","10"],["n","2"]])j", 28.3f, 19.308f, 0.4f, {{20.4f, -8.8f}}},
        // tall scripts: the gap between them is raised to 2.4
        {R"j(["^_",["i","x"],["r","("],["r","("]])j",
         19.1f,
         18.908f,
         10.756f,
         {{11.2f, -8.4f}, {10.4f, 7.632f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        math::MathBox b = fake::layout(c.node);
        expect_extent(b, c.width, c.height, c.depth);
        ASSERT_EQ(b.items.size(), 1 + c.scripts.size());
        for (std::size_t i = 0; i < c.scripts.size(); ++i)
            expect_point(baseline_of(b, i + 1), c.scripts[i].x, c.scripts[i].y);
    }
}

TEST(MathScripts, PrimesFollowTheBase) {
    // y′: the prime at 18.4, raised 1.2, 3.4 after a single italic letter,
    // and no space after it.
    math::MathBox p = fake::layout(R"j(["^",["i","y"],["r","′"]])j");
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_NEAR(p.items[1].size, 18.4f, kTol);
    expect_point(baseline_of(p, 1), 13.4f, -1.2f);
    expect_extent(p, 22.6f, 11.136f, 4.4f);
    // y″ then 2: the double prime, then the 2 as a superscript 0.4 after it.
    math::MathBox q = fake::layout(R"j(["^",["i","y"],["g",[["r","″"],["n","2"]]]])j");
    ASSERT_EQ(q.items.size(), 3u);
    expect_point(baseline_of(q, 1), 13.4f, -1.2f);
    expect_point(baseline_of(q, 2), 23.0f, -8.4f);
    EXPECT_NEAR(q.width, 30.9f, kTol);
    // A prime with a subscript: the subscript follows the prime, lowered
    // below the deep y by max(3.6, 4.4 + 1.2).
    math::MathBox r = fake::layout(R"j(["^_",["i","y"],["n","0"],["r","′"]])j");
    ASSERT_EQ(r.items.size(), 3u);
    expect_point(baseline_of(r, 1), 13.4f, -1.2f);
    expect_point(baseline_of(r, 2), 23.0f, 5.6f);
    EXPECT_NEAR(r.width, 23.0f + 7.1f + 0.8f, kTol);
    // Other superscripts are not primes.
    EXPECT_NEAR(fake::layout(R"j(["^",["i","y"],["r","'"]])j").width, 19.1f, kTol);
}

// [big operators] ----------------------------------------------------------------

TEST(MathBigOperator, LimitsAboveAndBelowOrAtTheRight) {
    // ∑ in display style: 1.45 × 20 = 29 (14.5 wide), height 22.33 and
    // depth 7.25 centred on the axis: shifted down 1.54.
    math::MathBox b = fake::layout(R"j(["_",["L","∑",null,null],["i","n"]])j");
    ASSERT_EQ(b.items.size(), 2u);
    EXPECT_NEAR(b.items[0].size, 29.0f, kTol);
    expect_point(baseline_of(b, 0), 0.0f, 1.54f);
    expect_point(baseline_of(b, 1), 3.7f, 18.858f);
    expect_extent(b, 16.5f, 20.79f, 18.858f + 0.284f);

    // In text style: 1.1 × 20 = 22, shifted up 0.28, the limit at the right.
    math::MathBox t = fake::layout(R"j(["_",["L","∑",null,null],["i","n"]])j", 20.0f, false);
    expect_point(baseline_of(t, 0), 0.0f, -0.28f);
    expect_point(baseline_of(t, 1), 11.0f, 7.054f);
    EXPECT_NEAR(t.width, 20.5f, kTol);

    // ∫ keeps its limits at the right even in display style; the lower one
    // moves 3.6 to the left. 1.75 × 20 = 35: height 26.825, depth 14.825.
    math::MathBox i = fake::layout(R"j(["L","∫",["i","a"],["i","b"]])j");
    ASSERT_EQ(i.items.size(), 3u);
    expect_point(baseline_of(i, 0), 0.0f, 5.725f);
    expect_point(baseline_of(i, 1), 17.5f, -20.109f);  // upper
    expect_point(baseline_of(i, 2), 13.9f, 16.659f);   // lower
    EXPECT_NEAR(i.width, 27.0f, kTol);

    // A word keeps its size and takes 0.1 em after it.
    math::MathBox w = fake::layout(R"j(["L","max",null,null])j");
    ASSERT_EQ(w.items.size(), 1u);
    EXPECT_NEAR(w.items[0].size, 20.0f, kTol);
    expect_extent(w, 32.0f, 10.8f, 0.4f);
    // ... with its limits always below and above.
    math::MathBox wl = fake::layout(R"j(["L","max",["i","t"],null])j", 20.0f, false);
    expect_point(baseline_of(wl, 1), 11.45f, 0.4f + 2.4f + 10.508f);
}

// [roots] ------------------------------------------------------------------------

TEST(MathRoot, SignOverTheRadicand) {
    math::MathBox b = fake::layout(R"j(["q",["i","x"]])j");
    expect_extent(b, 25.6f, 15.2f, 1.2f);
    ASSERT_EQ(b.items.size(), 2u);
    const math::MathItem& sign = b.items[0];
    EXPECT_EQ(sign.kind, ItemKind::Polyline);
    EXPECT_NEAR(sign.stroke, 1.2f, kTol);
    const std::vector<Point> want = {
        {0.0f, -4.2f}, {2.232f, -5.6f}, {5.952f, 1.2f}, {12.4f, -14.0f}, {24.4f, -14.0f}};
    ASSERT_EQ(sign.points.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        expect_point(sign.points[i], want[i].x, want[i].y);
    expect_point(baseline_of(b, 1), 13.4f, 0.0f);
}

TEST(MathRoot, IndexGoesOneScriptStepFurther) {
    // The index "3" at max(0.71 × 14.2, 10) = 10.082: 5.041 wide, 0.20164
    // deep; the sign starts at 5.041 − 4.34.
    math::MathBox b = fake::layout(R"j(["q",["i","x"],["n","3"]])j");
    ASSERT_EQ(b.items.size(), 3u);
    EXPECT_NEAR(b.items[0].size, 10.082f, kTol);
    expect_point(baseline_of(b, 0), 0.0f, -4.30164f);
    expect_point(b.items[1].points[0], 0.701f, -4.2f);
    EXPECT_NEAR(b.width, 26.301f, kTol);
}

// [accents] ----------------------------------------------------------------------

TEST(MathAccent, ShapesOverTheBody) {
    // Over an italic x: slant 1.6, half width 4.5, top 12.8, centre 6.6.
    struct Case {
        const char* name;
        ItemKind kind;
        std::vector<Point> points;  // polyline points, or the dot / ring centres
    };
    const Case cases[] = {
        {"hat", ItemKind::Polyline, {{2.1f, -12.8f}, {6.6f, -16.0f}, {11.1f, -12.8f}}},
        {"dot", ItemKind::Dot, {{6.6f, -14.0f}}},
        {"ddot", ItemKind::Dot, {{4.2f, -14.0f}, {9.0f, -14.0f}}},
        {"ring", ItemKind::Ring, {{6.6f, -14.6f}}},
        {"vec", ItemKind::Polyline, {{2.1f, -14.4f}, {11.1f, -14.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        math::MathBox b = fake::layout(std::string(R"j(["a",")j") + c.name + R"j(",["i","x"]])j");
        expect_extent(b, 10.0f, 17.2f, 0.4f);
        ASSERT_GE(b.items.size(), 2u);
        const math::MathItem& first = b.items[1];
        EXPECT_EQ(first.kind, c.kind);
        if (c.kind == ItemKind::Polyline) {
            ASSERT_EQ(first.points.size(), c.points.size());
            for (std::size_t i = 0; i < c.points.size(); ++i)
                expect_point(first.points[i], c.points[i].x, c.points[i].y);
            EXPECT_NEAR(first.stroke, 1.0f, kTol);
        } else {
            ASSERT_EQ(b.items.size(), 1 + c.points.size());
            for (std::size_t i = 0; i < c.points.size(); ++i)
                expect_point(b.items[1 + i].a, c.points[i].x, c.points[i].y);
        }
    }
    math::MathBox ring = fake::layout(R"j(["a","ring",["i","x"]])j");
    EXPECT_NEAR(ring.items[1].radius, 1.6f, kTol);
    EXPECT_NEAR(ring.items[1].stroke, 0.8f, kTol);
    math::MathBox vec = fake::layout(R"j(["a","vec",["i","x"]])j");
    ASSERT_EQ(vec.items.size(), 3u);
    expect_point(vec.items[2].points[0], 8.7f, -16.0f);
    expect_point(vec.items[2].points[1], 11.1f, -14.4f);
    math::MathBox bar = fake::layout(R"j(["a","bar",["i","x"]])j");
    EXPECT_EQ(bar.items[1].kind, ItemKind::Rect);
    expect_point(bar.items[1].a, 2.1f, -13.8f);
    expect_point(bar.items[1].b, 11.1f, -12.8f);
}

TEST(MathAccent, AnyOtherNameDrawsAWave) {
    // Over a blank 4 wide: no slant, centre 2, half width clamped up to 3.6,
    // top 2, the wave's axis 1.6 above it.
    math::MathBox b = fake::layout(R"j(["a","tilde",["s",0.2]])j");
    ASSERT_EQ(b.items.size(), 1u);
    const std::vector<Point>& wave = b.items[0].points;
    ASSERT_EQ(wave.size(), 13u);
    expect_point(wave[0], -1.6f, -3.6f);
    expect_point(wave[3], 0.2f, -4.8f);  // a quarter period: the crest
    expect_point(wave[9], 3.8f, -2.4f);
    expect_point(wave[12], 5.6f, -3.6f);
    expect_extent(b, 4.0f, 6.4f, 0.0f);
    // Over a wide body the half width stops at 2 em.
    math::MathBox w = fake::layout(R"j(["a","tilde",["s",10]])j");
    expect_point(w.items[0].points[0], 100.0f - 40.0f, -3.6f);
}

// [delimiters] -------------------------------------------------------------------

TEST(MathDelimited, GlyphsForShortBodiesDrawnForTallOnes) {
    // A short body keeps the glyphs, 0.8 from the body.
    math::MathBox s = fake::layout(R"j(["d","(",")",["i","x"]])j");
    expect_extent(s, 31.6f, 14.8f, 4.4f);
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].kind, ItemKind::Text);
    expect_point(baseline_of(s, 1), 10.8f, 0.0f);
    // An empty side is a blank of 1.
    EXPECT_NEAR(fake::layout(R"j(["d","","|",["i","x"]])j").width, 22.6f, kTol);

    // A display fraction (24.95 + 12.95 > 23) gets drawn parentheses 9 wide,
    // 2 from the body, 26.55 high and 14.55 deep.
    math::MathBox t = fake::layout(R"j(["d","(",")",["f",["n","1"],["n","2"]]])j");
    expect_extent(t, 36.8f, 26.55f, 14.55f);
    const math::MathItem& left = t.items.front();
    ASSERT_EQ(left.kind, ItemKind::Polyline);
    EXPECT_NEAR(left.stroke, 1.5f, kTol);
    ASSERT_EQ(left.points.size(), 17u);
    expect_point(left.points[0], 6.3f, -26.55f);
    expect_point(left.points[8], 2.25f, -6.0f);
    expect_point(left.points[16], 6.3f, 14.55f);
    const math::MathItem& right = t.items.back();
    expect_point(right.points[8], 27.8f + 6.75f, -6.0f);

    // A delimiter outside the drawn set stays a glyph at the normal size.
    math::MathBox g = fake::layout(R"j(["d","⟦","⟧",["f",["n","1"],["n","2"]]])j");
    EXPECT_EQ(g.items.front().kind, ItemKind::Text);
    EXPECT_NEAR(g.items.front().size, 20.0f, kTol);
    EXPECT_NEAR(g.width, 38.8f, kTol);
}

TEST(MathDelimited, TheSwitchIsJustAboveOneAndAFifteenthEm) {
    // A root over "1" is 14.8 + 3.2 + 1.2 = 19.2 high and 0.4 + 0.8 = 1.2
    // deep: 20.4, below 23 (1.15 em).
    math::MathBox short_body = fake::layout(R"j(["d","(",")",["q",["n","1"]]])j");
    EXPECT_EQ(short_body.items.front().kind, ItemKind::Text);
    // A subscript under the root brings it to 20.4 + (3.6 + 0.284 − 1.2)
    // = 23.084 > 23: drawn.
    math::MathBox tall_body = fake::layout(R"j(["d","(",")",["_",["q",["n","1"]],["n","1"]]])j");
    EXPECT_EQ(tall_body.items.front().kind, ItemKind::Polyline);
}

TEST(MathDelimiter, DrawnShapes) {
    const math::MathContext ctx = fake::context();
    // Height 10 and depth 6 at size 20: w 9, top −10, bottom 6, middle −2.
    struct Case {
        const char* text;
        std::vector<std::vector<Point>> lines;
    };
    const Case cases[] = {
        {"[", {{{7.2f, -10}, {3.15f, -10}, {3.15f, 6}, {7.2f, 6}}}},
        {"]", {{{1.8f, -10}, {5.85f, -10}, {5.85f, 6}, {1.8f, 6}}}},
        {"⌊", {{{3.15f, -10}, {3.15f, 6}, {7.2f, 6}}}},
        {"⌈", {{{7.2f, -10}, {3.15f, -10}, {3.15f, 6}}}},
        {"⌋", {{{5.85f, -10}, {5.85f, 6}, {1.8f, 6}}}},
        {"⌉", {{{1.8f, -10}, {5.85f, -10}, {5.85f, 6}}}},
        {"|", {{{4.5f, -10}, {4.5f, 6}}}},
        {"‖", {{{3.15f, -10}, {3.15f, 6}}, {{5.85f, -10}, {5.85f, 6}}}},
        {"⟨", {{{7.2f, -10}, {2.25f, -2}, {7.2f, 6}}}},
        {"⟩", {{{1.8f, -10}, {6.75f, -2}, {1.8f, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        math::MathBox b = math::draw_delimiter(ctx, c.text, 10.0f, 6.0f, 20.0f);
        expect_extent(b, 9.0f, 10.0f, 6.0f);
        ASSERT_EQ(b.items.size(), c.lines.size());
        for (std::size_t l = 0; l < c.lines.size(); ++l) {
            ASSERT_EQ(b.items[l].points.size(), c.lines[l].size());
            EXPECT_NEAR(b.items[l].stroke, 1.5f, kTol);
            for (std::size_t i = 0; i < c.lines[l].size(); ++i)
                expect_point(b.items[l].points[i], c.lines[l][i].x, c.lines[l][i].y);
        }
    }
    // Braces: 49 points, hooks at 0.82 w at the ends, the tip at 0.08 w in
    // the middle; a closing brace mirrors it.
    math::MathBox open = math::draw_delimiter(ctx, "{", 10.0f, 6.0f, 20.0f);
    const std::vector<Point>& p = open.items.at(0).points;
    ASSERT_EQ(p.size(), 49u);
    expect_point(p[0], 7.38f, -10.0f);
    expect_point(p[24], 0.72f, -2.0f);
    expect_point(p[12], 4.05f, -6.0f);  // half way: on the stem
    expect_point(p[48], 7.38f, 6.0f);
    math::MathBox close = math::draw_delimiter(ctx, "}", 10.0f, 6.0f, 20.0f);
    expect_point(close.items.at(0).points[24], 8.28f, -2.0f);
    // At size 10 the stroke stays at least 1.3.
    EXPECT_NEAR(math::draw_delimiter(ctx, "|", 5, 3, 10).items[0].stroke, 1.3f, kTol);
}

// [matrices] ---------------------------------------------------------------------

TEST(MathMatrix, GridCentredOnTheAxisWithStretchedParentheses) {
    // Cells 10 wide, 14.8 high and 0.4 deep; rows 14.8 + 4 with 5.6 between:
    // H = 43.2, the grid's top at −27.6, baselines at −12.8 and 11.6;
    // columns 0.8 em apart.
    math::MathBox b =
        fake::layout(R"j(["m",[[["n","1"],["n","2"]],[["n","3"],["n","4"]]],"(",")"])j");
    expect_extent(b, 61.2f, 28.8f, 16.8f);
    ASSERT_EQ(b.items.size(), 6u);
    EXPECT_EQ(b.items[0].kind, ItemKind::Polyline);
    expect_point(b.items[0].points.front(), 6.3f, -28.8f);
    expect_point(baseline_of(b, 1), 12.6f, -12.8f);
    expect_point(baseline_of(b, 2), 38.6f, -12.8f);
    expect_point(baseline_of(b, 3), 12.6f, 11.6f);
    expect_point(baseline_of(b, 4), 38.6f, 11.6f);
    EXPECT_EQ(b.items[5].kind, ItemKind::Polyline);
    // Without delimiters the result is the grid.
    math::MathBox g =
        fake::layout(R"j(["m",[[["n","1"],["n","2"]],[["n","3"],["n","4"]]],"","",5])j");
    expect_extent(g, 36.0f, 27.6f, 15.6f);
}

TEST(MathMatrix, AlignmentsAndShortRows) {
    // One row of cells 10, 20 and 10 wide.
    struct Case {
        const char* align;
        std::vector<float> xs;
        float width;
    };
    const Case cases[] = {
        {R"j("l")j", {0, 30, 70}, 80},   // one em between columns, cells at the left
        {R"j("rl")j", {0, 30, 50}, 60},  // an em after even columns only
        {R"j("c")j", {0, 26, 62}, 72},
        {R"j(7)j", {0, 26, 62}, 72},  // not a text: centred
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        math::MathBox b = fake::layout(
            std::string(R"j(["m",[[["n","1"],["n","22"],["n","3"]]],"","",)j") + c.align + "]");
        ASSERT_EQ(b.items.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b.items[i].a.x, c.xs[i], kTol);
        EXPECT_NEAR(b.width, c.width, kTol);
    }
    // Right-aligned even columns: a short cell in column 0 of a second row.
    math::MathBox rl = fake::layout(R"j(["m",[[["n","11"],["n","2"]],[["n","1"]]],"","","rl"])j");
    ASSERT_EQ(rl.items.size(), 3u);
    EXPECT_NEAR(rl.items[2].a.x, 10.0f, kTol);
    // A single short row still gets drawn parentheses.
    math::MathBox one = fake::layout(R"j(["m",[[["n","1"]]],"(",")"])j");
    EXPECT_EQ(one.items.front().kind, ItemKind::Polyline);
    EXPECT_EQ(one.items.back().kind, ItemKind::Polyline);
}

}  // namespace VN_FILE_ID
}  // namespace
