// Word lists, context words, context scores and assignment by margin.
#include "ask/ask_context.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
namespace VN_FILE_ID {

using ask::tokenize;

// Joins words with "|" so that one string comparison checks both content and order. The bar is
// left out while the result is still empty, so an empty list gives "", and an empty first word
// would leave no trace.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : "|") + w;
    return out;
}

// Writes each context word as word:weight in the order received, so the expected strings also fix
// the order. The weight is cut to three characters, not rounded: 0.8 prints as "0.800000" and is
// cut to "0.8", while 1.25 would show as "1.2".
std::string shown(const std::vector<ask::ContextWord>& context) {
    std::string out;
    for (const ask::ContextWord& c : context)
        out += (out.empty() ? "" : " ") + c.word + ":" + std::to_string(c.weight).substr(0, 3);
    return out;
}

TEST(AskContext, TokenAndTextWords) {
    EXPECT_EQ(joined(ask::token_words(tokenize("The x-axis, 3 [1] don't"))), "the|x|axis|dont");
    EXPECT_TRUE(ask::token_words(tokenize("3 + [4]")).empty());
    EXPECT_EQ(joined(ask::text_words("Rate_constant")), "rate|constant");
    EXPECT_EQ(joined(ask::text_words("rate-constant")), "rate|constant");
    EXPECT_TRUE(ask::text_words("").empty());
}

TEST(AskContext, ContextWords) {
    struct Case {
        const char* text;
        // start is the token index of the number, and extra counts the tokens after it that belong
        // to it. In "40 kg mass" the extra 1 steps over "kg", so "mass" is the word directly after
        // and gets 1.5.
        std::size_t start, extra;
        const char* want;
    };
    constexpr Case kCases[] = {
        // The worked example: "for" and "the" take places but yield nothing.
        {"spring constant 40 for the first test", 2, 0, "constant:1.0 spring:1.0 first:0.5"},
        {"40 kg mass", 0, 1, "mass:1.5"},
        {"mass 40, rest", 1, 0, "mass:1.0"},
        {"mass and 40 stones", 2, 0, "stone:1.5"},
        // Six words before at most, the third and later at 0.8; punctuation
        // other than ".?!;," is passed over.
        {"a1 b1 c1 d1 e1 f1 g1 ( 40", 8, 0, "g1:1.0 f1:1.0 e1:0.8 d1:0.8 c1:0.8 b1:0.8"},
        // Hyphenated words yield their normalised pieces.
        {"half-lives 3", 1, 0, "half:1.0 live:1.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(ask::context_words(tokenize(c.text), c.start, c.extra)), c.want);
    }
}

TEST(AskContext, ContextScore) {
    // The weight table covers three cases: 2.0 is used as it is, while 0.1 and NaN both count as
    // 0.5 in the expected sum. "spring" occurs twice in the context, and its first entry, 1.0, is
    // the one that counts. "absent" is missing from the set and adds nothing.
    ask::WordWeights weights{
        {"spring", 2.0f}, {"rare", 0.1f}, {"odd", std::numeric_limits<float>::quiet_NaN()}};
    std::vector<ask::ContextWord> context{{"spring", 1.0f}, {"spring", 1.5f}, {"rare", 1.0f},
                                          {"odd", 0.5f},    {"free", 0.8f},   {"absent", 1.0f}};
    ask::WordSet set{"spring", "rare", "odd", "free"};
    // 1.0 x 2 (once) + 1.0 x 0.5 + 0.5 x 0.5 + 0.8 x 1.0 (no weight entry).
    EXPECT_FLOAT_EQ(ask::context_score(context, set, weights), 3.55f);
    EXPECT_EQ(ask::context_score(context, {}, weights), 0.0f);
    EXPECT_EQ(ask::context_score({}, set, weights), 0.0f);
}

// Prints the pairs in the order they were assigned, so a test can tell which cell was taken first.
// The words "rows" and "cols" are printed even when nothing is left over.
std::string pairs(const ask::Assignment& a) {
    std::string out;
    for (auto [r, c] : a.pairs) out += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
    out += " rows";
    for (std::size_t r : a.rows_left) out += " " + std::to_string(r);
    out += " cols";
    for (std::size_t c : a.columns_left) out += " " + std::to_string(c);
    return out;
}

TEST(AskContext, AssignByMargin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        ask::ScoreRows rows;
        // A cell has to reach margin times its largest rival in the same row or column. With 1.0
        // against 0.9 and a margin of 1.25 the bar is 1.125, so the row stays unassigned.
        float margin;
        const char* want;
    };
    const Case kCases[] = {
        {"close call blocks the row", {{1.0f, 0.9f}}, 1.25f, " rows 0 cols 0 1"},
        {"best cell first", {{2.0f, 0.0f}, {0.0f, 3.0f}}, 1.25f, "(1,1)(0,0) rows cols"},
        {"a row of zeros stays", {{0.0f, 0.0f}, {1.0f, 0.0f}}, 1.5f, "(1,0) rows 0 cols 1"},
        {"one column: the column rival blocks", {{1.0f}, {0.9f}}, 1.5f, " rows 0 1 cols 0"},
        {"equal to margin x rival passes", {{1.5f}, {1.0f}}, 1.5f, "(0,0) rows 1 cols"},
        // Rivals count paired cells too: row 1 points to both columns alike.
        {"paired rivals still count", {{4.0f, 0.0f}, {2.0f, 2.0f}}, 1.25f, "(0,0) rows 1 cols 1"},
        {"NaN is never best", {{nan, 1.0f}}, 1.25f, "(0,1) rows cols 0"},
        {"no rows", {}, 1.25f, " rows cols"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pairs(ask::assign_by_margin(c.rows, c.margin)), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
