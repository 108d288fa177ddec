// The shared ASCII text helpers: they change ASCII only and pass every UTF-8
// byte through; trimming, joining and hyphen pieces at their edges.
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {
namespace VN_FILE_ID {

TEST(Text, DigitsAndLettersAreAsciiOnly) {
    EXPECT_TRUE(text::is_digit('0'));
    EXPECT_TRUE(text::is_digit('9'));
    EXPECT_FALSE(text::is_digit('/'));
    EXPECT_FALSE(text::is_digit(':'));
    // A UTF-8 lead byte is a negative char: never a digit, whatever its value.
    EXPECT_FALSE(text::is_digit(static_cast<char>(0xB9)));
    EXPECT_TRUE(text::is_digit(U'7'));
    EXPECT_FALSE(text::is_digit(U'\u0667'));  // ARABIC-INDIC DIGIT SEVEN
    EXPECT_FALSE(text::is_digit(U'\uFF17'));  // FULLWIDTH DIGIT SEVEN
    EXPECT_TRUE(text::is_letter('a'));
    EXPECT_TRUE(text::is_letter('Z'));
    EXPECT_FALSE(text::is_letter('@'));
    EXPECT_FALSE(text::is_letter('['));
    EXPECT_FALSE(text::is_letter('`'));
    EXPECT_FALSE(text::is_letter('{'));
    EXPECT_FALSE(text::is_letter(static_cast<char>(0xC3)));
}

TEST(Text, CaseChangesAsciiAndKeepsUtf8) {
    struct Case {
        std::string_view in, want;
    };
    constexpr Case kCases[] = {
        {"", ""},
        {"RK4 Step-Size", "rk4 step-size"},
        {"@[`{", "@[`{"},  // the neighbours of A-Z and a-z
        {"\xC3\x89t\xC3\xA9 TOP \xCE\xA3", "\xC3\x89t\xC3\xA9 top \xCE\xA3"},  // only ASCII letters
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(text::ascii_lower(c.in), c.want);
    }
    EXPECT_EQ(text::ascii_lower('Q'), 'q');
    EXPECT_EQ(text::ascii_upper('q'), 'Q');
    EXPECT_EQ(text::ascii_upper('{'), '{');
}

TEST(Text, TrimTakesAsciiWhiteSpaceOnly) {
    struct Case {
        std::string_view in, want;
    };
    constexpr Case kCases[] = {
        {"", ""},
        {" \t\n\r\f\v", ""},
        {"  640 x 480\t", "640 x 480"},
        {"a b", "a b"},
        // A no-break space (U+00A0) is not ASCII white space: it stays.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(text::trim(c.in), c.want);
    }
}

TEST(Text, JoinPutsTheSeparatorBetweenParts) {
    EXPECT_EQ(text::join({}, ", "), "");
    EXPECT_EQ(text::join({"a"}, ", "), "a");
    EXPECT_EQ(text::join({"a", "", "c"}, ", "), "a, , c");
    EXPECT_EQ(text::join({"x", "y"}, ""), "xy");
}

TEST(Text, HyphenPiecesKeepEmptyPieces) {
    struct Case {
        std::string_view in;
        std::vector<std::string_view> want;
    };
    const Case kCases[] = {
        {"", {""}},
        {"order", {"order"}},
        {"fourth-order", {"fourth", "order"}},
        {"-a--b-", {"", "a", "", "b", ""}},
        {"-", {"", ""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(text::hyphen_pieces(c.in), c.want);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
