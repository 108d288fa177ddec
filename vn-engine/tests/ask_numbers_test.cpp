// Numbers as people write them: numbers said in words, ordinals, quotients
// written with a slash, and the test that an input is a fraction.
#include "search/ask_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace {
namespace VN_FILE_ID {

// Checks the readers that turn written numbers into values: spoken numbers from a list of words,
// ordinals and slash quotients from a single text. The helper here cuts a question at spaces into
// views, which point into the given text and need it to stay alive. Each table marks the texts
// that must not be read, with 0 or false, so refusals are tested beside the values. The last test
// takes its inputs from a parsed declarations table and asks which of them are fractions.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t sp = text.find(' ', i);
        // The last word has no space after it, so it runs to the end of the text.
        if (sp == std::string_view::npos) sp = text.size();
        // Repeated spaces give an empty stretch, which is skipped.
        if (sp > i) out.push_back(text.substr(i, sp - i));
        i = sp + 1;
    }
    return out;
}

TEST(AskNumbers, SpokenNumbers) {
    struct Case {
        std::string_view words;
        // Reading starts at this word, but the one before it can matter: "half" is refused as the
        // only word, yet read as 0.5 at position 1 of "one half".
        std::size_t at;
        double value;
        // Counts the words taken, and a hyphenated word is one. Words that do not continue the
        // number are left over: "seven point" takes 1, and "three and a sample" stops at 3 after
        // 1. In "a thousand five hundred" all four are taken: 1000 + 5 * 100 = 1500.
        std::size_t used;  // 0: no number there
    };
    const Case kCases[] = {
        {"three point two", 0, 3.2, 3},
        {"three point one four", 0, 3.14, 4},
        {"seven point", 0, 7, 1},
        {"ninety", 0, 90, 1},
        {"twenty five", 0, 25, 2},
        {"twenty-five steps", 0, 25, 1},
        {"two hundred fifty volts", 0, 250, 3},
        {"a thousand five hundred", 0, 1500, 4},
        {"a million", 0, 1e6, 2},
        {"zero", 0, 0, 1},
        {"one half", 0, 0.5, 2},
        {"one half", 1, 0.5, 1},
        {"a half", 1, 0.5, 1},
        {"half an hour", 0, 0.5, 2},
        {"a quarter of it", 0, 0.25, 2},
        {"three quarters left", 0, 0.75, 2},
        {"two thirds", 0, 2.0 / 3.0, 2},
        {"one-third", 0, 1.0 / 3.0, 1},
        {"a tenth", 0, 0.1, 2},
        {"two and a half", 0, 2.5, 4},
        {"one and a quarter hours", 0, 1.25, 4},
        {"three and a sample", 0, 3, 1},
        // No number: a scale, "point" or "half" alone, an article alone, a word.
        {"hundred", 0, 0, 0},
        {"point five", 0, 0, 0},
        {"half", 0, 0, 0},
        {"a sample", 0, 0, 0},
        {"a second", 0, 0, 0},
        {"first-order", 0, 0, 0},
        {"ninety-nine-nine", 0, 0, 0},
        {"one", 1, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.words);
        auto got = ask::read_spoken_number(words_of(c.words), c.at);
        if (c.used == 0) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // A failed ASSERT leaves the whole test, so the value is not read when there is none, and
        // the later cases do not run.
        ASSERT_TRUE(got.has_value());
        EXPECT_DOUBLE_EQ(got->value, c.value);
        EXPECT_EQ(got->words, c.used);
    }
}

TEST(AskNumbers, OrdinalsQuotientsAndTexts) {
    struct Ordinal {
        std::string_view word;
        std::uint64_t value;  // 0: no ordinal
    };
    constexpr Ordinal kOrdinals[] = {{"first", 1},      {"second", 2}, {"3rd", 3}, {"21st", 21},
                                     {"twentieth", 20}, {"11th", 11},  {"top", 0}, {"3r", 0},
                                     {"rd", 0},         {"thirds", 0}};
    for (const Ordinal& o : kOrdinals) {
        SCOPED_TRACE(o.word);
        // An empty result becomes 0, which the table uses for "no ordinal". A suffix must be
        // complete, so "3r" is refused, and so is "rd" without digits.
        EXPECT_EQ(ask::ordinal_value(o.word).value_or(0), o.value);
    }
    struct Quotient {
        std::string_view text;
        double value;
        bool reads;
    };
    // A sign may stand before the numerator only, a zero denominator is refused, and so is a
    // second slash.
    const Quotient kQuotients[] = {
        {"8/3", 8.0 / 3.0, true}, {"1/7", 1.0 / 7.0, true}, {"-3/4", -0.75, true},
        {"2.5/0.5", 5.0, true},   {"3/-4", 0, false},       {"1/0", 0, false},
        {"a/b", 0, false},        {"8/", 0, false},         {"/3", 0, false},
        {"8/3/2", 0, false},
    };
    for (const Quotient& q : kQuotients) {
        SCOPED_TRACE(q.text);
        auto v = ask::read_quotient(q.text);
        ASSERT_EQ(v.has_value(), q.reads);
        if (q.reads) {
            EXPECT_DOUBLE_EQ(*v, q.value);
        }
    }
    // The text has just enough digits to read back as the same double: 17 here, while 2.0 needs no
    // decimal point.
    EXPECT_EQ(ask::shortest_text(8.0 / 3.0), "2.6666666666666665");
    EXPECT_EQ(ask::shortest_text(2.0), "2");
    EXPECT_EQ(ask::shortest_text(0.25), "0.25");
    EXPECT_EQ(ask::unit_not_used("°C"),
              "the unit °C is not used: this capability takes plain numbers in consistent units");
}

TEST(AskNumbers, FractionInputs) {
    // A fraction is a pure number that may be said as a percentage; a rate
    // may be a percentage too, but per a time. The inputs' descriptions
    // decide nothing: each says "fraction".
    auto table = json::parse(R"({
        "quantities": {"number": {"dim": [0, 0, 0, 0, 0, 0, 0, 0]},
                       "fraction": {"dim": [0, 0, 0, 0, 0, 0, 0, 0], "percent": true},
                       "rate": {"dim": [0, 0, -1, 0, 0, 0, 0, 0], "percent": true}},
        "roles": {"share": {"quantity": "fraction"}, "growth": {"quantity": "rate"},
                  "start": {"quantity": ["number", "fraction"]}, "plain": {"quantity": "number"}},
        "capabilities": {"c": {"inputs": {"p": {"role": "share"}, "k": {"role": "growth"},
                                          "y0": {"role": "start"}, "n": {"role": "plain"}}}}})");
    ASSERT_TRUE(table.ok());
    const ask::Declarations declared = ask::read_declarations(table.value());
    const ask::CapabilityDecl* c = declared.capability("c");
    ASSERT_NE(c, nullptr);
    struct Case {
        std::string_view symbol;
        bool fraction;
    };
    // Only p qualifies. The role of y0 allows a plain number as well as a fraction, so it is not
    // taken as one, and k is a percentage with a time dimension.
    constexpr Case kCases[] = {{"p", true}, {"k", false}, {"y0", false}, {"n", false}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.symbol);
        const ask::InputDecl* in = c->input(k.symbol);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(ask::is_fraction_input(declared, *in), k.fraction);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
