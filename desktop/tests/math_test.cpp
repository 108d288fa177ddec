// The markup validator's messages, text runs, group spacing, the dispatch on
// tags and the layout check, on fake metrics (math_fake_fonts.h): a code
// point advances 0.5 × size, the first baseline is 0.8 × size below the top.
#include "ui/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "math_fake_fonts.h"

namespace {
namespace VN_FILE_ID {

using fake::kTol;

// [markup] -----------------------------------------------------------------------

TEST(MathMarkup, ValidatorMessages) {
    // The argument count in an "unknown node" message leaves out the tag, so ["^",["i","x"]]
    // reports 1. A known tag with too few arguments gets that same message, while ["i","x","y"]
    // passes with one argument too many.
    struct Case {
        const char* node;
        const char* error;  // empty: valid
    };
    // The raw strings use the delimiter j because some nodes contain the characters )" themselves,
    // as in "(",")"], which would end a plain raw string early. Where a node has two faults, the
    // expected text also fixes the order of checks: ["m",[[["q"]]],1,")"] reports the unknown q
    // inside the rows, not the number that stands where a text belongs.
    const Case cases[] = {
        {R"j(["i"])j", "i: text"},
        {R"j(["i",3])j", "i: text"},
        {R"j(["i","x","y"])j", ""},
        {R"j(["k",null])j", "k: text"},
        {R"j(["^",["i","x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["x",["i","x"]])j", "unknown node x with 1 arguments"},
        {R"j(["ab",1,2])j", "unknown node ab with 2 arguments"},
        {R"j(["^_",["i","x"],["n","1"]])j", "unknown node ^_ with 2 arguments"},
        {R"j(["",1])j", "unknown node  with 1 arguments"},
        {R"j([])j", "not a node: []"},
        {R"j("x")j", "not a node: \"x\""},
        {R"j([1,["i","x"]])j", "not a node: [1,[\"i\",\"x\"]]"},
        {R"j(["g",[["i","a"],["q"]]])j", "unknown node q with 0 arguments"},
        {R"j(["g",[["z"],["q"]]])j", "unknown node z with 0 arguments"},
        {R"j(["g","x"])j", "g: row"},
        {R"j(["g"])j", "g: row"},
        {R"j(["s","1"])j", "s: em"},
        {R"j(["s"])j", "s: em"},
        {R"j(["s",1e999])j", "s: em"},
        {R"j(["s",0.17])j", ""},
        {R"j(["m",["i","a"],"(",")"])j", "m: row"},
        {R"j(["m",[[["i","a"]]],"(",5])j", "m: text"},
        {R"j(["m","x","(",")"])j", "m: rows"},
        {R"j(["m",[[["i","a"]]],"(",")",7])j", ""},
        {R"j(["m",[[["i","a"]]],"("])j", "unknown node m with 2 arguments"},
        {R"j(["m",[[["q"]]],1,")"])j", "unknown node q with 0 arguments"},
        {R"j(["L","∑",null,null])j", ""},
        {R"j(["L","max",null])j", "unknown node L with 2 arguments"},
        {R"j(["L",1,null,null])j", "L: text"},
        {R"j(["L","∑",["i","n"],["x"]])j", "unknown node x with 0 arguments"},
        {R"j(["f",["n","1"],["n","2"],0])j", ""},
        {R"j(["f",["n","1"],["n","2"],"rule"])j", ""},
        {R"j(["f",["n","1"]])j", "unknown node f with 1 arguments"},
        {R"j(["a","hat"])j", "unknown node a with 1 arguments"},
        {R"j(["a",1,["i","x"]])j", "a: text"},
        {R"j(["d","(",1,["i","x"]])j", "d: text"},
        {R"j(["d","(",")"])j", "unknown node d with 2 arguments"},
        {R"j(["q"])j", "unknown node q with 0 arguments"},
        {R"j(["q",["i","x"],["n"]])j", "n: text"},
        {R"j(["q",["i","x"],["n","3"],"more"])j", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto r = math::parse_node(fake::node(c.node));
        // A successful parse is turned into the empty string, so one comparison serves valid and
        // invalid nodes alike, and a failure prints the unexpected message.
        EXPECT_EQ(r.ok() ? std::string() : r.error(), c.error);
    }
}

// A tree of `wraps` groups around one identifier: the identifier is at depth
// wraps + 1.
json::Value nested(int wraps) {
    json::Value node = fake::node(R"j(["i","x"])j");
    // Each pass makes the tree so far the only child of a new group, one level deeper. With wraps
    // = 0 the bare identifier comes back, at depth 1.
    for (int i = 0; i < wraps; ++i) node = math::group_of({node});
    return node;
}

// Pins both sides of the limit: kMaxDepth - 1 wraps put the identifier exactly at depth kMaxDepth,
// which is accepted, and one more wrap is refused.
TEST(MathMarkup, TreesNestedDeeperThanTheLimitAreRefused) {
    EXPECT_TRUE(math::parse_node(nested(math::kMaxDepth - 1)).ok());
    auto r = math::parse_node(nested(math::kMaxDepth));
    ASSERT_FALSE(r.ok());
    // The number is spelled out in the expected text, so a change of kMaxDepth has to be followed
    // here and in the layout check below.
    EXPECT_EQ(r.error(), "nested deeper than 64 levels");
    // The layout check reports it like any markup error.
    auto laid = math::check_formula_layout(fake::context().fonts, nested(200), 21.0f);
    ASSERT_FALSE(laid.ok());
    EXPECT_EQ(laid.error(), "nested deeper than 64 levels");
}

// [text runs] --------------------------------------------------------------------

TEST(MathText, HeightAndDepthComeFromCharacterClasses) {
    struct Case {
        const char* text;
        float height, depth;  // in em
    };
    // A run takes the greatest height and the greatest depth among its characters. In "7," the
    // digit gives the height 0.74 and the comma the depth 0.22. The empty text still gets the
    // smallest pair, 0.54 and 0.02, not zero.
    const Case cases[] = {
        {"ace", 0.54f, 0.02f}, {"A", 0.74f, 0.02f}, {"b", 0.74f, 0.02f}, {"g", 0.54f, 0.22f},
        {"(", 0.74f, 0.22f},   {"⌈", 0.74f, 0.02f}, {"", 0.54f, 0.02f},  {"Δ", 0.74f, 0.02f},
        {"ℒ", 0.74f, 0.02f},   {"ω", 0.54f, 0.02f}, {"φ", 0.54f, 0.22f}, {"7,", 0.74f, 0.22f},
        {"∂", 0.74f, 0.02f},   {"−", 0.54f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The colour 7 is an arbitrary marker: finding it again in the item shows that the
        // argument is passed through unchanged.
        math::MathBox b =
            math::layout_text(fake::context().fonts, c.text, math::TextFamily::Math, 20.0f, 7u);
        EXPECT_NEAR(b.height, c.height * 20.0f, kTol);
        EXPECT_NEAR(b.depth, c.depth * 20.0f, kTol);
        // Width follows code points, not bytes: "⌈" takes three bytes in UTF-8 but is 10 wide at
        // size 20.
        EXPECT_NEAR(b.width, 10.0f * static_cast<float>(utf8::count(c.text)), kTol);
        // The empty text also yields one item, which the checks on items[0] below rely on.
        ASSERT_EQ(b.items.size(), 1u);
        EXPECT_EQ(b.items[0].kind, math::ItemKind::Text);
        EXPECT_EQ(b.items[0].colour, 7u);
        // The first baseline sits on the box's baseline; the empty text has
        // no glyph and takes 0.93 em as its ascent.
        EXPECT_NEAR(b.items[0].a.y, *c.text ? -16.0f : -18.6f, kTol);
        // Holds for one-character texts such as "A" too: layout_text leaves the flag unset, and it
        // is the layout of an "i" node that sets it, as the next test shows.
        EXPECT_FALSE(b.single_letter);
    }
}

TEST(MathText, IdentifiersOfOneCharacterAreSingleLetters) {
    struct Case {
        const char* node;
        bool single;
    };
    // "α" is two bytes but one code point, so it counts as single. The flag belongs to the
    // identifier's own box: a group around the same identifier does not carry it on.
    const Case cases[] = {{R"j(["i","x"])j", true},
                          {R"j(["i","α"])j", true},
                          {R"j(["i","dt"])j", false},
                          {R"j(["n","x"])j", false},
                          {R"j(["g",[["i","x"]]])j", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(fake::layout(c.node).single_letter, c.single);
    }
}

TEST(MathText, ProseIsSmallerAndInTheProseColour) {
    math::MathBox b = fake::layout(R"j(["t","ab"])j");
    ASSERT_EQ(b.items.size(), 1u);
    // Prose is set at 0.94 of the surrounding size: 0.94 × 20 = 18.8. The width below is the same
    // number only because two characters advance half the size each.
    EXPECT_NEAR(b.items[0].size, 18.8f, kTol);
    EXPECT_EQ(b.items[0].colour, fake::kProse);
    EXPECT_NEAR(b.width, 18.8f, kTol);
    EXPECT_EQ(fake::layout(R"j(["i","x"])j").items[0].colour, fake::kInk);
}

// [groups] -----------------------------------------------------------------------

TEST(MathGroup, OperatorWordAndPunctuationSpacing) {
    // The cases fix when a sign is unary: at the start of a group, or after an opening bracket, a
    // relation or punctuation, "−" gets no gaps. A relation keeps its gaps even at the start, so
    // in "= − x" the "=" begins at 5.6, ends at 15.6 and the "−" follows at 21.2. A word such as
    // "sin" gets a thin space before x but none before "(", and "d2" does not count as a word.
    struct Case {
        const char* node;
        float size;
        bool display;
        std::vector<float> xs;  // left edges of the text runs
        float width;
    };
    // At size 20 a character is 10 wide; a relation has 5.6 each side, a
    // binary operator 4.4, a thin space 4, the space after punctuation 3.4.
    const Case cases[] = {
        {R"j(["g",[["i","x"],["o","="],["n","2"]]])j", 20, true, {0, 15.6f, 31.2f}, 41.2f},
        {R"j(["g",[["o","−"],["i","x"]]])j", 20, true, {0, 10}, 20},
        {R"j(["g",[["r","("],["o","−"],["i","x"]]])j", 20, true, {0, 10, 20}, 30},
        {R"j(["g",[["i","a"],["o","+"],["i","b"]]])j", 20, true, {0, 14.4f, 28.8f}, 38.8f},
        {R"j(["g",[["o","="],["o","−"],["i","x"]]])j", 20, true, {5.6f, 21.2f, 31.2f}, 41.2f},
        {R"j(["g",[["p",","],["o","−"],["i","x"]]])j", 20, true, {0, 13.4f, 23.4f}, 33.4f},
        {R"j(["g",[["i","x"],["o","⇒"],["i","y"]]])j", 20, true, {0, 15.6f, 31.2f}, 41.2f},
        {R"j(["g",[["i","x"],["o","<="],["i","y"]]])j", 20, true, {0, 15.6f, 41.2f}, 51.2f},
        // Below 0.99 of the base size and not display: operator gaps × 0.6,
        // thin spaces and the space after punctuation unchanged.
        {R"j(["g",[["i","x"],["o","="],["n","2"]]])j", 14, false, {0, 9.352f, 18.704f}, 25.704f},
        {R"j(["g",[["r","sin"],["i","x"]]])j", 14, false, {0, 23.8f}, 30.8f},
        {R"j(["g",[["p",","],["i","y"]]])j", 14, false, {0, 9.38f}, 16.38f},
        {R"j(["g",[["r","sin"],["i","x"]]])j", 20, true, {0, 34}, 44},
        {R"j(["g",[["r","sin"],["r","("]]])j", 20, true, {0, 30}, 40},
        {R"j(["g",[["i","x"],["r","ln"]]])j", 20, true, {0, 14}, 34},
        {R"j(["g",[["r",")"],["r","sin"]]])j", 20, true, {0, 14}, 44},
        {R"j(["g",[["r","("],["r","sin"]]])j", 20, true, {0, 10}, 40},
        {R"j(["g",[["r","sin"],["r","ℒ"]]])j", 20, true, {0, 30}, 40},
        {R"j(["g",[["r","d2"],["i","x"]]])j", 20, true, {0, 20}, 30},
        {R"j(["g",[["r","ΔV"],["i","x"]]])j", 20, true, {0, 24}, 34},
        {R"j(["g",[["p",","],["i","y"]]])j", 20, true, {0, 13.4f}, 23.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The base size stays 20 for each case, so a size of 14 is 0.7 of the base and takes the
        // tighter gaps: for "x = 2" the gap is 5.6 × 0.7 × 0.6 = 2.352, which puts the "=" at 7 +
        // 2.352 = 9.352.
        math::MathBox b = fake::layout(c.node, c.size, c.display, 20.0f);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(b.items.size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(b.items[i].a.x, c.xs[i], kTol);
        EXPECT_NEAR(b.width, c.width, kTol);
    }
}

TEST(MathGroup, ExtentIsTheMaximumOfTheChildren) {
    // Height and depth come from different children: the digit gives 0.74 × 20 = 14.8 and the "g"
    // gives 0.22 × 20 = 4.4.
    math::MathBox b = fake::layout(R"j(["g",[["i","x"],["i","g"],["n","1"]]])j");
    EXPECT_NEAR(b.height, 14.8f, kTol);
    EXPECT_NEAR(b.depth, 4.4f, kTol);
    // A group without children has no extent at all, unlike an empty text, which keeps a minimum
    // height and depth.
    math::MathBox empty = fake::layout(R"j(["g",[]])j");
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
    EXPECT_EQ(empty.depth, 0.0f);
}

// [dispatch] ---------------------------------------------------------------------

TEST(MathDispatch, SpacesAndUnknownNodes) {
    math::MathBox space = fake::layout(R"j(["s",1.0])j", 21.0f);
    EXPECT_NEAR(space.width, 21.0f, kTol);
    EXPECT_EQ(space.height, 0.0f);
    EXPECT_TRUE(space.items.empty());
    EXPECT_NEAR(fake::layout(R"j(["s",0.17])j").width, 3.4f, kTol);
    // The validator refuses these nodes, but layout_node can be called without it and must then
    // give a box of zero width instead of failing.
    EXPECT_EQ(fake::layout(R"j(["s","wide"])j").width, 0.0f);
    EXPECT_EQ(fake::layout(R"j(["zz","x"])j").width, 0.0f);
    EXPECT_EQ(fake::layout(R"j(7)j").width, 0.0f);
    // A text argument that is not a string lays out as empty text.
    EXPECT_EQ(fake::layout(R"j(["n",5])j").width, 0.0f);
}

TEST(MathDispatch, FamiliesOfTheTextNodes) {
    struct Seen {
        math::TextFamily family;
        float size;
    };
    // Static because the shape callback below is a plain function pointer: a lambda converts to
    // one only without captures, and a static local can be used without capturing it.
    static std::vector<Seen> seen;
    math::MathContext ctx = fake::context();
    // Records the request and then hands it to the fake metrics, so the layout goes on with normal
    // numbers.
    ctx.fonts.shape = [](const void*, math::TextFamily family, float size, std::string_view t) {
        seen.push_back({family, size});
        return fake::shape(nullptr, family, size, t);
    };
    struct Case {
        const char* node;
        math::TextFamily family;
        float size;
    };
    const Case cases[] = {
        {R"j(["i","x"])j", math::TextFamily::MathIt, 20},
        {R"j(["n","1"])j", math::TextFamily::Math, 20},
        {R"j(["o","="])j", math::TextFamily::Math, 20},
        {R"j(["p",","])j", math::TextFamily::Math, 20},
        {R"j(["r","ln"])j", math::TextFamily::Math, 20},
        {R"j(["k","v"])j", math::TextFamily::MathBf, 20},
        {R"j(["t","if"])j", math::TextFamily::Prose, 18.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The list outlives each case, so without this the count of one call per node would fail
        // from the second case on.
        seen.clear();
        math::layout_node(ctx, fake::node(c.node), math::MathStyle{20, 20, true});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].family, c.family);
        EXPECT_NEAR(seen[0].size, c.size, kTol);
    }
}

TEST(MathBoxes, PlacingMovesItemsAndGrowsTheExtent) {
    math::MathBox parent;
    parent.height = 5.0f;
    math::MathBox child = fake::layout(R"j(["n","1"])j");  // height 14.8, depth 0.4
    // A polyline keeps its geometry in points rather than in the anchor a, so both ways of moving
    // an item are covered.
    child.items.push_back({math::ItemKind::Polyline, {}, {}, {{1, 2}, {3, 4}}});
    // Negative y is upwards. The child reaches 14.8 + 3 = 17.8 above the parent's baseline, more
    // than the 5 set before, while its depth of 0.4 - 3 lies above the baseline and leaves the
    // parent's depth at 0.
    math::place_box(parent, child, 10.0f, -3.0f);
    EXPECT_NEAR(parent.height, 17.8f, kTol);
    EXPECT_NEAR(parent.depth, 0.0f, kTol);
    ASSERT_EQ(parent.items.size(), 2u);
    // The text's own anchor is at -16, a baseline 0.8 × 20 below the top; moved by -3 it comes to
    // -19.
    EXPECT_EQ(parent.items[0].a, (math::Point{10.0f, -19.0f}));
    EXPECT_EQ(parent.items[1].points[1], (math::Point{13.0f, 1.0f}));
    // Placed 6 below the baseline, the child now sets the depth, 0.4 + 6 = 6.4. Its top is then
    // only 8.8 high, so the greater height from before stands.
    math::place_box(parent, child, 0.0f, 6.0f);
    EXPECT_NEAR(parent.depth, 6.4f, kTol);
    EXPECT_EQ(parent.width, 0.0f);  // the caller's
}

// [layout check] -----------------------------------------------------------------

TEST(MathCheck, ExtentOrTheReasonItCannotBeShown) {
    const math::MathFonts fonts = fake::context().fonts;
    auto ok = math::check_formula_layout(fonts, fake::node(R"j(["i","x"])j"), 21.0f);
    ASSERT_TRUE(ok.ok());
    // At size 21 one character gives 0.5 × 21 = 10.5 wide, 0.54 × 21 = 11.34 high and 0.02 × 21 =
    // 0.42 deep.
    EXPECT_NEAR(ok.value().width, 10.5f, kTol);
    EXPECT_NEAR(ok.value().height, 11.34f, kTol);
    EXPECT_NEAR(ok.value().depth, 0.42f, kTol);

    struct Case {
        const char* node;
        const char* error;
    };
    // The message reads width x height+depth. A space of -1 is valid markup, but at size 20 it
    // lays out 20 wide to the left, so the check on the width has to reject it. The last case is a
    // markup error, reported with the validator's own text.
    const Case cases[] = {
        {R"j(["g",[]])j", "empty or not finite: 0 x 0+0"},
        {R"j(["s",-1])j", "empty or not finite: -20 x 0+0"},
        {R"j(["s",0])j", "empty or not finite: 0 x 0+0"},
        {R"j(["i"])j", "i: text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto r = math::check_formula_layout(fonts, fake::node(c.node), 20.0f);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
    }

    // Metrics that go wrong are reported, never drawn.
    math::MathFonts broken{
        nullptr, [](const void*, math::TextFamily, float size, std::string_view) {
            // Only the advance is infinite. Height and depth come from the character classes, so
            // the message still shows 0.74 × 50 = 37 and 0.02 × 50 = 1.
            return math::TextShape{nullptr, std::numeric_limits<float>::infinity(), 0.8f * size};
        }};
    auto r = math::check_formula_layout(broken, fake::node(R"j(["n","1"])j"), 50.0f);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "empty or not finite: inf x 37+1");
    broken.shape = [](const void*, math::TextFamily, float, std::string_view) {
        // NaN compares false with every number, so a check that asked only whether the width is
        // zero or less would let it through; this case needs an explicit test for finite values.
        return math::TextShape{nullptr, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    };
    r = math::check_formula_layout(broken, fake::node(R"j(["n","1"])j"), 12.5f);
    ASSERT_FALSE(r.ok());
    // 0.74 × 12.5 = 9.25 and 0.02 × 12.5 = 0.25: the size is chosen so that the message has to
    // print fractions, where the case before had whole numbers.
    EXPECT_EQ(r.error(), "empty or not finite: NaN x 9.25+0.25");
}

}  // namespace VN_FILE_ID
}  // namespace
