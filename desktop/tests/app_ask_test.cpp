/*
 * Checks stepping back and forth through earlier entries with up and down. The object that
 * history() returns works on the Box's own cursor and text, so the tests call it and then read the
 * outcome from the Box.
 */
#include "ui/app_ask.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

struct Box {
    std::vector<std::string> entries;
    std::optional<std::size_t> cursor;
    std::string text;
    app::AskHistory history() { return {entries, cursor, text}; }
};

TEST(AskHistory, EmptyHistoryLeavesUpToTheCaret) {
    Box b;
    EXPECT_FALSE(b.history().can_go_up());
    EXPECT_FALSE(b.history().can_go_down());
}

TEST(AskHistory, WalksBackStopsAtTheFirstAndDownLeaves) {
    Box b{{"A", "B", "C"}, std::nullopt, ""};
    struct Step {
        bool up;
        const char* text;
        int cursor;  // -1: not walking
    };
    // At the oldest entry up is still accepted but changes nothing, hence A at 0 twice. Down from
    // the newest, C at 2, empties both the text and the cursor.
    constexpr Step kSteps[] = {
        {true, "C", 2},  {true, "B", 1},  {true, "A", 0},  {true, "A", 0},
        {false, "B", 1}, {false, "C", 2}, {false, "", -1},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.text);
        // Made anew for each step, so the walk's whole state has to live in the Box.
        app::AskHistory h = b.history();
        if (s.up) {
            ASSERT_TRUE(h.can_go_up());
            h.go_up();
        } else {
            ASSERT_TRUE(h.can_go_down());
            h.go_down();
        }
        EXPECT_EQ(b.text, s.text);
        EXPECT_EQ(b.cursor ? static_cast<int>(*b.cursor) : -1, s.cursor);
    }
}

TEST(AskHistory, TypedTextAndLineBreaksBlockUp) {
    Box typed{{"A"}, std::nullopt, "x"};
    EXPECT_FALSE(typed.history().can_go_up());  // not walking, text not empty: the caret moves
    Box broken{{"A", "B\nC"}, std::size_t{1}, "B\nC"};
    EXPECT_FALSE(broken.history().can_go_up());
    EXPECT_TRUE(broken.history().can_go_down());  // ↓ still walks forward
    // With the cursor set, text that differs from its entry does not block up; a line break would.
    Box walking{{"A", "B"}, std::size_t{1}, "B edited"};
    EXPECT_TRUE(walking.history().can_go_up());
}

}  // namespace VN_FILE_ID
}  // namespace
