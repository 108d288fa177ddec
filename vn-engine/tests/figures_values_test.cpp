// Figures of values the answer holds: list outputs against each other or
// entry by entry, object members and one-unit outputs as bars, and the
// phrase titles use.
#include "figures/figures_values.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

// The value is given as JSON text, so one helper serves lists, objects, strings and plain numbers.
// Text that does not parse fails the test with that text shown. Unit and meaning may be left
// empty, and several tests below rely on what a figure prints then.
figures::AnswerOutput out(std::string name, std::string_view value, std::string unit = "",
                          std::string meaning = "") {
    auto v = json::parse(value);
    EXPECT_TRUE(v.ok()) << value;
    return {std::move(name), std::move(unit), std::move(meaning), v.value()};
}

// Fills in the outputs and a fixed summary and leaves every other field at its default, so the
// figures tested through it depend on the outputs alone.
figures::AnswerFacts facts_of(std::vector<figures::AnswerOutput> outputs) {
    figures::AnswerFacts f;
    f.outputs = std::move(outputs);
    f.summary = "summary";
    return f;
}

TEST(Entries, AgainstARisingList) {
    // t rises and has four entries, as many as x, so it becomes the axis. The title takes the
    // meaning of t ("time") but the plain name of x, which has none; the caption uses the names of
    // both.
    auto f = figures::entries_figure(
        facts_of({out("t", "[0, 1, 2, 3]", "s", "time"), out("x", "[0.5, 1.25, 2, 2.75]", "m")}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "x against time");
    EXPECT_EQ(f->caption, "The computed x plotted against t (4 points, from your inputs).");
    // One circle of radius 3.5 is drawn for each of the four points.
    EXPECT_EQ(figtest::count(f->body, "r=\"3.5\""), 4u);
    EXPECT_BODY_XML(f->body);
}

TEST(Entries, EntryByEntry) {
    // Three values do not pair: the entries of t as bars, x is no member.
    auto f = figures::entries_figure(facts_of({out("t", "[0, 1, 2]"), out("x", "[0.5, 1.25, 2]"),
                                               out("names", R"(["low", "mid", "high"])")}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption, "Every entry of t as computed for your inputs (3 entries: 0, 1, 2).");
    // "high" occurs only in the list of strings, so a string list as long as the numbers supplies
    // the labels of the entries.
    EXPECT_NE(f->body.find(">high</text>"), std::string::npos);

    // The three lists share unit, length and values, so only the names can tell them apart:
    // theta_1 and theta_2 are drawn together and mass is left out. The caption prints eight of the
    // nine entries and ends in "...".
    std::string nine = "[1,2,3,4,5,6,7,8,9]";
    auto g = figures::entries_figure(facts_of(
        {out("theta_1", nine, "rad"), out("theta_2", nine, "rad"), out("mass", nine, "rad")}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->title, "The computed theta_1, theta_2");
    EXPECT_EQ(g->caption,
              "Every entry of theta_1, theta_2 as computed for your inputs (9 entries, theta_1 "
              "first: 1, 2, 3, 4, 5, 6, 7, 8, ...).");

    // The squares 0, 1, 4, ... 1600, which are 41 entries. The closing bracket is added at the
    // call below.
    std::string long_list = "[";
    for (int i = 0; i < 41; ++i) long_list += (i ? "," : "") + std::to_string(i * i);
    auto h = figures::entries_figure(facts_of({out("sq", long_list + "]")}));
    ASSERT_TRUE(h);
    EXPECT_NE(h->body.find("class=\"vnp-c\""), std::string::npos);  // a line, not bars
    // Neither a list with a single entry nor a string is something to draw entry by entry.
    EXPECT_FALSE(figures::entries_figure(facts_of({out("one", "[1]"), out("s", "\"x\"")})));
}

TEST(Entries, Resemblance) {
    // The result keeps a pointer to the output it was made from, so the outputs have to be named
    // locals that outlive the comparison. The list is dereferenced unchecked, which holds because
    // every output used here is a list of numbers.
    auto list = [](const figures::AnswerOutput& o) {
        return figures::NumericList{&o, *figures::number_list_value(o.value)};
    };
    // a and b differ in value yet resemble each other, while mass and speed hold the same values
    // and do not: the names count, not equal entries. frac has 1.5 as an entry, so it is a
    // fractional list set against the whole numbers of a.
    auto a = out("a", "[1,2]"), b = out("b", "[3,4]"), mass = out("mass", "[1,2]"),
         speed = out("speed", "[1,2]"), frac = out("ab", "[1.5,2]");
    EXPECT_TRUE(figures::resembles(list(a), list(b)));
    EXPECT_FALSE(figures::resembles(list(mass), list(speed)));
    EXPECT_FALSE(figures::resembles(list(frac), list(a)));  // whole against fractional
}

// A phrase that begins with "the" keeps its article and gets ", as computed" at the end. Other
// phrases follow "The computed", with the first capital lowered as in "Voltage", unless the word
// is an acronym such as "DNA".
TEST(Phrase, Computed) {
    EXPECT_EQ(figures::computed_phrase("the state matrix"), "The state matrix, as computed");
    EXPECT_EQ(figures::computed_phrase("Voltage across R1"), "The computed voltage across R1");
    EXPECT_EQ(figures::computed_phrase("DNA length"), "The computed DNA length");
}

TEST(SideBySide, ObjectMembers) {
    // The member b is a string and is passed over. The two numbers left, 1 and 2, just meet the
    // minimum of 2 given as the second argument.
    auto f = figures::entry_values_figure(
        facts_of({out("w", R"({"a": 1, "b": "x", "c": 2})", "kg", "weights")}), 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed weights");
    EXPECT_EQ(f->caption, "Weights for your inputs: a 1, c 2.");
    // An object of re and im is one complex number, not two values to compare, so it is refused
    // even with a minimum of 1.
    EXPECT_FALSE(figures::entry_values_figure(facts_of({out("r", R"({"re": 1, "im": 2})")}), 1));
    // Builds an object with the members k0 to k30, each 1. These 31 numbers are too many for a
    // figure, although the minimum is met.
    std::string big = "{";
    for (int i = 0; i < 31; ++i) big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    EXPECT_FALSE(figures::entry_values_figure(facts_of({out("o", big + "}")}), 1));
}

TEST(SideBySide, OutputsOfOneUnit) {
    // v1 and v2 share the unit V and make the group; i is in A and stays out. v2 has no meaning,
    // so the caption repeats its name in the parentheses.
    auto f = figures::unit_values_figure(
        facts_of({out("v1", "1", "V", "first voltage"), out("i", "2", "A"), out("v2", "3", "V")}),
        2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed values side by side");
    EXPECT_EQ(f->caption,
              "Every answer of one unit for your inputs: v1 (first voltage) = 1; v2 (v2) = 3.");

    // With two different units the largest group has one value: a minimum of 2 gives no figure,
    // while a minimum of 1 draws x, the first output, alone.
    auto two = facts_of({out("x", "1", "m"), out("y", "2", "s")});
    EXPECT_FALSE(figures::unit_values_figure(two, 2));
    auto one = figures::unit_values_figure(two, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, "The computed x");
    EXPECT_EQ(one->caption, "The answer for your inputs: x (x) = 1.");

    // Twenty outputs of one unit exceed what a figure shows. The caption separates its values by
    // "; ", so 11 separators mean that 12 values were kept.
    std::vector<figures::AnswerOutput> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(out("o" + std::to_string(i), "1", "m"));
    auto many = figures::unit_values_figure(facts_of(twenty), 2);
    ASSERT_TRUE(many);
    EXPECT_EQ(figtest::count(many->caption, "; "), 11u);  // twelve values
}

TEST(SideBySide, WordInputs) {
    figtest::SynthModel m;
    // A space does not disqualify a text, so "hello world" is returned together with the name of
    // its input.
    auto facts = m.facts("words", R"({"w":"hello world","v":"ab"})");
    auto words = figures::word_inputs(*facts, 2);
    ASSERT_EQ(words.size(), 1u);  // "ab" is too short
    EXPECT_EQ(words[0], (std::pair<std::string, std::string>{"w", "hello world"}));
    // A single digit is enough to keep a text from counting as words.
    auto digit = m.facts("words", R"({"w":"abc1"})");
    EXPECT_TRUE(figures::word_inputs(*digit, 2).empty());
}

}  // namespace VN_FILE_ID
}  // namespace
