// The answer facts: plotted outputs, the categorical output, the summary
// line, value texts and the input descriptions.
#include "figures/figures_facts.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::AnswerOutput;
using figures::OutputRef;

// The value is parsed as JSON text, so a text output carries its own quotes inside the C++ string
// ("\"yes\""), while a bare true, null or [1,2] becomes a boolean, null or list.
AnswerOutput out(std::string name, std::string unit, std::string_view value,
                 std::string meaning = "") {
    auto v = json::parse(value);
    EXPECT_TRUE(v.ok()) << value;
    return {std::move(name), std::move(unit), std::move(meaning), v.value()};
}

// Flattens the references into one string so that a single comparison checks both the choice and
// its order. A whole output shows as its name, a list entry with its zero-based index, as in "v[0]
// v[1]".
std::string refs(const std::vector<OutputRef>& plotted) {
    std::string s;
    for (const OutputRef& r : plotted)
        s +=
            (s.empty() ? "" : " ") + r.name + (r.index ? "[" + std::to_string(*r.index) + "]" : "");
    return s;
}

TEST(Plotted, LeadAndOutputsOfItsUnitAndSize) {
    struct Case {
        const char* name;
        std::vector<AnswerOutput> outputs;
        const char* primary;
        const char* want;
    };
    // In the first case the lead is x = 2: y = 50 is 25 times as large and joins, z = 70 is 35
    // times as large and stays out. A primary that can't be plotted gives up the lead: 1e400
    // overflows a double, so b leads, and a list of eight numbers yields to v.
    const Case cases[] = {
        {"ratio 25 in, 35 out",
         {out("x", "m", "2"), out("y", "m", "50"), out("z", "m", "70")},
         "x",
         "x y"},
        {"unit 1 plots the lead alone", {out("a", "1", "2"), out("b", "1", "3")}, "a", "a"},
        {"at most three",
         {out("a", "m", "1"), out("b", "m", "2"), out("c", "m", "3"), out("d", "m", "4")},
         "",
         "a b c"},
        {"a lead of 0 stands alone", {out("a", "m", "0"), out("b", "m", "2")}, "a", "a"},
        {"primary first even when later", {out("a", "s", "1"), out("b", "m", "2")}, "b", "b"},
        {"1e400 is no number", {out("a", "m", "1e400"), out("b", "m", "3")}, "a", "b"},
        {"a list of five: four entries",
         {out("s", "", "\"x\""), out("roots", "", "[1,2,3,4,5]")},
         "roots",
         "roots[0] roots[1] roots[2] roots[3]"},
        {"eight numbers are passed over",
         {out("roots", "", "[1,2,3,4,5,6,7,8]"), out("v", "", "[1,2]")},
         "roots",
         "v[0] v[1]"},
        {"nothing plottable", {out("t", "", "\"yes\""), out("l", "", "[1,\"a\"]")}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refs(figures::plotted_outputs(c.outputs, c.primary)), c.want);
    }
}

TEST(Facts, DomainsThatStartAtZero) {
    struct Case {
        const char* meaning;
        bool from_zero;
    };
    // Matching the word "time" alone would fail here, since "time constant" must give false. The
    // bound matters too: ">= 0" lets the height start at zero, while "> 0" keeps the mass off it.
    constexpr Case kCases[] = {
        {"time", true},        {"elapsed time", true},   {"initial height (>= 0)", true},
        {"mass (> 0)", false}, {"time constant", false}, {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.meaning);
        EXPECT_EQ(figures::domain_from_zero(c.meaning), c.from_zero);
    }
}

TEST(Categorical, FirstShortTextNotExactNorForm) {
    // The first three are each ruled out, two by their names and one by its empty text. Both
    // "stable" and "kind" then qualify, and the earlier one wins.
    std::vector<AnswerOutput> outputs = {out("is_form", "", "true"),
                                         out("stable_exact", "", "false"), out("empty", "", "\"\""),
                                         out("stable", "", "false"), out("kind", "", "\"x\"")};
    EXPECT_EQ(figures::categorical_output(outputs), "stable");
    EXPECT_EQ(figures::short_value_text(outputs[3].value), "no");
    // 48 characters is the longest text accepted; at 49 there is no short text at all, rather than
    // a cut one.
    EXPECT_EQ(figures::short_value_text(json::Value::string(std::string(48, 'a'))),
              std::string(48, 'a'));
    EXPECT_FALSE(figures::short_value_text(json::Value::string(std::string(49, 'a'))));
    // The accented letter takes two bytes, so this text has 49 bytes but 48 characters and must
    // still pass.
    EXPECT_EQ(figures::short_value_text(json::Value::string("\xC3\xA9" + std::string(47, 'a'))),
              "\xC3\xA9" + std::string(47, 'a'));  // characters, not bytes
}

