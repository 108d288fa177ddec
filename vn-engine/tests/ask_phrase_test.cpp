// Word classes, the asked clause, noun phrases and asked words.
#include "ask/ask_phrase.h"

#include <gtest/gtest.h>

#include "ask_fixtures.h"
#include "search/ask_tokens.h"

namespace {
namespace VN_FILE_ID {

using ask::tokenize;

const ask::Declarations& declared() { return ask_fixtures::phrase_declarations(); }

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

TEST(AskPhrase, AskedSpan) {
    struct Case {
        const char* question;
        std::size_t start, end;
    };
    constexpr Case kCases[] = {
        {"", 0, 0},
        // No asking verb: from the start to the first sentence end.
        {"Is the solution stable? Yes.", 0, 4},
        // The later asking verb starts the clause; a comma does not end it.
        {"What is the rate, and find the period. Done", 6, 9},
        {"find x; then y", 0, 2},
        {"compute it", 0, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        auto tokens = tokenize(c.question);
        auto [start, end] = ask::asked_span(declared(), tokens);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(AskPhrase, PhraseWords) {
    auto tokens = tokenize("the amplification factor of the rk4 method for lam = -10");
    ask::PhraseWords p = ask::phrase_words(declared(), tokens, 0, tokens.size());
    EXPECT_EQ(joined(p.head), "amplification factor");
    EXPECT_EQ(joined(p.qualifiers), "rk4 method lam");

    // "%" and a number are passed over before the first head word; a list ends it.
    tokens = tokenize("% 3 the time's value");
    EXPECT_EQ(joined(ask::phrase_words(declared(), tokens, 0, tokens.size()).head), "times value");
    tokens = tokenize("[1, 2] time");
    EXPECT_TRUE(ask::phrase_words(declared(), tokens, 0, tokens.size()).head.empty());

    // At most 8 head words and 6 qualifier words; `to` clips the phrase.
    tokens = tokenize("a b c d e f g h i j of k l m n o p q r");
    p = ask::phrase_words(declared(), tokens, 0, tokens.size());
    EXPECT_EQ(joined(p.head), "b c d e f g h i");
    EXPECT_TRUE(p.qualifiers.empty());  // "j" is no linking word
    tokens = tokenize("speed of k l m n o p q r");
    p = ask::phrase_words(declared(), tokens, 0, tokens.size());
    EXPECT_EQ(joined(p.qualifiers), "k l m n o p");
    EXPECT_EQ(joined(ask::phrase_words(declared(), tokens, 0, 1).head), "speed");
    EXPECT_TRUE(ask::phrase_words(declared(), tokens, 0, 1).qualifiers.empty());
}

TEST(AskPhrase, AskedWords) {
    struct Case {
        const char* question;
        const char* words;
    };
    constexpr Case kCases[] = {
        {"How many values are needed?", ""},
        {"Is the solution stable?", ""},
        {"Check the value of x", ""},
        {"GIVEN x = 2, the speed", ""},
        {"Two cars meet", ""},
        {"With h = 0.1 the step", ""},
        {"3 apples and pears", ""},
        {"find the time t", "time t"},
        {"Find R", "r"},
        {"Speed of the car?", "speed"},
        {"What is the rate and find the period of the wave", "period"},
        {"What's the period of the wave?", "period"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(joined(ask::asked_words(declared(), tokenize(c.question))), c.words);
    }
}

TEST(AskPhrase, ContentWordTests) {
    EXPECT_FALSE(ask::is_label_word("set"));
    EXPECT_FALSE(ask::is_label_word("the"));
    EXPECT_FALSE(ask::is_label_word("mu"));
    EXPECT_TRUE(ask::is_label_word("half"));
    EXPECT_TRUE(ask::is_label_word("λλλ"));  // three characters, six bytes

    ask::WordSet set;
    ask::add_content_word(set, "values");  // normalises to a collection word
    ask::add_content_word(set, "the");
    ask::add_content_word(set, "x");  // no length test here
    ask::add_content_word(set, "springs");
    EXPECT_EQ(set, (ask::WordSet{"x", "spring"}));

    std::vector<std::string> words{"of", "ab", "value", "spring", "damper", "mass"};
    std::size_t cursor = 0;
    EXPECT_EQ(ask::next_new_content_word(words, cursor, set), "damper");
    EXPECT_EQ(cursor, 5u);
    EXPECT_EQ(ask::next_new_content_word(words, cursor, set), "mass");
    EXPECT_EQ(ask::next_new_content_word(words, cursor, set), std::nullopt);
}

}  // namespace VN_FILE_ID
}  // namespace
