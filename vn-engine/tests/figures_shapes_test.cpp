// Figures bound to input and output shapes, on the synthetic models: choice
// bars, complex roots with their paths, a matrix output, letter shifts and
// prefixes of words.
#include "figures/figures_shapes.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

// The stepping method is swept over its choices while h stays at 0.5. The three errors in the
// caption are 0.5 to the powers 1, 2 and 4, so the bars differ; with h = 1 those powers all equal
// 1, which is why the last case has nothing to compare.
TEST(ChoiceBars, EveryChoiceButTheUsersIsSolved) {
    figtest::SynthModel m;
    auto facts = m.facts("pick", R"({"method":"heun","h":"0.5"})");
    figures::FigureBudget budget = m.budget("pick");
    // The counter is read after the facts are built, so the difference holds only the solves made
    // by choice_bars: euler and rk4. The value for heun is the answer already in the facts.
    int before = m.calls;
    auto f = figures::choice_bars(budget, *facts, facts->request_inputs[0], facts->inputs[0]);
    EXPECT_EQ(m.calls - before, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Error at the end for each choice of stepping method");
    EXPECT_EQ(f->caption,
              "Error at the end for every choice of method, every other input as you entered it "
              "(highlighted: your choice). euler: 0.5; heun: 0.25; rk4: 0.0625.");
    // heun in the accent colour, the others grey.
    EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-b\""), 1u);
    EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-b4\""), 2u);
    EXPECT_BODY_XML(f->body);

    // A budget of one solve: rk4 has no answer, the figure stands on two values.
    figures::FigureBudget one = m.budget("pick", 1);
    // The single solve goes to euler, the first choice that is not the user's. Together with the
    // known value for heun that makes two bars, enough for a figure, and the caption has to name
    // the choice left without one.
    auto g = figures::choice_bars(one, *facts, facts->request_inputs[0], facts->inputs[0]);
    ASSERT_TRUE(g);
    EXPECT_NE(g->caption.find("rk4: no answer."), std::string::npos);

    // Errors equal for every method (h = 1): no figure.
    auto flat = m.facts("pick", R"({"method":"heun","h":"1"})");
    figures::FigureBudget b = m.budget("pick");
    EXPECT_FALSE(figures::choice_bars(b, *flat, flat->request_inputs[0], flat->inputs[0]));
}

TEST(ChoiceBars, Labels) {
    // Three names meet two values: the labels stop at the shorter list, so c gets none. An empty
    // optional is a choice that was tried without success and is still listed.
    EXPECT_EQ(figures::choice_value_labels({"a", "b", "c"}, {1.5, std::nullopt}),
              (std::vector<std::string>{"a: 1.5", "b: no answer"}));
}

TEST(ComplexRoots, PointsAndPaths) {
    figtest::SynthModel m;
    // These are the roots of x^2 + 2x + 5: the discriminant is 4 - 20 = -16, so they are -1 plus
    // and minus 2i.
    auto facts = m.facts("quad", R"({"b":"2","c":"5"})");
    figures::FigureBudget budget = m.budget("quad");
    // Without a sweep parameter the figure has only the points of the answer itself.
    auto still = figures::complex_roots_figure(budget, *facts, nullptr);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->title, "The roots in the complex plane");
    EXPECT_EQ(still->caption, "Your inputs give r1 = -1 + 2i, r2 = -1 - 2i.");
    EXPECT_EQ(still->body.find("<path"), std::string::npos);  // two empty tracks

    figures::SweepParam c;
    c.input = "c";
    // The value has to agree with the c of the request, because the range is laid around it: 5
    // minus and plus three quarters of 5 gives the 1.25 to 8.75 of the caption. Over that range
    // the discriminant 4 - 4c runs from -1 to -31, so both roots stay complex.
    c.value = 5;
    int before = m.calls;
    auto moving = figures::complex_roots_figure(budget, *facts, &c);
    EXPECT_EQ(m.calls - before, 31);  // 120 solves left: min(31, max(9, 36))
    ASSERT_TRUE(moving);
    EXPECT_EQ(moving->title, "The roots in the complex plane as c varies");
    EXPECT_EQ(moving->caption,
              "Your inputs give r1 = -1 + 2i, r2 = -1 - 2i. The lines trace each root as c runs "
              "from 1.25 to 8.75 (the other inputs as entered).");
    // The class name is left without its closing quote on purpose, so that a path counts whichever
    // class beginning with vnp-c it has. Two are expected, one for each root.
    EXPECT_EQ(figtest::count(moving->body, "<path class=\"vnp-c"), 2u);
    EXPECT_BODY_XML(moving->body);
}

