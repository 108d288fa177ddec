// The tokenizer: the token table of typed texts, the cuts at 2000 characters
// and 400 tokens, and a fuzz run over random UTF-8.
#include "search/ask_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "base/utf8.h"

namespace {
namespace VN_FILE_ID {

using ask::Token;
using ask::TokenKind;

// Checks how ask::tokenize cuts a text into words, numbers, lists and punctuation, and how it
// limits long input. The tables compare a compact form made by show, which writes each token as a
// kind letter and its text, so a wrong kind fails as plainly as a wrong cut. Spacing, lower case
// and numeric value do not appear in that form and are tested field by field.
char kind_letter(TokenKind k) {
    switch (k) {
    case TokenKind::Word:
        return 'W';
    case TokenKind::Number:
        return 'N';
    case TokenKind::List:
        return 'L';
    case TokenKind::Punct:
        return 'P';
    }
    // Reached only by a value outside the four kinds; the switch has no default, so compilers can
    // warn when a new kind lacks a case.
    return '?';
}

// The tokens as "W:text|N:text|..."
std::string show(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty()) out += '|';
        out += kind_letter(t.kind);
        out += ':';
        out += t.text;
    }
    return out;
}

// A minus joins the number when a space or an opening bracket stands before it, as in "a -3", but
// is punctuation straight after a word or number, as in "3-4".
TEST(Tokenize, TokenTable) {
    struct Case {
        const char* in;
        const char* want;
    };
    // An exponent counts only if the number ends there: "2e5" is one number, but "2e5x" falls back
    // to 2 and the word "e5x". Round brackets need at least two numbers to make a list, and their
    // spacing is evened out, while square brackets keep the text as typed.
    const Case cases[] = {
        {"a,b", "W:a|P:,|W:b"},
        {"x-ray", "W:x-ray"},
        {"don't", "W:don't"},
        {"it\u2019s", "W:it's"},
        {"x-1", "W:x|P:-|N:1"},
        {"3-4", "N:3|P:-|N:4"},
        {"a -3", "W:a|N:-3"},
        {"(-3", "P:(|N:-3"},
        {"\u22125", "N:-5"},
        {"3 \u00D7 4", "N:3|P:*|N:4"},
        {"x \u2264 2", "W:x|P:<|P:=|N:2"},
        {"x\u00B2", "W:x\u00B2"},
        {".5", "N:.5"},
        {"1.", "N:1|P:."},
        {"1.5.3", "N:1.5|N:.3"},
        {"1.5e-3", "N:1.5e-3"},
        {"2e5", "N:2e5"},
        {"2e5x", "N:2|W:e5x"},
        {"2e", "N:2|W:e"},
        {"(1,2)", "L:(1, 2)"},
        {"( 1,2.50 )", "L:(1, 2.50)"},
        {"(1)", "P:(|N:1|P:)"},
        {"(a, b)", "P:(|W:a|P:,|W:b|P:)"},
        {"((1,2))", "P:(|L:(1, 2)|P:)"},
        {"(1e, 2)", "P:(|N:1|W:e|P:,|N:2|P:)"},
        {"[[1,2],[3]]", "L:[[1,2],[3]]"},
        {"[1, 2", "P:[|N:1|P:,|N:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(show(ask::tokenize(c.in)), c.want);
    }
}

TEST(Tokenize, FieldsOfTokens) {
    auto t = ask::tokenize("a,b");
    ASSERT_EQ(t.size(), 3u);
    // The first token counts as having space before it, although nothing precedes it.
    EXPECT_TRUE(t[0].space_before);
    EXPECT_FALSE(t[1].space_before);
    EXPECT_FALSE(t[2].space_before);
    EXPECT_TRUE(std::isnan(t[0].value));

    t = ask::tokenize("Heat  \u00C9T\u00C9 .5 2e5 (1, 2) [A]");
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].lower, "heat");
    EXPECT_EQ(t[1].lower, "\u00E9t\u00E9");
    EXPECT_TRUE(t[1].space_before);
    EXPECT_EQ(t[2].value, 0.5);
    EXPECT_EQ(t[3].value, 200000.0);
    EXPECT_EQ(t[4].lower, "(1, 2)");
    EXPECT_EQ(t[5].lower, "[a]");
    // A list has no single value, so it carries NaN just as a word does.
    EXPECT_TRUE(std::isnan(t[4].value));
}

TEST(Tokenize, FoldsTypography) {
    EXPECT_EQ(show(ask::tokenize("\u201Cq\u201D")), "P:\"|W:q|P:\"");
    EXPECT_EQ(show(ask::tokenize("a\u00A0b")), "W:a|W:b");
    EXPECT_EQ(show(ask::tokenize("x\u2265y")), "W:x|P:>|P:=|W:y");
    // The em dash becomes a hyphen before words are cut, which makes one word out of two.
    EXPECT_EQ(show(ask::tokenize("a\u2014b")), "W:a-b");
    // The rest of the range passes through unchanged.
    EXPECT_EQ(show(ask::tokenize("\u2015")), "P:\u2015");
}

TEST(Tokenize, EmptyAndCuts) {
    EXPECT_TRUE(ask::tokenize("").empty());
    EXPECT_TRUE(ask::tokenize(" \t\n\u3000").empty());

    std::string long_word(2500, 'a');
    auto t = ask::tokenize(long_word);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text.size(), 2000u);

    std::string words;
    for (int k = 0; k < 500; ++k) words += "x ";
    // The 500 words take 1000 characters, well under the character cut, so the token limit alone
    // is at work here.
    EXPECT_EQ(ask::tokenize(words).size(), 400u);
}

TEST(Tokenize, RandomUtf8NeverExceedsLimits) {
    std::mt19937 rng(7);
    const char32_t pool[] = {'a',    'Z',    '1',    '0',     '.',    ',',    '-',
                             '+',    'e',    '(',    ')',     '[',    ']',    ' ',
                             '\'',   '^',    '%',    0x00B0,  0x03C3, 0x2212, 0x2019,
                             0x00A0, 0x2264, 0x00B2, 0x1F600, 0x0301, 0x3000, 0xFFFD};
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 5000, so both sides of the 2000-character cut are tried.
        std::size_t len = rng() % 5001;
        std::string text;
        for (std::size_t k = 0; k < len; ++k) {
            // One character in three comes from the pool of signs with rules of their own. The
            // others lie between 1 and 0xD7FF, which leaves out NUL and stops just below the
            // surrogates.
            char32_t c = rng() % 3 == 0 ? pool[rng() % std::size(pool)]
                                        : static_cast<char32_t>(1 + rng() % 0xD7FF);
            utf8::append(text, c);
        }
        auto tokens = ask::tokenize(text);
        ASSERT_LE(tokens.size(), ask::kMaxTokens);
        for (const Token& t : tokens) ASSERT_FALSE(t.text.empty());
    }
    // Bytes that are not UTF-8 read as U+FFFD.
    auto t = ask::tokenize(std::string("\xff\xfe ab", 5));
    // Each bad byte gives a token of its own, followed by "ab".
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "\uFFFD");
}

}  // namespace VN_FILE_ID
}  // namespace