TEST(ValueText, NumbersComplexListsAndTexts) {
    struct Case {
        AnswerOutput o;
        std::optional<std::string> want;
    };
    // A list shows its first four entries, then an ellipsis. The unit "1" is not printed, nor is
    // the unit "s" after a complex value. Null, an empty list and an object without "im" give no
    // text.
    const Case cases[] = {
        {out("v", "m", "[1,2,3,4,5]"), "v = [1, 2, 3, 4, ...] m"},
        {out("v", "m", "[1,2]"), "v = [1, 2] m"},
        {out("R", "1", "0.333333333"), "R = 0.3333"},
        {out("r", "s", R"({"re":-0.5,"im":1.5})"), "r = -0.5 + 1.5i"},
        {out("r", "", R"({"re":1,"im":-2})"), "r = 1 - 2i"},
        {out("ok", "", "true"), "ok = yes"},
        {out("n", "", "null"), std::nullopt},
        {out("l", "", "[]"), std::nullopt},
        {out("o", "", R"({"re":1})"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.o.name);
        EXPECT_EQ(figures::output_value_text(c.o), c.want);
    }
    // A plain number counts as complex with a zero imaginary part.
    EXPECT_EQ(figures::complex_value(json::Value::number(2.0)), (std::pair{2.0, 0.0}));
}

TEST(Summary, JoinsAndOrders) {
    struct Case {
        const char* name;
        std::vector<AnswerOutput> outputs;
        const char* primary;
        std::string want;
    };
    // With "t = " this makes 50 characters. Adding "count = 12.5" (12) and the separator (3) gives
    // 65, one over the limit, so 42 letters and "..." remain: 12 + 3 + 4 + 42 + 3 = 64.
    const std::string long_text(46, 'w');
    // In the second case the joined line would have only 51 characters, so it is the 43-character
    // number text that prevents joining, not the limit of 64.
    const Case cases[] = {
        {"number and the next text",
         {out("R", "", "0.5"), out("abs_R", "", "0.5")},
         "R",
         "R = 0.5;  abs_R = 0.5"},
        {"a long number text joins nothing",
         {out("a_very_long_output_name_indeed_here", "m", "1.5"), out("b", "", "2")},
         "",
         "a_very_long_output_name_indeed_here = 1.5 m"},
        // "t = " and 46 letters, and a number text of 12 characters: the
        // number first, the whole cut to 64 characters.
        {"a text main with a long text puts the number first",
         {out("t", "", "\"" + long_text + "\""), out("count", "", "12.5")},
         "t",
         "count = 12.5;  t = " + std::string(42, 'w') + "..."},
        {"a text main with a short text",
         {out("t", "", "\"yes\""), out("n", "", "2")},
         "t",
         "t = yes;  n = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plotted outputs come from the real selection, so a change in plotted_outputs can
        // also alter these summaries.
        EXPECT_EQ(figures::summary_line(c.outputs, c.primary,
                                        figures::plotted_outputs(c.outputs, c.primary)),
                  c.want);
    }
}

TEST(Facts, FromASolvedAnswer) {
    figtest::SynthModel m;
    // The line model gives y = 3 * 2 + 1 = 7, which is above zero, hence the sign "positive" in
    // the summary.
    auto facts = m.facts("line", R"({"x":"2","k":"3","n":"1"})");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->primary, "y");
    EXPECT_EQ(refs(facts->plotted), "y");
    EXPECT_EQ(facts->summary, "y = 7 m;  sign = positive");
    EXPECT_EQ(facts->categorical, "sign");
    // Stops the test here on a wrong count, because the checks below index up to the third input.
    ASSERT_EQ(facts->inputs.size(), 3u);
    EXPECT_EQ(facts->inputs[0].unit, "m");
    EXPECT_EQ(facts->inputs[1].unit, "");  // the kind "number"
    EXPECT_TRUE(facts->inputs[2].min_given);
    EXPECT_EQ(facts->inputs[2].type, pack::InputType::Integer);
    EXPECT_EQ(facts->request_inputs.size(), 3u);

    auto pick = m.facts("pick", R"({"method":"heun","h":"0.5"})");
    ASSERT_TRUE(pick);
    // The choices keep this order whichever one was entered; here "heun" is the middle one.
    EXPECT_EQ(pick->inputs[0].choices, (std::vector<std::string>{"euler", "heun", "rk4"}));
}

}  // namespace VN_FILE_ID
}  // namespace