TEST(ComplexRoots, AListOfComplexNumbersInThePlane) {
    // Poles as a list, one of them complex: every entry a point of the
    // plane, labelled with its place in the list; no solve.
    figures::AnswerFacts facts;
    facts.summary = "F(s) = 1/((s + 2)(s^2 + 2s + 5))";
    // The scalar f comes first and must be passed over in favour of the list. The meaning of poles
    // ends in a remark in parentheses that the title drops, while the parentheses inside F(s)
    // stay.
    facts.outputs = {{"f", "", "value f(t)", json::parse("0.1").value()},
                     {"poles", "", "poles of F(s) (canonical order)",
                      json::parse(R"([-2, {"re": -1, "im": 2}, {"re": -1, "im": -2}])").value()}};
    auto f = figures::complex_entries_figure(facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed poles of F(s) in the complex plane");
    EXPECT_EQ(f->caption,
              "Every entry of poles as computed for your inputs, drawn in the complex plane (3 "
              "entries: -2, -1 + 2i, -1 - 2i).");
    EXPECT_EQ(figtest::count(f->body, "<circle class=\"vnp-m\""), 3u);
    // Places in the list are counted from 1 in the labels, so poles[2] is the entry at index 1.
    EXPECT_NE(f->body.find(">poles[2] = -1 + 2i</text>"), std::string::npos);
    EXPECT_BODY_XML(f->body);
    // Real entries only (the bars show them), or an entry that is not a
    // number: no plane.
    for (const char* list : {"[-2, -1]", R"([{"re": -1, "im": 2}, "x"])", "[]"}) {
        // Only the value is exchanged; name and meaning stay, so a refusal can come only from the
        // entries: all real, a text among them, or none at all.
        facts.outputs[1].value = json::parse(list).value();
        EXPECT_FALSE(figures::complex_entries_figure(facts)) << list;
    }
}

TEST(MatrixFigure, TheFirstMatrixOutput) {
    figtest::SynthModel m;
    // For x^2 + 3x + 2 the companion matrix holds the negated coefficients -2 and -3, the two
    // cells that get the class for negative entries.
    auto facts = m.facts("quad", R"({"b":"3","c":"2"})");
    auto f = figures::matrix_figure(*facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The companion matrix, as computed (2 x 2)");
    EXPECT_EQ(f->caption,
              "Each cell is one entry of M for your inputs (row by row; shade by size and sign).");
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-hn\""), 2u);  // -2 and -3
    EXPECT_BODY_XML(f->body);

    figures::AnswerFacts one;
    // Neither output may give a figure: the first has a single cell, and the second, though 2 by
    // 2, is a list of edges by its name.
    one.outputs = {{"single", "", "", json::parse("[[1]]").value()},
                   {"edges", "", "", json::parse("[[1, 2], [2, 3]]").value()}};
    EXPECT_FALSE(figures::matrix_figure(one));
}

TEST(LetterShift, ShiftsAlongTheAlphabet) {
    figtest::SynthModel m;
    struct Case {
        const char* word;
        std::size_t bars;
        const char* first_label;
    };
    // A label joins the letter typed and the letter it became, three places on: a to D, and x
    // round the end of the alphabet to A. The third word has 12 characters but 10 bars, since the
    // comma and the space are not letters.
    const Case cases[] = {{"abc", 3, ">aD<"}, {"xyz", 3, ">xA<"}, {"Hello, World", 10, ">HK<"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto facts = m.facts("words", std::string(R"({"w":")") + c.word + "\"}");
        auto f = figures::letter_shift_figure(*facts);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->title, "How far each letter of w moves");
        EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-b\""), c.bars);
        EXPECT_NE(f->body.find(c.first_label), std::string::npos);
    }
    // The word has 26 + 19 = 45 letters, five more than are drawn, so the caption has to say that
    // it was cut.
    auto long_one = m.facts("words", R"({"w":"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs"})");
    auto f = figures::letter_shift_figure(*long_one);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption,
              "For each letter of w and the same position of shifted: how many places along the "
              "alphabet (A to Z, wrapping round) it moved (first 40 letters).");

    figures::AnswerFacts same;
    figures::InputInfo text;
    text.symbol = "s";
    text.type = pack::InputType::Text;
    same.inputs = {text};
    // The name here matches the symbol of the input info above, as it would in a real request.
    same.request_inputs = {{"s", engine::InputValue::str("hello")}};
    same.outputs = {{"t", "", "", json::Value::string("HELLO")}};
    EXPECT_FALSE(figures::letter_shift_figure(same));  // a change of case alone
}

TEST(Prefixes, OneWordAndTwo) {
    figtest::SynthModel m;
    auto facts = m.facts("words", R"({"w":"hello world"})");
    figures::FigureBudget budget = m.budget("words");
    int before = m.calls;
    auto f = figures::prefix_figure(budget, *facts);
    // Ten solves is one fewer than the eleven characters of the text, the space included. The
    // solve behind the facts was made before the counter was read.
    EXPECT_EQ(m.calls - before, 10);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Letter score for growing prefixes of w");
    EXPECT_EQ(f->caption,
              "Letter score for the first 1, 2, ... letters of w; the last point is your full "
              "input (score = 100).");
    EXPECT_NE(f->body.find(">your full input</text>"), std::string::npos);

    auto two = m.facts("words", R"({"w":"hello","v":"world"})");
    figures::FigureBudget b2 = m.budget("words");
    auto g = figures::prefix_figure(b2, *two);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->title, "Letter score for the prefixes of w and v");
    // Two words of five letters give a grid of 5 by 5 pairs of prefixes, one cell for each pair.
    EXPECT_EQ(figtest::count(g->body, "class=\"vnp-hp\""), 25u);
    // Eight solves left give a grid side of 2: no figure.
    figures::FigureBudget b8 = m.budget("words", 8);
    EXPECT_FALSE(figures::prefix_figure(b8, *two));
}

TEST(Prefixes, Lengths) {
    // Lengths are spread evenly from 1 to the full length: four of them over 10 letters are (10 -
    // 1) / 3 = 3 apart. Asking for more lengths than there are letters gives each length once, and
    // asking for one gives the full word.
    EXPECT_EQ(figures::prefix_lengths(10, 4), (std::vector<std::size_t>{1, 4, 7, 10}));
    EXPECT_EQ(figures::prefix_lengths(5, 40), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(figures::prefix_lengths(3, 5), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(figures::prefix_lengths(12, 1), (std::vector<std::size_t>{12}));
    // A short prefix is shown whole. The prefix of length 9 is bananaram, of which only the last
    // four letters are kept, behind two dots.
    EXPECT_EQ(figures::prefix_labels({3, 9}, "bananarama"),
              (std::vector<std::string>{"ban", "..aram"}));
}

}  // namespace VN_FILE_ID
}  // namespace
