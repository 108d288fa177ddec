// The prefixes that a typing step shows.
#include "automation/typing_steps.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

// The text of n words "w1 w2 ... wn" and its prefix ending after word i.
std::string words(int n) {
    // The space goes before each word but the first, so no text ends in one: words(2) is "w1 w2".
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " w" : "w") + std::to_string(i);
    return s;
}

// Each end e must be at most n: words(e) is then exactly the start of words(n), so the expected
// prefixes need no cutting.
std::vector<std::string> prefixes_after(int n, const std::vector<int>& ends) {
    std::vector<std::string> out;
    for (int e : ends) out.push_back(words(e));
    (void)n;
    return out;
}

TEST(TypingSteps, PrefixesEndAtWords) {
    EXPECT_EQ(automation::typing_steps("one two three four"),
              (std::vector<std::string>{"one", "one two", "one two three", "one two three four"}));
    EXPECT_EQ(automation::typing_steps(words(28)),
              prefixes_after(28, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}));
    // Fourteen steps again, as for 28 words, each end being 20 * i / 14 rounded up: i = 3 gives
    // 4.29, so 5.
    EXPECT_EQ(automation::typing_steps(words(20)),
              prefixes_after(20, {2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18, 19, 20}));
    // Each space ends a step, even the second of two.
    EXPECT_EQ(automation::typing_steps("a  b"), (std::vector<std::string>{"a", "a ", "a  b"}));
    EXPECT_EQ(automation::typing_steps("alone"), (std::vector<std::string>{"alone"}));
    EXPECT_EQ(automation::typing_steps(""), (std::vector<std::string>{""}));
    // A newline ends no step.
    EXPECT_EQ(automation::typing_steps("a\nb c"), (std::vector<std::string>{"a\nb", "a\nb c"}));
}

}  // namespace VN_FILE_ID
}  // namespace
