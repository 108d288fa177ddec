// Length limits of the texts a recording draws or speaks: counted in
// characters, refused with the first 80 of them quoted.
#include "record/text_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace VN_FILE_ID {

TEST(TextLimits, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t limit;
        bool within;
    };
    const std::string e_acute = "\u00e9";  // two bytes
    std::string two_hundred_accents;
    for (int i = 0; i < 200; ++i) two_hundred_accents += e_acute;
    const Case kCases[] = {
        {"", 0, true},
        {"a", 0, false},
        {std::string(200, 'x'), 200, true},
        {std::string(201, 'x'), 200, false},
        {two_hundred_accents, 200, true},
        {two_hundred_accents + "x", 200, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(text_limits::within(c.text, c.limit), c.within);
    }
}

TEST(TextLimits, RefusalsQuoteTheBeginning) {
    EXPECT_TRUE(text_limits::check("the title", std::string(200, 't'), 200).ok());
    auto refused = text_limits::check("the title", std::string(201, 't'), 200);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "the title is longer than 200 characters: \"" + std::string(80, 't') + "...\"");
    // Eighty characters of two bytes each are quoted whole; a text of 80
    // characters is quoted without the dots; a bad byte becomes U+FFFD.
    std::string accents;
    for (int i = 0; i < 81; ++i) accents += "\u00e9";
    EXPECT_EQ(text_limits::quoted_beginning(accents), "\"" + accents.substr(0, 160) + "...\"");
    EXPECT_EQ(text_limits::quoted_beginning(std::string(80, 'a')),
              "\"" + std::string(80, 'a') + "\"");
    EXPECT_EQ(text_limits::quoted_beginning("a\xff"), "\"a\uFFFD\"");
}

}  // namespace VN_FILE_ID
}  // namespace
